// One frame of a busy tavern drawn through the OpenGL backend: 2,000 props of 40 models, 150 walking
// figures and a 300-widget interface, with instanced batches against the peer of one draw call per
// object, in the same run and the same picture. Runs on SDL's offscreen driver (Mesa's OpenGL through
// EGL), so it needs no display.
//
// The time is the CPU's work to build and submit the frame: bringing the batches up to the figures'
// new poses, uploads and every GL call with the driver's own work for it. Mesa's software renderer
// shades vertices on the calling thread, which would bury that work under the same vertex load for
// both, so the program runs Mesa's no-op driver (GALLIUM_NOOP=1: every call is validated and accepted,
// nothing is drawn), which leaves on the CPU what a hardware driver would. GALLIUM_NOOP=0 in the
// environment draws for real.
// The figures' animation runs outside the timed part; the interface lists are the same in both.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/figure/Figure.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/SdlWindow.h"
#include "engine/render/models/ModelLibrary.h"

namespace {

using namespace engine;

constexpr int kModels = 40;
constexpr int kProps = 2000;
constexpr int kFigures = 150;
constexpr int kWidgets = 300;

// 40 models of 4 to 9 parts each, all shapes.
ModelDefinition MakeModel(int k) {
  ModelDefinition m;
  m.name = "model" + std::to_string(k);
  m.defaultColor = Color(0.3f + 0.015f * k, 0.25f, 0.2f);
  const int parts = 4 + k % 6;
  for (int p = 0; p < parts; ++p) {
    ModelPart part;
    part.shape = static_cast<PartShape>((k + p) % static_cast<int>(PartShape::Count));
    part.size = Vec3(0.3f + 0.05f * (p % 3), 0.2f + 0.1f * ((k + p) % 4), 0.3f + 0.04f * (k % 5));
    part.offset = Vec3(0.25f * (p % 3) - 0.25f, 0.15f + 0.2f * p, 0.2f * ((p + k) % 2));
    part.slot = p == 0 ? ColorSlot::Chosen : static_cast<ColorSlot>(p % 5);
    m.parts.push_back(part);
  }
  return m;
}

// 300 panels and icons in three textures, as the interface toolkit submits them: one list, one
// command per run of the same texture.
class Widgets : public UiLayerSource {
 public:
  Widgets() {
    for (Image2D& atlas : atlases) {
      atlas.width = atlas.height = 256;
      atlas.rgba.assign(256 * 256 * 4, 200);
      atlas.version = 1;
    }
    for (int t = 0; t < 3; ++t) {
      const auto first = static_cast<std::uint32_t>(list.indices.size());
      for (int i = t * kWidgets / 3; i < (t + 1) * kWidgets / 3; ++i) {
        const float x = 10.0f + (i % 30) * 40.0f, y = 10.0f + (i / 30) * 30.0f;
        const auto v = static_cast<std::uint32_t>(list.vertices.size());
        const glm::u8vec4 c(230, 210, 170, 230);
        list.vertices.push_back({{x, y, 0}, {0, 0}, c});
        list.vertices.push_back({{x + 36, y, 0}, {1, 0}, c});
        list.vertices.push_back({{x + 36, y + 26, 0}, {1, 1}, c});
        list.vertices.push_back({{x, y + 26, 0}, {0, 1}, c});
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
          list.indices.push_back(v + k);
      }
      list.commands.push_back({&atlases[t],
                               nullptr,
                               first,
                               static_cast<std::uint32_t>(list.indices.size()) - first,
                               {0, 0, -1, -1}});
    }
  }
  void BuildDrawLists(UiDrawQueue& queue) override { queue.Submit(list); }
  Image2D atlases[3];
  UiDrawList list;
};

// Stands in for the runtime's backend while the game frame runs, so that no frame is built there:
// bringing the batches up to date is part of what is measured.
class NoDrawing : public RenderBackend {
 public:
  void Render(Runtime&) override {}
  void RenderCamera(Runtime&, Camera&) override {}
  bool ReadPixels(const RenderTexture&, Image2D&) override { return false; }
};

// The scene, its window and the backend, made once for the whole program.
struct Tavern {
  Tavern() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("GALLIUM_NOOP", "1", 0);
    rt.screen().SetResolution(1280, 720, false);
    WindowOptions options;
    options.hidden = true;
    options.vsync = false;
    window = std::make_unique<SdlWindow>(rt.screen(), options);
    backend = std::make_unique<GlRenderBackend>(*window);
    rt.SetRenderBackend(std::make_unique<NoDrawing>());

    for (int k = 0; k < kModels; ++k)
      models.Add(MakeModel(k));
    for (int i = 0; i < kProps; ++i) {
      Object& prop = models.Instantiate(rt, "model" + std::to_string(i % kModels));
      prop.transform().set_position(Vec3(-25.0f + (i % 50) * 1.0f, 0.0f, -15.0f + (i / 50) * 0.8f));
    }
    for (int i = 0; i < kFigures; ++i) {
      FigureLooks looks;
      looks.shirt = Color(0.2f + (i % 7) * 0.1f, 0.3f, 0.5f);
      looks.beard = i % 3 == 0;
      looks.hat = static_cast<FigureHat>(i % 4);
      Figure& f = Figure::Create(rt, kit, looks);
      f.transform().set_position(Vec3(-15.0f + (i % 15) * 2.0f, 0.0f, -10.0f + (i / 15) * 2.0f));
      f.SetPose(i % 5 == 0 ? FigurePose::Carry : FigurePose::Walk);
      figures.push_back(&f);
    }
    Object& cam = rt.CreateObject("Main Camera");
    cam.transform().set_position(Vec3(0.0f, 22.0f, -32.0f));
    cam.transform().LookAt(Vec3(0.0f));
    cam.AddComponent<Camera>();
    Object& sun = rt.CreateObject("Sun");
    sun.transform().set_eulerAngles(Vec3(50.0f, 150.0f, 0.0f));
    auto& light = sun.AddComponent<Light>();
    light.set_type(LightType::Directional);
    light.set_shadows(LightShadows::Soft);
    for (int i = 0; i < 16; ++i) {
      Object& lamp = rt.CreateObject("Lamp");
      lamp.transform().set_position(Vec3(-20.0f + (i % 8) * 5.5f, 2.0f, -10.0f + (i / 8) * 12.0f));
      lamp.AddComponent<Light>().set_range(6.0f);
    }
    rt.renderScene().AddUiSource(widgets);
  }
  ~Tavern() { rt.renderScene().RemoveUiSource(widgets); }

  // The game frame before drawing: the figures step their poses.
  void Animate() { rt.Frame(1.0 / 60); }

  Runtime rt;
  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<GlRenderBackend> backend;
  ModelLibrary models;
  FigureKit kit = FigureKit::Make();
  std::vector<Figure*> figures;
  Widgets widgets;
};

Tavern& Scene() {
  static Tavern tavern;
  return tavern;
}

void DrawFrame(benchmark::State& state, bool eachObject) {
  Tavern& t = Scene();
  t.backend->set_drawEachObject(eachObject);
  for (int warm = 0; warm < 3; ++warm) {
    t.Animate();
    t.backend->Render(t.rt);
  }
  glFinish();
  for (auto _ : state) {
    state.PauseTiming();
    t.Animate();
    glFinish();  // the previous frame's rasterising is not this frame's cost
    state.ResumeTiming();
    t.backend->Render(t.rt);
  }
  glFinish();
  const RenderStats& s = t.backend->stats();
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["sceneDrawCalls"] = s.opaqueDrawCalls + s.transparentDrawCalls;
  state.counters["shadowDrawCalls"] = s.shadowDrawCalls;
  state.counters["uiDrawCalls"] = s.uiDrawCalls;
  state.counters["instances"] = static_cast<double>(s.instances);
}

void FrameInstanced(benchmark::State& state) {
  DrawFrame(state, false);
}
BENCHMARK(FrameInstanced)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Peer: the same frame with one draw call per object.
void FrameOneCallPerObject(benchmark::State& state) {
  DrawFrame(state, true);
}
BENCHMARK(FrameOneCallPerObject)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
