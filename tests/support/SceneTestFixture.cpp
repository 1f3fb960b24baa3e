/*
 * Runs game scenes frame by frame under a test's control and plays the part of the player.
 * SceneTest wires the services, the shared interface context and a scripted input backend into one
 * runtime. Pointer and key helpers schedule events for frames still to come and then run those
 * frames, so input takes effect only through stepping. Click adds a check of what lies under the
 * pointer before it sends anything.
 */
#include "tests/support/SceneTestFixture.h"

#include <cstdlib>
#include <filesystem>

#include "engine/render/Camera.h"
#include "engine/render/RenderScene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/core/shell/Scenes.h"

namespace testsupport {

namespace {
// A non-empty environment variable wins. Otherwise the search climbs from the working directory to
// the first folder holding data/fonts.json, so tests can start from a build folder below the
// repository. The root is its own parent, which ends the loop.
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

void FrameStepper::StepFrame(double seconds) {
  stepped_.Frame(seconds);
}

void FrameStepper::Frames(int n) {
  for (int i = 0; i < n; ++i)
    Frame();
}

void FrameStepper::RunSeconds(double seconds) {
  // 0.11 s is 6.6 frames; adding 0.5 and truncating gives 7. RunUntilSeconds truncates the same
  // 6.6 to 6.
  Frames(static_cast<int>(seconds / kFrame + 0.5));
}

// The condition is tested before each frame and once more after the last, so one that already
// holds costs no frame.
bool FrameStepper::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Frame();
  }
  return done();
}

bool FrameStepper::RunUntilSeconds(const std::function<bool()>& done, double maxSeconds) {
  return RunUntil(done, static_cast<int>(maxSeconds / kFrame));
}

std::int64_t FrameStepper::NextFrame() const {
  return stepped_.time().frameCount() + 1;
}

// The base class only stores this reference, since the runtime member is constructed after it.
SceneTest::SceneTest() : FrameStepper(runtime) {
  auto input = std::make_unique<engine::ScriptedInput>(runtime.time());
  // The runtime takes ownership of the backend below; script is a plain pointer for scheduling
  // events.
  script = input.get();
  runtime.SetInputBackend(std::move(input));
  services.services().ui = &SharedUiContext();
  // A test before may have left another language's font.
  SharedUiContext().set_defaultFont(SharedUiContext().fonts().defaultFont().name());
  services.services().runtime = &runtime;
  RegisterScenes(runtime);
}

SceneTest::~SceneTest() {
  // Shuts down while the services still point to the runtime, so that objects being torn down can
  // reach it.
  runtime.Shutdown();
  services.services().runtime = nullptr;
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

namespace testsupport {

void SceneTest::MoveTo(engine::Vec2 screen) {
  script->At(NextFrame()).MouseMove(screen);
  Frame();
}

// With 10 frames counted so far, the move falls in frame 11, the press in 12 and the release in
// 13; the four frames run are 11 to 14.
void SceneTest::ClickAt(engine::Vec2 screen) {
  const std::int64_t next = NextFrame();
  script->At(next).MouseMove(screen);
  script->At(next + 1).MouseDown(0);
  script->At(next + 2).MouseUp(0);
  Frames(4);
}

void SceneTest::TapKey(engine::KeyCode key) {
  script->At(NextFrame()).Tap(key);
  Frame();
}

engine::Vec2 SceneTest::ScreenOf(const engine::Object& element) const {
  const auto* rect = element.GetComponent<engine::RectTransform>();
  if (!rect) throw std::runtime_error(element.name() + " is no interface element");
  const engine::Rect box = rect->worldRect();
  return engine::Vec2(box.x + box.width * 0.5f, box.y + box.height * 0.5f);
}

engine::Vec2 SceneTest::ScreenOfWorld(const engine::Vec3& world) const {
  const engine::Camera* camera = const_cast<engine::Runtime&>(runtime).renderScene().mainCamera();
  if (!camera) throw std::runtime_error("no main camera");
  const engine::Vec3 p = camera->WorldToScreenPoint(world);
  return engine::Vec2(p.x, p.y);
}

engine::Object* SceneTest::TopElementAt(engine::Vec2 screen) const {
  auto* events = runtime.FindObjectOfType<engine::EventSystem>();
  if (!events) return nullptr;
  // Takes the first hit that has an object and passes over those without one.
  for (const engine::UiRaycastResult& hit : events->RaycastAll(screen)) {
    if (engine::Object* object = hit.gameObject()) return object;
  }
  return nullptr;
}

void SceneTest::Click(const std::string& name) {
  Click(Named(name));
}

void SceneTest::Click(const engine::Object& element) {
  const engine::Vec2 point = ScreenOf(element);
  const engine::Object* top = TopElementAt(point);
  bool inside = false;
  // Climbs from the element hit to its ancestors, so a label inside a button counts as the button.
  for (const engine::Transform* t = top ? &top->transform() : nullptr; t; t = t->parent())
    inside = inside || &t->object() == &element;
  if (!inside) {
    // Records the failure without throwing, so the test carries on after the skipped click.
    ADD_FAILURE() << element.name() << " is not what the pointer finds at its middle ("
                  << (top ? top->name() : std::string("nothing")) << " is)";
    return;
  }
  ClickAt(point);
}

}  // namespace testsupport
