/*
 * Translates what the HUD asks for into calls on the tavern hub and the shop panels, and answers
 * its questions about their state. Hub and shops are looked up anew on each call, and a missing
 * one turns the request into a no-op or a plain default. The HUD has to be connected through
 * AttachHud before the hub can reach it or the shell, while the reactions to the end of the day
 * are stored on the customer scene component instead.
 */
#include "game/core/tavern/TavernHudScene.h"

#include "engine/core/Object.h"
#include "game/building/PropController.h"
#include "game/building/PropShopController.h"
#include "game/building/StructureShopController.h"
#include "game/characters/CustomerController.h"
#include "game/characters/CustomerSpawner.h"
#include "game/characters/service/BarController.h"
#include "game/characters/service/BarShop.h"
#include "game/core/tavern/InputController.h"
#include "game/core/tavern/TavernController.h"
#include "game/core/tavern/TavernCustomerScene.h"
#include "game/core/tavern/TavernQuestsScene.h"
#include "game/progression/HotelShopController.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/UiController.h"

CameraMode TavernHudScene::ActiveMode() const {
  return tavern ? tavern->ActiveMode : CameraMode::Normal;
}

bool TavernHudScene::IsCameraTransitionRunning() const {
  const TavernController* hub = tavern.get();
  // The hub changes its mode only when the camera has arrived, so during a move this answer is
  // needed alongside ActiveMode.
  return hub && hub->tavernCameraController && hub->tavernCameraController->IsTransitionRunning();
}

bool TavernHudScene::IsMovingPropShown() const {
  const PropController* moving = tavern ? tavern->FakePropBeingMovedProp : nullptr;
  // The prop may exist while hidden. activeInHierarchy is also false when only a parent is
  // switched off.
  return moving && moving->object().activeInHierarchy();
}

bool TavernHudScene::IsTextFieldFocused() const {
  return InputController::IsTextFieldFocused();
}

// Starts a mode change. For the camera modes onArrived is handed on and runs when the hub
// completes the entry; if there is no hub it is dropped without being called.
void TavernHudScene::ChangeMode(CameraMode mode, BarController* bar, std::function<void()> onArrived) {
  TavernController* hub = tavern.get();
  if (!hub) return;
  switch (mode) {
    case CameraMode::DinningRoom:
      hub->GoToDinningRoomMode(std::move(onArrived), false);
      break;
    case CameraMode::Build:
      hub->GoToBuildMode(std::move(onArrived));
      break;
    case CameraMode::Bar:
      // Bar mode needs a bar to aim at. With null the mode does not change and onArrived does not
      // run.
      if (bar) hub->GoToBarMode(bar->transform(), std::move(onArrived));
      break;
    case CameraMode::TavernNameBoard:
      hub->GoToTavernNameMode(std::move(onArrived));
      break;
    case CameraMode::Normal:
      hub->GoToNormalMode();
      // GoToNormalMode takes no callback, so this one runs as soon as that call returns, without
      // waiting for the camera.
      if (onArrived) onArrived();
      break;
  }
}

void TavernHudScene::FloorUpClicked() {
  if (tavern) tavern->FloorUpClicked();
}

void TavernHudScene::FloorDownClicked() {
  if (tavern) tavern->FloorDownClicked();
}

void TavernHudScene::OpenPropShop() {
  if (PropShopController* shop = propShop.get()) {
    // The panel is activated first, so OnOpen works on an active object.
    shop->object().SetActive(true);
    shop->OnOpen();
  }
}

void TavernHudScene::ChangeToHotelMode(std::function<void()> onArrived) {
  // The same dining room mode as in ChangeMode, but with the hotel flag set, which makes the hub
  // call OnEnterHotelMode as well.
  if (TavernController* hub = tavern.get()) hub->GoToDinningRoomMode(std::move(onArrived), true);
}

void TavernHudScene::OpenHotelShop() {
  if (HotelShopController* shop = hotelShop.get()) shop->object().SetActive(true);
  // Leaves the carpet layer even when there is no hotel shop to show, so the grid is on the normal
  // layer afterwards.
  if (TavernController* hub = tavern.get()) hub->SetCarpetMode(false);
}

void TavernHudScene::OpenBarShop(BarController& bar) {
  // The bar shop is reached through its static instance, not through a handle like the other
  // shops, and may be null.
  if (BarShopController* shop = BarShopController::instance) {
    shop->object().SetActive(true);
    shop->OnOpenBarMode(bar);
  }
}

void TavernHudScene::CloseShops() {
  if (BarShopController* shop = BarShopController::instance) shop->object().SetActive(false);
  if (PropShopController* shop = propShop.get()) {
    // The animation is stopped while the panel is still active, before the object is switched off.
    shop->StopSelectedPropAnimation();
    shop->object().SetActive(false);
  }
  if (HotelShopController* shop = hotelShop.get()) {
    shop->StopSelectedPropAnimation();
    shop->object().SetActive(false);
  }
}

bool TavernHudScene::IsStructureShopOpen() const {
  const StructureShopController* shop = structureShop.get();
  return shop && shop->object().activeInHierarchy();
}

bool TavernHudScene::IsPropShopOpen() const {
  const PropShopController* shop = propShop.get();
  return shop && shop->object().activeInHierarchy();
}

bool TavernHudScene::IsBarShopOpen() const {
  const BarShopController* shop = BarShopController::instance;
  return shop && shop->object().activeInHierarchy();
}

void TavernHudScene::SetLightRangesVisibility(bool isVisible) {
  if (tavern) tavern->SetLightRangesVisibility(isVisible);
}

void TavernHudScene::SetHeatingRangesVisibility(bool isVisible) {
  if (tavern) tavern->SetHeatingRangesVisibility(isVisible);
}

void TavernHudScene::OnStartNewDayClicked() {
  if (tavern) tavern->OnStartNewDayClicked();
}

void TavernHudScene::SkipThiefSequence() {
  if (tavern) tavern->SkipThiefSequence();
}

void TavernHudScene::OpenStaffPopup() {
  TavernController* hub = tavern.get();
  PopupUtility::OpenStaffPopup(hub ? hub->staffScene : nullptr);
}

void TavernHudScene::OpenQuestsPopup() {
  TavernController* hub = tavern.get();
  // Of takes the hub by reference, so it may only be called once the hub is known to exist;
  // otherwise the popup gets null.
  PopupUtility::OpenQuestsPopup(hub ? &TavernQuestsScene::Of(*hub) : nullptr);
}

void TavernHudScene::OpenHireUnlockPopup(TavernData::StaffType type) {
  TavernController* hub = tavern.get();
  PopupUtility::OpenHirePopups(type, hub ? hub->staffScene : nullptr);
}

int TavernHudScene::CountPlacedKitchenProps(TavernData::KitchenPropType kind) const {
  return tavern ? tavern->CountPlacedKitchenProps(kind) : 0;
}

// Adds to the caller's numbers without clearing them, so the span must start at zero. For a span
// of two and customers on floors 0, 1, 1 and 2, the result is 1 and 2; the customer on floor 2
// falls outside and is ignored.
void TavernHudScene::CountCustomersPerFloor(std::span<int> perFloor) const {
  const CustomerSpawner* spawner = tavern ? tavern->customerSpawner.get() : nullptr;
  if (!spawner) return;
  for (const CustomerController* customer : spawner->InstantiatedCustomers()) {
    // Guests on their way to the hotel are left out of the tavern's floor counts.
    if (!customer || customer->IsGoingToHotel) continue;
    const int floor = customer->CurrentLevel();
    if (floor >= 0 && floor < static_cast<int>(perFloor.size())) ++perFloor[static_cast<std::size_t>(floor)];
  }
}

void TavernHudScene::AttachHud(UiController& hud, ITavernSceneShell& shell) {
  if (TavernController* hub = tavern.get()) {
    hub->uiController = engine::Handle<UiController>(&hud);
    // Kept as a raw pointer, unlike the HUD's handle, so the shell must stay alive for as long as
    // the hub may use it.
    hub->shell = &shell;
  }
}

void TavernHudScene::SetBusinessDayEndedReactions(std::function<void()> openSummaryPopup,
                                                  std::function<void()> playDayEnded) {
  // The component is looked up on this same object. Both hooks are replaced together, and passing
  // an empty function switches that reaction off; without the component the functions are
  // discarded.
  if (auto* customers = object().GetComponent<TavernCustomerScene>()) {
    customers->OpenSummaryPopup = std::move(openSummaryPopup);
    customers->PlayDayEnded = std::move(playDayEnded);
  }
}
