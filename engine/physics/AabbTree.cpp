#include "engine/physics/AabbTree.h"

#include <cstdlib>

namespace engine {

namespace {

shapes::Aabb Union(const shapes::Aabb& a, const shapes::Aabb& b) {
  return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

// Half the surface area: what a random ray's chance to cross a box grows with.
float Area(const shapes::Aabb& box) {
  Vec3 d = box.max - box.min;
  return d.x * d.y + d.y * d.z + d.z * d.x;
}

bool Contains(const shapes::Aabb& outer, const shapes::Aabb& inner) {
  return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.min.z <= inner.min.z &&
         inner.max.x <= outer.max.x && inner.max.y <= outer.max.y && inner.max.z <= outer.max.z;
}

shapes::Aabb Grown(const shapes::Aabb& box, float margin) {
  return {box.min - Vec3(margin), box.max + Vec3(margin)};
}

}  // namespace

void AabbTree::Reserve(std::size_t leaves) {
  const std::size_t needed = 2 * leaves;
  if (nodes_.capacity() < needed) nodes_.reserve(std::max(needed, 2 * nodes_.capacity()));
}

int AabbTree::AllocateNode() {
  if (free_ == kNone) {
    nodes_.emplace_back();
    return static_cast<int>(nodes_.size()) - 1;
  }
  int node = free_;
  free_ = nodes_[node].parent;
  nodes_[node] = Node{};
  return node;
}

void AabbTree::FreeNode(int node) {
  nodes_[node] = Node{};
  nodes_[node].parent = free_;
  nodes_[node].height = -1;
  free_ = node;
}

int AabbTree::Insert(Collider* collider, const shapes::Aabb& box, float margin) {
  int leaf = AllocateNode();
  nodes_[leaf].box = Grown(box, margin);
  nodes_[leaf].collider = collider;
  nodes_[leaf].height = 0;
  InsertLeaf(leaf);
  ++leafCount_;
  return leaf;
}

void AabbTree::Remove(int leaf) {
  RemoveLeaf(leaf);
  FreeNode(leaf);
  --leafCount_;
}

bool AabbTree::Update(int leaf, const shapes::Aabb& box, float margin) {
  const shapes::Aabb& held = nodes_[leaf].box;
  // Kept while it holds the box and is not much looser than a fresh one would be.
  if (Contains(held, box) && Contains(Grown(box, 4.0f * margin), held)) return false;
  RemoveLeaf(leaf);
  nodes_[leaf].box = Grown(box, margin);
  InsertLeaf(leaf);
  return true;
}

void AabbTree::InsertLeaf(int leaf) {
  if (root_ == kNone) {
    root_ = leaf;
    nodes_[leaf].parent = kNone;
    return;
  }
  // Down the tree towards the cheapest sibling: the cost of a node is the area it adds, plus what
  // its ancestors grow by.
  const shapes::Aabb leafBox = nodes_[leaf].box;
  int index = root_;
  while (!nodes_[index].leaf()) {
    const Node& node = nodes_[index];
    const float area = Area(node.box);
    const float combinedArea = Area(Union(node.box, leafBox));
    const float cost = 2.0f * combinedArea;  // a new parent of this node and the leaf
    const float inheritance = 2.0f * (combinedArea - area);
    auto descend = [&](int child) {
      const Node& c = nodes_[child];
      float grown = Area(Union(c.box, leafBox));
      return (c.leaf() ? grown : grown - Area(c.box)) + inheritance;
    };
    const float cost1 = descend(node.child1);
    const float cost2 = descend(node.child2);
    if (cost < cost1 && cost < cost2) break;
    index = cost1 < cost2 ? node.child1 : node.child2;
  }

  const int sibling = index;
  const int oldParent = nodes_[sibling].parent;
  const int newParent = AllocateNode();
  Node& parent = nodes_[newParent];
  parent.parent = oldParent;
  parent.box = Union(leafBox, nodes_[sibling].box);
  parent.height = nodes_[sibling].height + 1;
  parent.child1 = sibling;
  parent.child2 = leaf;
  nodes_[sibling].parent = newParent;
  nodes_[leaf].parent = newParent;
  if (oldParent == kNone) {
    root_ = newParent;
  } else if (nodes_[oldParent].child1 == sibling) {
    nodes_[oldParent].child1 = newParent;
  } else {
    nodes_[oldParent].child2 = newParent;
  }
  Refit(nodes_[leaf].parent);
}

void AabbTree::RemoveLeaf(int leaf) {
  if (leaf == root_) {
    root_ = kNone;
    return;
  }
  const int parent = nodes_[leaf].parent;
  const int grandParent = nodes_[parent].parent;
  const int sibling = nodes_[parent].child1 == leaf ? nodes_[parent].child2 : nodes_[parent].child1;
  FreeNode(parent);
  nodes_[sibling].parent = grandParent;
  if (grandParent == kNone) {
    root_ = sibling;
    return;
  }
  if (nodes_[grandParent].child1 == parent) {
    nodes_[grandParent].child1 = sibling;
  } else {
    nodes_[grandParent].child2 = sibling;
  }
  Refit(grandParent);
}

void AabbTree::Refit(int index) {
  while (index != kNone) {
    index = Balance(index);
    Node& node = nodes_[index];
    const Node& child1 = nodes_[node.child1];
    const Node& child2 = nodes_[node.child2];
    node.height = 1 + std::max(child1.height, child2.height);
    node.box = Union(child1.box, child2.box);
    index = node.parent;
  }
}

// A left or right rotation at a: the taller child takes a's place, and a takes the taller of that
// child's children's place... the classic rotation of an AVL tree, with boxes refitted on the way.
int AabbTree::Balance(int iA) {
  Node& a = nodes_[iA];
  if (a.leaf() || a.height < 2) return iA;
  const int iB = a.child1;
  const int iC = a.child2;
  const int balance = nodes_[iC].height - nodes_[iB].height;

  // c (or b) is lifted above a: it takes a's parent, and a becomes its first child.
  auto lift = [&](int iUp) {
    Node& up = nodes_[iUp];
    up.child1 = iA;
    up.parent = a.parent;
    a.parent = iUp;
    if (up.parent == kNone) {
      root_ = iUp;
    } else if (nodes_[up.parent].child1 == iA) {
      nodes_[up.parent].child1 = iUp;
    } else {
      nodes_[up.parent].child2 = iUp;
    }
  };

  if (balance > 1) {
    Node& c = nodes_[iC];
    const int iF = c.child1;
    const int iG = c.child2;
    lift(iC);
    // The taller of c's children stays with c; the other goes to a in c's old place.
    const bool keepF = nodes_[iF].height > nodes_[iG].height;
    const int kept = keepF ? iF : iG;
    const int moved = keepF ? iG : iF;
    c.child2 = kept;
    a.child2 = moved;
    nodes_[moved].parent = iA;
    a.box = Union(nodes_[iB].box, nodes_[moved].box);
    c.box = Union(a.box, nodes_[kept].box);
    a.height = 1 + std::max(nodes_[iB].height, nodes_[moved].height);
    c.height = 1 + std::max(a.height, nodes_[kept].height);
    return iC;
  }
  if (balance < -1) {
    Node& b = nodes_[iB];
    const int iD = b.child1;
    const int iE = b.child2;
    lift(iB);
    const bool keepD = nodes_[iD].height > nodes_[iE].height;
    const int kept = keepD ? iD : iE;
    const int moved = keepD ? iE : iD;
    b.child2 = kept;
    a.child1 = moved;
    nodes_[moved].parent = iA;
    a.box = Union(nodes_[iC].box, nodes_[moved].box);
    b.box = Union(a.box, nodes_[kept].box);
    a.height = 1 + std::max(nodes_[iC].height, nodes_[moved].height);
    b.height = 1 + std::max(a.height, nodes_[kept].height);
    return iB;
  }
  return iA;
}

bool AabbTree::Valid() const {
  if (root_ == kNone) return leafCount_ == 0;
  if (nodes_[root_].parent != kNone) return false;
  int leaves = 0;
  if (ValidSubtree(root_, kNone, leaves) < 0) return false;
  int freeNodes = 0;
  for (int f = free_; f != kNone; f = nodes_[f].parent) {
    if (nodes_[f].height != -1 || ++freeNodes > static_cast<int>(nodes_.size())) return false;
  }
  // A tree of n leaves has n - 1 inner nodes.
  return leaves == leafCount_ && 2 * leaves - 1 + freeNodes == static_cast<int>(nodes_.size());
}

// The height of the subtree, or -1 where something is wrong.
int AabbTree::ValidSubtree(int index, int parent, int& leaves) const {
  if (index < 0 || index >= static_cast<int>(nodes_.size())) return -1;
  const Node& node = nodes_[index];
  if (node.parent != parent || node.height < 0) return -1;
  if (node.leaf()) {
    ++leaves;
    return node.child2 == kNone && node.height == 0 && node.collider ? 0 : -1;
  }
  const int h1 = ValidSubtree(node.child1, index, leaves);
  const int h2 = ValidSubtree(node.child2, index, leaves);
  if (h1 < 0 || h2 < 0 || node.height != 1 + std::max(h1, h2)) return -1;
  if (!Contains(node.box, nodes_[node.child1].box) || !Contains(node.box, nodes_[node.child2].box)) return -1;
  return node.height;
}

}  // namespace engine
