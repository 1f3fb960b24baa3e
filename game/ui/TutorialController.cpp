#include "game/ui/TutorialController.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/PopupOpener.h"

void TutorialController::DoQuestsPopupTutorial(engine::RectTransform* target) {
  ++questsHintsAsked_;
  StartRoutine(QuestsPopupTutorial(engine::Handle<engine::RectTransform>(target)));
}

engine::Routine TutorialController::QuestsPopupTutorial(engine::Handle<engine::RectTransform> target) {
  co_await engine::WaitForSecondsRealtime{0.5f};
  popupHandTarget_ = target;
  co_await engine::WaitUntil{[this] {
    const bool popupOpen = PopupOpener::I && PopupOpener::I->NumberOfPopups() > 0;
    return !popupOpen || runtime().input().GetMouseButton(0);
  }};
  popupHandTarget_ = {};
}
