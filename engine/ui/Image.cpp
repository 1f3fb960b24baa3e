/*
 * Turns UI graphics into mesh data: sprites drawn plain, nine-sliced or partly filled, whole
 * textures or render textures, and thick polylines. Setters store a value and mark the vertices
 * dirty; OnPopulateMesh computes the geometry from whatever values are held when it runs. For a
 * sprite it fits the rectangle, picks the image and texture coordinates, then hands over to one of
 * three builders. With nothing to sample, the white spot of the canvas's atlas stands in, so only
 * the graphic's colour shows.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiContext.h"

namespace engine {

// Compares pointers, not contents: changing fields of the sprite already set does not mark the
// mesh dirty. The sprite is read again at each rebuild, so it must stay alive while it is set.
void Image::set_sprite(const Sprite* s) {
  if (s == sprite_) return;
  sprite_ = s;
  SetVerticesDirty();
}
void Image::set_type(Type t) {
  if (t == type_) return;
  type_ = t;
  SetVerticesDirty();
}
void Image::set_fillMethod(FillMethod m) {
  if (m == fillMethod_) return;
  fillMethod_ = m;
  SetVerticesDirty();
}
void Image::set_fillAmount(float f) {
  // Clamped before the comparison, so going from 1.0 to 1.3 counts as no change and causes no
  // rebuild.
  f = std::clamp(f, 0.0f, 1.0f);
  if (f == fillAmount_) return;
  fillAmount_ = f;
  SetVerticesDirty();
}
void Image::set_fillClockwise(bool on) {
  if (on == fillClockwise_) return;
  fillClockwise_ = on;
  SetVerticesDirty();
}
void Image::set_fillOrigin(int origin) {
  if (origin == fillOrigin_) return;
  fillOrigin_ = origin;
  SetVerticesDirty();
}
void Image::set_fillCenter(bool on) {
  if (on == fillCenter_) return;
  fillCenter_ = on;
  SetVerticesDirty();
}
void Image::set_preserveAspect(bool on) {
  if (on == preserveAspect_) return;
  preserveAspect_ = on;
  SetVerticesDirty();
}
void Image::set_pixelsPerUnitMultiplier(float m) {
  // Sliced divides the borders by this value, so it must stay above zero.
  m = std::max(0.01f, m);
  if (m == ppuMultiplier_) return;
  ppuMultiplier_ = m;
  SetVerticesDirty();
}

void Image::SetNativeSize() {
  if (!sprite_) return;
  RectTransform& rt = rectTransform();
  // Both anchors go to one point first, so that sizeDelta is the full size and not a difference
  // from a stretched parent area.
  rt.SetAnchors(rt.anchorMax(), rt.anchorMax());
  rt.set_sizeDelta(sprite_->size);
}

float Image::preferredWidth() const {
  return sprite_ ? sprite_->size.x : 0;
}
float Image::preferredHeight() const {
  return sprite_ ? sprite_->size.y : 0;
}

// Shrinks the rectangle along one axis to the sprite's proportions and shares out the spare space
// by the pivot. A square sprite in a 200 x 100 rectangle with pivot x 0.5 gets width 100 and moves
// right by 50. Sliced images keep the full rectangle, and heights of zero or less return early
// because both aspects divide by height.
Rect Image::DrawingRect() const {
  Rect r = rectTransform().rect();
  if (!preserveAspect_ || !sprite_ || type_ == Type::Sliced || sprite_->size.y <= 0 || r.height <= 0)
    return r;
  const float spriteAspect = sprite_->aspect();
  const float rectAspect = r.width / r.height;
  const Vec2 pivot = rectTransform().pivot();
  if (rectAspect > spriteAspect) {
    const float w = r.height * spriteAspect;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  } else {
    const float h = r.width / spriteAspect;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  }
  return r;
}

void Image::OnPopulateMesh(UiMesh& mesh, Canvas& canvas) {
  const Color32 c = color32();
  const Rect r = DrawingRect();
  const Image2D* image = nullptr;
  glm::vec4 uv(0, 0, 1, 1);
  if (sprite_ && sprite_->texture) {
    image = sprite_->texture;
    uv = sprite_->uv;
  } else {
    UiAtlas& atlas = canvas.context().atlas();
    image = atlas.whiteImage();
    const Vec2 w = atlas.whiteUv();
    // Both corners are the same point, so every vertex samples white whatever the shape.
    uv = glm::vec4(w.x, w.y, w.x, w.y);
  }
  // A sliced image whose sprite has no border falls through to Simple; Filled also works without a
  // sprite.
  if (type_ == Type::Sliced && sprite_ && sprite_->texture && sprite_->hasBorder()) {
    Sliced(mesh, image, r, c);
  } else if (type_ == Type::Filled) {
    Filled(mesh, image, uv, r, c);
  } else {
    Simple(mesh, image, uv, r, c);
  }
}

void Image::Simple(UiMesh& mesh, const Image2D* image, glm::vec4 uv, Rect r, Color32 c) const {
  mesh.AddQuad(image, r.xMin(), r.yMin(), r.xMax(), r.yMax(), uv, c);
}

// Cuts the rectangle into a 3 x 3 grid whose corners keep their size while the edges and centre
// stretch. The border holds left, bottom, right, top in x, y, z, w. The multiplier changes only
// the drawn size: a 20 pixel border with multiplier 2 is 10 units wide but still samples 20
// pixels.
void Image::Sliced(UiMesh& mesh, const Image2D* image, Rect r, Color32 c) const {
  const Sprite& s = *sprite_;
  float l = s.border.x / ppuMultiplier_, b = s.border.y / ppuMultiplier_;
  float rt = s.border.z / ppuMultiplier_, t = s.border.w / ppuMultiplier_;
  // Borders shrink together when the rectangle is smaller than they are.
  if (l + rt > r.width && l + rt > 0) {
    // With l = 30, rt = 10 and a width of 20, k is 0.5 and the borders become 15 and 5, leaving no
    // middle column.
    const float k = r.width / (l + rt);
    l *= k;
    rt *= k;
  }
  if (b + t > r.height && b + t > 0) {
    const float k = r.height / (b + t);
    b *= k;
    t *= k;
  }
  mesh.Reserve(9);
  // Borders are in pixels while uv spans the whole texture, so they are divided by the texture's
  // size, not the sprite's. The minimum of 1 avoids dividing by zero.
  const float tw = static_cast<float>(std::max(1, image->width)),
              th = static_cast<float>(std::max(1, image->height));
  const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rt, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
  const float us[4] = {s.uv.x, s.uv.x + s.border.x / tw, s.uv.z - s.border.z / tw, s.uv.z};
  const float vs[4] = {s.uv.y, s.uv.y + s.border.y / th, s.uv.w - s.border.w / th, s.uv.w};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      if (x == 1 && y == 1 && !fillCenter_) continue;
      // A zero border or a fully shrunk middle gives cells without area.
      if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
      mesh.AddQuad(image, xs[x], ys[y], xs[x + 1], ys[y + 1], glm::vec4(us[x], vs[y], us[x + 1], vs[y + 1]),
                   c);
    }
  }
}

void Image::Filled(UiMesh& mesh, const Image2D* image, glm::vec4 uv, Rect r, Color32 c) const {
  const float a = fillAmount_;
  if (a <= 0) return;
  // Linear fills cut the quad and its texture range by the same fraction, so the picture is
  // uncovered instead of squeezed. With a = 0.25 from the left, a 200 wide quad ends at 50 and
  // shows the first quarter of u.
  if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
    float x0 = r.xMin(), x1 = r.xMax(), y0 = r.yMin(), y1 = r.yMax();
    glm::vec4 q = uv;
    if (fillMethod_ == FillMethod::Horizontal) {
      if (fillOrigin_ == Right) {
        x0 = x1 - r.width * a;
        q.x = uv.z - (uv.z - uv.x) * a;
      } else {
        x1 = x0 + r.width * a;
        q.z = uv.x + (uv.z - uv.x) * a;
      }
    } else {
      if (fillOrigin_ == Top) {
        y0 = y1 - r.height * a;
        q.y = uv.w - (uv.w - uv.y) * a;
      } else {
        y1 = y0 + r.height * a;
        q.w = uv.y + (uv.w - uv.y) * a;
      }
    }
    mesh.AddQuad(image, x0, y0, x1, y1, q, c);
    return;
  }
  if (a >= 1) {
    mesh.AddQuad(image, r.xMin(), r.yMin(), r.xMax(), r.yMax(), uv, c);
    return;
  }

  // Radial: the part of the rectangle swept from a start direction around a centre.
  constexpr float pi = Mathf::PI;
  const bool cw = fillClockwise_;
  Vec2 centre;
  float start = 0, full = 2 * pi;
  // The % operator keeps the sign in C++, so the second step brings -1 to 3; the result indexes
  // the four-entry tables below.
  const int o = ((fillOrigin_ % 4) + 4) % 4;
  switch (fillMethod_) {
    // Pivots on a corner. From the bottom left, clockwise starts pointing up and ends pointing
    // right; counter-clockwise runs the other way.
    case FillMethod::Radial90: {
      full = pi / 2;
      const Vec2 corners[4] = {
          {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
      const float cwStart[4] = {pi / 2, 0, -pi / 2, pi};
      const float ccwStart[4] = {0, -pi / 2, pi, pi / 2};
      centre = corners[o];
      start = cw ? cwStart[o] : ccwStart[o];
      break;
    }
    // Pivots on the middle of an edge and sweeps half a turn across the rectangle.
    case FillMethod::Radial180: {
      full = pi;
      const Vec2 mids[4] = {{r.center().x, r.yMin()},
                            {r.xMin(), r.center().y},
                            {r.center().x, r.yMax()},
                            {r.xMax(), r.center().y}};
      const float cwStart[4] = {pi, pi / 2, 0, -pi / 2};
      const float ccwStart[4] = {0, -pi / 2, pi, pi / 2};
      centre = mids[o];
      start = cw ? cwStart[o] : ccwStart[o];
      break;
    }
    // Radial360 starts at the same edge for both directions, so only dir tells them apart.
    default: {
      centre = r.center();
      const float starts[4] = {-pi / 2, 0, pi / 2, pi};
      start = starts[o];
      break;
    }
  }
  const float sweep = full * a;
  const float dir = cw ? -1.0f : 1.0f;
  // Casts a ray from the centre and stops at the nearest side it faces. Direction parts below 1e-6
  // count as zero: the cosine of a quarter turn comes out near -4e-8, and from a left corner that
  // would hit the left side at distance 0 and collapse the point onto the centre.
  auto exitPoint = [&](float angle) {
    const Vec2 d(std::cos(angle), std::sin(angle));
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (r.xMax() - centre.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.xMin() - centre.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.yMax() - centre.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.yMin() - centre.y) / d.y);
    return centre + d * std::max(0.0f, t);
  };
  struct Pt {
    float along;
    Vec2 p;
  };
  // Room for the two ends of the sweep and at most four corners between them.
  Pt pts[6];
  int n = 0;
  pts[n++] = {0, exitPoint(start)};
  const Vec2 corners[4] = {
      {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
  for (const Vec2& k : corners) {
    const Vec2 v = k - centre;
    // For Radial90 one corner is the centre itself and has no direction.
    if (glm::length(v) < 1e-4f) continue;
    float delta = (std::atan2(v.y, v.x) - start) * dir;
    // Gives the angle travelled from the start in the fill direction, in 0 to 2 pi. For a square
    // filled clockwise from the top, the top right corner is at pi/4, while the top left gives
    // -pi/4 and wraps to 7 pi/4.
    delta = std::fmod(delta, 2 * pi);
    if (delta < 0) delta += 2 * pi;
    // Corners at the start or past the end are dropped, since exitPoint supplies both ends. Half
    // of that square keeps the two right-hand corners.
    if (delta > 1e-5f && delta < sweep) pts[n++] = {delta, k};
  }
  pts[n++] = {sweep, exitPoint(start + dir * sweep)};
  // Insertion sort: the corners come in a fixed order, but the fan needs them in sweep order.
  for (int i = 1; i < n; ++i) {
    for (int j = i; j > 0 && pts[j].along < pts[j - 1].along; --j)
      std::swap(pts[j], pts[j - 1]);
  }
  // Maps by position in the rectangle, so the picture stays still while the sweep uncovers it.
  auto toUv = [&](Vec2 p) {
    const float u = r.width > 0 ? (p.x - r.xMin()) / r.width : 0;
    const float v = r.height > 0 ? (p.y - r.yMin()) / r.height : 0;
    return Vec2(uv.x + (uv.z - uv.x) * u, uv.y + (uv.w - uv.y) * v);
  };
  mesh.Use(image);
  const Vec2 cu = toUv(centre);
  const std::uint32_t ci = mesh.AddVertex(centre.x, centre.y, cu.x, cu.y, c);
  std::uint32_t prev = 0;
  for (int i = 0; i < n; ++i) {
    const Vec2 u = toUv(pts[i].p);
    const std::uint32_t vi = mesh.AddVertex(pts[i].p.x, pts[i].p.y, u.x, u.y, c);
    if (i > 0) {
      // Keep a counter-clockwise winding for backends that cull.
      if (cw)
        mesh.AddTriangle(ci, vi, prev);
      else
        mesh.AddTriangle(ci, prev, vi);
    }
    prev = vi;
  }
}

void RawImage::set_texture(const Image2D* t) {
  if (t == texture_) return;
  texture_ = t;
  SetVerticesDirty();
}
void RawImage::set_renderTexture(const RenderTexture* t) {
  if (t == renderTexture_) return;
  renderTexture_ = t;
  SetVerticesDirty();
}
void RawImage::set_uvRect(Rect r) {
  if (r == uvRect_) return;
  uvRect_ = r;
  SetVerticesDirty();
}

// A render texture wins over a plain one when both are set. The vertices are added by hand because
// the mesh has to be told about the render texture through Use.
void RawImage::OnPopulateMesh(UiMesh& mesh, Canvas& canvas) {
  const Rect r = rectTransform().rect();
  const Color32 c = color32();
  glm::vec4 uv(uvRect_.xMin(), uvRect_.yMin(), uvRect_.xMax(), uvRect_.yMax());
  const Image2D* image = texture_;
  if (!texture_ && !renderTexture_) {
    UiAtlas& atlas = canvas.context().atlas();
    image = atlas.whiteImage();
    uv = glm::vec4(atlas.whiteUv(), atlas.whiteUv());
  }
  mesh.Use(renderTexture_ ? nullptr : image, renderTexture_);
  const std::uint32_t a = mesh.AddVertex(r.xMin(), r.yMin(), uv.x, uv.y, c);
  mesh.AddVertex(r.xMax(), r.yMin(), uv.z, uv.y, c);
  mesh.AddVertex(r.xMax(), r.yMax(), uv.z, uv.w, c);
  mesh.AddVertex(r.xMin(), r.yMax(), uv.x, uv.w, c);
  mesh.AddTriangle(a, a + 1, a + 2);
  mesh.AddTriangle(a + 2, a + 3, a);
}

// Marks the mesh dirty without comparing, even for an equal list.
void UiPolyline::set_points(std::vector<Vec2> points) {
  points_ = std::move(points);
  SetVerticesDirty();
}
void UiPolyline::set_thickness(float t) {
  if (t == thickness_) return;
  thickness_ = t;
  SetVerticesDirty();
}

// Draws one quad per segment; fewer than two points give nothing.
void UiPolyline::OnPopulateMesh(UiMesh& mesh, Canvas& canvas) {
  UiAtlas& atlas = canvas.context().atlas();
  const Vec2 w = atlas.whiteUv();
  const Color32 c = color32();
  mesh.Use(atlas.whiteImage());
  const float h = thickness_ * 0.5f;
  for (std::size_t i = 1; i < points_.size(); ++i) {
    const Vec2 a = points_[i - 1], b = points_[i];
    const Vec2 d = b - a;
    const float len = glm::length(d);
    // Points that coincide have no direction, and normalising would divide by zero.
    if (len < 1e-5f) continue;
    // Each segment reaches half the thickness past its ends, so joints close.
    const Vec2 t = d / len * h, n(-t.y, t.x);
    // With thickness 4, a segment from (0, 0) to (10, 0) covers (-2, -2) to (12, 2).
    const Vec2 p0 = a - t, p1 = b + t;
    const std::uint32_t k = mesh.AddVertex(p0.x - n.x, p0.y - n.y, w.x, w.y, c);
    mesh.AddVertex(p1.x - n.x, p1.y - n.y, w.x, w.y, c);
    mesh.AddVertex(p1.x + n.x, p1.y + n.y, w.x, w.y, c);
    mesh.AddVertex(p0.x + n.x, p0.y + n.y, w.x, w.y, c);
    mesh.AddTriangle(k, k + 1, k + 2);
    mesh.AddTriangle(k + 2, k + 3, k);
  }
}

}  // namespace engine
