/*
 * Decides whether a point is lit and sells props whose wall or pillar is gone. The lighting test
 * uses the lights passed in, after the Beach tavern and the shop's preview have been tried; the
 * other methods walk the scene's spawned props. The support check first gathers the built walls
 * and pillars of the storeys, then sells through the scene while it walks the prop list.
 */
#include "game/building/TavernLightsController.h"

#include <vector>

#include "game/building/FieldOfView.h"
#include "game/building/ITavernScene.h"
#include "game/building/IWallEditorQueries.h"
#include "game/building/LightProp.h"
#include "game/core/AllSavableModels.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TemporaryModel.h"

namespace {

constexpr float kPillarSupport = 1.0f;
constexpr float kWallSupport = 1.5f;

bool AnyWithin(const std::vector<engine::Object*>& nodes, const engine::Vec3& position, float distance) {
  for (const engine::Object* node : nodes) {
    if (node && engine::Vector3::Distance(node->transform().position(), position) < distance) return true;
  }
  return false;
}

// False for null, for a prop that is not a LightProp and for a light without a glow range, so
// callers need no checks of their own.
bool Covers(const PropController* prop, const engine::Vec3& position) {
  const auto* light = dynamic_cast<const LightProp*>(prop);
  return light && light->GlowRange() && light->GlowRange()->IsTargetVisible(position);
}

}  // namespace

TavernLightsController::TavernLightsController(ITavernScene& tavernController)
    : tavernController(&tavernController) {}

bool TavernLightsController::IsTargetVisibleFromAnyLight(const engine::Vec3& position,
                                                         std::span<LightProp* const> lights) const {
  if (AllSavableModels::I && AllSavableModels::I->SelectedTavernType == AllSavableModels::TavernType::Beach)
    return true;
  const int floor = StructureModel::CalculateLevel(position.y);
  const PropController* preview = tavernController->FakePropBeingMoved();
  // The preview's own height is not looked at: it can light a point on the viewed storey and no
  // other.
  if (floor == TemporaryModel::I()->CurrentLevel && preview &&
      preview->PropType == TavernData::PropType::Light && Covers(preview, position))
    return true;
  for (const LightProp* light : lights) {
    if (!light || light->PropType != TavernData::PropType::Light) continue;
    if (StructureModel::CalculateLevel(light->transform().position().y) != floor) continue;
    if (Covers(light, position)) return true;
  }
  return false;
}

void TavernLightsController::SetLightRangesVisibility(bool isVisible) {
  for (PropController* prop : tavernController->InstantiatedProps()) {
    auto* light = dynamic_cast<LightProp*>(prop);
    if (light && light->PropType == TavernData::PropType::Light && light->GlowRange())
      light->GlowRange()->object().SetActive(isVisible);
  }
}

void TavernLightsController::RefreshLightRanges() {
  for (PropController* prop : tavernController->InstantiatedProps()) {
    auto* light = dynamic_cast<LightProp*>(prop);
    if (light && light->PropType == TavernData::PropType::Light && light->GlowRange())
      light->GlowRange()->DrawFieldOfView();
  }
}

void TavernLightsController::CheckIfAnyLightsShouldBeMovedToStash() {
  const IWallEditorQueries* wallEditor = tavernController->WallEditor();
  if (!wallEditor) return;
  const TechTreeModel* research = TechTreeModel::I();
  const int maxLevel = research ? research->MaxLevel() : 0;
  std::vector<engine::Object*> pillars;
  std::vector<engine::Object*> walls;
  for (int level = 0; level <= maxLevel; ++level) {
    const auto levelPillars = wallEditor->GetBuiltPillarsAtLevel(level);
    pillars.insert(pillars.end(), levelPillars.begin(), levelPillars.end());
    const auto levelWalls = wallEditor->GetBuiltWallsAtLevel(level);
    walls.insert(walls.end(), levelWalls.begin(), levelWalls.end());
  }

  std::size_t i = 0;
  // The size is read again on each pass because a sale shortens the list under the loop; i moves
  // on only past a prop that stays.
  while (i < tavernController->InstantiatedProps().size()) {
    const PropController* prop = tavernController->InstantiatedProps()[i];
    bool supported = true;
    if (prop && prop != tavernController->FakePropBeingMoved() && prop->Id != TavernModel::FakePropId) {
      const engine::Vec3 position = prop->transform().position();
      // With both flags set the pillar rule decides. A wall prop 1.2 from the nearest wall stays,
      // but one 1.2 from a pillar with no wall near is sold.
      if (prop->ShouldBeNearPillar) {
        supported = AnyWithin(pillars, position, kPillarSupport);
      } else if (prop->ShouldBeNearWall) {
        supported = AnyWithin(walls, position, kWallSupport) || AnyWithin(pillars, position, kPillarSupport);
      }
    }
    if (supported) {
      ++i;
      continue;
    }
    // The id is copied before the sale, as the prop may be gone afterwards. A null entry counts as
    // supported and never gets here.
    const int id = prop->Id;
    tavernController->SellProp(id);
    // The list has shrunk when the sale went through; a refused sale leaves the prop in place.
    const auto props = tavernController->InstantiatedProps();
    if (i < props.size() && props[i] && props[i]->Id == id) ++i;
  }
}
