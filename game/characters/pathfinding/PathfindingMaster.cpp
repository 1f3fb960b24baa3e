/*
 * Forwards per-floor requests to the grid that covers the floor, and hands out the one worker set
 * that searches share. Each per-floor call goes through GetGrid, and a null result there selects
 * the logged refusal or the fallback answer. The two queries that take only a point derive the
 * floor from its height first. SetGrids has to run before the rest is useful, because until then
 * the list is empty and no floor has a grid.
 */
#include "game/characters/pathfinding/PathfindingMaster.h"

#include <string>

#include "engine/core/Log.h"
#include "game/characters/pathfinding/PathfindingFloor.h"
#include "game/characters/pathfinding/PathfindingWorkers.h"

PathfindingMaster* PathfindingMaster::I = nullptr;

namespace {
void NoGrid(const char* operation, int level) {
  engine::Log::Error(std::string("PathfindingMaster::") + operation + ": no grid for floor " +
                     std::to_string(level));
}
}  // namespace

PathfindingMaster::PathfindingMaster() {
  I = this;
}

PathfindingMaster::~PathfindingMaster() {
  // A master made later has already taken over I, so the older one going away must not clear it.
  if (I == this) I = nullptr;
}

void PathfindingMaster::OnDestroy() {
  if (I == this) I = nullptr;
}

void PathfindingMaster::SetGrids(std::span<PathfindingCore* const> grids) {
  // Replaces the whole list. The position in the span becomes the floor index, so the order
  // matters.
  grids_.assign(grids.begin(), grids.end());
}

PathfindingCore* PathfindingMaster::GetGrid(int level) const {
  // With two grids, levels 0 and 1 pass, while -1 and 2 give null.
  if (level < 0 || level >= GridCount()) return nullptr;
  return grids_[static_cast<std::size_t>(level)].get();
}

void PathfindingMaster::UpdateGrid(int level, std::span<const PathfindingObstacle> obstacles) {
  if (PathfindingCore* core = GetGrid(level)) {
    core->UpdateGrid(obstacles);
  } else {
    NoGrid("UpdateGrid", level);
  }
}

void PathfindingMaster::UpdateColors(int level) {
  if (PathfindingCore* core = GetGrid(level)) {
    core->UpdateColors();
  } else {
    NoGrid("UpdateColors", level);
  }
}

void PathfindingMaster::SetNonWalkable(int level, const engine::Bounds& box) {
  if (PathfindingCore* core = GetGrid(level)) {
    core->SetNonWalkable(box);
  } else {
    NoGrid("SetNonWalkable", level);
  }
}

bool PathfindingMaster::IsWalkableAtPosition(const engine::Vec3& point) const {
  const PathfindingCore* core = GetGrid(PathfindingFloorOf(point.y));
  return core && core->IsWalkableAtPosition(point);
}

engine::Vec3 PathfindingMaster::FindClosestWalkableNodePosition(const engine::Vec3& point) const {
  const PathfindingCore* core = GetGrid(PathfindingFloorOf(point.y));
  return core ? core->FindClosestWalkableNodePosition(point) : point;
}

PathfindingCell PathfindingMaster::FindClosestWalkableNodeIndex(int level, const engine::Vec3& point) const {
  const PathfindingCore* core = GetGrid(level);
  return core ? core->FindClosestWalkableNodeIndex(point) : PathfindingCell{};
}

// Without a grid the answer is the origin raised to the floor's height at 4 units a floor, so
// level 2 gives (0, 8, 0).
engine::Vec3 PathfindingMaster::NodeIndexToWorldPosition(int level, int x, int y) const {
  const PathfindingCore* core = GetGrid(level);
  return core ? core->NodeIndexToWorldPosition(x, y)
              : engine::Vec3(0.0f, 4.0f * static_cast<float>(level), 0.0f);
}

bool PathfindingMaster::GetIsNonWalkable(int level, int x, int y) const {
  const PathfindingCore* core = GetGrid(level);
  // A missing grid counts as blocked, the opposite default to GetIsHigherCost, so callers never
  // take an absent floor for open ground.
  return !core || core->IsNonWalkable(x, y);
}

bool PathfindingMaster::GetIsHigherCost(int level, int x, int y) const {
  const PathfindingCore* core = GetGrid(level);
  return core && core->IsHigherCost(x, y);
}

bool PathfindingMaster::IsPathPossible(int level, const engine::Vec3& a, const engine::Vec3& b) const {
  const PathfindingCore* core = GetGrid(level);
  return core && core->IsPathPossible(a, b);
}

int PathfindingMaster::GetColorAt(int level, const engine::Vec3& point) const {
  const PathfindingCore* core = GetGrid(level);
  return core ? core->GetColorAt(point) : -1;
}

std::shared_ptr<PathfindingLayerChannel> PathfindingMaster::GetLayers(int level) const {
  PathfindingCore* core = GetGrid(level);
  return core ? core->GetLayers() : nullptr;
}

// Made once and then reused. Ownership is shared, so the threads are joined only when the last
// holder lets go, which may be after this master is gone.
std::shared_ptr<PathfindingWorkers> PathfindingMaster::GetWorkers() {
  if (!workers_)
    workers_ = std::make_shared<PathfindingWorkers>(workerCount_ ? workerCount_
                                                                 : PathfindingWorkers::DefaultCount());
  return workers_;
}
