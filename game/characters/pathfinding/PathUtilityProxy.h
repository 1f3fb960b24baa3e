#pragma once

#include <vector>

#include "engine/math/Vector.h"
#include "game/characters/pathfinding/RouteStairs.h"

// Answers, without searching cells, whether one point of the tavern can be reached from another and
// through which staircases: on one floor by the region colours of the floor's grid, across floors by
// chaining staircases depth first (nearest the target's height first, then nearest the current point;
// the first chain found wins). Main thread only.
class PathUtilityProxy {
 public:
  struct PathToTarget {
    bool reachable = false;
    // The staircases to take in order; empty when both points share a floor region. After a failed
    // query it is the chain of the last success and means nothing.
    std::vector<RouteStairs> stairs;
  };

  // The scene's hub, the source of the placed staircases; none when it goes.
  static void SetStairsSource(IStairsSource* source);
  // A hub that goes lets go of the source only while it is still its own: on a load the next
  // scene's hub has taken its place before the last one is destroyed.
  static void ReleaseStairsSource(const IStairsSource* source);
  static PathToTarget GetPathToTarget(const engine::Vec3& pos1, const engine::Vec3& pos2);
  static bool IsPathPossible(const engine::Vec3& pos1, const engine::Vec3& pos2);
  // Where a staircase stands, for cost estimates.
  static engine::Vec3 GetStairsMiddlePosition(const IRouteStairs& stairs) {
    return stairs.GetStairsPosition();
  }
  // The chain of the last successful query.
  static const std::vector<RouteStairs>& stairsResult();

  // The staircase cache: rebuilt at the first query after a prop change.
  static bool HasStairsCached();
  static void InvalidateStairsCache();
  // At the end of the tavern scene.
  static void ClearStaticStuff();
};
