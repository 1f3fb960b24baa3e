// Whole frames of the game's tavern scene drawn for real by Mesa's software rasteriser (llvmpipe) at
// 1280x720, the way a player without a GPU sees them: a new game's tavern, and the large tavern of
// 2,000 props on six storeys with 200 walking figures on its ground floor, each with its scenery,
// interface and camera, once it has faded in. The time is the whole frame: building, submitting and
// rasterising (glFinish inside). Each iteration opens both taverns and draws
//   empty_low_ms       the new game's tavern at Low
//   furnished_low_ms   the large tavern at Low
//   furnished_high_ms  the large tavern at High, the peer
//   low_vs_empty       furnished_low / empty_low
//   low_vs_high        furnished_low / furnished_high
//   triangles_low      triangles of the furnished tavern's screen view at Low (drawn meshes)
//   triangles          the same at High
// The label is the driver's renderer string; the counter software is 1 when the game takes it for a
// software rasteriser.
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "bench/BenchUtil.h"
#include "bench/LargeTavern.h"
#include "engine/core/Runtime.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "engine/render/figure/Figure.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/SdlWindow.h"
#include "game/core/AllSavableModels.h"
#include "game/core/TutorialModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/TavernController.h"

namespace {

using namespace engine;

constexpr int kCustomers = 200;
constexpr int kLow = 0;
constexpr int kHigh = 2;
// A tavern fades in from its loading cover for about 0.6 s; frames under the cover hide it.
constexpr int kSettleFrames = 60;

// The game's own tavern scene, with its scenery, interface and camera: a new game's tavern, and the
// large tavern of 2,000 props on six storeys with 200 figures walking on its ground floor.
struct GameTavern {
  GameTavern() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("GALLIUM_NOOP", "0", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    services.runtime.screen().SetResolution(1280, 720, false);
    WindowOptions options;
    options.hidden = true;
    options.vsync = false;
    window = std::make_unique<SdlWindow>(services.runtime.screen(), options);
    backend = std::make_unique<GlRenderBackend>(*window);
  }
  ~GameTavern() { services.runtime.LoadSceneNow(SceneIndices::MainMenu); }

  bool Open(bool furnished) {
    Runtime& rt = services.runtime;
    rt.LoadSceneNow(SceneIndices::MainMenu);
    rt.Frame(1.0 / 60);
    AllSavableModels& root = furnished ? bench::LargeTavern() : AllSavableModels::NewGame(false);
    root.TutorialModel->IsFinished = true;
    if (!root.Save(true) || !AllSavableModels::Load(AllSavableModels::AutoSaveFileName)) return false;
    rt.LoadSceneNow(SceneIndices::Tavern);
    rt.Frame(1.0 / 60);
    if (!TavernController::tavernController.get()) return false;
    if (furnished) {
      for (int i = 0; i < kCustomers; ++i) {
        FigureLooks looks;
        looks.shirt = Color(0.2f + (i % 7) * 0.1f, 0.3f, 0.5f);
        looks.hat = static_cast<FigureHat>(i % 4);
        Figure& f = Figure::Create(rt, kit, looks);
        f.transform().set_position(Vec3(-31.0f + (i % 20) * 1.4f, 0.0f, -3.5f + (i / 20) * 2.0f));
        f.SetPose(FigurePose::Walk);
      }
    }
    for (int i = 0; i < kSettleFrames; ++i)
      rt.Frame(1.0 / 60);
    return true;
  }
  double Draw(int level) {
    services.runtime.renderScene().quality().SetQualityLevel(level);
    for (int i = 0; i < 3; ++i) {
      services.runtime.Frame(1.0 / 60);
      backend->Render(services.runtime);
    }
    services.runtime.Frame(1.0 / 60);
    glFinish();
    const auto t0 = std::chrono::steady_clock::now();
    backend->Render(services.runtime);
    glFinish();
    return bench::Ms(std::chrono::steady_clock::now() - t0);
  }

  bench::SceneServices services;
  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<GlRenderBackend> backend;
  FigureKit kit = FigureKit::Make();
};

// The triangles of the last frame's last view, which is the screen's.
double ScreenTriangles(const FrameBuilder& frame) {
  double triangles = 0;
  for (const DrawRun& run : frame.view(frame.viewCount() - 1).opaque)
    triangles += static_cast<double>(run.mesh->triangles().size() / 3) * run.count;
  return triangles;
}

void GameTavernFrames(benchmark::State& state) {
  GameTavern t;
  std::vector<double> emptyLow, furnishedLow, furnishedHigh;
  double lowTriangles = 0;
  for (auto _ : state) {
    if (!t.Open(false)) {
      state.SkipWithError("the new game's tavern did not open");
      break;
    }
    emptyLow.push_back(t.Draw(kLow));
    if (!t.Open(true)) {
      state.SkipWithError("the large tavern did not open");
      break;
    }
    furnishedLow.push_back(t.Draw(kLow));
    lowTriangles = ScreenTriangles(t.backend->frame());
    furnishedHigh.push_back(t.Draw(kHigh));
  }
  const double e = bench::Median(emptyLow), l = bench::Median(furnishedLow), h = bench::Median(furnishedHigh);
  state.counters["empty_low_ms"] = e;
  state.counters["furnished_low_ms"] = l;
  state.counters["furnished_high_ms"] = h;
  state.counters["low_vs_empty"] = e > 0 ? l / e : 0;
  state.counters["low_vs_high"] = h > 0 ? l / h : 0;
  state.counters["triangles"] = ScreenTriangles(t.backend->frame());
  state.counters["triangles_low"] = lowTriangles;
  state.counters["software"] = t.window->softwareRenderer() ? 1 : 0;
  state.SetLabel(t.window->rendererName());
}
BENCHMARK(GameTavernFrames)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
