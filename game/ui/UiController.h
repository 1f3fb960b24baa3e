#pragma once

// The tavern scene's HUD. Only what the scene's controller calls is here; the HUD itself is filled in
// by its own feature later.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/math/Vector.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TransitionController.h"

class UiController : public engine::Component {
 public:
  // The scene's full-screen fade.
  engine::Handle<TransitionController> transitionController;

  // Normal speed, as the HUD starts.
  virtual void Init() {
    TemporaryModel::I()->GameSpeed = 1;
    SetTimeScaleFromGameSpeed();
  }
  virtual void LateTick() {}
  virtual void OnBackButtonClick() {}
  virtual void SetAllTimeControlButtonsActive(bool isActive) { static_cast<void>(isActive); }
  // The engine's time scale becomes TemporaryModel::GameSpeed again.
  virtual void SetTimeScaleFromGameSpeed() {
    runtime().time().set_timeScale(static_cast<float>(TemporaryModel::I()->GameSpeed));
  }
  virtual void RefreshTimeButtons() {}
  virtual void OnLevelChanged() {}
  virtual void OnResearchDone(bool isKitchenUnlocked, bool areEventsUnlocked, bool isHotelUnlocked) {
    static_cast<void>(isKitchenUnlocked);
    static_cast<void>(areEventsUnlocked);
    static_cast<void>(isHotelUnlocked);
  }
  // Covers (isFadeIn) or uncovers the screen, then runs the callback; without a fade, at once.
  virtual void DoTransition(std::function<void()> callback, bool isFadeIn, bool hasLoadingText) {
    if (TransitionController* fade = transitionController.get()) {
      fade->DoTransition(std::move(callback), isFadeIn, hasLoadingText);
    } else if (callback) {
      callback();
    }
  }
  virtual void CreateFlyingCurrency(int amount, const engine::Vec3& position, bool shouldCheckFloor,
                                    const std::string& currencyText) {
    static_cast<void>(amount);
    static_cast<void>(position);
    static_cast<void>(shouldCheckFloor);
    static_cast<void>(currencyText);
  }
};
