#pragma once

// A hired waitress: carries drinks from a bar's ready station to the customers, takes food orders at
// the table and reports them at the nearest kitchen counter with a chef, carries finished dishes to
// the customers and clears mugs and plates from the tables. Each job starts from an order won in the
// bidding; several drinks, and the clean-ups of one table, go in one trip.

#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/core/DrinkTypes.h"
#include "game/core/FoodTypes.h"
#include "game/staff/StaffBase.h"

class BarController;
class DrinksHolder;
class KitchenProp;

class WaiterController : public StaffBase {
 public:
  BRIMWOLD_MEMBER_ENUM(WaiterState, None = 0, GoingToCustomer = 1, GoingToStartPos = 2,
                       GoingToKitchenCounter = 3, GoingToClean = 4, GoingToCleanFood = 5,
                       GoingToCleanRoom = 6)

  // ---- Set with the template ---------------------------------------------------------------------
  engine::Handle<DrinksHolder> drinksHolder;
  // The body (the role figure).
  engine::Handle<engine::Object> meshRenderer;
  engine::Handle<engine::Object> foodParent;

  int activeTableId = -1;
  // The drinks still to deliver, in delivery order: (customer id, mug index).
  std::vector<std::pair<int, int>> customerTargets;
  engine::Handle<engine::Object> cleanupObject;
  std::optional<Order> activeOrder;
  WaiterState state = WaiterState::None;

  int MaxDrinksToCarry() const { return Info().NumberOfDrinksToCarry(); }

  void Setup(IStaffScene* tavernController, ICustomerRegistry* customerSpawner, const StaffInfo& info,
             bool isNewHire, OrderOverseer* orderOverseer) override;
  void ResetState() override;
  void StopEverything(bool shouldDestroyFired) override;

  void ExecuteServing();
  void ExecuteCleaning();
  void SortCustomersByDistance();
  bool IsCloseToTheTargetTable() const;
  bool IsCloseToTheTargetBed() const;
  std::optional<engine::Vec3> GetOffsetToCounter(const KitchenProp& counter) const;

 protected:
  void Update() override;
  void ReturnOrdersToQueue() override;

 private:
  engine::Routine StartServing(Order order, engine::Handle<BarController> bar);
  void StartCleaning(const Order& order);
  engine::Routine GoGetFoodOrder(Order order);
  engine::Routine StartServingFood(Order order, bool isServingAbandonedFood,
                                   engine::Handle<KitchenProp> counter);
  engine::Routine StartCleaningFood(Order order);
  engine::Routine StartCleaningRoom(Order order);
  // Drops the whole job: no route any more to the customer she walks to.
  void DropJob();
  // Walk-out when fired, else the walk to her base.
  void EndJobWalk();
  void DestroyCarriedPlates();
  // The mugs of the tray.
  int TrayMugCount() const;
  // The orders of a drinks trip not yet delivered, for the firing and route faults.
  std::vector<Order> tripOrders_;
};
