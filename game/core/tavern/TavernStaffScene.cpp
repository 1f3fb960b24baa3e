/*
 * Answers the staff's questions about the scene by forwarding them to the hub behind the tavern
 * handle, and keeps no state beyond that handle. Each method reads the handle at the time of the
 * call, so the hub may be set late or go away; the answer is then null, false or an empty span.
 */
#include "game/core/tavern/TavernStaffScene.h"

#include "game/core/tavern/EnvironmentSpawner.h"
#include "game/core/tavern/TavernController.h"
#include "game/core/tavern/TavernCustomerScene.h"

engine::Object* TavernStaffScene::SpawnPoint() const {
  return tavern ? tavern->SpawnPoint() : nullptr;
}

CustomerWalkPath* TavernStaffScene::CustomerPath() const {
  const TavernController* hub = tavern.get();
  return hub && hub->environmentSpawner ? hub->environmentSpawner->CustomerPath : nullptr;
}

engine::Component* TavernStaffScene::AgentScene() const {
  // The customers' adapter beside the hub answers the agents' visibility test.
  TavernController* hub = tavern.get();
  return hub ? hub->object().GetComponent<TavernCustomerScene>() : nullptr;
}

bool TavernStaffScene::IsInDinningRoomMode() const {
  return tavern && tavern->ActiveMode == TavernController::CameraMode::DinningRoom;
}

PropController* TavernStaffScene::FakePropBeingMoved() const {
  return tavern ? tavern->FakePropBeingMovedProp : nullptr;
}

// The span views the hub's own list without copying it, so it is for immediate use: a change to
// the list can leave it dangling.
std::span<PropController* const> TavernStaffScene::InstantiatedProps() const {
  return tavern ? std::span<PropController* const>(tavern->InstantiatedPropsList)
                : std::span<PropController* const>();
}

std::span<BarController* const> TavernStaffScene::InstantiatedBars() const {
  return tavern ? std::span<BarController* const>(tavern->InstantiatedBars)
                : std::span<BarController* const>();
}

std::span<KitchenProp* const> TavernStaffScene::InstantiatedCounters() const {
  return tavern ? std::span<KitchenProp* const>(tavern->InstantiatedCounters)
                : std::span<KitchenProp* const>();
}

std::span<MusiciansPodiumController* const> TavernStaffScene::InstantiatedMusicianPodiums() const {
  return tavern ? std::span<MusiciansPodiumController* const>(tavern->InstantiatedMusicianPodiums)
                : std::span<MusiciansPodiumController* const>();
}

PropController* TavernStaffScene::GetPropController(int propId) const {
  return tavern ? tavern->GetPropController(propId) : nullptr;
}

// The hub itself is the dock search; the pointer converts to its base type, and a null hub stays
// null.
StaffDockSearch* TavernStaffScene::DockSearch() const {
  return tavern.get();
}
