#pragma once

// What the customers and their spawner ask of the tavern scene: the entrance, the placed props and
// where they stand, light and heating coverage, whether staff are ready to work, the hub's parent for
// drinks and dishes left on tables, and the scene's reactions to money earned and to the day's end.
// The tavern scene's adapter implements it over TavernController; tests implement it directly.

#include <span>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "game/core/TavernData.h"

class MasterGridController;
class PropController;

class ICustomerScene {
 public:
  // The tavern's entrance (TavernController::SpawnPoint), the road's central point.
  virtual engine::Object* SpawnPoint() const = 0;
  virtual std::span<PropController* const> InstantiatedProps() const = 0;
  virtual engine::Vec3 GetPropWorldPos(const PropState& state) const = 0;
  virtual MasterGridController* MasterGrid() const = 0;
  virtual bool IsTargetVisibleFromAnyLight(const engine::Vec3& position) const = 0;
  virtual bool IsTargetVisibleFromAnyHeating(const engine::Vec3& position) const = 0;
  // An employee of that type is hired and its agent is in the scene, ready to work.
  virtual bool HasStaffReadyToWork(TavernData::StaffType staffType) const = 0;
  // The drinks and dishes waiting for the customer at every bar and kitchen counter become abandoned.
  virtual void AbandonAllDrinksAndFood(int customerId) = 0;
  // Where drinks holders and dishes left on the tables are parented; none keeps them where they are.
  virtual engine::Object* DrinkAndFoodParent() const = 0;
  // A coin label rising from the position (UiController::CreateFlyingCurrency).
  virtual void CreateFlyingCurrency(int amount, const engine::Vec3& position, bool checkLevel) = 0;
  // The business day is over: the ad hooks 32 and 33, the day summary and the day-ended sound.
  virtual void OnBusinessDayEnded() = 0;

 protected:
  ~ICustomerScene() = default;
};
