/*
 * Paints the interface's sprites pixel by pixel and packs them into the atlas. A shape is a signed
 * distance that Cover turns into soft-edged coverage and Blend lays over what an Art already
 * holds, so the order of calls within a drawing function is the layering from back to front.
 * Finished pictures move through Publish into a list of pieces, and Place later turns them into
 * bytes, copies them into the atlas and registers a sprite. Drawing runs in parallel into separate
 * lists, while placing touches the shared atlas and sprite table one piece at a time.
 */
#include "engine/ui/InterfaceArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ParallelFor.h"
#include "engine/ui/SpriteTable.h"
#include "engine/ui/UiAtlas.h"

namespace engine {

namespace {

struct Rgba {
  float r, g, b, a;
};

// Alpha is a separate argument and is not read from the number: 0x8A5A30 gives red 138/255, about
// 0.54, with alpha 1.
constexpr Rgba Hex(std::uint32_t rgb, float a = 1.0f) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

// Alpha is mixed along with the colour. The clamp lets gradients pass a t outside 0..1 and get a
// flat end colour there.
Rgba Mix(Rgba x, Rgba y, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// Factors above 1 lighten until a channel saturates; alpha is left as it is.
Rgba Shade(Rgba c, float f) {
  return {std::clamp(c.r * f, 0.0f, 1.0f), std::clamp(c.g * f, 0.0f, 1.0f), std::clamp(c.b * f, 0.0f, 1.0f),
          c.a};
}

// The same coordinates and seed give the same value in 0..1, which keeps the art identical from
// run to run. The casts to unsigned make negative coordinates and overflowing products wrap in a
// defined way.
float Hash(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2147483647u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Takes a hash at the four whole-number corners around the point and blends between them. Using
// floor instead of a plain cast keeps fx and fy in 0..1 for negative coordinates too.
float Noise(float x, float y, int seed) {
  const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  const float fx = x - xi, fy = y - yi;
  // These weights have zero slope at 0 and 1, so no crease shows where two cells meet.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = Hash(xi, yi, seed), b = Hash(xi + 1, yi, seed);
  const float c = Hash(xi, yi + 1, seed), d = Hash(xi + 1, yi + 1, seed);
  return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}

// Three layers of noise, finer and weaker in turn. The weights add up to 1, so the result stays
// within 0..1, which the shading ranges in WoodAt and ParchmentAt build on.
float Fbm(float x, float y, int seed) {
  return 0.55f * Noise(x, y, seed) + 0.3f * Noise(x * 2.1f, y * 2.1f, seed + 1) +
         0.15f * Noise(x * 4.3f, y * 4.3f, seed + 2);
}

// Signed distance to a rounded rectangle (negative inside), pixel centres at +0.5.
float RoundedBox(float px, float py, float x0, float y0, float x1, float y1, float r) {
  const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  // The half sizes shrink by r, the distance is taken to that smaller box, and r comes off at the
  // end, which rounds the corners. So r must be at most half the shorter side. For a 96 by 96 box
  // with r 9, the point (0.5, 48) gives qx = 47.5 - 39 = 8.5 and a distance of 8.5 - 9 = -0.5.
  const float hx = (x1 - x0) * 0.5f - r, hy = (y1 - y0) * 0.5f - r;
  const float qx = std::abs(px - cx) - hx, qy = std::abs(py - cy) - hy;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A ramp one pixel wide centred on the edge: distance -0.5 or less is full, 0 is half and 0.5 or
// more is nothing.
float Cover(float distance) {
  return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// A picture being drawn, top row first, straight alpha.
class Art {
 public:
  Art(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h, Rgba{0, 0, 0, 0}) {}
  int w() const { return w_; }
  int h() const { return h_; }

  // Paints colour c with coverage a over the pixel.
  void Blend(int x, int y, Rgba c, float a) {
    // Shapes may run past the picture; the parts outside are dropped here.
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
    Rgba& d = px_[static_cast<std::size_t>(y) * w_ + x];
    const float sa = c.a * std::clamp(a, 0.0f, 1.0f);
    // Colours are weighted by alpha and divided by the combined alpha, so the transparent black of
    // an empty canvas does not darken soft edges. White at half coverage over an empty pixel gives
    // alpha 0.5 and red 0.5 / 0.5 = 1.
    const float oa = sa + d.a * (1 - sa);
    // A fully transparent colour over an empty pixel would otherwise divide by zero.
    if (oa <= 0) return;
    d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
    d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
    d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
    d.a = oa;
  }

  template <class F>
  void Each(F&& f) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        f(x, y, x + 0.5f, y + 0.5f);
  }
  // Only the pixels that a shape reaching from (x0, y0) to (x1, y1) can cover: a pixel further out
  // than half a pixel is left as it is anyway, and a star field is many small discs.
  template <class F>
  void EachIn(float x0, float y0, float x1, float y1, F&& f) {
    // One pixel of margin takes in the soft edge, and the limits are clipped to the picture. A
    // span from 1.5 to 30.5 visits columns 0 to 31, the end being exclusive.
    const int xa = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int ya = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int xb = std::min(w_, static_cast<int>(std::ceil(x1)) + 1);
    const int yb = std::min(h_, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = ya; y < yb; ++y)
      for (int x = xa; x < xb; ++x)
        f(x, y, x + 0.5f, y + 0.5f);
  }

  // A filled rounded rectangle whose colour may vary per pixel.
  template <class F>
  void Box(float x0, float y0, float x1, float y1, float r, F&& color) {
    EachIn(x0, y0, x1, y1, [&](int x, int y, float fx, float fy) {
      // The colour function receives the pixel centre and the signed distance, which is negative
      // inside; callers that want the depth below the edge pass -d on.
      const float d = RoundedBox(fx, fy, x0, y0, x1, y1, r);
      if (d < 0.5f) Blend(x, y, color(fx, fy, d), Cover(d));
    });
  }
  void Box(float x0, float y0, float x1, float y1, float r, Rgba c) {
    Box(x0, y0, x1, y1, r, [c](float, float, float) { return c; });
  }
  // A ring `width` wide inside the rounded rectangle's edge.
  void Ring(float x0, float y0, float x1, float y1, float r, float width, Rgba c) {
    EachIn(x0, y0, x1, y1, [&](int x, int y, float fx, float fy) {
      const float d = RoundedBox(fx, fy, x0, y0, x1, y1, r);
      // Adding the width to the distance gives the same shape shrunk by that much, and its
      // coverage is cut out. With width 2.5, a pixel 1 deep is fully painted and one 4 deep is
      // untouched.
      const float inner = Cover(d + width);
      Blend(x, y, c, Cover(d) * (1 - inner));
    });
  }
  void Disc(float cx, float cy, float radius, Rgba c) {
    EachIn(cx - radius, cy - radius, cx + radius, cy + radius, [&](int x, int y, float fx, float fy) {
      const float d = std::hypot(fx - cx, fy - cy) - radius;
      Blend(x, y, c, Cover(d));
    });
  }
  // A thick line with round ends.
  void Stroke(float ax, float ay, float bx, float by, float width, Rgba c) {
    const float half = width * 0.5f;
    EachIn(std::min(ax, bx) - half, std::min(ay, by) - half, std::max(ax, bx) + half, std::max(ay, by) + half,
           [&](int x, int y, float fx, float fy) {
             const float vx = bx - ax, vy = by - ay;
             // Finds the nearest point of the segment; clamping t to its ends is what makes them
             // round. The two end points must differ, since equal ones divide zero by zero.
             const float t = std::clamp(((fx - ax) * vx + (fy - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
             const float d = std::hypot(fx - (ax + vx * t), fy - (ay + vy * t)) - half;
             Blend(x, y, c, Cover(d));
           });
  }

  // Gives four bytes per pixel in the order red, green, blue, alpha, rows from the top as
  // WriteTopDown is handed them. Channels are rounded to the nearest step, so 0.5 becomes 128.
  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> out(px_.size() * 4);
    for (std::size_t i = 0; i < px_.size(); ++i) {
      out[i * 4 + 0] = static_cast<std::uint8_t>(std::lround(std::clamp(px_[i].r, 0.0f, 1.0f) * 255));
      out[i * 4 + 1] = static_cast<std::uint8_t>(std::lround(std::clamp(px_[i].g, 0.0f, 1.0f) * 255));
      out[i * 4 + 2] = static_cast<std::uint8_t>(std::lround(std::clamp(px_[i].b, 0.0f, 1.0f) * 255));
      out[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(px_[i].a, 0.0f, 1.0f) * 255));
    }
    return out;
  }

 private:
  int w_, h_;
  std::vector<Rgba> px_;
};

// A drawn piece waiting for its place in the atlas.
struct Piece {
  std::string name;
  Art art;
  // In pixels, the same on all four sides. Details that must not stretch have to lie within it.
  float border;
};
using Pieces = std::vector<Piece>;

// Moves the picture out, so the caller's Art must not be drawn on afterwards.
void Publish(Pieces& out, const std::string& name, Art& art, float border) {
  out.push_back({name, std::move(art), border});
}

void Place(UiAtlas& atlas, SpriteTable& sprites, const Piece& piece) {
  auto region = atlas.Allocate(piece.art.w(), piece.art.h());
  // A piece that gets no region is left out and no sprite is added under its name.
  if (!region) return;
  const auto bytes = piece.art.Bytes();
  atlas.WriteTopDown(*region, bytes.data());
  Sprite s;
  s.name = piece.name;
  s.texture = region->image;
  s.uv = region->uv();
  s.size = Vec2(piece.art.w(), piece.art.h());
  s.border = glm::vec4(piece.border);
  sprites.Add(std::move(s));
}

// The shared palette. It is constant, so the groups can read it from several threads at once.
const Rgba kWoodDark = Hex(0x3B2414);
const Rgba kWood = Hex(0x8A5A30);
const Rgba kOutline = Hex(0x24150A);
const Rgba kParchment = Hex(0xEBDDB6);
const Rgba kParchmentEdge = Hex(0xC7AC74);
const Rgba kInk = Hex(0x5A3A1E);
const Rgba kBrassLight = Hex(0xF4DE8A);
const Rgba kBrass = Hex(0xC99A2E);
const Rgba kBrassDark = Hex(0x7A5A14);
const Rgba kGold = Hex(0xFFCF40);

Rgba WoodAt(Rgba base, float x, float y, int seed) {
  // The noise is sampled far more slowly along x than along y, so the grain runs in long
  // horizontal fibres. It also shifts the phase of the streaks below by up to 9 radians, which
  // bends them. The brightness factor ends up between 0.82 and 1.14.
  const float grain = Fbm(x * 0.06f, y * 0.55f, seed);
  const float streak = 0.5f + 0.5f * std::sin(x * 0.35f + grain * 9.0f);
  return Shade(base, 0.82f + 0.22f * grain + 0.1f * streak);
}

Rgba ParchmentAt(float x, float y, float edge) {
  const float n = Fbm(x * 0.09f, y * 0.09f, 7);
  Rgba c = Shade(kParchment, 0.94f + 0.09f * n);
  return Mix(c, kParchmentEdge, std::clamp(1.0f - edge / 9.0f, 0.0f, 1.0f) * 0.75f);
}

void BrassCorner(Art& a, float cx, float cy) {
  a.Box(cx - 13, cy - 13, cx + 13, cy + 13, 5, kOutline);
  a.Box(cx - 11.5f, cy - 11.5f, cx + 11.5f, cy + 11.5f, 4, [&](float x, float y, float) {
    // A diagonal gradient, light at the upper left and dark at the lower right. The centre gets
    // 0.5, while the outermost corners fall outside 0..1 and rely on the clamp in Mix.
    return Mix(kBrassLight, kBrassDark, ((x - cx) + (y - cy)) / 34.0f + 0.5f);
  });
  a.Ring(cx - 11.5f, cy - 11.5f, cx + 11.5f, cy + 11.5f, 4, 1.2f, Shade(kBrassLight, 1.1f));
  a.Disc(cx, cy, 3.6f, kBrassDark);
  a.Disc(cx - 0.9f, cy - 0.9f, 1.8f, kBrassLight);
}

void Panel(Pieces& out) {
  Art a(96, 96);
  a.Box(0, 0, 96, 96, 9, kOutline);
  a.Box(1.5f, 1.5f, 94.5f, 94.5f, 8, [](float x, float y, float) { return WoodAt(kWoodDark, x, y, 3); });
  a.Ring(1.5f, 1.5f, 94.5f, 94.5f, 8, 1.5f, Shade(kWoodDark, 1.6f));
  // Parchment inset with a dark edge line.
  a.Box(19, 19, 77, 77, 3, kOutline);
  // The edge shading ends 9 pixels in, at 29.5, and so stays inside the 32-pixel border.
  a.Box(20.5f, 20.5f, 75.5f, 75.5f, 2, [](float x, float y, float d) { return ParchmentAt(x, y, -d); });
  a.Ring(20.5f, 20.5f, 75.5f, 75.5f, 2, 1.0f, kInk);
  // The brass reaches from 1 to 27 pixels off the edges, inside the border of 32, so slicing keeps
  // the corners at their drawn shape.
  for (float cx : {14.0f, 82.0f})
    for (float cy : {14.0f, 82.0f})
      BrassCorner(a, cx, cy);
  Publish(out, "ui/panel", a, 32);

  Art frame(96, 96);
  frame.Box(0, 0, 96, 96, 9, kOutline);
  frame.Box(1.5f, 1.5f, 94.5f, 94.5f, 8, [](float x, float y, float d) {
    return d < -18 ? Rgba{0, 0, 0, 0} : WoodAt(kWoodDark, x, y, 3);
  });
  for (float cx : {14.0f, 82.0f})
    for (float cy : {14.0f, 82.0f})
      BrassCorner(frame, cx, cy);
  Publish(out, "ui/frame", frame, 32);

  Art p(48, 48);
  p.Box(0, 0, 48, 48, 6, Shade(kInk, 0.9f));
  p.Box(1.5f, 1.5f, 46.5f, 46.5f, 5, [](float x, float y, float d) { return ParchmentAt(x, y, -d); });
  Publish(out, "ui/parchment", p, 14);
}

// Draws one button state. All states share size, border and grain seed, so swapping the sprite
// changes the shading without moving the grain.
void Plaque(Pieces& out, const std::string& name, Rgba body, bool pressed, bool rim) {
  Art a(96, 48);
  a.Box(0, 0, 96, 48, 9, kOutline);
  a.Box(2, 2, 94, 46, 7.5f, [&](float x, float y, float) {
    Rgba c = WoodAt(body, x, y, 11);
    const float t = (y - 2) / 44.0f;  // 0 top, 1 bottom
    // Raised wood goes from 1.15 at the top to 0.85 at the bottom; pressed wood goes the other
    // way, from 0.8 to 1.05, as if lit inside a hollow.
    return Shade(c, pressed ? 0.8f + 0.25f * t : 1.15f - 0.3f * t);
  });
  // Bevel: light on the upper edge, shadow on the lower (swapped when pressed in).
  const Rgba light = Shade(body, 1.7f), dark = Shade(body, 0.45f);
  a.Stroke(9, pressed ? 43.5f : 4.5f, 87, pressed ? 43.5f : 4.5f, 2, light);
  a.Stroke(9, pressed ? 4.5f : 43.5f, 87, pressed ? 4.5f : 43.5f, 2, dark);
  // The studs end 12.5 pixels from the left and right edges, within the 16-pixel border, so a
  // wider button does not widen them.
  for (float cx : {9.5f, 86.5f}) {
    a.Disc(cx, 24, 3, kBrassDark);
    a.Disc(cx - 0.6f, 23.4f, 1.8f, kBrassLight);
  }
  if (rim) {
    a.Ring(0, 0, 96, 48, 9, 2.5f, kGold);
    a.Ring(2.5f, 2.5f, 93.5f, 45.5f, 7, 1.0f, Rgba{kGold.r, kGold.g, kGold.b, 0.5f});
  }
  Publish(out, name, a, 16);
}

void Controls(Pieces& out) {
  Art hl(48, 48);
  hl.Each([&](int x, int y, float fx, float fy) {
    const float d = RoundedBox(fx, fy, 0, 0, 48, 48, 12);
    if (d > 0.5f) return;
    // The glow peaks 3 pixels inside the edge and falls off to both sides: about 0.41 on the edge
    // itself and 0.08 at a depth of 8, which leaves the middle nearly clear.
    const float glow = std::exp(-(d + 3) * (d + 3) / 10.0f);
    hl.Blend(x, y, kGold, glow);
  });
  Publish(out, "ui/highlight", hl, 16);

  Art track(32, 16);
  track.Box(0, 0, 32, 16, 7, kOutline);
  track.Box(1.5f, 1.5f, 30.5f, 14.5f, 6,
            [](float, float y, float) { return Shade(Hex(0x2A1A0E), 0.8f + y / 40.0f); });
  Publish(out, "ui/slider_track", track, 7);

  Art fill(32, 16);
  // Inset by the same 1.5 pixels as the groove of the track, so the track's outline stays visible
  // around the fill.
  fill.Box(1.5f, 1.5f, 30.5f, 14.5f, 6,
           [](float, float y, float) { return Mix(kBrassLight, kBrass, y / 14.0f); });
  Publish(out, "ui/slider_fill", fill, 7);

  Art knob(40, 40);
  // The shadow is drawn first and sits one pixel lower, so it shows mainly beneath the knob.
  knob.Disc(20, 21, 17, Rgba{0, 0, 0, 0.35f});
  knob.Disc(20, 20, 16.5f, kOutline);
  knob.Each([&](int x, int y, float fx, float fy) {
    const float d = std::hypot(fx - 20, fy - 20) - 15;
    knob.Blend(x, y, Mix(kBrassLight, kBrassDark, ((fx - 20) + (fy - 20)) / 36.0f + 0.5f), Cover(d));
  });
  knob.Disc(20, 20, 6, kBrassDark);
  knob.Disc(19, 19, 3, kBrassLight);
  Publish(out, "ui/slider_handle", knob, 0);

  Art box(32, 32);
  box.Box(0, 0, 32, 32, 5, kOutline);
  // Doubling the depth halves the darkened band to 4.5 pixels, which suits the small box and fits
  // its border of 10.
  box.Box(2, 2, 30, 30, 4, [](float x, float y, float d) { return ParchmentAt(x, y, -d * 2); });
  Publish(out, "ui/toggle_box", box, 10);

  Art check(32, 32);
  // Both strokes meet at (13, 24), where their round ends form the joint.
  check.Stroke(7, 17, 13, 24, 5, Hex(0x2F5E1E));
  check.Stroke(13, 24, 25, 8, 5, Hex(0x2F5E1E));
  Publish(out, "ui/toggle_check", check, 0);

  Art input(48, 40);
  input.Box(0, 0, 48, 40, 6, kOutline);
  input.Box(1.5f, 1.5f, 46.5f, 38.5f, 5, [](float x, float y, float) {
    // Light parchment, shaded under the top edge as if sunk in.
    const Rgba c = Mix(ParchmentAt(x, y, 20), Rgba{1, 1, 1, 1}, 0.25f);
    // The shadow starts at 0.8 under the outline and reaches about 1.0 at y = 7, so it runs into
    // the plain area without a visible step.
    return Shade(c, y < 7 ? 0.8f + (y - 1.5f) * 0.036f : 1.0f);
  });
  Publish(out, "ui/input", input, 12);

  Art arrow(24, 16);
  arrow.Each([&](int x, int y, float fx, float fy) {
    // A downward triangle: wide at the top.
    const float half = (13.0f - fy) * 0.85f;
    // The largest of the distances is the overlap of the shapes: the slanted sides and the band
    // from y = 3 to 13. The half width shrinks from 8.5 at the top to 0 at the tip.
    const float d = std::max(std::abs(fx - 12) - half, std::max(3.0f - fy, fy - 13.0f));
    arrow.Blend(x, y, kInk, Cover(d));
  });
  Publish(out, "ui/dropdown_arrow", arrow, 0);

  Art sbTrack(16, 32);
  sbTrack.Box(0, 0, 16, 32, 7, Shade(Hex(0x2A1A0E), 0.9f));
  Publish(out, "ui/scrollbar_track", sbTrack, 7);
  Art sbHandle(16, 32);
  sbHandle.Box(0, 0, 16, 32, 7, kOutline);
  sbHandle.Box(1.5f, 1.5f, 14.5f, 30.5f, 6, [](float x, float y, float) { return WoodAt(kWood, x, y, 5); });
  Publish(out, "ui/scrollbar_handle", sbHandle, 7);

  Art tip(48, 48);
  tip.Box(0, 0, 48, 48, 8, Hex(0x1E140C, 0.93f));
  tip.Ring(1, 1, 47, 47, 7, 1.2f, Rgba{kGold.r, kGold.g, kGold.b, 0.8f});
  Publish(out, "ui/tooltip", tip, 14);

  Art circle(64, 64);
  circle.Disc(32, 32, 31, Rgba{1, 1, 1, 1});
  Publish(out, "ui/circle", circle, 0);
  Art rounded(32, 32);
  // The radius of 10 lies within the border of 12, so the corners stay round at other sizes.
  rounded.Box(0, 0, 32, 32, 10, Rgba{1, 1, 1, 1});
  Publish(out, "ui/rounded", rounded, 12);
}

// White sky pieces, coloured by the image that shows them: a sun with a soft halo, a crescent moon,
// a cloud and a field of stars.
void Sky(Pieces& out) {
  Art sun(64, 64);
  sun.Each([&](int x, int y, float fx, float fy) {
    const float d = std::hypot(fx - 32, fy - 32);
    // The halo is strongest where the disc begins, at 19 pixels, and gone at 31, just inside the
    // picture. At 25 pixels its alpha is 0.35 * 0.5, about 0.18.
    sun.Blend(x, y, Rgba{1, 1, 1, 0.35f}, std::clamp((31 - d) / 12, 0.0f, 1.0f));
  });
  sun.Disc(32, 32, 19, Rgba{1, 1, 1, 1});
  Publish(out, "ui/sun", sun, 0);

  Art moon(64, 64);
  moon.Each([&](int x, int y, float fx, float fy) {
    const float outer = std::hypot(fx - 32, fy - 32) - 26;
    // Positive inside a second circle up and to the right. Taking the larger of the two distances
    // keeps what is in the first circle but not in the second, which leaves the crescent.
    const float bite = 22 - std::hypot(fx - 44, fy - 24);
    moon.Blend(x, y, Rgba{1, 1, 1, 1}, Cover(std::max(outer, bite)));
  });
  Publish(out, "ui/moon", moon, 0);

  Art cloud(96, 48);
  // Centre x, centre y and radius of each puff. The smallest distance joins them with the base
  // box, and a single Blend per pixel keeps overlapping soft edges from building up.
  constexpr float kPuffs[][3] = {{26, 32, 14}, {46, 22, 18}, {66, 28, 15}, {80, 35, 10}, {16, 37, 9}};
  cloud.Each([&](int x, int y, float fx, float fy) {
    float d = RoundedBox(fx, fy, 10, 30, 88, 45, 7);
    for (const auto& p : kPuffs)
      d = std::min(d, std::hypot(fx - p[0], fy - p[1]) - p[2]);
    cloud.Blend(x, y, Rgba{1, 1, 1, 1}, Cover(d));
  });
  Publish(out, "ui/cloud", cloud, 0);

  Art stars(192, 96);
  for (int i = 0; i < 46; ++i) {
    // The second hash argument picks a separate random number for each property of star i. Centres
    // keep 4 pixels from the edges and the radius stays at or below 2.3, so no star is cut off.
    const float x = 4 + Hash(i, 1, 71) * 184, y = 4 + Hash(i, 2, 71) * 88;
    // The product of two random numbers favours small stars: 0.5 and 0.5 add just 0.4 to the
    // smallest radius.
    const float r = 0.7f + Hash(i, 3, 71) * Hash(i, 4, 71) * 1.6f;
    stars.Disc(x, y, r, Rgba{1, 1, 1, 0.55f + 0.45f * Hash(i, 5, 71)});
  }
  for (const auto& [x, y] : {std::pair{38.0f, 20.0f}, std::pair{130.0f, 34.0f}, std::pair{90.0f, 70.0f}}) {
    stars.Stroke(x - 4, y, x + 4, y, 1.2f, Rgba{1, 1, 1, 1});
    stars.Stroke(x, y - 4, x, y + 4, 1.2f, Rgba{1, 1, 1, 1});
  }
  Publish(out, "ui/stars", stars, 0);
}

}  // namespace

void DrawInterfaceArt(UiAtlas& atlas, SpriteTable& sprites) {
  // The groups are drawn side by side, as every start waits for them, and placed in one fixed
  // order, so the atlas is the same whatever thread finished first.
  std::array<Pieces, 7> groups;
  // The position here decides the list a group fills and when it is placed, so reordering entries
  // changes the atlas layout. A new entry needs both array sizes raised.
  const std::array<std::function<void(Pieces&)>, 7> draw = {
      [](Pieces& out) { Panel(out); },
      [](Pieces& out) { Plaque(out, "ui/button", kWood, false, false); },
      [](Pieces& out) { Plaque(out, "ui/button_hover", Shade(kWood, 1.12f), false, true); },
      [](Pieces& out) { Plaque(out, "ui/button_pressed", Shade(kWood, 0.85f), true, true); },
      [](Pieces& out) { Plaque(out, "ui/button_disabled", Mix(kWood, Hex(0x777068), 0.7f), false, false); },
      [](Pieces& out) { Controls(out); },
      [](Pieces& out) { Sky(out); },
  };
  // Each call writes to its own list, so no lock is needed. The placing below relies on all of
  // them being finished when this returns.
  ParallelFor(draw.size(), 3, [&](std::size_t i) { draw[i](groups[i]); });
  for (const Pieces& group : groups)
    for (const Piece& piece : group)
      Place(atlas, sprites, piece);
}

}  // namespace engine
