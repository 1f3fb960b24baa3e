#pragma once

#include <bitset>
#include <string>
#include <vector>

#include "engine/input/InputBackend.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector.h"

namespace engine {

// Input state of the current frame, rebuilt from the backend's events at the start of each frame.
// Edges (GetKeyDown, GetKeyUp, scroll, typed text) last exactly one frame. A key pressed and released
// between two frames reads down, up and held in that frame, and not held in the next.
//
// Touches: each finger reports one phase per frame. A finger that began this frame shows Began even if
// it moved or lifted within the same frame: its end is reported in the next frame, so nobody misses
// either edge. A finger that did not move reads Stationary; an ended or cancelled one is gone the
// frame after. Touches do not move the mouse.
//
// Typed text: Text events in order; Backspace adds '\b' and Return / keypad Enter add '\n' (auto-repeat
// included), so an input field can replay a frame's typing in order.
class Input {
 public:
  Input();

  // Called by the frame loop first thing in every frame.
  void BeginFrame(InputBackend& backend);

  bool GetKey(KeyCode key) const { return held(key); }
  bool GetKeyDown(KeyCode key) const { return down_[Index(key)]; }
  bool GetKeyUp(KeyCode key) const { return up_[Index(key)]; }
  // 0 left, 1 right, 2 middle, up to 6; anything else reads false.
  bool GetMouseButton(int button) const { return GetKey(MouseButtonKey(button)); }
  bool GetMouseButtonDown(int button) const { return GetKeyDown(MouseButtonKey(button)); }
  bool GetMouseButtonUp(int button) const { return GetKeyUp(MouseButtonKey(button)); }

  // Pixels, origin bottom left, z 0. Where the mouse was last seen; it may lie outside the window.
  Vec3 mousePosition() const { return Vec3(mouse_.x, mouse_.y, 0.0f); }
  // Wheel movement this frame: y positive away from the user.
  Vec2 mouseScrollDelta() const { return scroll_; }

  int touchCount() const { return static_cast<int>(touches_.size()); }
  // Throws std::out_of_range unless 0 <= index < touchCount().
  Touch GetTouch(int index) const;
  // In the order the fingers touched down.
  const std::vector<Touch>& touches() const { return touches_; }

  // Any key or mouse button held / gone down this frame.
  bool anyKey() const { return (pressed_ | down_).any(); }
  bool anyKeyDown() const { return down_.any(); }
  const std::string& inputString() const { return inputString_; }
  // The input method's text being composed, kept until it changes, is committed (a Text event) or
  // focus goes; empty when nothing is being composed. The caret is in characters.
  const std::string& compositionString() const { return composition_; }
  int compositionCursor() const { return compositionCursor_; }
  // Whether the window has the keyboard focus (true until a backend says otherwise).
  bool hasFocus() const { return hasFocus_; }
  // This frame's events in the order the backend reported them, key repeats included (text editing
  // replays them to keep keys and typed text in order).
  const std::vector<InputEvent>& events() const { return events_; }

  bool mousePresent() const { return mousePresent_; }
  bool touchSupported() const { return touchSupported_; }

  // Forgets this frame's edges, scroll and text, and treats every held key and button as released
  // without an up edge: a key still held reads false until it is pressed again. Touches stay.
  void ResetInputAxes();

 private:
  using KeySet = std::bitset<kKeyCodeCount>;
  static constexpr std::size_t kMaxDeferred = 64;
  static std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }
  bool held(KeyCode key) const { return key != KeyCode::None && (pressed_[Index(key)] || down_[Index(key)]); }

  void Apply(const InputEvent& event);
  void Press(KeyCode key);
  void Release(KeyCode key);
  void ApplyTouch(const InputEvent& event);
  Touch* FindTouch(int fingerId);
  bool HasDeferred(int fingerId) const;

  KeySet pressed_;  // physically down, as far as we know
  KeySet down_;
  KeySet up_;
  Vec2 mouse_{0.0f, 0.0f};
  Vec2 scroll_{0.0f, 0.0f};
  std::string inputString_;
  std::string composition_;
  int compositionCursor_ = 0;
  bool hasFocus_ = true;
  std::vector<Touch> touches_;
  std::vector<InputEvent> events_;
  std::vector<InputEvent> deferred_;  // touch events held back for the next frame
  std::vector<InputEvent> applying_;
  bool mousePresent_ = true;
  bool touchSupported_ = false;
};

}  // namespace engine
