#pragma once

#include <glm/mat3x3.hpp>

#include "engine/math/Vector.h"

namespace engine::shapes {

// World-space shapes the colliders cache and the queries test. Rays are an origin and a unit
// direction; the entry distance of a ray that starts inside a shape is negative, and such rays miss.

struct OrientedBox {
  Vec3 center{0.0f};
  glm::mat3 axes{1.0f};  // columns: the box's unit x, y and z axes
  Vec3 halfExtents{0.0f};
};

struct Sphere {
  Vec3 center{0.0f};
  float radius = 0.0f;
};

// The points within `radius` of the segment a-b.
struct Capsule {
  Vec3 a{0.0f};
  Vec3 b{0.0f};
  float radius = 0.0f;
};

struct Aabb {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
};

struct ShapeHit {
  float distance = 0.0f;
  Vec3 normal{0.0f};
};

Aabb BoundsOf(const OrientedBox& box);
Aabb BoundsOf(const Sphere& sphere);
Aabb BoundsOf(const Capsule& capsule);

bool Raycast(const OrientedBox& box, const Vec3& origin, const Vec3& direction, float maxDistance,
             ShapeHit& hit);
bool Raycast(const Sphere& sphere, const Vec3& origin, const Vec3& direction, float maxDistance,
             ShapeHit& hit);
bool Raycast(const Capsule& capsule, const Vec3& origin, const Vec3& direction, float maxDistance,
             ShapeHit& hit);

// Touching counts as overlapping, as for Bounds.
bool Overlap(const OrientedBox& a, const OrientedBox& b);
bool Overlap(const Sphere& sphere, const OrientedBox& box);
bool Overlap(const Capsule& capsule, const OrientedBox& box);

}  // namespace engine::shapes
