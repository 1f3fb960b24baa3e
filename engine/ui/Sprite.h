#pragma once

#include <cstdint>
#include <string>

#include <glm/vec4.hpp>

#include "engine/math/Vector.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class FontFace;

// A picture the interface draws: a region of an atlas page, with a 9-slice border in pixels. Icons
// that come from a font (emoji, interface glyphs) also name their glyph, so text can draw them inline
// at its own size, sharp.
struct Sprite {
  std::string name;
  const Image2D* texture = nullptr;
  glm::vec4 uv{0, 0, 1, 1};      // u0, v0, u1, v1
  Vec2 size{0, 0};               // pixels
  glm::vec4 border{0, 0, 0, 0};  // left, bottom, right, top, in pixels
  const FontFace* glyphFace = nullptr;
  std::uint32_t glyph = 0;
  bool color = false;  // colour pixels (emoji): text draws them untinted

  bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
  float aspect() const { return size.y > 0 ? size.x / size.y : 1.0f; }
};

}  // namespace engine
