#pragma once

// The bar prop: shows the barrels bought for it, offers the bartender's and waitresses' dock points,
// owns the counter of ready drinks, brews hot drinks in its cauldron and shows an icon while one of
// its barrels is empty.
//
// The scene's bar template is the catalogue model: its "barrel" anchors are barrel ids 0 to 4 (the
// triple barrel's ids 5 to 7 stand on a frame by the cauldron), "bartender" and "waiter" anchors are the
// docks and the 20 "cup" anchors the counter's places. SetupTemplate binds them.

#include <array>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "game/building/PropController.h"
#include "game/characters/service/IStaffDock.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinkTypes.h"

namespace engine {
class ModelLibrary;
class MeshRenderer;
}  // namespace engine

class DrinksReadyStation;

class BarController : public PropController, public IStaffDock {
 public:
  static constexpr int BarrelCount = 8;
  // The looks of the cauldron's liquid.
  enum class LiquidTexture { None, Coffee, Milk, BlackTea, FruitTea, Wine };

  // ---- Set with the template -----------------------------------------------------------------
  std::array<engine::Handle<engine::Object>, BarrelCount> barrels{};
  std::array<engine::Vec3, BarrelCount> offsets{};
  engine::Handle<engine::Object> tripleBarrel;
  engine::Handle<engine::Object> startPoint;
  engine::Handle<DrinksReadyStation> drinksReadyStation;
  std::vector<engine::Handle<engine::Object>> waiterDockPoints;
  AllSavableModels::TavernType tavernType = AllSavableModels::TavernType::Base;
  engine::Handle<engine::Object> cauldron;
  // None on bars without a cauldron liquid.
  engine::Handle<engine::MeshRenderer> cauldronLiquid;
  engine::Handle<engine::Object> notificationIcon;
  // The cauldron liquid's looks.
  engine::Color liquidTextureCoffee{0.35f, 0.22f, 0.12f, 1.0f};
  engine::Color liquidTextureMilk{0.95f, 0.93f, 0.88f, 1.0f};
  engine::Color liquidTextureBlackTea{0.45f, 0.25f, 0.12f, 1.0f};
  engine::Color liquidTextureFruitTea{0.8f, 0.35f, 0.3f, 1.0f};
  engine::Color liquidTextureWine{0.5f, 0.1f, 0.15f, 1.0f};

  // Binds the template's anchors (made where the model has none) and, with a library, the barrel
  // models. Called by the scene right after the prop is made.
  void SetupTemplate(engine::ModelLibrary* library);

  engine::Object* StartPoint() const { return startPoint.get(); }
  engine::Object* WaiterDockPoint() const {
    return waiterDockPoints.empty() ? nullptr : waiterDockPoints[0].get();
  }
  DrinksReadyStation* GetDrinksReadyStation() const { return drinksReadyStation.get(); }
  const std::array<engine::Vec3, BarrelCount>& BarrelOffsets() const { return offsets; }
  engine::Object* Cauldron() const { return cauldron.get(); }
  const std::array<engine::Handle<engine::Object>, BarrelCount>& Barrels() const { return barrels; }
  AllSavableModels::TavernType TavernType() const { return tavernType; }

  // Hides every barrel and the triple frame; for a real bar shows the bar's unlocked barrels and the
  // frame when one of them is a triple barrel of the catalogue.
  void ActivateBarrels();
  engine::Vec3 GetBarrelLocalPosition(int index) const;
  engine::Vec3 GetBarrelWorldPosition(int index) const;
  void SetLiquid(bool isActive, DrinkType drinkType);
  LiquidTexture CurrentLiquidTexture() const { return liquidTexture_; }
  // Shown in normal mode while a content of the bar has Amount 0.
  void UpdateNotification(bool isNormalMode);

  // IStaffDock
  DockFields GetBartenderDockFields() const override;
  DockFields GetWaitressDockFields() const override { return waiterDockPoints; }
  DockFields GetChefDockFields() const override { return {}; }
  DockFields GetScientistDockFields() const override { return {}; }
  void ShowAll() override;
  void HideAll() override;
  void RotateAllTowardsCamera() override;
  void TurnOnVfx(TavernData::StaffType staffType) override;
  void TurnOffVfx() override;

  // The main camera's position for RotateAllTowardsCamera; none: the origin.
  engine::Handle<engine::Object> mainCamera;

 private:
  LiquidTexture liquidTexture_ = LiquidTexture::None;
};
