// The tavern's surroundings: the sun, sky, fog and water over the day, the trees' sway, the objects on
// the water, the turning ornaments and the surroundings of each tavern type.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "game/building/RemovablePropsContainer.h"
#include "game/characters/CustomerWalkPath.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/EventsModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StatsModel.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TimeModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/shell/TavernTypeSwitch.h"
#include "game/core/tavern/EnvironmentReferences.h"
#include "game/core/tavern/EnvironmentSpawner.h"
#include "game/core/tavern/SceneryMotion.h"
#include "game/core/tavern/SunController.h"
#include "game/core/tavern/TavernController.h"
#include "game/core/tavern/TavernNameBoard.h"
#include "game/ui/TransitionController.h"
#include "tests/support/SceneTestFixture.h"

namespace {

using engine::Color;
using engine::Vec3;

// Compares red, green and blue to within 1e-4 and leaves alpha out, so a wrong alpha passes here.
// The label names the colour in the failure message, which matters where one loop checks several.
void ExpectColor(const Color& actual, const Color& expected, const std::string& what) {
  EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
  EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
  EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
}

// The same rotation, whichever of its two quaternions.
bool SameRotation(const engine::Quat& a, const engine::Quat& b) {
  // A quaternion and its negation describe the same rotation, hence the absolute value. For unit
  // quaternions the dot product is the cosine of half the angle between them, so 0.9999 accepts
  // rotations up to about 1.6 degrees apart.
  return std::abs(engine::Quaternion::Dot(a, b)) > 0.9999f;
}

// The scene is loaded by StartTavern and not by a SetUp, because several tests build a few objects
// of their own and do without the tavern.
class TavernSceneryTest : public testsupport::SceneTest {
 protected:
  // Begins a new game before loading the scene, so the tavern starts from fresh models, then looks
  // up the controller and the sun. A test must call this before it uses tavern or sun.
  void StartTavern() {
    AllSavableModels::NewGame(false);
    runtime.LoadSceneNow(SceneIndices::Tavern);
    Frames(2);
    tavern = TavernController::tavernController.get();
    ASSERT_NE(tavern, nullptr);
    sun = Named("Sun").GetComponent<SunController>();
    ASSERT_NE(sun, nullptr);
  }
  // Writes the timer straight into the model and runs one frame, in which the sun picks the new
  // time up and repaints the scene.
  void SetDayTimer(float timer) {
    TimeModel::I()->DayTimer = timer;
    Frame();
  }
  // Both pointers stay null in tests that do not call StartTavern. They point into the loaded
  // scene and do not own anything.
  TavernController* tavern = nullptr;
  SunController* sun = nullptr;
};

// Half the day's length puts the sun at 0.5 on its curves. The expected values are read from the
// same curves and gradients the sun uses, so retuning the colours does not break the test; a
// property painted from the wrong gradient does.
TEST_F(TavernSceneryTest, AtMiddayTheSunSkyFogAndWaterAreTheCurvesMiddles) {
  StartTavern();
  SetDayTimer(TimeModel::DayDuration / 2.0f);
  const engine::Light* light = sun->dirLight.get();
  ASSERT_NE(light, nullptr);
  // Pitch and yaw come from separate curves and roll stays at zero. The comparison goes through
  // SameRotation because equal rotations can have quaternions of opposite sign.
  EXPECT_TRUE(SameRotation(light->transform().rotation(),
                           engine::Quaternion::Euler(sun->lightXRotation.Evaluate(0.5f),
                                                     sun->lightYRotation.Evaluate(0.5f), 0.0f)));
  EXPECT_FLOAT_EQ(light->intensity(), sun->lightIntensity.Evaluate(0.5f));
  EXPECT_TRUE(light->enabled());

  const engine::Camera* camera = runtime.renderScene().mainCamera();
  ASSERT_NE(camera, nullptr);
  ExpectColor(camera->backgroundColor(), sun->skyColorGradient.Evaluate(0.5f), "sky");
  // The fog is compared with what the camera really shows, not with the gradient again: the two
  // must agree, or distant objects would fade into a colour that differs from the sky behind them.
  ExpectColor(runtime.renderScene().settings().fogColor, camera->backgroundColor(), "fog");
  EXPECT_TRUE(runtime.renderScene().settings().fog);

  ASSERT_NE(sun->water.get(), nullptr) << "the surroundings gave the sun their water";
  const engine::Material* water = sun->WaterMaterial();
  ASSERT_NE(water, nullptr);
  // Compares addresses, not colours: painting a copy that the renderer does not show would leave
  // the visible water unchanged.
  EXPECT_EQ(sun->water->sharedMaterial().get(), water) << "the water shows the sun's copy";
  // Pairs each material property with the gradient that feeds it. The property name doubles as the
  // failure label, so a mismatch tells which colour was painted wrongly.
  const std::pair<const char*, const engine::Gradient*> colours[] = {
      {"_Shallow", &sun->waterShallowGradient},
      {"_Deep", &sun->waterDeepGradient},
      {"_Far", &sun->waterFarGradient},
      {"_EdgeFoamColor", &sun->waterEdgeGradient},
      {"_SunSpecularColor", &sun->waterSpecularGradient},
      {"_SparkleColor", &sun->waterSparkleGradient},
      {"_SSSColor", &sun->waterSssGradient}};
  for (const auto& [property, gradient] : colours)
    ExpectColor(water->GetColor(property), gradient->Evaluate(0.5f), property);
}

// A sun of its own with flat curves: the light is on only above 0.1; a timer outside the day is held at
// its ends; curves and gradients without keys leave the light off and the sky white.
TEST_F(TavernSceneryTest, TheLightIsOnOnlyAboveTheThresholdAndBadInputIsHeld) {
  // No scene is loaded and no frame is run here; Apply is called directly with the time. The sun
  // has a light but no water, so Apply must also cope with a missing water renderer.
  AllSavableModels::NewGame(false);
  engine::Object& o = runtime.CreateObject("Sun");
  auto& light = o.AddComponent<engine::Light>();
  auto& controller = o.AddComponent<SunController>();
  controller.dirLight = engine::Handle<engine::Light>(&light);
  struct Case {
    float intensity;
    bool on;
  };
  // The comparison is strict: an intensity of exactly 0.1 leaves the light off, 0.1001 turns it
  // on.
  for (const Case c : {Case{0.0f, false}, Case{0.1f, false}, Case{0.1001f, true}, Case{1.2f, true}}) {
    controller.lightIntensity = engine::AnimationCurve::Constant(0.0f, 1.0f, c.intensity);
    controller.Apply(0.5f);
    EXPECT_EQ(light.enabled(), c.on) << c.intensity;
  }
  // A straight line from 0 to 1 makes the intensity equal to the time that was really used, so the
  // held time can be read off the light. The pitch runs from 10 to 50 in the same way.
  controller.lightIntensity = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  controller.lightXRotation = engine::AnimationCurve::Linear(0.0f, 10.0f, 1.0f, 50.0f);
  for (const float t : {-3.0f, 1.5f, std::numeric_limits<float>::quiet_NaN()}) {
    controller.Apply(t);
    // For -3 the held time is 0 and for 1.5 it is 1. Comparisons with NaN are false, so NaN falls
    // to 0 here, and the sun must treat it as the start of the day as well.
    const float held = t > 1.0f ? 1.0f : 0.0f;
    EXPECT_FLOAT_EQ(light.intensity(), held) << t;
    // With the time held at 0 the pitch is 10 degrees, at 1 it is 10 + 40 = 50. The yaw curve was
    // never given keys and counts as 0.
    EXPECT_TRUE(
        SameRotation(light.transform().rotation(), engine::Quaternion::Euler(10.0f + 40.0f * held, 0, 0)))
        << t;
  }
  // A curve without keys evaluates to 0, which lies below the threshold, so the light goes off.
  // The sky gradient has had no keys since the start of the test, and white reaches the fog
  // through it.
  controller.lightIntensity = engine::AnimationCurve();
  controller.lightXRotation = engine::AnimationCurve();
  controller.Apply(0.5f);
  EXPECT_FALSE(light.enabled());
  ExpectColor(runtime.renderScene().settings().fogColor, Color::white, "no sky keys");
}

// The water's shared material keeps its colours: the sun paints a copy of its own.
TEST_F(TavernSceneryTest, TheSunPaintsACopyOfTheWaterMaterial) {
  AllSavableModels::NewGame(false);
  // The test keeps its own pointer to the original material, so it can still read its colours
  // after the renderer has been switched to the copy.
  auto shared = std::make_shared<engine::Material>("Water");
  shared->SetColor("_Deep", Color(0.1f, 0.2f, 0.3f));
  engine::Object& waterObject = runtime.CreateObject("Water");
  auto& water = waterObject.AddComponent<engine::MeshRenderer>();
  water.set_sharedMaterial(shared);
  auto& controller = runtime.CreateObject("Sun").AddComponent<SunController>();
  controller.water = engine::Handle<engine::MeshRenderer>(&water);
  // One colour key at 0 and no alpha keys give the same red at any time of day, so the result does
  // not depend on where the day timer stands when the frame paints.
  controller.waterDeepGradient = engine::Gradient({{Color(0.9f, 0.1f, 0.1f), 0.0f}}, {});
  Frame();
  ASSERT_NE(controller.WaterMaterial(), nullptr);
  // Three facts together make the copy: the renderer no longer shows the original, it shows the
  // sun's material, and the original still has its old blue after the painting.
  EXPECT_NE(water.sharedMaterial(), shared);
  EXPECT_EQ(water.sharedMaterial().get(), controller.WaterMaterial());
  ExpectColor(controller.WaterMaterial()->GetColor("_Deep"), Color(0.9f, 0.1f, 0.1f), "copy");
  ExpectColor(shared->GetColor("_Deep"), Color(0.1f, 0.2f, 0.3f), "shared");
}

// Each tree sways about X within its own drawn angle and keeps its own drawn yaw; while the game is
// paused the trees stand still.
TEST_F(TavernSceneryTest, TreesSwayWithinTheirAnglesKeepTheirYawAndStopWhenPaused) {
  StartTavern();
  ASSERT_NE(tavern->CurrentEnvironment(), nullptr);
  auto* swinger = tavern->CurrentEnvironment()->object().GetComponentInChildren<TreeSwinger>();
  ASSERT_NE(swinger, nullptr);
  // The yaw check below holds only while swinging about Y is off; with it on, the yaw would leave
  // the drawn direction.
  ASSERT_FALSE(swinger->enableYAxisSwinging);
  // The swinger takes its direct children as trees, one entry for each child.
  ASSERT_EQ(swinger->trees.size(), swinger->transform().children().size());
  ASSERT_GE(swinger->trees.size(), 3u);
  // The start values lie far outside the -1 to 1 range of the up vector's height, so the first
  // frame replaces both of them.
  std::vector<float> lowest(swinger->trees.size(), 1e9f), highest(swinger->trees.size(), -1e9f);
  for (std::size_t i = 0; i < swinger->trees.size(); ++i) {
    const SwingingTree& t = swinger->trees[i];
    // The drawn values are the set value plus or minus the randomness. The extra 1e-4 absorbs
    // float rounding at the ends of that range.
    EXPECT_NEAR(t.maxAngleX, swinger->swingMaxAngleX, swinger->swingMaxAngleRandomnessX + 1e-4f);
    EXPECT_NEAR(t.speedX, swinger->swingSpeedX, swinger->swingSpeedRandomnessX + 1e-4f);
    EXPECT_NEAR(t.direction, swinger->direction, swinger->directionRandomness + 1e-4f);
  }
  EXPECT_NE(swinger->trees[0].direction, swinger->trees[1].direction) << "each tree draws its own";
  // 240 frames of 0.05 s make 12 seconds of swaying, checked in each frame so that a brief
  // overshoot is caught too.
  for (int frame = 0; frame < 240; ++frame) {
    Frame(0.05);
    for (std::size_t i = 0; i < swinger->trees.size(); ++i) {
      const SwingingTree& t = swinger->trees[i];
      const engine::Quat r = t.tree->transform().localRotation();
      // Pitch about the tree's own axis after the fixed yaw: the top leans by at most maxAngleX.
      const Vec3 up = engine::Quaternion::Rotate(r, Vec3(0, 1, 0));
      // The height of the rotated up vector is the cosine of the lean. Rounding can push it
      // slightly past 1, where acos returns NaN, so it is clamped first. 57.29578 converts radians
      // to degrees.
      const float lean = std::acos(std::clamp(up.y, -1.0f, 1.0f)) * 57.29578f;
      EXPECT_LE(lean, std::abs(t.maxAngleX) + 0.01f) << "tree " << i;
      const Vec3 forward = engine::Quaternion::Rotate(r, Vec3(0, 0, 1));
      // Pitching after the yaw shortens the horizontal part of the forward vector but does not
      // turn it, so its heading still gives the yaw while the tree leans.
      const float yaw = std::atan2(forward.x, forward.z) * 57.29578f;
      // atan2 answers within -180 to 180 while the drawn direction may lie outside it. With a
      // direction of 270 the yaw reads -90; the difference of -360 folds to 0.
      EXPECT_NEAR(std::remainder(yaw - t.direction, 360.0f), 0.0f, 0.05f) << "tree " << i;
      lowest[i] = std::min(lowest[i], up.y), highest[i] = std::max(highest[i], up.y);
    }
  }
  // The height never exceeds 1, so a spread of 1e-4 means that the tree leaned by at least about
  // 0.8 degrees at some point.
  for (std::size_t i = 0; i < swinger->trees.size(); ++i)
    EXPECT_GT(highest[i] - lowest[i], 1e-4f) << "tree " << i << " sways";

  // One frame runs with the time scale already at zero before the pose is taken, so the 30 frames
  // that follow are compared with a pose from the pause itself.
  runtime.time().set_timeScale(0.0f);
  Frame();
  const engine::Quat before = swinger->trees[0].tree->transform().localRotation();
  Frames(30);
  EXPECT_TRUE(SameRotation(swinger->trees[0].tree->transform().localRotation(), before));
}

// Objects on the water bob at their own phases; a swinger with no trees swings nothing; an ornament
// turns on in a pause.
TEST_F(TavernSceneryTest, FloatingObjectsBobApartEmptySwingersDoNothingAndOrnamentsTurnInAPause) {
  AllSavableModels::NewGame(false);
  // The random source must be in place before the first frame, in which the phases are drawn.
  // Fixed draws of 0 and 45 guarantee that A and B differ, which real random numbers would not.
  runtime.SetRandom(std::make_unique<engine::ScriptedRandom>(std::vector<int>{0, 45}));
  engine::Object& floating = runtime.CreateObject("Floating");
  auto& bob = floating.AddComponent<Float_on_water>();
  bob.Range = 10.0f;
  engine::Object& a = runtime.CreateObject("A", &floating);
  engine::Object& b = runtime.CreateObject("B", &floating);
  auto& empty = runtime.CreateObject("No trees").AddComponent<TreeSwinger>();
  engine::Object& vane = runtime.CreateObject("Vane");
  vane.AddComponent<AutoRotate>().speed = 30.0f;
  Frame();
  // One number is drawn for each child, in the children's order: 0 for A, 45 for B.
  EXPECT_EQ(bob.Randoms, (std::vector<int>{0, 45}));
  EXPECT_TRUE(empty.trees.empty());
  float apart = 0.0f, highest = 0.0f;
  for (int frame = 0; frame < 300; ++frame) {
    Frame();
    // Takes the largest gap over the whole run, because two objects with different phases still
    // pass each other at the same height now and then.
    apart = std::max(apart, std::abs(a.transform().position().y - b.transform().position().y));
    highest = std::max(highest, std::abs(a.transform().position().y));
  }
  EXPECT_GT(apart, 0.01f) << "different phases";
  EXPECT_LT(highest, 0.5f) << "they bob around where they were put";
  // The ornament runs on unscaled time, so a zero time scale does not stop it. 30 frames take half
  // a second, and at 30 degrees a second that makes 15 degrees.
  runtime.time().set_timeScale(0.0f);
  // The 301 frames before have turned the vane by about 150 degrees, so the next 15 do not cross
  // 360 and a plain difference of the angles is enough.
  const float yaw = vane.transform().eulerAngles().y;
  Frames(30);
  EXPECT_NEAR(vane.transform().eulerAngles().y - yaw, 30.0f * 0.5f, 0.05f);
}

// Each tavern type a player can switch to gets its surroundings when its scene starts: the road with
// the entrance, the thief's and guard's places, the name board and the removable objects.
TEST_F(TavernSceneryTest, EachTavernTypeStartsWithItsSurroundingsAndRoad) {
  using Type = AllSavableModels::TavernType;
  AllSavableModels::NewGame(false);
  // Winter and Beach get their own set of eight models before the scene loads, so the switches
  // below find a tavern to open for either type.
  AllSavableModels& root = *AllSavableModels::I;
  // Taverns of the other types, not yet built on.
  root.TavernModelWinter = std::make_unique<TavernModel>(),
  root.TavernModelBeach = std::make_unique<TavernModel>();
  root.DrinksModelWinter = std::make_unique<DrinksModel>(),
  root.DrinksModelBeach = std::make_unique<DrinksModel>();
  root.FoodsModelWinter = std::make_unique<FoodsModel>(),
  root.FoodsModelBeach = std::make_unique<FoodsModel>();
  root.EventsModelWinter = std::make_unique<EventsModel>(),
  root.EventsModelBeach = std::make_unique<EventsModel>();
  root.TechTreeModelWinter = std::make_unique<TechTreeModel>(),
  root.TechTreeModelBeach = std::make_unique<TechTreeModel>();
  root.StructureModelWinter = std::make_unique<StructureModel>(),
  root.StructureModelBeach = std::make_unique<StructureModel>();
  root.StaffModelWinter = std::make_unique<StaffModel>(),
  root.StaffModelBeach = std::make_unique<StaffModel>();
  root.StatsModelWinter = std::make_unique<StatsModel>(),
  root.StatsModelBeach = std::make_unique<StatsModel>();
  runtime.LoadSceneNow(SceneIndices::Tavern);
  Frames(60);
  // Base comes last, so the loop also covers the way back from another type to the one the game
  // began with.
  for (const Type type : {Type::Winter, Type::Beach, Type::Base}) {
    SCOPED_TRACE(std::string(engine::EnumName(type)));
    if (type != AllSavableModels::I->SelectedTavernType) {
      // The switch and its transition controller are looked up or made anew for each type, because
      // switching replaces the scene along with the objects in it.
      auto& typeSwitch = runtime.CreateObject("TavernTypeSwitch").AddComponent<TavernTypeSwitchController>();
      typeSwitch.transitionController =
          engine::Handle<TransitionController>(runtime.FindObjectOfType<TransitionController>());
      // The new scene has the same build index as the old one, so only the changed handle shows
      // that the reload has happened.
      const int handle = scene().handle;
      typeSwitch.SelectTavern(static_cast<int>(type));
      ASSERT_TRUE(RunUntil(
          [&] { return scene().buildIndex == SceneIndices::Tavern && scene().handle != handle; }, 240));
      Frames(2);
    }
    // Read again after each switch: a pointer from the previous round would belong to the scene
    // that was unloaded.
    TavernController* hub = TavernController::tavernController.get();
    ASSERT_NE(hub, nullptr);
    EnvironmentReferences* environment = hub->CurrentEnvironment();
    ASSERT_NE(environment, nullptr);
    for (const auto& point :
         {environment->ThiefSpawnPoint, environment->GuardSpawnPoint, environment->ThiefScarePosition,
          environment->GuardRunTargetPosition, environment->ThiefRunTargetPosition})
      EXPECT_NE(point.get(), nullptr);
    // The thief comes from and flees to one end of the road, the guard the other.
    EXPECT_LT(environment->ThiefSpawnPoint->transform().position().x,
              environment->GuardSpawnPoint->transform().position().x);
    ASSERT_NE(environment->TavernNameBoard.get(), nullptr);
    EXPECT_EQ(hub->environmentSpawner->TavernNameBoard.get(), &environment->TavernNameBoard->object());
    ASSERT_NE(environment->RemovablePropsContainer.get(), nullptr);
    // The surroundings hold one removable object for each entry in the current type's model, so
    // the two counts must stay equal when either side is edited.
    EXPECT_EQ(environment->RemovablePropsContainer->Props().size(),
              TavernModel::I()->RemovableObjects.size());
    CustomerWalkPath* road = hub->CurrentCustomerWalkPath();
    ASSERT_NE(road, nullptr);
    ASSERT_NE(hub->SpawnPoint(), nullptr);
    // The road runs along X, so customers and the thief start at the same Z and may differ in X.
    EXPECT_NEAR(hub->SpawnPoint()->transform().position().z,
                environment->ThiefSpawnPoint->transform().position().z, 1e-3f);
    EXPECT_NE(environment->object().GetComponentInChildren<TreeSwinger>(), nullptr);
    EXPECT_NE(environment->object().GetComponentInChildren<Float_on_water>(), nullptr);
  }
}

// Surroundings the scene does not have: Town's and a type whose templates are missing make nothing,
// and the spawner makes its surroundings once.
TEST_F(TavernSceneryTest, ATypeWithoutSurroundingsGetsNoneAndSetupRunsOnce) {
  AllSavableModels::NewGame(false);
  using Type = AllSavableModels::TavernType;
  // Counts how often the template is called, which shows a repeated setup even if the spawner ends
  // up holding a single environment.
  int made = 0;
  auto& spawner = runtime.CreateObject("Environment").AddComponent<EnvironmentSpawner>();
  // Only the Base templates are filled in. Winter and Beach keep empty functions, which throw when
  // called, so the spawner has to check them before use.
  spawner.environmentBase = [&made](engine::Object& parent,
                                    const EnvironmentSpawner::PropWorldPos&) -> EnvironmentReferences& {
    ++made;
    return parent.runtime().CreateObject("Surroundings", &parent).AddComponent<EnvironmentReferences>();
  };
  spawner.walkPathBase = [](engine::Object& parent) -> CustomerWalkPath& {
    return parent.runtime().CreateObject("Road", &parent).AddComponent<CustomerWalkPath>();
  };
  // These calls come before the Base ones on purpose: a setup that made nothing must not count as
  // the one setup, or Base would get no surroundings afterwards.
  for (const Type type : {Type::Town, Type::Winter, Type::Beach}) {
    spawner.Setup(type, {});
    EXPECT_EQ(spawner.CurrentEnvironment(), nullptr) << engine::EnumName(type);
    EXPECT_EQ(spawner.CustomerPath, nullptr) << engine::EnumName(type);
  }
  spawner.Setup(Type::Base, {});
  spawner.Setup(Type::Base, {});
  EXPECT_EQ(made, 1);
  ASSERT_NE(spawner.CurrentEnvironment(), nullptr);
  ASSERT_NE(spawner.CustomerPath, nullptr);
  EXPECT_NE(spawner.customerPool.get(), nullptr);
  // The frames run with an environment and a road whose references were never set, so a bare
  // component must survive its updates.
  Frames(2);
}

}  // namespace
