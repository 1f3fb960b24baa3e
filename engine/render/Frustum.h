#pragma once

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/math/Bounds.h"

namespace engine {

// The six planes of a view volume, taken from a projection * view matrix (OpenGL clip space).
// Tests are conservative: a box near a corner may be reported inside.
class Frustum {
 public:
  Frustum() = default;
  explicit Frustum(const glm::mat4& viewProjection);

  bool Intersects(const Bounds& box) const;
  bool IntersectsSphere(const Vec3& center, float radius) const;

 private:
  std::array<glm::vec4, 6> planes_{};  // xyz normal pointing inside, w offset
};

}  // namespace engine
