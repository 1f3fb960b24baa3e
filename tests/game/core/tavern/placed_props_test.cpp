/*
 * Checks how saved props become objects in the tavern scene. Most tests first write prop states
 * into the saved model, then bring up a TavernController and run one frame, in which it spawns
 * what fits and notes the ids of what it leaves out. The results are read back from the
 * controller's lists and compared with the ids kept from the save, so states must be saved before
 * that frame. Later tests cover selling and the lists sorted by class, where props are also handed
 * to the controller directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "game/building/CarpetPropController.h"
#include "game/building/HeatingProp.h"
#include "game/building/LightProp.h"
#include "game/building/SittingProp.h"
#include "game/building/StairsController.h"
#include "game/building/TableProp.h"
#include "game/characters/service/BarController.h"
#include "game/characters/service/IStaffDock.h"
#include "game/characters/service/KitchenCounterController.h"
#include "game/characters/service/KitchenProp.h"
#include "game/core/VisualSettings.h"
#include "game/core/tavern/TavernController.h"
#include "game/staff/MusiciansPodiumController.h"
#include "tests/game/building/BuildingFixture.h"
#include "tests/support/VecNear.h"

namespace {

using building_test::BuildingScene;
namespace Prefab = building_test::Prefab;

// The ground is built in the constructor, before a test body runs, so a test can save props on the
// ground floor at once and choose for itself when the scene starts.
class PlacedPropsTest : public ::testing::Test {
 protected:
  BuildingScene s;

  PlacedPropsTest() { s.BuildGround(); }

  // The grid and movement controllers are assigned after AddComponent but before the frame,
  // because the frame does the spawning and needs them to check props against the floors. States
  // saved after this call miss that first spawning.
  TavernController& StartScene() {
    TavernController& controller = s.rt.CreateObject("Tavern").AddComponent<TavernController>();
    controller.masterGridController = s.master;
    controller.propMovementController = s.movement;
    s.rt.Frame(1.0 / 60.0);
    return controller;
  }

  // Keeps the order of the list, so comparing the result with a vector checks the spawning order
  // as well as which props are there.
  static std::vector<int> Ids(std::span<PropController* const> props) {
    std::vector<int> ids;
    for (const PropController* prop : props)
      ids.push_back(prop->Id);
    return ids;
  }
};

TEST_F(PlacedPropsTest, SavedPropsAreSpawnedWithTheirStateOnTheirFloorAndListedByKind) {
  // The flip and the id go through the reference straight away. Later lines use the id alone, so
  // nothing depends on the reference still being good after more states are added.
  PropState& bench = s.AddState(Prefab::SimpleBench, 0, 0, 90);
  bench.IsFlipped = true;
  const int benchId = bench.Id;
  const int table = s.AddState(Prefab::SmallTable, 2, 2).Id;
  const int candle = s.AddState(Prefab::Candle, 5, 0).Id;
  const int carpet = s.AddState(Prefab::Carpet, 2, 2).Id;  // under the table

  TavernController& controller = StartScene();

  // The expected order is the order of saving. The table and the carpet are both saved at cell 2,
  // 2 and both must appear, as a carpet does not compete with furniture for its cells.
  EXPECT_EQ(Ids(controller.InstantiatedProps()), (std::vector<int>{benchId, table, candle, carpet}));
  EXPECT_TRUE(controller.UnplacedPropIds.empty());
  const PropController& spawnedBench = *controller.InstantiatedProps()[0];
  EXPECT_EQ(spawnedBench.PrefabId, Prefab::SimpleBench);
  EXPECT_TRUE(spawnedBench.IsFlipped);
  EXPECT_EQ(spawnedBench.PropType, TavernData::PropType::Seat);
  // The bench was saved without a storey, which means storey 0, so it must hang under the first of
  // the parents kept per storey.
  EXPECT_EQ(spawnedBench.object().parent(), controller.propsParents[0]);
  EXPECT_NEAR(spawnedBench.transform().eulerAngles().y, 90.0f, 0.01f);
  // Looked up again by id, so the position is worked out from the state the model holds after
  // spawning.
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
  // The small table saved at 0, 0 also covers cell 1, 1, so this stool collides with it. The table
  // was saved first and keeps the place.
  const int overlapping = s.AddState(Prefab::Stool, 1, 1).Id;
  const int outside = s.AddState(Prefab::Stool, 40, 40).Id;
  // The last argument is the storey. No further floor has been researched here, so storey 3 does
  // not exist, although cell 0, 0 is a valid cell in itself.
  const int missingStorey = s.AddState(Prefab::Stool, 0, 0, 0, 3).Id;
  // A copy of a state that fits, changed in its id, prefab and column. Moving it to column 5 takes
  // it off the table, which leaves the unknown prefab as the reason it cannot be spawned.
  PropState unknown = *TavernModel::I()->GetPropState(good);
  unknown.Id = 9000;
  unknown.PrefabId = 987654;
  unknown.X = 5;
  TavernModel::I()->PropStates.push_back(unknown);
  const std::size_t savedCount = TavernModel::I()->PropStates.size();

  // Must exist before the scene starts, as the warnings are written during the first frame.
  engine::LogCapture capture;
  TavernController& controller = StartScene();

  EXPECT_EQ(Ids(controller.InstantiatedProps()), std::vector<int>{good});
  // The props left out are listed in the order they were saved, each for a different reason:
  // overlap, outside the grid, no such storey, no such prefab.
  EXPECT_EQ(controller.UnplacedPropIds, (std::vector<int>{overlapping, outside, missingStorey, 9000}));
  EXPECT_EQ(capture.Count(engine::LogType::Warning), 4u);
  // The count was taken with the five states in place. Leaving a prop out of the scene must not
  // delete it from the player's save.
  EXPECT_EQ(TavernModel::I()->PropStates.size(), savedCount);

  s.rt.Frame(1.0 / 60.0);
  EXPECT_EQ(capture.Count(engine::LogType::Warning), 4u) << "each left prop is logged once";
}

// A saved prop's place and turn are the world's, wherever the scene's own object stands.
TEST_F(PlacedPropsTest, SavedPropsStandAtTheirWorldPlaceUnderAMovedScene) {
  const int bench = s.AddState(Prefab::SimpleBench, 1, 2, 270).Id;
  // StartScene is not used here, because the holder has to be moved and turned before the
  // controller is added to it.
  engine::Object& holder = s.rt.CreateObject("Tavern");
  holder.transform().set_position(engine::Vec3(7.0f, 0.0f, -3.0f));
  holder.transform().set_eulerAngles(engine::Vec3(0.0f, 90.0f, 0.0f));
  TavernController& controller = holder.AddComponent<TavernController>();
  controller.masterGridController = s.master;
  controller.propMovementController = s.movement;
  s.rt.Frame(1.0 / 60.0);

  ASSERT_EQ(Ids(controller.InstantiatedProps()), std::vector<int>{bench});
  const PropController& prop = *controller.InstantiatedProps()[0];
  EXPECT_TRUE(testsupport::VecNear(prop.transform().position(),
                                   s.movement->GetPropWorldPos(*TavernModel::I()->GetPropState(bench)),
                                   1e-4f));
  // The holder is itself turned by 90 degrees. Were the saved turn applied relative to it, the
  // prop would end at 270 + 90 = 360 degrees, which reads as 0.
  EXPECT_NEAR(prop.transform().eulerAngles().y, 270.0f, 0.01f);
}

// Overlaps are told apart by storey and layer and found as well for props saved far from one
// another, which only a scene without floors to check them against spawns.
TEST_F(PlacedPropsTest, OverlapsAreFoundByStoreyAndLayerWhereverThePropsLie) {
  // Storey 1 has to be there for the stool saved upstairs.
  s.ResearchFloors(1);
  for (const int far : {0, 1'000'000, -1'000'000}) {
    SCOPED_TRACE(testing::Message() << "the last props " << far << " cells away");
    // Each round starts from an empty save, otherwise the props of the round before would take the
    // cells first.
    while (!TavernModel::I()->PropStates.empty())
      TavernModel::I()->RemovePropState(0);
    // The table covers cell 1, 1 but not 2, 0. So the stool at 1, 1 on the same storey is refused,
    // while the carpet there is on another layer, the upstairs stool on another storey, and the
    // stool at 2, 0 stands free.
    const int table = s.AddState(Prefab::SmallTable, 0, 0).Id;
    const int onTable = s.AddState(Prefab::Stool, 1, 1).Id;
    const int carpet = s.AddState(Prefab::Carpet, 1, 1).Id;
    const int upstairs = s.AddState(Prefab::Stool, 1, 1, 0, 1).Id;
    const int beside = s.AddState(Prefab::Stool, 2, 0).Id;
    // With far at 1000000 the pair shares cell 1000005, 1000000 and the third stool lies one row
    // further. The second of the pair must be refused and the third kept, just as with far at 0.
    const int away = s.AddState(Prefab::Stool, far + 5, far).Id;
    const int onAway = s.AddState(Prefab::Stool, far + 5, far).Id;
    const int nextToAway = s.AddState(Prefab::Stool, far + 5, far + 1).Id;

    // The grid and movement controllers are deliberately not assigned, so no floor check can turn
    // the distant props away and overlap alone decides.
    engine::Object& holder = s.rt.CreateObject("Tavern");
    TavernController& controller = holder.AddComponent<TavernController>();
    s.rt.Frame(1.0 / 60.0);

    EXPECT_EQ(Ids(controller.InstantiatedProps()),
              (std::vector<int>{table, carpet, upstairs, beside, away, nextToAway}));
    EXPECT_EQ(controller.UnplacedPropIds, (std::vector<int>{onTable, onAway}));
    // Destroyed at once, so that the next round's controller does not share the runtime with this
    // one.
    s.rt.DestroyImmediate(holder);
  }
}

TEST_F(PlacedPropsTest, SpawnedStairsAreTheRoutesStairsWithTheirStorey) {
  s.ResearchFloors(1);
  const int stairs = s.AddState(Prefab::Stairs, 0, 0).Id;
  TavernController& controller = StartScene();

  const std::vector<PlacedStairs> placed = controller.GetInstantiatedStairs();
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_TRUE(placed[0].prop);
  EXPECT_EQ(placed[0].level, 0);
  // The cast turns the controller into its route interface before comparing, so the check is that
  // routes and the typed list refer to the same object.
  EXPECT_EQ(placed[0].ends, static_cast<const IRouteStairs*>(controller.InstantiatedStairs.at(0)));
  EXPECT_EQ(controller.InstantiatedStairs.at(0)->Id, stairs);
}

TEST_F(PlacedPropsTest, SellingRemovesTheSpawnedPropAndItsStateWithTheRefund) {
  const int table = s.AddState(Prefab::SmallTable, 0, 0).Id;
  const int stool = s.AddState(Prefab::Stool, 4, 0).Id;
  TavernController& controller = StartScene();
  // Money and refund are both read before the sale, since the sale changes the first and removes
  // the prop the second belongs to.
  const int money = TavernModel::I()->money;
  const int refund = VisualSettings::I()->GetPropInfo(Prefab::SmallTable).SellPrice();

  controller.SellProp(table);

  EXPECT_EQ(Ids(controller.InstantiatedProps()), std::vector<int>{stool});
  EXPECT_EQ(TavernModel::I()->GetPropState(table), nullptr);
  EXPECT_EQ(TavernModel::I()->money, money + refund);
  controller.SellProp(table);  // already gone: nothing more
  EXPECT_EQ(TavernModel::I()->money, money + refund);
}

// The typed lists, sorted by the class each prop was spawned as, must be the lists that sorting by
// the props' classes gives: for every entry of the catalogue, and for a prop made outside the scene.
TEST_F(PlacedPropsTest, EveryCatalogueKindLandsInTheTypedListsOfItsClass) {
  TavernController& controller = StartScene();
  const VisualSettings& catalogue = *VisualSettings::I();
  // Holds pointers into the catalogue's own lists, which are read through a const reference and
  // stay unchanged while the test runs.
  std::vector<const VisualSettings::PropInfo*> entries;
  const auto add = [&](const auto& list) {
    for (const auto& info : list)
      entries.push_back(&info);
  };
  add(catalogue.SittingPropInfos);
  add(catalogue.TablePropInfos);
  add(catalogue.DecorationPropInfos);
  add(catalogue.LightPropInfos);
  add(catalogue.KitchenPropInfos);
  add(catalogue.BarPropInfos);
  add(catalogue.SpecialPropInfos);
  add(catalogue.CarpetPropInfos);
  add(catalogue.QuestPropInfos);
  add(catalogue.StairsPropInfos);
  // Counts up so that every prop made here, the stray included, has an id of its own.
  int id = 5000;
  for (const VisualSettings::PropInfo* info : entries) {
    PropState state;
    state.Id = id++;
    state.PrefabId = info->PrefabId;
    state.PropType = info->PropType;
    state.Width = info->Width;
    state.Height = info->Height;
    // The state is passed directly and is not added to the model by this test, so catalogue
    // entries can be spawned without finding free cells for them.
    ASSERT_NE(controller.InstantiateSingleProp(state), nullptr) << "catalogue entry " << info->PrefabId;
  }
  // Made by hand, not spawned by the scene.
  auto& stray = s.rt.CreateObject("Stray").AddComponent<TableProp>();
  stray.Id = id++;
  // Pushed in behind the controller's back, so the typed lists know nothing of it until they are
  // refreshed, and its class has to be found without a spawn having recorded it.
  controller.InstantiatedPropsList.push_back(&stray);
  controller.RefreshInstantiatedSpecificProps();

  std::vector<TableProp*> tables;
  std::vector<LightProp*> lights;
  std::vector<HeatingProp*> heating;
  std::vector<CarpetPropController*> carpets;
  std::vector<StairsController*> stairs;
  std::vector<BarController*> bars;
  std::vector<MusiciansPodiumController*> podiums;
  std::vector<KitchenProp*> counters;
  std::vector<KitchenProp*> crates;
  int seats = 0;
  using Kind = PropController::SpawnedKind;
  // Builds the expected lists by asking each object for its real class, in the order of the full
  // list, so the comparisons below check order too.
  for (PropController* prop : controller.InstantiatedPropsList) {
    const bool dock = prop->spawnedKind == Kind::Bar || prop->spawnedKind == Kind::KitchenCounter ||
                      prop->spawnedKind == Kind::ResearchDesk;
    EXPECT_EQ(dock, dynamic_cast<IStaffDock*>(prop) != nullptr) << prop->PrefabId;
    // Stands apart from the chain below because it counts single places: a bench with two seats
    // adds 2, not 1.
    if (auto* seat = dynamic_cast<SittingProp*>(prop))
      seats += static_cast<int>(seat->IndividualSeats().size());
    // The first match wins, so the order matters: a kitchen counter is also a KitchenProp and must
    // be tested before the general kitchen branch, which takes crates alone.
    if (auto* table = dynamic_cast<TableProp*>(prop))
      tables.push_back(table);
    else if (auto* light = dynamic_cast<LightProp*>(prop))
      lights.push_back(light);
    else if (auto* heater = dynamic_cast<HeatingProp*>(prop))
      heating.push_back(heater);
    else if (auto* carpet = dynamic_cast<CarpetPropController*>(prop))
      carpets.push_back(carpet);
    else if (auto* flight = dynamic_cast<StairsController*>(prop))
      stairs.push_back(flight);
    else if (auto* bar = dynamic_cast<BarController*>(prop))
      bars.push_back(bar);
    else if (auto* podium = dynamic_cast<MusiciansPodiumController*>(prop))
      podiums.push_back(podium);
    else if (auto* counter = dynamic_cast<KitchenCounterController*>(prop))
      counters.push_back(counter);
    else if (auto* kitchen = dynamic_cast<KitchenProp*>(prop);
             kitchen && kitchen->Type == TavernData::KitchenPropType::Crate)
      crates.push_back(kitchen);
  }
  EXPECT_EQ(controller.InstantiatedTables, tables);
  EXPECT_EQ(controller.InstantiatedLights, lights);
  EXPECT_EQ(controller.InstantiatedHeating, heating);
  EXPECT_EQ(controller.InstantiatedCarpets, carpets);
  EXPECT_EQ(controller.InstantiatedStairs, stairs);
  EXPECT_EQ(controller.InstantiatedBars, bars);
  EXPECT_EQ(controller.InstantiatedMusicianPodiums, podiums);
  EXPECT_EQ(controller.InstantiatedCounters, counters);
  EXPECT_EQ(controller.InstantiatedCrates, crates);
  EXPECT_EQ(controller.CalculateTotalSeats(), seats);
  // The catalogue has every kind, so each list was really compared.
  for (std::size_t count : {tables.size(), lights.size(), heating.size(), carpets.size(), stairs.size(),
                            bars.size(), podiums.size(), counters.size(), crates.size()})
    EXPECT_GT(count, 0u);
  EXPECT_GT(seats, 0);
  // The stray was added last, so it must close the list of tables.
  EXPECT_EQ(controller.InstantiatedTables.back(), &stray);
}

}  // namespace
