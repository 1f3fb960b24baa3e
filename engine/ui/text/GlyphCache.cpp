/*
 * Turns a glyph of a face into a picture in the interface atlas, with the offsets needed to place
 * it. Get looks the request up by a packed key and, on a miss, passes it to the outline or the
 * colour rasteriser and stores what comes back, empty results included. Both rasterisers set the
 * size on the shared FreeType face, load the glyph into its single slot, convert the bitmap to
 * RGBA in scratch_ and write that to an atlas region. The next load overwrites the slot, so
 * everything is read from it before returning.
 */
#include "engine/ui/text/GlyphCache.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include "engine/ui/UiAtlas.h"
#include "engine/ui/text/Font.h"

namespace engine {

const GlyphBitmap& GlyphCache::Get(const FontFace& face, std::uint32_t glyph, int pixelSize, bool synthBold,
                                   bool synthItalic) {
  // The limit also protects the key: 4096 << 2 is 16384, which stays below bit 16 where the glyph
  // index begins. The face id starts at bit 48 and the two style flags take the lowest bits.
  pixelSize = std::clamp(pixelSize, 1, 4096);
  const std::uint64_t key =
      static_cast<std::uint64_t>(face.id()) << 48 | static_cast<std::uint64_t>(glyph) << 16 |
      static_cast<std::uint64_t>(pixelSize) << 2 | (synthBold ? 1u : 0u) | (synthItalic ? 2u : 0u);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  GlyphBitmap g;
  if (face.color()) {
    g = RasteriseColor(face, glyph, pixelSize);
  } else {
    const int drawn = std::min(pixelSize, kMaxPixels);
    g = RasteriseOutline(face, glyph, drawn, synthBold, synthItalic);
    if (drawn != pixelSize) {
      // Only the placement is scaled, not the picture: at 512 pixels the glyph is drawn at 256 and
      // s is 2, so a picture 100 wide covers 200.
      const float s = static_cast<float>(pixelSize) / static_cast<float>(drawn);
      g.left *= s;
      g.top *= s;
      g.width *= s;
      g.height *= s;
    }
  }
  // An empty result is kept too, so a glyph that failed or found no room in the atlas is not tried
  // again. References into an unordered_map survive later insertions, so callers may hold the
  // result across calls.
  return glyphs_.emplace(key, g).first->second;
}

GlyphBitmap GlyphCache::RasteriseOutline(const FontFace& face, std::uint32_t glyph, int pixels, bool bold,
                                         bool italic) {
  GlyphBitmap g;
  FT_Face ft = face.ft();
  if (!ft) return g;
  if (FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixels)) != 0) return g;
  // Light hinting adjusts shapes vertically only, which keeps them close to the unhinted advances
  // used for layout.
  if (FT_Load_Glyph(ft, glyph, FT_LOAD_TARGET_LIGHT) != 0) return g;
  FT_GlyphSlot slot = ft->glyph;
  // Slanting and thickening act on the outline, so they must come before rendering; a glyph stored
  // as a bitmap is left as it is.
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (italic) FT_GlyphSlot_Oblique(slot);
    if (bold) FT_GlyphSlot_Embolden(slot);
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.width == 0 || bm.rows == 0) return g;
  const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
  auto region = atlas_.Allocate(w, h);
  if (!region) return g;
  // Every pixel starts white and only alpha is written below, so the text colour can tint the
  // picture by multiplication.
  scratch_.assign(static_cast<std::size_t>(w) * h * 4, 255);
  for (int y = 0; y < h; ++y) {
    // Rows may be padded, so the step between them is the pitch and not the width.
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < w; ++x) {
      std::uint8_t a = 0;
      if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        a = row[x];
      } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        // Eight pixels to a byte, highest bit first: x = 10 reads byte 1 with mask 0x20.
        a = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      }
      scratch_[(static_cast<std::size_t>(y) * w + x) * 4 + 3] = a;
    }
  }
  atlas_.WriteTopDown(*region, scratch_.data());
  g.image = region->image;
  g.uv = region->uv();
  g.left = static_cast<float>(slot->bitmap_left);
  g.top = static_cast<float>(slot->bitmap_top);
  g.width = static_cast<float>(w);
  g.height = static_cast<float>(h);
  return g;
}

GlyphBitmap GlyphCache::RasteriseColor(const FontFace& face, std::uint32_t glyph, int pixels) {
  GlyphBitmap g;
  FT_Face ft = face.ft();
  if (!ft) return g;
  if (FT_Select_Size(ft, 0) != 0) return g;
  if (FT_Load_Glyph(ft, glyph, FT_LOAD_COLOR) != 0) return g;
  FT_GlyphSlot slot = ft->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
  const FT_Bitmap& bm = slot->bitmap;
  // A glyph that renders without colour pixels is dropped, as the loop below reads four bytes per
  // pixel.
  if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || bm.width == 0 || bm.rows == 0) return g;
  const int sw = static_cast<int>(bm.width), sh = static_cast<int>(bm.rows);
  const float strike = static_cast<float>(std::max(1, face.strikePixels()));
  // Scaled down to the size asked for; beyond the strike the quad grows instead.
  const float scale = std::min(1.0f, static_cast<float>(pixels) / strike);
  // At 25 pixels from a strike of 100, a 100 by 100 bitmap becomes 25 by 25 and fx is 4. Very thin
  // bitmaps keep at least one pixel.
  const int w = std::max(1, static_cast<int>(std::lround(sw * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(sh * scale)));
  auto region = atlas_.Allocate(w, h);
  if (!region) return g;
  scratch_.assign(static_cast<std::size_t>(w) * h * 4, 0);
  const float fx = static_cast<float>(sw) / w, fy = static_cast<float>(sh) / h;
  for (int y = 0; y < h; ++y) {
    const float y0 = y * fy, y1 = (y + 1) * fy;
    for (int x = 0; x < w; ++x) {
      const float x0 = x * fx, x1 = (x + 1) * fx;
      float acc[4] = {0, 0, 0, 0};
      float area = 0;
      // Averages the source pixels under the target pixel, each weighted by the area covered. With
      // fx = 2.5, target column 1 spans 2.5 to 5: source column 2 counts half, columns 3 and 4
      // count fully.
      for (int sy = static_cast<int>(y0); sy < std::min(sh, static_cast<int>(std::ceil(y1))); ++sy) {
        const float cy = std::min(y1, sy + 1.0f) - std::max(y0, static_cast<float>(sy));
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(sy) * bm.pitch;
        for (int sx = static_cast<int>(x0); sx < std::min(sw, static_cast<int>(std::ceil(x1))); ++sx) {
          const float c = cy * (std::min(x1, sx + 1.0f) - std::max(x0, static_cast<float>(sx)));
          const unsigned char* p = row + sx * 4;  // premultiplied B, G, R, A
          acc[0] += p[2] * c;
          acc[1] += p[1] * c;
          acc[2] += p[0] * c;
          acc[3] += p[3] * c;
          area += c;
        }
      }
      std::uint8_t* out = &scratch_[(static_cast<std::size_t>(y) * w + x) * 4];
      const float a = area > 0 ? acc[3] / area : 0;
      // Undoes the premultiplication: an averaged red of 64 at alpha 128 is stored as 127. Nearly
      // transparent pixels stay black instead of being divided by almost nothing.
      if (a > 0.5f) {
        for (int k = 0; k < 3; ++k)
          out[k] = static_cast<std::uint8_t>(std::clamp(acc[k] / area * 255.0f / a, 0.0f, 255.0f));
      }
      out[3] = static_cast<std::uint8_t>(std::clamp(a, 0.0f, 255.0f));
    }
  }
  atlas_.WriteTopDown(*region, scratch_.data());
  // Measured in pixels of the size asked for.
  const float toAsked = static_cast<float>(pixels) / strike;
  g.image = region->image;
  g.uv = region->uv();
  g.left = static_cast<float>(slot->bitmap_left) * toAsked;
  g.top = static_cast<float>(slot->bitmap_top) * toAsked;
  // Taken from the source size, not from the rounded w and h, so rounding in the atlas does not
  // change the drawn size.
  g.width = static_cast<float>(sw) * toAsked;
  g.height = static_cast<float>(sh) * toAsked;
  g.color = true;
  return g;
}

}  // namespace engine
