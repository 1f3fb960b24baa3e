/*
 * Turns walls, floor records and a fixed ground size into expected tile centres, and checks the
 * markers, grid tiles and walkability that follow from them. The ground floor passes no walls and
 * gets its tiles from the size; an upper storey gets them from the walls of the floor below. Tiles
 * are 4 apart and lie 0.02 above their storey, which rises 4 per level. Position lists are
 * compared in order, so a change in the order of generation fails here even if the set of tiles is
 * the same.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/characters/pathfinding/PathfindingCore.h"
#include "game/characters/pathfinding/PathfindingMaster.h"
#include "tests/game/building/BuildingFixture.h"

namespace {

using building_test::BuildingScene;
using engine::Vec3;

class Area : public ::testing::Test {
 protected:
  BuildingScene s;

  // The walls are taken from floor 0 whatever the level, so the level changes only the expected
  // height: 4.02 for level 1, 8.02 for level 2.
  std::vector<Vec3> Upper(int level = 1) {
    return s.area->GetTilesToMake(std::span<engine::Object* const>(s.walls.walls[0]), {8, 6}, level);
  }
  // The closed room of 2 x 2 buildable tiles centred at x -24, -20 and z -4, 0, of one segment kind.
  void Room(StructureType type) {
    // Walls stand half a tile, 2 units, outside the outer centres: z -6 and 2 around -4 and 0, and
    // below x -26 and -18 around -24 and -20.
    for (float x : {-24.0f, -20.0f}) {
      s.AddWall({x, 0.0f, -6.0f}, 0, type);
      s.AddWall({x, 0.0f, 2.0f}, 0, type);
    }
    for (float z : {-4.0f, 0.0f}) {
      s.AddWall({-26.0f, 0.0f, z}, 90, type);
      s.AddWall({-18.0f, 0.0f, z}, 90, type);
    }
  }
  static std::vector<Vec3> Centres(std::initializer_list<std::pair<float, float>> xz, float height) {
    std::vector<Vec3> out;
    for (auto [x, z] : xz)
      out.emplace_back(x, height, z);
    return out;
  }
};

TEST_F(Area, TheBaseGroundFloorHas48TilesFourApart) {
  // 8 tiles along x and 6 along z give 48. The last centre is x -32 + 7 * 4 = -4 and z -4 + 5 * 4
  // = 16.
  const auto tiles = s.area->GetTilesToMake(std::nullopt, {8, 6}, 0);
  ASSERT_EQ(tiles.size(), 48u);
  EXPECT_EQ(tiles.front(), Vec3(-32.0f, 0.02f, -4.0f));
  EXPECT_EQ(tiles[1], Vec3(-32.0f, 0.02f, 0.0f)) << "columns of z inside rows of x";
  EXPECT_EQ(tiles.back(), Vec3(-4.0f, 0.02f, 16.0f));
  EXPECT_TRUE(s.area->GetTilesToMake(std::nullopt, {0, 0}, 0).empty()) << "an area of no size";

  s.area->BuildTileMap(std::nullopt, {8, 6}, 0);
  ASSERT_EQ(s.area->CreatedTiles().size(), 48u);
  EXPECT_EQ(s.area->CreatedTiles()[5]->parent(), &s.area->object());
  s.area->HideAllTiles();
  EXPECT_FALSE(s.area->CreatedTiles()[0]->activeSelf());
  s.area->ShowAllTiles();
  EXPECT_TRUE(s.area->CreatedTiles()[47]->activeSelf());
  // The handle can still be asked after its marker is gone, where a plain pointer would dangle.
  const engine::Handle<engine::Object> old(s.area->CreatedTiles()[0].get());
  s.area->BuildTileMap(std::nullopt, {4, 4}, 0);
  EXPECT_EQ(s.area->CreatedTiles().size(), 16u) << "only the markers made last are kept";
  // The old marker is checked only after a frame, so the rebuild need not destroy it at once.
  s.rt.Frame(1.0 / 60.0);
  EXPECT_FALSE(old);
}

TEST_F(Area, TheStoreyAboveTheStartingRoomCoversTheRoomThoughOneSideIsOpen) {
  for (const WallData& wall : StructureModel::CreateInitialModel(true).WallDataList)
    s.AddWall(wall.Position, wall.Rotation);
  const auto tiles = Upper();
  // Four centres along x, from -24 to -12, times three along z, from -4 to 4.
  ASSERT_EQ(tiles.size(), 12u);
  for (const Vec3& t : tiles) {
    EXPECT_GE(t.x, -24.0f);
    EXPECT_LE(t.x, -12.0f);
    EXPECT_GE(t.z, -4.0f);
    EXPECT_LE(t.z, 4.0f);
    EXPECT_FLOAT_EQ(t.y, 4.02f);
  }
  EXPECT_EQ(tiles.front(), Vec3(-24.0f, 4.02f, -4.0f)) << "rows span nothing: the columns make every tile";
}

TEST_F(Area, EverySegmentKindButTheShortOneWithShortPillarsHoldsUpAStorey) {
  struct Case {
    StructureType type;
    std::size_t tiles;
  };
  for (const Case c : {Case{StructureType::Wall, 4}, Case{StructureType::FenceWooden, 4},
                       Case{StructureType::Arch, 4}, Case{StructureType::ShortWallShortPillar, 0}}) {
    // All kinds share one scene. Walls or records left from the previous kind would still hold up
    // tiles, and the last case, which expects none, would fail.
    s.walls.walls[0].clear();
    s.structure->WallDataList.clear();
    Room(c.type);
    const auto tiles = Upper(2);
    EXPECT_EQ(tiles.size(), c.tiles) << static_cast<int>(c.type);
    if (c.tiles == 4) {
      EXPECT_EQ(tiles, Centres({{-24, -4}, {-20, -4}, {-24, 0}, {-20, 0}}, 8.02f))
          << "rows first, then columns";
    }
  }

  s.walls.walls[0].clear();
  s.structure->WallDataList.clear();
  // The walls are 8 apart at a single z, room for two tiles, and no walls close the other two
  // sides.
  s.AddWall({-26.0f, 0.0f, -4.0f}, 90);
  s.AddWall({-18.0f, 0.0f, -4.0f}, 90);
  EXPECT_EQ(Upper(), Centres({{-24, -4}, {-20, -4}}, 4.02f)) << "two opposite walls span the tiles between";
  s.walls.walls[0].clear();
  EXPECT_TRUE(Upper().empty()) << "no segments below, no storey";
}

TEST_F(Area, UpperGridTilesHaveFloorOnlyUnderABuiltFloorTile) {
  Room(StructureType::Wall);
  s.BuildUpper(1, {Vec3(-24.0f, 4.0f, -4.0f)});
  GridController& g = s.grid(1);
  // Each of the room's four building tiles carries 16 grid tiles. Only one has a floor built on
  // it, so 16 of the 64 should report floor.
  ASSERT_EQ(g.TileCount(), 4 * 16);
  int withFloor = 0;
  for (int slot = 0; slot < g.TileCount(); ++slot)
    withFloor += g.TileHasFloor(slot) ? 1 : 0;
  EXPECT_EQ(withFloor, 16);
  EXPECT_FALSE(g.TileObject(0)->activeSelf()) << "only the viewed floor's grid is shown";
  // The level is set before the rebuild, so this shows that a newly built grid takes its
  // visibility from the viewed floor.
  TemporaryModel::I()->CurrentLevel = 1;
  s.BuildUpper(1, {Vec3(-24.0f, 4.0f, -4.0f)});
  EXPECT_TRUE(s.grid(1).TileObject(0)->activeSelf());
  // The count is tested first so that tile 0 is not asked for on an empty grid.
  EXPECT_FALSE(s.grid(0).TileCount() > 0 && s.grid(0).TileObject(0)->activeSelf());
}

TEST_F(Area, UncoveredUpperTilesAndOneRingAroundAreNotWalkable) {
  s.ResearchFloors(1);
  auto* pathfinding = &s.rt.CreateObject("Pathfinding").AddComponent<PathfindingMaster>();
  std::vector<PathfindingCore*> cores;
  for (int level = 0; level < 2; ++level) {
    engine::Object& o = s.rt.CreateObject("Floor grid");
    o.transform().set_position(Vec3(-38.0f, 4.0f * static_cast<float>(level), -10.0f));
    cores.push_back(&o.AddComponent<PathfindingCore>(level));
  }
  pathfinding->SetGrids(cores);
  s.structure->AddFloor({-12.0f, 4.02f, 0.0f}, FloorType::Wood);
  // This record exists but has no covering, which separates having a record from having a floor.
  s.structure->AddFloor({-16.0f, 4.02f, 0.0f}, FloorType::None);
  // The outermost tile centres of the base area.
  s.area->HandleFloatingColliders(*pathfinding, -32.0f, -4.0f, -4.0f, 16.0f);
  struct Case {
    const char* what;
    Vec3 point;
    bool walkable;
  };
  // The outermost centre is x -32 and its tile ends at -34, so the point at -35.5 lies in the ring
  // of one tile beyond. The last point has no floor record above it and must stay walkable on the
  // ground.
  const Case cases[] = {
      {"a covered tile", {-12.0f, 4.0f, 0.0f}, true},
      {"a record without covering", {-16.0f, 4.0f, 0.0f}, false},
      {"no record", {-20.0f, 4.0f, 8.0f}, false},
      {"the ring beyond the area", {-35.5f, 4.0f, 0.0f}, false},
      {"the ground floor is left alone", {-20.0f, 0.0f, 8.0f}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pathfinding->IsWalkableAtPosition(c.point), c.walkable) << c.what;
}

}  // namespace
