#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/math/Vector.h"
#include "engine/ui/Canvas.h"

namespace engine {

class EventSystem;

// What every interface event carries. Handlers may Use() it to tell later code it was dealt with.
class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* system = nullptr) : eventSystem_(system) {}
  virtual ~BaseEventData() = default;
  EventSystem* eventSystem() const { return eventSystem_; }
  bool used() const { return used_; }
  void Use() { used_ = true; }
  void Reset() { used_ = false; }

 private:
  EventSystem* eventSystem_;
  bool used_ = false;
};

enum class MoveDirection { Left, Up, Right, Down, None };

class AxisEventData : public BaseEventData {
 public:
  using BaseEventData::BaseEventData;
  MoveDirection moveDir = MoveDirection::None;
};

// One pointer (the mouse with one of its buttons, or a finger) and what it is doing.
class PointerEventData : public BaseEventData {
 public:
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };
  using BaseEventData::BaseEventData;

  int pointerId = -1;  // -1, -2, -3 for the mouse buttons, finger ids for touches
  InputButton button = InputButton::Left;
  Vec2 position{0, 0};       // screen pixels, origin bottom left
  Vec2 delta{0, 0};          // moved since the last frame
  Vec2 pressPosition{0, 0};  // where it went down
  Vec2 scrollDelta{0, 0};
  int clickCount = 0;
  float clickTime = 0;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;

  UiRaycastResult pointerCurrentRaycast;
  UiRaycastResult pointerPressRaycast;
  // The object the pointer is over, the one that took the press (its handler), the object actually
  // under the press, and the one being dragged.
  Handle<Object> pointerEnter;
  Handle<Object> pointerPress;
  Handle<Object> rawPointerPress;
  Handle<Object> pointerDrag;
  Handle<Object> lastPress;
  // Objects the pointer is inside of, deepest first.
  std::vector<Handle<Object>> hovered;

  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

// Interfaces a component implements to hear about the pointer and the keyboard. The event system
// sends each to the first object up the tree from the target that has a component implementing it
// (except enter and exit, sent to every object entered or left).
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
// Released over the object that took the press.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler {
 public:
  virtual ~IDropHandler() = default;
  virtual void OnDrop(PointerEventData& e) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect(BaseEventData& e) = 0;
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect(BaseEventData& e) = 0;
};
// Every frame while selected (input fields read the keyboard here).
class IUpdateSelectedHandler {
 public:
  virtual ~IUpdateSelectedHandler() = default;
  virtual void OnUpdateSelected(BaseEventData& e) = 0;
};
class IMoveHandler {
 public:
  virtual ~IMoveHandler() = default;
  virtual void OnMove(AxisEventData& e) = 0;
};
// Return or keypad Enter on the selected object.
class ISubmitHandler {
 public:
  virtual ~ISubmitHandler() = default;
  virtual void OnSubmit(BaseEventData& e) = 0;
};
// Escape on the selected object.
class ICancelHandler {
 public:
  virtual ~ICancelHandler() = default;
  virtual void OnCancel(BaseEventData& e) = 0;
};

// Implemented by components that read the keyboard themselves while selected (a focused input
// field): the event system then sends them no move, submit or cancel events; Tab still navigates.
class IKeyboardCapture {
 public:
  virtual ~IKeyboardCapture() = default;
  virtual bool capturesKeyboard() const = 0;
};

// Sends an event to the handlers of one object, or of the first object up the tree that has one.
namespace ExecuteEvents {

template <class Handler>
Handler* FirstHandler(Object& o) {
  for (const auto& c : o.components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<Handler*>(c.get())) return h;
  }
  return nullptr;
}

template <class Handler>
bool CanHandle(Object* o) {
  return o && o->activeInHierarchy() && FirstHandler<Handler>(*o) != nullptr;
}

// The object itself or its nearest ancestor that handles the event; nullptr if none.
template <class Handler>
Object* GetEventHandler(Object* o) {
  for (; o; o = o->parent()) {
    if (CanHandle<Handler>(o)) return o;
  }
  return nullptr;
}

// Calls every enabled handler of the object; exceptions are logged per handler. True if any ran.
template <class Handler, class Data>
bool Execute(Object* o, Data& data, void (Handler::*method)(Data&)) {
  if (!o || !o->activeInHierarchy()) return false;
  Handle<Object> keep(o);
  bool any = false;
  const std::size_t n = o->components().size();
  for (std::size_t i = 0; i < n && keep && i < o->components().size(); ++i) {
    Component* c = o->components()[i].get();
    if (!c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<Handler*>(c)) {
      any = true;
      c->runtime().Guard(c, "interface event", [&] { (h->*method)(data); });
    }
  }
  return any;
}

template <class Handler, class Data>
Object* ExecuteHierarchy(Object* o, Data& data, void (Handler::*method)(Data&)) {
  Object* target = GetEventHandler<Handler>(o);
  if (target) Execute<Handler>(target, data, method);
  return target;
}

}  // namespace ExecuteEvents

}  // namespace engine
