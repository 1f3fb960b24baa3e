/*
 * Turns anchors, pivot, size delta and anchored position into a pivot-relative rectangle and a
 * local position written to the Transform. Setters store values and call Changed, which forces
 * Recompute; getters that depend on the parent or the Transform go through Refresh, which
 * recomputes only when something moved. The last written position is remembered, so a direct
 * Transform move can be told apart and folded into the anchored position. A changed rectangle is
 * pushed down to direct children, which repeat the same step.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/ui/Canvas.h"

namespace engine {

// Reads the Transform, so the component must already be attached to its object here.
RectTransform::RectTransform() {
  Recompute(true);
}

// Looks at the direct parent only: a plain object in between makes this rectangle behave as a
// root.
RectTransform* RectTransform::parentRect() const {
  Object* p = object().parent();
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
  return object().GetComponentInParent<Canvas>(true);
}

void RectTransform::Recompute(bool force) const {
  const Transform* parent = transform().parent();
  const glm::vec3 local = transform().localPosition();
  const bool moved = computed_ && (local.x != written_.x || local.y != written_.y);
  // A resized parent isn't noticed here; it reaches this object through the parent's loop over its
  // children below.
  if (!force && computed_ && parent == parentSeen_ && !moved) return;
  if (moved) {
    // Someone placed the object through its Transform: keep that place.
    anchoredPosition_ += Vec2(local.x - written_.x, local.y - written_.y);
  }
  parentSeen_ = parent;
  computed_ = true;

  const RectTransform* pr = parentRect();
  Rect r;
  Vec2 pos;
  if (pr) {
    const Rect p = pr->rect();
    const Vec2 aMin = p.min() + anchorMin_ * p.size();
    const Vec2 aMax = p.min() + anchorMax_ * p.size();
    // With a parent 100 wide, anchors 0 and 1 and a size delta of -20, the width is 80; at pivot
    // 0.5 the rectangle's x starts at -40.
    const Vec2 size = aMax - aMin + sizeDelta_;
    pos = aMin + (aMax - aMin) * pivot_ + anchoredPosition_;
    r = Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
  } else {
    // Without a parent rectangle the anchors have no effect: the size delta is the whole size and
    // the Transform keeps its position.
    r = Rect(-pivot_.x * sizeDelta_.x, -pivot_.y * sizeDelta_.y, sizeDelta_.x, sizeDelta_.y);
    pos = Vec2(local.x, local.y);
  }
  const bool rectChanged = !(r == rect_);
  rect_ = r;
  if (pr && (pos.x != local.x || pos.y != local.y)) {
    const_cast<Transform&>(transform()).set_localPosition(glm::vec3(pos.x, pos.y, local.z));
  }
  // Must be stored before the children run, since they read this rectangle and would otherwise see
  // a pending move.
  written_ = pos;
  // Pure movement leaves the rectangle equal, and children are placed relative to the pivot, so
  // they need no update.
  if (rectChanged) {
    ++version_;
    // Children hang from this rectangle.
    for (Transform* child : transform().children()) {
      if (auto* rt = child->object().GetComponent<RectTransform>()) rt->Recompute(true);
    }
  }
}

void RectTransform::Changed() {
  Recompute(true);
}

Vec2 RectTransform::anchoredPosition() const {
  Refresh();
  return anchoredPosition_;
}

void RectTransform::set_anchorMin(Vec2 v) {
  if (v == anchorMin_) return;
  anchorMin_ = v;
  Changed();
}

void RectTransform::set_anchorMax(Vec2 v) {
  if (v == anchorMax_) return;
  anchorMax_ = v;
  Changed();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  if (min == anchorMin_ && max == anchorMax_) return;
  anchorMin_ = min;
  anchorMax_ = max;
  Changed();
}

void RectTransform::set_pivot(Vec2 v) {
  if (v == pivot_) return;
  pivot_ = v;
  Changed();
}

void RectTransform::set_anchoredPosition(Vec2 v) {
  // Absorbs a pending Transform move first; otherwise Recompute would add it on top of the new
  // value.
  Refresh();
  if (v == anchoredPosition_) return;
  anchoredPosition_ = v;
  Changed();
}

void RectTransform::set_sizeDelta(Vec2 v) {
  if (v == sizeDelta_) return;
  sizeDelta_ = v;
  Changed();
}

void RectTransform::Place(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta, Vec2 anchoredPosition) {
  Refresh();
  if (anchorMin == anchorMin_ && anchorMax == anchorMax_ && pivot == pivot_ && sizeDelta == sizeDelta_ &&
      anchoredPosition == anchoredPosition_)
    return;
  anchorMin_ = anchorMin;
  anchorMax_ = anchorMax;
  pivot_ = pivot;
  sizeDelta_ = sizeDelta;
  anchoredPosition_ = anchoredPosition;
  Changed();
}

void RectTransform::Stretch(Vec2 offsetMin, Vec2 offsetMax) {
  Refresh();
  anchorMin_ = Vec2(0, 0);
  anchorMax_ = Vec2(1, 1);
  // The offsets are signed: (10, 10) and (-10, -20) give a size delta of (-20, -30), while a
  // positive offsetMax reaches past the parent's edge.
  sizeDelta_ = offsetMax - offsetMin;
  anchoredPosition_ = offsetMin + sizeDelta_ * pivot_;
  Changed();
}

Vec2 RectTransform::offsetMin() const {
  return anchoredPosition() - sizeDelta_ * pivot_;
}

Vec2 RectTransform::offsetMax() const {
  return anchoredPosition() + sizeDelta_ * (Vec2(1, 1) - pivot_);
}

void RectTransform::set_offsetMin(Vec2 v) {
  const Vec2 offset = v - offsetMin();
  if (offset == Vec2(0, 0)) return;
  sizeDelta_ -= offset;
  // Keeps offsetMax fixed. At size 100, pivot 0.5 and position 0, moving offsetMin from -50 to -30
  // gives size 80 and position 10.
  anchoredPosition_ += offset * (Vec2(1, 1) - pivot_);
  Changed();
}

void RectTransform::set_offsetMax(Vec2 v) {
  const Vec2 offset = v - offsetMax();
  if (offset == Vec2(0, 0)) return;
  sizeDelta_ += offset;
  anchoredPosition_ += offset * pivot_;
  Changed();
}

Rect RectTransform::rect() const {
  Refresh();
  return rect_;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  const RectTransform* pr = parentRect();
  const float parentSize = pr ? pr->rect().size()[i] : 0.0f;
  Vec2 d = sizeDelta_;
  // Inverts the size formula in Recompute: for a parent of 400, anchors 0.25 and 0.75 and a wanted
  // size of 250, the delta is 50.
  d[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
  set_sizeDelta(d);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  Refresh();
  const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool end = edge == Edge::Top || edge == Edge::Right;
  const float anchor = end ? 1.0f : 0.0f;
  Vec2 aMin = anchorMin_, aMax = anchorMax_, d = sizeDelta_, p = anchoredPosition_;
  aMin[axis] = anchor;
  aMax[axis] = anchor;
  d[axis] = size;
  // Positions count from the edge's anchor, so right and top go negative: inset 10, size 100 and
  // pivot 0.5 give -60.
  p[axis] = end ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
  if (aMin == anchorMin_ && aMax == anchorMax_ && d == sizeDelta_ && p == anchoredPosition_) return;
  anchorMin_ = aMin;
  anchorMax_ = aMax;
  sizeDelta_ = d;
  anchoredPosition_ = p;
  Changed();
}

std::array<Vec3, 4> RectTransform::GetLocalCorners() const {
  const Rect r = rect();
  return {Vec3(r.xMin(), r.yMin(), 0), Vec3(r.xMin(), r.yMax(), 0), Vec3(r.xMax(), r.yMax(), 0),
          Vec3(r.xMax(), r.yMin(), 0)};
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
  auto c = GetLocalCorners();
  const glm::mat4& m = transform().localToWorldMatrix();
  for (Vec3& v : c)
    v = Vec3(m * glm::vec4(v, 1.0f));
  return c;
}

Rect RectTransform::worldRect() const {
  const auto c = GetWorldCorners();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec3& v : c) {
    x0 = std::min(x0, v.x);
    x1 = std::max(x1, v.x);
    y0 = std::min(y0, v.y);
    y1 = std::max(y1, v.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

Vec2 RectTransform::WorldToLocal(Vec3 world) const {
  // The world z does enter the product; only the resulting local z is dropped.
  const glm::vec4 l = transform().worldToLocalMatrix() * glm::vec4(world, 1.0f);
  return Vec2(l.x, l.y);
}

}  // namespace engine
