#pragma once

// Path finding: the face of this folder.
//   PathfindingMaster (this header)   the scene's floor grids: rebuilds, walkability and region
//                                     queries by point or cell, the workers
//   PathfindingAgent                  one walking agent's searches: start, poll, take the path
//   PathUtilityProxy                  reachability across floors and the staircases to take, without
//                                     searching cells
//   PathTargetFilter                  where an agent asked to go to a point is really sent
//   RouteStairs, IRouteStairs         what routes read of a placed staircase
// Behind them: PathfindingCore (one floor's grid), PathfindingLayers (the cell layers and their
// published snapshots), PathfindingSearch (the A* search and its arrays), PathfindingWorkers (the
// threads). Only the agent's searches leave the main thread.

#include <memory>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Bounds.h"
#include "game/characters/pathfinding/PathfindingCore.h"

class PathfindingWorkers;

// The scene's path-finding grids, one PathfindingCore per floor, and the workers that search them.
// Every operation takes a floor index or finds it from a point's height; on a floor without a grid,
// writes are refused with a logged error and queries answer "blocked, unreachable, unchanged".
// Main thread only.
class PathfindingMaster : public engine::Component {
 public:
  // The scene's instance: set when one is made, cleared when that one goes.
  static PathfindingMaster* I;
  // The floor whose cells the developer view draws.
  int levelToDrawGizmo = 0;

  PathfindingMaster();
  ~PathfindingMaster() override;

  // The cores, indexed by floor; the scene supplies one per floor that can be built.
  void SetGrids(std::span<PathfindingCore* const> grids);
  int GridCount() const { return static_cast<int>(grids_.size()); }
  // The floor's core, or none.
  PathfindingCore* GetGrid(int level) const;

  // Rebuilds: all floors' grids first, then all floors' colours.
  void UpdateGrid(int level, std::span<const PathfindingObstacle> obstacles);
  void UpdateColors(int level);
  void SetNonWalkable(int level, const engine::Bounds& box);

  // On the point's floor.
  bool IsWalkableAtPosition(const engine::Vec3& point) const;
  engine::Vec3 FindClosestWalkableNodePosition(const engine::Vec3& point) const;

  PathfindingCell FindClosestWalkableNodeIndex(int level, const engine::Vec3& point) const;
  engine::Vec3 NodeIndexToWorldPosition(int level, int x, int y) const;
  bool GetIsNonWalkable(int level, int x, int y) const;
  bool GetIsHigherCost(int level, int x, int y) const;
  // Whether a and b lie in one region of the floor (no search).
  bool IsPathPossible(int level, const engine::Vec3& a, const engine::Vec3& b) const;
  // The region colour of a point's nearest walkable cell; -1 on a floor without a grid.
  int GetColorAt(int level, const engine::Vec3& point) const;

  // What a search of the floor reads; none on a floor without a grid.
  std::shared_ptr<PathfindingLayerChannel> GetLayers(int level) const;
  // The workers, started at the first search of the scene.
  std::shared_ptr<PathfindingWorkers> GetWorkers();
  // How many workers to start; takes effect only before the first search.
  void SetWorkerCount(unsigned count) { workerCount_ = count; }

 protected:
  void OnDestroy() override;

 private:
  std::vector<engine::Handle<PathfindingCore>> grids_;
  std::shared_ptr<PathfindingWorkers> workers_;
  unsigned workerCount_ = 0;  // 0: PathfindingWorkers::DefaultCount()
};
