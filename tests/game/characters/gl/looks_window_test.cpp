// A line-up of characters whose looks come from seeds, drawn through the OpenGL backend into a real
// window (Xvfb with Mesa's software OpenGL under scripts/test).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/gl/Pixels.h"
#include "tests/support/gl/TestWindow.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Png.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "engine/render/figure/Figure.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/SdlWindow.h"
#include "engine/render/models/ModelMeshBuilder.h"
#include "game/characters/agents/CharacterFigureLooks.h"
#include "tests/support/GameTestServices.h"

namespace {

using testsupport::ArtifactFolder;

using engine::Color;
using engine::Vec3;

using testsupport::PixelAverage;

// Lighting changes brightness; the proportions of the channels tell the colour.
float ChromaDistance(const Color& a, const Color& b) {
  // Each channel is divided by its colour's sum, so a shade of one colour costs nothing: (0.8,
  // 0.4, 0.4) and (0.4, 0.2, 0.2) both become about (0.5, 0.25, 0.25), distance near 0. The small
  // term keeps pure black from dividing by zero.
  const float sa = a.r + a.g + a.b + 1e-4f, sb = b.r + b.g + b.b + 1e-4f;
  return std::abs(a.r / sa - b.r / sb) + std::abs(a.g / sa - b.g / sb) + std::abs(a.b / sa - b.b / sb);
}

// Opens a real window on a fresh runtime for each test. GoogleTest runs TearDown even after SetUp
// has skipped, so Close is also reached when Open gave a reason for failing.
class LooksWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = gl.Open(rt, "Brimwold looks test"); !why.empty()) GTEST_SKIP() << why;
    backend = gl.backend();
  }
  void TearDown() override { gl.Close(rt); }

  testsupport::GameTestServices services;
  // Declared before the window so that it is destroyed after it; TearDown has closed the window by
  // then, while the runtime was still whole.
  engine::Runtime rt;
  testsupport::TestWindow gl;
  engine::GlRenderBackend* backend = nullptr;
};

TEST_F(LooksWindowTest, SeededLooksShowTheirSkinHairAndClothes) {
  engine::RenderScene& scene = rt.renderScene();
  scene.quality().SetQualityLevel(2);
  scene.settings().ambientLight = Color(0.5f, 0.47f, 0.45f);

  engine::Object& camObject = rt.CreateObject("Main Camera");
  // The camera stands on the negative z side and looks towards positive z, so the row with the
  // smaller z is the nearer one.
  camObject.transform().set_position(Vec3(0.0f, 1.6f, -7.5f));
  camObject.transform().LookAt(Vec3(0.0f, 1.0f, 0.0f));
  engine::Camera& camera = camObject.AddComponent<engine::Camera>();
  camera.set_fieldOfView(45.0f);
  camera.set_backgroundColor(Color(0.35f, 0.3f, 0.26f));

  engine::Object& sunObject = rt.CreateObject("Sun");
  sunObject.transform().set_eulerAngles(Vec3(40.0f, 20.0f, 0.0f));
  engine::Light& sun = sunObject.AddComponent<engine::Light>();
  sun.set_type(engine::LightType::Directional);
  sun.set_color(Color(1.0f, 0.93f, 0.82f));
  sun.set_intensity(1.0f);
  sun.set_shadows(engine::LightShadows::Soft);

  engine::Object& floor = rt.CreateObject("Floor");
  // The slab is 0.2 thick, so a centre at -0.1 puts its top at y = 0, where the figures stand.
  floor.transform().set_position(Vec3(0.0f, -0.1f, 0.0f));
  auto& floorRenderer = floor.AddComponent<engine::MeshRenderer>();
  floorRenderer.set_sharedMesh(
      engine::ModelMeshBuilder::BuildShape(engine::PartShape::Box, Vec3(20.0f, 0.2f, 10.0f)));
  floorRenderer.set_sharedMaterial(std::make_shared<engine::Material>("Planks", Color(0.5f, 0.38f, 0.27f)));

  // Two rows: the front one standing, the back one walking.
  const engine::FigureKit kit = engine::FigureKit::Make();
  struct Shown {
    engine::Figure* figure;
    // Kept beside the figure so that the picture is compared with the looks that were asked for.
    engine::FigureLooks looks;
  };
  std::vector<Shown> shown;
  for (int i = 0; i < 14; ++i) {
    // Fixed, widely spaced seeds (1000, 8919, up to 103947) give the same line-up in every run.
    const int seed = 1000 + i * 7919;
    const engine::FigureLooks looks = CharacterFigureLooks::FromSeed(seed);
    engine::Figure& figure = engine::Figure::Create(rt, kit, looks);
    const bool front = i < 7;
    // Seven columns from -4.5 to 4.5; figure 7 starts again at -4.5, behind figure 0.
    const float x = -4.5f + static_cast<float>(i % 7) * 1.5f;
    figure.transform().set_position(Vec3(x, 0.0f, front ? -1.0f : 1.2f));
    // Half a turn makes the front row face the camera, which the chest check below depends on; the
    // walkers are seen from the side.
    figure.transform().set_eulerAngles(Vec3(0.0f, front ? 180.0f : 90.0f, 0.0f));
    figure.SetPose(front ? engine::FigurePose::Stand : engine::FigurePose::Walk);
    shown.push_back({&figure, looks});
  }

  rt.Frame(1.0 / 60);
  rt.Frame(1.0 / 60);
  const engine::Image2D picture = gl.Picture(rt, "character_looks.png");
  // The chest checks read pixels from this picture, so one of the wrong width ends the test here.
  ASSERT_EQ(picture.width, 1280);

  // The looks differ: several skins, shirts and hats among fourteen people.
  const auto key = [](const Color& c) {
    // Packs a colour into one integer so that a set can drop duplicates: (1, 0.5, 0) gives 255,
    // 127 and 0 in their own bytes. Channels must lie in 0 to 1, or they would spill into each
    // other.
    return static_cast<int>(c.r * 255.0f) << 16 | static_cast<int>(c.g * 255.0f) << 8 |
           static_cast<int>(c.b * 255.0f);
  };
  std::set<int> skins, shirts, hats;
  for (const Shown& s : shown) {
    skins.insert(key(s.looks.skin));
    shirts.insert(key(s.looks.shirt));
    hats.insert(static_cast<int>(s.looks.hat));
  }
  EXPECT_GE(skins.size(), 4u);
  EXPECT_GE(shirts.size(), 4u);
  EXPECT_GE(hats.size(), 2u);

  // Each standing figure shows its shirt on its chest.
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const engine::Figure& figure = *shown[static_cast<std::size_t>(i)].figure;
    // The bone lies inside the body, so the point is raised a little and moved 0.2 towards the
    // camera. That offset fits only figures facing negative z, hence the front row alone.
    const Vec3 chest = figure.bone(engine::FigureBone::Torso).position() + Vec3(0.0f, 0.12f, -0.2f);
    const Vec3 s = camera.WorldToScreenPoint(chest);
    // A point behind the camera would still project to some pixel, but a meaningless one.
    ASSERT_GT(s.z, 0.0f);
    const Color seen = PixelAverage(picture, static_cast<int>(s.x), static_cast<int>(s.y), 1);
    // The tolerance leaves room for tinted light: a white shirt multiplied by the sun's colour
    // alone would already be about 0.07 away.
    EXPECT_LT(ChromaDistance(seen, shown[static_cast<std::size_t>(i)].looks.shirt), 0.12f)
        << "seen " << seen.r << " " << seen.g << " " << seen.b;
  }
}

}  // namespace
