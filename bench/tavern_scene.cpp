// Building the tavern scene from a large save (2,000 props on six storeys, every storey walled and
// floored over the whole buildable area) and running its frames headless, against the load of the
// same save in the same run:
//   build: loading the tavern scene from the main menu and its first frame, where the controller
//          starts and spawns every prop  vs  AllSavableModels::Load of the autosave (read, parse,
//          records, checks, model initialisation)
//   frame: one frame of the built scene on the null backends  vs  the same load
// Each iteration loads, then builds, then runs frames; the counters give the medians and the ratio,
// of the wall clock (ours_ms, peer_ms, ratio, frame_ms) and of the main thread's CPU time (cpu_ours_ms,
// cpu_peer_ms, cpu_ratio, frame_cpu_ms), which a busy machine disturbs less.
#include <time.h>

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

namespace {

using bench::kProps;
using bench::kStoreys;
using bench::LargeTavern;
using Services = bench::SceneServices;

using bench::Ms;

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void TavernScene(benchmark::State& state) {
  Services services;
  AllSavableModels& root = LargeTavern();
  if (!root.Save(true)) state.SkipWithError("the autosave could not be written");
  std::vector<double> load, build, frame, cpuLoad, cpuBuild, cpuFrame;
  std::size_t spawned = 0, unplaced = 0;
  for (auto _ : state) {
    const double c0 = ThreadCpuMs();
    auto t0 = std::chrono::steady_clock::now();
    auto loaded = AllSavableModels::Load(AllSavableModels::AutoSaveFileName);
    auto t1 = std::chrono::steady_clock::now();
    const double c1 = ThreadCpuMs();
    if (!loaded) {
      state.SkipWithError("the large tavern did not load");
      break;
    }
    const double c2 = ThreadCpuMs();
    auto t2 = std::chrono::steady_clock::now();
    services.runtime.LoadSceneNow(SceneIndices::Tavern);
    services.runtime.Frame(1.0 / 60.0);
    auto t3 = std::chrono::steady_clock::now();
    const double c3 = ThreadCpuMs();
    const TavernController* tavern = TavernController::tavernController.get();
    if (!tavern) {
      state.SkipWithError("the tavern scene did not start");
      break;
    }
    spawned = tavern->InstantiatedPropsList.size();
    unplaced = tavern->UnplacedPropIds.size();
    for (int i = 0; i < 10; ++i) {
      const double g0 = ThreadCpuMs();
      auto f0 = std::chrono::steady_clock::now();
      services.runtime.Frame(1.0 / 60.0);
      auto f1 = std::chrono::steady_clock::now();
      const double g1 = ThreadCpuMs();
      frame.push_back(Ms(f1 - f0));
      cpuFrame.push_back(g1 - g0);
    }
    load.push_back(Ms(t1 - t0));
    build.push_back(Ms(t3 - t2));
    cpuLoad.push_back(c1 - c0);
    cpuBuild.push_back(c3 - c2);
    // Back to the main menu, as a player who quits and then continues. Leaving the tavern saves,
    // which is part of neither figure. Not through the transit scene: that loads the tavern again at
    // once, and the next build would first have to drop it, and save again on its way out.
    state.PauseTiming();
    services.runtime.LoadSceneNow(SceneIndices::MainMenu);
    services.runtime.Frame(1.0 / 60.0);
    state.ResumeTiming();
  }
  bench::ReportMedians(state, build, load);
  state.counters["frame_ms"] = bench::Median(frame);
  const double cpuOurs = bench::Median(cpuBuild), cpuPeer = bench::Median(cpuLoad);
  state.counters["cpu_ours_ms"] = cpuOurs;
  state.counters["cpu_peer_ms"] = cpuPeer;
  state.counters["cpu_ratio"] = cpuPeer > 0.0 ? cpuOurs / cpuPeer : 0.0;
  state.counters["frame_cpu_ms"] = bench::Median(cpuFrame);
  state.counters["spawned"] = static_cast<double>(spawned);
  state.counters["unplaced"] = static_cast<double>(unplaced);
}
BENCHMARK(TavernScene)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
