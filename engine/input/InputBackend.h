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
};

// No device at all: headless runs.
class NullInputBackend : public InputBackend {
 public:
  void Poll(std::vector<InputEvent>&) override {}
};

}  // namespace engine
