/*
 * Passes the tavern's requests on to the popup opener, the sounds, the music and the publisher, so
 * the caller depends only on the interface. Apart from the pointer test and its reused hit buffer
 * it keeps no results. Where an instance is tested and absent, queries report no popups and
 * commands do nothing.
 */
#include "game/ui/TavernSceneShell.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/publisher/AdMgrHelper.h"
#include "game/ui/MusicAndAmbience.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SoundManager.h"

int TavernSceneShell::NumberOfPopups() const {
  return PopupOpener::I ? PopupOpener::I->NumberOfPopups() : 0;
}

// The kind is recognised by the popup's kindName text, so changing one of these two names turns
// that popup into Other.
ITavernSceneShell::PopupKind TavernSceneShell::PopupOnTop() const {
  const Popup* top = PopupOpener::I ? PopupOpener::I->GetPopupOnTop() : nullptr;
  if (!top) return PopupKind::None;
  if (top->kindName == "SettingsPopup") return PopupKind::Settings;
  if (top->kindName == "PauseMenuPopup") return PopupKind::PauseMenu;
  return PopupKind::Other;
}

void TavernSceneShell::ClosePopupOnTop() {
  if (PopupOpener::I) PopupOpener::I->ClosePopupOnTop();
}

void TavernSceneShell::OpenPauseMenuPopup() {
  PopupUtility::OpenPauseMenuPopup(transitionController.get());
}

// The event system's answer comes first and ends most of the work early when it is no; the raycast
// then tells real controls from the drag catcher.
bool TavernSceneShell::IsPointerOverUIObject() const {
  engine::EventSystem* events = eventSystem.get();
  if (!events || !events->IsPointerOverUIObject()) return false;
  // The play area's full-screen drag catcher lies under everything and is no control.
  const engine::Input& in = events->runtime().input();
  const engine::Vec3 m = in.mousePosition();
  // A touch takes precedence over the mouse position, and the first touch is the one tested.
  const engine::Vec2 p = in.touchCount() > 0 ? in.GetTouch(0).position : engine::Vec2(m.x, m.y);
  hits_.clear();
  events->RaycastAll(p, hits_);
  for (const engine::UiRaycastResult& hit : hits_)
    if (hit.gameObject() && hit.gameObject()->name() != "DragArea") return true;
  // Reached when no hit counted as a control. Hits on DragArea alone give false; an empty list
  // gives true, keeping the event system's earlier yes.
  return hits_.empty();
}

void TavernSceneShell::ShowADS(int point) {
  AdMgrHelper::ShowADS(point);
}

void TavernSceneShell::PlayButtonClick() {
  SoundManager::PlayButtonClick();
}

void TavernSceneShell::InitSounds() {
  if (SoundManager::I) SoundManager::I->Init();
}

void TavernSceneShell::PlayThiefMusic() {
  if (AudioListPlay::I) AudioListPlay::I->PlayThiefMusic();
}

// Only these three researches have an explanation; the others open nothing.
void TavernSceneShell::OpenExplainPopup(TechTreeModel::TechTreeResearchType research) {
  using Research = TechTreeModel::TechTreeResearchType;
  if (research == Research::Hotel) PopupUtility::OpenHotelExplainPopup(true, false);
  if (research == Research::Events) PopupUtility::OpenEventsExplainPopup(true, false);
  if (research == Research::Kitchen) PopupUtility::OpenKitchenExplainPopup(true, false);
}
