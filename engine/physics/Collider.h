#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Ray.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Shapes.h"

namespace engine {

class PhysicsWorld;

// Base of the collision shapes. A collider takes part in the queries of its runtime's physics world
// while it is enabled and its object is active in the hierarchy. Its world shape is cached and rebuilt
// only when the object's world pose (Transform::worldVersion) or one of its own values has changed;
// while it takes part, it watches its transform and tells the world when either happens, so that the
// world's broad phase follows it.
class Collider : public Component, private TransformWatcher {
 public:
  using ComponentFamily = Collider;  // looked up among a prop's components often
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void set_isTrigger(bool isTrigger) { isTrigger_ = isTrigger; }

  // The world axis-aligned box around the shape at the current pose, also while not taking part.
  Bounds bounds() const;

  // This collider alone, whatever its layer or trigger flag. Misses when it is not taking part, when
  // the ray starts inside it, and for a zero direction.
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit);

  // Rank of creation within the world; hits at equal distances are ordered by it.
  std::uint64_t creationOrder() const { return order_; }
  // Whether the collider currently takes part in queries.
  bool registered() const { return registered_; }
  PhysicsWorld& world() const { return *world_; }

 protected:
  Collider();

  void OnEnable() final;
  void OnDisable() final;

  // For a subclass whose shape value changed: the next query rebuilds the world shape.
  void MarkShapeChanged() {
    shapeValid_ = false;
    Changed();
  }

  // Rebuild the world shape from the transform (whose matrix is current) and return its bounds.
  virtual shapes::Aabb BuildWorldShape(const Transform& transform) const = 0;
  virtual bool RaycastShape(const Vec3& origin, const Vec3& direction, float maxDistance,
                            shapes::ShapeHit& hit) const = 0;
  virtual bool OverlapsShape(const shapes::OrientedBox& box) const = 0;

  // The world frame of the transform: unit axes (orthonormal; a mirrored axis keeps its sign) and the
  // absolute scale along each of them.
  static void WorldFrame(const Transform& transform, glm::mat3& axes, Vec3& absScale);

  // Brings the cached world shape up to the current pose.
  void Refresh() const {
    std::uint32_t version = transform().worldVersion();
    if (shapeValid_ && version == version_) return;
    Rebuild(version);
  }

 private:
  friend class PhysicsWorld;
  void Rebuild(std::uint32_t version) const;
  void OnWorldPoseChanged() override { Changed(); }
  // Asks the world to bring this collider's place in the broad phase up to date before its next query.
  void Changed();

  PhysicsWorld* world_;
  std::uint64_t order_;
  int leaf_ = -1;                 // in the world's broad phase, while registered
  std::size_t changedIndex_ = 0;  // in the world's list of changed colliders, while queued
  bool queued_ = false;
  mutable shapes::Aabb aabb_;
  mutable shapes::Aabb broad_;  // aabb_ grown a little, so the coarse ray test never drops an edge hit
  mutable std::uint32_t version_ = 0;
  mutable bool shapeValid_ = false;
  bool isTrigger_ = false;
  bool registered_ = false;
};

}  // namespace engine
