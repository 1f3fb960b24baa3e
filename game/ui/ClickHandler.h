/*
 * Declares the component whose methods answer the HUD's buttons and toggles; Init is to run once
 * the toggles are assigned, since it sets them from SettingsModel and skips a toggle that is
 * missing.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/ui/IHudScene.h"

namespace engine {
class Toggle;
}
class UiController;

// The handlers of the HUD's buttons and of the edit modes' two overlay toggles.
class ClickHandler : public engine::Component {
 public:
  HudSceneRef scene;
  engine::Handle<UiController> uiController;
  engine::Handle<engine::Toggle> lightSwitch, heatingSwitch;

  void Init();
  void OnEditModeLightSwitch(bool isOn);
  void OnEditModeHeatingSwitch(bool isOn);
  void OnSettingsButtonClick();
  void OnNewDayButtonClick();
  void OnChangeDrinkPriceButtonClick();
  void OpenUpgradePopup();
  void OnStaffButtonClick();
  void OnKitchenMenuButtonClick();
  void OnEventsButtonClick();
  void OnStatsButtonClick();
  void OnSkipThiefButtonClick();
};
