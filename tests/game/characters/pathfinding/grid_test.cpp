/*
 * Checks the walk grid of a floor: 200 by 200 cells of 0.2 units, where a cell's x is its row
 * along world z and its y its column along world x. Apart from the two conversion tests, each test
 * rebuilds floors of a PathfindingScene from boxes and reads back blocked cells, costs, regions or
 * the nearest free cell. It asks either the core of one floor or the master, which picks the
 * floor. A rebuild replaces what the floor held, so one scene can serve many layouts.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/characters/pathfinding/PathfindingFloor.h"
#include "tests/game/characters/pathfinding/PathfindingFixture.h"

namespace pathfinding_test {
namespace {

// Blocks every cell of a floor except the given ones, a box per blocked run of a row.
std::vector<PathfindingObstacle> AllBlockedBut(int level, const std::set<std::pair<int, int>>& free) {
  std::vector<PathfindingObstacle> boxes;
  for (int x = 0; x < 200; ++x) {
    int start = 0;
    // The loop runs one past the last column so that y == 200 closes a run that reaches the edge.
    // With (100, 100) free, row 100 gives boxes over columns 0 to 99 and 101 to 199.
    for (int y = 0; y <= 200; ++y) {
      if (y == 200 || free.count({x, y})) {
        if (y > start) boxes.push_back(PathfindingScene::Cells(level, x, start, x, y - 1));
        start = y + 1;
      }
    }
  }
  return boxes;
}

// A floor begins 0.05 below its nominal height, so a point slightly under the surface still
// belongs to it. The cases fit floor((height + 0.05) / 4): 3.94 is on floor 0 and 3.96 on floor 1.
// Below the ground floor the number goes negative.
TEST(PathfindingGrid, FloorOfAHeight) {
  const std::pair<float, int> cases[] = {{0.0f, 0},  {-0.05f, 0}, {-0.06f, -1}, {3.94f, 0},
                                         {3.96f, 1}, {4.0f, 1},   {8.5f, 2},    {23.9f, 5}};
  for (auto [height, floor] : cases)
    EXPECT_EQ(PathfindingFloorOf(height), floor) << height;
}

TEST(PathfindingGrid, PointsToCellsAndBack) {
  PathfindingScene scene;
  engine::Object& o = scene.rt.CreateObject("Offset grid");
  o.transform().set_position(Vec3(-38.0f, 0.0f, -14.0f));
  const PathfindingCore& offset = o.AddComponent<PathfindingCore>(0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    Vec3 point;
    PathfindingCell cell;
  };
  // Dividing by 0.2 and dropping the fraction gives the cell: z 1.1 is 5.5, so row 5, and x 0.3 is
  // 1.5, so column 1. The 1e30 and NaN cases matter because converting such a float to int is
  // undefined in C++.
  const Case cases[] = {
      {{0.05f, 0.0f, 0.05f}, {0, 0}},       // just inside the origin
      {{-0.05f, 0.0f, -0.05f}, {0, 0}},     // just outside: clamped
      {{-500.0f, 0.0f, -500.0f}, {0, 0}},   // far outside
      {{500.0f, 0.0f, 1e30f}, {199, 199}},  // far outside the other way
      {{0.3f, 0.0f, 1.1f}, {5, 1}},         // x is the row along z, y the column along x
      {{0.3f, 57.0f, 1.1f}, {5, 1}},        // height ignored
      {{39.99f, 0.0f, 0.1f}, {0, 199}},     // last column
      {{nan, 0.0f, nan}, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scene.core(0).FindClosestNodeIndex(c.point), c.cell) << c.point.x << "," << c.point.z;
    EXPECT_EQ(offset.FindClosestNodeIndex(c.point + Vec3(-38.0f, 0.0f, -14.0f)), c.cell);
  }
  EXPECT_EQ(scene.core(0).NodeIndexToWorldPosition(5, 1), Vec3(0.3f, 0.0f, 1.1f));
  EXPECT_EQ(offset.NodeIndexToWorldPosition(0, 0), Vec3(-37.9f, 0.0f, -13.9f));
  EXPECT_EQ(offset.rootPosition(), Vec3(-38.0f, 0.0f, -14.0f));
}

TEST(PathfindingGrid, RebuildMarksBlockedAndHigherCostCells) {
  using Scene = PathfindingScene;
  struct Probe {
    int x, y;
    bool blocked, higher;
  };
  struct Case {
    const char* name;
    int level;
    std::vector<PathfindingObstacle> obstacles;
    std::vector<Probe> probes;
  };
  engine::Bounds shelf;  // on the wall, above the floor's height
  shelf.SetMinMax(Vec3(2.0f, 1.2f, 2.0f), Vec3(3.0f, 1.6f, 3.0f));
  engine::Bounds stairs;  // stands on floor 0 and reaches into floor 1
  // The edges lie inside cells, not on their borders: 2.05 is in cell 10 and 2.95 in cell 14, so
  // margin 1 reaches cell 9.
  stairs.SetMinMax(Vec3(2.05f, 0.0f, 2.05f), Vec3(2.95f, 4.5f, 2.95f));
  // The margin is a square, not a circle: the table covers rows 10 to 12 and columns 10 to 13, so
  // margin 2 reaches rows 8 to 14 and columns 8 to 15, the corner (8, 8) included. Blocked cells
  // carry the higher cost as well.
  const Case cases[] = {
      {"a table with margin 2 costs more two rings around it",
       0,
       {Scene::Cells(0, 10, 10, 12, 13, 2)},
       {{10, 10, true, true},
        {12, 13, true, true},
        {9, 11, false, true},
        {8, 11, false, true},
        {7, 11, false, false},
        {11, 15, false, true},
        {11, 16, false, false},
        {8, 8, false, true},
        {7, 7, false, false}}},
      {"a seat has no margin",
       0,
       {Scene::Cells(0, 20, 20, 21, 21, 0)},
       {{20, 20, true, true}, {19, 20, false, false}}},
      {"a shelf above the floor does not block it", 0, {{shelf, 1}}, {{12, 12, false, false}}},
      {"a box of the floor below does not block floor 1",
       1,
       {Scene::Cells(0, 10, 10, 12, 12, 1)},
       {{11, 11, false, false}}},
      {"stairs block the floor they stand on",
       0,
       {{stairs, 1}},
       {{12, 12, true, true}, {9, 12, false, true}}},
      {"stairs block the floor above", 1, {{stairs, 1}}, {{12, 12, true, true}}},
      {"margins are clamped to the grid",
       0,
       {Scene::Cells(0, 0, 198, 1, 199, 2)},
       {{0, 199, true, true}, {3, 196, false, true}, {4, 199, false, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PathfindingScene scene(2);
    scene.Rebuild(c.level, c.obstacles);
    for (const Probe& p : c.probes) {
      EXPECT_EQ(scene.master->GetIsNonWalkable(c.level, p.x, p.y), p.blocked) << p.x << "," << p.y;
      EXPECT_EQ(scene.master->GetIsHigherCost(c.level, p.x, p.y), p.higher) << p.x << "," << p.y;
    }
  }
}

TEST(PathfindingGrid, RebuildStartsFromNothingAndSingleBoxesOnlyBlock) {
  PathfindingScene scene;
  scene.Rebuild(0, {PathfindingScene::Cells(0, 10, 10, 10, 10, 2)});
  scene.Rebuild(0, {PathfindingScene::Cells(0, 30, 30, 30, 30, 1)});
  EXPECT_FALSE(scene.core(0).IsNonWalkable(10, 10));
  EXPECT_FALSE(scene.core(0).IsHigherCost(9, 9));
  EXPECT_TRUE(scene.core(0).IsNonWalkable(30, 30));

  // Passing .box leaves the margin of 5 behind, so (33, 33), two cells away, keeps its normal
  // cost. (31, 31) was already costly: it touches (30, 30) diagonally and lay in that box's margin
  // of 1.
  scene.master->SetNonWalkable(0, PathfindingScene::Cells(0, 31, 30, 31, 31, 5).box);
  EXPECT_TRUE(scene.core(0).IsNonWalkable(31, 31));
  EXPECT_TRUE(scene.core(0).IsHigherCost(31, 31)) << "kept from the rebuild's margin";
  EXPECT_FALSE(scene.core(0).IsHigherCost(33, 33)) << "a single box has no margin";
  scene.master->SetNonWalkable(0, PathfindingScene::Cells(1, 50, 50, 50, 50).box);
  EXPECT_FALSE(scene.core(0).IsNonWalkable(50, 50)) << "a box of another floor's height";
}

TEST(PathfindingGrid, RegionsAreEightConnected) {
  PathfindingScene scene;
  PathfindingCore& core = scene.core(0);
  // Two walls across the floor that meet only corner to corner, at (50, 100) and (51, 99).
  scene.Rebuild(0, {PathfindingScene::Cells(0, 50, 0, 50, 99), PathfindingScene::Cells(0, 51, 100, 51, 199)});
  // The diagonal step between (50, 100) and (51, 99) is the one way across, so this would fail if
  // regions joined along rows and columns alone.
  EXPECT_TRUE(
      core.IsPathPossible(PathfindingScene::Centre(0, 10, 150), PathfindingScene::Centre(0, 150, 10)));
  EXPECT_EQ(core.GetColor(0, 0), 1) << "the first region of the scan";
  EXPECT_EQ(core.GetColor(50, 0), 0) << "blocked cells have no region";

  // Closing the corner splits the floor; regions are numbered in scan order.
  scene.Rebuild(0,
                {PathfindingScene::Cells(0, 50, 0, 50, 100), PathfindingScene::Cells(0, 51, 100, 51, 199)});
  EXPECT_FALSE(
      core.IsPathPossible(PathfindingScene::Centre(0, 10, 150), PathfindingScene::Centre(0, 150, 10)));
  EXPECT_EQ(core.GetColor(0, 0), 1);
  EXPECT_EQ(core.GetColor(199, 199), 2);

  // Margins cost more but never separate: a corridor all margin stays one region with its ends.
  scene.Rebuild(
      0, {PathfindingScene::Cells(0, 100, 0, 100, 99, 3), PathfindingScene::Cells(0, 100, 101, 100, 199, 3)});
  EXPECT_TRUE(core.IsHigherCost(100, 100));
  EXPECT_TRUE(core.IsPathPossible(PathfindingScene::Centre(0, 0, 0), PathfindingScene::Centre(0, 199, 0)));
  // A point inside an obstacle counts from its nearest walkable cell.
  EXPECT_TRUE(core.IsPathPossible(PathfindingScene::Centre(0, 100, 5), PathfindingScene::Centre(0, 0, 0)));
}

// The regions as a plain flood fill from each uncoloured walkable cell in scan order numbers them.
std::vector<int> FloodFilledRegions(const PathfindingCore& core) {
  std::vector<int> colors(200 * 200, 0);
  std::vector<std::pair<int, int>> stack;
  int color = 1;
  for (int x = 0; x < 200; ++x) {
    for (int y = 0; y < 200; ++y) {
      if (colors[x * 200 + y] != 0 || core.IsNonWalkable(x, y)) continue;
      colors[x * 200 + y] = color;
      stack.assign(1, {x, y});
      while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        stack.pop_back();
        for (int dx = -1; dx <= 1; ++dx) {
          for (int dy = -1; dy <= 1; ++dy) {
            const int nx = cx + dx, ny = cy + dy;
            // The order of the two tests matters: nx and ny can be -1 or 200, and colors is
            // indexed just when IsNonWalkable returns false. The fill therefore relies on cells
            // outside the grid counting as blocked.
            if (core.IsNonWalkable(nx, ny) || colors[nx * 200 + ny] != 0) continue;
            colors[nx * 200 + ny] = color;
            stack.push_back({nx, ny});
          }
        }
      }
      ++color;
    }
  }
  return colors;
}

// Compares every cell with the flood fill, so the core must number regions by their first cell in
// the scan as well as separate them. The comb is hard for that: its open corridors start apart in
// row 0 and join past row 150.
TEST(PathfindingGrid, RegionsFollowTheirFirstCellInScanOrder) {
  using Boxes = std::vector<PathfindingObstacle>;
  auto cell = [](int x0, int y0, int x1, int y1) { return PathfindingScene::Cells(0, x0, y0, x1, y1); };
  Boxes comb;
  // Teeth from one edge, joined only beyond them; a bar across their roots closes five pockets.
  for (int y = 5; y < 195; y += 6)
    comb.push_back(cell(0, y, 150, y + 1));
  // The bar covers columns 0 to 30 and shuts the corridors at columns 0, 7, 13, 19 and 25. In row
  // 0 these pockets get the numbers 1 to 5, and everything else becomes region 6 at column 31.
  comb.push_back(cell(40, 0, 41, 30));
  Boxes stairs;
  // Walls of single cells that touch only corner to corner, closed at both ends.
  for (int i = 0; i < 120; ++i)
    stairs.push_back(cell(40 + i, 20 + i, 40 + i, 20 + i));
  for (int i = 0; i < 120; ++i)
    stairs.push_back(cell(40 + i, 24 + i, 40 + i, 24 + i));
  // The end walls shut the strip between the diagonals, so it joins the rest just through wall
  // corners, for example from (40, 21) to (41, 20).
  stairs.push_back(cell(39, 20, 39, 24));
  stairs.push_back(cell(160, 140, 160, 144));
  Boxes clutter;
  unsigned seed = 12345u;
  for (int i = 0; i < 1500; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Modulo 197 leaves room for the size added below: 196 + 2 = 198 is still inside the grid.
    const int x = static_cast<int>((seed >> 8) % 197u);
    seed = seed * 1103515245u + 12345u;
    const int y = static_cast<int>((seed >> 8) % 197u);
    clutter.push_back(cell(x, y, x + static_cast<int>(seed % 3u), y + static_cast<int>((seed >> 4) % 3u)));
  }
  Boxes rings;
  // A ring inside a ring inside a ring: the inner floors start later in the scan than the outer ones.
  for (int r : {20, 50, 80}) {
    // For r = 20 the walls lie on rows and columns 20 and 179. The three rings give four regions,
    // starting at (0, 0), (21, 21), (51, 51) and (81, 81).
    rings.push_back(cell(r, r, r, 199 - r));
    rings.push_back(cell(199 - r, r, 199 - r, 199 - r));
    rings.push_back(cell(r, r, 199 - r, r));
    rings.push_back(cell(r, 199 - r, 199 - r, 199 - r));
  }
  const struct {
    const char* name;
    Boxes boxes;
    // Expected number of regions; 0 leaves the count unchecked, and the comparison with the flood
    // fill has to suffice.
    int regions;
  } cases[] = {
      {"an open floor", {}, 1},
      {"a comb joined below its teeth", comb, 6},
      {"diagonal walls leak through their corners", stairs, 1},
      {"nested rings", rings, 4},
      {"random clutter", clutter, 0},
      {"a floor blocked wall to wall", {cell(0, 0, 199, 199)}, 0},
  };
  PathfindingScene scene;
  PathfindingCore& core = scene.core(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scene.Rebuild(0, c.boxes);
    const std::vector<int> expected = FloodFilledRegions(core);
    int mismatches = 0, highest = 0;
    for (int x = 0; x < 200; ++x) {
      for (int y = 0; y < 200; ++y) {
        highest = std::max(highest, core.GetColor(x, y));
        // The increment is reached just for a wrong cell: the first three are printed and the rest
        // counted, which keeps a broken numbering from printing thousands of failures.
        if (core.GetColor(x, y) != expected[static_cast<std::size_t>(x * 200 + y)] && ++mismatches <= 3)
          ADD_FAILURE() << "cell " << x << ", " << y << ": " << core.GetColor(x, y) << " instead of "
                        << expected[static_cast<std::size_t>(x * 200 + y)];
      }
    }
    EXPECT_EQ(mismatches, 0);
    if (c.regions > 0) {
      EXPECT_EQ(highest, c.regions);
    }
  }
}

// Pins down the tie-break of the search: ring by ring outwards, then by row, then by column.
// Around (100, 100) it looks at (99, 99), (99, 100), (99, 101), (100, 99), (100, 101), (101, 99)
// and so on.
TEST(PathfindingGrid, NearestWalkableCellSearchesRingsInOrder) {
  using Free = std::set<std::pair<int, int>>;
  struct Case {
    const char* name;
    PathfindingCell query;
    Free free;
    PathfindingCell expected;
  };
  // In the nearer ring case (98, 98) has the lower row but lies in ring 2, so it loses to (101,
  // 101), the last cell of ring 1. With nothing free the answer is (0, 0), itself blocked, so a
  // result alone does not prove a cell walkable.
  const Case cases[] = {
      {"a walkable cell is its own", {100, 100}, {{100, 100}, {99, 99}}, {100, 100}},
      {"lower row offset first", {100, 100}, {{101, 99}, {99, 101}}, {99, 101}},
      {"then lower column offset", {100, 100}, {{100, 101}, {101, 99}, {100, 99}}, {100, 99}},
      {"inside rows only the ring's border", {100, 100}, {{100, 101}, {101, 99}}, {100, 101}},
      {"the nearer ring wins", {100, 100}, {{98, 98}, {101, 101}}, {101, 101}},
      {"far rings", {100, 100}, {{100, 190}}, {100, 190}},
      {"clamped at the grid's corner", {0, 0}, {{0, 1}}, {0, 1}},
      {"clamped at the far corner", {199, 199}, {{198, 199}, {199, 198}}, {198, 199}},
      {"no walkable cell anywhere", {100, 100}, {}, {0, 0}},
  };
  PathfindingScene scene;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.Rebuild(0, AllBlockedBut(0, c.free));
    const Vec3 point = PathfindingScene::Centre(0, c.query.x, c.query.y);
    EXPECT_EQ(scene.master->FindClosestWalkableNodeIndex(0, point), c.expected);
    EXPECT_EQ(scene.master->FindClosestWalkableNodePosition(point),
              PathfindingScene::Centre(0, c.expected.x, c.expected.y));
    EXPECT_EQ(scene.master->IsWalkableAtPosition(point), c.free.count({c.query.x, c.query.y}) == 1);
  }
}

TEST(PathfindingGrid, MasterFindsTheFloorOfAPointAndRefusesFloorsItHasNot) {
  PathfindingScene scene(2);
  scene.Rebuild(1, {PathfindingScene::Cells(1, 10, 10, 10, 10)});
  // 0.04 below floor 1 is within the 0.05 tolerance, so the lookup must use floor 1, where this
  // cell is blocked; on floor 0 it is free.
  const Vec3 onFloor1 = PathfindingScene::Centre(1, 10, 10) - Vec3(0.0f, 0.04f, 0.0f);
  EXPECT_FALSE(scene.master->IsWalkableAtPosition(onFloor1));
  EXPECT_TRUE(scene.master->IsWalkableAtPosition(PathfindingScene::Centre(0, 10, 10)));
  EXPECT_EQ(scene.master->GetGrid(1), &scene.core(1));

  const Vec3 onFloor5 = PathfindingScene::Centre(5, 10, 10);
  EXPECT_FALSE(scene.master->IsWalkableAtPosition(onFloor5));
  EXPECT_EQ(scene.master->FindClosestWalkableNodePosition(onFloor5), onFloor5);
  EXPECT_FALSE(scene.master->IsPathPossible(5, onFloor5, onFloor5));
  EXPECT_FALSE(scene.master->IsPathPossible(-1, onFloor5, onFloor5));
  EXPECT_EQ(scene.master->GetLayers(5), nullptr);

  // The capture has to exist before the calls it counts. Each of the three changes names a floor
  // outside 0 and 1 and logs one error.
  engine::LogCapture log;
  scene.master->UpdateGrid(5, {});
  scene.master->SetNonWalkable(-1, engine::Bounds());
  scene.master->UpdateColors(2);
  EXPECT_EQ(log.Count(engine::LogType::Error), 3u);
  EXPECT_TRUE(log.Contains("no grid for floor 5"));
}

}  // namespace
}  // namespace pathfinding_test
