/*
 * Declares two draggable controls that share one direction type and the same inner design. Public
 * setters feed a private Set, which stores the value and calls UpdateVisuals, while axis() and
 * reversed() translate the direction for both drawing and input. Slider keeps its value in its own
 * units between min_ and max_, whereas Scrollbar works in 0..1 throughout and adds a handle length
 * and optional steps.
 */
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// Each name runs from the low end to the high end. The order of the values does not matter to
// axis() and reversed(), which compare by name.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between a minimum and a maximum, dragged with its handle, clicked to a place, or moved with
// the arrow keys while selected. The fill rectangle stretches to the value; the handle sits at it.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  using Direction = SliderDirection;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void set_minValue(float v);
  void set_maxValue(float v);
  bool wholeNumbers() const { return wholeNumbers_; }
  void set_wholeNumbers(bool on);
  float value() const { return value_; }
  void set_value(float v) { Set(v, true); }
  // Still clamps and redraws; only the event is left out. Useful for showing a value from inside
  // its own change listener.
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  // Takes a share of the range, limited to 0..1: 0.25 on a range of 20..40 sets 25.
  void set_normalizedValue(float v);
  Event<float>& onValueChanged() { return onValueChanged_; }

  Direction direction() const { return direction_; }
  void set_direction(Direction d);
  RectTransform* fillRect() const { return fill_.get(); }
  void set_fillRect(RectTransform* r);
  RectTransform* handleRect() const { return handle_.get(); }
  void set_handleRect(RectTransform* r);

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
  void OnMove(AxisEventData& e) override;

 private:
  // Does nothing at all when the limited value equals the current one, so neither a redraw nor an
  // event follows.
  void Set(float v, bool notify);
  float Clamp(float v) const;
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& e);
  // Index into a Vec2: 0 for x, 1 for y. The cross axis is therefore 1 - axis().
  int axis() const {
    return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
  }
  // True when the low end lies at the right or the top, where anchor coordinates are highest.
  bool reversed() const {
    return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
  }

  // The minimum may be greater than the maximum; Clamp orders the two itself.
  float min_ = 0;
  float max_ = 1;
  float value_ = 0;
  bool wholeNumbers_ = false;
  Direction direction_ = Direction::LeftToRight;
  Handle<RectTransform> fill_;
  Handle<RectTransform> handle_;
  // Distance from the handle's centre to the point where it was grabbed, in the handle's local
  // units; zero after a press on the track.
  Vec2 grabOffset_{0, 0};
  Event<float> onValueChanged_;
};

// A scroll position 0..1 with a handle whose length shows how much of the content is visible.
class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler {
 public:
  using Direction = SliderDirection;

  float value() const { return value_; }
  void set_value(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float size() const { return size_; }
  void set_size(float s);
  // 0 for a continuous value, else the number of positions.
  int numberOfSteps() const { return steps_; }
  // Re-snaps the current value, which may raise the event. Negative counts become 0.
  void set_numberOfSteps(int n);
  Direction direction() const { return direction_; }
  void set_direction(Direction d);
  RectTransform* handleRect() const { return handle_.get(); }
  void set_handleRect(RectTransform* r);
  Event<float>& onValueChanged() { return onValueChanged_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
  void OnMove(AxisEventData& e) override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void DragTo(Vec2 screen);
  int axis() const {
    return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
  }
  bool reversed() const {
    return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
  }

  float value_ = 0;
  // Share of the track the handle covers, kept within 0..1 by set_size.
  float size_ = 0.2f;
  int steps_ = 0;
  Direction direction_ = Direction::LeftToRight;
  Handle<RectTransform> handle_;
  Vec2 grabOffset_{0, 0};
  Event<float> onValueChanged_;
};

}  // namespace engine
