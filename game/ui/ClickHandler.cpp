/*
 * Reacts to the HUD's clicks by opening a popup or passing the request to the tavern hub; the
 * button handlers also play a sound. The two overlay toggles of the edit mode share two
 * SettingsModel flags: Init copies the flags to the toggles, and the toggle handlers write them
 * back and keep both overlays from showing together. Opening the tech tree and the staff popup
 * also depends on the tutorial's step.
 */
#include "game/ui/ClickHandler.h"

#include "engine/ui/Selectable.h"
#include "game/core/SettingsModel.h"
#include "game/core/StatsModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/tavern/TavernController.h"
#include "game/publisher/AdMgrHelper.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SoundManager.h"
#include "game/ui/UiController.h"

namespace {
// True without a tutorial model too, so a scene that has none does not block the buttons.
bool FinishedOrAt(TutorialModel::Step step) {
  const TutorialModel* t = TutorialModel::I();
  return !t || t->IsFinished || t->CurrentStep == step;
}
}  // namespace

void ClickHandler::Init() {
  const SettingsModel* settings = SettingsModel::I();
  if (!settings) return;
  // Set without notifying, so that restoring the stored choice does not run the toggle handlers,
  // which would clear the other flag.
  if (auto* t = lightSwitch.get()) t->SetIsOnWithoutNotify(settings->ShowLightsInEditMode);
  if (auto* t = heatingSwitch.get()) t->SetIsOnWithoutNotify(settings->ShowHeatingInEditMode);
}

// Switching either way clears the heating overlay: with isOn false, both end up off.
void ClickHandler::OnEditModeLightSwitch(bool isOn) {
  if (SettingsModel* settings = SettingsModel::I()) {
    settings->ShowLightsInEditMode = isOn;
    settings->ShowHeatingInEditMode = false;
  }
  if (TavernController* hub = tavernController.get()) hub->SetLightRangesVisibility(isOn);
  // The silent change does not run OnEditModeHeatingSwitch, so the heating ranges have to be
  // hidden here as well.
  if (auto* t = heatingSwitch.get()) t->SetIsOnWithoutNotify(false);
  if (TavernController* hub = tavernController.get()) hub->SetHeatingRangesVisibility(false);
}

void ClickHandler::OnEditModeHeatingSwitch(bool isOn) {
  if (SettingsModel* settings = SettingsModel::I()) {
    settings->ShowHeatingInEditMode = isOn;
    settings->ShowLightsInEditMode = false;
  }
  if (TavernController* hub = tavernController.get()) hub->SetHeatingRangesVisibility(isOn);
  if (auto* t = lightSwitch.get()) t->SetIsOnWithoutNotify(false);
  if (TavernController* hub = tavernController.get()) hub->SetLightRangesVisibility(false);
}

void ClickHandler::OnSettingsButtonClick() {
  PopupUtility::OpenPauseMenuPopup(uiController ? uiController->TransitionController() : nullptr);
  SoundManager::PlayButtonClick();
}

void ClickHandler::OnNewDayButtonClick() {
  AdMgrHelper::ShowADS(38);
  AdMgrHelper::ShowADS(39);
  if (auto* hub = tavernController.get()) hub->OnStartNewDayClicked();
  SoundManager::PlayNewDay();
}

void ClickHandler::OnChangeDrinkPriceButtonClick() {
  PopupUtility::OpenDrinkPricePopup();
  SoundManager::PlayButtonClick();
}

void ClickHandler::OpenUpgradePopup() {
  // During the tutorial, a click at another step does nothing at all, not even a sound.
  if (!FinishedOrAt(TutorialModel::Step::OpenTechTree)) return;
  AdMgrHelper::ShowADS(19);
  AdMgrHelper::ShowADS(20);
  PopupUtility::OpenTechTreePopup();
  SoundManager::PlayButtonClick();
}

void ClickHandler::OnStaffButtonClick() {
  if (!FinishedOrAt(TutorialModel::Step::OpenStaffPopup)) return;
  AdMgrHelper::ShowADS(13);
  AdMgrHelper::ShowADS(14);
  PopupUtility::OpenStaffPopup(tavernController ? tavernController->staffScene : nullptr);
  SoundManager::PlayButtonClick();
}

void ClickHandler::OnKitchenMenuButtonClick() {
  AdMgrHelper::ShowADS(24);
  AdMgrHelper::ShowADS(25);
  PopupUtility::OpenKitchenMenuPopup();
  SoundManager::PlayButtonClick();
}

void ClickHandler::OnEventsButtonClick() {
  PopupUtility::OpenWeeklyEventPopup();
  SoundManager::PlayButtonClick();
}

void ClickHandler::OnStatsButtonClick() {
  AdMgrHelper::ShowADS(29);
  AdMgrHelper::ShowADS(30);
  // Without statistics no popup opens, yet the click still sounds.
  if (const StatsModel* stats = StatsModel::I())
    PopupUtility::OpenSummaryPopup(stats->DayFinancialData, 0, -1, true);
  SoundManager::PlayButtonClick();
}

void ClickHandler::OnSkipThiefButtonClick() {
  if (auto* hub = tavernController.get()) hub->SkipThiefSequence();
  SoundManager::PlayButtonClick();
}
