/*
 * Tests how seats find tables on the building grid and how tables are then shared out among them.
 * Each test adds states to a BuildingScene, spawns props for them, refreshes the grid's ids with
 * UpdateIds and only then asks. The lower-level tests look at which tables a place reaches and on
 * which side; the later ones check the matching itself, with its capacities, walls, grid mode and
 * kept result. The last test is about which floors count when the validity of props is asked.
 */
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "tests/game/building/BuildingFixture.h"

namespace {

using building_test::BuildingScene;
using engine::Vec3;
namespace Prefab = building_test::Prefab;

class Seats : public ::testing::Test {
 protected:
  BuildingScene s;
  void SetUp() override { s.BuildGround(); }

  // Returns the id, since the grid and the matching know tables by id. The prefab need not be a
  // table: given a stool, it makes a table prop that fills a single tile.
  int Table(int prefab, int x, int y) {
    const int id = s.AddState(prefab, x, y).Id;
    s.Spawn<TableProp>(*s.tavern->GetPropState(id));
    return id;
  }
  // A stool facing a table on the given sides.
  SittingProp& Stool(int x, int y, bool front, bool back = false, bool left = false, bool right = false,
                     int rotation = 0) {
    const PropState& state = s.AddState(Prefab::Stool, x, y, rotation);
    // One place, at offset 0 from the middle of the stool.
    return s.SpawnSeat(state, {0.0f}, front, back, left, right);
  }
  // Records each report of GridIterator as the place's index and the table found, or nullopt. With
  // checkMultiple set, a place without a table leaves no entry; without it, such a place reports
  // nullopt once.
  std::vector<std::pair<int, std::optional<int>>> Probe(const SittingProp& seat, std::vector<int> tables,
                                                        bool checkMultiple = true) {
    std::vector<std::pair<int, std::optional<int>>> calls;
    s.grid().GridIterator(
        seat, tables, [&](int k, std::optional<int> found) { calls.emplace_back(k, found); }, nullptr,
        checkMultiple);
    return calls;
  }
  SeatTableMatching Match(std::vector<int> tables, std::vector<SittingProp*> seats) {
    // The matching reads the ids lying on the tiles, so they are refreshed after the props were
    // placed and before it runs.
    s.master->UpdateIds(true);
    return s.master->CalculateAvailableSeatsAndTablesAtLevel(
        0, tables, seats, &PlacementGeometry::IsCustomBoundsOverlappingWithAnyWall);
  }
  // Keeps two failures apart: -1 comes from the matching and means a listed seat without a table,
  // while -99 means that the place is not in the result at all.
  static int TableOf(const SeatTableMatching& m, const SittingProp& seat, int place = 0) {
    for (const auto& entry : m.availableSeats) {
      if (entry.Seat.Seat.get() == &seat && entry.Seat.IndividualSeatId == place) return entry.TableId;
    }
    return -99;
  }
};

TEST_F(Seats, ABenchOfTwoPlacesReachesTheTableInFrontTileByTile) {
  const int table = Table(Prefab::SmallTable, 0, 1);
  SittingProp& bench = s.SpawnSeat(s.AddState(Prefab::SmallBench, 0, 0), {-0.5f, 0.5f});
  s.master->UpdateIds(true);
  using Calls = std::vector<std::pair<int, std::optional<int>>>;
  // The table covers tiles x 0 to 1 and y 1 to 2. The bench's places, half a tile either side of
  // its middle, look out on tiles 0 and 1, so each of them finds the table.
  EXPECT_EQ(Probe(bench, {table}), (Calls{{0, table}, {1, table}}));
  EXPECT_EQ(Probe(bench, {table + 1}, false), (Calls{{0, std::nullopt}, {1, std::nullopt}}))
      << "only tables of the collection count; without multiple tables every place reports once";
  // One list of tables for each place, in the order of the places.
  EXPECT_EQ(s.grid().WouldSeatHaveTableAccess(bench, std::vector<int>{table}, {}),
            (std::vector<std::vector<int>>{{table}, {table}}));
}

TEST_F(Seats, APlaceOnATileEdgeNeedsBothTilesOfOneTable) {
  SittingProp& chair = s.SpawnSeat(s.AddState(Prefab::SmallBench, 0, 0), {0.0f});  // one place, straddling
  const int wide = Table(Prefab::SmallTable, 0, 1);
  s.master->UpdateIds(true);
  EXPECT_EQ(Probe(chair, {wide}).size(), 1u) << "both tiles in front belong to the table";

  s.RemoveState(wide);
  const int shifted = Table(Prefab::SmallTable, 1, 1);  // only the right tile in front
  s.master->UpdateIds(true);
  // This table covers x 1 to 2, so the tile in front at x = 0 is empty and half a hit does not
  // count.
  EXPECT_TRUE(Probe(chair, {shifted}).empty());

  // Two different occupants under the pair fail too, whichever the collection holds.
  s.RemoveState(shifted);
  // Two one-tile tables side by side. Both tiles are taken and both ids are in the collection, yet
  // the place needs the same id on both.
  const int left = Table(Prefab::Stool, 0, 1);
  const int right = Table(Prefab::Stool, 1, 1);
  s.master->UpdateIds(true);
  EXPECT_TRUE(Probe(chair, {left, right}).empty());
}

TEST_F(Seats, SeatsFaceTheirFrontTurnedByTheirRotation) {
  struct Case {
    int rotation;
    int tableX, tableY;  // a 2 x 2 table touching the stool at (0, 0) on its front
    int decoyX, decoyY;  // and one touching its back
  };
  // Front faces +z at 0, +x at 90, -z at 180 and -x at 270.
  for (const Case c :
       {Case{0, 0, 1, 0, -2}, Case{90, 1, 0, -2, 0}, Case{180, 0, -2, 0, 1}, Case{270, -2, 0, 1, 0}}) {
    // A new scene for each rotation, so that no table of an earlier case is left on the grid.
    BuildingScene scene;
    scene.BuildGround();
    const int table = scene.AddState(Prefab::SmallTable, c.tableX, c.tableY).Id;
    const int decoy = scene.AddState(Prefab::SmallTable, c.decoyX, c.decoyY).Id;
    SittingProp& stool = scene.SpawnSeat(scene.AddState(Prefab::Stool, 0, 0, c.rotation), {0.0f}, true);
    scene.master->UpdateIds(true);
    std::vector<int> found;
    // Both ids are in the collection, so only the direction the stool faces can keep the decoy
    // out. At 90 degrees the table at x = 1 is found and the one covering x -2 to -1 is not.
    scene.grid().GridIterator(stool, std::vector<int>{table, decoy},
                              [&](int, std::optional<int> t) { found.push_back(t.value_or(-1)); });
    EXPECT_EQ(found, std::vector<int>{table}) << "rotation " << c.rotation;
    TablePositionData data;
    data.SeatId = stool.Id;
    data.TableId = table;
    scene.master->FillTableData(0, data, stool);
    EXPECT_TRUE(data.IsFront && !data.IsBack && !data.IsLeft && !data.IsRight) << "rotation " << c.rotation;
  }
}

TEST_F(Seats, TheSideOfATableOnTheLeftIsLeft) {
  const int table = Table(Prefab::SmallTable, -2, 0);
  // Open on all four sides, so the answer has to come from where the table lies: it covers x -2 to
  // -1, right beside the stool.
  SittingProp& stool = Stool(0, 0, true, true, true, true);
  s.master->UpdateIds(true);
  TablePositionData data;
  data.SeatId = stool.Id;
  data.TableId = table;
  s.grid().FillTableData(data, stool);
  EXPECT_TRUE(data.IsLeft);
  EXPECT_FALSE(data.IsFront || data.IsBack || data.IsRight);

  // An id that no prop in the scene has, with one flag set beforehand to show that it survives.
  TablePositionData none;
  none.SeatId = stool.Id;
  none.TableId = table + 50;
  none.IsBack = true;
  s.grid().FillTableData(none, stool);
  EXPECT_TRUE(none.IsBack) << "without a hit the flags stay as they were";
  EXPECT_FALSE(none.IsLeft);
}

TEST_F(Seats, ATableOfFourServesTheFirstFourOfSixSingleOptionPlaces) {
  const int table = Table(Prefab::SmallTable, 0, 1);  // tiles 0..1, 1..2
  // Two stools below the table, two above it and two on its left, each open only towards it. The
  // table has room for four, given out in the order of this list; the last two stay in the result
  // with -1.
  std::vector<SittingProp*> seats = {&Stool(0, 0, true),
                                     &Stool(1, 0, true),
                                     &Stool(0, 3, false, true),
                                     &Stool(1, 3, false, true),
                                     &Stool(-1, 1, false, false, false, true),
                                     &Stool(-1, 2, false, false, false, true)};
  const SeatTableMatching& m = Match({table}, seats);
  ASSERT_EQ(m.availableSeats.size(), 6u);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(TableOf(m, *seats[static_cast<std::size_t>(i)]), i < 4 ? table : -1) << i;
  EXPECT_EQ(m.capacities, std::vector<int>{0});
}

TEST_F(Seats, ASeatWithTwoOptionsGetsTheOtherTableOnceTheFirstIsFull) {
  const int t1 = Table(Prefab::SmallTable, 3, 1);  // right of A
  const int t2 = Table(Prefab::SmallTable, 0, 1);  // left of A
  SittingProp& a = Stool(2, 1, false, false, true, true);
  SittingProp& s1 = Stool(3, 0, true);
  SittingProp& s2 = Stool(4, 0, true);
  SittingProp& s3 = Stool(3, 3, false, true);
  SittingProp& b = Stool(4, 3, false, true);
  // The four stools can reach only t1 and fill it. A stands between the tables and could use
  // either, so it waits; once t1 is full only t2 is left for it. Starting from four each, the
  // capacities end at 4 - 4 = 0 and 4 - 1 = 3.
  const SeatTableMatching& m = Match({t1, t2}, {&a, &s1, &s2, &s3, &b});
  EXPECT_EQ(TableOf(m, b), t1);
  EXPECT_EQ(TableOf(m, a), t2);
  ASSERT_EQ(m.availableSeats.size(), 5u);
  EXPECT_EQ(m.availableSeats.back().Seat.Seat.get(), &a) << "A settles on the pass after T1 filled up";
  EXPECT_EQ(m.capacities, (std::vector<int>{0, 3}));
}

TEST_F(Seats, SharingGivesTheFirstTableWithRoomInTheOrderFound) {
  const int t1 = Table(Prefab::SmallTable, 3, 1);
  const int t2 = Table(Prefab::SmallTable, 0, 1);
  SittingProp& a = Stool(2, 1, false, false, true, true);  // finds t1 (+x) before t2 (-x)
  // The tables are passed in the opposite order to show that the seat's own search decides. The
  // capacities do follow the passed list: t2 keeps 4 and t1 drops to 3.
  const SeatTableMatching& m = Match({t2, t1}, {&a});
  EXPECT_EQ(TableOf(m, a), t1);
  EXPECT_EQ(m.capacities, (std::vector<int>{4, 3}));
}

TEST_F(Seats, AWallBetweenAPlaceAndItsTableHidesTheTable) {
  const int table = Table(Prefab::SmallTable, 0, 1);
  SittingProp& stool = Stool(0, 0, true);
  // The wall stands between the stool's row and the table's. Match passes the wall test to the
  // matching, and that is what hides the table here; the seat stays listed with -1 and the table
  // keeps its four places.
  s.AddWall(Vec3(BuildingScene::AreaX, 0.0f, BuildingScene::AreaZ + 1.0f), 0);  // on the edge y = 1
  const SeatTableMatching& m = Match({table}, {&stool});
  EXPECT_EQ(TableOf(m, stool), -1);
  EXPECT_EQ(m.capacities, std::vector<int>{4});
}

TEST_F(Seats, TheMatchingSeesFurnitureInCarpetModeAndLeavesTheModeAsItWas) {
  const int table = Table(Prefab::SmallTable, 0, 1);
  // The carpet starts on the same tile as the table. With the mode set to Carpets, the refreshed
  // tile holds the carpet's id, so a matching that used the tiles as they are would find no table.
  const int carpet = s.AddState(Prefab::Carpet, 0, 1).Id;
  SittingProp& stool = Stool(0, 0, true);
  TemporaryModel::I()->GridMode = TemporaryModel::GridModeEnum::Carpets;
  s.master->UpdateIds(true);
  const SeatTableMatching& m = s.master->CalculateAvailableSeatsAndTablesAtLevel(
      0, std::vector<int>{table}, std::vector<SittingProp*>{&stool}, {});
  EXPECT_EQ(TableOf(m, stool), table);
  EXPECT_EQ(TemporaryModel::I()->GridMode, TemporaryModel::GridModeEnum::Carpets);
  // The ids on the tiles have to be put back as well as the mode, or later questions in carpet
  // mode would meet furniture.
  EXPECT_EQ(s.grid().TileId(s.grid().GetIndexWithCoordinates(0, 1)), carpet) << "carpet layer again";
}

TEST_F(Seats, TheMatchingIsKeptUntilThePropsChangeOrOtherListsAreAsked) {
  const int table = Table(Prefab::SmallTable, 0, 1);
  const int other = Table(Prefab::SmallTable, 6, 1);
  SittingProp& stool = Stool(0, 0, true);
  const SeatTableMatching first = Match({table}, {&stool});
  ASSERT_EQ(TableOf(first, stool), table);

  s.tavern->GetPropState(table)->X = 10;  // moved, but nobody reset the cache yet
  // Refreshing the ids does not drop the kept matching: the table now stands at x = 10, away from
  // the stool, and the old pairing is still returned.
  s.master->UpdateIds(true);
  const SeatTableMatching& again = s.master->CalculateAvailableSeatsAndTablesAtLevel(
      0, std::vector<int>{table}, std::vector<SittingProp*>{&stool}, {});
  EXPECT_EQ(&again.availableSeats, &first.availableSeats) << "no copies handed out";
  EXPECT_EQ(TableOf(again, stool), table) << "the same lists get the kept result";

  // Other lists get their own matching (and their capacities line up with their own table list).
  const SeatTableMatching& others = s.master->CalculateAvailableSeatsAndTablesAtLevel(
      0, std::vector<int>{other, table}, std::vector<SittingProp*>{&stool}, {});
  EXPECT_EQ(others.capacities.size(), 2u);
  // This matching is worked out from the current tiles, where neither the table at x = 10 nor the
  // one at x = 6 touches the stool.
  EXPECT_EQ(TableOf(others, stool), -1);

  s.master->ResetCache();
  EXPECT_FALSE(s.grid().HasCachedMatching());
  // The same lists as at the start, so only the reset can account for the different answer.
  const SeatTableMatching& fresh = Match({table}, {&stool});
  EXPECT_EQ(TableOf(fresh, stool), -1) << "recomputed after the reset";
}

TEST_F(Seats, FloorsAboveTheHighestBuiltAreValidWithoutAskingTheirGrid) {
  for (float z : {-4.0f, 0.0f, 4.0f})
    s.AddWall({-10, 0, z}, 90);
  for (float x : {-12.0f, -16.0f, -20.0f, -24.0f}) {
    s.AddWall({x, 0, 6}, 0);
    s.AddWall({x, 0, -6}, 0);
  }
  s.BuildUpper(1, {Vec3(-12.0f, 4.0f, 0.0f)});
  // Two stools on the same tile of floor 1 make that floor's grid invalid.
  s.AddState(Prefab::Stool, 4, -6, 0, 1);
  s.AddState(Prefab::Stool, 4, -6, 0, 1);
  s.master->UpdateIds(true);
  ASSERT_FALSE(s.grid(1).ArePropsValid());
  // The same invalid grid gets different answers: the question by level passes it over until floor
  // 1 is researched, while the one for the whole building counts it at once.
  EXPECT_TRUE(s.master->ArePropsValidAtLevel(1)) << "floor 1 is not researched";
  EXPECT_FALSE(s.master->ArePropsValid()) << "the whole test asks every grid";
  s.ResearchFloors(1);
  EXPECT_FALSE(s.master->ArePropsValidAtLevel(1));
  EXPECT_TRUE(s.master->ArePropsValidAtLevel(-3)) << "no grid, nothing invalid";
}

}  // namespace
