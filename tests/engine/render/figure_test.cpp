/*
 * Checks a jointed figure at two levels. Pose checks call the static Figure::Evaluate, which turns
 * a pose, a phase and a blend into bone rotations and a hip height with no scene at all. Scene
 * checks build figures from a shared kit inside a Runtime, step it with Frame, and then read
 * bones, renderer bounds or the draw records of a null backend. Rotations are in degrees about x,
 * where a negative angle swings a limb forward and up.
 */
#include <cmath>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/figure/Figure.h"
#include "tests/support/VecNear.h"

namespace engine {
namespace {

using testsupport::VecNear;

// GoogleTest constructs this fixture anew for each test, so figures, time scale and render backend
// set in one test don't carry over to the next.
class FigureTest : public ::testing::Test {
 protected:
  Runtime rt;
  FigureKit kit = FigureKit::Make();
};

TEST_F(FigureTest, HasNamedBonesWithHandsToHoldThings) {
  FigureLooks looks;
  looks.beard = true;
  looks.hat = FigureHat::Tall;
  looks.apron = true;
  Figure& figure = Figure::Create(rt, kit, looks);
  // The same index is cast to FigureBone and used in kFigureBoneNames, so the enum and the name
  // table must stay in the same order.
  for (std::size_t i = 0; i < kFigureBoneCount; ++i) {
    const Transform& bone = figure.bone(static_cast<FigureBone>(i));
    EXPECT_EQ(bone.object().name(), kFigureBoneNames[i]);
    EXPECT_TRUE(bone.IsChildOf(figure.transform()));
  }
  EXPECT_TRUE(figure.bone(FigureBone::HandRight).IsChildOf(figure.bone(FigureBone::ForearmRight)));
  // Standing: the head's top near the figure's height, the hands at about hip height, the feet on
  // the floor.
  Bounds all;
  // The first renderer's bounds replace the default box instead of growing it, so the default
  // box's own extent can't affect the result.
  bool first = true;
  for (MeshRenderer* r : figure.GetComponentsInChildren<MeshRenderer>()) {
    if (first)
      all = r->bounds(), first = false;
    else
      all.Encapsulate(r->bounds());
  }
  EXPECT_NEAR(all.min().y, 0.0f, 0.03f);
  // The looks leave height unset, so 1.7 relies on the default height. The hat adds 0.26, which
  // gives 1.96 and accepts a top between 1.84 and 2.08.
  EXPECT_NEAR(all.max().y, 1.7f + 0.26f, 0.12f) << "with its tall hat";
  const float hand = figure.bone(FigureBone::HandRight).position().y;
  EXPECT_GT(hand, 0.6f);
  EXPECT_LT(hand, 1.0f);
}

TEST_F(FigureTest, PosesMoveTheLimbsAsTheirNamesSay) {
  const FigureFrame stand = Figure::Evaluate(FigurePose::Stand, 0.0f, 1.0f, 1.7f, 0.45f);
  // Sitting lowers the hips to the seat and brings the thighs level, forward.
  const FigureFrame sit = Figure::Evaluate(FigurePose::Sit, 0.0f, 1.0f, 1.7f, 0.45f);
  // The hips end 0.06 above the 0.45 passed as the last argument.
  EXPECT_NEAR(sit.hipsHeight, 0.51f, 1e-3f);
  EXPECT_NEAR(sit.rotation[static_cast<std::size_t>(FigureBone::ThighLeft)].x, -90.0f, 1e-3f);
  // Cheering raises both arms over the head.
  const FigureFrame cheer = Figure::Evaluate(FigurePose::Cheer, 0.25f, 1.0f, 1.7f, 0.45f);
  EXPECT_LT(cheer.rotation[static_cast<std::size_t>(FigureBone::UpperArmLeft)].x, -140.0f);
  EXPECT_LT(cheer.rotation[static_cast<std::size_t>(FigureBone::UpperArmRight)].x, -140.0f);
  // Carrying holds both forearms out in front.
  const FigureFrame carry = Figure::Evaluate(FigurePose::Carry, 0.0f, 0.0f, 1.7f, 0.45f);
  // The blend passed here is 0, so the raised forearms must come from the pose itself and not from
  // the walk swing.
  EXPECT_LT(carry.rotation[static_cast<std::size_t>(FigureBone::ForearmLeft)].x, -60.0f);
  // Every pose differs from standing somewhere.
  for (int p = 1; p < static_cast<int>(FigurePose::Count); ++p) {
    const FigureFrame f = Figure::Evaluate(static_cast<FigurePose>(p), 0.3f, 1.0f, 1.7f, 0.45f);
    // A pose counts as different if its hips move by more than 0.001 or if a single bone turns by
    // more than one degree.
    bool differs = std::abs(f.hipsHeight - stand.hipsHeight) > 1e-3f;
    for (std::size_t b = 0; b < kFigureBoneCount; ++b)
      differs = differs || glm::length(f.rotation[b] - stand.rotation[b]) > 1.0f;
    EXPECT_TRUE(differs) << "pose " << p;
  }
}

TEST_F(FigureTest, TheNightPosesCrouchThrustSwingAndRun) {
  const auto frame = [](FigurePose pose, float phase) {
    return Figure::Evaluate(pose, phase, 1.0f, 1.7f, 0.45f);
  };
  const auto x = [](const FigureFrame& f, FigureBone b) { return f.rotation[static_cast<std::size_t>(b)].x; };
  const FigureFrame walk = frame(FigurePose::Walk, 0.0f);
  // Sneaking walks lower than walking; cowering crouches lower still with the arms over the head.
  EXPECT_LT(frame(FigurePose::Sneak, 0.0f).hipsHeight, walk.hipsHeight - 0.1f);
  const FigureFrame cower = frame(FigurePose::Cower, 0.0f);
  EXPECT_LT(cower.hipsHeight, frame(FigurePose::Sneak, 0.0f).hipsHeight);
  EXPECT_LT(x(cower, FigureBone::UpperArmLeft), -140.0f);
  EXPECT_LT(x(cower, FigureBone::UpperArmRight), -140.0f);
  // The stab thrusts the right arm forward a quarter into its cycle.
  EXPECT_LT(x(frame(FigurePose::Stab, 0.25f), FigureBone::UpperArmRight),
            x(frame(FigurePose::Stab, 0.0f), FigureBone::UpperArmRight) - 45.0f);
  // The sword is raised over the head, then brought down in front.
  EXPECT_LT(x(frame(FigurePose::SwordAttack, 0.0f), FigureBone::UpperArmRight), -150.0f);
  // From below -150 at phase 0 to above -80 here, the arm sweeps at least 70 degrees in about a
  // third of the cycle.
  EXPECT_GT(x(frame(FigurePose::SwordAttack, 0.35f), FigureBone::UpperArmRight), -80.0f);
  // Running strides further than walking.
  EXPECT_GT(std::abs(x(frame(FigurePose::Run, 0.25f), FigureBone::ThighLeft)),
            std::abs(x(frame(FigurePose::Walk, 0.25f), FigureBone::ThighLeft)) + 10.0f);
}

TEST_F(FigureTest, GearIsBuiltOnTheBonesThatHoldIt) {
  FigureLooks looks;
  looks.hat = FigureHat::Helmet;
  looks.armour = true;
  Figure& figure = Figure::Create(rt, kit, looks);
  const auto named = [&](const char* name) {
    for (const MeshRenderer* r : figure.GetComponentsInChildren<MeshRenderer>(true))
      if (r->object().name() == name) return true;
    return false;
  };
  EXPECT_TRUE(named("Helmet"));
  EXPECT_TRUE(named("Breastplate"));
  Object& dagger = figure.Attach(FigureItem::Dagger, Color::white);
  Object& sword = figure.Attach(FigureItem::Sword, Color::white);
  Object& barrel = figure.Attach(FigureItem::Barrel, Color::white);
  // Comparing parent pointers demands a direct child of the bone, which is stricter than
  // IsChildOf.
  EXPECT_EQ(dagger.transform().parent(), &figure.bone(FigureBone::HandRight));
  EXPECT_EQ(sword.transform().parent(), &figure.bone(FigureBone::HandRight));
  EXPECT_EQ(barrel.transform().parent(), &figure.bone(FigureBone::UpperArmRight));
  // Measures the diagonal of the box around an item's renderers, so thickness counts as well as
  // length. Sword and dagger hang from the same hand and are measured before a frame runs, so the
  // arm's pose is the same for both.
  const auto length = [](Object& item) {
    Bounds box;
    bool first = true;
    for (MeshRenderer* r : item.GetComponentsInChildren<MeshRenderer>()) {
      if (first)
        box = r->bounds(), first = false;
      else
        box.Encapsulate(r->bounds());
    }
    return glm::length(box.size());
  };
  EXPECT_GT(length(sword), 2.0f * length(dagger));
  // The held blade follows the hand as the arm moves.
  const Vec3 before = dagger.transform().position();
  figure.SetPose(FigurePose::Stab);
  rt.Frame(0.3);
  EXPECT_GT(glm::length(dagger.transform().position() - before), 0.05f);
}

TEST_F(FigureTest, TheWalkCycleSwingsOppositeLimbsAndRepeats) {
  const auto thigh = [](float phase, FigureBone b) {
    return Figure::Evaluate(FigurePose::Walk, phase, 1.0f, 1.7f, 0.45f)
        .rotation[static_cast<std::size_t>(b)]
        .x;
  };
  EXPECT_NEAR(thigh(0.25f, FigureBone::ThighLeft), -thigh(0.25f, FigureBone::ThighRight), 1e-3f);
  EXPECT_LT(thigh(0.25f, FigureBone::ThighLeft), -20.0f) << "left leg forward";
  EXPECT_GT(thigh(0.75f, FigureBone::ThighLeft), 20.0f) << "then back";
  // Phase 1.1 must give the same angle as 0.1, so callers may pass a phase that has run past 1.
  EXPECT_NEAR(thigh(0.1f, FigureBone::ThighLeft), thigh(1.1f, FigureBone::ThighLeft), 1e-3f);
  // A walk blend of 0 stands still.
  EXPECT_NEAR(Figure::Evaluate(FigurePose::Walk, 0.25f, 0.0f, 1.7f, 0.45f)
                  .rotation[static_cast<std::size_t>(FigureBone::ThighLeft)]
                  .x,
              0.0f, 1e-4f);
}

TEST_F(FigureTest, FiguresAnimateInGameTimeAndStandStillAtTimeScaleZero) {
  Figure& figure = Figure::Create(rt, kit, FigureLooks());
  figure.SetPose(FigurePose::Walk);
  rt.Frame(0.1);
  const float phase = figure.phase();
  // This holds only if the phase starts at 0 and a single 0.1 step doesn't complete a cycle.
  EXPECT_NEAR(phase, 0.1f * Figure::CycleRate(FigurePose::Walk), 1e-4f);
  const glm::quat knee = figure.bone(FigureBone::ThighLeft).localRotation();
  rt.time().set_timeScale(0.0f);
  rt.Frame(0.1);
  EXPECT_FLOAT_EQ(figure.phase(), phase);
  // Exact equality is intended: with the phase frozen, the bone must not drift even by rounding.
  EXPECT_EQ(figure.bone(FigureBone::ThighLeft).localRotation(), knee);
}

TEST_F(FigureTest, ACrowdOfDifferentLooksDrawsInAFewCalls) {
  auto owned = std::make_unique<NullRenderBackend>();
  // Taken before the move below. Moving the unique_ptr hands over ownership but leaves the object
  // where it is, so the reference stays usable while the runtime keeps the backend.
  NullRenderBackend& backend = *owned;
  rt.SetRenderBackend(std::move(owned));
  Object& cam = rt.CreateObject("Camera");
  cam.transform().set_position(Vec3(0.0f, 15.0f, -15.0f));
  cam.transform().LookAt(Vec3(0.0f));
  cam.AddComponent<Camera>();
  for (int i = 0; i < 60; ++i) {
    FigureLooks looks;
    looks.shirt = Color(i / 60.0f, 0.3f, 1.0f - i / 60.0f);
    // Beard, hat and armour repeat every 3, 5 and 4 figures, so their combination first recurs
    // after 60 and each figure in the crowd has its own.
    looks.beard = i % 3 == 0;
    looks.hat = static_cast<FigureHat>(i % 5);
    looks.armour = i % 4 == 0;
    looks.height = 1.5f + 0.01f * i;
    Figure& f = Figure::Create(rt, kit, looks);
    // Integer division makes rows of ten: figure 37 stands at x = 7 - 5 = 2 and z = 3 - 3 = 0.
    f.transform().set_position(Vec3((i % 10) - 5.0f, 0.0f, (i / 10) - 3.0f));
    f.SetPose(static_cast<FigurePose>(i % static_cast<int>(FigurePose::Count)));
  }
  rt.Frame(1.0 / 60);
  // One call per mesh of the kit (five shapes and the hands), whatever the colours and sizes.
  EXPECT_LE(backend.stats().opaqueDrawCalls, 6);
  // Equal counts of distinct meshes and opaque calls show that no mesh needed a second call, which
  // the upper limit of 6 alone wouldn't prove.
  std::set<const Mesh*> meshes;
  for (const DrawRecord& d : backend.draws())
    if (d.pass == RenderPass::Opaque) meshes.insert(d.mesh);
  EXPECT_EQ(meshes.size(), static_cast<std::size_t>(backend.stats().opaqueDrawCalls));
  // More than 1080 instances means over 18 per figure on average. Without this, a frame that drew
  // nothing would pass the checks above with zero calls and zero meshes.
  EXPECT_GT(backend.stats().instances, 60 * 18);
}

}  // namespace
}  // namespace engine
