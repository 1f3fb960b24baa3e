#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/physics/Shapes.h"

namespace engine {

class Collider;

// The broad phase of the physics world's ray casts: a bounding-volume hierarchy over the colliders
// taking part, changed one leaf at a time as they join, move and leave. Each leaf holds a box a
// little larger than its collider, so that small moves need no change to the tree; a collider that
// leaves its box, or shrinks well inside it, is taken out and put back in. Insertion picks the
// sibling that grows the total surface least, and a rotation lifts the taller child wherever two
// siblings' heights differ by more than one, which keeps the tree shallow: a ray visits about log n
// nodes per leaf it may reach.
//
// The tree only narrows the search: which leaves a ray reaches is a superset of the colliders whose
// own boxes it crosses, and the order of the visits says nothing about the order of the hits.
class AabbTree {
 public:
  static constexpr int kNone = -1;

  // Makes room for that many leaves, so that inserting them later allocates nothing.
  void Reserve(std::size_t leaves);
  // Adds a leaf whose box holds `box` grown by `margin`; returns its id.
  int Insert(Collider* collider, const shapes::Aabb& box, float margin);
  void Remove(int leaf);
  // Brings a leaf up to its collider's new box; true when the leaf had to be put back in the tree.
  bool Update(int leaf, const shapes::Aabb& box, float margin);

  int root() const { return root_; }
  int leafCount() const { return leafCount_; }
  const shapes::Aabb& box(int node) const { return nodes_[node].box; }
  // Greatest number of edges from the root to a leaf; 0 for a single leaf, -1 when empty.
  int height() const { return root_ == kNone ? -1 : nodes_[root_].height; }

  // Walks the leaves whose boxes the ray crosses between 0 and `limit`, nearer subtrees first. The
  // caller may lower `limit` from within leaf(collider), which prunes the rest of the walk.
  // `inverse` is 1/direction, with huge values instead of infinities (see CrossesBox).
  template <class Leaf>
  void Raycast(const Vec3& origin, const Vec3& inverse, const float& limit, Leaf&& leaf) const;

  // Checks the links, heights and boxes of the whole tree; for tests.
  bool Valid() const;

  // The slab test of a ray against a box: entry distance, when the ray crosses it within
  // [0, limit]. A ray lying in a face plane gives 0 * huge rather than NaN.
  [[gnu::always_inline]] static bool CrossesBox(const shapes::Aabb& box, const Vec3& origin,
                                                const Vec3& inverse, float limit, float& entry) {
    Vec3 t1 = (box.min - origin) * inverse;
    Vec3 t2 = (box.max - origin) * inverse;
    Vec3 near = glm::min(t1, t2);
    Vec3 far = glm::max(t1, t2);
    entry = std::max(std::max(near.x, near.y), std::max(near.z, 0.0f));
    float exit = std::min(std::min(far.x, far.y), std::min(far.z, limit));
    return entry <= exit;
  }

 private:
  struct Node {
    shapes::Aabb box;
    Collider* collider = nullptr;  // leaves only
    int parent = kNone;            // or the next free node
    int child1 = kNone;
    int child2 = kNone;
    int height = 0;  // 0 for leaves, -1 for free nodes
    bool leaf() const { return child1 == kNone; }
  };

  int AllocateNode();
  void FreeNode(int node);
  void InsertLeaf(int leaf);
  void RemoveLeaf(int leaf);
  int Balance(int node);
  // From `node` up to the root: rebalances and refits every ancestor.
  void Refit(int node);
  int ValidSubtree(int node, int parent, int& leaves) const;

  std::vector<Node> nodes_;
  int root_ = kNone;
  int free_ = kNone;
  int leafCount_ = 0;
};

template <class Leaf>
void AabbTree::Raycast(const Vec3& origin, const Vec3& inverse, const float& limit, Leaf&& leaf) const {
  if (root_ == kNone) return;
  struct Pending {
    int node;
    float entry;
  };
  // The walk keeps at most one sibling per level, and the tree stays a few times log2(n) deep: the
  // array suffices unless a tree ever grew far deeper than that.
  std::array<Pending, 128> inline_;
  std::vector<Pending> spill;
  int top = 0;
  auto push = [&](int node, float entry) {
    if (top < static_cast<int>(inline_.size())) {
      inline_[static_cast<std::size_t>(top++)] = {node, entry};
    } else {
      spill.push_back({node, entry});
      ++top;
    }
  };
  auto pop = [&]() {
    --top;
    if (top < static_cast<int>(inline_.size())) return inline_[static_cast<std::size_t>(top)];
    Pending p = spill.back();
    spill.pop_back();
    return p;
  };
  float entry = 0.0f;
  if (!CrossesBox(nodes_[root_].box, origin, inverse, limit, entry)) return;
  push(root_, entry);
  while (top > 0) {
    const Pending pending = pop();
    if (pending.entry > limit) continue;  // a hit found since it was pushed lies nearer
    const Node& node = nodes_[pending.node];
    if (node.leaf()) {
      leaf(node.collider);
      continue;
    }
    float entry1 = 0.0f;
    float entry2 = 0.0f;
    const bool hit1 = CrossesBox(nodes_[node.child1].box, origin, inverse, limit, entry1);
    const bool hit2 = CrossesBox(nodes_[node.child2].box, origin, inverse, limit, entry2);
    if (hit1 && hit2) {
      // The nearer one on top, so that it is walked first and may shorten the limit for the other.
      if (entry1 <= entry2) {
        push(node.child2, entry2);
        push(node.child1, entry1);
      } else {
        push(node.child1, entry1);
        push(node.child2, entry2);
      }
    } else if (hit1) {
      push(node.child1, entry1);
    } else if (hit2) {
      push(node.child2, entry2);
    }
  }
}

}  // namespace engine
