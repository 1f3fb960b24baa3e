#pragma once

// What the HUD (its buttons, hotkeys, warning list and crowd sounds) asks of the tavern scene: the
// mode and the mode changes, the floors, the shops that open with the modes, the overlays of the edit
// modes, the new day, the popups that need the scene, the placed kitchen props, the guests per floor,
// and where the HUD hands itself to the scene. The tavern scene's adapter implements it over
// TavernController and the scene's other controllers.

#include <functional>
#include <span>

#include "engine/core/Component.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Handle.h"
#include "game/core/CameraMode.h"
#include "game/core/TavernData.h"

class BarController;
class ITavernSceneShell;
class UiController;

class IHudScene {
 public:
  // The mode the scene is in (TavernController::ActiveMode).
  virtual CameraMode ActiveMode() const = 0;
  // The camera is flying between two modes; the mode buttons wait for it.
  virtual bool IsCameraTransitionRunning() const = 0;
  // The prop being bought or moved is shown under the pointer (the rotate and floor hints follow it).
  virtual bool IsMovingPropShown() const = 0;
  // A text field has the keyboard: the speed hotkeys are text then.
  virtual bool IsTextFieldFocused() const = 0;
  // Goes to the mode (to that bar for Bar) and calls onArrived once the camera has arrived; back to
  // Normal calls it at once. A bar mode without a bar changes nothing.
  virtual void ChangeMode(CameraMode mode, BarController* bar, std::function<void()> onArrived) = 0;
  // The floor buttons: one floor up or down, as far as research allows.
  virtual void FloorUpClicked() = 0;
  virtual void FloorDownClicked() = 0;
  // The prop shop opens when the camera has arrived in the furnishing mode.
  virtual void OpenPropShop() = 0;
  // Furnishing mode for the hotel, which shows the room markers once the camera has arrived.
  virtual void ChangeToHotelMode(std::function<void()> onArrived) {
    ChangeMode(CameraMode::DinningRoom, nullptr, std::move(onArrived));
  }
  // The hotel shop opens when the camera has arrived in hotel mode.
  virtual void OpenHotelShop() {}
  // The bar panel of that bar opens with the bar mode.
  virtual void OpenBarShop(BarController& bar) = 0;
  // Every mode change first closes the bar panel and the prop shop (its turning preview stops).
  virtual void CloseShops() = 0;
  // Whether each shop panel is shown now (the ad timers run while one is).
  virtual bool IsStructureShopOpen() const { return false; }
  virtual bool IsPropShopOpen() const { return false; }
  virtual bool IsBarShopOpen() const { return false; }
  // The drawn areas of every light, or of every heating prop, in the edit modes.
  virtual void SetLightRangesVisibility(bool isVisible) = 0;
  virtual void SetHeatingRangesVisibility(bool isVisible) = 0;
  // The new-day button; a request while a new day is under way is ignored.
  virtual void OnStartNewDayClicked() = 0;
  virtual void SkipThiefSequence() = 0;
  // The screens that are handed the scene: the staff roster and the quests.
  virtual void OpenStaffPopup() = 0;
  virtual void OpenQuestsPopup() = 0;
  // The hire screen of a staff unlock by videos (its gold candidate in the first slot).
  virtual void OpenHireUnlockPopup(TavernData::StaffType) {}
  // The placed props of a kitchen kind (the warnings of an incomplete kitchen).
  virtual int CountPlacedKitchenProps(TavernData::KitchenPropType kind) const = 0;
  // Adds each customer in the tavern that is not a hotel guest to the entry of its floor; floors
  // outside the span are not counted.
  virtual void CountCustomersPerFloor(std::span<int> perFloor) const = 0;
  // The HUD built for the scene: the hub drives it every frame and asks the popup layer, the sounds
  // and the publisher through the shell.
  virtual void AttachHud(UiController& hud, ITavernSceneShell& shell) = 0;
  // What the HUD does at the end of every business day, after the ad hooks: the day's summary, then
  // the day-ended sound.
  virtual void SetBusinessDayEndedReactions(std::function<void()> openSummaryPopup,
                                            std::function<void()> playDayEnded) = 0;

 protected:
  ~IHudScene() = default;
};

// The HUD's weak reference to the scene: reads as none once the component answering the face is
// destroyed, so a late click or frame reaches nothing.
using HudSceneRef = engine::ComponentRef<IHudScene>;
