#include "tests/support/SceneTestFixture.h"

#include <cstdlib>
#include <filesystem>

#include "engine/ui/Selectable.h"
#include "game/core/Scenes.h"

namespace testsupport {

namespace {
std::filesystem::path DataFolder() {
  if (const char* env = std::getenv("BRIMWOLD_TEST_DATA"); env && *env) return env;
  for (auto dir = std::filesystem::current_path(); !dir.empty(); dir = dir.parent_path()) {
    if (std::filesystem::exists(dir / "data" / "fonts.json")) return dir / "data";
    if (dir == dir.parent_path()) break;
  }
  return "data";
}
}  // namespace

engine::UiContext& SharedUiContext() {
  static engine::UiContext context(DataFolder());
  return context;
}

SceneTest::SceneTest() {
  auto input = std::make_unique<engine::ScriptedInput>(runtime.time());
  script = input.get();
  runtime.SetInputBackend(std::move(input));
  services.services().ui = &SharedUiContext();
  services.services().runtime = &runtime;
  RegisterScenes(runtime);
}

SceneTest::~SceneTest() {
  runtime.Shutdown();
  services.services().runtime = nullptr;
}

void SceneTest::Frame() {
  runtime.Frame(1.0 / 60.0);
}

void SceneTest::Frames(int n) {
  for (int i = 0; i < n; ++i)
    Frame();
}

bool SceneTest::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Frame();
  }
  return done();
}

engine::Object& SceneTest::Named(const std::string& name) {
  engine::Object* o = runtime.Find(name);
  if (!o) throw std::runtime_error("No active object named " + name);
  return *o;
}

void SceneTest::Press(const std::string& name) {
  engine::Button* button = Named(name).GetComponent<engine::Button>();
  if (!button) throw std::runtime_error(name + " is no button");
  button->Press();
}

}  // namespace testsupport
