#pragma once

// The tavern scene as the customers and their spawner see it: a component beside the scene hub that
// answers ICustomerScene (and the agents' IAgentScene) from TavernController. The day-summary hook is
// the interface's to set; without it the end of the day only reaches the ad hooks.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/characters/ICustomerScene.h"
#include "game/characters/agents/AiAgentSeams.h"

class TavernController;

class TavernCustomerScene : public engine::Component, public ICustomerScene, public IAgentScene {
 public:
  engine::Handle<TavernController> tavern;
  // The HUD's: the day's summary (first tab, no customer selected, through the popup scheduler) and
  // the day-ended sound.
  std::function<void()> OpenSummaryPopup;
  std::function<void()> PlayDayEnded;

  engine::Object* SpawnPoint() const override;
  std::span<PropController* const> InstantiatedProps() const override;
  engine::Vec3 GetPropWorldPos(const PropState& state) const override;
  MasterGridController* MasterGrid() const override;
  bool IsTargetVisibleFromAnyLight(const engine::Vec3& position) const override;
  bool IsTargetVisibleFromAnyHeating(const engine::Vec3& position) const override;
  bool HasStaffReadyToWork(TavernData::StaffType staffType) const override;
  void AbandonAllDrinksAndFood(int customerId) override;
  engine::Object* DrinkAndFoodParent() const override;
  void CreateFlyingCurrency(int amount, const engine::Vec3& position, bool checkLevel) override;
  void OnBusinessDayEnded() override;

  bool IsPersonVisibleFromFloorTiles(const engine::Vec3& position) const override;
};
