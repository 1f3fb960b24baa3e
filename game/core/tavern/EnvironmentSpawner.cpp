/*
 * Builds the surroundings and the customers' walking path for a tavern type from templates,
 * callables that attach their result to this object. Setup picks the pair, makes the surroundings,
 * publishes handles to their parts and then makes and initialises the path.
 */
#include "game/core/tavern/EnvironmentSpawner.h"

#include <string>
#include <utility>

#include "engine/core/EnumInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/building/RemovablePropsContainer.h"
#include "game/characters/CustomerWalkPath.h"
#include "game/core/tavern/EnvironmentReferences.h"
#include "game/core/tavern/TavernNameBoard.h"

void EnvironmentSpawner::Setup(AllSavableModels::TavernType tavernType, PropWorldPos getPropWorldPos) {
  // A repeated call must not build a second set on top of the first.
  if (currentEnvironment_) return;
  using Type = AllSavableModels::TavernType;
  const EnvironmentTemplate* environment = nullptr;
  const WalkPathTemplate* walkPath = nullptr;
  switch (tavernType) {
    case Type::Base:
      environment = &environmentBase, walkPath = &walkPathBase;
      break;
    case Type::Winter:
      environment = &environmentWinter, walkPath = &walkPathWinter;
      break;
    case Type::Beach:
      environment = &environmentBeach, walkPath = &walkPathBeach;
      break;
    default:
      break;
  }
  // Both templates are checked before either runs, so a type lacking one of them gets nothing
  // rather than half a scene.
  if (!environment || !*environment || !walkPath || !*walkPath) {
    // Town has no surroundings of its own yet; any other type without them is a scene fault.
    if (tavernType != Type::Town)
      engine::Log::Warning("The tavern type " + std::string(engine::EnumName(tavernType)) +
                           " has no surroundings: none are made");
    return;
  }
  EnvironmentReferences& references = (*environment)(object(), getPropWorldPos);
  currentEnvironment_ = engine::Handle<EnvironmentReferences>(&references);
  if (TavernNameBoardController* board = references.TavernNameBoard.get())
    TavernNameBoard = board->object().handle();
  // The removable objects got their boxes as they were made from the save, on the beach as elsewhere.
  RemovableProps = references.RemovablePropsContainer;
  CustomerWalkPath& path = (*walkPath)(object());
  CustomerPath = &path;
  // A pool that is already assigned is reused; otherwise one is made under this object, since Init
  // below needs an existing one.
  engine::Object* pool = customerPool.get();
  if (!pool) {
    pool = &runtime().CreateObject("CustomerPool", &object());
    customerPool = pool->handle();
  }
  path.Init(*pool);
}
