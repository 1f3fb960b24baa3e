#pragma once

// What the adventurers (their spawner and figures) ask of the tavern scene: the entrance and the road,
// the component the agents' visibility test asks, and the adventurers' table. The tavern scene's
// adapter implements it over TavernController as a component on the hub's object; the adventurers
// keep it through a weak reference (AdventurerSceneRef), so it reads as none once the scene is gone.
// Main thread only.

#include "engine/core/Component.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Object.h"

class AdventurerTableController;
class CustomerWalkPath;

class IAdventurerScene {
 public:
  // The tavern's entrance (TavernController::SpawnPoint), the road's central point; none without it.
  virtual engine::Object* SpawnPoint() const = 0;
  // The road of passers-by that leaving adventurers join; none without the environment.
  virtual CustomerWalkPath* CustomerPath() const = 0;
  // The component the agents' visibility test asks (AiAgentBase::SetAgentScene): the hub.
  virtual engine::Component* AgentScene() const = 0;
  // The placed adventurers' table (at most one may be bought); none when there is none.
  virtual AdventurerTableController* InstantiatedAdventurerTable() const = 0;

 protected:
  ~IAdventurerScene() = default;
};

using AdventurerSceneRef = engine::ComponentRef<IAdventurerScene>;
