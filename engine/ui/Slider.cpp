/*
 * Turns pointer and arrow-key input into a number and shows that number by moving the anchors of
 * child rectangles. In both classes a press, drag or key ends in set_value and then Set, the one
 * place that writes value_; Set limits the number, redraws, and raises the event last. A press
 * must come before a drag, because OnPointerDown records the grab offset that later drags
 * subtract. Changes to range, direction, size or rectangles redraw directly, since they can move
 * the picture while the value stays the same.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

// Re-clamping can change the value and so notify listeners. Moving a slider at 0 from 0..1 to
// 10..20 by setting the minimum first gives 1, then 10, with an event each time. UpdateVisuals
// still runs afterwards because Set returns early when the value is unchanged, though its share of
// the range has moved.
void Slider::set_minValue(float v) {
  min_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::set_maxValue(float v) {
  max_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::set_wholeNumbers(bool on) {
  wholeNumbers_ = on;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::set_direction(Direction d) {
  direction_ = d;
  UpdateVisuals();
}

void Slider::set_fillRect(RectTransform* r) {
  fill_ = Handle<RectTransform>(r);
  UpdateVisuals();
}

void Slider::set_handleRect(RectTransform* r) {
  handle_ = Handle<RectTransform>(r);
  UpdateVisuals();
}

float Slider::Clamp(float v) const {
  // The limits are put in order first because std::clamp has undefined behaviour when the low
  // bound exceeds the high one.
  v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  if (wholeNumbers_) v = Mathf::Round(v);
  return v;
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero, so it counts as the start.
  if (max_ == min_) return 0;
  return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::set_normalizedValue(float n) {
  set_value(min_ + (max_ - min_) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::Set(float v, bool notify) {
  const float c = Clamp(v);
  // Stopping on an equal value also ends the recursion when a listener sets the same value again.
  if (c == value_) return;
  value_ = c;
  UpdateVisuals();
  if (notify) onValueChanged_.Invoke(value_);
}

void Slider::UpdateVisuals() {
  const int a = axis();
  // n is a position along the axis, not the value's share: RightToLeft at 0.3 gives 0.7, so the
  // fill spans 0.7 to 1 and the handle sits at 0.7.
  const float n = reversed() ? 1.0f - normalizedValue() : normalizedValue();
  if (RectTransform* f = fill_.get()) {
    Vec2 lo(0, 0), hi(1, 1);
    if (reversed())
      lo[a] = n;
    else
      hi[a] = n;
    f->SetAnchors(lo, hi);
  }
  if (RectTransform* h = handle_.get()) {
    Vec2 lo = h->anchorMin(), hi = h->anchorMax();
    // Equal anchors pin the handle to one point along the axis, while the other axis stretches
    // over the whole parent.
    lo[a] = hi[a] = n;
    lo[1 - a] = 0;
    hi[1 - a] = 1;
    h->SetAnchors(lo, hi);
  }
}

void Slider::UpdateDrag(const PointerEventData& e) {
  RectTransform* area = handle_ ? handle_->parentRect() : (fill_ ? fill_->parentRect() : nullptr);
  if (!area) area = &rectTransform();
  Vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, e.position, local)) return;
  const Rect r = area->rect();
  const int a = axis();
  if (r.size()[a] <= 0) return;
  // With an area from -100 to 100, a pointer at 60 and a grab offset of 10, this gives (60 - 10 +
  // 100) / 200 = 0.75.
  float n = (local[a] - grabOffset_[a] - r.min()[a]) / r.size()[a];
  if (reversed()) n = 1.0f - n;
  set_normalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  // Cleared first, so that an offset from an earlier handle grab does not shift a click on the
  // track.
  grabOffset_ = Vec2(0, 0);
  if (RectTransform* h = handle_.get();
      h && RectTransformUtility::RectangleContainsScreenPoint(*h, e.position)) {
    // Keep the handle under the pointer where it was grabbed.
    Vec2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*h, e.position, local))
      grabOffset_ = local - h->rect().center();
    return;
  }
  UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  UpdateDrag(e);
}

void Slider::OnMove(AxisEventData& e) {
  if (!isActiveAndEnabled() || !IsInteractable()) {
    Selectable::OnMove(e);
    return;
  }
  // A tenth of the range, so 0..50 moves by 5 for each key event.
  const float step = wholeNumbers_ ? 1.0f : (max_ - min_) * 0.1f;
  const bool horizontal = axis() == 0;
  float sign = 0;
  if (horizontal && e.moveDir == MoveDirection::Left) sign = -1;
  if (horizontal && e.moveDir == MoveDirection::Right) sign = 1;
  if (!horizontal && e.moveDir == MoveDirection::Down) sign = -1;
  if (!horizontal && e.moveDir == MoveDirection::Up) sign = 1;
  if (sign == 0) {
    Selectable::OnMove(e);
    return;
  }
  // The sign so far is a screen direction; a reversed slider grows the other way.
  if (reversed()) sign = -sign;
  e.Use();
  set_value(value_ + sign * step);
}

void Scrollbar::set_size(float s) {
  s = std::clamp(s, 0.0f, 1.0f);
  if (s == size_) return;
  size_ = s;
  UpdateVisuals();
}

void Scrollbar::set_numberOfSteps(int n) {
  steps_ = std::max(0, n);
  Set(value_, true);
}

void Scrollbar::set_direction(Direction d) {
  direction_ = d;
  UpdateVisuals();
}

void Scrollbar::set_handleRect(RectTransform* r) {
  handle_ = Handle<RectTransform>(r);
  UpdateVisuals();
}

void Scrollbar::Set(float v, bool notify) {
  v = std::clamp(v, 0.0f, 1.0f);
  // Snaps to evenly spaced positions including both ends: with 5 steps, 0.3 becomes round(1.2) / 4
  // = 0.25. One step would divide by zero and is treated as continuous.
  if (steps_ > 1) v = Mathf::Round(v * (steps_ - 1)) / (steps_ - 1);
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged_.Invoke(value_);
}

void Scrollbar::UpdateVisuals() {
  RectTransform* h = handle_.get();
  if (!h) return;
  const int a = axis();
  // The handle can travel only the length it does not cover: value 0.5 with size 0.2 gives 0.4,
  // hence anchors 0.4 to 0.6.
  const float movement = std::clamp(value_, 0.0f, 1.0f) * (1.0f - size_);
  Vec2 lo(0, 0), hi(1, 1);
  if (reversed()) {
    lo[a] = 1.0f - movement - size_;
    hi[a] = 1.0f - movement;
  } else {
    lo[a] = movement;
    hi[a] = movement + size_;
  }
  h->SetAnchors(lo, hi);
}

void Scrollbar::DragTo(Vec2 screen) {
  RectTransform* h = handle_.get();
  RectTransform* area = h ? h->parentRect() : nullptr;
  if (!area) return;
  Vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, screen, local)) return;
  const Rect r = area->rect();
  const int a = axis();
  const float free = r.size()[a] * (1.0f - size_);
  // A handle as long as its track has nowhere to go, and dividing by the free length would fail.
  if (free <= 0) return;
  // Where the handle's lower edge goes, as a share of the free length.
  const float lower = local[a] - grabOffset_[a] - r.min()[a] - r.size()[a] * size_ * 0.5f;
  float v = lower / free;
  if (reversed()) v = 1.0f - v;
  set_value(v);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  RectTransform* h = handle_.get();
  grabOffset_ = Vec2(0, 0);
  if (h && RectTransformUtility::RectangleContainsScreenPoint(*h, e.position)) {
    Vec2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*h, e.position, local))
      grabOffset_ = local - h->rect().center();
    return;
  }
  DragTo(e.position);
}

// Nothing to prepare here, as OnPointerDown has already stored the grab offset.
void Scrollbar::OnBeginDrag(PointerEventData&) {}

void Scrollbar::OnDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  DragTo(e.position);
}

void Scrollbar::OnMove(AxisEventData& e) {
  const bool horizontal = axis() == 0;
  float sign = 0;
  if (horizontal && e.moveDir == MoveDirection::Left) sign = -1;
  if (horizontal && e.moveDir == MoveDirection::Right) sign = 1;
  if (!horizontal && e.moveDir == MoveDirection::Down) sign = -1;
  if (!horizontal && e.moveDir == MoveDirection::Up) sign = 1;
  if (sign == 0 || !IsInteractable()) {
    Selectable::OnMove(e);
    return;
  }
  if (reversed()) sign = -sign;
  e.Use();
  set_value(value_ + sign * (steps_ > 1 ? 1.0f / (steps_ - 1) : 0.1f));
}

}  // namespace engine
