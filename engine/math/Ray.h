#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Vector.h"

namespace engine {

// A half-line; the direction is kept normalised (a zero direction stays zero).
class Ray {
 public:
  Ray() = default;
  Ray(const Vec3& origin, const Vec3& direction)
      : origin_(origin), direction_(Vector3::Normalize(direction)) {}

  const Vec3& origin() const { return origin_; }
  const Vec3& direction() const { return direction_; }
  void set_origin(const Vec3& origin) { origin_ = origin; }
  void set_direction(const Vec3& direction) { direction_ = Vector3::Normalize(direction); }

  Vec3 GetPoint(float distance) const { return origin_ + direction_ * distance; }

 private:
  Vec3 origin_{0.0f, 0.0f, 0.0f};
  Vec3 direction_{0.0f, 0.0f, 1.0f};
};

// The points p with dot(normal, p) + distance == 0; the normal is kept normalised.
class Plane {
 public:
  Plane() = default;
  Plane(const Vec3& normal, float distance) : normal_(Vector3::Normalize(normal)), distance_(distance) {}
  Plane(const Vec3& normal, const Vec3& point) { SetNormalAndPosition(normal, point); }
  // Through three points; the normal follows cross(b - a, c - a).
  Plane(const Vec3& a, const Vec3& b, const Vec3& c) { Set3Points(a, b, c); }

  const Vec3& normal() const { return normal_; }
  float distance() const { return distance_; }
  void set_normal(const Vec3& normal) { normal_ = Vector3::Normalize(normal); }
  void set_distance(float distance) { distance_ = distance; }

  void SetNormalAndPosition(const Vec3& normal, const Vec3& point) {
    normal_ = Vector3::Normalize(normal);
    distance_ = -glm::dot(normal_, point);
  }
  void Set3Points(const Vec3& a, const Vec3& b, const Vec3& c) {
    SetNormalAndPosition(glm::cross(b - a, c - a), a);
  }
  Plane flipped() const { return Plane(-normal_, -distance_); }

  // Signed: positive on the side the normal points to.
  float GetDistanceToPoint(const Vec3& point) const { return glm::dot(normal_, point) + distance_; }
  bool GetSide(const Vec3& point) const { return GetDistanceToPoint(point) > 0.0f; }
  Vec3 ClosestPointOnPlane(const Vec3& point) const { return point - normal_ * GetDistanceToPoint(point); }

  // Distance along the ray to the plane in `enter`. False for a ray parallel to the plane (enter 0) or
  // one pointing away from it (enter is then the negative distance behind the origin).
  bool Raycast(const Ray& ray, float& enter) const {
    float along = glm::dot(ray.direction(), normal_);
    float toPlane = -glm::dot(ray.origin(), normal_) - distance_;
    if (Mathf::Approximately(along, 0.0f)) {
      enter = 0.0f;
      return false;
    }
    enter = toPlane / along;
    return enter > 0.0f;
  }

 private:
  Vec3 normal_{0.0f, 1.0f, 0.0f};
  float distance_ = 0.0f;
};

}  // namespace engine
