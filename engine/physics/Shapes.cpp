/*
 * Computes bounds, ray entry distances and box overlaps for world-space boxes, spheres and
 * capsules. Tests against a box mostly move the other operand into the box's frame, where the box
 * is centred on the origin and aligned with the axes. Capsule rays combine a cylinder test with
 * the sphere helper for the two ends. The ray functions need a unit direction, accept a hit at
 * exactly maxDistance, and write hit only when they return true.
 */
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::shapes {

namespace {

float SqrDistanceToLocalBox(const Vec3& p, const Vec3& halfExtents) {
  // Axes on which the point is within the box add nothing, so a point inside gives 0. For half
  // extents of 1, the point (3, 0, 1) leaves (2, 0, 0) and gives 4.
  Vec3 outside = glm::max(glm::abs(p) - halfExtents, Vec3(0.0f));
  return glm::dot(outside, outside);
}

Vec3 ToBoxSpace(const OrientedBox& box, const Vec3& p) {
  // The axes are orthonormal, so the transpose is the inverse rotation.
  return glm::transpose(box.axes) * (p - box.center);
}

float SqrDistanceToSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
  Vec3 ab = b - a;
  float length2 = glm::dot(ab, ab);
  // A segment of zero length is treated as the point a, which avoids dividing by zero.
  float t = length2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
  Vec3 offset = p - (a + ab * t);
  return glm::dot(offset, offset);
}

// First root of |origin + t direction - center|^2 = radius^2 for an origin outside the sphere.
bool RaySphereEntry(const Vec3& center, float radius, const Vec3& origin, const Vec3& direction, float& t) {
  Vec3 m = origin - center;
  float b = glm::dot(m, direction);
  float c = glm::dot(m, m) - radius * radius;
  // The origin is outside and the sphere's centre lies behind it, so the ray is moving away.
  if (c > 0.0f && b > 0.0f) return false;
  float discriminant = b * b - c;
  if (discriminant < 0.0f) return false;
  // The smaller root is the entry. With radius 1 and an origin 3 units before the centre, b = -3
  // and c = 8, the discriminant is 1 and t = 3 - 1 = 2.
  t = -b - std::sqrt(discriminant);
  return true;
}

}  // namespace

Aabb BoundsOf(const OrientedBox& box) {
  glm::mat3 a = box.axes;
  for (int i = 0; i < 3; ++i)
    a[i] = glm::abs(a[i]);
  // With absolute values in the matrix, each world axis sums the most that the three box axes can
  // reach along it. A box with half extents of 1, turned 45 degrees about z, reaches about 1.41 in
  // x and y.
  Vec3 reach = a * box.halfExtents;
  return {box.center - reach, box.center + reach};
}

Aabb BoundsOf(const Sphere& sphere) {
  return {sphere.center - Vec3(sphere.radius), sphere.center + Vec3(sphere.radius)};
}

Aabb BoundsOf(const Capsule& capsule) {
  Vec3 r(capsule.radius);
  return {glm::min(capsule.a, capsule.b) - r, glm::max(capsule.a, capsule.b) + r};
}

bool Raycast(const OrientedBox& box, const Vec3& origin, const Vec3& direction, float maxDistance,
             ShapeHit& hit) {
  glm::mat3 toLocal = glm::transpose(box.axes);
  Vec3 o = toLocal * (origin - box.center);
  Vec3 d = toLocal * direction;
  const Vec3& h = box.halfExtents;
  float entry = -std::numeric_limits<float>::infinity();
  float exit = std::numeric_limits<float>::infinity();
  int entryAxis = -1;
  for (int axis = 0; axis < 3; ++axis) {
    // A ray parallel to this pair of faces either misses outright or is not limited by them;
    // dividing by zero is avoided.
    if (d[axis] == 0.0f) {
      if (std::abs(o[axis]) > h[axis]) return false;
      continue;
    }
    float inverse = 1.0f / d[axis];
    float near = (-h[axis] - o[axis]) * inverse;
    float far = (h[axis] - o[axis]) * inverse;
    if (near > far) std::swap(near, far);
    if (near > entry) {
      entry = near;
      entryAxis = axis;
    }
    exit = std::min(exit, far);
    // The ray leaves one pair of faces before it enters another, so it misses. With half extent 1,
    // o = -3 and d = 1 on an axis, that axis covers distances 2 to 4.
    if (entry > exit) return false;
  }
  // entry < 0: the origin is inside (or the box lies behind it).
  if (entryAxis < 0 || entry < 0.0f || entry > maxDistance) return false;
  hit.distance = entry;
  // The face that was entered points against the ray along the entry axis.
  hit.normal = box.axes[entryAxis] * (d[entryAxis] > 0.0f ? -1.0f : 1.0f);
  return true;
}

bool Raycast(const Sphere& sphere, const Vec3& origin, const Vec3& direction, float maxDistance,
             ShapeHit& hit) {
  if (!(sphere.radius > 0.0f)) return false;
  Vec3 m = origin - sphere.center;
  if (glm::dot(m, m) < sphere.radius * sphere.radius) return false;
  float t = 0.0f;
  // An origin on the surface hits at 0 heading in (t == 0) and misses heading out (t < 0); a NaN
  // centre gives a NaN t, which misses too.
  if (!RaySphereEntry(sphere.center, sphere.radius, origin, direction, t) || !(t >= 0.0f) || t > maxDistance)
    return false;
  hit.distance = t;
  hit.normal = (origin + direction * t - sphere.center) / sphere.radius;
  return true;
}

bool Raycast(const Capsule& capsule, const Vec3& origin, const Vec3& direction, float maxDistance,
             ShapeHit& hit) {
  const float r = capsule.radius;
  if (!(r > 0.0f)) return false;
  if (SqrDistanceToSegment(origin, capsule.a, capsule.b) < r * r) return false;

  float best = std::numeric_limits<float>::infinity();
  Vec3 bestNormal(0.0f);

  // The side: the infinite cylinder around a-b, kept where it lies between the caps.
  Vec3 ba = capsule.b - capsule.a;
  Vec3 oa = origin - capsule.a;
  float baba = glm::dot(ba, ba);
  if (baba > 0.0f) {
    float bard = glm::dot(ba, direction);
    float baoa = glm::dot(ba, oa);
    float rdoa = glm::dot(direction, oa);
    float oaoa = glm::dot(oa, oa);
    // The quadratic a*t*t + 2*b*t + c is scaled by the squared axis length, so the axis need not
    // be normalised. When the ray runs almost parallel to the axis, a nears zero; the side is then
    // skipped and the caps decide.
    float a = baba - bard * bard;
    float b = baba * rdoa - baoa * bard;
    float c = baba * oaoa - baoa * baoa - r * r * baba;
    float discriminant = b * b - a * c;
    if (a > 1e-12f * baba && discriminant >= 0.0f) {
      float t = (-b - std::sqrt(discriminant)) / a;
      // Position along the axis, also scaled by the length: for an axis 2 units long, a hit at
      // height 1 has y = 2 and baba = 4, so y / baba is 0.5.
      float y = baoa + t * bard;
      if (t >= 0.0f && y >= 0.0f && y <= baba) {
        best = t;
        bestNormal = (oa + direction * t - ba * (y / baba)) / r;
      }
    }
  }
  // The caps. With the origin outside, the nearest entry over side and both spheres is the capsule's.
  for (const Vec3* end : {&capsule.a, &capsule.b}) {
    float t = 0.0f;
    if (RaySphereEntry(*end, r, origin, direction, t) && t >= 0.0f && t < best) {
      best = t;
      bestNormal = (origin + direction * best - *end) / r;
    }
  }
  // The infinity check is needed because maxDistance may itself be infinite, and the comparison
  // alone would then let a miss through.
  if (std::isinf(best) || best > maxDistance) return false;
  hit.distance = best;
  hit.normal = Vector3::Normalize(bestNormal);
  return true;
}

bool Overlap(const OrientedBox& a, const OrientedBox& b) {
  // Separating axes: the 3 + 3 face normals and the 9 edge cross products, in a's frame.
  constexpr float kParallel = 1e-6f;
  float R[3][3];
  float absR[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(a.axes[i], b.axes[j]);
      // Nearly parallel edges have a cross product close to zero, where rounding could show a
      // false gap. The small addition widens the reach so that such axes do not separate the
      // boxes.
      absR[i][j] = std::abs(R[i][j]) + kParallel;
    }
  }
  Vec3 t = glm::transpose(a.axes) * (b.center - a.center);
  const Vec3& ea = a.halfExtents;
  const Vec3& eb = b.halfExtents;
  for (int i = 0; i < 3; ++i) {
    // The farthest b extends from its centre along a's axis i. For aligned cubes with half extents
    // of 1, centres 2.5 apart exceed 1 + 1.000003 and are separate, while 2 apart still touch.
    float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::abs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    float distance = std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]);
    if (distance > ra + eb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      // Centre distance along the cross product of a's edge i and b's edge j. The axis is not unit
      // length, but both sides of the comparison scale alike.
      float distance = std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]);
      if (distance > ra + rb) return false;
    }
  }
  return true;
}

bool Overlap(const Sphere& sphere, const OrientedBox& box) {
  return SqrDistanceToLocalBox(ToBoxSpace(box, sphere.center), box.halfExtents) <=
         sphere.radius * sphere.radius;
}

bool Overlap(const Capsule& capsule, const OrientedBox& box) {
  // The squared distance from a point moving along the segment to the box is convex, so a golden
  // section search finds its minimum.
  Vec3 a = ToBoxSpace(box, capsule.a);
  Vec3 ab = ToBoxSpace(box, capsule.b) - a;
  const float limit = capsule.radius * capsule.radius;
  auto f = [&](float t) { return SqrDistanceToLocalBox(a + ab * t, box.halfExtents); };
  // The search below probes only interior points, so a minimum at either end is checked here.
  if (f(0.0f) <= limit || f(1.0f) <= limit) return true;
  constexpr float kGolden = 0.618034f;
  float lo = 0.0f, hi = 1.0f;
  float x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
  float f1 = f(x1), f2 = f(x2);
  for (int i = 0; i < 40; ++i) {
    if (std::min(f1, f2) <= limit) return true;
    // Keeps the part that must hold the minimum and reuses one probe, so each step needs one new
    // evaluation. From probes 0.382 and 0.618, keeping the lower part makes 0.382 the upper probe
    // and 0.236 the new lower one.
    if (f1 < f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kGolden * (hi - lo);
      f1 = f(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kGolden * (hi - lo);
      f2 = f(x2);
    }
  }
  return std::min(f1, f2) <= limit;
}

}  // namespace engine::shapes
