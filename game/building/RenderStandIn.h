#pragma once

// The render types that building code fills (generated floor squares, light and heating fans), as
// plain data that tests read headless. They copy the names and calls of engine/render's Mesh and
// MeshFilter, so that building code moves over to those by changing the two aliases at the end.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace render_standin {

// Triangles with per-vertex positions, normals and uvs in the object's local space. A triangle's
// front is the side from which its corners run clockwise; its normal is cross(b - a, c - a).
class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  // Empties every array, keeping their memory.
  void Clear();

  const std::vector<engine::Vec3>& vertices() const { return vertices_; }
  const std::vector<engine::Vec3>& normals() const { return normals_; }
  const std::vector<engine::Vec2>& uv() const { return uv_; }
  const std::vector<std::uint32_t>& triangles() const { return triangles_; }
  std::size_t vertexCount() const { return vertices_.size(); }

  void SetVertices(std::span<const engine::Vec3> vertices);
  void SetUVs(std::span<const engine::Vec2> uv);
  // Three indices per triangle. A count that is not a multiple of 3, or an index beyond the vertices,
  // is logged and leaves the triangles as they were.
  bool SetTriangles(std::span<const int> triangles);
  // Each vertex gets the normalised, area-weighted sum of its triangles' normals (up for a vertex of
  // no triangle with area).
  void RecalculateNormals();

  // Bumped by every change of the arrays.
  std::uint64_t version() const { return version_; }

 private:
  std::string name_;
  std::vector<engine::Vec3> vertices_;
  std::vector<engine::Vec3> normals_;
  std::vector<engine::Vec2> uv_;
  std::vector<std::uint32_t> triangles_;
  std::uint64_t version_ = 1;
};

// Holds the mesh an object shows.
class MeshFilter : public engine::Component {
 public:
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void set_sharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace render_standin

using BuildingMesh = render_standin::Mesh;
using BuildingMeshFilter = render_standin::MeshFilter;
