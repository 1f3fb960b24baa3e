/*
 * Moves a walk target off an unwalkable cell by asking the pathfinding grid for walkable cell
 * centres and checking them with rays against obstacles, keeping no state between calls and
 * returning the given position when nothing better is found.
 */
#include "game/characters/pathfinding/PathTargetFilter.h"

#include <utility>

#include "engine/physics/PhysicsWorld.h"
#include "game/characters/pathfinding/PathfindingMaster.h"

namespace {
// The sight test: from half a unit above pos, toward the candidate lifted by half a unit.
bool Blocked(const engine::PhysicsWorld& physics, int mask, const engine::Vec3& pos, const engine::Vec3& c,
             float distance) {
  const engine::Vec3 up(0.0f, 0.5f, 0.0f);
  return physics.Raycast(pos + up, (c - pos) + up, distance, mask);
}
}  // namespace

engine::Vec3 PathTargetFilter::FilterTheTargetPosition(const engine::PhysicsWorld& physics,
                                                       const engine::Vec3& pos) {
  const PathfindingMaster* master = PathfindingMaster::I;
  // Without a grid there is nothing to choose from, so the target stays as it is.
  if (!master || master->IsWalkableAtPosition(pos)) return pos;
  const int mask = physics.layers().GetMask({"Obstacle"});
  const engine::Vec3 c = master->FindClosestWalkableNodePosition(pos);
  if (!Blocked(physics, mask, pos, c, engine::Vector3::Distance(pos, c))) return c;

  struct Candidate {
    engine::Vec3 point;
    float distance;
  };
  Candidate candidates[4];
  const engine::Vec3 offsets[4] = {
      {1.5f, 0.0f, 0.0f}, {-1.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.5f}, {0.0f, 0.0f, -1.5f}};
  for (int i = 0; i < 4; ++i) {
    const engine::Vec3 p = master->FindClosestWalkableNodePosition(pos + offsets[i]);
    // The distance is measured from pos, not from the shifted point, because it serves both as the
    // sort key and as the ray length.
    candidates[i] = {p, engine::Vector3::Distance(pos, p)};
  }
  // Sorts nearest first, so the first clear candidate is also the closest clear one. Ties may
  // change order: distances 2a, 2b, 1, 3 end as 1, 2b, 2a, 3.
  for (int i = 0; i < 3; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      if (candidates[i].distance > candidates[j].distance) std::swap(candidates[i], candidates[j]);
    }
  }
  for (const Candidate& candidate : candidates) {
    if (!Blocked(physics, mask, pos, candidate.point, candidate.distance)) return candidate.point;
  }
  return pos;
}
