/*
 * Derives a world-space capsule, a segment from a to b plus a radius, from the local values and
 * the scale, and caches it for the ray and overlap tests.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void CapsuleCollider::set_direction(int direction) {
  if (direction < 0 || direction > 2) {
    Log::Error("Capsule direction must be 0 (x), 1 (y) or 2 (z), not " + std::to_string(direction) + " on '" +
               object().name() + "'");
    return;
  }
  direction_ = direction;
  MarkShapeChanged();
}

shapes::Aabb CapsuleCollider::BuildWorldShape(const Transform& transform) const {
  glm::mat3 axes;
  Vec3 absScale;
  WorldFrame(transform, axes, absScale);
  const int along = direction_;
  // The modulo picks the two axes other than `along`: for 1 they are 2 and 0.
  const float across = std::max(absScale[(along + 1) % 3], absScale[(along + 2) % 3]);
  capsule_.radius = std::abs(radius_) * across;
  // The caps come off the length: height 2 and radius 0.5 at scale 1 leave 0.5, while a height
  // below the diameter clamps to 0, so a and b coincide.
  float half = std::max(std::abs(height_) * absScale[along] * 0.5f - capsule_.radius, 0.0f);
  Vec3 middle = transform.TransformPoint(center_);
  capsule_.a = middle - axes[along] * half;
  capsule_.b = middle + axes[along] * half;
  return shapes::BoundsOf(capsule_);
}

bool CapsuleCollider::RaycastShape(const Vec3& origin, const Vec3& direction, float maxDistance,
                                   shapes::ShapeHit& hit) const {
  return shapes::Raycast(capsule_, origin, direction, maxDistance, hit);
}

bool CapsuleCollider::OverlapsShape(const shapes::OrientedBox& box) const {
  return shapes::Overlap(capsule_, box);
}

}  // namespace engine
