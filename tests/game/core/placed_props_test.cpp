/*
 * Checks how a TavernController turns saved prop states into live props, and how its lists, its
 * stair routes and a sale relate to the save afterwards. Each test writes PropStates first and
 * then calls StartScene, which makes the controller and runs one frame. The results are read from
 * the controller's lists and from the TavernModel singleton. Prop ids link the two sides, so a
 * test keeps the ids and looks up both the live prop and its saved state by them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/TavernController.h"
#include "tests/game/building/BuildingFixture.h"
#include "tests/support/VecNear.h"

namespace {

using building_test::BuildingScene;
namespace Prefab = building_test::Prefab;

class PlacedPropsTest : public ::testing::Test {
 protected:
  BuildingScene s;

  // Runs before each test body, so the ground is already built when a test adds its first state.
  PlacedPropsTest() { s.BuildGround(); }

  // Call this after the states are added, since the tests expect the props to be there when it
  // returns. Both references are assigned before the frame runs, so that the controller's first
  // frame finds them set.
  TavernController& StartScene() {
    TavernController& controller = s.rt.CreateObject("Tavern").AddComponent<TavernController>();
    controller.masterGridController = s.master;
    controller.propMovementController = s.movement;
    s.rt.Frame(1.0 / 60.0);
    return controller;
  }

  // Keeps the order of the list, so comparing the result with a vector checks the order of the
  // props as well as which ones are there.
  static std::vector<int> Ids(std::span<PropController* const> props) {
    std::vector<int> ids;
    for (const PropController* prop : props)
      ids.push_back(prop->Id);
    return ids;
  }
};

TEST_F(PlacedPropsTest, SavedPropsAreSpawnedWithTheirStateOnTheirFloorAndListedByKind) {
  PropState& bench = s.AddState(Prefab::SimpleBench, 0, 0, 90);
  bench.IsFlipped = true;
  // The id is copied now because PropStates is a vector: adding more states may move its elements,
  // after which the bench reference must not be used.
  const int benchId = bench.Id;
  const int table = s.AddState(Prefab::SmallTable, 2, 2).Id;
  const int candle = s.AddState(Prefab::Candle, 5, 0).Id;
  const int carpet = s.AddState(Prefab::Carpet, 2, 2).Id;  // under the table

  TavernController& controller = StartScene();

  EXPECT_EQ(Ids(controller.InstantiatedProps()), (std::vector<int>{benchId, table, candle, carpet}));
  EXPECT_TRUE(controller.UnplacedPropIds.empty());
  const PropController& spawnedBench = *controller.InstantiatedProps()[0];
  EXPECT_EQ(spawnedBench.PrefabId, Prefab::SimpleBench);
  EXPECT_TRUE(spawnedBench.IsFlipped);
  EXPECT_EQ(spawnedBench.PropType, TavernData::PropType::Seat);
  EXPECT_EQ(spawnedBench.object().parent(), controller.propsParents[0]);
  EXPECT_NEAR(spawnedBench.transform().eulerAngles().y, 90.0f, 0.01f);
  // Looked up again by id, as the reference from AddState may no longer be valid after the later
  // additions.
  const PropState* benchState = TavernModel::I()->GetPropState(benchId);
  ASSERT_NE(benchState, nullptr);
  EXPECT_TRUE(testsupport::VecNear(spawnedBench.transform().position(),
                                   s.movement->GetPropWorldPos(*benchState), 1e-4f));

  ASSERT_EQ(controller.InstantiatedTables.size(), 1u);
  EXPECT_EQ(controller.InstantiatedTables[0]->Id, table);
  ASSERT_EQ(controller.InstantiatedLights.size(), 1u);
  EXPECT_EQ(controller.InstantiatedLights[0]->Id, candle);
  ASSERT_EQ(controller.InstantiatedCarpets.size(), 1u);
  EXPECT_EQ(controller.CountPlacedProps(TavernData::PropType::Seat), 1);
  EXPECT_EQ(controller.CountPlacedPropsWithPrefabId(Prefab::SmallTable), 1);
}

TEST_F(PlacedPropsTest, ABadSaveLoadsWhatFitsLogsEachLeftPropOnceAndKeepsItInTheSave) {
  const int good = s.AddState(Prefab::SmallTable, 0, 0).Id;
  // This state and the next two fail for different reasons: 1,1 falls on the table placed at 0,0,
  // 40,40 is beyond the ground, and the last argument, 3, names a storey this scene lacks.
  const int overlapping = s.AddState(Prefab::Stool, 1, 1).Id;
  const int outside = s.AddState(Prefab::Stool, 40, 40).Id;
  const int missingStorey = s.AddState(Prefab::Stool, 0, 0, 0, 3).Id;
  // A copy of the good table in which only the id, the prefab and X change. X = 5 moves it clear
  // of the table, so the unknown prefab is what keeps it from being placed.
  PropState unknown = *TavernModel::I()->GetPropState(good);
  unknown.Id = 9000;
  unknown.PrefabId = 987654;
  unknown.X = 5;
  TavernModel::I()->PropStates.push_back(unknown);
  const std::size_t savedCount = TavernModel::I()->PropStates.size();

  // Must exist before StartScene, because the warnings are logged while the props are being
  // loaded.
  engine::LogCapture capture;
  TavernController& controller = StartScene();

  EXPECT_EQ(Ids(controller.InstantiatedProps()), std::vector<int>{good});
  // The left props are listed in the order they were saved. One placed and four left make up the
  // five saved states, and none of them is dropped from the model.
  EXPECT_EQ(controller.UnplacedPropIds, (std::vector<int>{overlapping, outside, missingStorey, 9000}));
  EXPECT_EQ(capture.Count(engine::LogType::Warning), 4u);
  EXPECT_EQ(TavernModel::I()->PropStates.size(), savedCount);

  s.rt.Frame(1.0 / 60.0);
  EXPECT_EQ(capture.Count(engine::LogType::Warning), 4u) << "each left prop is logged once";
}

TEST_F(PlacedPropsTest, SpawnedStairsAreTheRoutesStairsWithTheirStorey) {
  s.ResearchFloors(1);
  const int stairs = s.AddState(Prefab::Stairs, 0, 0).Id;
  TavernController& controller = StartScene();

  const std::vector<PlacedStairs> placed = controller.GetInstantiatedStairs();
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_TRUE(placed[0].prop);
  EXPECT_EQ(placed[0].level, 0);
  // Compares identity: the route must hold the interface of the very stairs object that was
  // spawned, not of another one with equal values.
  EXPECT_EQ(placed[0].ends, static_cast<const IRouteStairs*>(controller.InstantiatedStairs.at(0)));
  EXPECT_EQ(controller.InstantiatedStairs.at(0)->Id, stairs);
}

TEST_F(PlacedPropsTest, SellingRemovesTheSpawnedPropAndItsStateWithTheRefund) {
  const int table = s.AddState(Prefab::SmallTable, 0, 0).Id;
  const int stool = s.AddState(Prefab::Stool, 4, 0).Id;
  TavernController& controller = StartScene();
  // Read after the scene has started and just before the sale, so the difference checked below is
  // the refund alone.
  const int money = TavernModel::I()->money;
  const int refund = VisualSettings::I()->GetPropInfo(Prefab::SmallTable).SellPrice();

  controller.SellProp(table);

  // No frame runs after the sale, so the prop has to leave the list and the model within SellProp
  // itself.
  EXPECT_EQ(Ids(controller.InstantiatedProps()), std::vector<int>{stool});
  EXPECT_EQ(TavernModel::I()->GetPropState(table), nullptr);
  EXPECT_EQ(TavernModel::I()->money, money + refund);
  controller.SellProp(table);  // already gone: nothing more
  EXPECT_EQ(TavernModel::I()->money, money + refund);
}

}  // namespace
