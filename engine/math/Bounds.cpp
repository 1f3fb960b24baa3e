/*
 * Grows an axis-aligned box and answers containment, overlap, ray and distance queries on it. The
 * box is stored as centre and half-size, and the queries derive its corners through min() and
 * max(). They expect min not to exceed max on each axis.
 */
#include "engine/math/Bounds.h"

#include <limits>
#include <utility>

namespace engine {

void Bounds::SetMinMax(const Vec3& min, const Vec3& max) {
  extents_ = (max - min) * 0.5f;
  center_ = min + extents_;
}

void Bounds::Encapsulate(const Vec3& point) {
  // Both corners are computed as copies before SetMinMax overwrites the members. A default box is
  // a point at the origin, so growing one keeps the origin inside.
  SetMinMax(glm::min(min(), point), glm::max(max(), point));
}

void Bounds::Encapsulate(const Bounds& bounds) {
  // Two opposite corners are enough, since they carry the extremes of all three axes.
  Encapsulate(bounds.min());
  Encapsulate(bounds.max());
}

void Bounds::Expand(float amount) {
  extents_ += Vec3(amount * 0.5f);
}

void Bounds::Expand(const Vec3& amount) {
  extents_ += amount * 0.5f;
}

bool Bounds::Contains(const Vec3& point) const {
  Vec3 lo = min(), hi = max();
  return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
         point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
  Vec3 lo = min(), hi = max(), otherLo = other.min(), otherHi = other.max();
  return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y &&
         lo.z <= otherHi.z && hi.z >= otherLo.z;
}

bool Bounds::IntersectRay(const Ray& ray, float* distance) const {
  Vec3 lo = min(), hi = max();
  const Vec3& origin = ray.origin();
  const Vec3& direction = ray.direction();
  // Starting at 0 rejects boxes behind the origin, whose exit is negative.
  float entry = 0.0f;
  float exit = std::numeric_limits<float>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    if (direction[axis] == 0.0f) {
      // Parallel to this slab: 1/0 would give inf * 0 = NaN for an origin on a face.
      if (origin[axis] < lo[axis] || origin[axis] > hi[axis]) return false;
      continue;
    }
    float inverse = 1.0f / direction[axis];
    float near = (lo[axis] - origin[axis]) * inverse;
    float far = (hi[axis] - origin[axis]) * inverse;
    if (near > far) std::swap(near, far);
    // The ray is inside the box where the three slab intervals overlap, so the latest entry and
    // earliest exit count. From x = -3 along +1, a box from -1 to 1 gives 2 and 4.
    if (near > entry) entry = near;
    if (far < exit) exit = far;
    if (entry > exit) return false;
  }
  if (distance != nullptr) *distance = entry;
  return true;
}

Vec3 Bounds::ClosestPoint(const Vec3& point) const {
  return glm::clamp(point, min(), max());
}

float Bounds::SqrDistance(const Vec3& point) const {
  Vec3 offset = point - ClosestPoint(point);
  return glm::dot(offset, offset);
}

}  // namespace engine
