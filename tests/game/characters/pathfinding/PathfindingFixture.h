#pragma once

#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/Runtime.h"
#include "game/characters/pathfinding/PathUtilityProxy.h"
#include "game/characters/pathfinding/PathfindingAgent.h"
#include "game/characters/pathfinding/PathfindingCore.h"
#include "game/characters/pathfinding/PathfindingMaster.h"
#include "tests/support/GameTestServices.h"

namespace pathfinding_test {

using engine::Vec3;

// A tavern scene with only its path-finding grids: one core per floor, the grid origin at x = z = 0.
struct PathfindingScene {
  testsupport::GameTestServices services;
  engine::Runtime rt;
  PathfindingMaster* master = nullptr;
  std::vector<PathfindingCore*> cores;

  explicit PathfindingScene(int floors = 1, unsigned workers = 4) {
    master = &rt.CreateObject("Pathfinding").AddComponent<PathfindingMaster>();
    master->SetWorkerCount(workers);
    for (int level = 0; level < floors; ++level) {
      engine::Object& o = rt.CreateObject("Floor grid");
      o.transform().set_position(Vec3(0.0f, 4.0f * static_cast<float>(level), 0.0f));
      cores.push_back(&o.AddComponent<PathfindingCore>(level));
    }
    master->SetGrids(cores);
  }
  ~PathfindingScene() {
    PathUtilityProxy::ClearStaticStuff();
    PathUtilityProxy::SetStairsSource(nullptr);
  }

  PathfindingCore& core(int level) { return *cores[static_cast<std::size_t>(level)]; }
  void Rebuild(int level, const std::vector<PathfindingObstacle>& obstacles) {
    master->UpdateGrid(level, obstacles);
    master->UpdateColors(level);
  }

  // A box over the cells of rows x0..x1 (world z) and columns y0..y1 (world x), standing on the floor.
  static PathfindingObstacle Cells(int level, int x0, int y0, int x1, int y1, int margin = 0) {
    const float h = 4.0f * static_cast<float>(level);
    engine::Bounds box;
    box.SetMinMax(Vec3(y0 * 0.2f + 0.05f, h - 0.1f, x0 * 0.2f + 0.05f),
                  Vec3(y1 * 0.2f + 0.15f, h + 1.5f, x1 * 0.2f + 0.15f));
    return {box, margin};
  }
  // The centre of a cell, where paths pass.
  static Vec3 Centre(int level, int x, int y) {
    return Vec3(y * 0.2f + 0.1f, 4.0f * static_cast<float>(level), x * 0.2f + 0.1f);
  }
};

// Polls as an agent does each frame until the search is published; false after 20 s.
inline bool WaitForPath(PathfindingAgent& agent) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (agent.PathPending()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace pathfinding_test
