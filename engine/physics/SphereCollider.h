#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A ball around `center` (local); the radius grows with the largest absolute scale axis.
class SphereCollider : public Collider {
 public:
  const Vec3& center() const { return center_; }
  void set_center(const Vec3& center) {
    center_ = center;
    MarkShapeChanged();
  }
  float radius() const { return radius_; }
  void set_radius(float radius) {
    radius_ = radius;
    MarkShapeChanged();
  }

 protected:
  shapes::Aabb BuildWorldShape(const Transform& transform) const override;
  bool RaycastShape(const Vec3& origin, const Vec3& direction, float maxDistance,
                    shapes::ShapeHit& hit) const override;
  bool OverlapsShape(const shapes::OrientedBox& box) const override;

 private:
  Vec3 center_{0.0f, 0.0f, 0.0f};
  float radius_ = 0.5f;
  mutable shapes::Sphere sphere_;
};

}  // namespace engine
