#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` around `center`, both in the object's local space.
class BoxCollider final : public Collider {
 public:
  const Vec3& size() const { return size_; }
  void set_size(const Vec3& size) {
    size_ = size;
    MarkShapeChanged();
  }
  const Vec3& center() const { return center_; }
  void set_center(const Vec3& center) {
    center_ = center;
    MarkShapeChanged();
  }

  // The box in world space at the current pose.
  const shapes::OrientedBox& worldBox() const {
    Refresh();
    return box_;
  }

 protected:
  shapes::Aabb BuildWorldShape(const Transform& transform) const override;
  bool RaycastShape(const Vec3& origin, const Vec3& direction, float maxDistance,
                    shapes::ShapeHit& hit) const override;
  bool OverlapsShape(const shapes::OrientedBox& box) const override;

 private:
  Vec3 size_{1.0f, 1.0f, 1.0f};
  Vec3 center_{0.0f, 0.0f, 0.0f};
  mutable shapes::OrientedBox box_;
};

}  // namespace engine
