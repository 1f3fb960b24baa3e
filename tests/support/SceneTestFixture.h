#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/input/ScriptedInput.h"
#include "engine/math/Vector.h"
#include "engine/ui/UiContext.h"
#include "tests/support/GameTestServices.h"

namespace testsupport {

// One interface context for the whole test program (fonts and atlas are read once), from the
// repository's data/.
engine::UiContext& SharedUiContext();

// The frame stepping of every scene fixture: the fixture's runtime run frame by frame, 1/60 s each
// unless asked otherwise. A fixture that does more in a frame than the runtime does (the hub's
// ticks, settling path searches) overrides StepFrame.
class FrameStepper {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  explicit FrameStepper(engine::Runtime& runtime) : stepped_(runtime) {}
  virtual ~FrameStepper() = default;
  FrameStepper(const FrameStepper&) = delete;
  FrameStepper& operator=(const FrameStepper&) = delete;

  // One frame; a number of frames is Frames(n).
  void Frame(double seconds = kFrame) { StepFrame(seconds); }
  void Frame(int) = delete;
  void Frames(int n);
  // The frames of `seconds` of game time, rounded to the nearest whole frame.
  void RunSeconds(double seconds);
  // Runs frames until `done` holds, at most `maxFrames`; false when it never held. A bound in
  // seconds is RunUntilSeconds.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 600);
  bool RunUntil(const std::function<bool()>& done, double) = delete;
  // The same for at most `maxSeconds` of frames (whole frames, rounded down).
  bool RunUntilSeconds(const std::function<bool()>& done, double maxSeconds);
  // The number of the frame the next Frame runs, for scripted input.
  std::int64_t NextFrame() const;

 protected:
  virtual void StepFrame(double seconds);

 private:
  engine::Runtime& stepped_;
};

// Game services, a runtime with the null backends and scripted input, the interface context and the
// game's scenes registered. Frames are 1/60 s of real time.
class SceneTest : public ::testing::Test, public FrameStepper {
 protected:
  SceneTest();
  ~SceneTest() override;

  // The active object of that name, or a test failure.
  engine::Object& Named(const std::string& name);
  // Presses the button on the object of that name by calling it (for set-up; tests of what a player
  // can reach use Click).
  void Press(const std::string& name);

  // The player's pointer and keys, through the input backend: the event system, the interface's
  // ray cast and the scene's pointer picking see them as they see a player's.
  void MoveTo(engine::Vec2 screen);
  // Moves there, presses a frame later and lets go the frame after, then runs a frame more.
  void ClickAt(engine::Vec2 screen);
  void TapKey(engine::KeyCode key);
  // The middle of an interface element's rectangle on the screen.
  engine::Vec2 ScreenOf(const engine::Object& element) const;
  // Where a world point appears through the main camera.
  engine::Vec2 ScreenOfWorld(const engine::Vec3& world) const;
  // Clicks the middle of the named active element as the player would. Fails the test (and clicks
  // nothing) when the interface's top-most element there is neither it nor inside it, so a button
  // hidden under another one cannot pass.
  void Click(const std::string& name);
  void Click(const engine::Object& element);
  // The interface's top-most element under a screen point (none when nothing is there).
  engine::Object* TopElementAt(engine::Vec2 screen) const;
  const engine::Scene& scene() { return runtime.scenes().activeScene(); }

  GameTestServices services;
  engine::Runtime runtime;
  engine::ScriptedInput* script = nullptr;
};

}  // namespace testsupport
