/*
 * Moves the game to another tavern type by way of an intermediate scene. SelectTavern vets the
 * request and starts the transition, whose callback stores the type in a static and loads the
 * transit scene. There Start copies the static into the save root before it loads the tavern
 * scene, so the new scene finds the type already current.
 */
#include "game/core/shell/TavernTypeSwitch.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/core/shell/SceneIndices.h"
#include "game/ui/TransitionController.h"

AllSavableModels::TavernType SceneTransitionHelper::NewTavernType = AllSavableModels::TavernType::Base;

namespace {

// Town has no model to look for here, so choosing it ends in the warning.
bool HasModels(const AllSavableModels& root, AllSavableModels::TavernType type) {
  switch (type) {
    case AllSavableModels::TavernType::Base:
      return root.TavernModelBase != nullptr;
    case AllSavableModels::TavernType::Winter:
      return root.TavernModelWinter != nullptr;
    case AllSavableModels::TavernType::Beach:
      return root.TavernModelBeach != nullptr;
    case AllSavableModels::TavernType::Town:
      break;
  }
  return false;
}

}  // namespace

void TavernTypeSwitchController::SelectTavern(int tavernType) {
  AllSavableModels* root = AllSavableModels::I;
  if (!root) return;
  const auto type = static_cast<AllSavableModels::TavernType>(tavernType);
  if (type == root->SelectedTavernType) return;
  if (!HasModels(*root, type)) {
    engine::Log::Warning("No tavern of type " + std::to_string(tavernType) + " in this game");
    return;
  }
  TransitionController* transition = transitionController.get();
  if (!transition) return;
  // The callback captures the runtime and not this component, so it needs nothing from the
  // component when it runs.
  engine::Runtime* runtime = &this->runtime();
  transition->DoTransition(
      [runtime, type] {
        SceneTransitionHelper::NewTavernType = type;
        runtime->scenes().LoadScene(SceneIndices::Transit);
      },
      true, true);
}

void SceneTransitionHelper::Start() {
  if (AllSavableModels* root = AllSavableModels::I) root->SelectedTavernType = NewTavernType;
  runtime().scenes().LoadScene(SceneIndices::Tavern);
}
