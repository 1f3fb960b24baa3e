#pragma once

// The global queue of service orders of a business day: customers put their wishes in (a drink, a
// food order, a table or room to clean), staff their follow-up jobs (a drink or dish to carry, a dish
// to cook). Not saved. Main thread only.

#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/core/DrinkTypes.h"
#include "game/core/FoodTypes.h"
#include "game/core/TavernData.h"

// The props an order may point at; the building and staff code define them.
class SittingProp;
class BedPropController;
class BarController;
class KitchenCounterController;

class OrdersModel {
 public:
  BRIMWOLD_MEMBER_ENUM(OrderType, FillDrink = 0, Serve = 1, Clean = 2, GetFoodOrder = 3, ServeFood = 4,
                       CleanFood = 5, MakeFood = 6, CleanRoom = 7)

  // One job. The referenced scene objects are not owned and may disappear while the order waits
  // (a prop sold, a dish destroyed): they then read as none.
  struct Order {
    int CustomerId = 0;
    OrdersModel::OrderType OrderType = OrdersModel::OrderType::FillDrink;
    // The customer's table; -1 for a hotel room.
    int TableId = 0;
    ::DrinkType DrinkType = ::DrinkType::None;
    ::FoodType FoodType = ::FoodType::None;
    // What a cleaning job clears away: the customer's drinks holder or dish.
    engine::Handle<engine::Object> CleanupObject;
    engine::Handle<SittingProp> CustomerBench;
    engine::Handle<BedPropController> CustomerBed;
    // The customer's place within CustomerBench.
    int CustomerIndividualSittingId = 0;
    // True: the cleaning destroys the cleanup object; false: it only hides the object's children.
    bool ShouldDestroyCleanupObject = false;
    // The running game time when the order was made; service times subtract it.
    float Time = 0;
    int Level = 0;
    // The bar whose ready station holds the drink of a Serve job.
    engine::Handle<BarController> Bar;
    // The counter whose ready station holds the dish of a ServeFood job.
    engine::Handle<KitchenCounterController> Counter;

    // Every field copied; the referenced scene objects are shared.
    Order DeepClone() const { return *this; }
  };

  // The queue; index 0 is the front.
  std::vector<Order> Orders;
  // After AddOrder and AddChefOrder.
  engine::Event<> OnOrdersUpdated;

  // Made with an empty queue on first use.
  static OrdersModel* I();
  // Drops the instance, so that the next visit to the tavern starts with an empty queue.
  static void Clear();

  // Appends an order made now (Counter none).
  void AddOrder(int customerId, OrderType orderType, int tableId, ::DrinkType drinkType, ::FoodType foodType,
                int level, engine::Handle<engine::Object> cleanupObject,
                engine::Handle<SittingProp> customerBench, int customerIndividualSittingId,
                bool shouldDestroyCleanupObject, engine::Handle<BedPropController> customerBed,
                engine::Handle<BarController> bar);
  // Puts an order made now right behind the front order (at the front of an empty queue), so that a
  // cooked dish is served ahead of everything older.
  void AddChefOrder(int customerId, OrderType orderType, int tableId, ::DrinkType drinkType,
                    ::FoodType foodType, int level, engine::Handle<KitchenCounterController> counter);
  // Throws std::out_of_range for an index outside the queue.
  Order GetAndRemoveOrder(int index);
  // The other orders keep their order.
  void DeleteExistingOrdersForCustomerId(int customerId);
  // Queued MakeFood orders.
  int OrdersForChefCount() const;

  // Bartenders fill drinks; waitresses serve, clean and take food orders; chefs cook; scientists take
  // nothing. Throws std::invalid_argument "Unknown staff type: Guard" for a type without a rule.
  static bool IsOrderValidForStaffType(TavernData::StaffType staffType, const Order& order);

 private:
  void RaiseUpdated();
};
