/*
 * Builds a world-space oriented box from the local size and center and caches it in box_, which
 * the ray and overlap tests read as last built.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

shapes::Aabb BoxCollider::BuildWorldShape(const Transform& transform) const {
  Vec3 absScale;
  WorldFrame(transform, box_.axes, absScale);
  box_.center = transform.TransformPoint(center_);
  // Taking abs keeps extents non-negative: size -2 at scale 3 gives 3.
  box_.halfExtents = glm::abs(size_) * 0.5f * absScale;
  return shapes::BoundsOf(box_);
}

bool BoxCollider::RaycastShape(const Vec3& origin, const Vec3& direction, float maxDistance,
                               shapes::ShapeHit& hit) const {
  return shapes::Raycast(box_, origin, direction, maxDistance, hit);
}

bool BoxCollider::OverlapsShape(const shapes::OrientedBox& box) const {
  return shapes::Overlap(box_, box);
}

}  // namespace engine
