/*
 * Small value types for placing interface content, all in coordinates where y grows upward. Rect
 * stores a corner and a size and derives its other edges on demand, so moving x or y moves the
 * whole rectangle. AnchorX and AnchorY turn a TextAnchor into fractions by arithmetic on its
 * value, which makes the order of the enumerators part of the contract.
 */
#pragma once

#include <algorithm>

#include "engine/math/Vector.h"

namespace engine {

// An axis-aligned rectangle: position of its lower-left corner and its size.
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  // The edges are not sorted: an xMax below xMin gives a negative width, so callers order them
  // first, as Intersect does.
  static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
    return Rect(xMin, yMin, xMax - xMin, yMax - yMin);
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vec2 min() const { return Vec2(x, y); }
  constexpr Vec2 max() const { return Vec2(x + width, y + height); }
  constexpr Vec2 size() const { return Vec2(width, height); }
  constexpr Vec2 center() const { return Vec2(x + width * 0.5f, y + height * 0.5f); }
  // Edges included.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= xMax() && p.y <= yMax(); }
  // Strict comparisons, unlike Contains: rectangles that only share an edge do not overlap.
  constexpr bool Overlaps(const Rect& o) const {
    return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax();
  }
  // Disjoint inputs give an empty rectangle, not a negative one. For x ranges 0 to 2 and 5 to 8,
  // x0 is 5 and x1 is 2, so the right edge is raised to 5 and the width is 0.
  static Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
  }
  constexpr bool operator==(const Rect&) const = default;
};

// Padding inside a rectangle, in canvas units.
struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;

  constexpr int horizontal() const { return left + right; }
  constexpr int vertical() const { return top + bottom; }
  constexpr bool operator==(const RectOffset&) const = default;
};

// Where content sits in its box.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// 0 left, 0.5 centre, 1 right.
constexpr float AnchorX(TextAnchor a) {
  // The column within a row of three: MiddleRight is 5, 5 % 3 is 2, giving 1.
  return static_cast<int>(a) % 3 * 0.5f;
}
// 0 bottom, 0.5 middle, 1 top.
constexpr float AnchorY(TextAnchor a) {
  // Integer division picks the row before the fraction is applied: LowerLeft is 6, 6 / 3 is 2,
  // giving 0.
  return 1.0f - static_cast<int>(a) / 3 * 0.5f;
}

enum class Axis { Horizontal = 0, Vertical = 1 };

}  // namespace engine
