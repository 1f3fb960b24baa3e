/*
 * Copies a clipped rectangle row by row into a new picture that starts out black and opaque, so
 * whatever the source does not cover keeps that fill.
 */
#include "engine/render/ScreenRect.h"

#include <algorithm>
#include <cstring>

namespace engine {

Image2D CopyScreenRect(const Image2D& screen, int left, int bottom, int width, int height) {
  Image2D out;
  out.width = std::max(0, width);
  out.height = std::max(0, height);
  out.rgba.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4, 0);
  for (std::size_t i = 3; i < out.rgba.size(); i += 4)
    out.rgba[i] = 255;
  // A buffer shorter than its width and height claim would be read past its end, so the black
  // picture goes back with version 0.
  const bool complete = screen.rgba.size() >= static_cast<std::size_t>(screen.width) * screen.height * 4;
  if (!complete) return out;
  const int x0 = std::max(0, left), x1 = std::min(screen.width, left + out.width);
  for (int y = 0; y < out.height; ++y) {
    const int sy = bottom + y;
    if (sy < 0 || sy >= screen.height || x0 >= x1) continue;
    const std::size_t from = (static_cast<std::size_t>(sy) * screen.width + x0) * 4;
    // With left -2, x0 is 0 and the row's first pixel lands in column 2.
    const std::size_t to = (static_cast<std::size_t>(y) * out.width + (x0 - left)) * 4;
    std::memcpy(&out.rgba[to], &screen.rgba[from], static_cast<std::size_t>(x1 - x0) * 4);
    for (int x = 0; x < x1 - x0; ++x)
      out.rgba[to + static_cast<std::size_t>(x) * 4 + 3] = 255;
  }
  ++out.version;
  return out;
}

}  // namespace engine
