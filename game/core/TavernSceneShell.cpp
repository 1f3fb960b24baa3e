#include "game/core/TavernSceneShell.h"

#include "engine/core/Object.h"
#include "game/building/DragAreaButton.h"
#include "game/publisher/AdMgrHelper.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/SoundManager.h"

int TavernSceneShell::NumberOfPopups() const {
  return PopupOpener::I ? PopupOpener::I->NumberOfPopups() : 0;
}

ITavernSceneShell::PopupKind TavernSceneShell::PopupOnTop() const {
  const Popup* top = PopupOpener::I ? PopupOpener::I->GetPopupOnTop() : nullptr;
  if (!top) return PopupKind::None;
  // Popups are named after their templates.
  const std::string& name = top->object().name();
  if (name.find("SettingsPopup") != std::string::npos) return PopupKind::Settings;
  if (name.find("PauseMenuPopup") != std::string::npos) return PopupKind::PauseMenu;
  return PopupKind::Other;
}

void TavernSceneShell::ClosePopupOnTop() {
  if (PopupOpener::I) PopupOpener::I->ClosePopupOnTop();
}

// The pause menu comes with the pause screen.
void TavernSceneShell::OpenPauseMenuPopup() {}

bool TavernSceneShell::IsPointerOverUIObject() const {
  return eventSystem_ && DragAreaButton::IsPointerOverUIObject(*eventSystem_);
}

void TavernSceneShell::ShowADS(int point) {
  AdMgrHelper::ShowADS(point);
}

void TavernSceneShell::PlayButtonClick() {
  SoundManager::PlayButtonClick();
}

// The sound manager lives across scenes and needs nothing from this one.
void TavernSceneShell::InitSounds() {}

// The thief's music comes with the music list.
void TavernSceneShell::PlayThiefMusic() {}

// The explanation screens come with the HUD.
void TavernSceneShell::OpenExplainPopup(TechTreeModel::TechTreeResearchType research) {
  static_cast<void>(research);
}
