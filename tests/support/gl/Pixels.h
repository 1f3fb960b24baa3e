#pragma once

// Reading colours out of a captured picture, for the tests that look at what was drawn.
#include <cstddef>
#include <cstdint>
#include <set>

#include "engine/math/Color.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/UiTypes.h"

namespace testsupport {

// A picture's colour as stored (not linearised), alpha 1.
using Rgb = engine::Color;

// The pixel at (x, y) of the picture's rows as stored, channels 0 to 1.
inline Rgb PixelAt(const engine::Image2D& image, int x, int y) {
  const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

// The mean over the square of that radius around (cx, cy), leaving out what falls off the picture.
inline Rgb PixelAverage(const engine::Image2D& image, int cx, int cy, int radius) {
  Rgb sum(0, 0, 0);
  int n = 0;
  for (int y = cy - radius; y <= cy + radius; ++y) {
    for (int x = cx - radius; x <= cx + radius; ++x) {
      if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
      const Rgb c = PixelAt(image, x, y);
      sum.r += c.r, sum.g += c.g, sum.b += c.b;
      ++n;
    }
  }
  return n ? Rgb(sum.r / n, sum.g / n, sum.b / n) : sum;
}

// The distinct colours (5 bits a channel) inside a rectangle of the picture: a drawn figure or panel
// shows many, an empty one few.
inline int DistinctColours(const engine::Image2D& image, const engine::Rect& r) {
  std::set<int> seen;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
      if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
      const Rgb c = PixelAt(image, x, y);
      const auto bits = [](float v) { return static_cast<int>(v * 255.0f + 0.5f) >> 3; };
      seen.insert(bits(c.r) << 10 | bits(c.g) << 5 | bits(c.b));
    }
  return static_cast<int>(seen.size());
}

// The same over the whole picture.
inline int DistinctColours(const engine::Image2D& image) {
  return DistinctColours(
      image, engine::Rect(0, 0, static_cast<float>(image.width), static_cast<float>(image.height)));
}

}  // namespace testsupport
