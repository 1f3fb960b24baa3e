/*
 * Passes HUD clicks on to the tavern controller and its shell, and keeps the light and heating
 * overlays in step with the settings. Init copies the stored flags to the toggles; from then on a
 * switch handler copies its own toggle back to the settings, shows or hides the ranges to match,
 * and turns the other overlay off.
 */
#include "game/core/ClickHandler.h"

#include "engine/ui/Selectable.h"
#include "game/building/TavernHeatingController.h"
#include "game/building/TavernLightsController.h"
#include "game/core/SettingsModel.h"
#include "game/core/TavernController.h"
#include "game/ui/SoundManager.h"

void ClickHandler::Init() {
  SettingsModel* settings = SettingsModel::I();
  if (!settings) return;
  // A change event here would run OnEditModeLightSwitch, which clears ShowHeatingInEditMode before
  // the next line has read it.
  if (lightSwitch) lightSwitch->SetIsOnWithoutNotify(settings->ShowLightsInEditMode);
  if (heatingSwitch) heatingSwitch->SetIsOnWithoutNotify(settings->ShowHeatingInEditMode);
}

void ClickHandler::OnEditModeLightSwitch() {
  SettingsModel* settings = SettingsModel::I();
  if (!settings || !lightSwitch) return;
  settings->ShowLightsInEditMode = lightSwitch->isOn();
  if (tavernController && tavernController->lightController)
    tavernController->lightController->SetLightRangesVisibility(settings->ShowLightsInEditMode);
  // One overlay at a time.
  settings->ShowHeatingInEditMode = false;
  // With a notification, OnEditModeHeatingSwitch would run in turn, reset the ShowLightsInEditMode
  // just stored and hide the light ranges again.
  if (heatingSwitch) heatingSwitch->SetIsOnWithoutNotify(false);
  if (tavernController && tavernController->heatingController)
    tavernController->heatingController->SetHeatingRangesVisibility(false);
}

void ClickHandler::OnEditModeHeatingSwitch() {
  SettingsModel* settings = SettingsModel::I();
  if (!settings || !heatingSwitch) return;
  settings->ShowHeatingInEditMode = heatingSwitch->isOn();
  if (tavernController && tavernController->heatingController)
    tavernController->heatingController->SetHeatingRangesVisibility(settings->ShowHeatingInEditMode);
  settings->ShowLightsInEditMode = false;
  if (lightSwitch) lightSwitch->SetIsOnWithoutNotify(false);
  if (tavernController && tavernController->lightController)
    tavernController->lightController->SetLightRangesVisibility(false);
}

void ClickHandler::OnSettingsButtonClick() {
  if (tavernController && tavernController->shell) tavernController->shell->OpenPauseMenuPopup();
  SoundManager::PlayButtonClick();
}

void ClickHandler::OnNewDayButtonClick() {
  if (tavernController && tavernController->shell) {
    tavernController->shell->ShowADS(38);
    tavernController->shell->ShowADS(39);
  }
  // Kept outside the shell check, so the request reaches the controller even when it has no shell.
  if (tavernController) tavernController->OnStartNewDayClicked();
}

void ClickHandler::OnSkipThiefButtonClick() {
  if (tavernController) tavernController->SkipThiefSequence();
  SoundManager::PlayButtonClick();
}
