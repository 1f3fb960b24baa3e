#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/input/InputBackend.h"
#include "engine/input/TerminationSignal.h"

union SDL_Event;

namespace engine {

// Keyboard, mouse, wheel, touch, typed text and the window's own events from SDL. Poll is the one
// place that takes events from SDL (SDL_PollEvent): input goes to the frame's Input, window events go
// to the callbacks below, which the app sets.
//
// Positions are pixels with the origin at the bottom left: a pointer over the top-left pixel reads
// (0, height - 1). Letters and punctuation follow the keyboard layout (an AZERTY keyboard's A key is
// KeyCode::A; layouts without Latin letters fall back to the key's place); digits, the keypad,
// function and navigation keys are the physical keys.
class SdlInputBackend : public InputBackend {
 public:
  struct Options {
    // Also take SIGTERM as a quit request (TerminationSignal). Only one backend at a time may.
    bool handleTerminationSignal = true;
  };

  // Starts SDL's event subsystem; the window may be made before or after. Throws std::runtime_error
  // when SDL cannot start it.
  explicit SdlInputBackend(Options options);
  SdlInputBackend() : SdlInputBackend(Options{}) {}
  ~SdlInputBackend() override;
  SdlInputBackend(const SdlInputBackend&) = delete;
  SdlInputBackend& operator=(const SdlInputBackend&) = delete;

  // The window was closed, the system asked the program to end, or SIGTERM came. Called once per
  // request, from Poll.
  std::function<void()> onQuitRequested;
  // The window's drawing area changed size: width and height in pixels.
  std::function<void(int, int)> onWindowResized;
  // The window must be drawn again (uncovered, restored).
  std::function<void()> onWindowExposed;
  // The window gained (true) or lost the keyboard focus. Input sees it as well.
  std::function<void(bool)> onFocusChanged;

  void Poll(std::vector<InputEvent>& events) override;
  bool touchSupported() const override;
  void StartTextInput(Vec2 caretPosition, Vec2 caretSize) override;
  void StopTextInput() override;

  // The size that turns positions of events naming no known window (pushed ones, in tests) until
  // a window reports its size.
  void set_windowSize(int width, int height);
  int windowWidth() const { return width_; }
  int windowHeight() const { return height_; }
  // A quit was asked at least once.
  bool quitRequested() const { return quitRequested_; }

  static KeyCode KeyCodeFromSdl(std::int32_t keycode, int scancode);

 private:
  struct Finger {
    std::int64_t touch;
    std::int64_t finger;
    bool down;
  };
  struct Window {
    int width, height;     // pixels
    float scaleX, scaleY;  // pixels per window unit
  };

  void Translate(const SDL_Event& event, std::vector<InputEvent>& events);
  void RequestQuit();
  Window WindowOf(std::uint32_t windowId);
  Vec2 MousePosition(std::uint32_t windowId, int x, int y);
  void MoveMouse(Vec2 position, std::vector<InputEvent>& events);
  int FingerSlot(std::int64_t touch, std::int64_t finger, bool take);

  std::unique_ptr<TerminationSignal> termination_;
  std::vector<Finger> fingers_;  // index = the finger id the game sees
  std::size_t pollStart_ = 0;    // where this poll's events begin
  Vec2 mouse_{-1.0f, -1.0f};
  int width_ = 0;
  int height_ = 0;
  bool quitRequested_ = false;
};

}  // namespace engine
