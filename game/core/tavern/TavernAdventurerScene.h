#pragma once

// The tavern scene as the adventurers see it: a component beside the scene hub that answers
// IAdventurerScene from TavernController and its environment. Without the hub every answer is none.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/progression/IAdventurerScene.h"

class TavernController;

class TavernAdventurerScene : public engine::Component, public IAdventurerScene {
 public:
  engine::Handle<TavernController> tavern;

  engine::Object* SpawnPoint() const override;
  CustomerWalkPath* CustomerPath() const override;
  engine::Component* AgentScene() const override;
  AdventurerTableController* InstantiatedAdventurerTable() const override;
};
