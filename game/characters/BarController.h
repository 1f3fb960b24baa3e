#pragma once

// A placed bar: its barrels behind the counter, the ready station where poured drinks wait, the
// bartender's dock and the waitresses' docks, and in a winter tavern the cauldron that heats drinks.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/building/PropController.h"
#include "game/characters/DrinkTypes.h"
#include "game/characters/DrinksReadyStation.h"
#include "game/core/AllSavableModels.h"
#include "game/staff/IStaffDock.h"

class BarController : public PropController, public IStaffDock {
 public:
  static constexpr int BarrelSlots = 6;

  // Set with the template; made by EnsureParts when the template has none.
  std::vector<engine::Handle<engine::Object>> barrels;
  // The standing offset in front of each barrel slot.
  std::vector<engine::Vec3> offsets;
  AllSavableModels::TavernType tavernType = AllSavableModels::TavernType::Base;
  engine::Handle<engine::Object> cauldron;
  engine::Handle<DrinksReadyStation> drinksReadyStation;
  std::vector<engine::Handle<engine::Object>> bartenderDocks;
  std::vector<engine::Handle<engine::Object>> waiterDockPoints;

  engine::Vec3 GetBarrelLocalPosition(int index) const;
  engine::Vec3 GetBarrelOffset(int index) const;
  engine::Vec3 GetBarrelWorldPosition(int index) const;
  engine::Object* WaiterDockPoint() const { return waiterDockPoints.empty() ? nullptr : waiterDockPoints[0].get(); }
  void SetLiquid(bool isActive, DrinkType drinkType);
  bool IsLiquidShown() const { return liquidShown_; }
  void EnsureParts();

  std::vector<engine::Handle<engine::Object>> GetBartenderDockFields() const override { return bartenderDocks; }
  std::vector<engine::Handle<engine::Object>> GetWaitressDockFields() const override { return waiterDockPoints; }
  std::vector<engine::Handle<engine::Object>> GetChefDockFields() const override { return {}; }
  std::vector<engine::Handle<engine::Object>> GetScientistDockFields() const override { return {}; }
  void ShowAll() override { docksShown_ = true; }
  void HideAll() override { docksShown_ = vfxOn_ = false; }
  void RotateAllTowardsCamera() override {}
  void TurnOnVfx(TavernData::StaffType staffType) override {
    vfxOn_ = staffType == TavernData::StaffType::Bartender || staffType == TavernData::StaffType::Waitress;
  }
  void TurnOffVfx() override { vfxOn_ = false; }

 protected:
  void Awake() override { EnsureParts(); }

 private:
  bool liquidShown_ = false;
  bool docksShown_ = false;
  bool vfxOn_ = false;
};
