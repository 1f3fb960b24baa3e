#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector.h"

namespace engine {

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen as the game sees it this frame. Positions in pixels, origin bottom left.
struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f, 0.0f};
  Vec2 deltaPosition{0.0f, 0.0f};  // moved since the previous frame
  TouchPhase phase = TouchPhase::Began;
  float deltaTime = 0;  // the backends carry no timestamps yet: always 0
  int tapCount = 1;
};

enum class InputEventType : std::uint8_t {
  KeyDown,
  KeyUp,
  MouseDown,
  MouseUp,
  MouseMove,
  Scroll,
  TouchBegan,
  TouchMoved,
  TouchStationary,
  TouchEnded,
  TouchCanceled,
  Text,
  FocusLost,
  TextEditing,  // the input method's text being composed, not typed yet (empty: composition over)
};

// Something that happened between two frames, as a backend reports it. Pixel positions have their
// origin at the bottom left of the window.
struct InputEvent {
  InputEventType type = InputEventType::FocusLost;
  KeyCode key = KeyCode::None;  // KeyDown, KeyUp
  bool repeat = false;          // KeyDown from the keyboard's auto-repeat while held
  int button = 0;               // MouseDown, MouseUp: 0 left, 1 right, 2 middle
  int fingerId = 0;             // Touch*
  Vec2 position{0.0f, 0.0f};    // MouseMove, Touch*
  Vec2 delta{0.0f, 0.0f};       // Scroll: x sideways, y up (away from the user) positive
  std::string text;             // Text, TextEditing: UTF-8

  static InputEvent KeyDown(KeyCode key, bool repeat = false) {
    InputEvent e;
    e.type = InputEventType::KeyDown;
    e.key = key;
    e.repeat = repeat;
    return e;
  }
  static InputEvent KeyUp(KeyCode key) {
    InputEvent e;
    e.type = InputEventType::KeyUp;
    e.key = key;
    return e;
  }
  static InputEvent MouseDown(int button) {
    InputEvent e;
    e.type = InputEventType::MouseDown;
    e.button = button;
    return e;
  }
  static InputEvent MouseUp(int button) {
    InputEvent e;
    e.type = InputEventType::MouseUp;
    e.button = button;
    return e;
  }
  static InputEvent MouseMove(Vec2 position) {
    InputEvent e;
    e.type = InputEventType::MouseMove;
    e.position = position;
    return e;
  }
  static InputEvent Scroll(Vec2 delta) {
    InputEvent e;
    e.type = InputEventType::Scroll;
    e.delta = delta;
    return e;
  }
  static InputEvent TouchEvent(InputEventType type, int fingerId, Vec2 position) {
    InputEvent e;
    e.type = type;
    e.fingerId = fingerId;
    e.position = position;
    return e;
  }
  static InputEvent Text(std::string_view utf8) {
    InputEvent e;
    e.type = InputEventType::Text;
    e.text = utf8;
    return e;
  }
  static InputEvent TextEditing(std::string_view utf8) {
    InputEvent e;
    e.type = InputEventType::TextEditing;
    e.text = utf8;
    return e;
  }
  static InputEvent FocusLost() {
    InputEvent e;
    e.type = InputEventType::FocusLost;
    return e;
  }
};

}  // namespace engine
