#pragma once

// The kitchen counter: a kitchen prop with the chef's and waitresses' docks and the ready station for
// cooked dishes. Its model's "hand" anchors are the chef docks and its "plate" anchors the station's
// spots; the waitresses wait in front of it.

#include <vector>

#include "game/characters/service/IStaffDock.h"
#include "game/characters/service/KitchenProp.h"

class KitchenCounterController : public KitchenProp, public IStaffDock {
 public:
  std::vector<engine::Handle<engine::Object>> chefDocks;
  std::vector<engine::Handle<engine::Object>> waitressDocks;
  engine::Handle<engine::Object> mainCamera;

  void SetupTemplate() override;

  DockFields GetBartenderDockFields() const override { return {}; }
  DockFields GetWaitressDockFields() const override { return waitressDocks; }
  DockFields GetChefDockFields() const override { return chefDocks; }
  DockFields GetScientistDockFields() const override { return {}; }
  void ShowAll() override;
  void HideAll() override;
  void RotateAllTowardsCamera() override;
  void TurnOnVfx(TavernData::StaffType staffType) override;
  void TurnOffVfx() override;
};
