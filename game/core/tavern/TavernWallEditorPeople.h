#pragma once

// Who is in the tavern, for the wall editor: it must neither build a wall through someone nor leave
// anyone standing on a floor it takes away.

#include "engine/core/Component.h"
#include "game/building/WallEditorController.h"

class TavernController;

class TavernWallEditorPeople : public engine::Component, public IWallEditorPeople {
 public:
  TavernController* tavern = nullptr;

  std::vector<Person> PeopleInTavern() const override;
  void StopEmployee(engine::Component& agent) override;
  void DestroyFiredEmployee(engine::Component& agent) override;
  void DestroyCustomerImmediate(engine::Component& agent) override;
};
