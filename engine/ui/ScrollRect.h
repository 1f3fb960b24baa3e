/*
 * Holds the settings and frame-to-frame state for scrolling one content rectangle on either axis.
 * Most setters only store a value that the next event or LateUpdate picks up, while the normalised
 * position setters move the content at once and the scrollbar setters also subscribe to the bar.
 * Pointer handlers and LateUpdate share the cached bounds, velocity_ and dragging_, and the drag
 * flag decides whether the pointer or the spring and inertia steer.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Scrollbar;

// A viewport onto a larger content rectangle, moved by dragging, the mouse wheel or its scrollbars.
// The viewport clips (give it a RectMask2D). Elastic content springs back when pulled past its
// edges; clamped content stops there. Normalised positions: 0 left / bottom, 1 right / top.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  ScrollRect();
  ~ScrollRect() override;

  RectTransform* content() const { return content_.get(); }
  void set_content(RectTransform* r) { content_ = Handle<RectTransform>(r); }
  // The clipping rectangle; this object's own when none is set.
  RectTransform* viewport() const { return viewport_.get(); }
  void set_viewport(RectTransform* r) { viewport_ = Handle<RectTransform>(r); }
  bool horizontal() const { return horizontal_; }
  void set_horizontal(bool on) { horizontal_ = on; }
  bool vertical() const { return vertical_; }
  void set_vertical(bool on) { vertical_ = on; }
  MovementType movementType() const { return movementType_; }
  void set_movementType(MovementType m) { movementType_ = m; }
  float elasticity() const { return elasticity_; }
  // Smoothing time in seconds for the elastic spring back; smaller is snappier.
  void set_elasticity(float e) { elasticity_ = e; }
  bool inertia() const { return inertia_; }
  void set_inertia(bool on) { inertia_ = on; }
  float decelerationRate() const { return decelerationRate_; }
  // Share of the speed left after one second of coasting, so 1 does not slow down and 0 stops at
  // once.
  void set_decelerationRate(float r) { decelerationRate_ = r; }
  // Canvas units moved per wheel step.
  float scrollSensitivity() const { return scrollSensitivity_; }
  void set_scrollSensitivity(float s) { scrollSensitivity_ = s; }
  Scrollbar* horizontalScrollbar() const { return hbar_.get(); }
  void set_horizontalScrollbar(Scrollbar* s);
  Scrollbar* verticalScrollbar() const { return vbar_.get(); }
  void set_verticalScrollbar(Scrollbar* s);

  Vec2 velocity() const { return velocity_; }
  void set_velocity(Vec2 v) { velocity_ = v; }
  // Content past an elastic edge still springs back, since LateUpdate acts on the offset as well.
  void StopMovement() { velocity_ = Vec2(0, 0); }

  // Not const, because reading it measures the bounds again.
  Vec2 normalizedPosition();
  void set_normalizedPosition(Vec2 p);
  float horizontalNormalizedPosition();
  void set_horizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  float verticalNormalizedPosition();
  void set_verticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
  Event<Vec2>& onValueChanged() { return onValueChanged_; }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  RectTransform& viewRect() const;
  void UpdateBounds();
  Rect ContentBounds() const;
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentAnchoredPosition(Vec2 position);
  void SetNormalizedPosition(float value, int axis);
  float NormalizedPosition(int axis);
  void UpdateScrollbars(Vec2 offset);
  void Notify();

  // Handles can be empty, so the code tests them before use; without content, scrolling does
  // nothing.
  Handle<RectTransform> content_;
  Handle<RectTransform> viewport_;
  Handle<Scrollbar> hbar_;
  Handle<Scrollbar> vbar_;
  Subscription hbarSub_;
  Subscription vbarSub_;
  bool horizontal_ = true;
  bool vertical_ = true;
  MovementType movementType_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;
  float scrollSensitivity_ = 40.0f;

  // Both are in the viewport's local space, as last measured by UpdateBounds, with small content
  // padded to the view's size.
  Rect viewBounds_;
  Rect contentBounds_;
  Vec2 velocity_{0, 0};
  bool dragging_ = false;
  // Where the press and the content were when the drag began; OnDrag adds the pointer's travel to
  // contentStart_.
  Vec2 pointerStart_{0, 0};
  Vec2 contentStart_{0, 0};
  // State at the last notification, which LateUpdate compares to detect changes and to measure
  // drag speed.
  Vec2 prevPosition_{0, 0};
  Rect prevViewBounds_;
  Rect prevContentBounds_;
  bool updatingScrollbars_ = false;
  Event<Vec2> onValueChanged_;
};

}  // namespace engine
