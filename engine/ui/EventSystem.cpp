/*
 * Turns the frame's touches or mouse, and then its keys, into handler calls on interface objects.
 * Update raycasts the pointer through the enabled canvases, stores the top hit in the pointer's
 * data and hands that to ProcessPointer, which deals with press, release, hover and drag in that
 * order. The keyboard comes last and acts on the selected object. What must last between frames
 * sits in one data record per mouse button or finger and in the selection, through handles that
 * are read again after callbacks because a handler may destroy the object. hits_ is scratch space
 * that the raycasts overwrite.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiContext.h"

namespace engine {

EventSystem::EventSystem(UiContext& context)
    : context_(context), mouse_{PointerEventData(this), PointerEventData(this), PointerEventData(this)} {
  for (int i = 0; i < 3; ++i) {
    // Buttons 0, 1 and 2 get ids -1, -2 and -3. ProcessPointer tells a finger from the mouse by
    // the sign of the id, so these must stay negative.
    mouse_[static_cast<std::size_t>(i)].pointerId = -1 - i;
    mouse_[static_cast<std::size_t>(i)].button = static_cast<PointerEventData::InputButton>(i);
  }
  hits_.reserve(32);
  touches_.reserve(4);
}

EventSystem::~EventSystem() {
  // Another event system may have registered itself since; its registration must stay. The context
  // is used here, so it has to outlive this component.
  if (context_.eventSystem() == this) context_.set_eventSystem(nullptr);
}

void EventSystem::OnEnable() {
  context_.set_eventSystem(this);
}

void EventSystem::OnDisable() {
  if (context_.eventSystem() == this) context_.set_eventSystem(nullptr);
}

void EventSystem::RaycastAll(Vec2 position, std::vector<UiRaycastResult>& out) {
  out.clear();
  const auto& canvases = context_.canvases();
  // Later canvases draw over earlier ones of the same sorting order.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    // Hits are appended, so the reversed canvas order becomes the order among equal sorting
    // orders.
    if ((*it)->isActiveAndEnabled()) (*it)->Raycast(position, out);
  }
  // Higher sorting orders first, keeping the order within each (an insertion sort: a handful of hits,
  // and no buffer to allocate every frame).
  for (std::size_t i = 1; i < out.size(); ++i) {
    // The strict comparison leaves equal orders as they were. Orders 0, 5, 5, 2 become 5, 5, 2, 0
    // with the two fives unswapped.
    for (std::size_t j = i; j > 0 && out[j].sortingOrder > out[j - 1].sortingOrder; --j)
      std::swap(out[j], out[j - 1]);
  }
}

std::vector<UiRaycastResult> EventSystem::RaycastAll(Vec2 position) {
  std::vector<UiRaycastResult> out;
  RaycastAll(position, out);
  return out;
}

bool EventSystem::IsPointerOverGameObject() {
  // A taken pointer counts as over the interface here, while Raycast reports a miss for it, so
  // callers asking this keep off and the interface gets no new target either.
  if (context_.pointerTaken && context_.pointerTaken()) return true;
  const Input& in = runtime().input();
  const Vec3 m = in.mousePosition();
  const Vec2 p = in.touchCount() > 0 ? in.GetTouch(0).position : Vec2(m.x, m.y);
  // This overwrites hits_, so no caller may hold on to its contents across a call that can reach
  // this method.
  RaycastAll(p, hits_);
  return !hits_.empty();
}

void EventSystem::Raycast(Vec2 position, UiRaycastResult& top, bool& hit) {
  if (context_.pointerTaken && context_.pointerTaken()) {
    hit = false;
    top = UiRaycastResult{};
    return;
  }
  RaycastAll(position, hits_);
  hit = !hits_.empty();
  top = hit ? hits_.front() : UiRaycastResult{};
}

void EventSystem::SetSelectedGameObject(Object* object) {
  // A handler that changes the selection from inside OnDeselect or OnSelect is ignored; otherwise
  // the two calls would nest and leave the selection in doubt.
  if (selecting_) return;
  if (object == selected_.get()) return;
  selecting_ = true;
  BaseEventData e(this);
  if (Object* old = selected_.get())
    ExecuteEvents::Execute<IDeselectHandler>(old, e, &IDeselectHandler::OnDeselect);
  // Set between the two events: OnDeselect still sees the old object as selected, OnSelect already
  // sees the new one.
  selected_ = Handle<Object>(object);
  if (object) ExecuteEvents::Execute<ISelectHandler>(object, e, &ISelectHandler::OnSelect);
  selecting_ = false;
}

void EventSystem::HandleEnterExit(PointerEventData& data, Object* target) {
  Object* current = data.pointerEnter.get();
  // With nothing to go to, or nothing known to come from (the first entry, or the old object is
  // gone), there is no shared chain to compare, so everything still alive in hovered is left.
  if (!target || !current) {
    for (Handle<Object>& h : data.hovered) {
      if (Object* o = h.get())
        ExecuteEvents::Execute<IPointerExitHandler>(o, data, &IPointerExitHandler::OnPointerExit);
    }
    data.hovered.clear();
    data.pointerEnter = Handle<Object>();
    if (!target) return;
    current = nullptr;
  }
  if (current == target) return;
  // The deepest object both chains share stays entered.
  Object* common = nullptr;
  // Moving from A to B, both children of a panel, finds the panel: A exits, B enters, and the
  // panel hears nothing. Moving from a child to its own parent finds the parent, so only the child
  // exits.
  for (Object* a = current; a && !common; a = a->parent()) {
    for (Object* b = target; b; b = b->parent()) {
      if (a == b) {
        common = a;
        break;
      }
    }
  }
  for (Object* t = current; t && t != common; t = t->parent()) {
    ExecuteEvents::Execute<IPointerExitHandler>(t, data, &IPointerExitHandler::OnPointerExit);
    // Handles of destroyed objects are dropped along with the one just left.
    std::erase_if(data.hovered, [t](const Handle<Object>& h) { return h.get() == t || !h; });
  }
  // Set after the exits and before the enters, so OnPointerEnter handlers already see the new
  // target.
  data.pointerEnter = Handle<Object>(target);
  for (Object* t = target; t && t != common; t = t->parent()) {
    ExecuteEvents::Execute<IPointerEnterHandler>(t, data, &IPointerEnterHandler::OnPointerEnter);
    data.hovered.push_back(Handle<Object>(t));
  }
}

// Needs position, delta and pointerCurrentRaycast filled in beforehand. A press and a release in
// the same frame are both handled, the press first. Only a caller passing hover gets enter and
// exit events every frame; fingers get theirs on press and release.
void EventSystem::ProcessPointer(PointerEventData& data, Vec2 position, bool pressed, bool released,
                                 bool hover) {
  data.Reset();
  Object* current = data.pointerCurrentRaycast.gameObject();
  (void)position;
  if (pressed) {
    data.eligibleForClick = true;
    // No movement in the press frame means ProcessDrag cannot start a drag in it.
    data.delta = Vec2(0, 0);
    data.dragging = false;
    // Restored before the handlers run, so that one of them can switch the threshold off for this
    // press alone.
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    if (data.pointerId >= 0) HandleEnterExit(data, current);  // a finger enters as it touches
    // Pressing elsewhere deselects; a selectable pressed selects itself.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(current) != selected_.get())
      SetSelectedGameObject(nullptr);
    Object* newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        current, data, &IPointerDownHandler::OnPointerDown);
    // Without a down handler the click handler takes the press, since the release compares
    // pointerPress with the click handler found then.
    if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    const float now = time().unscaledTime();
    // Each press is timed against the one before. Presses on one object at 1.0, 1.2 and 1.6
    // seconds count 1, 2 and 1, as the last gap of 0.4 is too long.
    if (newPressed && newPressed == data.lastPress.get() && now - data.clickTime < 0.3f) {
      ++data.clickCount;
    } else {
      data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = Handle<Object>(newPressed);
    data.rawPointerPress = Handle<Object>(current);
    data.lastPress = Handle<Object>(newPressed);
    Object* drag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
    data.pointerDrag = Handle<Object>(drag);
    if (drag) {
      ExecuteEvents::Execute<IInitializePotentialDragHandler>(
          drag, data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
  }
  if (released) {
    if (Object* p = data.pointerPress.get())
      ExecuteEvents::Execute<IPointerUpHandler>(p, data, &IPointerUpHandler::OnPointerUp);
    Object* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    // Read after OnPointerUp, which may have destroyed the object.
    Object* pressedObject = data.pointerPress.get();
    if (pressedObject && pressedObject == clickHandler && data.eligibleForClick) {
      ExecuteEvents::Execute<IPointerClickHandler>(pressedObject, data,
                                                   &IPointerClickHandler::OnPointerClick);
    }
    Object* drag = data.pointerDrag.get();
    // The drop comes before the end of the drag, while pointerDrag still names what is being
    // dropped.
    if (drag && data.dragging)
      ExecuteEvents::ExecuteHierarchy<IDropHandler>(current, data, &IDropHandler::OnDrop);
    data.eligibleForClick = false;
    data.pointerPress = Handle<Object>();
    data.rawPointerPress = Handle<Object>();
    // Looked up again because the drop handler may have destroyed the dragged object.
    if ((drag = data.pointerDrag.get()) && data.dragging)
      ExecuteEvents::Execute<IEndDragHandler>(drag, data, &IEndDragHandler::OnEndDrag);
    data.dragging = false;
    data.pointerDrag = Handle<Object>();
    if (data.pointerId >= 0) HandleEnterExit(data, nullptr);  // a lifted finger leaves
  }
  if (hover) HandleEnterExit(data, current);
  if (!released) ProcessDrag(data);
}

void EventSystem::ProcessDrag(PointerEventData& data) {
  Object* drag = data.pointerDrag.get();
  if (!drag || !data.IsPointerMoving()) return;
  if (!data.dragging) {
    const Vec2 d = data.position - data.pressPosition;
    const float t = static_cast<float>(dragThreshold_);
    // Measured from the press, not per frame, and squared to spare a root. With a threshold of 10,
    // an offset of (6, 8) gives 36 + 64 = 100 and starts the drag.
    if (!data.useDragThreshold || d.x * d.x + d.y * d.y >= t * t) {
      ExecuteEvents::Execute<IBeginDragHandler>(drag, data, &IBeginDragHandler::OnBeginDrag);
      data.dragging = true;
    }
  }
  if (!data.dragging) return;
  // If the dragged object also took the press, it keeps it and may still be clicked on release.
  if (Object* pressed = data.pointerPress.get(); pressed && pressed != drag) {
    // The press became a drag of something else: the pressed object lets go without a click.
    ExecuteEvents::Execute<IPointerUpHandler>(pressed, data, &IPointerUpHandler::OnPointerUp);
    data.eligibleForClick = false;
    data.pointerPress = Handle<Object>();
    data.rawPointerPress = Handle<Object>();
  }
  if ((drag = data.pointerDrag.get()))
    ExecuteEvents::Execute<IDragHandler>(drag, data, &IDragHandler::OnDrag);
}

PointerEventData& EventSystem::TouchData(int fingerId) {
  for (TouchPointer& t : touches_) {
    if (t.fingerId == fingerId) return t.data;
  }
  // Growing the vector can move its elements, so a returned reference holds only until the next
  // call or the clean-up in Update.
  touches_.push_back({fingerId, PointerEventData(this)});
  PointerEventData& d = touches_.back().data;
  d.pointerId = fingerId;
  return d;
}

void EventSystem::Update() {
  Input& in = runtime().input();
  // Told before the field reads this frame's keys: an Escape that ends the typing is still typing.
  capturedAtFrameStart_ = SelectedCapturesKeyboard();
  capturedFrame_ = runtime().time().frameCount();
  if (in.touchCount() > 0) {
    for (const Touch& t : in.touches()) {
      PointerEventData& data = TouchData(t.fingerId);
      const bool began = t.phase == TouchPhase::Began;
      const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
      // A new finger's stored position is not a previous one, so its first delta must be zero.
      data.delta = began ? Vec2(0, 0) : t.position - data.position;
      data.position = t.position;
      UiRaycastResult top;
      bool hit = false;
      Raycast(t.position, top, hit);
      data.pointerCurrentRaycast = top;
      ProcessPointer(data, t.position, began, ended, false);
    }
    // Forgets fingers that lifted this frame, after their release was processed, and any no longer
    // reported.
    std::erase_if(touches_, [&](const TouchPointer& tp) {
      for (const Touch& t : in.touches()) {
        if (t.fingerId == tp.fingerId) return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
      }
      return true;
    });
  } else {
    const Vec3 m = in.mousePosition();
    const Vec2 pos(m.x, m.y);
    // The first frame has no earlier position; without the flag the pointer would seem to jump
    // from the origin.
    const Vec2 delta = mouseSeen_ ? pos - lastMouse_ : Vec2(0, 0);
    lastMouse_ = pos;
    mouseSeen_ = true;
    UiRaycastResult top;
    bool hit = false;
    Raycast(pos, top, hit);
    // Buttons let go because the window lost focus were not released by the player: no clicks.
    bool focusLost = false;
    for (const InputEvent& e : in.events())
      focusLost = focusLost || e.type == InputEventType::FocusLost;
    for (std::size_t b = 0; b < mouse_.size(); ++b) {
      PointerEventData& data = mouse_[b];
      if (focusLost) data.eligibleForClick = false;
      data.position = pos;
      data.delta = delta;
      // The three records share one position, but the wheel and hovering belong to the first
      // alone, so nothing is sent three times.
      data.scrollDelta = b == 0 ? in.mouseScrollDelta() : Vec2(0, 0);
      data.pointerCurrentRaycast = top;
      const int button = static_cast<int>(b);
      ProcessPointer(data, pos, in.GetMouseButtonDown(button), in.GetMouseButtonUp(button), b == 0);
    }
    PointerEventData& left = mouse_[0];
    if (left.scrollDelta.x != 0 || left.scrollDelta.y != 0) {
      ExecuteEvents::ExecuteHierarchy<IScrollHandler>(left.pointerCurrentRaycast.gameObject(), left,
                                                      &IScrollHandler::OnScroll);
    }
  }
  ProcessKeyboard();
  // Read after the keyboard step, so an object just selected with Tab gets its first update in
  // this frame.
  if (Object* sel = selected_.get()) {
    BaseEventData e(this);
    ExecuteEvents::Execute<IUpdateSelectedHandler>(sel, e, &IUpdateSelectedHandler::OnUpdateSelected);
  }
}

std::vector<Selectable*> EventSystem::NavigableSelectables() {
  std::vector<Selectable*> out;
  for (Canvas* c : context_.canvases()) {
    // A canvas inside another rectangle is skipped: the search from the outer canvas reaches its
    // children, and visiting both would list them twice.
    if (!c->isActiveAndEnabled() || c->rectTransform().parentRect()) continue;
    for (Selectable* s : c->object().GetComponentsInChildren<Selectable>(false)) {
      if (s->isActiveAndEnabled() && s->IsInteractable() &&
          s->navigation().mode != Selectable::Navigation::Mode::None)
        out.push_back(s);
    }
  }
  // Reading order: rows from the top (tops within 4 units share a row), each row from the left.
  struct Place {
    Selectable* s;
    Rect r;
    std::size_t index;
  };
  std::vector<Place> places;
  places.reserve(out.size());
  for (std::size_t i = 0; i < out.size(); ++i)
    places.push_back({out[i], out[i]->rectTransform().worldRect(), i});
  // Rows are cut in a second pass because a comparison with a tolerance is not transitive, which
  // std::sort requires. The index settles ties, as std::sort is not stable.
  std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
    if (a.r.yMax() != b.r.yMax()) return a.r.yMax() > b.r.yMax();
    return a.index < b.index;
  });
  for (std::size_t row = 0; row < places.size();) {
    std::size_t end = row + 1;
    // Compared with the first of the row, not the neighbour: tops 100, 97 and 94 give one row of
    // 100 and 97, then a new row at 94.
    while (end < places.size() && places[row].r.yMax() - places[end].r.yMax() <= 4.0f)
      ++end;
    std::sort(places.begin() + static_cast<std::ptrdiff_t>(row),
              places.begin() + static_cast<std::ptrdiff_t>(end), [](const Place& a, const Place& b) {
                if (a.r.xMin() != b.r.xMin()) return a.r.xMin() < b.r.xMin();
                return a.index < b.index;
              });
    row = end;
  }
  for (std::size_t i = 0; i < places.size(); ++i)
    out[i] = places[i].s;
  return out;
}

bool EventSystem::IsKeyboardCaptured() const {
  if (SelectedCapturesKeyboard()) return true;
  const std::int64_t frame = const_cast<EventSystem*>(this)->runtime().time().frameCount();
  // The frame number makes the flag expire by itself if Update has not run in the current frame.
  return capturedAtFrameStart_ && capturedFrame_ == frame;
}

bool EventSystem::SelectedCapturesKeyboard() const {
  const Object* sel = selected_.get();
  if (!sel) return false;
  for (const auto& c : sel->components()) {
    if (auto* k = dynamic_cast<const IKeyboardCapture*>(c.get());
        k && c->isActiveAndEnabled() && k->capturesKeyboard())
      return true;
  }
  return false;
}

void EventSystem::ProcessKeyboard() {
  // This switches off Tab, submit and cancel too, not only the arrows; the selected object's
  // per-frame update still goes out.
  if (!sendNavigation_) return;
  Input& in = runtime().input();
  Object* sel = selected_.get();
  const bool captured = SelectedCapturesKeyboard();
  if (in.GetKeyDown(KeyCode::Tab)) {
    const bool back = in.GetKey(KeyCode::LeftShift) || in.GetKey(KeyCode::RightShift);
    const auto list = NavigableSelectables();
    if (!list.empty()) {
      std::ptrdiff_t index = -1;
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (&list[i]->object() == sel) index = static_cast<std::ptrdiff_t>(i);
      }
      const auto n = static_cast<std::ptrdiff_t>(list.size());
      // Stepping back adds n - 1 so that the remainder never goes negative: of 5, index 0 goes
      // back to 4 and index 4 goes on to 0. With no listed selection, Tab starts at the first and
      // Shift+Tab at the last.
      std::ptrdiff_t next = index < 0 ? (back ? n - 1 : 0) : (index + (back ? n - 1 : 1)) % n;
      SetSelectedGameObject(&list[static_cast<std::size_t>(next)]->object());
    }
    return;
  }
  if (!sel || captured) return;
  AxisEventData axis(this);
  if (in.GetKeyDown(KeyCode::LeftArrow))
    axis.moveDir = MoveDirection::Left;
  else if (in.GetKeyDown(KeyCode::RightArrow))
    axis.moveDir = MoveDirection::Right;
  else if (in.GetKeyDown(KeyCode::UpArrow))
    axis.moveDir = MoveDirection::Up;
  else if (in.GetKeyDown(KeyCode::DownArrow))
    axis.moveDir = MoveDirection::Down;
  if (axis.moveDir != MoveDirection::None)
    ExecuteEvents::Execute<IMoveHandler>(sel, axis, &IMoveHandler::OnMove);
  // OnMove may have moved the selection, so a Return in the same frame goes to the object selected
  // now.
  if ((sel = selected_.get()) == nullptr) return;
  BaseEventData e(this);
  if (in.GetKeyDown(KeyCode::Return) || in.GetKeyDown(KeyCode::KeypadEnter)) {
    ExecuteEvents::Execute<ISubmitHandler>(sel, e, &ISubmitHandler::OnSubmit);
  } else if (in.GetKeyDown(KeyCode::Escape)) {
    ExecuteEvents::Execute<ICancelHandler>(sel, e, &ICancelHandler::OnCancel);
  }
}

}  // namespace engine
