#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule around `center` (local) along the local axis `direction` (0 x, 1 y, 2 z). `height` is
// the whole length, caps included; a height below twice the radius leaves a ball. The height scales
// with the axis's absolute scale, the radius with the larger of the other two.
class CapsuleCollider : public Collider {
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
  float height() const { return height_; }
  void set_height(float height) {
    height_ = height;
    MarkShapeChanged();
  }
  int direction() const { return direction_; }
  // Values other than 0, 1 and 2 are refused with a logged error.
  void set_direction(int direction);

 protected:
  shapes::Aabb BuildWorldShape(const Transform& transform) const override;
  bool RaycastShape(const Vec3& origin, const Vec3& direction, float maxDistance,
                    shapes::ShapeHit& hit) const override;
  bool OverlapsShape(const shapes::OrientedBox& box) const override;

 private:
  Vec3 center_{0.0f, 0.0f, 0.0f};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
  mutable shapes::Capsule capsule_;
};

}  // namespace engine
