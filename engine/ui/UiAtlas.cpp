/*
 * Packs many small images into a few square RGBA pages, so that quads using them can share a
 * texture. Each page is cut into shelves filled from left to right, and a piece tries the existing
 * pages in order before a new one is added. Allocation only reserves room; the pixels arrive by a
 * separate copy, which also raises the page's version. Nothing gives room back.
 */
#include "engine/ui/UiAtlas.h"

#include <algorithm>
#include <cstring>

namespace engine {

// Without an image, or with an empty one, the result covers the whole texture, which also avoids
// dividing by zero.
glm::vec4 AtlasRegion::uv() const {
  if (!image || image->width == 0 || image->height == 0) return glm::vec4(0, 0, 1, 1);
  const float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
  return glm::vec4(x / w, y / h, (x + width) / w, (y + height) / h);
}

UiAtlas::UiAtlas(int pageSize) : pageSize_(std::max(64, pageSize)) {
  AddPage();
  white_ = *Allocate(4, 4);
  std::vector<std::uint8_t> white(4 * 4 * 4, 255);
  WriteTopDown(white_, white.data());
  const float s = static_cast<float>(pageSize_);
  // The sample point is the middle of the 4x4 block: its region starts at pixel 1, so with a 2048
  // page this is 3/2048, away from the clear border that smoothing would blend in.
  whiteUv_ = Vec2((white_.x + 2.0f) / s, (white_.y + 2.0f) / s);
}

UiAtlas::Page& UiAtlas::AddPage() {
  // A deque doesn't move its elements when it grows at the end, so the image pointers in regions
  // already handed out stay valid.
  Page& p = pages_.emplace_back();
  p.image.width = pageSize_;
  p.image.height = pageSize_;
  p.image.rgba.assign(static_cast<std::size_t>(pageSize_) * pageSize_ * 4, 0);
  p.image.version = 1;
  p.image.smooth = true;
  return p;
}

std::optional<AtlasRegion> UiAtlas::AllocateIn(Page& page, int index, int width, int height) {
  const int w = width + 2, h = height + 2;
  // With the border counted, a shelf 34 high takes pieces from 25 to 34 high: 25 * 4 = 100 reaches
  // 34 * 3 - 4 = 98, while 24 * 4 = 96 does not.
  for (Shelf& s : page.shelves) {
    // A shelf takes pieces up to its height, but not much smaller ones, to waste little.
    if (h <= s.height && h * 4 >= s.height * 3 - 4 && s.x + w <= pageSize_) {
      AtlasRegion r{&page.image, index, s.x + 1, s.y + 1, width, height};
      s.x += w;
      return r;
    }
  }
  if (page.top + h > pageSize_ || w > pageSize_) return std::nullopt;
  page.shelves.push_back({page.top, h, w});
  AtlasRegion r{&page.image, index, 1, page.top + 1, width, height};
  page.top += h;
  return r;
}

std::optional<AtlasRegion> UiAtlas::Allocate(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (width + 2 > pageSize_ || height + 2 > pageSize_) return std::nullopt;
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    if (auto r = AllocateIn(pages_[i], static_cast<int>(i), width, height)) return r;
  }
  Page& fresh = AddPage();
  return AllocateIn(fresh, static_cast<int>(pages_.size() - 1), width, height);
}

void UiAtlas::WriteTopDown(const AtlasRegion& r, const std::uint8_t* rgba) {
  if (!r.image) return;
  Image2D& img = *r.image;
  const std::size_t rowBytes = static_cast<std::size_t>(r.width) * 4;
  for (int row = 0; row < r.height; ++row) {
    // Flips the rows, since pages count y upward: for a region 4 high at y 1, source row 0 lands
    // in row 4 and source row 3 in row 1.
    const int y = r.y + (r.height - 1 - row);
    std::memcpy(&img.rgba[(static_cast<std::size_t>(y) * img.width + r.x) * 4], rgba + row * rowBytes,
                rowBytes);
  }
  ++img.version;
}

}  // namespace engine
