#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/ResourceToken.h"

namespace engine {

// Triangles with per-vertex positions and optional normals, uvs and colours, in the object's local
// space. A triangle's front is the side from which its corners run clockwise; its normal is
// cross(b - a, c - a). Colours are as picked (sRGB); the renderer converts them to linear light.
//
// Meshes rebuilt every frame (light-coverage fans) stay cheap: Clear keeps the arrays' memory, the
// setters reuse it, and a backend uploads a mesh again only when version() changed.
class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  // Empties every array (keeping their memory) and the bounds.
  void Clear();

  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<Vec3>& normals() const { return normals_; }
  const std::vector<Vec2>& uv() const { return uv_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<std::uint32_t>& triangles() const { return triangles_; }
  std::size_t vertexCount() const { return vertices_.size(); }

  void SetVertices(std::span<const Vec3> vertices);
  // The optional arrays must be empty or as long as the vertices when drawn; a backend draws missing
  // normals as pointing up, missing colours as white and missing uvs as 0.
  void SetNormals(std::span<const Vec3> normals);
  void SetUVs(std::span<const Vec2> uv);
  void SetColors(std::span<const Color> colors);
  // Three indices per triangle. A count that is not a multiple of 3 or an index beyond the vertices is
  // an error: it is logged and the triangles are left as they were. Recalculates the bounds.
  bool SetTriangles(std::span<const int> triangles);
  bool SetTriangles(std::span<const std::uint32_t> triangles);

  // Normals from the triangles: each vertex gets the area-weighted sum of its triangles' normals
  // (vertices are not merged, so a mesh with a vertex per corner shades flat).
  void RecalculateNormals();
  void RecalculateBounds();
  // Local box around the vertices (a zero box at the origin when empty).
  const Bounds& bounds() const { return bounds_; }
  void set_bounds(const Bounds& bounds) { bounds_ = bounds; }

  // Uploaded once and drawn as is, or changed often (a hint for the backend's buffers).
  bool dynamic() const { return dynamic_; }
  void MarkDynamic() { dynamic_ = true; }

  // A stand-in with fewer triangles and the same bounds, drawn instead of this mesh where the quality
  // level asks for low detail; none when the mesh has no cheaper form. Only ever drawn: picking, ray
  // casts and collisions keep to the mesh itself.
  const Mesh* lowDetail() const { return lowDetail_.get(); }
  void set_lowDetail(std::shared_ptr<const Mesh> mesh) { lowDetail_ = std::move(mesh); }

  // Bumped by every change of the arrays.
  std::uint64_t version() const { return version_; }
  const ResourceToken& token() const { return token_; }

 private:
  template <class Index>
  bool AssignTriangles(std::span<const Index> triangles);
  void Touch() { ++version_; }

  std::string name_;
  std::vector<Vec3> vertices_;
  std::vector<Vec3> normals_;
  std::vector<Vec2> uv_;
  std::vector<Color> colors_;
  std::vector<std::uint32_t> triangles_;
  Bounds bounds_;
  std::uint64_t version_ = 1;
  bool dynamic_ = false;
  std::shared_ptr<const Mesh> lowDetail_;
  ResourceToken token_;
};

}  // namespace engine
