#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/SmallList.h"

namespace engine {

class Object;

enum class Space { World, Self };

// Told when the world pose of a transform it watches may have changed (its own values, an
// ancestor's, or its parent). Told once until the pose is next read: the call comes in the middle of
// the change, so it must not read the transform, only note that it has to.
class TransformWatcher {
 public:
  virtual void OnWorldPoseChanged() = 0;

 protected:
  ~TransformWatcher() = default;
};

// Position, rotation and scale of an object in the scene tree. Axes: +x right, +y up, +z forward;
// angles in degrees. World values are computed from the parent chain and cached until something moves.
class Transform {
 public:
  explicit Transform(Object& owner) : object_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Object& object() const { return *object_; }

  glm::vec3 localPosition() const { return localPosition_; }
  void set_localPosition(const glm::vec3& p);
  glm::quat localRotation() const { return localRotation_; }
  void set_localRotation(const glm::quat& q);
  glm::vec3 localScale() const { return localScale_; }
  void set_localScale(const glm::vec3& s);
  glm::vec3 localEulerAngles() const;
  void set_localEulerAngles(const glm::vec3& euler);

  glm::vec3 position() const;
  void set_position(const glm::vec3& p);
  glm::quat rotation() const;
  void set_rotation(const glm::quat& q);
  glm::vec3 eulerAngles() const;
  void set_eulerAngles(const glm::vec3& euler);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  // Approximate world scale (exact without rotated, non-uniformly scaled parents).
  glm::vec3 lossyScale() const;

  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;
  void set_forward(const glm::vec3& direction);

  const glm::mat4& localToWorldMatrix() const;
  // Changes whenever the world pose has changed (after it is next read); for caches of world shapes.
  std::uint32_t worldVersion() const {
    localToWorldMatrix();
    return worldVersion_;
  }
  glm::mat4 worldToLocalMatrix() const;

  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const;  // rotation only
  glm::vec3 InverseTransformDirection(const glm::vec3& world) const;
  glm::vec3 TransformVector(const glm::vec3& local) const;  // rotation and scale
  glm::vec3 InverseTransformVector(const glm::vec3& world) const;

  void LookAt(const glm::vec3& worldPosition, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
  void LookAt(const Transform& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
  void Rotate(const glm::vec3& eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(const glm::vec3& axis, float degrees, Space relativeTo = Space::Self);
  void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
  void Translate(const glm::vec3& delta, Space relativeTo = Space::Self);

  // Hierarchy. worldPositionStays keeps the world pose; otherwise the local values are kept.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  std::size_t childCount() const { return children_.size(); }
  Transform& GetChild(std::size_t index) const;  // throws std::out_of_range
  std::span<Transform* const> children() const { return children_.span(); }
  // A direct child by name, or a path of names joined by '/'.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too
  std::size_t GetSiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();

  // A watcher must be removed before it goes away; the transform does not own it.
  void AddWatcher(TransformWatcher* watcher) { watchers_.push_back(watcher); }
  void RemoveWatcher(TransformWatcher* watcher);

 private:
  friend class Object;
  friend class Runtime;
  void MarkDirty();
  void Detach();  // from the parent's child list, no pose change

  Object* object_;
  Transform* parent_ = nullptr;
  SmallList<Transform*, 2> children_;
  SmallList<TransformWatcher*, 1> watchers_;
  glm::vec3 localPosition_{0, 0, 0};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1, 1, 1};
  mutable glm::mat4 localToWorld_{1};
  mutable glm::quat worldRotation_{1, 0, 0, 0};
  mutable std::uint32_t worldVersion_ = 0;
  mutable bool dirty_ = true;
  mutable bool rotationDirty_ = true;
};

}  // namespace engine
