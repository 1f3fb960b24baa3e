#include "game/core/tavern/EnvironmentSpawner.h"

#include <utility>

#include "engine/render/models/ModelLibrary.h"
#include "game/building/RemovablePropsContainer.h"

void EnvironmentSpawner::Setup(AllSavableModels::TavernType tavernType, PropWorldPos getPropWorldPos) {
  static_cast<void>(tavernType);
  getPropWorldPos_ = std::move(getPropWorldPos);
  if (!RemovableProps) {
    RemovableProps = &RemovablePropsContainer::CreateForSavedObjects(
        object(), modelLibrary, modelLibrary ? modelLibrary->Find("tree") : nullptr, getPropWorldPos_);
  }
}
