// The HUD's per-frame cost (its after-frame work, the warning list and the canvas rebuild) with every
// label changing each frame, against the same HUD with nothing changing. A label whose text did not
// change must cost no text layout and no allocation: the counters layouts and allocs are per frame.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "engine/io/Prefs.h"
#include "engine/math/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/GameServices.h"
#include "game/core/SettingsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/shell/Scenes.h"
#include "game/ui/NotificationCenter.h"
#include "game/ui/UiController.h"

namespace {
std::atomic<long> allocations{0};
}

// The replacements pair malloc with free; GCC cannot see that and warns where it inlines them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

std::filesystem::path DataFolder() {
  for (auto dir = std::filesystem::current_path(); !dir.empty(); dir = dir.parent_path()) {
    if (std::filesystem::exists(dir / "data" / "fonts.json")) return dir / "data";
    if (dir == dir.parent_path()) break;
  }
  return "data";
}

// A running tavern scene of a new game with its HUD, after its uncover.
struct Tavern {
  Tavern()
      : writable(std::filesystem::temp_directory_path() / "brimwold-bench-hud"),
        prefs(writable / engine::Prefs::kFileName),
        random(7u),
        ui(DataFolder()) {
    std::filesystem::create_directories(writable);
    services.folders.writable = writable;
    services.folders.readOnly = DataFolder();
    services.prefs = &prefs;
    services.random = &random;
    services.ui = &ui;
    services.runtime = &runtime;
    GameServices::Install(&services);
    RegisterScenes(runtime);
    AllSavableModels::NewGame(false);
    TutorialModel::I()->IsFinished = true;
    SettingsModel::I()->TimeFormat = SettingsModel::TimeFormatType::European;
    runtime.LoadSceneNow(SceneIndices::Tavern);
    for (int i = 0; i < 60; ++i)
      runtime.Frame(1.0 / 60.0);
    hud = UiController::I;
    StaffInfo unhappy;
    unhappy.Type = StaffType::Waitress;
    unhappy.Name = "Mira";
    StaffModel::I()->StaffInfos.push_back(unhappy);
  }
  ~Tavern() {
    runtime.Shutdown();
    GameServices::Install(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(writable, ec);
  }
  std::uint64_t Layouts() const {
    std::uint64_t n = 0;
    for (engine::Text* t : hud->GameUi()->GetComponentsInChildren<engine::Text>(true))
      n += t->layoutCount();
    return n;
  }
  // The HUD's own work of one frame.
  void HudFrame() {
    hud->LateTick();
    hud->notificationCenter->Refresh();
    for (engine::Canvas* c : ui.canvases())
      c->Refresh();
  }

  std::filesystem::path writable;
  engine::Prefs prefs;
  engine::Random random;
  engine::UiContext ui;
  GameServices services;
  engine::Runtime runtime;
  UiController* hud = nullptr;
};

void Run(benchmark::State& state, bool changing) {
  Tavern tavern;
  StaffInfo& employee = StaffModel::I()->StaffInfos.back();
  for (int i = 0; i < 10; ++i)
    tavern.HudFrame();
  const std::uint64_t layoutsBefore = tavern.Layouts();
  const long allocationsBefore = allocations.load();
  int frame = 0;
  for (auto _ : state) {
    if (changing) {
      ++frame;
      // Money, the clock's minute, the guests' header and a warning row change every frame.
      TavernModel::I()->ChangeMoney(frame % 2 ? 7 : -3, SummaryItem::Bonuses);
      TimeModel::I()->DayTimer = 10.0f + 0.3f * static_cast<float>(frame % 1000);
      employee.Name[0] = frame % 2 ? 'M' : 'N';
      employee.Mood = 0;
    }
    tavern.HudFrame();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["layouts"] = static_cast<double>(tavern.Layouts() - layoutsBefore) / frames;
  state.counters["allocs"] = static_cast<double>(allocations.load() - allocationsBefore) / frames;
}

void HudFrameEveryLabelChanging(benchmark::State& state) {
  Run(state, true);
}
void HudFrameNothingChanging(benchmark::State& state) {
  Run(state, false);
}

BENCHMARK(HudFrameEveryLabelChanging)->Unit(benchmark::kMicrosecond);
BENCHMARK(HudFrameNothingChanging)->Unit(benchmark::kMicrosecond);

}  // namespace
