#pragma once

// Straight and spiral stairs. The bottom and top markers are the ends that routes over stairs join;
// the up and down markers are the points a character passes on a spiral climb or descent.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/building/PropController.h"

class StairsController : public PropController {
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
};
