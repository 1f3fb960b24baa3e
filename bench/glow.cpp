// The hover glow's cost per frame on a large tavern (2,000 props on six storeys, every storey walled
// and floored), headless, against the same frames with no glow running, in the same run:
//   ours: a frame while the pointer has just moved from one prop to the next, so that one glow fades
//         in and one fades out (the usual worst case: the glows of props the pointer crossed)
//   peer: a frame of the same scene with no fade running (the prop hovered last stays lit, idle)
// The game is paused for both (the glow runs in real time). Headless: on the OpenGL backend a glowing
// prop adds one draw call (its own copy of its materials) and one uniform per material.
// Targets: at most 0.15 ms added per frame (added_ms, of the main thread's CPU time) and no allocation
// in a fading frame (allocs_per_fade_frame; the frame the hover moves swaps materials and may).
#include <time.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchUtil.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/io/DataFolders.h"
#include "engine/io/Prefs.h"
#include "engine/math/Random.h"
#include "engine/render/models/ModelLibrary.h"
#include "engine/ui/UiContext.h"
#include "game/building/BuildingMaterials.h"
#include "game/building/PropController.h"
#include "game/core/AllSavableModels.h"
#include "game/core/GameServices.h"
#include "game/core/SingleInstances.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/shell/Scenes.h"
#include "game/core/tavern/TavernController.h"
#include "game/ui/GlowObject.h"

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

constexpr int kProps = 2000;
constexpr int kStoreys = 6;

class Services {
 public:
  Services() {
    std::random_device rd;
    folders_.writable = std::filesystem::temp_directory_path() / ("brimwold-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(folders_.writable);
    folders_.readOnly = engine::DataFolders::ExecutableDir() / "data";
    prefs_ = std::make_unique<engine::Prefs>(folders_.writable / engine::Prefs::kFileName);
    ui_ = std::make_unique<engine::UiContext>(folders_.readOnly);
    services_.folders = folders_;
    services_.prefs = prefs_.get();
    services_.random = &random_;
    services_.ui = ui_.get();
    models_.LoadFolder(folders_.readOnly / "models");
    services_.models = &models_;
    services_.runtime = &runtime;
    GameServices::Install(&services_);
    RegisterScenes(runtime);
  }
  ~Services() {
    runtime.Shutdown();
    SingleInstances::ResetAll();
    GameServices::Install(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folders_.writable, ec);
  }

  // Before the runtime, which shows the models to its end.
 private:
  engine::ModelLibrary models_;

 public:
  engine::Runtime runtime;

 private:
  engine::DataFolders folders_;
  std::unique_ptr<engine::Prefs> prefs_;
  std::unique_ptr<engine::UiContext> ui_;
  engine::Random random_{7u};
  GameServices services_;
};

// A new game with six storeys researched, walled round and floored over the whole buildable area
// (tile centres x -32 to -4, z -4 to 16), and 2,000 one-cell props spread evenly over the storeys.
AllSavableModels& LargeTavern() {
  AllSavableModels& root = AllSavableModels::NewGame(false);
  root.TutorialModel->IsFinished = true;
  using Research = TechTreeModel::TechTreeResearchType;
  for (Research floor :
       {Research::Floor2, Research::Floor3, Research::Floor4, Research::Floor5, Research::Floor6})
    TechTreeModel::I()->ResearchedTechs.push_back(floor);

  StructureModel& structure = *StructureModel::I();
  structure.WallDataList.clear();
  structure.FloorDataList.clear();
  for (int level = 0; level < kStoreys; ++level) {
    const float y = 4.0f * static_cast<float>(level);
    for (int i = 0; i < 8; ++i) {
      for (float z : {-6.0f, 18.0f}) {
        TavernData::WallData wall;
        wall.StructureType = TavernData::StructureType::Wall;
        wall.Position = engine::Vec3(-32.0f + 4.0f * static_cast<float>(i), y, z);
        wall.Level = level;
        structure.WallDataList.push_back(wall);
      }
    }
    for (int j = 0; j < 6; ++j) {
      for (float x : {-34.0f, -2.0f}) {
        TavernData::WallData wall;
        wall.StructureType = TavernData::StructureType::Wall;
        wall.Position = engine::Vec3(x, y, -4.0f + 4.0f * static_cast<float>(j));
        wall.Rotation = 90;
        wall.Level = level;
        structure.WallDataList.push_back(wall);
      }
    }
    for (int i = 0; i < 8; ++i) {
      for (int j = 0; j < 6; ++j) {
        TavernData::FloorData tile;
        tile.Position = engine::Vec3(-32.0f + 4.0f * static_cast<float>(i), y + 0.02f,
                                     -4.0f + 4.0f * static_cast<float>(j));
        tile.FloorType = TavernData::FloorType::Wood;
        structure.FloorDataList.push_back(tile);
      }
    }
  }

  TavernModel& tavern = *root.TavernModelBase;
  tavern.PropStates.clear();
  const int kinds[] = {3, 6, 1100, 1101, 1115};
  for (int i = 0; i < kProps; ++i) {
    const VisualSettings::PropInfo& info = VisualSettings::I()->GetPropInfo(kinds[i % 5]);
    const int onStorey = i / kStoreys;
    PropState state;
    state.Id = tavern.HighestPropId++;
    state.PrefabId = info.PrefabId;
    state.PropType = info.PropType;
    state.X = -16 + onStorey % 32;
    state.Y = -12 + onStorey / 32;
    state.Level = i % kStoreys;
    state.Width = info.Width;
    state.Height = info.Height;
    state.Rotation = (i % 4) * 90;
    state.Color = info.DefaultColor;
    tavern.AddNewPropState(state);
  }
  return root;
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void GlowPerFrame(benchmark::State& state) {
  Services services;
  LargeTavern();
  services.runtime.LoadSceneNow(SceneIndices::Tavern);
  for (int i = 0; i < 60; ++i)
    services.runtime.Frame(1.0 / 60.0);
  const TavernController* tavern = TavernController::tavernController.get();
  if (!tavern || tavern->InstantiatedPropsList.size() < 8) {
    state.SkipWithError("the tavern scene did not start");
    return;
  }
  // Props the pointer crosses, one after another; those a click opens glow already.
  std::vector<GlowObject*> glows;
  for (std::size_t i = 0; i < tavern->InstantiatedPropsList.size() && glows.size() < 8; i += 97) {
    PropController* prop = tavern->InstantiatedPropsList[i];
    if (!prop->outline) prop->outline = &GlowObject::AddTo(prop->object());
    glows.push_back(prop->outline.get());
  }
  services.runtime.Frame(1.0 / 60.0);  // the new glows start
  // Paused, so that the customers' arrivals and the autosave, which allocate on their own schedule,
  // stay out of both series; the glow fades in real time all the same.
  services.runtime.time().set_timeScale(0.0f);
  glows[0]->TurnOn(BuildingMaterials::AddonsMaterialOutline);
  for (int i = 0; i < 60; ++i)
    services.runtime.Frame(1.0 / 60.0);

  constexpr int kFrames = 12;
  std::vector<double> ours, peer, switching;
  long fadeAllocations = 0, peerAllocations = 0, fadeFrames = 0, peerFrames = 0;
  std::size_t hovered = 0;
  const auto frame = [&](std::vector<double>& into, long* allocs) {
    const long a0 = allocations.load(std::memory_order_relaxed);
    const double c0 = ThreadCpuMs();
    services.runtime.Frame(1.0 / 60.0);
    into.push_back(ThreadCpuMs() - c0);
    if (allocs) *allocs += allocations.load(std::memory_order_relaxed) - a0;
  };
  for (auto _ : state) {
    for (int i = 0; i < kFrames; ++i, ++peerFrames)
      frame(peer, &peerAllocations);
    // The pointer moves on to the next prop.
    glows[hovered]->TurnOff(nullptr);  // lit since the last move
    hovered = (hovered + 1) % glows.size();
    glows[hovered]->TurnOn(BuildingMaterials::AddonsMaterialOutline);
    frame(switching, nullptr);
    for (int i = 0; i < kFrames; ++i, ++fadeFrames)
      frame(ours, &fadeAllocations);
    // Settled: the prop left stays lit, idle, for the next frames without a fade.
    state.PauseTiming();
    for (int i = 0; i < 60; ++i)
      services.runtime.Frame(1.0 / 60.0);
    state.ResumeTiming();
  }
  bench::ReportMedians(state, ours, peer);
  state.counters["added_ms"] = bench::Median(ours) - bench::Median(peer);
  state.counters["switch_ms"] = bench::Median(switching);
  state.counters["allocs_per_fade_frame"] =
      fadeFrames ? static_cast<double>(fadeAllocations) / static_cast<double>(fadeFrames) : 0.0;
  state.counters["allocs_per_peer_frame"] =
      peerFrames ? static_cast<double>(peerAllocations) / static_cast<double>(peerFrames) : 0.0;
  state.counters["added_allocs_per_frame"] =
      state.counters["allocs_per_fade_frame"] - state.counters["allocs_per_peer_frame"];
  state.counters["props"] = static_cast<double>(tavern->InstantiatedPropsList.size());
}
BENCHMARK(GlowPerFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
