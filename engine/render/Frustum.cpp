/*
 * Culling tests against a view volume. The constructor turns a view-projection matrix into planes
 * facing inwards, and each test gives up at the first plane that has the whole shape behind it.
 */
#include "engine/render/Frustum.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

Frustum::Frustum(const glm::mat4& m) {
  const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  planes_ = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  // Dividing by the normal's length makes the plane equation yield a true distance, which the
  // sphere test needs to compare it with a radius.
  for (glm::vec4& p : planes_) {
    const float length = glm::length(glm::vec3(p));
    if (length > 0) p /= length;
  }
}

bool Frustum::Intersects(const Bounds& box) const {
  const Vec3 c = box.center();
  const Vec3 e = box.extents();
  for (const glm::vec4& p : planes_) {
    // How far the box extends along the plane's normal. With normal (1, 0, 0), w 5 and extent 2, a
    // centre at x = -6 gives -1 and stays; x = -8 gives -3, below -2, and is out.
    const float reach = e.x * std::abs(p.x) + e.y * std::abs(p.y) + e.z * std::abs(p.z);
    if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -reach) return false;
  }
  return true;
}

bool Frustum::IntersectsSphere(const Vec3& c, float radius) const {
  for (const glm::vec4& p : planes_)
    if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
  return true;
}

}  // namespace engine
