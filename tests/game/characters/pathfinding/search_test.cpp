/*
 * Checks the grid path search against a second, plainly written A* and against paths and costs
 * worked out by hand. A test builds a floor from obstacle boxes, runs PathfindingSearch on the
 * layers of the scene's core, and compares outcome, points, cost and number of expanded cells.
 * Paths are compared point for point, so both searches must settle ties between equally cheap
 * paths alike. Several tests keep one search object for many runs, which also tests what an
 * earlier run leaves behind.
 */
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "game/characters/pathfinding/PathfindingSearch.h"
#include "tests/game/characters/pathfinding/PathfindingFixture.h"
#include "tests/support/AllocationCounter.h"

namespace pathfinding_test {
namespace {

// The search as the game has always run it, written out plainly on the core's own queries: nodes in
// a 200 x 200 array, bounds tests, the heap on parallel coordinate arrays with swaps. With
// `siftImproved` an improved open node is also moved up the heap, as a textbook A* would do.
class ReferenceSearch {
 public:
  ReferenceSearch(const PathfindingCore& core, bool siftImproved = false)
      : core_(core),
        sift_(siftImproved),
        grid_(40000),
        open_(40000),
        closed_(40000),
        heapX_(40000),
        heapY_(40000) {}

  // Fills `path` with cell centres from start to target and returns true, or returns false with
  // `path` empty when the open list runs dry. `cost` is set on success only; after a failure it
  // still holds its earlier value.
  bool Run(const Vec3& from, const Vec3& to, std::vector<Vec3>& path) {
    path.clear();
    expanded = 0;
    const PathfindingCell start = Nearest(from);
    const PathfindingCell target = Nearest(to);
    tx_ = target.x;
    ty_ = target.y;
    count_ = 0;
    // The start node is written before Push, which compares nodes by the F stored in the grid.
    // Other nodes may hold values of an earlier run, but HandleNeighbor reads a node's F only when
    // its open flag is set, and those flags are cleared below.
    Node(start.x, start.y) = {0.0f, static_cast<float>(H(start.x, start.y)), -1, -1};
    Push(start.x, start.y);
    std::fill(open_.begin(), open_.end(), 0);
    std::fill(closed_.begin(), closed_.end(), 0);
    open_[start.x * 200 + start.y] = 1;
    for (;;) {
      if (count_ == 0) return false;
      int cx, cy;
      Pop(cx, cy);
      closed_[cx * 200 + cy] = 1;
      ++expanded;
      if (cx == tx_ && cy == ty_) break;
      // The order of the steps decides which of several equal nodes enters the heap first, and so
      // can decide which of several equally cheap paths is found.
      static const int d[8][3] = {{0, -1, 10}, {0, 1, 10},   {1, 0, 10}, {-1, 0, 10},
                                  {1, -1, 14}, {-1, -1, 14}, {1, 1, 14}, {-1, 1, 14}};
      bool allowed[8];
      for (int k = 0; k < 8; ++k) {
        const int nx = cx + d[k][0], ny = cy + d[k][1];
        // Only the neighbour itself is tested, so a diagonal step may pass between two blocked
        // cells: from (50, 100) to (51, 99) with (50, 99) and (51, 100) both blocked.
        allowed[k] = nx >= 0 && nx < 200 && ny >= 0 && ny < 200 && !closed_[nx * 200 + ny] &&
                     !core_.IsNonWalkable(nx, ny);
      }
      for (int k = 0; k < 8; ++k) {
        if (allowed[k]) HandleNeighbor(cx, cy, cx + d[k][0], cy + d[k][1], d[k][2]);
      }
    }
    cost = Node(tx_, ty_).G;
    int x = tx_, y = ty_;
    path.insert(path.begin(), core_.NodeIndexToWorldPosition(x, y));
    // Parents lead from the target back to the start, whose parent is -1, and inserting at the
    // front gives walking order. The first Pop closes the start, so no neighbour can overwrite its
    // -1.
    while (Node(x, y).ParentX != -1) {
      const RefNode n = Node(x, y);
      x = n.ParentX;
      y = n.ParentY;
      path.insert(path.begin(), core_.NodeIndexToWorldPosition(x, y));
    }
    return true;
  }

  int expanded = 0;
  float cost = 0.0f;
  // The most entries the open list held, over every search of this object.
  int largestHeap = 0;

 private:
  struct RefNode {
    float G, F;
    int ParentX, ParentY;
  };
  RefNode& Node(int x, int y) { return grid_[x * 200 + y]; }
  int H(int x, int y) const { return std::abs(x - tx_) + std::abs(y - ty_); }
  float FAt(int i) { return Node(heapX_[i], heapY_[i]).F; }
  void Swap(int a, int b) {
    std::swap(heapX_[a], heapX_[b]);
    std::swap(heapY_[a], heapY_[b]);
  }
  void SiftUp(int i) {
    while (i > 0 && FAt(i) < FAt((i - 1) / 2)) {
      Swap(i, (i - 1) / 2);
      i = (i - 1) / 2;
    }
  }
  void Push(int x, int y) {
    heapX_[count_] = x;
    heapY_[count_] = y;
    ++count_;
    largestHeap = std::max(largestHeap, count_);
    SiftUp(count_ - 1);
  }
  // Needs at least one entry. The last entry moves to the root and sinks. A missing right child
  // counts as 1e30, and the left child wins a tie.
  void Pop(int& x, int& y) {
    x = heapX_[0];
    y = heapY_[0];
    heapX_[0] = heapX_[count_ - 1];
    heapY_[0] = heapY_[count_ - 1];
    --count_;
    int i = 0;
    while (2 * i + 1 < count_) {
      const int l = 2 * i + 1, r = 2 * i + 2;
      const float fi = FAt(i), fl = FAt(l), fr = r < count_ ? FAt(r) : 1e30f;
      if (fl < fi && fl <= fr) {
        Swap(i, l);
        i = l;
      } else if (r < count_ && fr < fi && fr <= fl) {
        Swap(i, r);
        i = r;
      } else {
        break;
      }
    }
  }
  // Enters a neighbour, or improves one that is already open. A straight step onto a higher-cost
  // cell adds 10 + 1000 = 1010. The heap reads F from the grid, so an improved node changes its
  // key at once, while its entry keeps its place unless `sift_` is set.
  void HandleNeighbor(int cx, int cy, int nx, int ny, int cost) {
    const bool open = open_[nx * 200 + ny];
    const bool higher = core_.IsHigherCost(nx, ny);
    const float g = Node(cx, cy).G + cost + (higher ? 1000 : 0);
    const float f = g + H(nx, ny);
    if (!open || f < Node(nx, ny).F) {
      Node(nx, ny) = {g, f, cx, cy};
      if (!open) {
        Push(nx, ny);
        open_[nx * 200 + ny] = 1;
      } else if (sift_) {
        // The heap has no index from cell to entry, so the entry is looked up. A cell has at most
        // one, because Push runs only while its open flag is clear.
        for (int i = 0; i < count_; ++i) {
          if (heapX_[i] == nx && heapY_[i] == ny) SiftUp(i);
        }
      }
    }
  }
  // Tries growing square rings around a blocked cell, low x first, then low y. With 20 to 24
  // blocked on both axes, (22, 20) gives (21, 19), the first cell of ring 1. Positions past the
  // edge are clamped onto it.
  PathfindingCell Nearest(const Vec3& p) const {
    const PathfindingCell c = core_.FindClosestNodeIndex(p);
    if (!core_.IsNonWalkable(c.x, c.y)) return c;
    auto clamp = [](int v) { return v < 0 ? 0 : v > 199 ? 199 : v; };
    for (int r = 1; r < 200; ++r) {
      for (int dx = -r; dx <= r; ++dx) {
        for (int dy = -r; dy <= r; ++dy) {
          if (std::abs(dx) != r && std::abs(dy) != r) continue;
          const int x = clamp(c.x + dx), y = clamp(c.y + dy);
          if (!core_.IsNonWalkable(x, y)) return {x, y};
        }
      }
    }
    return {0, 0};
  }

  const PathfindingCore& core_;
  bool sift_;
  std::vector<RefNode> grid_;
  std::vector<char> open_, closed_;
  std::vector<int> heapX_, heapY_;
  int count_ = 0;
  int tx_ = 0, ty_ = 0;
};

// A random furnished floor: walls with gaps, tables with margin 2, seats, other props with margin 1.
std::vector<PathfindingObstacle> RandomFloor(unsigned seed) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<PathfindingObstacle> boxes;
  for (int w = 0; w < 4; ++w) {
    // A wall is two cells thick with an opening of five, `gap` to `gap + 4`. Its margin of 1
    // reaches in from both ends and leaves the middle three at normal cost.
    const int at = pick(20, 180), gap = pick(10, 180);
    if (w % 2) {
      boxes.push_back(PathfindingScene::Cells(0, at, 0, at + 1, gap - 1, 1));
      boxes.push_back(PathfindingScene::Cells(0, at, gap + 5, at + 1, 199, 1));
    } else {
      boxes.push_back(PathfindingScene::Cells(0, 0, at, gap - 1, at + 1, 1));
      boxes.push_back(PathfindingScene::Cells(0, gap + 5, at, 199, at + 1, 1));
    }
  }
  for (int t = 0; t < 25; ++t) {
    const int x = pick(0, 190), y = pick(0, 190);
    boxes.push_back(PathfindingScene::Cells(0, x, y, x + pick(3, 8), y + pick(3, 8), 2));
    boxes.push_back(PathfindingScene::Cells(0, x - 3, y, x - 2, y + 1, 0));
  }
  for (int p = 0; p < 15; ++p) {
    const int x = pick(0, 195), y = pick(0, 195);
    boxes.push_back(PathfindingScene::Cells(0, x, y, x + pick(0, 3), y + pick(0, 3), 1));
  }
  return boxes;
}

struct Endpoints {
  Vec3 from, to;
};
Endpoints RandomEndpoints(unsigned seed) {
  // A generator of its own keeps the endpoints independent of how many numbers RandomFloor draws.
  // The range 0 to 40 spans 200 cells of 0.2. A point may fall inside an obstacle, which brings in
  // the move to a walkable cell.
  std::mt19937 rng(seed * 7919u + 1u);
  std::uniform_real_distribution<float> u(0.0f, 40.0f);
  return {Vec3(u(rng), 0.0f, u(rng)), Vec3(u(rng), 0.0f, u(rng))};
}

PathfindingSearch::Outcome Search(PathfindingSearch& search, PathfindingCore& core, const Vec3& from,
                                  const Vec3& to, std::vector<Vec3>& path) {
  std::atomic<bool> stop{false};
  return search.GetPath(*core.GetLayers(), from, to, stop, path);
}

// The reference is new for each floor while `search` is kept over all 24, so leftovers from the
// floor before would show up as a difference.
TEST(PathfindingSearch, SameSearchAsTheGameOnFurnishedFloors) {
  PathfindingScene scene;
  PathfindingSearch search;
  std::vector<Vec3> ours, theirs, textbook;
  int found = 0, improvedNodesMatter = 0;
  for (unsigned seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(seed);
    scene.Rebuild(0, RandomFloor(seed));
    const Endpoints e = RandomEndpoints(seed);
    ReferenceSearch reference(scene.core(0));
    const bool expected = reference.Run(e.from, e.to, theirs);
    const auto outcome = Search(search, scene.core(0), e.from, e.to, ours);
    ASSERT_EQ(outcome, expected ? PathfindingSearch::Outcome::Found : PathfindingSearch::Outcome::NoPath);
    ASSERT_EQ(ours, theirs);
    EXPECT_EQ(search.expanded(), reference.expanded);
    if (!expected) continue;
    ++found;
    EXPECT_EQ(search.pathCost(), reference.cost);
    ReferenceSearch sifting(scene.core(0), true);
    sifting.Run(e.from, e.to, textbook);
    // Counts floors where moving improved nodes up the heap changes the path or the number of
    // expansions. Without such a floor, the comparison above could not tell the two heap rules
    // apart.
    if (textbook != ours || sifting.expanded != reference.expanded) ++improvedNodesMatter;
  }
  EXPECT_GE(found, 8);
  EXPECT_GT(improvedNodesMatter, 0) << "the floors should show that improved nodes keep their heap place";
}

TEST(PathfindingSearch, EdgeCases) {
  using S = PathfindingScene;
  using Outcome = PathfindingSearch::Outcome;
  struct Case {
    const char* name;
    std::vector<PathfindingObstacle> obstacles;
    PathfindingCell from, to;
    Outcome outcome;
    // A negative value means that the cost is not checked.
    float cost;                                // of the path found
    std::vector<PathfindingCell> passes;       // cells the path goes through, in this order
    std::vector<PathfindingCell> avoids = {};  // cells it does not touch
  };
  // Order matters: the check after the loop takes entry 4, the door gap. There x 99 to 101 is
  // open, and the box ending at x 95 with margin 8 reaches x 103, so the whole opening costs
  // extra. In the last case the walk from (21, 19) takes one diagonal and eight straight steps, 14
  // + 80 = 94.
  const Case cases[] = {
      {"straight steps cost 10", {}, {0, 0}, {0, 5}, Outcome::Found, 50.0f, {{0, 0}, {0, 1}, {0, 5}}},
      {"diagonal steps cost 14", {}, {0, 0}, {5, 5}, Outcome::Found, 70.0f, {{0, 0}, {1, 1}, {5, 5}}},
      {"a start in the target cell is one point", {}, {7, 7}, {7, 7}, Outcome::Found, 0.0f, {{7, 7}}},
      {"a margin is walked around when there is room",
       {S::Cells(0, 95, 100, 105, 102, 2)},
       {100, 90},
       {100, 110},
       Outcome::Found,
       -1.0f,
       {{100, 90}, {100, 110}},
       {{100, 98}, {100, 104}}},
      {"a margin is crossed when there is no room, 1000 more per cell",
       {S::Cells(0, 0, 100, 98, 101, 0), S::Cells(0, 102, 100, 199, 101, 0),
        S::Cells(0, 90, 100, 95, 101, 8)},
       {100, 90},
       {100, 110},
       Outcome::Found,
       -1.0f,
       {{100, 90}, {100, 110}}},
      {"through a diagonal gap between two blocked cells",
       {S::Cells(0, 50, 0, 50, 99), S::Cells(0, 51, 100, 51, 199)},
       {10, 150},
       {150, 10},
       Outcome::Found,
       -1.0f,
       {{10, 150}, {50, 100}, {51, 99}, {150, 10}}},
      {"from inside a table, from its nearest walkable cell",
       {S::Cells(0, 20, 20, 24, 24, 0)},
       {22, 20},
       {22, 10},
       Outcome::Found,
       94.0f,
       {{21, 19}, {22, 10}}},
  };
  PathfindingScene scene;
  PathfindingSearch search;
  std::vector<Vec3> path;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.Rebuild(0, c.obstacles);
    const auto outcome =
        Search(search, scene.core(0), S::Centre(0, c.from.x, c.from.y), S::Centre(0, c.to.x, c.to.y), path);
    ASSERT_EQ(outcome, c.outcome);
    if (c.cost >= 0.0f) {
      EXPECT_EQ(search.pathCost(), c.cost);
    }
    // `at` is not set back between cells, so a cell that appears only before the previous match
    // counts as missed.
    std::size_t at = 0;
    for (const PathfindingCell& cell : c.passes) {
      const Vec3 centre = S::Centre(0, cell.x, cell.y);
      while (at < path.size() && path[at] != centre)
        ++at;
      EXPECT_LT(at, path.size()) << "misses " << cell.x << "," << cell.y;
    }
    EXPECT_EQ(path.front(), S::Centre(0, c.passes.front().x, c.passes.front().y));
    EXPECT_EQ(path.back(), S::Centre(0, c.passes.back().x, c.passes.back().y));
    for (const PathfindingCell& cell : c.avoids) {
      for (const Vec3& p : path)
        EXPECT_NE(p, S::Centre(0, cell.x, cell.y));
    }
    // Neighbouring centres are 0.2 apart, with 0.01 left for rounding. A skipped cell would give
    // 0.4.
    for (std::size_t i = 1; i < path.size(); ++i) {
      const Vec3 step = path[i] - path[i - 1];
      EXPECT_LE(std::abs(step.x), 0.21f);
      EXPECT_LE(std::abs(step.z), 0.21f);
    }
  }
  // Both columns of the door gap lie in the margin: at least 2000 more than the 200 of the steps.
  scene.Rebuild(0, cases[4].obstacles);
  Search(search, scene.core(0), S::Centre(0, 100, 90), S::Centre(0, 100, 110), path);
  EXPECT_GE(search.pathCost(), 2200.0f);
}

// With no way to the target, the search must expand each reachable cell once and then give up.
// Inside the room that is 10 x 10 = 100 cells; from outside, the room with its walls is missing,
// 12 x 12 = 144.
TEST(PathfindingSearch, ATargetInAnotherRegionExhaustsTheRegion) {
  PathfindingScene scene;
  // A closed room of 10 x 10 cells inside walls.
  scene.Rebuild(0, {PathfindingScene::Cells(0, 49, 49, 49, 60), PathfindingScene::Cells(0, 60, 49, 60, 60),
                    PathfindingScene::Cells(0, 50, 49, 59, 49), PathfindingScene::Cells(0, 50, 60, 59, 60)});
  PathfindingSearch search;
  std::vector<Vec3> path{Vec3(1.0f)};
  EXPECT_EQ(Search(search, scene.core(0), PathfindingScene::Centre(0, 55, 55),
                   PathfindingScene::Centre(0, 5, 5), path),
            PathfindingSearch::Outcome::NoPath);
  EXPECT_TRUE(path.empty());
  EXPECT_EQ(search.expanded(), 100);
  EXPECT_EQ(Search(search, scene.core(0), PathfindingScene::Centre(0, 5, 5),
                   PathfindingScene::Centre(0, 55, 55), path),
            PathfindingSearch::Outcome::NoPath);
  EXPECT_EQ(search.expanded(), 40000 - 144);
}

// Start and target share a cell, so a single expansion would finish the search. Getting Stopped
// shows that the flag is read before it.
TEST(PathfindingSearch, StopsBeforeTheFirstExpansionWhenAsked) {
  PathfindingScene scene;
  PathfindingSearch search;
  std::vector<Vec3> path;
  std::atomic<bool> stop{true};
  EXPECT_EQ(search.GetPath(*scene.core(0).GetLayers(), PathfindingScene::Centre(0, 0, 0),
                           PathfindingScene::Centre(0, 0, 0), stop, path),
            PathfindingSearch::Outcome::Stopped);
  EXPECT_EQ(search.expanded(), 0);
  EXPECT_TRUE(path.empty());
}

// Blocked lines every fourth column, with gaps, and their margins: the open list fills with thousands
// of costly cells that wait while the cheap columns are walked.
std::vector<PathfindingObstacle> CostlyColumns() {
  std::vector<PathfindingObstacle> boxes;
  // Lines at y 4 and 8 with margin 1 cover y 3 to 5 and 7 to 9, so only y 6 between them is cheap.
  // Every second line is shifted by 6 in x: y 4 blocks x 6 to 44 and y 8 blocks x 0 to 38,
  // repeated every 50.
  for (int y = 4; y < 196; y += 4) {
    for (int x = 0; x < 200; x += 50)
      boxes.push_back(PathfindingScene::Cells(0, x + (y % 8 ? 6 : 0), y, x + 44 + (y % 8 ? 6 : 0) - 6, y, 1));
  }
  return boxes;
}

TEST(PathfindingSearch, AHeapOfThousandsAfterSmallOnesFindsTheSamePaths) {
  PathfindingScene scene;
  scene.Rebuild(0, CostlyColumns());
  ReferenceSearch reference(scene.core(0));
  PathfindingSearch search;
  std::vector<Vec3> ours, theirs;
  const Vec3 corner = PathfindingScene::Centre(0, 0, 2), far = PathfindingScene::Centre(0, 199, 198);
  // Small searches first, then the large one, then small ones over what it left in the arrays.
  const Endpoints searches[] = {{corner, PathfindingScene::Centre(0, 3, 2)},
                                {corner, far},
                                {far, corner},
                                {PathfindingScene::Centre(0, 100, 2), PathfindingScene::Centre(0, 96, 2)}};
  for (const Endpoints& e : searches) {
    ASSERT_TRUE(reference.Run(e.from, e.to, theirs));
    ASSERT_EQ(Search(search, scene.core(0), e.from, e.to, ours), PathfindingSearch::Outcome::Found);
    EXPECT_EQ(ours, theirs);
    EXPECT_EQ(search.expanded(), reference.expanded);
    EXPECT_EQ(search.pathCost(), reference.cost);
  }
  EXPECT_GT(reference.largestHeap, 4096) << "the floor should fill the open list";
}

TEST(PathfindingSearch, AllocatesNothingPerSearchAndFitsTheMemoryBudget) {
  EXPECT_LE(PathfindingSearch::ArrayBytes(), 1'200'000u);
  PathfindingScene scene;
  scene.Rebuild(0, RandomFloor(3));
  auto layers = scene.core(0).GetLayers();
  PathfindingSearch search;
  std::vector<Vec3> path;
  std::atomic<bool> stop{false};
  const Endpoints e{PathfindingScene::Centre(0, 0, 0), PathfindingScene::Centre(0, 199, 199)};
  // This run lets `path` grow to the size it needs. The scope opens after it, so the repeats in
  // both directions must manage with the memory already there.
  search.GetPath(*layers, e.from, e.to, stop, path);
  testsupport::AllocationScope scope;
  for (int i = 0; i < 3; ++i) {
    search.GetPath(*layers, e.from, e.to, stop, path);
    search.GetPath(*layers, e.to, e.from, stop, path);
  }
  EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
}  // namespace pathfinding_test
