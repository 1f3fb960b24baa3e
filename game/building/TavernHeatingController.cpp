/*
 * Answers whether a point is reached by a heater on its own storey, and shows or redraws the
 * heaters' glow ranges. The coverage test works on the list passed in, while the two range methods
 * walk the scene's spawned props. In each case a prop counts only if its PropType is Heating and
 * it has a glow range.
 */
#include "game/building/TavernHeatingController.h"

#include "game/building/FieldOfView.h"
#include "game/building/HeatingProp.h"
#include "game/building/ITavernScene.h"
#include "game/core/StructureModel.h"

TavernHeatingController::TavernHeatingController(ITavernScene& tavernController)
    : tavernController(&tavernController) {}

bool TavernHeatingController::IsTargetVisibleFromAnyHeating(const engine::Vec3& position,
                                                            std::span<HeatingProp* const> heats) const {
  const int floor = StructureModel::CalculateLevel(position.y);
  for (const HeatingProp* heat : heats) {
    if (!heat || heat->PropType != TavernData::PropType::Heating || !heat->GlowRange()) continue;
    // A heater one storey up or down is skipped before its range is asked.
    if (StructureModel::CalculateLevel(heat->transform().position().y) != floor) continue;
    if (heat->GlowRange()->IsTargetVisible(position)) return true;
  }
  return false;
}

void TavernHeatingController::SetHeatingRangesVisibility(bool isVisible) {
  for (PropController* prop : tavernController->InstantiatedProps()) {
    auto* heat = dynamic_cast<HeatingProp*>(prop);
    if (heat && heat->PropType == TavernData::PropType::Heating && heat->GlowRange())
      heat->GlowRange()->object().SetActive(isVisible);
  }
}

void TavernHeatingController::RefreshHeatingRanges() {
  for (PropController* prop : tavernController->InstantiatedProps()) {
    auto* heat = dynamic_cast<HeatingProp*>(prop);
    if (heat && heat->PropType == TavernData::PropType::Heating && heat->GlowRange())
      heat->GlowRange()->DrawFieldOfView();
  }
}
