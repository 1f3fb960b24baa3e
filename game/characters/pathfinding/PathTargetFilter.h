#pragma once

#include "engine/math/Vector.h"

namespace engine {
class PhysicsWorld;
}

// Where a walking agent is really sent when asked to go to a point: the point itself when its cell is
// walkable; else the nearest walkable cell centre when nothing on the "Obstacle" layer stands between;
// else the first clear one, nearest first, of the nearest walkable cell centres of the four points 1.5
// units away along x and z; else the point unchanged (the search then takes its nearest walkable cell).
class PathTargetFilter {
 public:
  static engine::Vec3 FilterTheTargetPosition(const engine::PhysicsWorld& physics, const engine::Vec3& pos);
};
