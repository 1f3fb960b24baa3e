#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/UiContext.h"
#include "tests/support/GameTestServices.h"

namespace testsupport {

// One interface context for the whole test program (fonts and atlas are read once), from the
// repository's data/.
engine::UiContext& SharedUiContext();

// Game services, a runtime with the null backends and scripted input, the interface context and the
// game's scenes registered. Frames are 1/60 s of real time.
class SceneTest : public ::testing::Test {
 protected:
  SceneTest();
  ~SceneTest() override;

  void Frame();
  void Frames(int n);
  // Runs frames until `done` holds, at most `maxFrames`; false when it never held.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 600);
  // The active object of that name, or a test failure.
  engine::Object& Named(const std::string& name);
  // Clicks the button on the object of that name as the player would.
  void Press(const std::string& name);
  const engine::Scene& scene() { return runtime.scenes().activeScene(); }

  GameTestServices services;
  engine::Runtime runtime;
  engine::ScriptedInput* script = nullptr;
};

}  // namespace testsupport
