// Floor occlusion on a large save (2,000 props on six storeys, every storey walled and floored over the
// whole buildable area), viewed from the top floor so that the props of five storeys are looked at:
//   frame: one frame of the built scene with a camera that moved since the last frame (every frame
//          looks at the props again)  vs  the same frame with the occlusion given no camera, so that
//          it does nothing. added_ms is the difference of the medians; the target is at most 0.15 ms.
//          still_added_ms is the same for frames whose camera stood still, which look at nothing.
//   allocations: heap allocations made by the occlusion's forced updates, per update; the target
//          is none.
//   rebuild: the tile grid rebuilt after a wall edit  vs  clearing a grid of the same size, the floor
//          of any rebuild; the target is under 2 ms.
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchUtil.h"
#include "bench/LargeTavern.h"
#include "engine/core/Runtime.h"
#include "engine/io/DataFolders.h"
#include "engine/io/Prefs.h"
#include "engine/math/Random.h"
#include "engine/render/models/ModelLibrary.h"
#include "engine/ui/UiContext.h"
#include "game/building/DynamicOcclusion.h"
#include "game/building/PropController.h"
#include "game/core/AllSavableModels.h"
#include "game/core/GameServices.h"
#include "game/core/SingleInstances.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/shell/Scenes.h"
#include "game/core/tavern/TavernController.h"
#include "tests/support/AllocationCounter.h"

namespace {

using bench::kProps;
using bench::kStoreys;
using bench::LargeTavern;
using Services = bench::SceneServices;

using bench::Ms;

// The tavern scene built from the large save and viewed from its top floor; none when it did not start.
TavernController* BuildLargeTavern(benchmark::State& state, Services& services) {
  AllSavableModels& root = LargeTavern();
  if (!root.Save(true)) state.SkipWithError("the autosave could not be written");
  if (!AllSavableModels::Load(AllSavableModels::AutoSaveFileName)) {
    state.SkipWithError("the large tavern did not load");
    return nullptr;
  }
  services.runtime.LoadSceneNow(SceneIndices::Tavern);
  services.runtime.Frame(1.0 / 60.0);
  TavernController* tavern = TavernController::tavernController.get();
  if (!tavern || !tavern->dynamicOcclusion || !tavern->dynamicOcclusion->mainCamera) {
    state.SkipWithError("the tavern scene did not start with its occlusion");
    return nullptr;
  }
  for (int i = 0; i < kStoreys - 1; ++i) {
    tavern->GoFloorUp();
    for (int f = 0; f < 90; ++f)
      services.runtime.Frame(1.0 / 60.0);
  }
  if (TemporaryModel::I()->CurrentLevel != kStoreys - 1) state.SkipWithError("the top floor is not in view");
  return tavern;
}

void OcclusionFrame(benchmark::State& state) {
  Services services;
  TavernController* tavern = BuildLargeTavern(state, services);
  if (!tavern) return;
  DynamicOcclusion& occlusion = *tavern->dynamicOcclusion;
  const engine::Handle<engine::Object> camera = occlusion.mainCamera;
  std::vector<double> with, still, without;
  // The camera controller puts the camera back every frame, so the move is made where the occlusion
  // remembers the camera: every frame then sees a camera that moved.
  const auto frame = [&](bool moved) {
    occlusion.lastFrameCameraPosition =
        camera->transform().position() + engine::Vec3(moved ? 1.0f : 0.0f, 0.0f, 0.0f);
    const auto t0 = std::chrono::steady_clock::now();
    services.runtime.Frame(1.0 / 60.0);
    return Ms(std::chrono::steady_clock::now() - t0);
  };
  for (auto _ : state) {
    occlusion.mainCamera = camera;
    const int before = occlusion.Evaluations();
    with.push_back(frame(true));
    if (occlusion.Evaluations() != before + 1) state.SkipWithError("the frame did not look at the props");
    still.push_back(frame(false));
    occlusion.mainCamera = {};
    without.push_back(frame(true));
  }
  occlusion.mainCamera = camera;

  // Forced updates alone, outside the frame, with the allocations they make.
  const std::span<PropController* const> props(tavern->InstantiatedPropsList);
  occlusion.Update(props, true);
  constexpr int kUpdates = 50;
  std::vector<double> updates;
  updates.reserve(kUpdates);
  const testsupport::AllocationScope allocations;
  for (int i = 0; i < kUpdates; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    occlusion.Update(props, true);
    updates.push_back(Ms(std::chrono::steady_clock::now() - t0));
  }
  const std::size_t allocated = allocations.count();

  bench::ReportMedians(state, with, without);
  state.counters["added_ms"] = bench::Median(with) - bench::Median(without);
  state.counters["still_added_ms"] = bench::Median(still) - bench::Median(without);
  state.counters["update_ms"] = bench::Median(updates);
  state.counters["allocations_per_update"] = static_cast<double>(allocated) / kUpdates;
  state.counters["props"] = static_cast<double>(props.size());
  int hidden = 0;
  for (const PropController* prop : props)
    hidden += prop && !prop->object().activeSelf() ? 1 : 0;
  state.counters["hidden"] = hidden;
  services.runtime.LoadSceneNow(SceneIndices::MainMenu);
}
BENCHMARK(OcclusionFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void OcclusionGridRebuild(benchmark::State& state) {
  Services services;
  TavernController* tavern = BuildLargeTavern(state, services);
  if (!tavern) return;
  DynamicOcclusion& occlusion = *tavern->dynamicOcclusion;
  const std::unique_ptr<bool[]> plain = std::make_unique<bool[]>(DynamicOcclusion::IsTileLength);
  std::vector<double> rebuild, clear;
  int edit = 0;
  for (auto _ : state) {
    // A wall of the top floor put up in the saved building, or taken down again.
    state.PauseTiming();
    const engine::Vec3 wall(-28.0f + 4.0f * static_cast<float>((edit / 2) % 6), 20.0f, 4.0f);
    if (edit++ % 2 == 0) {
      StructureModel::I()->AddWall(TavernData::StructureType::Wall, wall, 0,
                                   TavernData::WallType::NormalStone, TavernData::WallType::NormalStone);
    } else {
      StructureModel::I()->RemoveWall(wall);
    }
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    occlusion.FillIsTile();
    auto t1 = std::chrono::steady_clock::now();
    std::fill_n(plain.get(), DynamicOcclusion::IsTileLength, false);
    benchmark::DoNotOptimize(plain.get());
    auto t2 = std::chrono::steady_clock::now();
    rebuild.push_back(Ms(t1 - t0));
    clear.push_back(Ms(t2 - t1));
  }
  bench::ReportMedians(state, rebuild, clear);
  int full = 0;
  for (int storey = 0; storey < kStoreys; ++storey)
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 6; ++j)
        full += occlusion.HasFullTileAt(storey, -32.0f + 4.0f * i, -4.0f + 4.0f * j) ? 1 : 0;
  state.counters["full_tiles"] = full;
  services.runtime.LoadSceneNow(SceneIndices::MainMenu);
}
BENCHMARK(OcclusionGridRebuild)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
