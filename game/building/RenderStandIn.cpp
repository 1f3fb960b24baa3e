/*
 * Fills the mesh's arrays and raises its version whenever one is replaced. Vertices go in before
 * triangles, whose indices are checked against them, and normals come last because they are
 * computed from both.
 */
#include "game/building/RenderStandIn.h"

#include "engine/core/Log.h"
#include "engine/io/Format.h"

namespace render_standin {

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  triangles_.clear();
  ++version_;
}

// Triangles already set are not checked against the new vertices, so a shorter list needs new
// triangles before RecalculateNormals runs.
void Mesh::SetVertices(std::span<const engine::Vec3> vertices) {
  vertices_.assign(vertices.begin(), vertices.end());
  ++version_;
}

void Mesh::SetUVs(std::span<const engine::Vec2> uv) {
  uv_.assign(uv.begin(), uv.end());
  ++version_;
}

bool Mesh::SetTriangles(std::span<const int> triangles) {
  if (triangles.size() % 3 != 0) {
    engine::Log::Error(
        engine::Format("Mesh '{0}': {1} triangle indices are not whole triangles", name_, triangles.size()));
    return false;
  }
  // The whole list is checked before anything is stored, so a refusal changes nothing.
  for (int index : triangles) {
    if (index < 0 || static_cast<std::size_t>(index) >= vertices_.size()) {
      engine::Log::Error(engine::Format("Mesh '{0}': triangle index {1} is out of bounds", name_, index));
      return false;
    }
  }
  triangles_.assign(triangles.begin(), triangles.end());
  ++version_;
  return true;
}

void Mesh::RecalculateNormals() {
  normals_.assign(vertices_.size(), engine::Vec3(0.0f));
  for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    const std::uint32_t a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
    // Left unnormalised on purpose: its length is twice the triangle's area, which gives the
    // weighting.
    const engine::Vec3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    normals_[a] += n;
    normals_[b] += n;
    normals_[c] += n;
  }
  for (auto& n : normals_) {
    const float length = glm::length(n);
    // The threshold keeps a zero sum from being divided by its length.
    n = length > 1e-12f ? n / length : engine::Vector3::up;
  }
  ++version_;
}

}  // namespace render_standin
