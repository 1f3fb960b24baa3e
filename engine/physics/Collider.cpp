/*
 * Ties a collider's lifetime to the physics world and keeps its world shape cached. Enabling adds
 * it to the world and disabling removes it; in between, a change queues it unless it is already
 * queued. bounds and Raycast call Refresh first, which runs Rebuild only when the pose version or
 * a shape value has changed.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Transform* RaycastHit::transform() const {
  return collider ? &collider->transform() : nullptr;
}

Object* RaycastHit::object() const {
  return collider ? &collider->object() : nullptr;
}

Collider::Collider() : world_(&runtime().physics()), order_(world_->NextOrder()) {}

Collider::~Collider() {
  if (registered_) world_->Remove(*this);
}

void Collider::OnEnable() {
  world_->Add(*this);
}

void Collider::OnDisable() {
  world_->Remove(*this);
}

void Collider::Changed() {
  if (registered_ && !queued_) world_->Queue(*this);
}

Bounds Collider::bounds() const {
  Refresh();
  Bounds b;
  b.SetMinMax(aabb_.min, aabb_.max);
  return b;
}

bool Collider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) {
  // The negated comparison also turns away a NaN maxDistance, which `maxDistance < 0` would let
  // through.
  if (!registered_ || ray.direction() == Vector3::zero || !(maxDistance >= 0.0f)) return false;
  Refresh();
  shapes::ShapeHit found;
  if (!RaycastShape(ray.origin(), ray.direction(), maxDistance, found)) return false;
  // The caller's hit is written only from here on, so a miss leaves it untouched.
  hit.collider = this;
  hit.distance = found.distance;
  hit.point = ray.GetPoint(found.distance);
  hit.normal = found.normal;
  return true;
}

void Collider::Rebuild(std::uint32_t version) const {
  aabb_ = BuildWorldShape(transform());
  Vec3 reach = glm::max(glm::abs(aabb_.min), glm::abs(aabb_.max));
  // The margin grows with distance from the origin, as float spacing does: at a reach of 1000 it
  // is 0.0001 + 0.001 = 0.0011.
  Vec3 margin = Vec3(1e-4f) + reach * 1e-6f;
  broad_ = {aabb_.min - margin, aabb_.max + margin};
  version_ = version;
  shapeValid_ = true;
}

void Collider::WorldFrame(const Transform& transform, glm::mat3& axes, Vec3& absScale) {
  const Mat4& m = transform.localToWorldMatrix();
  glm::mat3 columns(m);
  for (int i = 0; i < 3; ++i)
    absScale[i] = glm::length(columns[i]);
  if (absScale.x > 1e-12f && absScale.y > 1e-12f && absScale.z > 1e-12f) {
    // Gram-Schmidt, so that a sheared frame (rotated child of a non-uniformly scaled parent) still
    // gives a true box.
    Vec3 x = columns[0] / absScale.x;
    Vec3 y = columns[1] - x * glm::dot(x, columns[1]);
    Vec3 z = columns[2] - x * glm::dot(x, columns[2]);
    if (float ly = glm::length(y); ly > 1e-12f) {
      y /= ly;
      // This must follow the division by ly, because removing z's part along y this way needs y at
      // unit length.
      z -= y * glm::dot(y, z);
      if (float lz = glm::length(z); lz > 1e-12f) {
        axes = glm::mat3(x, y, z / lz);
        return;
      }
    }
  }
  // A flattened axis has no direction of its own: take the rotation's.
  axes = glm::mat3_cast(transform.rotation());
}

}  // namespace engine
