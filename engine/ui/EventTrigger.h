#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/EventData.h"

namespace engine {

// Pointer callbacks for code that is not a component of its own: list rows with press and release
// handlers, hover tooltips. Drags are not taken, so a row inside a scroll view still scrolls it.
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
 public:
  Event<PointerEventData&>& onPointerEnter() { return enter_; }
  Event<PointerEventData&>& onPointerExit() { return exit_; }
  Event<PointerEventData&>& onPointerDown() { return down_; }
  Event<PointerEventData&>& onPointerUp() { return up_; }
  Event<PointerEventData&>& onPointerClick() { return click_; }

  void OnPointerEnter(PointerEventData& e) override { enter_.Invoke(e); }
  void OnPointerExit(PointerEventData& e) override { exit_.Invoke(e); }
  void OnPointerDown(PointerEventData& e) override { down_.Invoke(e); }
  void OnPointerUp(PointerEventData& e) override { up_.Invoke(e); }
  void OnPointerClick(PointerEventData& e) override { click_.Invoke(e); }

 private:
  Event<PointerEventData&> enter_, exit_, down_, up_, click_;
};

}  // namespace engine
