/*
 * Paints three pointer images in code, with no image files. Shapes are signed distance functions
 * with bounding boxes, and a layer gives a shape its fill and outline. The constructor builds a
 * stack of layers for each icon, and Draw samples the stack into a pixel buffer. OnDestroy takes
 * the icons off the window's pointer before their memory goes.
 */
#include "game/core/tavern/CursorIcons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Cursor.h"
#include "engine/render/RenderScene.h"

namespace {

using engine::Color;
using engine::Vec2;

// Distances in pixels from the top left corner, y downwards; below 0 inside. The box holds the whole
// shape, so that the samples far from it need not measure their distance.
struct Shape {
  std::function<float(Vec2)> distance;
  Vec2 min;
  Vec2 max;
  float operator()(Vec2 p) const { return distance(p); }
};

// The fill covers distances below 0, and the outline lies wholly outside the edge, from 0 up to
// outlineWidth. A width of 0 draws no outline.
struct Layer {
  Shape shape;
  Color fill;
  Color outline;
  float outlineWidth = 0.0f;
};

// Projects p onto the line and clamps to the ends. The points a and b must differ, or the division
// is by zero.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t));
}

// The distance comes from the nearest edge and the sign from counting how often a ray from p
// towards larger x crosses the outline: an odd count is inside. The index j trails i and starts at
// the last point, which closes the polygon.
Shape Polygon(std::vector<Vec2> points) {
  Vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
  for (const Vec2& point : points) {
    low = glm::min(low, point);
    high = glm::max(high, point);
  }
  return {[points = std::move(points)](Vec2 p) {
            float distance = std::numeric_limits<float>::max();
            bool inside = false;
            for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
              const Vec2 a = points[i], b = points[j];
              distance = std::min(distance, SegmentDistance(p, a, b));
              // The first test also guards the division, because a horizontal edge never passes
              // it.
              if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
            }
            return inside ? -distance : distance;
          },
          low, high};
}

Shape Circle(Vec2 centre, float radius) {
  return {[centre, radius](Vec2 p) { return glm::length(p - centre) - radius; }, centre - Vec2(radius),
          centre + Vec2(radius)};
}

// Where both shapes are.
Shape Both(Shape a, Shape b) {
  // The boxes are read here, before a and b are moved into the lambda.
  const Vec2 low = glm::max(a.min, b.min), high = glm::min(a.max, b.max);
  return {[a = std::move(a), b = std::move(b)](Vec2 p) { return std::max(a(p), b(p)); }, low, high};
}

Shape Arrow() {
  return Polygon({{1.0f, 1.0f},
                  {1.0f, 23.0f},
                  {6.0f, 18.0f},
                  {10.0f, 27.0f},
                  {14.0f, 25.5f},
                  {10.0f, 17.0f},
                  {17.0f, 17.0f}});
}

// A four-pointed spark.
Shape Spark(Vec2 centre, float outer, float inner) {
  // Eight points 45 degrees apart alternate between the two radii. Subtracting the cosine puts the
  // first one at the top, as y runs downwards: centre (23, 23) with outer 8 starts at (23, 15).
  std::vector<Vec2> points;
  for (int i = 0; i < 8; ++i) {
    const float angle = static_cast<float>(i) * 0.78539816f;
    const float r = i % 2 == 0 ? outer : inner;
    points.emplace_back(centre.x + r * std::sin(angle), centre.y - r * std::cos(angle));
  }
  return Polygon(std::move(points));
}

// The layers from the bottom up; every pixel averages 4 x 4 samples, so the edges are smooth.
engine::Image2D Draw(std::span<const Layer> layers) {
  constexpr int kSize = CursorIcons::Size;
  constexpr int kSamples = 4;
  engine::Image2D image;
  image.width = kSize;
  image.height = kSize;
  image.rgba.assign(static_cast<std::size_t>(kSize) * kSize * 4, 0);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      float r = 0.0f, g = 0.0f, b = 0.0f, covered = 0.0f;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Vec2 p(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples,
                       static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples);
          // A later layer replaces the colour of an earlier one, so the topmost layer covering the
          // sample wins.
          const Color* colour = nullptr;
          for (const Layer& layer : layers) {
            // Further from the box than the outline reaches: neither inside nor on the outline.
            const float reach = layer.outlineWidth + 0.01f;
            if (p.x < layer.shape.min.x - reach || p.y < layer.shape.min.y - reach ||
                p.x > layer.shape.max.x + reach || p.y > layer.shape.max.y + reach)
              continue;
            const float d = layer.shape(p);
            if (d < 0.0f) {
              colour = &layer.fill;
            } else if (d < layer.outlineWidth) {
              colour = &layer.outline;
            }
          }
          if (!colour) continue;
          r += colour->r, g += colour->g, b += colour->b, covered += 1.0f;
        }
      }
      if (covered == 0.0f) continue;
      // Straight alpha: the colour of the covered samples, the share covered as opacity.
      const std::size_t at =
          (static_cast<std::size_t>(kSize - 1 - y) * kSize + static_cast<std::size_t>(x)) * 4;
      const auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
      };
      // Dividing by the covered samples keeps edge pixels from darkening. With 8 of 16 covered,
      // the colour stays whole and the opacity is 0.5, stored as 128.
      image.rgba[at] = byte(r / covered);
      image.rgba[at + 1] = byte(g / covered);
      image.rgba[at + 2] = byte(b / covered);
      image.rgba[at + 3] = byte(covered / (kSamples * kSamples));
    }
  }
  image.version = 1;
  return image;
}

const Color kWalnut(0.22f, 0.13f, 0.07f);
const Color kCream(0.97f, 0.92f, 0.80f);
const Color kGold(1.0f, 0.80f, 0.22f);
const Color kBadge(0.42f, 0.26f, 0.14f);

}  // namespace

CursorIcons::CursorIcons() {
  const std::array plain{Layer{Arrow(), kCream, kWalnut, 1.5f}};
  defaultIcon = Draw(plain);
  const std::array action{
      Layer{Arrow(), kGold, kWalnut, 1.5f},
      Layer{Spark(Vec2(23.0f, 23.0f), 8.0f, 2.6f), Color(1.0f, 0.98f, 0.86f), kWalnut, 1.2f}};
  actionIcon = Draw(action);
  // With its outline the badge reaches 23 + 7.5 + 1.2 = 31.7, just inside the 32 pixels. The last
  // layer below is cut by a circle of radius 6.4, so it stays within the badge.
  const Vec2 badge(23.0f, 23.0f);
  const std::array staff{
      Layer{Arrow(), kGold, kWalnut, 1.5f}, Layer{Circle(badge, 7.5f), kBadge, kCream, 1.2f},
      Layer{Circle(badge + Vec2(0.0f, -2.6f), 2.5f), kCream, kCream, 0.0f},
      Layer{Both(Circle(badge + Vec2(0.0f, 5.2f), 4.6f), Circle(badge, 6.4f)), kCream, kCream, 0.0f}};
  staffActionIcon = Draw(staff);
}

// The cursor hands back a pointer to its image, and these images are members that end with this
// component. Comparing addresses leaves a pointer image set by someone else alone.
void CursorIcons::OnDestroy() {
  engine::Cursor& cursor = runtime().renderScene().cursor();
  const engine::Image2D* shown = cursor.texture();
  if (shown == &defaultIcon || shown == &actionIcon || shown == &staffActionIcon) cursor.SetCursor(nullptr);
}
