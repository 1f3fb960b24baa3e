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
#include "bench/LargeTavern.h"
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

using bench::kProps;
using bench::kStoreys;
using bench::LargeTavern;
using Services = bench::SceneServices;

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
