/*
 * Turns drags, wheel steps, scrollbar changes and leftover speed into moves of the content's
 * anchored position. UpdateBounds measures view and content in the viewport's local space,
 * CalculateOffset tells how far an edge has been left uncovered, and SetContentAnchoredPosition
 * applies a move and measures again. The measurements are cached in viewBounds_ and
 * contentBounds_, so UpdateBounds has to run before they are read. LateUpdate then springs or
 * coasts the content, and brings scrollbars and listeners up to date when something has changed.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"

namespace engine {

namespace {

// Turns an overshoot into growing resistance: the result keeps the sign but stays below viewSize.
// A pull of 100 in a view of 200 gives (1 - 1/1.275) * 200, about 43.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}

// Moves current towards target like a critically damped spring, with exp approximating the decay
// e^-x. velocity carries over between calls, so the caller has to keep it.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // True when the step has passed the target, so it stops there instead of swinging back.
  if ((target - current > 0) == (output > target)) {
    output = target;
    velocity = dt > 0 ? (output - target) / dt : 0;
  }
  return output;
}

}  // namespace

ScrollRect::ScrollRect() {
  if (!object().GetComponent<RectTransform>()) object().AddComponent<RectTransform>();
}

ScrollRect::~ScrollRect() = default;

RectTransform& ScrollRect::viewRect() const {
  if (RectTransform* v = viewport_.get()) return *v;
  return *object().GetComponent<RectTransform>();
}

// The updatingScrollbars_ test shuts out changes made while UpdateScrollbars syncs the bars, which
// could otherwise move the content and zero its velocity. Null leaves an empty handle and
// subscription.
void ScrollRect::set_horizontalScrollbar(Scrollbar* s) {
  hbar_ = Handle<Scrollbar>(s);
  hbarSub_ = s ? s->onValueChanged().Subscribe([this](float v) {
    if (!updatingScrollbars_) SetNormalizedPosition(v, 0);
  })
               : Subscription();
}

void ScrollRect::set_verticalScrollbar(Scrollbar* s) {
  vbar_ = Handle<Scrollbar>(s);
  vbarSub_ = s ? s->onValueChanged().Subscribe([this](float v) {
    if (!updatingScrollbars_) SetNormalizedPosition(v, 1);
  })
               : Subscription();
}

Rect ScrollRect::ContentBounds() const {
  RectTransform* c = content_.get();
  if (!c) return Rect();
  const RectTransform& view = viewRect();
  const glm::mat4 toView = view.transform().worldToLocalMatrix() * c->transform().localToWorldMatrix();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Vec3& corner : c->GetLocalCorners()) {
    const glm::vec4 p = toView * glm::vec4(corner, 1.0f);
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

void ScrollRect::UpdateBounds() {
  viewBounds_ = viewRect().rect();
  contentBounds_ = ContentBounds();
  RectTransform* c = content_.get();
  if (!c) return;
  // Content smaller than the view behaves as if as large, anchored by its pivot.
  Vec2 size = contentBounds_.size(), centre = contentBounds_.center();
  const Vec2 pivot = c->pivot();
  const Vec2 excess = viewBounds_.size() - size;
  for (int a = 0; a < 2; ++a) {
    // Content 120 high with pivot y 1 in a view of 200 has an excess of 80: the centre drops by 40
    // and the height becomes 200, so the top edge stays put.
    if (excess[a] > 0) {
      centre[a] -= excess[a] * (pivot[a] - 0.5f);
      size[a] = viewBounds_.size()[a];
    }
  }
  contentBounds_ = Rect(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y);
}

// Gives the correction that closes a gap at an edge once the content has moved by delta. With the
// view starting at x 0 and the content at 30, offset.x is -30. UpdateBounds pads content to the
// view's size, so opposite edges do not gap together.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset(0, 0);
  if (movementType_ == MovementType::Unrestricted) return offset;
  const Vec2 min = contentBounds_.min() + delta, max = contentBounds_.max() + delta;
  if (horizontal_) {
    if (min.x > viewBounds_.xMin())
      offset.x = viewBounds_.xMin() - min.x;
    else if (max.x < viewBounds_.xMax())
      offset.x = viewBounds_.xMax() - max.x;
  }
  if (vertical_) {
    if (max.y < viewBounds_.yMax())
      offset.y = viewBounds_.yMax() - max.y;
    else if (min.y > viewBounds_.yMin())
      offset.y = viewBounds_.yMin() - min.y;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
  RectTransform* c = content_.get();
  if (!c) return;
  const Vec2 now = c->anchoredPosition();
  if (!horizontal_) position.x = now.x;
  if (!vertical_) position.y = now.y;
  if (position != now) {
    c->set_anchoredPosition(position);
    UpdateBounds();
  }
}

// Divides the length hidden left of or below the view by the total hidden length. View 0 to 200
// and content -150 to 450 give 150 / 400 = 0.375; content pulled past an edge gives values outside
// 0 to 1.
float ScrollRect::NormalizedPosition(int a) {
  UpdateBounds();
  const float hidden = contentBounds_.size()[a] - viewBounds_.size()[a];
  if (hidden <= 0) return viewBounds_.min()[a] > contentBounds_.min()[a] ? 1.0f : 0.0f;
  return (viewBounds_.min()[a] - contentBounds_.min()[a]) / hidden;
}

float ScrollRect::horizontalNormalizedPosition() {
  return NormalizedPosition(0);
}

float ScrollRect::verticalNormalizedPosition() {
  return NormalizedPosition(1);
}

Vec2 ScrollRect::normalizedPosition() {
  return Vec2(NormalizedPosition(0), NormalizedPosition(1));
}

void ScrollRect::set_normalizedPosition(Vec2 p) {
  SetNormalizedPosition(p.x, 0);
  SetNormalizedPosition(p.y, 1);
}

// Inverts NormalizedPosition without clamping value. With 400 hidden and the view's minimum at 0,
// a value of 0.25 wants the content's minimum at -100. The position is written directly, so
// horizontal_ and vertical_ do not hold it back.
void ScrollRect::SetNormalizedPosition(float value, int a) {
  RectTransform* c = content_.get();
  if (!c) return;
  UpdateBounds();
  const float hidden = contentBounds_.size()[a] - viewBounds_.size()[a];
  const float wantedMin = viewBounds_.min()[a] - value * hidden;
  const float shift = wantedMin - contentBounds_.min()[a];
  if (std::abs(shift) > 0.001f) {
    Vec2 p = c->anchoredPosition();
    p[a] += shift;
    c->set_anchoredPosition(p);
    velocity_[a] = 0;
    UpdateBounds();
  }
}

// A press catches coasting content even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  velocity_ = Vec2(0, 0);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled()) return;
  UpdateBounds();
  // From where the press was, so the content stays under the pointer through the drag threshold.
  Vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.pressPosition, local)) return;
  pointerStart_ = local;
  contentStart_ = content_ ? content_->anchoredPosition() : Vec2(0, 0);
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content_)
    return;
  Vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, local)) return;
  UpdateBounds();
  // Measured from the start of the drag rather than the last event, so rounding does not add up.
  Vec2 position = contentStart_ + (local - pointerStart_);
  const Vec2 offset = CalculateOffset(position - content_->anchoredPosition());
  position += offset;
  if (movementType_ == MovementType::Elastic) {
    for (int a = 0; a < 2; ++a) {
      // The offset has already brought the position back to the edge; this returns the damped part
      // of the overshoot.
      if (offset[a] != 0) position[a] -= RubberDelta(offset[a], viewBounds_.size()[a]);
    }
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content_) return;
  UpdateBounds();
  Vec2 delta = e.scrollDelta;
  // The wheel moves the content down to show what lies above.
  delta.y *= -1;
  // With one free axis the stronger wheel direction drives it, so a sideways wheel also scrolls a
  // vertical list.
  if (vertical_ && !horizontal_) {
    if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal_ && !vertical_) {
    if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  if (e.scrollDelta.y != 0 || e.scrollDelta.x != 0) e.Use();
  Vec2 position = content_->anchoredPosition() + delta * scrollSensitivity_;
  if (movementType_ == MovementType::Clamped)
    position += CalculateOffset(position - content_->anchoredPosition());
  SetContentAnchoredPosition(position);
  if (movementType_ == MovementType::Elastic) {
    // The wheel never pulls past the edges.
    const Vec2 back = CalculateOffset(Vec2(0, 0));
    SetContentAnchoredPosition(content_->anchoredPosition() + back);
  }
  UpdateBounds();
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content_.get();
  if (!c) return;
  UpdateBounds();
  // Unscaled time keeps springing and coasting going when game time is slowed or paused.
  const float dt = time().unscaledDeltaTime();
  const Vec2 offset = CalculateOffset(Vec2(0, 0));
  if (!dragging_ && (offset != Vec2(0, 0) || velocity_ != Vec2(0, 0))) {
    Vec2 position = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if (movementType_ == MovementType::Elastic && offset[a] != 0) {
        float speed = velocity_[a];
        position[a] = SmoothDamp(position[a], position[a] + offset[a], speed, elasticity_, dt);
        if (std::abs(speed) < 1) speed = 0;
        velocity_[a] = speed;
      } else if (inertia_) {
        // Raising to dt makes the decay independent of frame rate: at 0.135, a speed of 1000 is
        // 135 after one second.
        velocity_[a] *= std::pow(decelerationRate_, dt);
        if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
        position[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0;
      }
    }
    if (movementType_ == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
  }
  // Blends in the speed since the last frame, a sixth of it at 60 frames per second, so a release
  // keeps a smoothed speed and holding still lets it fade. It needs prevPosition_ before that is
  // overwritten below.
  if (dragging_ && inertia_ && dt > 0) {
    const Vec2 fresh = (c->anchoredPosition() - prevPosition_) / dt;
    velocity_ = velocity_ + (fresh - velocity_) * std::min(1.0f, dt * 10);
  }
  if (!(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) ||
      c->anchoredPosition() != prevPosition_) {
    UpdateScrollbars(offset);
    Notify();
    prevPosition_ = c->anchoredPosition();
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
  }
}

// The bar's size shrinks while content is pulled past an edge: a view of 200, content of 600 and
// offset of 30 give 170 / 600, about 0.28.
void ScrollRect::UpdateScrollbars(Vec2 offset) {
  updatingScrollbars_ = true;
  if (Scrollbar* h = hbar_.get()) {
    h->set_size(contentBounds_.width > 0
                    ? std::clamp((viewBounds_.width - std::abs(offset.x)) / contentBounds_.width, 0.0f, 1.0f)
                    : 1.0f);
    h->SetValueWithoutNotify(NormalizedPosition(0));
  }
  if (Scrollbar* v = vbar_.get()) {
    v->set_size(
        contentBounds_.height > 0
            ? std::clamp((viewBounds_.height - std::abs(offset.y)) / contentBounds_.height, 0.0f, 1.0f)
            : 1.0f);
    v->SetValueWithoutNotify(NormalizedPosition(1));
  }
  updatingScrollbars_ = false;
}

void ScrollRect::Notify() {
  onValueChanged_.Invoke(Vec2(NormalizedPosition(0), NormalizedPosition(1)));
}

// Ends drag and coasting, so neither resumes when enabled again.
void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = Vec2(0, 0);
}

}  // namespace engine
