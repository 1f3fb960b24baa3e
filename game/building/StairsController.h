#pragma once

// Straight and spiral stairs. The bottom and top markers are the ends that routes over stairs join;
// the up and down markers are the points a walking character passes on a spiral climb or descent.
// The stairs answer the routes (IRouteStairs) and the climbs (IClimbableStairs) of the walking agents.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/building/PropController.h"
#include "game/characters/agents/AiAgentSeams.h"
#include "game/characters/pathfinding/RouteStairs.h"

class StairsController : public PropController, public IRouteStairs, public IClimbableStairs {
 public:
  // Set with the template.
  engine::Handle<engine::Object> bottomPosition;
  engine::Handle<engine::Object> topPosition;
  std::vector<engine::Handle<engine::Object>> spiralStairsUpPositions;
  std::vector<engine::Handle<engine::Object>> spiralStairsDownPositions;

  const engine::Handle<engine::Object>& BottomPosition() const { return bottomPosition; }
  const engine::Handle<engine::Object>& TopPosition() const { return topPosition; }
  const std::vector<engine::Handle<engine::Object>>& SpiralStairsUpPositions() const {
    return spiralStairsUpPositions;
  }
  const std::vector<engine::Handle<engine::Object>>& SpiralStairsDownPositions() const {
    return spiralStairsDownPositions;
  }

  // The markers' world positions; the prop's own position for a marker the template lacks.
  engine::Vec3 GetBottomPoint() const override;
  engine::Vec3 GetTopPoint() const override;
  engine::Vec3 GetStairsPosition() const override;
  int GetStairsPropId() const override { return Id; }
  // The up markers going up, the down markers going down, in their order.
  std::vector<StairsWaypoint> GetSpiralWaypoints(bool isUpstairs) const override;
};
