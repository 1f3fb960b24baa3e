/*
 * Keeps a tree of local poses and derives world matrices and rotations from it on demand. Pose
 * changes end in the three local setters, which store the value and call MarkDirty to flag the
 * subtree and tell watchers. Reads recompute through the parent chain, ancestors first, and clear
 * the flags. SetParent relinks the tree, flags the subtree and, if asked, converts the old world
 * pose into the new parent's space.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {

void Transform::MarkDirty() {
  // A flag set on a node is set on its whole subtree (reading a node clears its ancestors first), so
  // a node with both set has nothing below to mark; its watchers heard of the change already.
  if (dirty_ && rotationDirty_) return;
  // Only the matrix flag decides whether watchers are told, so reading rotation() alone does not
  // bring on another call.
  const bool wasClean = !dirty_;
  dirty_ = true;
  rotationDirty_ = true;
  if (wasClean) {
    for (TransformWatcher* watcher : watchers_)
      watcher->OnWorldPoseChanged();
  }
  for (Transform* child : children_)
    child->MarkDirty();
}

// Removes one entry, and ignores a watcher that is not listed. Must not be called from
// OnWorldPoseChanged, because MarkDirty is then iterating over this list.
void Transform::RemoveWatcher(TransformWatcher* watcher) {
  auto it = std::find(watchers_.begin(), watchers_.end(), watcher);
  if (it != watchers_.end()) watchers_.erase(it);
}

void Transform::set_localPosition(const glm::vec3& p) {
  if (p == localPosition_) return;  // animation sets unchanged joints every frame
  localPosition_ = p;
  MarkDirty();
}

void Transform::set_localRotation(const glm::quat& q) {
  // Normalized before the comparison, so rounding drift from repeated Rotate calls does not build
  // up in the stored value.
  const glm::quat unit = glm::normalize(q);
  if (unit == localRotation_) return;
  localRotation_ = unit;
  MarkDirty();
}

void Transform::set_localScale(const glm::vec3& s) {
  if (s == localScale_) return;
  localScale_ = s;
  MarkDirty();
}

glm::vec3 Transform::localEulerAngles() const {
  return Quaternion::EulerAngles(localRotation_);
}

void Transform::set_localEulerAngles(const glm::vec3& euler) {
  set_localRotation(Quaternion::Euler(euler.x, euler.y, euler.z));
}

const glm::mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    // Translation * rotation * scale, composed directly rather than by two matrix products.
    glm::mat4 local = glm::mat4_cast(localRotation_);
    // Scaling the columns of the rotation matrix applies scale before rotation, along the object's
    // own axes.
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = glm::vec4(localPosition_, 1);
    // The recursion leaves every ancestor clean before this node is. MarkDirty's early return
    // depends on that: below a dirty ancestor, a clean node would miss the next change and keep a
    // stale matrix.
    localToWorld_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
    // Counts recomputations, not moves: three moves between two reads raise it by one.
    ++worldVersion_;
  }
  return localToWorld_;
}

glm::mat4 Transform::worldToLocalMatrix() const {
  // Inverted anew on each call; keep the result when converting many points.
  return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const {
  return glm::vec3(localToWorldMatrix()[3]);
}

void Transform::set_position(const glm::vec3& p) {
  if (!parent_) {
    set_localPosition(p);
    return;
  }
  const glm::mat4& toWorld = parent_->localToWorldMatrix();
  // Most parents are only moved (storeys, holders): then the inverse is the opposite move, and
  // p - t is what the inverse matrix would give, to the bit.
  if (toWorld[0] == glm::vec4(1, 0, 0, 0) && toWorld[1] == glm::vec4(0, 1, 0, 0) &&
      toWorld[2] == glm::vec4(0, 0, 1, 0)) {
    set_localPosition(p - glm::vec3(toWorld[3]));
    return;
  }
  // Undoes the parent's rotation and scale too: under a parent at (10,0,0) with scale 2, world
  // (14,0,0) becomes local (2,0,0).
  set_localPosition(glm::vec3(glm::inverse(toWorld) * glm::vec4(p, 1)));
}

glm::quat Transform::rotation() const {
  // Kept apart from the matrix: drawing reads matrices only, and most rotations are never asked for.
  if (rotationDirty_) {
    // Multiplies rotations only, so scale never enters. Normalizing at each level keeps rounding
    // errors from growing down a deep chain.
    worldRotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
    rotationDirty_ = false;
  }
  return worldRotation_;
}

void Transform::set_rotation(const glm::quat& q) {
  if (parent_) {
    // World is parent * local, so local is inverse(parent) * world: a parent turned 30 degrees
    // about y and a target of 90 about y give 60.
    set_localRotation(glm::inverse(parent_->rotation()) * q);
  } else {
    set_localRotation(q);
  }
}

glm::vec3 Transform::eulerAngles() const {
  return Quaternion::EulerAngles(rotation());
}

void Transform::set_eulerAngles(const glm::vec3& euler) {
  set_rotation(Quaternion::Euler(euler.x, euler.y, euler.z));
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  set_position(p);
  set_rotation(q);
}

glm::vec3 Transform::lossyScale() const {
  // Multiplies axis by axis and ignores rotation: a child turned 90 degrees about z under a parent
  // scaled (2,1,1) reports 2 on x, though its y axis is the one stretched.
  glm::vec3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_)
    s *= t->localScale_;
  return s;
}

glm::vec3 Transform::forward() const {
  return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
  return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
  return rotation() * glm::vec3(0, 1, 0);
}

void Transform::set_forward(const glm::vec3& direction) {
  set_rotation(Quaternion::LookRotation(direction));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  // The w of 1 brings in the translation; TransformVector passes 0 to leave it out. For an
  // unrotated root at (5,0,0) with scale 2, (1,0,0) becomes (7,0,0) as a point, (2,0,0) as a
  // vector and stays (1,0,0) as a direction.
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const {
  return rotation() * local;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
  return glm::inverse(rotation()) * world;
}

glm::vec3 Transform::TransformVector(const glm::vec3& local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 0));
}

glm::vec3 Transform::InverseTransformVector(const glm::vec3& world) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 0));
}

void Transform::LookAt(const glm::vec3& worldPosition, const glm::vec3& worldUp) {
  glm::vec3 dir = worldPosition - position();
  // Compares squared length, so targets closer than 1e-6 give no usable direction and the rotation
  // stays as it is.
  if (glm::dot(dir, dir) < 1e-12f) return;
  set_rotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform& target, const glm::vec3& worldUp) {
  LookAt(target.position(), worldUp);
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space relativeTo) {
  glm::quat q = Quaternion::Euler(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z);
  if (relativeTo == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the world case multiplies on the
    // left.
    set_localRotation(localRotation_ * q);
  } else {
    set_rotation(q * rotation());
  }
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space relativeTo) {
  glm::quat q = Quaternion::AngleAxis(degrees, axis);
  if (relativeTo == Space::Self) {
    set_localRotation(localRotation_ * q);
  } else {
    set_rotation(q * rotation());
  }
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  glm::quat q = Quaternion::AngleAxis(degrees, axis);
  // Turns the offset from the point: at (2,0,0) around (1,0,0), 180 degrees about y gives offset
  // (-1,0,0) and position (0,0,0). The same turn is then applied to the rotation, so the object
  // keeps the same side to the point.
  set_position(point + q * (position() - point));
  set_rotation(q * rotation());
}

void Transform::Translate(const glm::vec3& delta, Space relativeTo) {
  if (relativeTo == Space::Self) {
    // Uses the direction, not the vector, so scale does not change the distance: (0,0,1) moves one
    // world unit forward even at scale 3.
    set_position(position() + TransformDirection(delta));
  } else {
    set_position(position() + delta);
  }
}

void Transform::Detach() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  // Erases without checking the search result: a transform with a parent must be in that parent's
  // list. The cached pose is not flagged here, so the caller has to do it.
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // A transform without children is no one's ancestor but its own: new objects skip the walk up.
  if (parent && (parent == this || (!children_.empty() && parent->IsChildOf(*this)))) {
    // Thrown before anything is changed, so a refused call leaves the tree as it was.
    throw std::invalid_argument("Cannot make '" + object_->name() + "' a child of its own descendant");
  }
  glm::vec3 worldPos(0.0f), worldScale(1.0f);
  glm::quat worldRot(1.0f, 0.0f, 0.0f, 0.0f);
  if (worldPositionStays) {
    // Read while the old parent is still linked; after Detach these would give a different pose.
    worldPos = position();
    worldRot = rotation();
    worldScale = lossyScale();
  }

  // A child's scene is its root's; one that becomes a root stays in it.
  if (parent_ && !parent) object_->scene_ = object_->sceneHandle();
  Detach();
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(this);
  }
  // With both flags cleared, MarkDirty also tells the watchers again, even if an earlier change
  // was still unread.
  dirty_ = false;  // force the subtree walk below
  rotationDirty_ = false;
  MarkDirty();
  if (worldPositionStays) {
    set_position(worldPos);
    set_rotation(worldRot);
    glm::vec3 parentScale = parent ? parent->lossyScale() : glm::vec3(1);
    glm::vec3 s = worldScale;
    // Divides out the new parent's scale: world 6 under parent 2 gives local 3. An axis where the
    // parent's scale is 0 keeps the world value instead of dividing by zero.
    for (int i = 0; i < 3; ++i)
      s[i] = parentScale[i] != 0 ? worldScale[i] / parentScale[i] : worldScale[i];
    set_localScale(s);
  }
  // Comes last, when links and local values are final.
  object_->OnParentChanged();
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_)
    t = t->parent_;
  return *t;
}

Transform& Transform::GetChild(std::size_t index) const {
  if (index >= children_.size()) {
    throw std::out_of_range("Transform child out of bounds: " + std::to_string(index) + " of " +
                            std::to_string(children_.size()) + " on '" + object_->name() + "'");
  }
  return *children_[index];
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    // Takes the first child with the name and never goes back: if two children are called "Arm"
    // and only the second has a "Hand", "Arm/Hand" finds nothing.
    for (Transform* child : current->children_) {
      if (child->object_->name() == name) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // Still at the start only when the path was empty.
  return current == this ? nullptr : const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

std::size_t Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& siblings = parent_->children_;
  return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(std::size_t index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  // The index counts the siblings without this one: moving A to 1 in A, B, C gives B, A, C. The
  // clamp also lets SetAsLastSibling pass the full child count. Order does not affect the pose, so
  // nothing is flagged.
  index = std::min(index, siblings.size());
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(parent_->children_.size());
}

void Transform::DetachChildren() {
  // Each SetParent call removes the child from this list, so the loop rereads the end instead of
  // iterating.
  while (!children_.empty())
    children_.back()->SetParent(nullptr, true);
}

}  // namespace engine
