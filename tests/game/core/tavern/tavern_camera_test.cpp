// The tavern camera and pointer picking in the tavern scene of a new game, with scripted input.
#include <gtest/gtest.h>

#include "engine/math/Ray.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "game/building/PropController.h"
#include "game/core/SceneLayers.h"
#include "game/core/StructureModel.h"
#include "game/core/tavern/CameraRotate.h"
#include "game/core/tavern/RaycastController.h"
#include "game/core/tavern/TavernCameraController.h"
#include "game/ui/GlowObject.h"
#include "tests/game/building/BuildModeFixture.h"

namespace buildmode {
namespace {

using engine::KeyCode;

class TavernCameraTest : public BuildModeTest {
 protected:
  void SetUp() override {
    StartTavern(false);
    rotate = tavern->tavernCameraController->cameraRotate.get();
    ASSERT_NE(rotate, nullptr);
    runtime.time().set_timeScale(1.0f);
  }
  Vec3 Pivot() const { return rotate->transform().position(); }
  CameraRotate* rotate = nullptr;
};

TEST_F(TavernCameraTest, TheBaseTavernStartsAtItsPoseAndPansOnlyInsideItsRectangle) {
  // Set up at (-15, 0, 0), yaw 150; nothing moved it since.
  EXPECT_NEAR(Pivot().x, -15.0f, 1e-3f);
  EXPECT_NEAR(Pivot().z, 0.0f, 1e-3f);
  EXPECT_NEAR(rotate->transform().eulerAngles().y, 150.0f, 1e-2f);
  EXPECT_FALSE(rotate->isZoomInInProgress);

  const struct {
    KeyCode a, b;
  } pans[] = {{KeyCode::W, KeyCode::A},
              {KeyCode::S, KeyCode::D},
              {KeyCode::UpArrow, KeyCode::RightArrow},
              {KeyCode::DownArrow, KeyCode::LeftArrow}};
  for (const auto& pan : pans) {
    const std::int64_t from = NextFrame();
    script->Hold(pan.a, from, from + 400).Hold(pan.b, from, from + 400);
    Frames(402);
    EXPECT_GE(Pivot().x, -40.0f);
    EXPECT_LE(Pivot().x, 10.0f);
    EXPECT_GE(Pivot().z, -20.0f);
    EXPECT_LE(Pivot().z, 20.0f);
    EXPECT_EQ(Pivot().y, 0.0f);
  }
  // Twelve units a second, so 400 frames reach an edge of the rectangle.
  const bool atEdge = Pivot().x == -40.0f || Pivot().x == 10.0f || Pivot().z == -20.0f || Pivot().z == 20.0f;
  EXPECT_TRUE(atEdge) << Pivot().x << ", " << Pivot().z;
}

// Pushed by the screen's edges into each corner of its rectangle, and zoomed all the way out, the
// view still shows drawn ground out to every corner of the screen: the lot never ends in sight.
TEST_F(TavernCameraTest, FromEveryCornerOfItsRectangleTheViewShowsGroundToTheScreensEdges) {
  std::vector<engine::Bounds> ground;
  for (const engine::MeshRenderer* r : Named("Lot").GetComponentsInChildren<engine::MeshRenderer>())
    ground.push_back(r->bounds());
  ASSERT_FALSE(ground.empty());
  const auto onGround = [&](const Vec2& screen) {
    const engine::Ray ray = camera->ScreenPointToRay(screen);
    if (ray.direction().y >= -1e-4f) return false;
    const float t = -ray.origin().y / ray.direction().y;
    const Vec3 p = ray.origin() + ray.direction() * t;
    for (const engine::Bounds& b : ground) {
      if (p.x >= b.min().x && p.x <= b.max().x && p.z >= b.min().z && p.z <= b.max().z) return true;
    }
    return false;
  };
  script->At(NextFrame()).MouseMove(kMiddle).Scroll(-100.0f);
  Frame();
  ASSERT_EQ(rotate->CurrentZoom, CameraRotate::ZoomMin);
  const float w = static_cast<float>(runtime.screen().width());
  const float h = static_cast<float>(runtime.screen().height());
  // Screen corners: bottom left, bottom right, top right, top left, each pushing the view its way.
  const Vec2 corners[] = {{1, 1}, {w - 1, 1}, {w - 1, h - 1}, {1, h - 1}};
  for (const Vec2& edge : corners) {
    script->At(NextFrame()).MouseMove(edge);
    Frames(400);
    SCOPED_TRACE(testing::Message() << "pivot " << Pivot().x << ", " << Pivot().z);
    EXPECT_TRUE(Pivot().x == -40.0f || Pivot().x == 10.0f || Pivot().z == -20.0f || Pivot().z == 20.0f);
    for (const Vec2& corner : corners)
      EXPECT_TRUE(onGround(corner)) << "screen corner " << corner.x << ", " << corner.y;
  }
}

TEST_F(TavernCameraTest, AFloorChangeEndsAtFourUnitsAStoreyAndRestartsFromWhereItIs) {
  tavern->tavernCameraController->OnLevelChanged(1);
  Frames(15);
  const float midway = Pivot().y;
  EXPECT_GT(midway, 0.0f);
  EXPECT_LT(midway, 4.0f);
  Frames(20);
  EXPECT_EQ(Pivot().y, 4.0f);

  tavern->tavernCameraController->OnLevelChanged(3);
  Frames(10);
  tavern->tavernCameraController->OnLevelChanged(2);
  Frames(40);
  EXPECT_EQ(Pivot().y, 8.0f);
  EXPECT_FALSE(tavern->tavernCameraController->levelChangeCameraAnim.running());
}

TEST_F(TavernCameraTest, TheViewTiltsBetweenItsLimitsAndAShortPressNeverTurnsIt) {
  const auto dragWith = [&](int button, Vec2 from, Vec2 to, int steps) {
    script->At(NextFrame()).MouseMove(from).MouseDown(button);
    Frame();
    for (int i = 1; i <= steps; ++i)
      MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    script->At(NextFrame()).MouseUp(button);
    Frames(2);
  };
  // Pulling up tilts the view up to 322 degrees (-38), pushing down to 32.
  dragWith(1, Vec2(700, 200), Vec2(700, 900), 20);
  EXPECT_NEAR(rotate->transform().eulerAngles().x, 322.0f, 0.05f);
  dragWith(1, Vec2(700, 900), Vec2(700, 100), 20);
  dragWith(1, Vec2(700, 900), Vec2(700, 100), 20);
  EXPECT_NEAR(rotate->transform().eulerAngles().x, 32.0f, 0.05f);

  // A left press shorter than 0.2 s turns nothing, a longer hold does.
  const float yaw = rotate->transform().eulerAngles().y;
  dragWith(0, Vec2(600, 500), Vec2(660, 500), 6);
  EXPECT_NEAR(rotate->transform().eulerAngles().y, yaw, 1e-3f);
  dragWith(0, Vec2(600, 500), Vec2(900, 500), 40);
  EXPECT_GT(std::abs(rotate->transform().eulerAngles().y - yaw), 5.0f);

  // The wheel zooms within its range.
  script->At(NextFrame()).MouseMove(kMiddle).Scroll(100.0f);
  Frame();
  EXPECT_EQ(rotate->CurrentZoom, CameraRotate::ZoomMax);
  EXPECT_EQ(rotate->CurrentZoomNormalized(), 1.0f);
  script->At(NextFrame()).Scroll(-100.0f);
  Frame();
  EXPECT_EQ(rotate->CurrentZoom, CameraRotate::ZoomMin);
}

// The wheel over a button or a shop list belongs to the interface: the view keeps its zoom.
TEST_F(TavernCameraTest, TheWheelOverTheInterfaceLeavesTheZoomAsItIs) {
  const float zoom = rotate->CurrentZoom;
  const Vec2 onButton = testsupport::SceneTest::ScreenOf(Named("DinningRoomButton"));
  ASSERT_NE(TopElementAt(onButton), nullptr);
  script->At(NextFrame()).MouseMove(onButton).Scroll(100.0f);
  Frames(2);
  EXPECT_EQ(rotate->CurrentZoom, zoom);

  script->At(NextFrame()).MouseMove(kMiddle).Scroll(100.0f);
  Frames(2);
  EXPECT_EQ(rotate->CurrentZoom, CameraRotate::ZoomMax) << "over the play area it zooms";
}

class PickingTest : public BuildModeTest {
 protected:
  void SetUp() override {
    StartTavern(false);
    raycast = tavern->raycastController.get();
    ASSERT_NE(raycast, nullptr);
    // A point where nothing of the tavern is picked, for the test's own boxes.
    Vec2 aim = kMiddle;
    for (float dx : {0.0f, -200.0f, 200.0f, -400.0f, 400.0f}) {
      aim = kMiddle + Vec2(dx, 0.0f);
      MoveTo(aim);
      if (!raycast->GetClosestObjectFromRaycast(true, true)) break;
    }
    ASSERT_EQ(raycast->GetClosestObjectFromRaycast(true, true), nullptr);
    ray = camera->ScreenPointToRay(Vec3(aim, 0.0f));
    groundDistance = -ray.origin().y / ray.direction().y;
  }
  engine::Object& Box(const char* name, float distanceFromGround, float size, float lift = 0.0f) {
    engine::Object& o = runtime.CreateObject(name);
    o.set_layer(runtime.physics().layers().NameToLayer(SceneLayers::Props));
    o.transform().set_position(ray.origin() + ray.direction() * (groundDistance - distanceFromGround) +
                               Vec3(0.0f, lift, 0.0f));
    o.AddComponent<engine::BoxCollider>().set_size(Vec3(size));
    return o;
  }
  RaycastController* raycast = nullptr;
  engine::Ray ray;
  float groundDistance = 0.0f;
};

TEST_F(PickingTest, TheNearestOriginOnTheViewedFloorWinsNotTheFirstSurface) {
  // The big box's surface is hit first; the small one's origin is nearer the camera.
  engine::Object& big = Box("Big", 0.2f, 5.0f);
  engine::Object& small = Box("Small", 1.2f, 0.4f);
  // Nearest of all, but on the floor above.
  engine::Object& upstairs = Box("Upstairs", 6.5f, 0.6f, 0.6f);
  ASSERT_EQ(StructureModel::CalculateLevel(upstairs.transform().position().y), 1);
  ASSERT_EQ(StructureModel::CalculateLevel(small.transform().position().y), 0);
  ASSERT_EQ(StructureModel::CalculateLevel(big.transform().position().y), 0);
  EXPECT_EQ(raycast->GetClosestObjectFromRaycast(true, false), &small);

  // Without allowAnyProp only the tagged props count.
  EXPECT_EQ(raycast->GetClosestObjectFromRaycast(false, false), nullptr);
  big.set_tag("Bar");
  EXPECT_EQ(raycast->GetClosestObjectFromRaycast(false, false), &big);

  // On the floor above, only the upper box is picked.
  TemporaryModel::I()->CurrentLevel = 1;
  EXPECT_EQ(raycast->GetClosestObjectFromRaycast(true, false), &upstairs);
  TemporaryModel::I()->CurrentLevel = 0;
}

TEST_F(PickingTest, APressIsAClickUntilItWandersFivePercentOfTheScreenHeight) {
  // 5 % of 1080 pixels is 54.
  const struct {
    float wander;
    bool back;
    bool click;
  } cases[] = {{0.0f, false, true}, {53.0f, false, true}, {55.0f, false, false}, {80.0f, true, false}};
  for (const auto& c : cases) {
    script->At(NextFrame()).MouseMove(kMiddle).MouseDown(0);
    Frame();
    MoveTo(kMiddle + Vec2(0.0f, c.wander));
    if (c.back) MoveTo(kMiddle);
    script->At(NextFrame()).MouseUp(0);
    Frame();
    EXPECT_EQ(raycast->WasClickThisFrame(), c.click) << c.wander << (c.back ? " and back" : "");
    Frames(2);
  }
}

TEST_F(PickingTest, OnlyTheHoveredPropIsOutlined) {
  ASSERT_GE(tavern->InstantiatedPropsList.size(), 2u);
  PropController& a = *tavern->InstantiatedPropsList[0];
  PropController& b = *tavern->InstantiatedPropsList[1];
  for (PropController* p : {&a, &b})
    p->outline = &p->object().AddComponent<GlowObject>();
  const auto lit = [](const PropController& p) { return p.outline->TargetColor() == p.outline->GlowColor; };
  // A clickable box under the pointer, nearer the camera than any of the props, on one prop or another.
  engine::Object& box = Box("Hover", 2.5f, 0.4f);
  box.set_tag("Bar");
  const auto hover = [&](PropController* p) {
    box.SetActive(p != nullptr);
    if (p) box.transform().SetParent(&p->transform());
    Frames(2);
  };

  hover(&a);
  EXPECT_EQ(raycast->hoverPropId, a.Id);
  EXPECT_TRUE(lit(a));
  EXPECT_FALSE(lit(b));
  hover(&b);
  EXPECT_FALSE(lit(a)) << "put out once the pointer left it";
  EXPECT_TRUE(lit(b));
  hover(&b);
  EXPECT_TRUE(lit(b)) << "still lit while hovered";
  hover(&a);
  EXPECT_TRUE(lit(a));
  EXPECT_FALSE(lit(b));
  hover(nullptr);
  EXPECT_EQ(raycast->hoverPropId, -1);
  for (PropController* p : {&a, &b})
    EXPECT_FALSE(lit(*p));
}

}  // namespace
}  // namespace buildmode
