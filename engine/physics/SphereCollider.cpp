/*
 * Turns the local sphere into a cached world-space one that the ray and overlap queries read, so
 * those queries answer for the transform last given to BuildWorldShape.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

namespace engine {

shapes::Aabb SphereCollider::BuildWorldShape(const Transform& transform) const {
  glm::mat3 axes;
  Vec3 absScale;
  WorldFrame(transform, axes, absScale);
  sphere_.center = transform.TransformPoint(center_);
  // Radius 0.5 under scale (1, -3, 2) becomes 1.5.
  sphere_.radius = std::abs(radius_) * std::max(absScale.x, std::max(absScale.y, absScale.z));
  return shapes::BoundsOf(sphere_);
}

bool SphereCollider::RaycastShape(const Vec3& origin, const Vec3& direction, float maxDistance,
                                  shapes::ShapeHit& hit) const {
  return shapes::Raycast(sphere_, origin, direction, maxDistance, hit);
}

bool SphereCollider::OverlapsShape(const shapes::OrientedBox& box) const {
  return shapes::Overlap(sphere_, box);
}

}  // namespace engine
