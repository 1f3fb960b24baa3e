#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/UiDrawList.h"

namespace engine {

class FontFace;
class UiAtlas;

// A glyph's picture in the atlas, measured in pixels of the size it was asked for: `left` and `top`
// place the picture's top-left corner relative to the pen on the baseline (y up).
struct GlyphBitmap {
  const Image2D* image = nullptr;  // none: nothing to draw (a space)
  glm::vec4 uv{0, 0, 0, 0};
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
  bool color = false;  // colour pixels (emoji): not tinted by the text colour
};

// Rasterises glyphs with FreeType into the interface atlas, once per face, glyph, pixel size and
// synthetic style. Colour emoji come from their fixed strike, scaled down with a box filter (or drawn
// larger than the strike when asked for more).
class GlyphCache {
 public:
  explicit GlyphCache(UiAtlas& atlas) : atlas_(atlas) {}
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  static constexpr int kMaxPixels = 256;  // larger glyphs are drawn from this size, scaled up

  const GlyphBitmap& Get(const FontFace& face, std::uint32_t glyph, int pixelSize, bool synthBold,
                         bool synthItalic);
  std::size_t size() const { return glyphs_.size(); }

 private:
  GlyphBitmap RasteriseOutline(const FontFace& face, std::uint32_t glyph, int pixels, bool bold, bool italic);
  GlyphBitmap RasteriseColor(const FontFace& face, std::uint32_t glyph, int pixels);

  UiAtlas& atlas_;
  std::unordered_map<std::uint64_t, GlyphBitmap> glyphs_;
  std::vector<std::uint8_t> scratch_;
};

}  // namespace engine
