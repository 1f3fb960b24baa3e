#include "engine/input/Input.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

Input::Input() {
  events_.reserve(64);
  deferred_.reserve(8);
  applying_.reserve(8);
  touches_.reserve(10);
  inputString_.reserve(32);
}

void Input::BeginFrame(InputBackend& backend) {
  down_.reset();
  up_.reset();
  scroll_ = Vec2(0.0f, 0.0f);
  inputString_.clear();
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0.0f, 0.0f);
  }

  mousePresent_ = backend.mousePresent();
  touchSupported_ = backend.touchSupported();
  events_.clear();
  backend.Poll(events_);

  // Last frame's held-back touch events happened before anything polled now.
  applying_.clear();
  applying_.swap(deferred_);
  for (const InputEvent& e : applying_)
    ApplyTouch(e);
  applying_.clear();
  for (const InputEvent& e : events_)
    Apply(e);
}

Touch Input::GetTouch(int index) const {
  if (index < 0 || index >= touchCount()) {
    throw std::out_of_range("Input::GetTouch(" + std::to_string(index) + ") with " +
                            std::to_string(touchCount()) + " touches");
  }
  return touches_[static_cast<std::size_t>(index)];
}

void Input::ResetInputAxes() {
  pressed_.reset();
  down_.reset();
  up_.reset();
  scroll_ = Vec2(0.0f, 0.0f);
  inputString_.clear();
}

void Input::Press(KeyCode key) {
  if (key == KeyCode::None || pressed_[Index(key)]) return;
  pressed_[Index(key)] = true;
  down_[Index(key)] = true;
}

void Input::Release(KeyCode key) {
  if (key == KeyCode::None || !pressed_[Index(key)]) return;
  pressed_[Index(key)] = false;
  up_[Index(key)] = true;
}

void Input::Apply(const InputEvent& e) {
  switch (e.type) {
    case InputEventType::KeyDown:
      if (!e.repeat) Press(e.key);
      if (e.key == KeyCode::Backspace) {
        inputString_ += '\b';
      } else if (e.key == KeyCode::Return || e.key == KeyCode::KeypadEnter) {
        inputString_ += '\n';
      }
      break;
    case InputEventType::KeyUp:
      Release(e.key);
      break;
    case InputEventType::MouseDown:
      Press(MouseButtonKey(e.button));
      break;
    case InputEventType::MouseUp:
      Release(MouseButtonKey(e.button));
      break;
    case InputEventType::MouseMove:
      mouse_ = e.position;
      break;
    case InputEventType::Scroll:
      scroll_ += e.delta;
      break;
    case InputEventType::TouchBegan:
    case InputEventType::TouchMoved:
    case InputEventType::TouchStationary:
    case InputEventType::TouchEnded:
    case InputEventType::TouchCanceled:
      ApplyTouch(e);
      break;
    case InputEventType::Text:
      inputString_ += e.text;
      composition_.clear();
      break;
    case InputEventType::TextEditing:
      composition_ = e.text;
      break;
    case InputEventType::FocusLost:
      composition_.clear();
      // Whatever was held is released where we can no longer see it.
      for (std::size_t i = 1; i < kKeyCodeCount; ++i)
        Release(static_cast<KeyCode>(i));
      for (std::size_t i = 0; i < touches_.size(); ++i) {
        const Touch& t = touches_[i];
        ApplyTouch(InputEvent::TouchEvent(InputEventType::TouchCanceled, t.fingerId, t.position));
      }
      break;
  }
}

Touch* Input::FindTouch(int fingerId) {
  for (Touch& t : touches_) {
    if (t.fingerId == fingerId) return &t;
  }
  return nullptr;
}

bool Input::HasDeferred(int fingerId) const {
  return std::any_of(deferred_.begin(), deferred_.end(),
                     [&](const InputEvent& e) { return e.fingerId == fingerId; });
}

void Input::ApplyTouch(const InputEvent& e) {
  Touch* t = FindTouch(e.fingerId);
  const bool endedThisFrame = t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
  const bool ending = e.type == InputEventType::TouchEnded || e.type == InputEventType::TouchCanceled;
  // Keep the finger's events in order, and never let a later event hide a Began or an end. A backend
  // that taps faster than two frames per tap for long would grow the backlog without end: past the
  // cap, events apply at once and some edges merge.
  const bool mustWait =
      HasDeferred(e.fingerId) || endedThisFrame || (ending && t && t->phase == TouchPhase::Began);
  if (mustWait && deferred_.size() < kMaxDeferred) {
    deferred_.push_back(e);
    return;
  }

  if (!t) {
    if (ending) return;  // never saw it start (it began before we had focus)
    Touch fresh;
    fresh.fingerId = e.fingerId;
    fresh.position = e.position;
    fresh.phase = TouchPhase::Began;
    touches_.push_back(fresh);
    return;
  }

  t->deltaPosition += e.position - t->position;
  t->position = e.position;
  switch (e.type) {
    case InputEventType::TouchBegan:
      t->phase = TouchPhase::Began;  // the backend lost the finger's end; start over
      break;
    case InputEventType::TouchMoved:
      if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      break;
    case InputEventType::TouchEnded:
      t->phase = TouchPhase::Ended;
      break;
    case InputEventType::TouchCanceled:
      t->phase = TouchPhase::Canceled;
      break;
    default:
      break;
  }
  // A finger that only just touched has not moved yet, whatever happened since.
  if (t->phase == TouchPhase::Began) t->deltaPosition = Vec2(0.0f, 0.0f);
}

}  // namespace engine
