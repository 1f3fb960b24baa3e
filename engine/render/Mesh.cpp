/*
 * Fills a mesh's arrays and derives normals and bounds from them. Vertices go in before triangles,
 * because indices are checked against the vertices present at that moment; RecalculateNormals
 * needs both. Changes to the arrays raise the version, by which a backend notices that its
 * uploaded copy is out of date.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  triangles_.clear();
  bounds_ = Bounds();
  Touch();
}

// Leaves the bounds as they were; they follow with the next SetTriangles or RecalculateBounds.
void Mesh::SetVertices(std::span<const Vec3> vertices) {
  vertices_.assign(vertices.begin(), vertices.end());
  Touch();
}

void Mesh::SetNormals(std::span<const Vec3> normals) {
  normals_.assign(normals.begin(), normals.end());
  Touch();
}

void Mesh::SetUVs(std::span<const Vec2> uv) {
  uv_.assign(uv.begin(), uv.end());
  Touch();
}

void Mesh::SetColors(std::span<const Color> colors) {
  colors_.assign(colors.begin(), colors.end());
  Touch();
}

// Shared by both SetTriangles overloads. It overwrites bounds given through set_bounds, so custom
// bounds must be set afterwards.
template <class Index>
bool Mesh::AssignTriangles(std::span<const Index> triangles) {
  if (triangles.size() % 3 != 0) {
    Log::Error("Mesh '" + name_ + "': " + std::to_string(triangles.size()) +
               " triangle indices is not a multiple of 3");
    return false;
  }
  // Signed 64-bit holds both index types unchanged, so an int index of -1 is caught as negative
  // instead of wrapping to a huge unsigned number.
  const auto count = static_cast<long long>(vertices_.size());
  for (Index i : triangles) {
    if (static_cast<long long>(i) < 0 || static_cast<long long>(i) >= count) {
      Log::Error("Mesh '" + name_ + "': triangle index " + std::to_string(static_cast<long long>(i)) +
                 " is outside the " + std::to_string(count) + " vertices");
      return false;
    }
  }
  // Nothing is written until every index has passed, so a rejected call keeps the old triangles,
  // bounds and version.
  triangles_.resize(triangles.size());
  for (std::size_t i = 0; i < triangles.size(); ++i)
    triangles_[i] = static_cast<std::uint32_t>(triangles[i]);
  RecalculateBounds();
  Touch();
  return true;
}

bool Mesh::SetTriangles(std::span<const int> triangles) {
  return AssignTriangles(triangles);
}

bool Mesh::SetTriangles(std::span<const std::uint32_t> triangles) {
  return AssignTriangles(triangles);
}

void Mesh::RecalculateNormals() {
  normals_.assign(vertices_.size(), Vec3(0.0f));
  for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    const std::uint32_t a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
    // The cross product's length is twice the area: larger triangles weigh more.
    const Vec3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    normals_[a] += n;
    normals_[b] += n;
    normals_[c] += n;
  }
  for (Vec3& n : normals_) {
    const float length = glm::length(n);
    // The sum is about zero for a vertex that no triangle uses, or whose triangles have no area or
    // cancel out. Such a vertex points up, which avoids dividing by zero.
    n = length > 1e-20f ? n / length : Vec3(0.0f, 1.0f, 0.0f);
  }
  Touch();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
  Vec3 lo = vertices_[0], hi = vertices_[0];
  for (const Vec3& v : vertices_) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds_.SetMinMax(lo, hi);
}

}  // namespace engine
