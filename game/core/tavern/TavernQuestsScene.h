#pragma once

// The tavern scene as the quests screen sees it: a component beside the scene hub that answers
// IQuestsScene from TavernController. Without the hub every answer is none.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/progression/IQuestsScene.h"

class TavernController;

class TavernQuestsScene : public engine::Component, public IQuestsScene {
 public:
  engine::Handle<TavernController> tavern;

  // The hub's adapter, made on the hub's object on first use.
  static TavernQuestsScene& Of(TavernController& hub);

  StaffDockSearch* DockSearch() const override;
  void ShowStaffPortrait(engine::Object& slot, const TavernData::StaffInfo& staffInfo) override;
  TutorialController* Tutorial() override;
};
