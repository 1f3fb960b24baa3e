#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/math/Vector.h"
#include "engine/render/UiDrawList.h"

namespace engine {

// A place in one of the atlas pages, in pixels (y up from the page's bottom row).
struct AtlasRegion {
  Image2D* image = nullptr;
  int page = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  // u0, v0, u1, v1 of the region's edges.
  glm::vec4 uv() const;
};

// The interface's texture pages: glyphs, emoji and the drawn interface pieces share them, so that a
// canvas draws in few commands. Regions never move once placed (a page that fills up is followed by
// another), so coordinates stay valid for the life of the atlas. Pages live as long as the atlas.
class UiAtlas {
 public:
  explicit UiAtlas(int pageSize = 2048);
  UiAtlas(const UiAtlas&) = delete;
  UiAtlas& operator=(const UiAtlas&) = delete;

  // Room for w x h pixels with a one-pixel clear border around; none when larger than a page.
  std::optional<AtlasRegion> Allocate(int width, int height);
  // Copies straight-alpha RGBA rows (top row first, as image files and FreeType store them).
  void WriteTopDown(const AtlasRegion& region, const std::uint8_t* rgba);

  // A small opaque white block on page 0 for plain colour quads, so they batch with text.
  const Image2D* whiteImage() const { return white_.image; }
  Vec2 whiteUv() const { return whiteUv_; }

  std::size_t pageCount() const { return pages_.size(); }
  const Image2D& page(std::size_t index) const { return pages_[index].image; }
  int pageSize() const { return pageSize_; }

 private:
  struct Shelf {
    int y;
    int height;
    int x;
  };
  struct Page {
    Image2D image;
    std::vector<Shelf> shelves;
    int top = 0;  // first free row above the last shelf
  };
  Page& AddPage();
  std::optional<AtlasRegion> AllocateIn(Page& page, int index, int width, int height);

  int pageSize_;
  std::deque<Page> pages_;
  AtlasRegion white_;
  Vec2 whiteUv_{0, 0};
};

}  // namespace engine
