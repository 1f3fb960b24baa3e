/*
 * Answers each query afresh from the tavern hub through a handle and stores no results, so they
 * follow whatever the hub has at that moment.
 */
#include "game/core/tavern/TavernAdventurerScene.h"

#include "game/core/tavern/EnvironmentSpawner.h"
#include "game/core/tavern/TavernController.h"

engine::Object* TavernAdventurerScene::SpawnPoint() const {
  return tavern ? tavern->SpawnPoint() : nullptr;
}

CustomerWalkPath* TavernAdventurerScene::CustomerPath() const {
  const TavernController* hub = tavern.get();
  // The path lies two steps away, so both the hub and its spawner must exist.
  return hub && hub->environmentSpawner ? hub->environmentSpawner->CustomerPath : nullptr;
}

engine::Component* TavernAdventurerScene::AgentScene() const {
  return tavern.get();
}

AdventurerTableController* TavernAdventurerScene::InstantiatedAdventurerTable() const {
  return tavern ? tavern->InstantiatedAdventurerTable : nullptr;
}
