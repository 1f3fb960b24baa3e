// Draws a furnished test scene through the OpenGL backend into a real window (Xvfb with Mesa's
// software OpenGL under scripts/test) and checks the picture.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Png.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/figure/Figure.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/SdlWindow.h"
#include "engine/render/models/ModelLibrary.h"
#include "engine/render/models/ModelMeshBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"
#include "tests/support/gl/Pixels.h"
#include "tests/support/gl/TestWindow.h"

namespace engine {
namespace {

std::filesystem::path DataFolder() {
  const char* env = std::getenv("BRIMWOLD_TEST_DATA");
  return env ? std::filesystem::path(env) : std::filesystem::path("data");
}

using testsupport::ArtifactFolder;
using testsupport::PixelAverage;
using testsupport::Rgb;

// Hue in degrees and saturation (HSV).
void HueSaturation(const Rgb& c, float& hue, float& saturation) {
  const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  const float d = hi - lo;
  saturation = hi > 0 ? d / hi : 0;
  if (d <= 0) {
    hue = 0;
    return;
  }
  if (hi == c.r)
    hue = 60.0f * std::fmod((c.g - c.b) / d + 6.0f, 6.0f);
  else if (hi == c.g)
    hue = 60.0f * ((c.b - c.r) / d + 2.0f);
  else
    hue = 60.0f * ((c.r - c.g) / d + 4.0f);
}

float HueDistance(float a, float b) {
  const float d = std::fmod(std::abs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

// Pixels of the box (screen pixels, rows bottom to top) that differ from `other` by more than
// `threshold` in any channel.
int CountDifferent(const Image2D& a, const Image2D& b, const Rect& box, int threshold) {
  int n = 0;
  for (int y = std::max(0, static_cast<int>(box.yMin()));
       y < std::min(a.height, static_cast<int>(box.yMax())); ++y)
    for (int x = std::max(0, static_cast<int>(box.xMin()));
         x < std::min(a.width, static_cast<int>(box.xMax())); ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
      for (int c = 0; c < 3; ++c)
        if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > threshold) {
          ++n;
          break;
        }
    }
  return n;
}

// The interface of the picture: a parchment panel with a line in each of five scripts, an emoji
// icon, a portrait from a render texture, a slider and a button.
struct TestPanel {
  TestPanel(Runtime& rt, UiContext& ui, const std::shared_ptr<RenderTexture>& portrait) {
    Canvas& canvas = UiControls::CreateCanvas(rt, ui);
    Image& panel = UiControls::CreatePanel(ui, canvas.object());
    RectTransform& pr = panel.rectTransform();
    pr.SetAnchors(Vec2(0, 1), Vec2(0, 1));
    pr.set_pivot(Vec2(0, 1));
    pr.set_sizeDelta(Vec2(760, 620));
    pr.set_anchoredPosition(Vec2(30, -30));
    Object& p = panel.object();
    const char* lines[] = {
        "Welcome to the tavern!",         "Добро пожаловать!", "欢迎光临酒馆！", "酒場へようこそ！",
        "선술집에 오신 것을 환영합니다!",
    };
    const char* fonts[] = {"Regular", "Regular", "ChineseSimplified", "Japanese", "Regular"};
    for (int i = 0; i < 5; ++i) {
      Text& t = UiControls::CreateText(ui, p, lines[i], 34, "Line " + std::to_string(i));
      t.set_font(&ui.font(fonts[i]));
      RectTransform& r = t.rectTransform();
      r.SetAnchors(Vec2(0, 1), Vec2(0, 1));
      r.set_pivot(Vec2(0, 1));
      r.set_sizeDelta(Vec2(500, 48));
      r.set_anchoredPosition(Vec2(48, -44 - 60.0f * i));
      texts.push_back(&t);
      wording.push_back(lines[i]);
    }
    Image& icon = UiControls::CreateImage(ui, p, "Coin", "Icon");
    icon.rectTransform().SetAnchors(Vec2(1, 1), Vec2(1, 1));
    icon.rectTransform().set_sizeDelta(Vec2(96, 96));
    icon.rectTransform().set_anchoredPosition(Vec2(-110, -100));
    iconImage = &icon;
    Object& face = rt.CreateObject("Portrait", &p);
    face.AddComponent<RectTransform>();
    RawImage& raw = face.AddComponent<RawImage>();
    raw.set_renderTexture(portrait.get());
    RectTransform& fr = raw.rectTransform();
    fr.SetAnchors(Vec2(1, 1), Vec2(1, 1));
    fr.set_sizeDelta(Vec2(150, 150));
    fr.set_anchoredPosition(Vec2(-110, -260));
    portraitImage = &raw;
    slider = &UiControls::CreateSlider(ui, p);
    slider->rectTransform().set_anchoredPosition(Vec2(-60, -120));
    slider->rectTransform().set_sizeDelta(Vec2(480, 40));
    slider->set_value(0.65f);
    button = &UiControls::CreateButton(ui, p, "Hire");
    button->rectTransform().set_anchoredPosition(Vec2(0, -220));
  }
  void ShowTexts(bool on) {
    for (std::size_t i = 0; i < texts.size(); ++i)
      texts[i]->set_text(on ? wording[i] : "");
  }

  std::vector<Text*> texts;
  std::vector<std::string> wording;
  Image* iconImage = nullptr;
  RawImage* portraitImage = nullptr;
  Slider* slider = nullptr;
  Button* button = nullptr;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt.screen().SetResolution(1280, 720, false);
    WindowOptions options;
    options.title = "Brimwold window test";
    options.resizable = false;
    options.vsync = false;
    try {
      window = std::make_unique<SdlWindow>(rt.screen(), options);
    } catch (const WindowError& e) {
      GTEST_SKIP() << e.what() << " (scripts/test runs this under Xvfb)";
    }
    auto owned = std::make_unique<GlRenderBackend>(*window);
    backend = owned.get();
    rt.SetRenderBackend(std::move(owned));
    ASSERT_TRUE(library.LoadFolder(DataFolder() / "models").empty());
  }
  void TearDown() override {
    rt.Shutdown();
    rt.SetRenderBackend(std::make_unique<NullRenderBackend>());
    window.reset();
    ui.reset();
  }

  // A camera looking down on a few metres of floor around the origin, lit by the sun from the side.
  Camera& CameraOverARowOfPropsWithASun() {
    Object& camObject = rt.CreateObject("Main Camera");
    camObject.transform().set_position(Vec3(0.0f, 6.0f, -9.0f));
    camObject.transform().LookAt(Vec3(0.0f, 0.5f, 0.0f));
    Camera& camera = camObject.AddComponent<Camera>();
    camera.set_fieldOfView(50.0f);
    Object& sun = rt.CreateObject("Sun");
    sun.transform().set_eulerAngles(Vec3(50.0f, -30.0f, 0.0f));
    sun.AddComponent<Light>().set_type(LightType::Directional);
    return camera;
  }

  Image2D Draw() {
    Image2D picture;
    backend->CaptureNextFrame([&](const Image2D& frame) { picture = frame; });
    rt.Frame(1.0 / 60);
    return picture;
  }

  Runtime rt;
  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<UiContext> ui;  // outlives the canvases, which go in TearDown
  GlRenderBackend* backend = nullptr;
  ModelLibrary library;
};

TEST(WindowSizeTest, TheWindowCannotBeMadeSmallerThanItsMinimum) {
  Runtime runtime;
  runtime.screen().SetResolution(1280, 720, false);
  WindowOptions options;
  options.title = "Brimwold window size test";
  options.minimumWidth = 1024;
  options.minimumHeight = 720;
  options.vsync = false;
  std::unique_ptr<SdlWindow> window;
  try {
    window = std::make_unique<SdlWindow>(runtime.screen(), options);
  } catch (const WindowError& e) {
    GTEST_SKIP() << e.what() << " (scripts/test runs this under Xvfb)";
  }
  struct Case {
    int w, h;
    int expectedW, expectedH;
  };
  for (const Case c : {Case{800, 600, 1024, 720}, Case{1024, 500, 1024, 720}, Case{1100, 800, 1100, 800}}) {
    runtime.screen().SetResolution(c.w, c.h, false);
    window->OnResized();
    EXPECT_EQ(runtime.screen().width(), c.expectedW) << c.w << "x" << c.h;
    EXPECT_EQ(runtime.screen().height(), c.expectedH) << c.w << "x" << c.h;
  }
}

TEST_F(WindowTest, AFurnishedSceneShowsItsPropsInTheirColoursWithTheInterfaceOnTop) {
  RenderScene& scene = rt.renderScene();
  scene.quality().SetQualityLevel(2);
  scene.settings().ambientLight = Color(0.42f, 0.4f, 0.46f);
  scene.settings().fog = true;
  scene.settings().fogColor = Color(0.55f, 0.6f, 0.7f);
  scene.settings().fogStartDistance = 30.0f;
  scene.settings().fogEndDistance = 70.0f;

  Object& camObject = rt.CreateObject("Main Camera");
  camObject.set_tag("MainCamera");
  camObject.transform().set_position(Vec3(0.0f, 11.0f, -17.0f));
  camObject.transform().LookAt(Vec3(0.0f, 0.0f, -1.0f));
  Camera& camera = camObject.AddComponent<Camera>();
  camera.set_fieldOfView(50.0f);
  camera.set_backgroundColor(Color(0.55f, 0.6f, 0.7f));

  Object& sunObject = rt.CreateObject("Sun");
  sunObject.transform().set_eulerAngles(
      Vec3(50.0f, 150.0f, 0.0f));  // from behind the room: shadows fall towards us
  Light& sun = sunObject.AddComponent<Light>();
  sun.set_type(LightType::Directional);
  sun.set_color(Color(1.0f, 0.93f, 0.8f));
  sun.set_intensity(1.1f);
  sun.set_shadows(LightShadows::Soft);
  sun.set_shadowStrength(0.75f);

  // The floor: planks, lit.
  Object& floor = rt.CreateObject("Floor");
  floor.transform().set_position(Vec3(0.0f, -0.1f, 0.0f));
  auto& floorRenderer = floor.AddComponent<MeshRenderer>();
  floorRenderer.set_sharedMesh(ModelMeshBuilder::BuildShape(PartShape::Box, Vec3(30.0f, 0.2f, 24.0f)));
  floorRenderer.set_sharedMaterial(std::make_shared<Material>("Planks", Color(0.55f, 0.42f, 0.3f)));

  // 200 props from the model files: 25 corners of a tavern, each a table with four chairs, two
  // barrels and a lamp; in the middle of the front row a bar counter instead of the table.
  const Color red(0.66f, 0.22f, 0.15f), blue(0.2f, 0.3f, 0.62f), green(0.25f, 0.5f, 0.27f);
  Object* frontTable = nullptr;
  Object* frontCounter = nullptr;
  int made = 0;
  auto place = [&](const char* kind, const Color& chosen, Vec3 at, float yaw) -> Object& {
    Object& prop = library.Instantiate(rt, kind, chosen);
    prop.transform().set_position(at);
    prop.transform().set_eulerAngles(Vec3(0.0f, yaw, 0.0f));
    ++made;
    return prop;
  };
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 5; ++col) {
      const Vec3 c(-10.0f + col * 5.0f, 0.0f, -6.2f + row * 3.6f);
      if (row == 0 && col == 2) {
        frontCounter = &place("barCounter", blue, c + Vec3(0.0f, 0.0f, 0.3f), 180.0f);
        place("woodenChair", Color(0.5f, 0.3f, 0.2f), c + Vec3(-2.4f, 0.0f, 0.2f), 90.0f);
        place("woodenChair", Color(0.5f, 0.3f, 0.2f), c + Vec3(2.4f, 0.0f, 0.2f), -90.0f);
        for (float x : {-1.5f, -0.5f, 0.5f, 1.5f})
          place("barrel", green, c + Vec3(x, 0.0f, 1.5f), 0.0f);
      } else {
        Object& table = place("simpleTable", red, c, 0.0f);
        if (row == 0 && col == 1) frontTable = &table;
        for (float x : {-0.7f, 0.7f}) {
          place("woodenChair", Color(0.55f, 0.36f, 0.2f), c + Vec3(x, 0.0f, -1.25f), 0.0f);
          place("woodenChair", Color(0.55f, 0.36f, 0.2f), c + Vec3(x, 0.0f, 1.25f), 180.0f);
        }
        place("barrel", green, c + Vec3(2.1f, 0.0f, 0.6f), 0.0f);
        place("barrel", green, c + Vec3(2.1f, 0.0f, -0.3f), 0.0f);
      }
      place("lamp", Color(0.18f, 0.16f, 0.15f), c + Vec3(-2.1f, 0.0f, 0.8f), 0.0f);
    }
  }
  ASSERT_EQ(made, 200);
  ASSERT_NE(frontTable, nullptr);
  ASSERT_NE(frontCounter, nullptr);

  // A guest, a grid line and a portrait camera looking at a figure far from the tavern.
  FigureKit kit = FigureKit::Make();
  FigureLooks looks;
  looks.beard = true;
  looks.hat = FigureHat::Pointed;
  looks.hatColor = Color(0.3f, 0.2f, 0.5f);
  Figure& guest = Figure::Create(rt, kit, looks);
  guest.transform().set_position(Vec3(-2.5f, 0.0f, -9.0f));
  guest.transform().set_eulerAngles(Vec3(0.0f, 160.0f, 0.0f));
  guest.SetPose(FigurePose::Cheer);
  auto& line = rt.CreateObject("Line").AddComponent<LineRenderer>();
  line.SetPositions(std::vector<Vec3>{{-6, 0.05f, -10}, {6, 0.05f, -10}});
  line.set_startColor(Color(1.0f, 0.85f, 0.2f));
  line.set_endColor(Color(1.0f, 0.85f, 0.2f));

  Figure& sitter = Figure::Create(rt, kit, FigureLooks());
  sitter.transform().set_position(Vec3(0.0f, -500.0f, 0.0f));
  auto portrait = std::make_shared<RenderTexture>(128, 128);
  Object& portraitCam = rt.CreateObject("Portrait Camera");
  portraitCam.transform().set_position(Vec3(0.0f, -498.5f, 2.2f));
  portraitCam.transform().LookAt(Vec3(0.0f, -498.7f, 0.0f));
  Camera& portraitCamera = portraitCam.AddComponent<Camera>();
  portraitCamera.set_targetTexture(portrait);
  portraitCamera.set_backgroundColor(Color(0.2f, 0.15f, 0.1f, 1.0f));

  ui = std::make_unique<UiContext>(DataFolder());
  TestPanel panel(rt, *ui, portrait);

  rt.Frame(1.0 / 60);  // lets the figure take its pose
  const Image2D picture = Draw();
  panel.ShowTexts(false);
  const RenderStats first = backend->stats();
  const Image2D bare = Draw();  // tells glyph pixels from the parchment under them
  const RenderStats still = backend->stats();
  ASSERT_EQ(picture.width, 1280);
  ASSERT_EQ(picture.height, 720);
  const auto png = ArtifactFolder() / "window_test.png";
  ASSERT_TRUE(WritePng(png, picture)) << png;
  std::printf("picture: %s\n", png.c_str());

  // Not blank: many colours and a spread of brightness.
  std::set<int> colours;
  for (std::size_t i = 0; i < picture.rgba.size(); i += 4 * 7)
    colours.insert((picture.rgba[i] >> 3) << 10 | (picture.rgba[i + 1] >> 3) << 5 |
                   (picture.rgba[i + 2] >> 3));
  EXPECT_GT(colours.size(), 200u);

  // The two props nearest the camera show their material's hue where they are projected.
  struct Probe {
    const char* name;
    Vec3 world;
    Color color;
  };
  const Probe probes[] = {
      {"table top", frontTable->transform().TransformPoint(Vec3(0.3f, 0.83f, -0.3f)), red},
      {"counter body", frontCounter->transform().TransformPoint(Vec3(0.6f, 0.5f, -0.1f)), blue},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.name);
    const Vec3 s = camera.WorldToScreenPoint(p.world);
    ASSERT_GT(s.z, 0.0f);
    const Rgb seen = PixelAverage(picture, static_cast<int>(s.x), static_cast<int>(s.y), 2);
    float hue, saturation, wantHue, wantSaturation;
    HueSaturation(seen, hue, saturation);
    HueSaturation({p.color.r, p.color.g, p.color.b}, wantHue, wantSaturation);
    EXPECT_LT(HueDistance(hue, wantHue), 25.0f) << "seen " << seen.r << " " << seen.g << " " << seen.b;
    EXPECT_GT(saturation, 0.3f);
  }

  // The props kept still, so the second picture took their shadows from the cached map: only the
  // cheering figure's shapes, one call per mesh of its kit, were drawn into it again.
  EXPECT_LT(still.shadowDrawCalls, first.shadowDrawCalls);
  EXPECT_LE(still.shadowDrawCalls, 6);
  EXPECT_EQ(CountDifferent(picture, bare, Rect(1000, 0, 280, 300), 2), 0);
  // A prop that moves is shadowed where it now stands: its batch leaves the cached map, drawn again.
  const Vec3 tableAt = frontTable->transform().position();
  frontTable->transform().set_position(tableAt + Vec3(0.0f, 0.0f, 40.0f));
  Draw();
  EXPECT_GT(backend->stats().shadowDrawCalls, still.shadowDrawCalls + 5);
  frontTable->transform().set_position(tableAt);

  // The interface: glyphs in every text's box, parchment under them, the emoji's colours, the
  // portrait camera's picture (its clear colour at a corner, a figure in the middle).
  for (std::size_t i = 0; i < panel.texts.size(); ++i) {
    SCOPED_TRACE(panel.wording[i]);
    Text& t = *panel.texts[i];
    t.set_text(panel.wording[i]);
    EXPECT_TRUE(t.fits());
    const Rect box = t.rectTransform().worldRect();
    const int ink = CountDifferent(picture, bare, box, 60);
    EXPECT_GT(ink, 0.04f * box.width * box.height) << "glyphs in the text's box";
    const Rgb under =
        PixelAverage(bare, static_cast<int>(box.center().x), static_cast<int>(box.center().y), 2);
    EXPECT_GT(under.r, 0.6f) << "parchment";
    EXPECT_GT(under.r, under.b + 0.1f) << "parchment";
  }
  EXPECT_EQ(CountDifferent(picture, bare, panel.slider->rectTransform().worldRect(), 1), 0)
      << "taking the texts away changed nothing else";
  const Rect icon = panel.iconImage->rectTransform().worldRect();
  std::set<int> iconColours;
  for (int y = static_cast<int>(icon.yMin()); y < static_cast<int>(icon.yMax()); y += 3)
    for (int x = static_cast<int>(icon.xMin()); x < static_cast<int>(icon.xMax()); x += 3) {
      const Rgb c = PixelAverage(picture, x, y, 0);
      float hue, saturation;
      HueSaturation(c, hue, saturation);
      if (saturation > 0.4f) iconColours.insert(static_cast<int>(hue / 20));
    }
  EXPECT_GE(iconColours.size(), 1u) << "the emoji is drawn in colour";
  const Rect face = panel.portraitImage->rectTransform().worldRect();
  const Rgb portraitCorner =
      PixelAverage(picture, static_cast<int>(face.xMin()) + 4, static_cast<int>(face.yMax()) - 4, 1);
  EXPECT_NEAR(portraitCorner.r, 0.2f, 0.03f);
  const Rgb portraitMiddle =
      PixelAverage(picture, static_cast<int>(face.center().x), static_cast<int>(face.center().y), 2);
  EXPECT_GT(std::abs(portraitMiddle.r - 0.2f) + std::abs(portraitMiddle.g - 0.15f), 0.1f);
  // The slider's fill and the button's plaque are drawn where they stand.
  const Rect plaque = panel.button->rectTransform().worldRect();
  const Rgb wood =
      PixelAverage(picture, static_cast<int>(plaque.xMin()) + 12, static_cast<int>(plaque.center().y), 1);
  EXPECT_LT(wood.r, 0.6f) << "the plaque is darker than the parchment";
  EXPECT_GT(wood.r, wood.b) << "and brown";

  // A furnished room in a handful of calls: one per model and colour, one per figure shape, the floor.
  // The portrait camera draws the same batches again into its texture.
  const RenderStats& stats = first;
  EXPECT_EQ(stats.views, 2);
  EXPECT_TRUE(stats.sun);
  EXPECT_TRUE(stats.shadows);
  EXPECT_GE(stats.pointLights, 16);
  EXPECT_LE(stats.opaqueDrawCalls, 2 * 16);
  // The interface: one atlas page for the panel, the glyphs and the emoji; one for the portrait.
  EXPECT_LE(stats.uiDrawCalls, 4);
  EXPECT_EQ(stats.lineDrawCalls, 2);

  Image2D portraitPixels;
  EXPECT_TRUE(backend->ReadPixels(*portrait, portraitPixels));
  EXPECT_EQ(portraitPixels.width, 128);

  // At Low (no shadows, no multisampling, the lamps limited per screen tile) the props keep their
  // colours.
  scene.quality().SetQualityLevel(0);
  const Image2D low = Draw();
  const auto lowPng = ArtifactFolder() / "window_test_low.png";
  ASSERT_TRUE(WritePng(lowPng, low)) << lowPng;
  std::printf("picture: %s\n", lowPng.c_str());
  EXPECT_TRUE(backend->frame().view(1).tiledLights);
  for (const Probe& p : probes) {
    SCOPED_TRACE(std::string("Low: ") + p.name);
    const Vec3 s = camera.WorldToScreenPoint(p.world);
    const Rgb seen = PixelAverage(low, static_cast<int>(s.x), static_cast<int>(s.y), 2);
    float hue, saturation, wantHue, wantSaturation;
    HueSaturation(seen, hue, saturation);
    HueSaturation({p.color.r, p.color.g, p.color.b}, wantHue, wantSaturation);
    EXPECT_LT(HueDistance(hue, wantHue), 25.0f) << "seen " << seen.r << " " << seen.g << " " << seen.b;
  }
}

// At Low a pixel is lit only by the lamps that reach its screen tile: the picture of every lamp on
// every pixel, to the bit.
TEST_F(WindowTest, LampsLimitedToTheirScreenTilesLightThePictureAsAllLampsDo) {
  RenderScene& scene = rt.renderScene();
  QualitySettings::Level tiled = scene.quality().levels()[0];
  ASSERT_GT(tiled.tileLightCount, 0) << "Low limits the lamps per tile";
  QualitySettings::Level everyLamp = tiled;
  everyLamp.tileLightCount = 0;
  scene.quality().SetLevels({tiled, everyLamp});
  scene.settings().ambientLight = Color(0.15f, 0.14f, 0.16f);

  Object& camObject = rt.CreateObject("Main Camera");
  camObject.transform().set_position(Vec3(0.0f, 11.0f, -17.0f));
  camObject.transform().LookAt(Vec3(0.0f, 0.0f, -1.0f));
  Camera& camera = camObject.AddComponent<Camera>();
  camera.set_fieldOfView(50.0f);
  Object& floor = rt.CreateObject("Floor");
  floor.transform().set_position(Vec3(0.0f, -0.1f, 0.0f));
  auto& floorRenderer = floor.AddComponent<MeshRenderer>();
  floorRenderer.set_sharedMesh(ModelMeshBuilder::BuildShape(PartShape::Box, Vec3(30.0f, 0.2f, 24.0f)));
  floorRenderer.set_sharedMaterial(std::make_shared<Material>("Planks", Color(0.55f, 0.42f, 0.3f)));
  const Vec3 lamps[] = {{-9, 0, -6}, {0, 0, -7}, {9, 0, -6}, {-8, 0, 3}, {1, 0, 4}, {8, 0, 5}};
  for (const Vec3& at : lamps) {
    library.Instantiate(rt, "lamp").transform().set_position(at);
    library.Instantiate(rt, "simpleTable").transform().set_position(at + Vec3(1.5f, 0.0f, 0.0f));
  }

  scene.quality().SetQualityLevel(0);
  rt.Frame(1.0 / 60);
  const Image2D limited = Draw();
  ASSERT_EQ(backend->stats().pointLights, 6);
  const CameraView& view = backend->frame().view(0);
  ASSERT_TRUE(view.tiledLights);
  int reached = 0, byAll = 0;
  for (int tile = 0; tile < CameraView::kLightTiles; ++tile) {
    if (view.TileLight(tile, 0) != CameraView::kNoTileLight) ++reached;
    if (view.TileLight(tile, 5) != CameraView::kNoTileLight) ++byAll;
  }
  EXPECT_GT(reached, 10);
  EXPECT_LT(byAll, CameraView::kLightTiles) << "some tiles skip some lamps";
  scene.quality().SetQualityLevel(1);
  const Image2D all = Draw();
  ASSERT_EQ(all.width, limited.width);
  const auto png = ArtifactFolder() / "window_test_tiled_lamps.png";
  ASSERT_TRUE(WritePng(png, limited)) << png;
  EXPECT_EQ(CountDifferent(limited, all, Rect(0, 0, 1280, 720), 0), 0);
  // The lamps do light the floor: bright beside one, dark between them.
  const Vec3 lit = camera.WorldToScreenPoint(lamps[1] + Vec3(-0.8f, 0.0f, 0.0f));
  const Vec3 dark = camera.WorldToScreenPoint(Vec3(-4.5f, 0.0f, -1.5f));
  EXPECT_GT(PixelAverage(limited, static_cast<int>(lit.x), static_cast<int>(lit.y), 2).r,
            PixelAverage(limited, static_cast<int>(dark.x), static_cast<int>(dark.y), 2).r + 0.1f);
}

// Low leaves out the faces turned away from the camera: the picture is the one that draws them, also
// for mirrored props, whose faces turn round on screen.
TEST_F(WindowTest, LowCullsTheFacesTurnedAwayWithoutChangingThePictureOfPlainOrMirroredProps) {
  RenderScene& scene = rt.renderScene();
  QualitySettings::Level culled = scene.quality().levels()[0];
  ASSERT_TRUE(culled.cullBackFaces && culled.cullInstances);
  QualitySettings::Level bothSides = culled;
  bothSides.cullBackFaces = false;
  scene.quality().SetLevels({culled, bothSides});
  scene.settings().ambientLight = Color(0.5f, 0.48f, 0.45f);

  CameraOverARowOfPropsWithASun();
  for (int i = 0; i < 3; ++i) {
    const float x = -4.0f + 4.0f * static_cast<float>(i);
    for (const char* prop : {"simpleTable", "lamp"}) {
      Object& plain = library.Instantiate(rt, prop);
      plain.transform().set_position(Vec3(x, 0.0f, 2.0f));
      Object& mirrored = library.Instantiate(rt, prop);
      mirrored.transform().set_position(Vec3(x + 1.5f, 0.0f, -1.0f));
      mirrored.transform().set_localScale(Vec3(-1.0f, 1.0f, 1.0f));
    }
  }

  scene.quality().SetQualityLevel(0);
  const Image2D front = Draw();
  const auto png = ArtifactFolder() / "window_test_low_mirrored.png";
  ASSERT_TRUE(WritePng(png, front)) << png;
  bool anyMirrored = false;
  for (const DrawRun& run : backend->frame().view(0).opaque)
    anyMirrored = anyMirrored || run.mirrored;
  EXPECT_TRUE(anyMirrored);
  scene.quality().SetQualityLevel(1);
  const Image2D both = Draw();
  ASSERT_EQ(both.width, front.width);
  // A prop drawn inside out would differ over its whole face; a few edge pixels may round otherwise.
  EXPECT_LT(CountDifferent(front, both, Rect(0, 0, 1280, 720), 8), 40);
}

// At Low the frame goes to the driver every so many triangles while the rest is drawn: the picture is
// the one drawn whole, to the bit, and Medium draws whole frames.
TEST_F(WindowTest, LowHandsTheFrameOverAsItGoesWithTheSamePicture) {
  RenderScene& scene = rt.renderScene();
  QualitySettings::Level often = scene.quality().levels()[0];
  ASSERT_GT(often.handOverTriangles, 0);
  often.handOverTriangles = 400;
  QualitySettings::Level whole = often;
  whole.handOverTriangles = 0;
  scene.quality().SetLevels({often, whole, scene.quality().levels()[1]});
  scene.settings().ambientLight = Color(0.3f, 0.29f, 0.28f);

  Object& camObject = rt.CreateObject("Main Camera");
  camObject.transform().set_position(Vec3(0.0f, 9.0f, -12.0f));
  camObject.transform().LookAt(Vec3(0.0f, 0.0f, 0.0f));
  camObject.AddComponent<Camera>().set_fieldOfView(50.0f);
  rt.time().set_timeScale(0.0f);  // the figures hold their poses
  FigureKit kit = FigureKit::Make();
  for (int i = 0; i < 24; ++i) {
    const Vec3 at(-7.5f + 2.5f * static_cast<float>(i % 7), 0.0f, -4.0f + 2.5f * static_cast<float>(i / 7));
    library.Instantiate(rt, i % 2 ? "woodenChair" : "simpleTable").transform().set_position(at);
    library.Instantiate(rt, "candleStand").transform().set_position(at + Vec3(1.0f, 0.0f, 0.5f));
    Figure::Create(rt, kit, FigureLooks()).transform().set_position(at + Vec3(-0.9f, 0.0f, -0.6f));
  }

  scene.quality().SetQualityLevel(0);
  const Image2D handed = Draw();
  EXPECT_GT(backend->stats().handOvers, 5);
  scene.quality().SetQualityLevel(1);
  const Image2D drawnWhole = Draw();
  EXPECT_EQ(backend->stats().handOvers, 0);
  ASSERT_EQ(drawnWhole.width, handed.width);
  EXPECT_EQ(CountDifferent(handed, drawnWhole, Rect(0, 0, 1280, 720), 0), 0);
  scene.quality().SetQualityLevel(2);
  Draw();
  EXPECT_EQ(backend->stats().handOvers, 0) << "Medium";
}

// At Low the lit pixels take their normals from the surface's slope, with the texture coordinates and
// the vertex colours packed beside other values: the picture is the one lit by the vertices' normals,
// for plain and mirrored props, a textured floor, vertex colours and glowing parts.
TEST_F(WindowTest, LowLightsFacesByTheirSlopeAsByTheirVertexNormals) {
  RenderScene& scene = rt.renderScene();
  QualitySettings::Level slope = scene.quality().levels()[0];
  ASSERT_TRUE(slope.faceNormals);
  QualitySettings::Level vertexNormals = slope;
  vertexNormals.faceNormals = false;
  scene.quality().SetLevels({slope, vertexNormals});
  scene.settings().ambientLight = Color(0.2f, 0.19f, 0.18f);

  Camera& camera = CameraOverARowOfPropsWithASun();

  // A floor checked in squares of two metres.
  Image2D checks;
  checks.width = 8;
  checks.height = 6;
  checks.smooth = false;
  for (int y = 0; y < checks.height; ++y)
    for (int x = 0; x < checks.width; ++x) {
      const bool light = (x + y) % 2 == 0;
      checks.rgba.insert(checks.rgba.end(), {static_cast<std::uint8_t>(light ? 230 : 90),
                                             static_cast<std::uint8_t>(light ? 210 : 60),
                                             static_cast<std::uint8_t>(light ? 180 : 40), 255});
    }
  auto floorMesh = std::make_shared<Mesh>("Checked floor");
  const Vec3 corners[] = {{-8, 0, -6}, {-8, 0, 6}, {8, 0, 6}, {8, 0, -6}};
  const Vec3 up[] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
  const Vec2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const int quad[] = {0, 1, 3, 1, 2, 3};
  floorMesh->SetVertices(corners);
  floorMesh->SetNormals(up);
  floorMesh->SetUVs(uv);
  floorMesh->SetTriangles(quad);
  auto floorMaterial = std::make_shared<Material>("Checks", Color::white);
  floorMaterial->set_mainTexture(&checks);
  Object& floor = rt.CreateObject("Floor");
  auto& floorRenderer = floor.AddComponent<MeshRenderer>();
  floorRenderer.set_sharedMesh(floorMesh);
  floorRenderer.set_sharedMaterial(floorMaterial);
  for (int i = 0; i < 3; ++i) {
    const float x = -4.0f + 4.0f * static_cast<float>(i);
    const std::pair<const char*, Vec3> props[] = {{"simpleTable", {0.0f, 0.0f, 2.5f}},
                                                  {"candleStand", {1.6f, 0.0f, 1.2f}},
                                                  {"woodenChair", {-1.2f, 0.0f, 1.0f}}};
    for (const auto& [prop, offset] : props) {
      library.Instantiate(rt, prop).transform().set_position(Vec3(x, 0.0f, 0.0f) + offset);
      Object& mirrored = library.Instantiate(rt, prop);
      mirrored.transform().set_position(Vec3(x + 0.8f, 0.0f, -3.0f) + offset);
      mirrored.transform().set_localScale(Vec3(-1.0f, 1.0f, 1.0f));
    }
  }

  scene.quality().SetQualityLevel(0);
  const Image2D bySlope = Draw();
  const auto png = ArtifactFolder() / "window_test_low_face_normals.png";
  ASSERT_TRUE(WritePng(png, bySlope)) << png;
  scene.quality().SetQualityLevel(1);
  const Image2D byVertices = Draw();
  ASSERT_EQ(byVertices.width, bySlope.width);
  EXPECT_GT(backend->stats().pointLights, 0);
  // The floor is checked where it is seen, so the texture coordinates arrived.
  const Vec3 a = camera.WorldToScreenPoint(Vec3(-5.0f, 0.0f, -3.0f));
  const Vec3 b = camera.WorldToScreenPoint(Vec3(-3.0f, 0.0f, -3.0f));
  EXPECT_GT(std::abs(PixelAverage(bySlope, static_cast<int>(a.x), static_cast<int>(a.y), 2).r -
                     PixelAverage(bySlope, static_cast<int>(b.x), static_cast<int>(b.y), 2).r),
            0.2f);
  // A face lit from the wrong side or a value read from the wrong place would differ over whole
  // faces; a few edge pixels may round otherwise.
  EXPECT_LT(CountDifferent(bySlope, byVertices, Rect(0, 0, 1280, 720), 8), 40);
}

}  // namespace
}  // namespace engine
