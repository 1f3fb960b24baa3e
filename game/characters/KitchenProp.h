#pragma once

// A placed kitchen prop (crate, stove, cauldron, basin, shelves, counter). Chefs reserve the prop they
// work at through IsInUseById; the counter carries the ready station and is a dock for chefs and
// waitresses.

#include <optional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "game/building/PropController.h"
#include "game/characters/FoodsReadyStation.h"
#include "game/staff/IStaffDock.h"

class KitchenProp : public PropController {
 public:
  TavernData::KitchenPropType Type = TavernData::KitchenPropType::Crate;
  // The chef that has reserved the prop; written only by chefs.
  std::optional<int> IsInUseById;
  // Where food on the prop is placed; made in Awake when the template has none.
  engine::Handle<engine::Object> FoodParent;

  virtual FoodsReadyStation* FoodReadyStation() const { return nullptr; }
  // Shows or hides a cauldron's liquid in the colour; the chef id is not used.
  void SetLiquid(int chefId, bool isActive, const engine::Color& color);
  bool IsLiquidShown() const { return liquidShown_; }
  const engine::Color& LiquidColor() const { return liquidColor_; }

 protected:
  void Awake() override;

 private:
  bool liquidShown_ = false;
  engine::Color liquidColor_ = engine::Color::clear;
};

class KitchenCounterController : public KitchenProp, public IStaffDock {
 public:
  engine::Handle<FoodsReadyStation> foodReadyStation;
  std::vector<engine::Handle<engine::Object>> chefDocks;
  std::vector<engine::Handle<engine::Object>> waitressDocks;

  FoodsReadyStation* FoodReadyStation() const override { return foodReadyStation.get(); }

  std::vector<engine::Handle<engine::Object>> GetBartenderDockFields() const override { return {}; }
  std::vector<engine::Handle<engine::Object>> GetWaitressDockFields() const override { return waitressDocks; }
  std::vector<engine::Handle<engine::Object>> GetChefDockFields() const override { return chefDocks; }
  std::vector<engine::Handle<engine::Object>> GetScientistDockFields() const override { return {}; }
  void ShowAll() override {}
  void HideAll() override {}
  void RotateAllTowardsCamera() override {}
  void TurnOnVfx(TavernData::StaffType) override {}
  void TurnOffVfx() override {}

 protected:
  void Awake() override;
};
