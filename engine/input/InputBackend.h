#pragma once

#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

// Where input comes from: the window system, or a script in tests. Polled once at the start of
// every frame; appends this frame's events in the order they happened.
class InputBackend {
 public:
  virtual ~InputBackend() = default;
  virtual void Poll(std::vector<InputEvent>& events) = 0;

  // What the device offers; read by Input on every poll.
  virtual bool mousePresent() const { return true; }
  virtual bool touchSupported() const { return false; }

  // A text field asks for typed text while it has the focus, and says where its caret is (pixels,
  // origin bottom left) so that an input method opens its window beside it. Text events may come
  // without the request too (desktop windows start with text input on).
  virtual void StartTextInput(Vec2 caretPosition, Vec2 caretSize) {
    (void)caretPosition;
    (void)caretSize;
  }
  virtual void StopTextInput() {}
};

// No device at all: headless runs.
class NullInputBackend : public InputBackend {
 public:
  void Poll(std::vector<InputEvent>&) override {}
};

}  // namespace engine
