/*
 * Checks how PathUtilityProxy finds a chain of staircases between two points, possibly on
 * different floors. A fake hub lists the staircases, the proxy caches that list at a query, and
 * the floor grids decide which staircase ends can be reached on foot. The proxy's state is static
 * and shared by the tests, so each scene with staircases first registers its own hub, and a
 * changed list needs InvalidateStairsCache. The last test compares the chains with a plain
 * depth-first search over random layouts.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/characters/pathfinding/PathfindingFloor.h"
#include "tests/game/characters/pathfinding/PathfindingFixture.h"

namespace pathfinding_test {
namespace {

using S = PathfindingScene;

// Serves as both the component and the route interface. The end points are fixed world positions,
// while the stairs position is read from the object's transform, which the tests set to the
// midpoint of the two ends.
class FakeStairs : public engine::Component, public IRouteStairs {
 public:
  FakeStairs(std::string id, Vec3 bottom, Vec3 top) : id(std::move(id)), bottom_(bottom), top_(top) {}
  engine::Vec3 GetBottomPoint() const override { return bottom_; }
  engine::Vec3 GetTopPoint() const override { return top_; }
  engine::Vec3 GetStairsPosition() const override { return transform().position(); }
  std::string id;

 private:
  Vec3 bottom_, top_;
};

// The hub: placed staircases in placing order, with their records' Level.
class FakeHub : public IStairsSource {
 public:
  std::vector<PlacedStairs> GetInstantiatedStairs() const override {
    ++reads;
    return placed;
  }
  std::vector<PlacedStairs> placed;
  mutable int reads = 0;
};

// Three floors; floor 1 is split by a wall into a south part (rows below 100) and a north part, and
// holds a closed room without stairs.
struct Tavern : PathfindingScene {
  FakeHub hub;

  Tavern() : PathfindingScene(3) {
    Rebuild(0, {});
    Rebuild(1, {S::Cells(1, 100, 0, 101, 199, 1), S::Cells(1, 40, 150, 40, 170),
                S::Cells(1, 60, 150, 60, 170), S::Cells(1, 41, 150, 59, 150), S::Cells(1, 41, 170, 59, 170)});
    Rebuild(2, {});
    PathUtilityProxy::SetStairsSource(&hub);
  }

  // Stairs from floor `at` (the record's Level unless given) to the floor above.
  FakeStairs& Add(const std::string& id, std::optional<int> level, PathfindingCell bottom,
                  PathfindingCell top, int at = -1) {
    // The floor the stairs stand on can differ from the record: a staircase without a Level, added
    // with at = 1, still runs from floor 1 to floor 2.
    const int l = at >= 0 ? at : level.value_or(0);
    const Vec3 b = S::Centre(l, bottom.x, bottom.y), t = S::Centre(l + 1, top.x, top.y);
    engine::Object& o = rt.CreateObject("Stairs " + id);
    o.transform().set_position((b + t) * 0.5f);
    FakeStairs& stairs = o.AddComponent<FakeStairs>(id, b, t);
    hub.placed.push_back({&stairs, &stairs, level});
    PathUtilityProxy::InvalidateStairsCache();
    return stairs;
  }

  // Joins the ids with spaces, as in "A B". A destroyed staircase becomes "?" without being
  // dereferenced; the cast relies on every staircase here being a FakeStairs.
  static std::string Chain(const std::vector<RouteStairs>& chain) {
    std::string out;
    for (const RouteStairs& s : chain)
      out += (out.empty() ? "" : " ") + (s.Exists() ? static_cast<const FakeStairs*>(s.get())->id : "?");
    return out;
  }
};

TEST(PathUtilityProxy, ChainsStaircasesFloorToFloor) {
  Tavern t;
  t.Add("A", 0, {20, 20}, {20, 25});      // floor 0 to the south part of floor 1
  t.Add("B", 1, {30, 30}, {30, 35});      // south part of floor 1 to floor 2
  t.Add("C", 0, {150, 150}, {150, 155});  // floor 0 to the north part of floor 1
  t.Add("D", 0, {20, 180}, {25, 180});    // floor 0 to the south part of floor 1, far east
  struct Case {
    const char* name;
    Vec3 from, to;
    bool reachable;
    std::string chain;
  };
  // In "C D B" the start is north of the wall, so C leads down to floor 0. From C's bottom at
  // (150, 150), D's midpoint is 157.5 cells away along rows and columns and A's 257.5, so D is
  // taken back up to the south part, where B starts.
  const Case cases[] = {
      {"one floor, one room", S::Centre(0, 10, 10), S::Centre(0, 190, 190), true, ""},
      {"floor 0 to floor 2 over two staircases", S::Centre(0, 10, 10), S::Centre(2, 50, 50), true, "A B"},
      {"down from floor 1 to floor 0", S::Centre(1, 150, 180), S::Centre(0, 10, 10), true, "C"},
      {"down, across and up twice", S::Centre(1, 150, 180), S::Centre(2, 10, 10), true, "C D B"},
      {"the staircase nearer the start first (west)", S::Centre(0, 30, 30), S::Centre(1, 50, 100), true, "A"},
      {"the staircase nearer the start first (east)", S::Centre(0, 30, 170), S::Centre(1, 50, 100), true,
       "D"},
      {"the other part of floor 1 is one staircase away", S::Centre(1, 10, 10), S::Centre(1, 190, 10), true,
       "A C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PathUtilityProxy::PathToTarget result = PathUtilityProxy::GetPathToTarget(c.from, c.to);
    EXPECT_EQ(result.reachable, c.reachable);
    EXPECT_EQ(Tavern::Chain(result.stairs), c.chain);
    EXPECT_EQ(PathUtilityProxy::IsPathPossible(c.from, c.to), c.reachable);
  }
  // The seven cases make two queries each, and all fourteen share the list read by the first.
  EXPECT_EQ(t.hub.reads, 1) << "the cache holds until a prop changes";
}

TEST(PathUtilityProxy, AnUnreachableTargetKeepsTheLastChain) {
  Tavern t;
  t.Add("A", 0, {20, 20}, {20, 25});
  t.Add("B", 1, {30, 30}, {30, 35});
  ASSERT_TRUE(PathUtilityProxy::IsPathPossible(S::Centre(0, 10, 10), S::Centre(2, 50, 50)));
  const auto result = PathUtilityProxy::GetPathToTarget(S::Centre(0, 10, 10), S::Centre(1, 50, 160));
  EXPECT_FALSE(result.reachable) << "the closed room of floor 1 has no staircase";
  EXPECT_EQ(Tavern::Chain(result.stairs), "A B") << "the list of the previous success, meaningless";
}

TEST(PathUtilityProxy, StaircasesThatGoAwayOrHaveNoRecord) {
  Tavern t;
  t.Add("A", 0, {20, 20}, {20, 25});
  t.Add("E", std::nullopt, {30, 30}, {30, 35}, 1);  // no saved record: left out
  const Vec3 from = S::Centre(0, 10, 10), to = S::Centre(2, 50, 50);
  // E joins the same places on floors 1 and 2 as B does below, so its missing record is the one
  // reason this fails.
  EXPECT_FALSE(PathUtilityProxy::IsPathPossible(from, to));
  FakeStairs& b = t.Add("B", 1, {30, 30}, {30, 35});
  EXPECT_FALSE(PathUtilityProxy::HasStairsCached());
  ASSERT_TRUE(PathUtilityProxy::IsPathPossible(from, to));
  EXPECT_TRUE(PathUtilityProxy::HasStairsCached());

  // Destroyed, not yet noticed by the cache: it takes no part.
  const auto chain = PathUtilityProxy::GetPathToTarget(from, to).stairs;
  ASSERT_EQ(chain.size(), 2u);
  // No invalidation follows, so the next query meets a cached entry whose object is gone.
  t.rt.DestroyImmediate(b.object());
  EXPECT_FALSE(PathUtilityProxy::IsPathPossible(from, to));
  EXPECT_FALSE(chain[1].Exists()) << "a walker sees the staircase has gone";
  EXPECT_EQ(chain[1].get(), nullptr);

  // Sold: the hub's list changes and the cache is rebuilt at the next query.
  t.hub.placed.pop_back();
  // B was added last, so pop_back took out its entry. E is still listed and still left out.
  PathUtilityProxy::InvalidateStairsCache();
  EXPECT_FALSE(PathUtilityProxy::HasStairsCached());
  EXPECT_FALSE(PathUtilityProxy::IsPathPossible(from, to));
  EXPECT_TRUE(PathUtilityProxy::HasStairsCached());
  EXPECT_TRUE(PathUtilityProxy::IsPathPossible(from, S::Centre(1, 10, 10)));

  PathUtilityProxy::ClearStaticStuff();
  EXPECT_FALSE(PathUtilityProxy::HasStairsCached());
  EXPECT_TRUE(PathUtilityProxy::stairsResult().empty());
}

TEST(PathUtilityProxy, ManyStaircasesAndNoWayAnswerAtOnce) {
  // Twelve staircases between floors 0 and 1 and a target on floor 2 that none reaches: going up and
  // down every order of them would take hours.
  Tavern t;
  // All twelve lie south of the wall, so each can follow any other, up or down. That allows 12! =
  // 479001600 full orders, and a search has to give up without trying them.
  for (int i = 0; i < 12; ++i)
    t.Add("S" + std::to_string(i), 0, {10 + i * 7, 10}, {10 + i * 7, 15});
  EXPECT_FALSE(PathUtilityProxy::IsPathPossible(S::Centre(0, 5, 5), S::Centre(2, 50, 50)));
  EXPECT_TRUE(PathUtilityProxy::IsPathPossible(S::Centre(0, 5, 5), S::Centre(1, 50, 50)));
}

TEST(PathUtilityProxy, NoGridsNoRoutes) {
  Tavern t;
  // The two points share a room, so with grids the answer would be yes. First the master has no
  // floors, then there is no master.
  t.master->SetGrids({});
  EXPECT_FALSE(PathUtilityProxy::IsPathPossible(S::Centre(0, 5, 5), S::Centre(0, 6, 6)));
  t.rt.DestroyImmediate(t.master->object());
  EXPECT_FALSE(PathUtilityProxy::IsPathPossible(S::Centre(0, 5, 5), S::Centre(0, 6, 6)));
}

// The chain search written out plainly, every step asking the floor grids, for comparison.
struct ReferenceRoutes {
  const PathfindingMaster& master;
  const std::vector<FakeStairs*>& stairs;
  const std::vector<int>& levels;
  std::vector<int> result;

  // Extends chain with one staircase at a time until node2 can be walked to, and takes the
  // staircase off again when it leads nowhere. In the first test's Tavern, going from south to
  // north on floor 1 takes A down, tries D because it is nearer, finds no way on, drops it and
  // ends with "A C". A staircase already in chain is not a candidate, so the recursion ends.
  bool Run(const Vec3& node1, const Vec3& node2, std::vector<int>& chain) {
    const int l = PathfindingFloorOf(node1.y);
    if (PathfindingFloorOf(node2.y) == l && master.IsPathPossible(l, node1, node2)) {
      result = chain;
      return true;
    }
    std::vector<int> candidates;
    for (int i = 0; i < static_cast<int>(stairs.size()); ++i) {
      if (std::find(chain.begin(), chain.end(), i) == chain.end()) candidates.push_back(i);
    }
    // The factor 1000 lets height outweigh distance on the map. For a target at height 8, stairs
    // with their middle at 6 score about 2000 and those at 2 about 6000, however near they are.
    auto key = [&](int i) {
      const Vec3 p = stairs[i]->GetStairsPosition();
      return std::abs(node2.y - p.y) * 1000.0f + std::abs(p.x - node1.x) + std::abs(p.y - node1.y) +
             std::abs(p.z - node1.z);
    };
    // Equal keys make the exact swaps matter, because the order decides which chain is found
    // first. Keys a = 2, b = 2, c = 1 end as c, b, a, where a stable sort would give c, a, b.
    for (std::size_t i = 0; i + 1 < candidates.size(); ++i) {
      for (std::size_t j = i + 1; j < candidates.size(); ++j) {
        if (key(candidates[i]) > key(candidates[j])) std::swap(candidates[i], candidates[j]);
      }
    }
    for (int s : candidates) {
      const FakeStairs& st = *stairs[s];
      if (levels[s] == l && master.IsPathPossible(l, node1, st.GetBottomPoint())) {
        chain.push_back(s);
        if (Run(st.GetTopPoint(), node2, chain)) return true;
        chain.pop_back();
      } else if (levels[s] + 1 == l && master.IsPathPossible(l, node1, st.GetTopPoint())) {
        chain.push_back(s);
        if (Run(st.GetBottomPoint(), node2, chain)) return true;
        chain.pop_back();
      }
    }
    return false;
  }
};

TEST(PathUtilityProxy, SameChainsAsAPlainDepthFirstSearch) {
  int reachable = 0, unreachable = 0, multi = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    PathfindingScene scene(3);
    FakeHub hub;
    // The hub is still empty here and has to be filled before this seed's first query reads it.
    PathUtilityProxy::SetStairsSource(&hub);
    for (int level = 0; level < 3; ++level) {
      std::vector<PathfindingObstacle> walls;
      const int count = pick(0, 2);
      for (int w = 0; w < count; ++w) {
        const int at = pick(30, 170);
        walls.push_back(w == 0 ? S::Cells(level, at, 0, at + 1, 199) : S::Cells(level, 0, at, 199, at + 1));
      }
      scene.Rebuild(level, walls);
    }
    std::vector<FakeStairs*> stairs;
    std::vector<int> levels;
    for (int i = 0; i < 7; ++i) {
      const int level = pick(0, 1);
      const Vec3 b = S::Centre(level, pick(0, 199), pick(0, 199));
      const Vec3 top = S::Centre(level + 1, pick(0, 199), pick(0, 199));
      engine::Object& o = scene.rt.CreateObject("Stairs");
      o.transform().set_position((b + top) * 0.5f);
      stairs.push_back(&o.AddComponent<FakeStairs>(std::to_string(i), b, top));
      levels.push_back(level);
      hub.placed.push_back({stairs.back(), stairs.back(), level});
    }
    for (int q = 0; q < 40; ++q) {
      const Vec3 from = S::Centre(pick(0, 2), pick(0, 199), pick(0, 199));
      const Vec3 to = S::Centre(pick(0, 2), pick(0, 199), pick(0, 199));
      ReferenceRoutes reference{*scene.master, stairs, levels, {}};
      std::vector<int> chain;
      const bool expected = reference.Run(from, to, chain);
      const auto result = PathUtilityProxy::GetPathToTarget(from, to);
      ASSERT_EQ(result.reachable, expected) << q;
      if (!expected) {
        // The chain is not compared, since after a failure the proxy still holds the one from an
        // earlier success.
        ++unreachable;
        continue;
      }
      ++reachable;
      multi += reference.result.size() > 1;
      ASSERT_EQ(result.stairs.size(), reference.result.size()) << q;
      for (std::size_t k = 0; k < result.stairs.size(); ++k)
        EXPECT_EQ(result.stairs[k].get(), stairs[static_cast<std::size_t>(reference.result[k])]) << q;
    }
  }
  // Guards against layouts too easy to prove anything: the 480 queries must include enough
  // failures and enough chains of two or more staircases.
  EXPECT_GT(reachable, 50);
  EXPECT_GT(unreachable, 20);
  EXPECT_GT(multi, 20);
}

}  // namespace
}  // namespace pathfinding_test
