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
// The figures' animation runs outside the timed part; the interface, the same in both, is laid out
// and drawn inside it.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "engine/core/Runtime.h"
#include "engine/io/DataFolders.h"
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
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"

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

// 300 widgets of the interface toolkit on one screen canvas: 25 panels, each with four lines of
// text (Latin and CJK), three emoji icons, two buttons, a slider and a toggle. The canvas lays
// itself out and rebuilds its draw list in every Render, which is part of what is measured.
class Widgets {
 public:
  Widgets(Runtime& rt, UiContext& ui) {
    Canvas& canvas = UiControls::CreateCanvas(rt, ui, "Bench Canvas");
    const char* icons[] = {"Coin", "Star", "Cheese", "Meat", "Mushroom", "Shield"};
    for (int i = 0; i < 25; ++i) {
      Image& panel = UiControls::CreatePanel(ui, canvas.object());
      Count();
      RectTransform& pr = panel.rectTransform();
      pr.SetAnchors(Vec2(0, 1), Vec2(0, 1));
      pr.set_pivot(Vec2(0, 1));
      pr.set_sizeDelta(Vec2(360, 200));
      pr.set_anchoredPosition(Vec2(10.0f + (i % 5) * 380.0f, -10.0f - (i / 5) * 212.0f));
      Object& p = panel.object();
      const char* lines[] = {"Guests 42", "Ale 3", "欢迎光临", "Rooms 2/5"};
      for (int l = 0; l < 4; ++l) {
        Text& t = UiControls::CreateText(ui, p, lines[l], 20);
        Count();
        t.rectTransform().set_sizeDelta(Vec2(150, 26));
        t.rectTransform().set_anchoredPosition(Vec2(-90, 70 - 28.0f * l));
      }
      for (int k = 0; k < 3; ++k) {
        Image& icon = UiControls::CreateImage(ui, p, icons[(i + k) % 6]);
        Count();
        icon.rectTransform().set_sizeDelta(Vec2(32, 32));
        icon.rectTransform().set_anchoredPosition(Vec2(40 + 40.0f * k, 60));
      }
      for (int k = 0; k < 2; ++k) {
        Button& b = UiControls::CreateButton(ui, p, k ? "Hire" : "Fire");
        Count();
        b.rectTransform().set_sizeDelta(Vec2(120, 40));
        b.rectTransform().set_anchoredPosition(Vec2(-100 + 200.0f * k, -70));
      }
      Slider& s = UiControls::CreateSlider(ui, p);
      Count();
      s.rectTransform().set_sizeDelta(Vec2(150, 24));
      s.rectTransform().set_anchoredPosition(Vec2(80, 10));
      s.set_value(0.1f * static_cast<float>(i % 10));
      Toggle& t = UiControls::CreateToggle(ui, p, "Open");
      Count();
      t.rectTransform().set_sizeDelta(Vec2(150, 30));
      t.rectTransform().set_anchoredPosition(Vec2(80, -25));
    }
  }
  int count = 0;

 private:
  void Count() { ++count; }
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
    widgets = std::make_unique<Widgets>(rt, ui);
    if (widgets->count != kWidgets) std::abort();
  }

  // The game frame before drawing: the figures step their poses.
  void Animate() { rt.Frame(1.0 / 60); }

  UiContext ui{DataFolders::ExecutableDir() / "data"};  // outlives the runtime's canvases
  Runtime rt;
  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<GlRenderBackend> backend;
  ModelLibrary models;
  FigureKit kit = FigureKit::Make();
  std::vector<Figure*> figures;
  std::unique_ptr<Widgets> widgets;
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
