#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/math/Color.h"
#include "engine/render/UiDrawList.h"

namespace engine {

// A run of triangles of one texture inside a graphic's mesh.
struct MeshPart {
  const Image2D* image = nullptr;
  const RenderTexture* renderTexture = nullptr;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

// The triangles of one graphic in its own rectangle's coordinates (canvas units, pivot at the origin),
// kept until the graphic changes. Clearing keeps the buffers' room.
struct UiMesh {
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<MeshPart> parts;

  void Clear() {
    vertices.clear();
    indices.clear();
    parts.clear();
  }
  bool empty() const { return indices.empty(); }
  // Room for this many more quads, so that a new graphic's buffers are allocated once.
  void Reserve(std::size_t quads) {
    if (vertices.capacity() < vertices.size() + 4 * quads) vertices.reserve(vertices.size() + 4 * quads);
    if (indices.capacity() < indices.size() + 6 * quads) indices.reserve(indices.size() + 6 * quads);
  }

  // Starts a new part unless the texture is the current one.
  void Use(const Image2D* image, const RenderTexture* renderTexture = nullptr) {
    if (!parts.empty() && parts.back().image == image && parts.back().renderTexture == renderTexture) return;
    MeshPart p;
    p.image = image;
    p.renderTexture = renderTexture;
    p.firstIndex = static_cast<std::uint32_t>(indices.size());
    parts.push_back(p);
  }
  std::uint32_t AddVertex(float x, float y, float u, float v, Color32 c) {
    vertices.push_back({glm::vec3(x, y, 0), glm::vec2(u, v), glm::u8vec4(c.r, c.g, c.b, c.a)});
    return static_cast<std::uint32_t>(vertices.size() - 1);
  }
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
    parts.back().indexCount += 3;
  }
  // An axis-aligned quad; uv is u0, v0, u1, v1 for the lower-left and upper-right corners.
  void AddQuad(const Image2D* image, float x0, float y0, float x1, float y1, glm::vec4 uv, Color32 c) {
    // Most graphics are a quad or a few: room for the first at once, then doubling.
    if (vertices.capacity() < vertices.size() + 4) {
      vertices.reserve(std::max(vertices.size() + 4, 2 * vertices.capacity()));
      indices.reserve(std::max(indices.size() + 6, 2 * indices.capacity()));
    }
    Use(image);
    const std::uint32_t a = AddVertex(x0, y0, uv.x, uv.y, c);
    AddVertex(x1, y0, uv.z, uv.y, c);
    AddVertex(x1, y1, uv.z, uv.w, c);
    AddVertex(x0, y1, uv.x, uv.w, c);
    AddTriangle(a, a + 1, a + 2);
    AddTriangle(a + 2, a + 3, a);
  }
};

}  // namespace engine
