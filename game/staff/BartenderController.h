#pragma once

// A hired bartender: takes the FillDrink orders of its bar, pours as many drinks of one kind as it can
// carry from the closest barrel, and puts them on the bar's ready station under Serve orders for the
// waitresses. A drink whose customer has gone stays there for the next customer who orders it.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/core/DrinkTypes.h"
#include "game/staff/StaffBase.h"

class BarController;

class BartenderController : public StaffBase {
 public:
  // The mugs in the hands: at least as many as the most drinks a bartender carries.
  std::vector<engine::Handle<engine::Object>> beerMugs;
  // The body (the role figure).
  engine::Handle<engine::Object> meshRenderer;
  bool shouldOverrideWalkingAnimation = false;

  // The bar of the hub whose id is the record's dock, or none.
  BarController* Bar() const;
  int MaxDrinksToCarry() const { return Info().NumberOfDrinksToCarry(); }

  void Setup(IStaffScene* tavernController, ICustomerRegistry* customerSpawner, const StaffInfo& info,
             bool isNewHire, OrderOverseer* orderOverseer) override;
  void ResetState() override;
  void StopEverything(bool shouldDestroyFired) override;
  void OnFired() override;

  // The orders of the job under way, for tests and the fault handling.
  const std::vector<Order>& TakenOrders() const { return takenOrders_; }
  int DrinksFilled() const { return drinksFilled_; }

 protected:
  void Update() override;
  void ReturnOrdersToQueue() override;

 private:
  engine::Routine GoFillDrink(Order order);
  engine::Routine TurnToFace(engine::Vec3 point, float duration);
  void ShowMugs(int count, DrinkType drinkType);
  void HideMugs();
  void AbortJob();

  std::vector<Order> takenOrders_;
  int drinksFilled_ = 0;
};
