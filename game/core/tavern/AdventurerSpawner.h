#pragma once

// Stand-in: the adventurers coming for quests (empty calls); replaced by the progression screens.
// Only the calls the scene's controller makes are here.

#include "engine/core/Component.h"

class TavernController;

class AdventurerSpawner : public engine::Component {
 public:
  virtual void Init(TavernController* tavernController) { static_cast<void>(tavernController); }
  virtual void OnNewDayStarted() {}
  virtual void Tick() {}
  virtual void OnEnterBuildMode() {}
  virtual void OnExitBuildMode() {}
  virtual void SendAllAdventurersHome(bool shouldDeleteFromModel, bool isForced) {
    static_cast<void>(shouldDeleteFromModel);
    static_cast<void>(isForced);
  }
};
