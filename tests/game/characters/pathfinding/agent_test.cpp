#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/characters/pathfinding/PathfindingSearch.h"
#include "game/characters/pathfinding/PathfindingWorkers.h"
#include "tests/game/characters/pathfinding/PathfindingFixture.h"
#include "tests/support/AllocationCounter.h"

namespace pathfinding_test {
namespace {

using S = PathfindingScene;

// Keeps a worker busy until released, so that searches queue behind it.
struct Blocker final : PathfindingWorkers::Job {
  std::atomic<bool> started{false};
  std::atomic<bool> release{false};
  void Run() noexcept override {
    started = true;
    while (!release)
      std::this_thread::yield();
  }
};

// Walls with door gaps, rows of tables with their margins and seats, a bar.
std::vector<PathfindingObstacle> Tavern() {
  std::vector<PathfindingObstacle> boxes;
  boxes.push_back(S::Cells(0, 60, 0, 61, 90, 1));
  boxes.push_back(S::Cells(0, 60, 96, 61, 199, 1));
  boxes.push_back(S::Cells(0, 62, 120, 150, 121, 1));
  boxes.push_back(S::Cells(0, 160, 120, 199, 121, 1));
  boxes.push_back(S::Cells(0, 0, 120, 40, 121, 1));
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 5; ++column) {
      const int x = 75 + row * 28, y = 10 + column * 22;
      boxes.push_back(S::Cells(0, x, y, x + 5, y + 9, 2));
      boxes.push_back(S::Cells(0, x - 4, y + 2, x - 3, y + 3, 0));
      boxes.push_back(S::Cells(0, x + 8, y + 2, x + 9, y + 3, 0));
    }
  }
  boxes.push_back(S::Cells(0, 150, 140, 156, 190, 1));
  return boxes;
}

std::vector<Vec3> Expected(PathfindingScene& scene, const Vec3& from, const Vec3& to) {
  PathfindingSearch search;
  std::vector<Vec3> path;
  std::atomic<bool> stop{false};
  search.GetPath(*scene.core(0).GetLayers(), from, to, stop, path);
  return path;
}

TEST(PathfindingAgent, SearchMemoryGrowsWithTheWorkersNotWithTheCrowd) {
  PathfindingScene scene(1, 2);
  scene.Rebuild(0, Tavern());
  PathfindingAgent idle;
  EXPECT_FALSE(idle.HasSearchJob());
  EXPECT_EQ(idle.SearchMemoryBytes(), 0u) << "passers-by never search";
  EXPECT_FALSE(idle.PathPending());
  EXPECT_TRUE(idle.GetRemainingPath().empty());

  constexpr int kAgents = 12;
  std::vector<std::unique_ptr<PathfindingAgent>> agents;
  for (int i = 0; i < kAgents; ++i) {
    agents.push_back(std::make_unique<PathfindingAgent>());
    agents.back()->Destination = S::Centre(0, 199, 199 - i);
    agents.back()->SearchPathFrom(S::Centre(0, 0, i));
    EXPECT_TRUE(agents.back()->HasSearchJob());
  }
  for (int i = 0; i < kAgents; ++i) {
    PathfindingAgent& agent = *agents[static_cast<std::size_t>(i)];
    ASSERT_TRUE(WaitForPath(agent));
    EXPECT_EQ(agent.GetRemainingPath(), Expected(scene, S::Centre(0, 0, i), S::Centre(0, 199, 199 - i))) << i;
    // Its job and two path lists of 512 points, far below one set of search arrays.
    EXPECT_LE(agent.SearchMemoryBytes(), 16u * 1024u) << i;
  }
  EXPECT_LE(scene.master->GetWorkers()->SearchMemoryBytes(), 2 * PathfindingSearch::ArrayBytes());
  EXPECT_GE(scene.master->GetWorkers()->SearchMemoryBytes(), PathfindingSearch::ArrayBytes());
}

TEST(PathfindingAgent, SearchesFromItsAgentAndPublishesWhenPolled) {
  PathfindingScene scene(1, 1);
  scene.Rebuild(0, Tavern());
  engine::Object& body = scene.rt.CreateObject("Customer");
  body.transform().set_position(Vec3(1.0f, 0.0f, 1.0f));
  struct Walker : engine::Component {};
  PathfindingAgent agent;
  agent.Agent = &body.AddComponent<Walker>();
  agent.Destination = Vec3(30.0f, 0.0f, 35.0f);
  // The one worker is held, so that the search cannot be done before the first poll.
  Blocker blocker;
  scene.master->GetWorkers()->Submit(blocker);
  while (!blocker.started)
    std::this_thread::yield();
  agent.SearchPath();
  EXPECT_EQ(agent.currentPosition(), Vec3(1.0f, 0.0f, 1.0f));
  EXPECT_TRUE(agent.PathPending()) << "pending from the start of the search";
  blocker.release = true;
  scene.master->GetWorkers()->Wait(blocker);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (agent.SearchRunning() && std::chrono::steady_clock::now() < until)
    std::this_thread::yield();
  ASSERT_FALSE(agent.SearchRunning());
  EXPECT_TRUE(agent.PathPending()) << "done, but handed over only in a later frame than it started in";
  scene.rt.Frame(1.0 / 60.0);
  EXPECT_FALSE(agent.PathPending());
  const std::vector<Vec3> expected = Expected(scene, Vec3(1.0f, 0.0f, 1.0f), Vec3(30.0f, 0.0f, 35.0f));
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(agent.GetRemainingPath(), expected);
  EXPECT_GT(agent.lastExpanded(), 0);
  EXPECT_GT(agent.lastPathCost(), 0.0f);

  // The agent walks by removing the points it reached; an emptied path reads as empty.
  agent.GetRemainingPath().clear();
  EXPECT_TRUE(agent.GetRemainingPath().empty());
}

TEST(PathfindingAgent, ANewSearchReplacesTheRunningOne) {
  enum class Old { Queued, Running };
  for (Old old : {Old::Queued, Old::Running}) {
    SCOPED_TRACE(old == Old::Queued ? "old search still queued" : "old search running");
    PathfindingScene scene(1, 1);
    // A closed room: searches from outside to inside exhaust the floor.
    scene.Rebuild(0, {S::Cells(0, 49, 49, 49, 60), S::Cells(0, 60, 49, 60, 60), S::Cells(0, 50, 49, 59, 49),
                      S::Cells(0, 50, 60, 59, 60)});
    PathfindingAgent agent;
    agent.Destination = S::Centre(0, 10, 10);
    agent.SearchPathFrom(S::Centre(0, 0, 0));
    ASSERT_TRUE(WaitForPath(agent));
    ASSERT_FALSE(agent.GetRemainingPath().empty());

    Blocker blocker;
    if (old == Old::Queued) {
      scene.master->GetWorkers()->Submit(blocker);
      while (!blocker.started)
        std::this_thread::yield();
    }
    agent.Destination = S::Centre(0, 55, 55);  // unreachable: a long search
    agent.SearchPathFrom(S::Centre(0, 199, 199));
    agent.Destination = S::Centre(0, 0, 199);
    agent.SearchPathFrom(S::Centre(0, 199, 0));
    if (old == Old::Queued) {
      // Held behind the blocker: nothing can have finished yet. A running old search gives no such
      // guarantee, since the new one may already be done on an idle worker.
      EXPECT_TRUE(agent.PathPending());
      EXPECT_TRUE(agent.GetRemainingPath().empty()) << "the stopped search published no path";
    }
    blocker.release = true;
    ASSERT_TRUE(WaitForPath(agent));
    EXPECT_EQ(agent.GetRemainingPath(), Expected(scene, S::Centre(0, 199, 0), S::Centre(0, 0, 199)));
    EXPECT_EQ(agent.currentPosition(), S::Centre(0, 199, 0));
    scene.master->GetWorkers()->Wait(blocker);
  }
}

TEST(PathfindingAgent, ResetPathStopsTheSearchAndDropsItsResult) {
  PathfindingScene scene(1, 1);
  scene.Rebuild(0, Tavern());
  PathfindingAgent agent;
  agent.Destination = S::Centre(0, 199, 199);
  agent.SearchPathFrom(S::Centre(0, 0, 0));
  ASSERT_TRUE(WaitForPath(agent));
  agent.ResetPath();
  EXPECT_TRUE(agent.GetRemainingPath().empty());

  // Reset while the search waits for a worker, and while it runs or has just finished.
  for (bool queued : {true, false}) {
    Blocker blocker;
    if (queued) scene.master->GetWorkers()->Submit(blocker);
    agent.SearchPathFrom(S::Centre(0, 0, 0));
    if (!queued) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    agent.ResetPath();
    EXPECT_FALSE(agent.PathPending()) << "nothing is pending at once, whether a worker took it or not";
    blocker.release = true;
    ASSERT_TRUE(WaitForPath(agent));
    EXPECT_TRUE(agent.GetRemainingPath().empty()) << "a late result must not bring back the old walk";
    scene.master->GetWorkers()->Wait(blocker);
  }
}

TEST(PathfindingAgent, TickTrimsAFreshPathOnce) {
  PathfindingScene scene;
  // Eight points along row 0, 0.2 apart: x = 0.1, 0.3, ..., 1.5.
  const auto point = [](int i) { return S::Centre(0, 0, i); };
  struct Case {
    const char* name;
    Vec3 agent;
    std::size_t firstKept;  // index of the old point the trimmed path starts with
  };
  const Case cases[] = {
      {"point 3 is the last within 0.5", point(1), 3},
      {"near only the first point", point(0) - Vec3(0.35f, 0.0f, 0.0f), 0},
      {"near only the last point", point(7) + Vec3(0.35f, 0.0f, 0.0f), 0},
      {"the last point is never dropped", point(5), 0},
      {"near the last but one", point(6) - Vec3(0.35f, 0.0f, 0.0f), 6},
      {"near none", Vec3(20.0f, 0.0f, 20.0f), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PathfindingAgent agent;
    agent.Destination = point(7);
    agent.SearchPathFrom(point(0));
    ASSERT_TRUE(WaitForPath(agent));
    ASSERT_EQ(agent.GetRemainingPath().size(), 8u);
    agent.Tick(c.agent);
    const std::vector<Vec3>& path = agent.GetRemainingPath();
    ASSERT_EQ(path.size(), 8 - c.firstKept);
    EXPECT_EQ(path.front(), point(static_cast<int>(c.firstKept)));
    EXPECT_EQ(path.back(), point(7));
  }

  // Not while the agent climbs; then once, at the first Tick after.
  PathfindingAgent agent;
  agent.Destination = point(7);
  agent.SearchPathFrom(point(0));
  ASSERT_TRUE(WaitForPath(agent));
  agent.Enabled = false;
  agent.Tick(point(1));
  EXPECT_EQ(agent.GetRemainingPath().size(), 8u);
  agent.Enabled = true;
  agent.Tick(point(1));
  EXPECT_EQ(agent.GetRemainingPath().size(), 5u);
  agent.Tick(point(4));
  EXPECT_EQ(agent.GetRemainingPath().size(), 5u) << "trimmed once per published path";
}

// Agents that go away take back their queued searches and stop their running one, so no worker
// touches a searcher that is gone (the sanitizer builds catch a slip); the agent behind them in the
// queue still gets its whole path, on the one worker the blocker leaves free.
TEST(PathfindingAgent, AgentsGoingAwayStopTheirSearchesAndTheOneLeftGetsItsPath) {
  PathfindingScene scene(1, 2);
  scene.Rebuild(0, Tavern());
  Blocker blocker;
  scene.master->GetWorkers()->Submit(blocker);
  std::vector<std::unique_ptr<PathfindingAgent>> agents;
  for (int i = 0; i < 8; ++i) {
    agents.push_back(std::make_unique<PathfindingAgent>());
    agents.back()->Destination = S::Centre(0, 199, 199 - i);
    agents.back()->SearchPathFrom(S::Centre(0, i, 0));
  }
  agents.resize(4);  // some running on the free worker, some still queued
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::unique_ptr<PathfindingAgent> left = std::move(agents.back());
  agents.clear();
  ASSERT_TRUE(WaitForPath(*left));
  EXPECT_EQ(left->GetRemainingPath(), Expected(scene, S::Centre(0, 3, 0), S::Centre(0, 199, 196)));
  blocker.release = true;
  scene.master->GetWorkers()->Wait(blocker);
}

TEST(PathfindingAgent, SearchesOutliveTheSceneThatStartedThem) {
  auto scene = std::make_unique<PathfindingScene>(1, 2);
  scene->Rebuild(0, Tavern());
  std::vector<std::unique_ptr<PathfindingAgent>> agents;
  for (int i = 0; i < 6; ++i) {
    agents.push_back(std::make_unique<PathfindingAgent>());
    agents.back()->Destination = S::Centre(0, 199, 199);
    agents.back()->SearchPathFrom(S::Centre(0, 10 * i, 0));
  }
  scene.reset();  // the grids and the master go; the searches keep what they read
  EXPECT_EQ(PathfindingMaster::I, nullptr);
  for (auto& agent : agents) {
    ASSERT_TRUE(WaitForPath(*agent));
    EXPECT_FALSE(agent->GetRemainingPath().empty());
  }
  engine::LogCapture log;
  agents[0]->SearchPathFrom(S::Centre(0, 0, 0));
  EXPECT_FALSE(agents[0]->PathPending());
  EXPECT_TRUE(agents[0]->GetRemainingPath().empty());
  EXPECT_TRUE(log.Contains("no PathfindingMaster"));
}

TEST(PathfindingAgent, AFloorWithoutAGridFindsNothing) {
  PathfindingScene scene;
  PathfindingAgent agent;
  agent.Destination = S::Centre(3, 5, 5);
  agent.SearchPathFrom(S::Centre(3, 0, 0));
  EXPECT_FALSE(agent.PathPending());
  EXPECT_TRUE(agent.GetRemainingPath().empty());
}

TEST(PathfindingAgent, ManyAgentsSearchWhileTheFloorIsRebuilt) {
  PathfindingScene scene(1, 4);
  const std::vector<PathfindingObstacle> tavern = Tavern();
  scene.Rebuild(0, tavern);
  constexpr int kAgents = 32;
  std::vector<std::unique_ptr<PathfindingAgent>> agents;
  std::vector<std::vector<Vec3>> expected;
  for (int i = 0; i < kAgents; ++i) {
    const Vec3 from = S::Centre(0, (i * 37) % 200, (i * 11) % 60);
    const Vec3 to = S::Centre(0, 199 - (i * 13) % 50, 150 + (i * 7) % 50);
    expected.push_back(Expected(scene, from, to));
    agents.push_back(std::make_unique<PathfindingAgent>());
    agents.back()->Destination = to;
    agents.back()->SearchPathFrom(from);
  }
  // The same layout rebuilt: every search must still find the path of that layout.
  for (int r = 0; r < 10; ++r) {
    scene.Rebuild(0, tavern);
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  int found = 0;
  for (int i = 0; i < kAgents; ++i) {
    ASSERT_TRUE(WaitForPath(*agents[i]));
    EXPECT_EQ(agents[i]->GetRemainingPath(), expected[i]) << i;
    found += !expected[i].empty();
  }
  EXPECT_GT(found, kAgents / 2);

  // Changing layouts: whatever a search saw, its path is made of single steps to the target's cell.
  std::vector<PathfindingObstacle> other = tavern;
  other.push_back(S::Cells(0, 100, 0, 101, 150, 1));
  for (int i = 0; i < kAgents; ++i)
    agents[i]->SearchPathFrom(S::Centre(0, (i * 37) % 200, (i * 11) % 60));
  for (int r = 0; r < 10; ++r) {
    scene.Rebuild(0, r % 2 ? tavern : other);
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  for (int i = 0; i < kAgents; ++i) {
    ASSERT_TRUE(WaitForPath(*agents[i]));
    const std::vector<Vec3>& path = agents[i]->GetRemainingPath();
    if (!path.empty() && !expected[i].empty()) {
      EXPECT_EQ(path.back(), expected[i].back()) << i;
    }
    for (std::size_t k = 1; k < path.size(); ++k) {
      EXPECT_LE(std::abs(path[k].x - path[k - 1].x), 0.21f);
      EXPECT_LE(std::abs(path[k].z - path[k - 1].z), 0.21f);
    }
  }
}

TEST(PathfindingAgent, TheMainThreadAllocatesNothingPerSearch) {
  PathfindingScene scene(1, 2);
  scene.Rebuild(0, Tavern());
  PathfindingAgent agent;
  agent.Destination = S::Centre(0, 199, 199);
  agent.SearchPathFrom(S::Centre(0, 0, 0));
  ASSERT_TRUE(WaitForPath(agent));
  testsupport::AllocationScope scope;
  for (int i = 0; i < 5; ++i) {
    agent.SearchPathFrom(S::Centre(0, i, 0));
    ASSERT_TRUE(WaitForPath(agent));
    agent.Tick(S::Centre(0, i, 0));
    agent.GetRemainingPath().pop_back();
  }
  agent.ResetPath();
  EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
}  // namespace pathfinding_test
