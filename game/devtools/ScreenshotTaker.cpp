/*
 * Cuts fixed squares out of drawn frames and saves them as PNG icons, one at a time when a whole
 * series is photographed. A request only queues a callback for the next frame; pending_ counts the
 * callbacks still to run, and the routines wait for it to reach 0 before they change what stands
 * before the camera. Each request carries its own failure flag, which lets a series stop at the
 * first file that cannot be written.
 */
#include "game/devtools/ScreenshotTaker.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/platform/Png.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/ScreenRect.h"
#include "game/characters/agents/ModularCharacterRandomizer.h"
#include "game/core/DateTimeUtil.h"
#include "game/core/GameServices.h"

std::string ScreenshotTaker::GetPath(const std::string& name, const std::string& folder) {
  return GameServices::PersistentDataPath() + "/Textures/Icons/" + folder + "/" + name + ".png";
}

void ScreenshotTaker::Update() {
  const engine::Input& input = runtime().input();
  if (input.GetKeyDown(engine::KeyCode::R)) PhotographLooks();
  if (input.GetKeyDown(engine::KeyCode::T)) PhotographProps();
  if (input.GetKeyDown(engine::KeyCode::Y)) {
    const int seed = runtime().random().Range(0, 1000);
    // The same seed dresses the character and names the file, so a picture tells which seed made
    // it.
    if (ModularCharacterRandomizer* character = modularCharacter.get()) character->Randomize(seed);
    StartRoutine(HelpForModularCharacter(seed));
  }
}

engine::RoutineHandle ScreenshotTaker::PhotographLooks() {
  return StartRoutine(Help());
}

engine::RoutineHandle ScreenshotTaker::PhotographProps() {
  return StartRoutine(HelpForProps());
}

void ScreenshotTaker::TakeScreenshotForPortrait(const std::string& name) {
  TakeScreenshot(name, Portrait, std::make_shared<bool>(false));
}

void ScreenshotTaker::TakeScreenshotForProp(const std::string& name) {
  TakeScreenshot(name, Prop, std::make_shared<bool>(false));
}

void ScreenshotTaker::TakeScreenshot(const std::string& name, const Capture& capture,
                                     std::shared_ptr<bool> failed) {
  const std::string path = GetPath(name, capture.folder);
  ++pending_;
  lastFailed_ = failed;
  engine::Handle<ScreenshotTaker> self(this);
  // The callback may run after this component is gone, so it holds copies and a handle instead of
  // this. The icon is still written then; only the count is skipped.
  runtime().renderer().CaptureNextFrame([self, path, capture, failed](const engine::Image2D& screen) {
    const engine::Image2D icon =
        engine::CopyScreenRect(screen, capture.left, capture.bottom, capture.width, capture.height);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    engine::Log::Info("Screenshot taken and saved to: " + path);
    if (!engine::WritePng(path, icon)) {
      engine::Log::Error("Cannot write the icon " + path);
      *failed = true;
    }
    // Lowered after a failed write too, or Written would wait for ever.
    if (ScreenshotTaker* taker = self.get()) --taker->pending_;
  });
}

engine::WaitUntil ScreenshotTaker::Written() const {
  // Waits for all outstanding pictures, including those another key press asked for.
  return engine::WaitUntil{[this] { return pending_ == 0; }};
}

engine::Routine ScreenshotTaker::Help() {
  for (std::size_t i = 0; i < materials.size(); ++i) {
    if (engine::MeshRenderer* renderer = meshRenderer.get()) renderer->set_sharedMaterial(materials[i]);
    auto failed = std::make_shared<bool>(false);
    TakeScreenshot(namePrefix + std::to_string(i), Portrait, failed);
    // The picture is taken on a later frame, so moving on to the next material before this wait
    // would photograph the wrong look.
    co_await Written();
    if (*failed) co_return;
  }
}

engine::Routine ScreenshotTaker::HelpForProps() {
  engine::Object* parent = propsParent.get();
  if (!parent) co_return;
  const std::size_t count = parent->transform().childCount();
  for (std::size_t i = 0; i < count; ++i) {
    parent = propsParent.get();
    // The parent may have been destroyed or have lost children during the wait, so it is looked up
    // again for each prop.
    if (!parent || i >= parent->transform().childCount()) co_return;
    for (std::size_t j = 0; j < parent->transform().childCount(); ++j)
      parent->transform().GetChild(j).object().SetActive(j == i);
    engine::Object& prop = parent->transform().GetChild(i).object();
    auto failed = std::make_shared<bool>(false);
    // A prop named "Chair" ends up as Props/chair.png; names that differ only in case share one
    // file.
    TakeScreenshot(DateTimeUtil::selectedCulture().ToLower(prop.name()), Prop, failed);
    co_await Written();
    if (*failed) co_return;
  }
}

engine::Routine ScreenshotTaker::HelpForModularCharacter(int seed) {
  TakeScreenshot("adventurer_" + std::to_string(seed), Portrait, std::make_shared<bool>(false));
  co_await Written();
}
