#pragma once

// Light coverage of the tavern: whether a point is lit by a light of its floor, showing and redrawing
// the lit areas, and selling the wall and pillar props that lost their support. A plain object owned
// by TavernController, which forwards its own queries here.

#include <span>

#include "engine/math/Vector.h"

class ITavernScene;
class LightProp;

class TavernLightsController {
 public:
  explicit TavernLightsController(ITavernScene& tavernController);

  // Every point is lit in the Beach tavern. Otherwise lit by the shop's preview light on the viewed
  // floor, or by any light of the list that stands on the point's floor.
  bool IsTargetVisibleFromAnyLight(const engine::Vec3& position, std::span<LightProp* const> lights) const;
  // The lit-area objects of every spawned light, the preview included.
  void SetLightRangesVisibility(bool isVisible);
  void RefreshLightRanges();
  // After a change of the walls: sells every pillar prop without a pillar within 1 and every wall
  // prop without a wall within 1.5 or a pillar within 1. The shop's preview is never sold.
  void CheckIfAnyLightsShouldBeMovedToStash();

 private:
  ITavernScene* tavernController;
};
