#include "game/core/tavern/ThiefSpawner.h"

#include "game/core/tavern/TavernController.h"
#include "game/ui/UiController.h"

// Until the thief comes with its own feature, the night passes without a theft.
engine::Routine ThiefSpawner::DoThiefRoutine(int barId) {
  static_cast<void>(barId);
  FinishThiefSequence();
  co_return;
}

void ThiefSpawner::FinishThiefSequence() {
  engine::Handle<TavernController> tavern(tavernController_);
  const auto startNextDay = [tavern] {
    TavernController* controller = tavern.get();
    if (!controller) return;
    controller->StartNextDay();
    if (controller->uiController) controller->uiController->DoTransition({}, false, false);
  };
  if (tavernController_->uiController) {
    tavernController_->uiController->DoTransition(startNextDay, true, false);
  } else {
    startNextDay();
  }
}
