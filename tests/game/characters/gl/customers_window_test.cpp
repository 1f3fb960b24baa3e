// Customers in a small tavern, seated at tables with their order bubbles and walking in from the road,
// drawn through the OpenGL backend into a real window (Xvfb with Mesa's software OpenGL under
// scripts/test).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "tests/support/gl/Pixels.h"
#include "tests/support/gl/TestWindow.h"

#include "engine/platform/Png.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/figure/Figure.h"
#include "engine/render/models/ModelLibrary.h"
#include "engine/render/models/ModelMeshBuilder.h"
#include "game/characters/CustomerBubble.h"
#include "game/core/GameServices.h"
#include "tests/game/characters/CustomerSceneFixture.h"

namespace {

using testsupport::ArtifactFolder;

using customers_test::CustomerScene;
using engine::Color;
using engine::Vec3;

using testsupport::PixelAverage;

engine::MeshRenderer& Block(engine::Runtime& rt, const Vec3& centre, const Vec3& size, const Color& colour) {
  engine::Object& o = rt.CreateObject("Block");
  o.transform().set_position(centre);
  auto& r = o.AddComponent<engine::MeshRenderer>();
  r.set_sharedMesh(engine::ModelMeshBuilder::BuildShape(engine::PartShape::Box, size));
  r.set_sharedMaterial(std::make_shared<engine::Material>("Block", colour));
  return r;
}

TEST(CustomersWindowTest, SeatedAndWalkingCustomersWithTheirBubbles) {
  CustomerScene scene(true, 1, true);
  testsupport::TestWindow gl;
  if (const std::string why = gl.Open(scene.rt, "Brimwold customers test"); !why.empty()) GTEST_SKIP() << why;
  // The window goes before the scene's runtime does.
  struct Closer {
    testsupport::TestWindow& gl;
    engine::Runtime& rt;
    ~Closer() { gl.Close(rt); }
  } closer{gl, scene.rt};
  engine::Runtime& rt = scene.rt;
  engine::RenderScene& render = rt.renderScene();
  render.quality().SetQualityLevel(2);
  render.settings().ambientLight = Color(0.5f, 0.46f, 0.42f);

  // The props' models from the catalogue's model files, the floor, the walls.
  engine::ModelLibrary library;
  library.LoadFolder(GameServices::StreamingAssetsPath() + "/models");
  for (PropController* prop : scene.scene.props) {
    const char* model = prop->PropType == TavernData::PropType::Bar     ? "bar"
                        : prop->PropType == TavernData::PropType::Table ? "simpleTable"
                                                                        : "simpleBench";
    if (library.Find(model)) library.Instantiate(rt, model, &prop->object());
  }
  Block(rt, Vec3(-22.0f, -0.05f, 4.0f), Vec3(16.0f, 0.1f, 12.0f), Color(0.55f, 0.4f, 0.27f));
  Block(rt, Vec3(-18.0f, -0.06f, 14.0f), Vec3(60.0f, 0.1f, 30.0f), Color(0.36f, 0.52f, 0.26f));
  Block(rt, Vec3(-18.0f, -0.04f, CustomerScene::RoadZ), Vec3(60.0f, 0.1f, 2.5f), Color(0.55f, 0.52f, 0.48f));
  Block(rt, Vec3(-22.0f, 1.5f, -2.0f), Vec3(16.0f, 3.0f, 0.38f), Color(0.9f, 0.87f, 0.8f));
  Block(rt, Vec3(-30.0f, 1.5f, 4.0f), Vec3(0.38f, 3.0f, 12.0f), Color(0.9f, 0.87f, 0.8f));
  Block(rt, Vec3(-14.0f, 1.5f, 4.0f), Vec3(0.38f, 3.0f, 12.0f), Color(0.9f, 0.87f, 0.8f));

  engine::Object& camObject = rt.CreateObject("Main Camera");
  camObject.transform().set_position(Vec3(-19.0f, 11.0f, 19.0f));
  camObject.transform().LookAt(Vec3(-21.0f, 0.5f, 4.5f));
  engine::Camera& camera = camObject.AddComponent<engine::Camera>();
  camera.set_fieldOfView(45.0f);
  camera.set_backgroundColor(Color(0.42f, 0.6f, 0.8f));
  engine::Object& sunObject = rt.CreateObject("Sun");
  sunObject.transform().set_eulerAngles(Vec3(50.0f, -30.0f, 0.0f));
  auto& sun = sunObject.AddComponent<engine::Light>();
  sun.set_type(engine::LightType::Directional);
  sun.set_color(Color(1.0f, 0.93f, 0.82f));
  sun.set_intensity(1.0f);
  sun.set_shadows(engine::LightShadows::Soft);

  // The day runs in without drawing (software GL is slow); the camera comes back for the picture.
  camObject.SetActive(false);
  scene.HireServingStaff();
  scene.spawner->Init(scene.road);
  // Until a few sit and wait for their drinks while others still walk in.
  const auto waiting = [&] {
    int n = 0;
    for (CustomerController* c : scene.Customers())
      n += c->IsWaitingForOrder() ? 1 : 0;
    return n;
  };
  const auto walking = [&] {
    int n = 0;
    for (CustomerController* c : scene.Customers())
      n += !c->IsSitting && !c->HasLeft ? 1 : 0;
    return n;
  };
  bool ready = false;
  for (int i = 0; i < 1500 && !ready; ++i) {
    scene.Frame(1.0 / 30.0);
    ready = waiting() >= 3 && walking() >= 1;
  }
  ASSERT_TRUE(ready) << "seated " << scene.Seated() << ", waiting " << waiting() << ", walking " << walking();
  // A step further so that the walker is inside.
  for (int i = 0; i < 30 && walking() >= 1; ++i)
    scene.Frame(1.0 / 30.0);
  camObject.SetActive(true);
  scene.Frame(1.0 / 60.0);

  engine::Image2D picture;
  gl.backend()->CaptureNextFrame([&](const engine::Image2D& frame) { picture = frame; });
  scene.Frame(1.0 / 60.0);
  ASSERT_EQ(picture.width, 1280);
  const auto png = ArtifactFolder() / "customers.png";
  ASSERT_TRUE(engine::WritePng(png, picture)) << png;
  std::printf("picture: %s\n", png.c_str());

  // Each waiting customer's bubble is drawn, light against the room, at its projected place.
  int bubbles = 0;
  for (CustomerController* c : scene.Customers()) {
    CustomerBubble* bubble = c->angryIcon.get();
    if (!bubble || !bubble->IsShowingOrder()) continue;
    // The top segment of its patience ring, green while the wait is young.
    const Vec3 s = camera.WorldToScreenPoint(bubble->RingSegmentPosition(0));
    if (s.z <= 0.0f || s.x < 0 || s.y < 0 || s.x >= 1280 || s.y >= 720) continue;
    const Color seen = PixelAverage(picture, static_cast<int>(s.x), static_cast<int>(s.y), 0);
    EXPECT_TRUE(seen.g > seen.r * 1.2f && seen.g > seen.b * 1.2f)
        << "ring of " << c->Id << " seen " << seen.r << " " << seen.g << " " << seen.b;
    ++bubbles;
  }
  EXPECT_GE(bubbles, 3);
  // A seated customer shows its shirt on its chest.
  int shirts = 0;
  for (CustomerController* c : scene.Customers()) {
    if (!c->IsSitting || !c->figure) continue;
    const Vec3 chest = c->figure->bone(engine::FigureBone::Torso).position() + Vec3(0.0f, 0.15f, 0.0f);
    const Vec3 s = camera.WorldToScreenPoint(chest);
    const Color seen = PixelAverage(picture, static_cast<int>(s.x), static_cast<int>(s.y), 0);
    const Color shirt = c->figure->looks().shirt;
    const float sa = seen.r + seen.g + seen.b + 1e-4f, sb = shirt.r + shirt.g + shirt.b + 1e-4f;
    const float d = std::abs(seen.r / sa - shirt.r / sb) + std::abs(seen.g / sa - shirt.g / sb) +
                    std::abs(seen.b / sa - shirt.b / sb);
    shirts += d < 0.15f ? 1 : 0;
  }
  EXPECT_GE(shirts, 2);
}

}  // namespace
