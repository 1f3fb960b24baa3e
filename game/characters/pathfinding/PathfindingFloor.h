#pragma once

#include <cmath>

#include "game/core/StructureModel.h"

// The floor of a height, as the structure model maps heights to storeys (4 units apart, a point up to
// 0.05 under a floor's surface still on it). Heights no storey can have (not finite, or thousands of
// units away) give a floor that no grid has.
inline int PathfindingFloorOf(float height) {
  if (!(std::fabs(height) < 4000.0f)) return -1000;
  return StructureModel::CalculateLevel(height);
}
