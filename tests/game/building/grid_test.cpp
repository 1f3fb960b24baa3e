/*
 * Checks the placement grid of a tavern: which tiles a floor has, which prop id a tile carries,
 * which material shows it, and how pointer, rotation and deletion queries answer from that. The
 * tests add prop states to the tavern model, recompute the grid through the master grid and read
 * tiles back by their coordinates. Ids and colours do not follow the model by themselves, so a
 * recompute has to come between a change and a read, ids before colours. Grid mode, the viewed
 * level and the prop catalogue sit in shared singletons that several tests change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>
#include <vector>

#include "tests/game/building/BuildingFixture.h"

namespace {

using building_test::BuildingScene;
using engine::Vec3;
namespace Prefab = building_test::Prefab;

// The ground floor is built before the test body runs, so a test starts with tiles and without
// props. GoogleTest makes a new fixture object for each test, and with it a new scene.
class Grid : public ::testing::Test {
 protected:
  BuildingScene s;
  void SetUp() override { s.BuildGround(); }

  // Looks up the id written on one tile. A missing tile fails the test but does not stop it, and
  // the 0 returned then is the same value a free tile has, so the failure message is what tells
  // them apart.
  int IdAt(int x, int y, int level = 0) {
    GridController& g = s.grid(level);
    const int slot = g.GetIndexWithCoordinates(x, y);
    EXPECT_GE(slot, 0) << "tile " << x << ", " << y;
    return slot >= 0 ? g.TileId(slot) : 0;
  }
  // Has no check for a missing tile, unlike IdAt: the slot is passed on even when it is -1, so ask
  // only for coordinates the floor has.
  GridMaterial MaterialAt(int x, int y, int level = 0) {
    return s.grid(level).TileMaterial(s.grid(level).GetIndexWithCoordinates(x, y));
  }
  // Brings the grid up to date with the model, with no prop in use, moved or selected. The false
  // keeps a fake prop in the ids. Colours are derived from the ids, so swapping the two calls
  // would paint the previous state.
  void Refresh() {
    s.master->UpdateIds(false);
    s.master->UpdateColors({}, nullptr, false, {});
  }
};

TEST_F(Grid, TheBaseGroundFloorHas768TilesOnTheAreasUnitLattice) {
  GridController& g = s.grid();
  ASSERT_EQ(g.TileCount(), 48 * 16);
  int minX = 99, maxX = -99, minY = 99, maxY = -99;
  for (int slot = 0; slot < g.TileCount(); ++slot) {
    const auto c = g.TileCoordinates(slot);
    minX = std::min(minX, c.x), maxX = std::max(maxX, c.x), minY = std::min(minY, c.y),
    maxY = std::max(maxY, c.y);
    // The lookup can give back only one slot per coordinate pair, so two tiles on the same
    // coordinates would make this fail for one of them.
    EXPECT_EQ(g.GetIndexWithCoordinates(c.x, c.y), slot) << "no two tiles share coordinates";
    const Vec3 p = g.TilePositionAt(slot);
    EXPECT_NEAR(p.x, BuildingScene::TileCentre(c.x, c.y).x, 1e-4f);
    EXPECT_NEAR(p.z, BuildingScene::TileCentre(c.x, c.y).z, 1e-4f);
    EXPECT_NEAR(p.y, 0.04f, 1e-5f) << "the area raises its markers and grid blocks by 0.02 each";
    EXPECT_TRUE(g.TileObject(slot)->activeSelf()) << "the area shows the viewed floor's grid once made";
    EXPECT_EQ(g.TileId(slot), 0);
  }
  // The ranges are 32 columns and 24 rows, and 32 x 24 = 768 equals the tile count. With no shared
  // coordinates, that means the floor is a full rectangle without holes.
  EXPECT_EQ(minX, -16);
  EXPECT_EQ(maxX, 15);
  EXPECT_EQ(minY, -12);
  EXPECT_EQ(maxY, 11);
  EXPECT_EQ(g.GetIndexWithCoordinates(16, 0), -1);
  EXPECT_EQ(g.GetWorldPosition(16, 0), Vec3(0.0f)) << "a missing tile answers the zero vector";

  s.master->HideAll();
  EXPECT_FALSE(g.TileObject(0)->activeSelf());
  s.master->ShowLevel({});
  EXPECT_TRUE(g.TileObject(0)->activeSelf());
  // The grid of an unbuilt storey can be asked safely: it exists and simply has no tiles.
  EXPECT_EQ(s.grid(1).TileCount(), 0);
}

// A tile holds one id, so two props on it cannot both be recorded. Here the benches cover x 0 to 2
// and x 2 to 3; tile 2 becomes -1, while the tiles on either side keep their owner's id and stay
// free in colour.
TEST_F(Grid, OverlapsTakeMinusOneWhateverTheFirstClaimantWas) {
  const PropState& a = s.AddState(Prefab::SimpleBench, 0, 0);  // tiles 0..2, 0
  const PropState& b = s.AddState(Prefab::SmallBench, 2, 0);   // tiles 2..3, 0
  const int aId = a.Id, bId = b.Id;
  Refresh();
  EXPECT_EQ(IdAt(0, 0), aId);
  EXPECT_EQ(IdAt(2, 0), -1);
  EXPECT_EQ(IdAt(3, 0), bId);
  EXPECT_FALSE(s.grid().ArePropsValid());
  EXPECT_EQ(MaterialAt(2, 0), GridMaterial::GridTakenMaterial);
  EXPECT_EQ(MaterialAt(0, 0), GridMaterial::GridFreeMaterial);
  EXPECT_EQ(MaterialAt(5, 5), GridMaterial::GridEmptyMaterial);
  const auto* renderer =
      s.grid().TileObject(s.grid().GetIndexWithCoordinates(2, 0))->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->sharedMaterial(), BuildingMaterials::Grid(GridMaterial::GridTakenMaterial))
      << "the tile's renderer shows it";
  EXPECT_EQ(renderer->sharedMesh(), BuildingMaterials::GridTileMesh());

  // With three props on the tile, a rule that only compared the new id with the old one could
  // write an id over the -1. The mark has to survive further claimants.
  s.AddState(Prefab::Stool, 2, 0);
  Refresh();
  EXPECT_EQ(IdAt(2, 0), -1) << "a third claimant leaves -1";

  // The object covers (6, 6) and (7, 6). Its tiles take the shared RemovableObjectId and not its
  // own 900, so the id on a tile does not tell which removable object lies there.
  PropState removable;
  removable.Id = 900;
  removable.X = 6;
  removable.Y = 6;
  removable.Width = 2;
  removable.Height = 1;
  s.tavern->RemovableObjects.push_back(removable);
  s.AddState(Prefab::Stool, 7, 6);
  Refresh();
  EXPECT_EQ(IdAt(6, 6), TavernModel::RemovableObjectId);
  EXPECT_EQ(IdAt(7, 6), -1) << "a prop over a removable object";
  EXPECT_EQ(MaterialAt(6, 6), GridMaterial::GridInUseMaterial);
}

// All four props would collide if they shared one layer. The grid mode picks which layer the ids
// describe, so the same tile answers with the table in one mode and with the carpet in the other.
TEST_F(Grid, CarpetsAndFurnitureAreSeparateLayersAndHighPropsAreOnNone) {
  const int table = s.AddState(Prefab::SmallTable, 0, 0).Id;
  const int carpet = s.AddState(Prefab::Carpet, 0, 0).Id;
  const int painting = s.AddState(Prefab::Painting, 5, 0).Id;  // high, on walls
  const int torch = s.AddState(Prefab::Torch, 0, 0).Id;        // high, on walls, over the table
  (void)painting;
  (void)torch;
  Refresh();
  EXPECT_EQ(IdAt(0, 0), table);
  EXPECT_EQ(IdAt(1, 1), table);
  EXPECT_EQ(IdAt(5, 0), 0) << "a wall decoration is never written";
  EXPECT_TRUE(s.grid().ArePropsValid());

  TemporaryModel::I()->GridMode = TemporaryModel::GridModeEnum::Carpets;
  // Setting the mode does not rewrite the tiles; this call recomputes them for the new layer.
  s.master->OnGridModeUpdated(true);
  EXPECT_EQ(IdAt(0, 0), carpet);
  EXPECT_EQ(IdAt(1, 1), carpet);
  EXPECT_EQ(IdAt(5, 0), 0);
}

// The prop being placed is kept in the model under a reserved id. Whoever looks for room for it
// passes true, since otherwise it would block its own tiles.
TEST_F(Grid, AFakePropIsLeftOutOnlyWhenAsked) {
  s.AddState(Prefab::Stool, 1, 1, 0, 0, TavernModel::FakePropId);
  s.master->UpdateIds(false);
  EXPECT_EQ(IdAt(1, 1), TavernModel::FakePropId);
  s.master->UpdateIds(true);
  EXPECT_EQ(IdAt(1, 1), 0);
}

// Saved states can hold any coordinates and sizes, so marking has to clip them to the grid without
// failing, hanging or dropping props. The checks below find the states by index, so the order of
// the cases matters.
TEST_F(Grid, ASaveThatDoesNotFitLoadsAsMarksAndKeepsEveryProp) {
  struct Case {
    const char* what;
    int x, y, level, width;
  };
  const Case cases[] = {
      {"outside the buildable area", 40, 40, 0, 1},
      {"half outside", 15, 0, 0, 3},
      {"on a storey that was never built", 0, 0, 4, 1},
      {"on a storey the grids do not have", 0, 0, 9, 1},
      {"with a footprint as wide as an int", -16, 3, 0, std::numeric_limits<int>::max()},
      {"far below the grid", std::numeric_limits<int>::min(), 0, 0, 3},
  };
  for (const Case& c : cases) {
    PropState& state = s.AddState(Prefab::SimpleBench, c.x, c.y, 0, c.level);
    state.Width = c.width;
  }
  const auto count = s.tavern->PropStates.size();
  const auto start = std::chrono::steady_clock::now();
  Refresh();
  // A loop over the whole width of the fifth case would take about two billion steps. The time
  // limit makes sure that only columns the grid really has are visited.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(s.tavern->PropStates.size(), count) << "the grid never removes a saved prop";
  // The bench covers x 15 to 17 and the grid ends at 15, so one tile is marked.
  EXPECT_EQ(IdAt(15, 0), s.tavern->PropStates[1].Id) << "the part that fits is marked";
  EXPECT_EQ(IdAt(3, 3), s.tavern->PropStates[4].Id) << "the wide footprint covers its row up to the edge";
  // The two states on storeys 4 and 9 both lie at (0, 0), so a marking that ignored the level
  // would show up here.
  EXPECT_EQ(IdAt(0, 0), 0) << "props of other storeys are not on the ground grid";
  EXPECT_FALSE(s.grid().IsStateValid(s.tavern->PropStates[0]));
  EXPECT_FALSE(s.grid().IsStateValid(s.tavern->PropStates[4]));
  EXPECT_TRUE(s.master->ArePropsValidAtLevel(4)) << "no storeys researched: floor 4 is not built";
}

TEST_F(Grid, PillarBoundPropsNeedAFullPillarWithinOneAndAHalf) {
  // The catalogue's only pillar-bound entry hangs high, off the grid; a stool made pillar-bound stands
  // in for a pillar-bound entry on the floor.
  for (auto& info : VisualSettings::I()->SittingPropInfos) {
    if (info.PrefabId == Prefab::Stool) info.IsPlacedNearPillars = true;
  }
  s.AddState(Prefab::Stool, 0, 0);

  const Vec3 tile = BuildingScene::TileCentre(0, 0);
  struct Case {
    const char* what;
    Vec3 pillarOffset;
    bool isShort;
    bool valid;
  };
  // The reach is strict and measured on each axis by itself. An offset of (1.4, -1.4) is about
  // 1.98 away in a straight line and still counts, while 1.5 along one axis does not.
  const Case cases[] = {
      {"no pillar", {50, 0, 50}, false, false},
      {"a full pillar 1.4 away", {1.4f, 0, -1.4f}, false, true},
      {"a full pillar 1.5 away", {1.5f, 0, 0}, false, false},
      {"a short pillar next to it", {0.5f, 0, 0.5f}, true, false},
  };
  for (const Case& c : cases) {
    // The list holds plain pointers, so it is cleared right after its objects are destroyed and
    // before the next case adds a pillar.
    for (auto* p : s.walls.pillars[0])
      s.rt.DestroyImmediate(*p);
    s.walls.pillars[0].clear();
    s.AddPillar(Vec3(tile.x, 0.0f, tile.z) + c.pillarOffset, c.isShort);
    // Closeness to pillars is stored on the tiles. It has to be found again after the pillars
    // change and before the refresh, which judges the stool by it.
    s.master->FindTilesCloseToPillars(s.walls);
    Refresh();
    EXPECT_EQ(s.grid().ArePropsValid(), c.valid) << c.what;
    EXPECT_EQ(MaterialAt(0, 0), c.valid ? GridMaterial::GridFreeMaterial : GridMaterial::GridFreeHalfMaterial)
        << c.what;
  }
}

TEST_F(Grid, TilesCloseToPillarsAreThoseWithinOneAndAHalfInSlotOrder) {
  // Tile centres lie on half units, so a pillar on a tile corner reaches the four tiles round it and
  // one on a tile centre the nine round it.
  const Vec3 corner = BuildingScene::TileCentre(0, 0) + Vec3(0.5f, -0.04f, 0.5f);
  struct Case {
    const char* what;
    std::vector<std::pair<Vec3, bool>> pillars;  // position, short
    std::vector<std::pair<int, int>> expected;
  };
  // From a corner the nearest tile centres are 0.5 away on both axes and the next ones exactly
  // 1.5, which the strict reach leaves out. The two pillars sharing tiles both reach (1, 0) and
  // (1, 1), and these must be reported once.
  const Case cases[] = {
      {"a pillar on a corner", {{corner, false}}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      {"a pillar on a centre",
       {{corner - Vec3(0.5f, 0.0f, 0.5f), false}},
       {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}},
      {"two pillars sharing tiles",
       {{corner, false}, {corner + Vec3(1.0f, 0.0f, 0.0f), false}},
       {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
      {"the grid's outer corner",
       {{BuildingScene::TileCentre(-16, -12) - Vec3(0.5f, 0.04f, 0.5f), false}},
       {{-16, -12}}},
      {"a short pillar", {{corner, true}}, {}},
      {"a pillar a storey up", {{corner + Vec3(0.0f, 4.0f, 0.0f), false}}, {}},
      {"a pillar off the grid", {{corner + Vec3(100.0f, 0.0f, 0.0f), false}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto* p : s.walls.pillars[0])
      s.rt.DestroyImmediate(*p);
    s.walls.pillars[0].clear();
    for (const auto& [position, isShort] : c.pillars)
      s.AddPillar(position, isShort);
    s.master->FindTilesCloseToPillars(s.walls);
    std::vector<int> expected;
    for (const auto& [x, y] : c.expected)
      expected.push_back(s.grid().GetIndexWithCoordinates(x, y));
    // The table lists coordinates in reading order while the grid answers in slot order. The
    // binary search further down needs the sorted list as well.
    std::sort(expected.begin(), expected.end());
    const auto found = s.grid().TilesCloseToPillars();
    EXPECT_EQ(std::vector<int>(found.begin(), found.end()), expected);
    for (int slot = 0; slot < s.grid().TileCount(); ++slot)
      ASSERT_EQ(s.grid().IsTileCloseToPillar(slot),
                std::binary_search(expected.begin(), expected.end(), slot));
  }
}

TEST_F(Grid, StairsClaimTheFloorAboveOnlyWhereItHasFloor) {
  // The starting room's walls hold up the storey above; only one of its tiles gets a floor covering.
  for (float z : {-4.0f, 0.0f, 4.0f})
    s.AddWall({-10, 0, z}, 90);
  // Together with the walls above these enclose x -26 to -10 and z -6 to 6, which is 4 by 3 areas
  // of 4 x 4 units.
  for (float x : {-12.0f, -16.0f, -20.0f, -24.0f}) {
    s.AddWall({x, 0, 6}, 0);
    s.AddWall({x, 0, -6}, 0);
  }
  s.BuildUpper(1, {Vec3(-12.0f, 4.0f, 0.0f)});
  // All 12 areas get their 16 tiles, although just one of them has a floor covering. The others
  // exist as tiles that are not available.
  ASSERT_EQ(s.grid(1).TileCount(), 12 * 16);
  // Under the covered buildable tile (world x -14..-10, z -2..2) lie the tiles x 4..7, y -8..-5; the
  // stairs reach from y -10 to -5, the first two rows under an uncovered tile.
  const int stairs = s.AddState(Prefab::Stairs, 4, -10).Id;
  Refresh();
  // The stairs are 2 wide and 6 long. On their own floor all six rows carry their id; above, rows
  // -10 and -9 keep the mark for missing floor and rows -8 to -5 take the stairs' id.
  for (int y = -10; y <= -5; ++y) {
    EXPECT_EQ(IdAt(4, y, 0), stairs) << "its own floor, y " << y;
    EXPECT_EQ(IdAt(5, y, 1), y >= -8 ? stairs : TavernModel::NotAvailableForGroundId)
        << "the floor above, y " << y;
  }
  EXPECT_TRUE(s.grid(1).ArePropsValid()) << "stairs do not turn floorless tiles into overlaps";

  // Stairs may pass under a tile without floor, but a prop standing on one is an error, so the
  // tile turns into -1 as in an overlap.
  const int chair = s.AddState(Prefab::Stool, 6, -10, 0, 1).Id;
  Refresh();
  EXPECT_EQ(IdAt(6, -10, 1), -1) << "a prop on a floorless tile of an upper floor";
  EXPECT_EQ(MaterialAt(7, -10, 1), GridMaterial::GridInvisibleMaterial);

  const Vec3 coveredTile(-12.0f, 4.02f, 0.0f);
  s.RemoveState(chair);
  Refresh();
  EXPECT_TRUE(s.grid(1).CanDeleteFloorTile(coveredTile)) << "only the top of stairs from below stands there";
  // Carpets are not on the layer of the normal mode, so the query has to look at the carpet layer
  // too and then put the mode back. The answer is expected without a Refresh in between.
  const int carpet = s.AddState(Prefab::Carpet, 6, -6, 0, 1).Id;
  EXPECT_FALSE(s.grid(1).CanDeleteFloorTile(coveredTile)) << "a carpet";
  EXPECT_EQ(TemporaryModel::I()->GridMode, TemporaryModel::GridModeEnum::Normal) << "mode restored";
  s.RemoveState(carpet);
  // This tile already carries the id of the stairs from below, which alone would allow deletion.
  // The stool of this floor must still be noticed.
  s.AddState(Prefab::Stool, 4, -5, 0, 1);
  EXPECT_FALSE(s.grid(1).CanDeleteFloorTile(coveredTile)) << "a prop of this floor on the top of the stairs";
}

TEST_F(Grid, PointerAndPositionQueriesUseStrictAndInclusiveReaches) {
  GridController& g = s.grid();
  // No tile lies west of this column, so a point moved west cannot be answered by a neighbour.
  const Vec3 edge = BuildingScene::TileCentre(-16, 0);  // the westmost column
  const int edgeSlot = g.GetIndexWithCoordinates(-16, 0);
  EXPECT_EQ(g.GetTileIndexFromMousePos(edge + Vec3(-1.0f, 3.0f, 0.0f)), -1) << "exactly 1 away";
  EXPECT_EQ(g.GetTileIndexFromMousePos(edge + Vec3(-0.99f, 0.0f, 0.0f)), edgeSlot);
  // Here the distance is the sum of both axes and the limit is included: 0.5 + 0.5 = 1 passes, 0.6
  // + 0.41 = 1.01 does not.
  EXPECT_TRUE(g.DoesGridTileExist(edge + Vec3(-0.5f, 0.0f, 0.5f))) << "Manhattan distance exactly 1";
  EXPECT_FALSE(g.DoesGridTileExist(edge + Vec3(-0.6f, 0.0f, 0.41f)));
  EXPECT_EQ(g.GetTileIndexAtWorldPosition(edge + Vec3(0.09f, 7.0f, 0.0f)), edgeSlot) << "height ignored";
  // Each offset alone is smaller than the 0.09 accepted above, so the reach is judged on the
  // straight-line distance: the root of 0.0049 + 0.0064 is about 0.106.
  EXPECT_EQ(g.GetTileIndexAtWorldPosition(edge + Vec3(0.07f, 0.0f, 0.08f)), -1) << "0.106 away";
  EXPECT_EQ(g.GetTileIndexAtWorldPosition(Vec3(10000.0f)), -1);
  EXPECT_EQ(g.GetTilePosFromMousePos(Vec3(10000.0f)), std::nullopt);
  EXPECT_EQ(g.GetTilePosFromMousePos(BuildingScene::TileCentre(3, -7)), GridController::TilePosition(3, -7));

  const int bench = s.AddState(Prefab::SimpleBench, 0, 0).Id;
  s.AddState(Prefab::Stairs, 8, 0, 0, -1);  // stairs of a floor below ground: their top is on floor 0
  Refresh();
  EXPECT_EQ(s.master->GetPropIdFromMousePos(BuildingScene::TileCentre(1, 0)), bench);
  EXPECT_EQ(s.master->GetPropIdFromMousePos(BuildingScene::TileCentre(5, 5)), -1) << "a free tile";
  EXPECT_EQ(s.master->GetPropIdFromMousePos(BuildingScene::TileCentre(8, 0)), -1) << "the top of stairs";
}

TEST_F(Grid, ColoursFollowTheTableOfTests) {
  const int inUse = s.AddState(Prefab::SimpleBench, 0, 0).Id;
  const int moved = s.AddState(Prefab::SimpleBench, 0, 2, 90).Id;  // 1 x 3 turned
  const int selected = s.AddState(Prefab::Stool, 5, 5).Id;
  const int plain = s.AddState(Prefab::Stool, 7, 7).Id;
  (void)plain;
  // A copy of the saved state, so the spawned prop is built from an object that stays put for the
  // rest of the test.
  PropState movedState = *s.tavern->GetPropState(moved);
  auto& movedProp = s.Spawn(movedState);
  s.master->UpdateIds(false);
  const int idsInUse[] = {inUse};
  // The moved bench is listed here as well, so its tiles qualify for both the arrow and the
  // selected material and show which one wins.
  const int secondary[] = {selected, moved};
  s.grid().UpdateColors(idsInUse, &movedProp, true, secondary);
  EXPECT_EQ(MaterialAt(1, 0), GridMaterial::GridInUseMaterial);
  EXPECT_EQ(MaterialAt(0, 3), GridMaterial::GridFreeArrowMaterial) << "arrows come before the selection";
  const Vec3 euler = s.grid().TileObject(s.grid().GetIndexWithCoordinates(0, 3))->transform().eulerAngles();
  EXPECT_NEAR(euler.x, 90.0f, 1e-3f);
  EXPECT_NEAR(euler.y, 90.0f, 1e-3f) << "the arrow points the prop's way";
  EXPECT_EQ(MaterialAt(5, 5), GridMaterial::GridSelectedMaterial);
  EXPECT_EQ(MaterialAt(7, 7), GridMaterial::GridFreeMaterial);

  s.grid().UpdateColors({}, &movedProp, false, {});
  EXPECT_EQ(MaterialAt(0, 3), GridMaterial::GridFreeMaterial) << "no arrows asked";

  // Three calls for three outcomes: a free tile changes, an occupied one keeps its colour, and
  // (99, 99) has no tile to change.
  s.grid().UpdateSpecificTileMaterial(9, 9, GridMaterial::GridSelectedMaterial);
  s.grid().UpdateSpecificTileMaterial(7, 7, GridMaterial::GridSelectedMaterial);
  s.grid().UpdateSpecificTileMaterial(99, 99, GridMaterial::GridSelectedMaterial);
  EXPECT_EQ(MaterialAt(9, 9), GridMaterial::GridSelectedMaterial)
      << "a free tile takes the tutorial's material";
  EXPECT_EQ(MaterialAt(7, 7), GridMaterial::GridFreeMaterial) << "an occupied one does not";
}

// Turned, the bench needs two tiles in a column. The six stools fill the tiles above, below and
// beside it, so no such pair near it is free. The search reports a place through x and y and must
// leave the saved rotation and position as they were.
TEST_F(Grid, TurningInPlaceTriesTheTilesAroundAndLeavesTheStateAlone) {
  const int bench = s.AddState(Prefab::SmallBench, 0, 0).Id;  // tiles (0,0), (1,0)
  for (auto [x, y] : {std::pair{0, 1}, {1, 1}, {0, -1}, {1, -1}, {-1, 0}, {2, 0}})
    s.AddState(Prefab::Stool, x, y);
  // Ids have to be current before the search, as it reads free tiles from the grid.
  s.master->UpdateIds(true);
  int x = 123, y = 456;
  EXPECT_FALSE(s.master->RotateObjectIfPossible(bench, 2, 1, x, y, s.geometry, false)) << "boxed in";
  const PropState& state = *s.tavern->GetPropState(bench);
  EXPECT_EQ(state.Rotation, 0);
  EXPECT_EQ(state.X, 0);
  EXPECT_EQ(state.Y, 0);
  EXPECT_EQ(IdAt(0, 0), bench) << "ids recomputed for the saved state";

  EXPECT_TRUE(s.master->RotateObjectIfPossible(bench, 2, 1, x, y, s.geometry, true));
  // With the last argument true the whole floor is searched, and the tiles round the bench no
  // longer limit it.
  EXPECT_EQ(x, -16) << "anywhere on the floor, the first slot that fits";
  EXPECT_EQ(y, -12);
  EXPECT_EQ(s.tavern->GetPropState(bench)->Rotation, 0);

  s.RemoveState(s.tavern->PropStates[1].Id);  // frees (0, 1)
  s.master->UpdateIds(true);
  EXPECT_TRUE(s.master->RotateObjectIfPossible(bench, 2, 1, x, y, s.geometry, false));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0) << "its own first tile: the turned footprint covers (0, 0) and (0, 1)";

  // A wall across the turned footprint at its own tile refuses that candidate; the next free one,
  // (0, 1), wins.
  s.AddWall(Vec3(BuildingScene::AreaX + 1.0f, 0.0f, BuildingScene::AreaZ + 1.0f), 0);
  // The wall runs along z 7. Turned at (0, 0) the box spans z 6.05 to 7.95 and meets it; at (0, 1)
  // it starts at 7.05 and clears it.
  EXPECT_TRUE(s.master->RotateObjectIfPossible(bench, 2, 1, x, y, s.geometry, false));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 1);
}

TEST_F(Grid, DestroyingTheTilesTakesTheirBlocksAlong) {
  const std::size_t before = s.rt.objectCount();
  s.master->DestroyAllAtLevel(0);
  EXPECT_EQ(s.grid().TileCount(), 0);
  EXPECT_EQ(s.grid().GetIndexWithCoordinates(0, 0), -1);
  s.rt.Frame(1.0 / 60.0);
  // Each of the 48 areas loses its 16 tiles and the block that held them, 17 objects. The count is
  // read after a frame has run.
  EXPECT_EQ(s.rt.objectCount(), before - 48 * 17);
  EXPECT_TRUE(s.grid().ArePropsValid()) << "a grid without tiles is valid";
  EXPECT_FALSE(s.grid().DoesGridTileExist(Vec3(0.0f)));
}

TEST_F(Grid, TheMasterGridForwardsToTheRightFloor) {
  const Vec3 tile = BuildingScene::TileCentre(-16, 0);
  EXPECT_TRUE(s.master->DoAllGridTilesExist(0, tile, Vec3(1.0f, 0.0f, 0.0f)));
  // The sampled ends lie 0.75 west and 0.25 along z from the tile, which sums to exactly 1, the
  // inclusive limit of DoesGridTileExist.
  EXPECT_TRUE(s.master->DoAllGridTilesExist(0, tile + Vec3(-0.75f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)))
      << "0.25 either side along z, both within reach";
  EXPECT_FALSE(s.master->DoAllGridTilesExist(0, tile + Vec3(-1.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f)))
      << "the west end of the prop lies off the grid";
  EXPECT_FALSE(s.master->DoAllGridTilesExist(1, tile, Vec3(1.0f, 0.0f, 0.0f))) << "floor 1 has no tiles";
  EXPECT_TRUE(s.master->IsFakePropOverSomeTiles(0, 15, 11));
  EXPECT_FALSE(s.master->IsFakePropOverSomeTiles(0, 16, 11));
  EXPECT_FALSE(s.master->IsFakePropOverSomeTiles(7, 0, 0)) << "a floor without a grid";
  EXPECT_EQ(s.master->GetWorldPosition(3, 4, 0), s.grid().GetWorldPosition(3, 4));
  EXPECT_EQ(s.master->GetWorldPosition(3, 4, 9), Vec3(0.0f));
  // A copy: the edits below do not touch the saved prop, which stays on x 13 to 15.
  PropState state = s.AddState(Prefab::SimpleBench, 13, 0);
  EXPECT_TRUE(s.master->IsStateValid(0, state));
  // The bench is 3 long, so from x 14 it would need x 16. Turned by 90 it needs only column 14 and
  // rows 0 to 2.
  state.X = 14;
  EXPECT_FALSE(s.master->IsStateValid(0, state)) << "one tile over the east edge";
  state.Rotation = 90;
  EXPECT_TRUE(s.master->IsStateValid(0, state)) << "turned it fits again";
  EXPECT_FALSE(s.master->IsStateValid(8, state));

  s.master->UpdateIds(false);
  s.master->ResetCache();
  EXPECT_TRUE(s.master->IsPossibleToDeleteFloorTile(0, Vec3(-20.0f, 0.02f, 8.0f)));
  // The saved bench still covers tile 14, so the floor under it has to stay.
  EXPECT_FALSE(s.master->IsPossibleToDeleteFloorTile(0, BuildingScene::TileCentre(14, 0)));
}

}  // namespace
