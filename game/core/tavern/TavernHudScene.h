#pragma once

// The tavern scene as the HUD sees it: a component beside the scene hub that answers IHudScene from
// TavernController and the scene's other controllers (the camera, the prop shop, the bar panel, the
// customer spawner, the pointer's input). The prop shop is the scene's to set once it is made.

#include <functional>
#include <span>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/ui/IHudScene.h"

class HotelShopController;
class PropShopController;
class StructureShopController;
class TavernController;

class TavernHudScene : public engine::Component, public IHudScene {
 public:
  engine::Handle<TavernController> tavern;
  engine::Handle<PropShopController> propShop;
  engine::Handle<HotelShopController> hotelShop;
  engine::Handle<StructureShopController> structureShop;

  CameraMode ActiveMode() const override;
  bool IsCameraTransitionRunning() const override;
  bool IsMovingPropShown() const override;
  bool IsTextFieldFocused() const override;
  void ChangeMode(CameraMode mode, BarController* bar, std::function<void()> onArrived) override;
  void FloorUpClicked() override;
  void FloorDownClicked() override;
  void OpenPropShop() override;
  void ChangeToHotelMode(std::function<void()> onArrived) override;
  void OpenHotelShop() override;
  void OpenBarShop(BarController& bar) override;
  void CloseShops() override;
  bool IsStructureShopOpen() const override;
  bool IsPropShopOpen() const override;
  bool IsBarShopOpen() const override;
  void SetLightRangesVisibility(bool isVisible) override;
  void SetHeatingRangesVisibility(bool isVisible) override;
  void OnStartNewDayClicked() override;
  void SkipThiefSequence() override;
  void OpenStaffPopup() override;
  void OpenQuestsPopup() override;
  void OpenHireUnlockPopup(TavernData::StaffType type) override;
  int CountPlacedKitchenProps(TavernData::KitchenPropType kind) const override;
  void CountCustomersPerFloor(std::span<int> perFloor) const override;
  void AttachHud(UiController& hud, ITavernSceneShell& shell) override;
  void SetBusinessDayEndedReactions(std::function<void()> openSummaryPopup,
                                    std::function<void()> playDayEnded) override;
};
