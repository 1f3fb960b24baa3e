#pragma once

#include "engine/math/Ray.h"
#include "engine/math/Vector.h"

namespace engine {

// Axis-aligned box. Boundaries are inclusive: a point on a face is contained and boxes that touch
// intersect.
class Bounds {
 public:
  Bounds() = default;
  Bounds(const Vec3& center, const Vec3& size) : center_(center), extents_(size * 0.5f) {}

  const Vec3& center() const { return center_; }
  const Vec3& extents() const { return extents_; }
  Vec3 size() const { return extents_ * 2.0f; }
  Vec3 min() const { return center_ - extents_; }
  Vec3 max() const { return center_ + extents_; }
  void set_center(const Vec3& center) { center_ = center; }
  void set_extents(const Vec3& extents) { extents_ = extents; }
  void set_size(const Vec3& size) { extents_ = size * 0.5f; }
  void set_min(const Vec3& min) { SetMinMax(min, max()); }
  void set_max(const Vec3& max) { SetMinMax(min(), max); }
  void SetMinMax(const Vec3& min, const Vec3& max);

  // Grows to hold the point or box.
  void Encapsulate(const Vec3& point);
  void Encapsulate(const Bounds& bounds);
  // Grows the size by `amount` on every axis (half of it on each side).
  void Expand(float amount);
  void Expand(const Vec3& amount);

  bool Contains(const Vec3& point) const;
  bool Intersects(const Bounds& other) const;
  // Slab test. `distance` (optional) gets the distance along the ray to the entry point; a ray that
  // starts inside hits at 0.
  bool IntersectRay(const Ray& ray, float* distance = nullptr) const;
  // The point itself when inside, otherwise the nearest point on the surface.
  Vec3 ClosestPoint(const Vec3& point) const;
  // Squared distance to the box; 0 inside.
  float SqrDistance(const Vec3& point) const;

  bool operator==(const Bounds&) const = default;

 private:
  Vec3 center_{0.0f, 0.0f, 0.0f};
  Vec3 extents_{0.0f, 0.0f, 0.0f};
};

}  // namespace engine
