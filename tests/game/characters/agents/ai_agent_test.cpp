/*
 * Runs walking agents in a small simulated scene, frame by frame, and checks where they stand,
 * which floor they count as theirs and what state they report. A typical test adds a walker, gives
 * it a marker object as destination and steps the scene until a flag such as ReachedEndOfPath or
 * isClimbingStairs changes. The time limit on each wait turns a stuck agent into a failed
 * assertion rather than an endless run. On the way to another floor a staircase takes over from
 * path walking until the climb ends.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/Random.h"
#include "tests/game/characters/agents/AgentSceneFixture.h"
#include "tests/support/VecNear.h"

namespace characters_test {
namespace {

using testsupport::VecNear;

// The hub's occlusion test.
class FakeSceneHub : public engine::Component, public IAgentScene {
 public:
  bool IsPersonVisibleFromFloorTiles(const Vec3&) const override { return visible; }
  // Starts out true, so the hub hides nobody until a test clears it; before that the floor alone
  // decides.
  bool visible = true;
};

TEST(AiAgentBase, WalksToATargetOnItsFloor) {
  AgentScene scene;
  Walker& walker = scene.AddWalker(Vec3(2.0f, 0.0f, 2.0f));
  // The marker lies 0.05 off the cell centre (14.1, 2.1) on both axes, so the test can tell a
  // target kept as given from one snapped to its cell, about 0.07 away.
  engine::Object& target = scene.Marker(Vec3(14.05f, 0.0f, 2.05f));
  walker.SetAiDestination(target);
  EXPECT_FALSE(walker.ReachedEndOfPath);
  EXPECT_EQ(walker.GlobalDestination, &target);
  EXPECT_TRUE(VecNear(walker.filteredPosition, Vec3(14.05f, 0.0f, 2.05f))) << "a walkable target stays";

  int frames = 0;
  ASSERT_TRUE(scene.RunUntilSeconds(
      [&] {
        ++frames;
        return walker.ReachedEndOfPath;
      },
      10.0));
  EXPECT_LT(engine::Vector3::Distance(walker.transform().position(), target.transform().position()), 0.25f);
  EXPECT_EQ(walker.GlobalDestination, nullptr);
  EXPECT_FALSE(walker.IsDestinationRunning());
  EXPECT_FLOAT_EQ(walker.ai.EndReachedDistance, 0.2f) << "3 x 1/60 is below the minimum of 0.2";
  // About 12 units at 3 units per second, the turn to the east first.
  const double seconds = frames * AgentScene::kFrame;
  // The way is 12.05 units and arrival counts from 0.2 before the end, so 11.85 / 3 gives 3.95 s.
  // A quarter turn at 180 degrees a second can add up to 0.5 s, and both limits leave room around
  // that.
  EXPECT_GT(seconds, 3.6);
  EXPECT_LT(seconds, 5.0);
  EXPECT_NEAR(Yaw(walker.transform()), 90.0f, 1.0f) << "faces the way it walked";

  // It walks on to within 0.01 of the end of its path, the target's cell centre, and stands there.
  scene.RunSeconds(0.5);
  const Vec3 there = walker.transform().position();
  EXPECT_TRUE(VecNear(there, Vec3(14.1f, 0.0f, 2.1f), 0.01f));
  scene.RunSeconds(1.0);
  EXPECT_TRUE(VecNear(walker.transform().position(), there));
}

TEST(AiAgentBase, ATargetInsideAnObstacleIsMovedToTheNearestWalkableCell) {
  AgentScene scene;
  // The box spans 9 to 11 on both axes, so the target in its middle is 1 unit from the nearest
  // edge. The limit of 1.6 below leaves 0.6 between that edge and a free cell.
  scene.Rebuild(0, {AgentScene::Box(0, 9.0f, 9.0f, 11.0f, 11.0f)});
  Walker& walker = scene.AddWalker(Vec3(2.0f, 0.0f, 10.0f));
  walker.SetAiDestination(scene.Marker(Vec3(10.0f, 0.0f, 10.0f)));
  EXPECT_TRUE(scene.master->IsWalkableAtPosition(walker.filteredPosition));
  EXPECT_LT(engine::Vector3::Distance(walker.filteredPosition, Vec3(10.0f, 0.0f, 10.0f)), 1.6f);
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return walker.ReachedEndOfPath; }, 10.0));
  EXPECT_LT(engine::Vector3::Distance(walker.transform().position(), walker.filteredPosition), 0.25f);
}

TEST(AiAgentBase, TurnsBeforeItWalksAndStandsStillWhileTurningAround) {
  AgentScene scene;
  Walker& walker = scene.AddWalker(Vec3(10.1f, 0.0f, 10.1f));
  // Facing +z, sent straight behind it (-z).
  walker.SetAiDestination(scene.Marker(Vec3(10.1f, 0.0f, 2.1f)));
  scene.Frame();  // the search is published
  scene.Frame();  // the first walking step
  EXPECT_NEAR(walker.speedModifier, 0.0f, 0.02f) << "a half turn: it does not advance";
  EXPECT_LT(engine::Vector3::Distance(walker.transform().position(), Vec3(10.1f, 0.0f, 10.1f)), 0.01f);
  // 180 degrees a second: half turned after half a second, walking at half speed.
  scene.RunSeconds(0.5);
  // The modifier falls with the angle still to turn: 180 degrees left gives 0, 90 left gives 0.5
  // and none left gives 1. After the further 0.7 s the walker has had 1.2 s, enough for 216
  // degrees, so the turn is over and it walks at full speed.
  EXPECT_NEAR(walker.speedModifier, 0.5f, 0.03f);
  scene.RunSeconds(0.7);
  EXPECT_NEAR(walker.speedModifier, 1.0f, 0.01f);
  EXPECT_LT(walker.transform().position().z, 9.9f);
}

TEST(AiAgentBase, AnUnreachableTargetIsRetriedUntilARouteOpensEvenWhilePaused) {
  AgentScene scene;
  // A wall across the floor at z = 20.
  scene.Rebuild(0, {AgentScene::Box(0, 0.0f, 19.8f, 40.0f, 20.2f)});
  Walker& walker = scene.AddWalker(Vec3(5.0f, 0.0f, 5.0f));
  walker.SetAiDestination(scene.Marker(Vec3(5.1f, 0.0f, 30.1f)));
  scene.RunSeconds(2.0);
  EXPECT_TRUE(VecNear(walker.transform().position(), Vec3(5.0f, 0.0f, 5.0f))) << "it stands";
  EXPECT_TRUE(walker.remainingPath().empty());
  EXPECT_FALSE(walker.ReachedEndOfPath);
  EXPECT_TRUE(walker.IsDestinationRunning()) << "never given up";

  // A door opens while the game is paused: the retry still runs on real time, the walk waits.
  scene.rt.time().set_timeScale(0.0f);
  scene.Rebuild(
      0, {AgentScene::Box(0, 0.0f, 19.8f, 20.0f, 20.2f), AgentScene::Box(0, 22.0f, 19.8f, 40.0f, 20.2f)});
  scene.RunSeconds(0.5);
  EXPECT_FALSE(walker.remainingPath().empty()) << "the route was found";
  EXPECT_TRUE(VecNear(walker.transform().position(), Vec3(5.0f, 0.0f, 5.0f))) << "paused: no step";

  scene.rt.time().set_timeScale(1.0f);
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return walker.ReachedEndOfPath; }, 20.0));
  EXPECT_GT(walker.transform().position().z, 29.5f);
}

TEST(AiAgentBase, AnimatorRunsOnlyWhileTheGameRuns) {
  AgentScene scene;
  Walker& walker = scene.AddWalker(Vec3(5.0f, 0.0f, 5.0f));
  FakeAnimator& animator = walker.object().AddComponent<FakeAnimator>();
  // The animator is assigned before the first frame, because each frame sets its enabled flag from
  // the time scale: on at 1, off at 0.
  walker.animator = &animator;
  scene.Frame();
  EXPECT_TRUE(animator.enabled);
  scene.rt.time().set_timeScale(0.0f);
  scene.Frame();
  EXPECT_FALSE(animator.enabled);
  scene.rt.time().set_timeScale(1.0f);
  scene.Frame();
  EXPECT_TRUE(animator.enabled);
}

TEST(AiAgentBase, AnimatorCullingStartsAfterThreeFrames) {
  AgentScene scene;
  // The animator is set inside the prefab's build function because the first culling mode is
  // expected as soon as Instantiate returns. Setting it on the finished object would be too late
  // for that.
  engine::Prefab prefab{"Walker", [](engine::Object& o) {
                          FakeAnimator& animator = o.AddComponent<FakeAnimator>();
                          o.AddComponent<Walker>().animator = &animator;
                        }};
  engine::Object& o = scene.rt.Instantiate(prefab);
  FakeAnimator& animator = *o.GetComponent<FakeAnimator>();
  EXPECT_EQ(animator.culling, std::vector<AnimatorCullingMode>{AnimatorCullingMode::AlwaysAnimate});
  // Two frames leave the list at its single entry. Two more make four, past the limit of three,
  // and the culling mode is then the last one recorded.
  scene.RunSeconds(2 * AgentScene::kFrame);
  EXPECT_EQ(animator.culling.size(), 1u);
  scene.RunSeconds(2 * AgentScene::kFrame);
  EXPECT_EQ(animator.culling.back(), AnimatorCullingMode::CullUpdateTransforms);
}

// ---- Stairs ---------------------------------------------------------------------------------------

TEST(AiAgentBase, StairOffsetFollowsTheStairsRotationAndKind) {
  struct Case {
    int rotation;
    TavernData::PropType type;
    bool up;
    Vec3 expected;
  };
  using P = TavernData::PropType;
  // For stairs going up, 0, 90, 180 and 270 degrees point to -x, +z, +x and -z, with a length of
  // 0.5. Going down flips the sign and a spiral halves the length, so a spiral at 180 going down
  // gives 0.5 / 2 = 0.25 towards -x. An angle outside the four, such as 45, gives the same result
  // as 270.
  const Case cases[] = {
      {0, P::Stairs, true, {-0.5f, 0.0f, 0.0f}},        {90, P::Stairs, true, {0.0f, 0.0f, 0.5f}},
      {90, P::Stairs, false, {0.0f, 0.0f, -0.5f}},      {180, P::Stairs, true, {0.5f, 0.0f, 0.0f}},
      {270, P::Stairs, true, {0.0f, 0.0f, -0.5f}},      {45, P::Stairs, true, {0.0f, 0.0f, -0.5f}},
      {90, P::SpiralStairs, true, {0.0f, 0.0f, 0.25f}}, {180, P::SpiralStairs, false, {-0.25f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("rotation " + std::to_string(c.rotation) + (c.up ? " up" : " down"));
    TavernData::PropState state;
    state.Rotation = c.rotation;
    state.PropType = c.type;
    EXPECT_TRUE(VecNear(AiAgentBase::CalculateStairOffset(state, c.up), c.expected));
  }
}

// Straight stairs at rotation 90 from (10, 0, 10) on floor 0 to (10, 4, 14) on floor 1.
struct StairsScene : AgentScene {
  FakeStairs* stairs = nullptr;
  StairsScene() {
    stairs = &AddStairs(501, 0, TavernData::PropType::Stairs, 90, Vec3(10.1f, 0.0f, 10.1f),
                        Vec3(10.1f, 4.0f, 14.1f));
  }
};

TEST(AiAgentBase, ClimbsStraightStairsToATargetUpstairsAndBackDown) {
  StairsScene scene;
  Walker& walker = scene.AddWalker(Vec3(4.0f, 0.0f, 4.0f));
  engine::Object& upstairs = scene.Marker(Vec3(20.1f, 4.0f, 20.1f));
  walker.SetAiDestination(upstairs);

  // It walks to the bottom point + (0, 0, 0.5), then climbs for 5 / 2 = 2.5 s.
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return walker.isClimbingStairs; }, 15.0));
  EXPECT_TRUE(VecNear(walker.LocalDestination, Vec3(10.1f, 4.0f, 14.6f))) << "the top point + the offset";
  EXPECT_FALSE(walker.ai.Enabled) << "no path walking on the stairs";
  int climbFrames = 0;
  // The climb is counted from its first frame. The cap of 1000 frames ends the loop if the flag
  // never clears, and the duration check below then fails instead of the test hanging.
  while (walker.isClimbingStairs && climbFrames < 1000) {
    scene.Frame();
    ++climbFrames;
  }
  EXPECT_NEAR(climbFrames * AgentScene::kFrame, 2.5, 0.05);
  EXPECT_TRUE(walker.ai.Enabled);
  EXPECT_EQ(walker.CurrentLevel(), 1);
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return walker.ReachedEndOfPath; }, 15.0));
  EXPECT_LT(engine::Vector3::Distance(walker.transform().position(), upstairs.transform().position()), 0.25f);

  // Down again: to the top point - (0, 0, 0.5), then to the bottom point - (0, 0, 0.5).
  walker.SetAiDestination(scene.Marker(Vec3(4.1f, 0.0f, 4.1f)));
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return walker.isClimbingStairs; }, 15.0));
  EXPECT_TRUE(VecNear(walker.LocalDestination, Vec3(10.1f, 0.0f, 9.6f)));
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return walker.ReachedEndOfPath; }, 15.0));
  EXPECT_EQ(walker.CurrentLevel(), 0);
  EXPECT_LT(walker.transform().position().x, 4.4f);
}

TEST(AiAgentBase, ClimbsSpiralStairsAlongTheirWaypoints) {
  AgentScene scene;
  std::vector<StairsWaypoint> up;
  // Five points a quarter turn apart on a circle of radius 1 around (10.1, 10.1), each 1 unit
  // higher than the last. For i = 1 the angle is 90 degrees, which puts the point at (11.1, 1,
  // 10.1), and the yaw of 90 + 90 = 180 faces along the circle in the direction of the climb.
  for (int i = 0; i <= 4; ++i) {
    const float a = static_cast<float>(i) * 90.0f;
    const float rad = a * 3.14159265f / 180.0f;
    up.push_back({Vec3(10.1f + std::sin(rad), static_cast<float>(i), 10.1f + std::cos(rad)),
                  engine::Quaternion::Euler(0.0f, a + 90.0f, 0.0f)});
  }
  std::vector<StairsWaypoint> down(up.rbegin(), up.rend());
  scene.AddStairs(502, 0, TavernData::PropType::SpiralStairs, 0, up.front().position, up.back().position, up,
                  down);
  Walker& walker = scene.AddWalker(Vec3(4.0f, 0.0f, 4.0f));
  walker.SetAiDestination(scene.Marker(Vec3(20.1f, 4.0f, 20.1f)));

  std::vector<Vec3> climbed;
  ASSERT_TRUE(scene.RunUntilSeconds(
      [&] {
        if (walker.isClimbingStairs) climbed.push_back(walker.transform().position());
        return walker.ReachedEndOfPath;
      },
      30.0));
  EXPECT_EQ(walker.CurrentLevel(), 1);
  // Five points share 2.5 s: 0.5 s per segment, four segments.
  EXPECT_NEAR(static_cast<double>(climbed.size()) * AgentScene::kFrame, 2.0, 0.1);
  // A straight line between two neighbouring points passes the axis at about 0.707, which is 0.293
  // short of the radius. The tolerance of 0.3 lets that through but would catch a walker that cuts
  // across the middle.
  for (const Vec3& p : climbed)
    EXPECT_NEAR(engine::Vector3::Distance(Vec3(p.x, 0.0f, p.z), Vec3(10.1f, 0.0f, 10.1f)), 1.0f, 0.3f)
        << "on the spiral";
}

TEST(AiAgentBase, AStaircaseSoldOnTheWayEndsTheWalkWithoutArrival) {
  StairsScene scene;
  Walker& walker = scene.AddWalker(Vec3(4.0f, 0.0f, 4.0f));
  walker.SetAiDestination(scene.Marker(Vec3(20.1f, 4.0f, 20.1f)));
  // The foot of the stairs is about 9 units off, or 3 s of walking, so after 0.5 s the walker is
  // still on the ground floor and has not begun to climb.
  scene.RunSeconds(0.5);
  ASSERT_TRUE(walker.IsDestinationRunning());
  scene.rt.Destroy(scene.stairs->object());
  scene.RunSeconds(5.0);
  // Unlike a target with no route, which is retried, a lost staircase ends the destination: it is
  // no longer running, but it has not been reached either.
  EXPECT_FALSE(walker.IsDestinationRunning());
  EXPECT_FALSE(walker.ReachedEndOfPath);
  EXPECT_EQ(walker.CurrentLevel(), 0);
  const Vec3 standing = walker.transform().position();
  scene.RunSeconds(1.0);
  EXPECT_TRUE(VecNear(walker.transform().position(), standing)) << "it stands until sent elsewhere";
}

TEST(AiAgentBase, ANewDestinationDuringAClimbWaitsForTheClimbToEnd) {
  StairsScene scene;
  Walker& walker = scene.AddWalker(Vec3(4.0f, 0.0f, 4.0f));
  walker.SetAiDestination(scene.Marker(Vec3(20.1f, 4.0f, 20.1f)));
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return walker.isClimbingStairs; }, 15.0));
  scene.RunSeconds(1.0);
  // Halfway up it is sent to a point upstairs; it does not stop on the steps.
  engine::Object& other = scene.Marker(Vec3(30.1f, 4.0f, 10.1f));
  walker.SetAiDestination(other);
  // After 1 s of the 2.5 s climb about 1.5 s remain, so 3 s covers the rest.
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return !walker.isClimbingStairs; }, 3.0));
  EXPECT_TRUE(walker.ai.Enabled);
  EXPECT_EQ(walker.CurrentLevel(), 1);
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return walker.ReachedEndOfPath; }, 15.0));
  EXPECT_LT(engine::Vector3::Distance(walker.transform().position(), other.transform().position()), 0.25f);
}

// ---- Recalculation ----------------------------------------------------------------------------------

TEST(AiAgentBase, AMovedTargetCountsOnlyAfterARecalculation) {
  AgentScene scene;
  Walker& walker = scene.AddWalker(Vec3(4.0f, 0.0f, 4.0f));
  engine::Object& target = scene.Marker(Vec3(20.1f, 0.0f, 4.1f));
  walker.SetAiDestination(target);
  scene.RunSeconds(1.0);
  // Moving the marker has no effect on the walk by itself. Until RecalculatePath is called the
  // walker follows the path to where the marker stood when the destination was set.
  target.transform().set_position(Vec3(4.1f, 0.0f, 20.1f));
  scene.RunSeconds(1.0);
  EXPECT_GT(walker.transform().position().x, 6.0f) << "still walking to the old place";
  walker.RecalculatePath();
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return walker.ReachedEndOfPath; }, 20.0));
  EXPECT_LT(engine::Vector3::Distance(walker.transform().position(), Vec3(4.1f, 0.0f, 20.1f)), 0.25f);
}

TEST(AiAgentBase, AfterAWallIsBuiltARecalculatedWalkGoesThroughTheDoor) {
  AgentScene scene;
  Walker& walker = scene.AddWalker(Vec3(5.1f, 0.0f, 5.1f));
  walker.SetAiDestination(scene.Marker(Vec3(5.1f, 0.0f, 30.1f)));
  scene.RunSeconds(1.0);
  // A wall across the floor at z = 20 with a door at x = 30 to 32.
  scene.Rebuild(
      0, {AgentScene::Box(0, 0.0f, 19.8f, 30.0f, 20.2f), AgentScene::Box(0, 32.0f, 19.8f, 40.0f, 20.2f)});
  walker.RecalculatePath();
  // Stays true once set. The wall is 0.4 thick, which takes about 8 frames to cross at 3 units per
  // second, so a walker that went through it would be back on free ground long before the end.
  bool throughWall = false;
  ASSERT_TRUE(scene.RunUntilSeconds(
      [&] {
        throughWall = throughWall || !scene.master->IsWalkableAtPosition(walker.transform().position());
        return walker.ReachedEndOfPath;
      },
      40.0));
  EXPECT_FALSE(throughWall);
  EXPECT_GT(walker.transform().position().z, 29.8f);
}

TEST(AiAgentBase, ATargetGoneBeforeArrivalStopsAnEmployeeButNotACustomer) {
  AgentScene scene;
  Walker& customer = scene.AddWalker(Vec3(4.0f, 0.0f, 4.0f), "Customer");
  EmployeeWalker& employee = scene.AddWalker<EmployeeWalker>(Vec3(4.0f, 0.0f, 6.0f), "Waitress");
  engine::Object& a = scene.Marker(Vec3(30.1f, 0.0f, 4.1f));
  engine::Object& b = scene.Marker(Vec3(30.1f, 0.0f, 6.1f));
  customer.SetAiDestination(a);
  employee.SetAiDestination(b);
  scene.RunSeconds(0.5);
  scene.rt.Destroy(a);
  scene.rt.Destroy(b);
  scene.Frame();
  customer.RecalculatePath();
  employee.RecalculatePath();
  scene.Frame();
  // Exactly one stop is recorded, with the argument true. The next target is reached before it is
  // destroyed, so its loss adds no entry and the size stays 1.
  EXPECT_EQ(employee.stops, std::vector<bool>{true});

  // After arrival a recalculation has nothing to do.
  engine::Object& c = scene.Marker(Vec3(6.1f, 0.0f, 6.1f));
  employee.SetAiDestination(c);
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return employee.ReachedEndOfPath; }, 10.0));
  scene.rt.Destroy(c);
  scene.Frame();
  employee.RecalculatePath();
  scene.Frame();
  EXPECT_EQ(employee.stops.size(), 1u);
}

TEST(AiAgentBase, ARecalculationDuringAClimbTakesEffectAfterIt) {
  StairsScene scene;
  Walker& walker = scene.AddWalker(Vec3(4.0f, 0.0f, 4.0f));
  engine::Object& target = scene.Marker(Vec3(20.1f, 4.0f, 20.1f));
  walker.SetAiDestination(target);
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return walker.isClimbingStairs; }, 15.0));
  target.transform().set_position(Vec3(30.1f, 4.0f, 30.1f));
  walker.RecalculatePath();
  scene.RunSeconds(0.5);
  EXPECT_TRUE(walker.isClimbingStairs) << "the climb goes on";
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return walker.ReachedEndOfPath; }, 20.0));
  EXPECT_LT(engine::Vector3::Distance(walker.transform().position(), Vec3(30.1f, 4.0f, 30.1f)), 0.25f);
}

// ---- Visibility and looks ---------------------------------------------------------------------------

TEST(AiAgentBase, AnAgentOnAFloorAboveTheViewIsHidden) {
  AgentScene scene;
  Walker& walker = scene.AddWalker(Vec3(5.0f, 4.0f, 5.0f));
  // The shadow hangs directly on the walker and not under root, so hiding root does not hide it
  // and the agent has to switch it separately.
  engine::Object& root = scene.rt.CreateObject("Root", &walker.object());
  engine::Object& body = scene.rt.CreateObject("Body", &root);
  engine::Object& shadow = scene.rt.CreateObject("Shadow", &walker.object());
  walker.root = &root;
  walker.bodyRoot = &body;
  walker.shadow = {&shadow};
  FakeSceneHub& hub = scene.rt.CreateObject("Hub").AddComponent<FakeSceneHub>();
  walker.SetAgentScene(&hub);
  EXPECT_EQ(walker.CurrentLevel(), 1);

  TemporaryModel::I()->CurrentLevel = 0;
  scene.Frame();
  EXPECT_FALSE(root.activeSelf());
  EXPECT_FALSE(body.activeSelf());
  EXPECT_FALSE(shadow.activeSelf());
  EXPECT_EQ(walker.updates, 1) << "hiding the figure does not stop the agent";

  TemporaryModel::I()->CurrentLevel = 1;
  scene.Frame();
  EXPECT_TRUE(root.activeSelf());
  EXPECT_TRUE(shadow.activeSelf());

  hub.visible = false;  // behind the walls of the floors above
  scene.Frame();
  EXPECT_FALSE(root.activeSelf());
}

TEST(AiAgentBase, CurrentLevelCountsFromHalfAUnitBelowEachFloor) {
  AgentScene scene;
  Walker& walker = scene.AddWalker(Vec3(0.0f, 0.0f, 0.0f));
  // The values fit the height plus 0.5, divided by 4 and rounded down: 3.49 gives 3.99 / 4 and
  // level 0, 3.5 gives 4 / 4 and level 1. Rounding towards zero would fail the last case, since
  // -0.1 / 4 has to become -1 and not 0.
  const std::pair<float, int> cases[] = {{0.0f, 0}, {3.49f, 0}, {3.5f, 1},
                                         {4.0f, 1}, {-0.5f, 0}, {-0.6f, -1}};
  for (auto [y, level] : cases) {
    walker.transform().set_position(Vec3(0.0f, y, 0.0f));
    EXPECT_EQ(walker.CurrentLevel(), level) << "y " << y;
  }
}

TEST(AiAgentBase, RotationSenseOfAHalfTurn) {
  AgentScene scene;
  Walker& walker = scene.AddWalker(Vec3(3.0f, 0.0f, 3.0f));
  walker.transform().set_rotation(engine::Quaternion::Euler(0.0f, 0.0f, 0.0f));
  EXPECT_TRUE(walker.IsRotationClockwise(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f))) << "to the right";
  EXPECT_FALSE(walker.IsRotationClockwise(engine::Quaternion::Euler(0.0f, -90.0f, 0.0f)));
  EXPECT_NEAR(Yaw(walker.transform()), 0.0f, 0.01f) << "the rotation is restored";
}

TEST(AiAgentBase, BodyTypesFromTheEngineRandomSource) {
  AgentScene scene;
  Walker& walker = scene.AddWalker(Vec3(3.0f, 0.0f, 3.0f));
  scene.rt.SetRandom(
      std::make_unique<engine::ScriptedRandom>(std::vector<int>{0, 1, 4}, std::vector<float>{1.3f}));
  // Each call takes the next scripted int, so the order matters: 0 gives the tall scale, 1 the
  // wide one and 4 the same 1.3 on all axes, which matches the one scripted float.
  walker.RandomizeBodyType();
  EXPECT_TRUE(VecNear(walker.transform().localScale(), Vec3(1.2f, 1.4f, 1.2f)));
  walker.RandomizeBodyType();
  EXPECT_TRUE(VecNear(walker.transform().localScale(), Vec3(1.5f, 1.3f, 1.5f)));
  walker.RandomizeBodyType();
  EXPECT_TRUE(VecNear(walker.transform().localScale(), Vec3(1.3f, 1.3f, 1.3f)));
}

}  // namespace
}  // namespace characters_test
