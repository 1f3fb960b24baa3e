#include "game/building/PropMovementController.h"

#include "game/building/MasterGridController.h"

void PropMovementController::Init(MasterGridController* masterGridController,
                                  UiController* /*uiController*/) {
  masterGridController_ = masterGridController;
}

engine::Vec3 PropMovementController::GetPropWorldPos(const PropState& propState) const {
  engine::Vec3 position = masterGridController_ ? masterGridController_->GetWorldPosition(
                                                      propState.X, propState.Y, propState.Level)
                                                : engine::Vec3(0.0f);
  position.y = static_cast<float>(propState.Level) * 4.0f;
  return position - engine::Vec3(0.5f, 0.0f, 0.5f) +
         engine::Vec3(static_cast<float>(propState.WorldWidth()) / 2.0f, 0.0f,
                      static_cast<float>(propState.WorldHeight()) / 2.0f);
}
