#pragma once

// Heating coverage of the tavern, as the light coverage but for heating props, with no tavern type
// exempt and no preview counted. A plain object owned by TavernController.

#include <span>

#include "engine/math/Vector.h"

class HeatingProp;
class ITavernScene;

class TavernHeatingController {
 public:
  explicit TavernHeatingController(ITavernScene& tavernController);

  bool IsTargetVisibleFromAnyHeating(const engine::Vec3& position, std::span<HeatingProp* const> heats) const;
  void SetHeatingRangesVisibility(bool isVisible);
  void RefreshHeatingRanges();

 private:
  ITavernScene* tavernController;
};
