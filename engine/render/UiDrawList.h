#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/ResourceToken.h"

namespace engine {

class RenderTexture;

// A CPU-side RGBA8 picture (glyph atlases, the interface atlas). Backends upload it again whenever
// version changes; whoever edits pixels bumps it.
struct Image2D {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, rows bottom to top
  std::uint64_t version = 0;
  bool smooth = true;   // linear filtering; false for pixel-exact sampling
  ResourceToken token;  // for the backends' texture caches, which are keyed by address
};

struct UiVertex {
  glm::vec3 position;  // pixels (screen lists, origin bottom left) or world units (world lists)
  glm::vec2 uv;
  glm::u8vec4 color;  // straight alpha, sRGB
};

// One draw of a run of triangles with one texture and one clip rectangle.
struct UiDrawCommand {
  const Image2D* image = nullptr;                // none: plain colour
  const RenderTexture* renderTexture = nullptr;  // a camera's picture; wins over image
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
  glm::ivec4 clip{0, 0, -1, -1};  // x, y, width, height in screen pixels, origin bottom left; width < 0: none
  float brightness = 1.0f;        // multiplies the drawn colour, after texture and tint
};

// The triangles of one canvas for one frame.
struct UiDrawList {
  bool worldSpace = false;    // drawn inside the 3D pass with depth test, else over the scene
  glm::mat4 transform{1.0f};  // world lists: canvas to world; screen lists: unused
  int sortingOrder = 0;       // screen lists draw in ascending order, ties in submission order
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<UiDrawCommand> commands;

  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
};

// The lists to draw this frame. Refilled by RenderScene::PrepareUi at the start of every render.
class UiDrawQueue {
 public:
  void Clear() { lists_.clear(); }
  void Submit(const UiDrawList& list) { lists_.push_back(&list); }
  const std::vector<const UiDrawList*>& lists() const { return lists_; }

 private:
  std::vector<const UiDrawList*> lists_;
};

// Something that draws 2D layers (the interface's canvases): asked once per rendered frame.
class UiLayerSource {
 public:
  virtual ~UiLayerSource() = default;
  virtual void BuildDrawLists(UiDrawQueue& queue) = 0;
};

}  // namespace engine
