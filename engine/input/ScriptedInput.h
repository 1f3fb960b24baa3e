#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "engine/input/InputBackend.h"

namespace engine {

class Time;

// Input for tests, written ahead frame by frame:
//
//   auto owned = std::make_unique<ScriptedInput>(runtime.time());
//   ScriptedInput* script = owned.get();  // the runtime owns it: the raw pointer is good for as long
//   runtime.SetInputBackend(std::move(owned));  // as the runtime keeps this backend
//   script->At(1).MouseMove({10, 20}).MouseDown(0);
//   script->At(3).MouseUp(0).Tap(KeyCode::Escape);
//   script->Hold(KeyCode::W, 5, 9);
//
// Frame numbers are the runtime's time().frameCount() (the first frame is 1). Built with the runtime's
// Time, the script reads that clock when polled, so it may be installed at any point. Built without
// one, it counts its own polls instead: then install it before the first frame, or its numbers run
// behind the runtime's. Events for a frame the clock has already passed arrive late, with a warning.
class ScriptedInput : public InputBackend {
 public:
  class FrameScript {
   public:
    FrameScript& Event(InputEvent event);
    FrameScript& KeyDown(KeyCode key) { return Event(InputEvent::KeyDown(key)); }
    FrameScript& KeyRepeat(KeyCode key) { return Event(InputEvent::KeyDown(key, true)); }
    FrameScript& KeyUp(KeyCode key) { return Event(InputEvent::KeyUp(key)); }
    // Down and up within this one frame.
    FrameScript& Tap(KeyCode key) { return KeyDown(key).KeyUp(key); }
    FrameScript& MouseMove(Vec2 position) { return Event(InputEvent::MouseMove(position)); }
    FrameScript& MouseDown(int button) { return Event(InputEvent::MouseDown(button)); }
    FrameScript& MouseUp(int button) { return Event(InputEvent::MouseUp(button)); }
    // Moves there, then presses and releases within this frame.
    FrameScript& Click(int button, Vec2 position) {
      return MouseMove(position).MouseDown(button).MouseUp(button);
    }
    FrameScript& Scroll(float dy) { return Event(InputEvent::Scroll(Vec2(0.0f, dy))); }
    FrameScript& Scroll(Vec2 delta) { return Event(InputEvent::Scroll(delta)); }
    FrameScript& TouchBegan(int fingerId, Vec2 position) {
      return TouchAt(InputEventType::TouchBegan, fingerId, position);
    }
    FrameScript& TouchMoved(int fingerId, Vec2 position) {
      return TouchAt(InputEventType::TouchMoved, fingerId, position);
    }
    FrameScript& TouchStationary(int fingerId, Vec2 position) {
      return TouchAt(InputEventType::TouchStationary, fingerId, position);
    }
    FrameScript& TouchEnded(int fingerId, Vec2 position) {
      return TouchAt(InputEventType::TouchEnded, fingerId, position);
    }
    FrameScript& TouchCanceled(int fingerId, Vec2 position) {
      return TouchAt(InputEventType::TouchCanceled, fingerId, position);
    }
    FrameScript& Text(std::string_view utf8) { return Event(InputEvent::Text(utf8)); }
    FrameScript& TextEditing(std::string_view utf8) { return Event(InputEvent::TextEditing(utf8)); }
    FrameScript& FocusLost() { return Event(InputEvent::FocusLost()); }

   private:
    friend class ScriptedInput;
    FrameScript(ScriptedInput& owner, std::int64_t frame) : owner_(owner), frame_(frame) {}
    FrameScript& TouchAt(InputEventType type, int fingerId, Vec2 position) {
      return Event(InputEvent::TouchEvent(type, fingerId, position));
    }
    ScriptedInput& owner_;
    std::int64_t frame_;
  };

  // Counts its own polls.
  ScriptedInput() = default;
  // Follows the runtime's frame count; the clock must outlive the script (the runtime's does).
  explicit ScriptedInput(const Time& clock) : clock_(&clock) {}

  // Events of the given frame, delivered in the order written. Throws std::logic_error for a frame
  // that was already polled.
  FrameScript At(std::int64_t frame);
  // Held from `fromFrame` through `toFrame` (GetKey true in both), released in the frame after.
  ScriptedInput& Hold(KeyCode key, std::int64_t fromFrame, std::int64_t toFrame);
  // Delivered at the next poll, after that frame's scripted events.
  ScriptedInput& Queue(InputEvent event);

  // The frame number of the last poll (0 before the first).
  std::int64_t lastPolledFrame() const { return lastPolled_; }
  // Scripted events not delivered yet.
  std::size_t pendingEvents() const;

  void set_mousePresent(bool present) { mousePresent_ = present; }
  void set_touchSupported(bool supported) { touchSupported_ = supported; }
  bool mousePresent() const override { return mousePresent_; }
  bool touchSupported() const override { return touchSupported_; }

  void Poll(std::vector<InputEvent>& events) override;

 private:
  void Add(std::int64_t frame, InputEvent event);

  const Time* clock_ = nullptr;
  std::int64_t polls_ = 0;
  std::int64_t lastPolled_ = 0;
  std::map<std::int64_t, std::vector<InputEvent>> frames_;
  std::vector<InputEvent> queued_;
  bool mousePresent_ = true;
  bool touchSupported_ = false;
};

}  // namespace engine
