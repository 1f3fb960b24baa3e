/*
 * Holds the single queue of tavern orders and the rules for entering and leaving it. Ordinary
 * orders join at the back, chef orders go in just behind the front one, and both ways notify
 * listeners. An order is taken out by its index, which shifts with every insertion or removal
 * ahead of it, so an index should be used at once.
 */
#include "game/characters/service/OrdersModel.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "game/core/GameServices.h"
#include "game/core/SingleInstances.h"

namespace {
// A function-local static is built on first use, so the holder is ready even if another static
// object's initialiser asks for it.
std::unique_ptr<OrdersModel>& Instance() {
  static std::unique_ptr<OrdersModel> instance;
  return instance;
}
}  // namespace

OrdersModel* OrdersModel::I() {
  auto& instance = Instance();
  if (!instance) {
    instance = std::make_unique<OrdersModel>();
    // Runs for each newly created instance, so a model made after Clear is registered again. The
    // holder's address stays the same throughout.
    SingleInstances::Register(&Instance(), [] { Instance().reset(); });
  }
  return instance.get();
}

// Destroys the model with its queued orders. Pointers obtained from I() dangle afterwards, and the
// next I() starts with an empty queue.
void OrdersModel::Clear() {
  Instance().reset();
}

void OrdersModel::RaiseUpdated() {
  if (!OnOrdersUpdated.empty()) OnOrdersUpdated.Invoke();
}

void OrdersModel::AddOrder(int customerId, OrderType orderType, int tableId, ::DrinkType drinkType,
                           ::FoodType foodType, int level, engine::Handle<engine::Object> cleanupObject,
                           engine::Handle<SittingProp> customerBench, int customerIndividualSittingId,
                           bool shouldDestroyCleanupObject, engine::Handle<BedPropController> customerBed,
                           engine::Handle<BarController> bar) {
  Order order;
  order.CustomerId = customerId;
  order.OrderType = orderType;
  order.TableId = tableId;
  order.DrinkType = drinkType;
  order.FoodType = foodType;
  order.CleanupObject = std::move(cleanupObject);
  order.CustomerBench = std::move(customerBench);
  order.CustomerBed = std::move(customerBed);
  order.CustomerIndividualSittingId = customerIndividualSittingId;
  order.ShouldDestroyCleanupObject = shouldDestroyCleanupObject;
  // Stamped with game time on entry, so callers do not supply it.
  order.Time = GameServices::GameTime();
  order.Level = level;
  order.Bar = std::move(bar);
  Orders.push_back(std::move(order));
  // Raised after the insertion, so listeners already find the new order in the queue.
  RaiseUpdated();
}

void OrdersModel::AddChefOrder(int customerId, OrderType orderType, int tableId, ::DrinkType drinkType,
                               ::FoodType foodType, int level,
                               engine::Handle<KitchenCounterController> counter) {
  Order order;
  order.CustomerId = customerId;
  order.OrderType = orderType;
  order.TableId = tableId;
  order.DrinkType = drinkType;
  order.FoodType = foodType;
  order.Time = GameServices::GameTime();
  order.Level = level;
  order.Counter = std::move(counter);
  // The front order keeps its place: A, B plus chef order C becomes A, C, B, and a further D gives
  // A, D, C, B, so later chef orders overtake earlier ones. Index 1 also lies within the first
  // three that OrderOverseer examines on every call.
  Orders.insert(Orders.begin() + (Orders.empty() ? 0 : 1), std::move(order));
  RaiseUpdated();
}

OrdersModel::Order OrdersModel::GetAndRemoveOrder(int index) {
  if (index < 0 || index >= static_cast<int>(Orders.size())) {
    throw std::out_of_range("Order index " + std::to_string(index) + " is outside the queue of " +
                            std::to_string(Orders.size()));
  }
  // Moved out before the erase, which would otherwise destroy it. Later orders then move down by
  // one, and no update event is raised.
  Order order = std::move(Orders[static_cast<std::size_t>(index)]);
  Orders.erase(Orders.begin() + index);
  return order;
}

void OrdersModel::DeleteExistingOrdersForCustomerId(int customerId) {
  // Removes every order of the customer, wherever it stands, and does nothing if there is none.
  // Indices obtained earlier may no longer match.
  std::erase_if(Orders, [customerId](const Order& order) { return order.CustomerId == customerId; });
}

int OrdersModel::OrdersForChefCount() const {
  return static_cast<int>(std::count_if(Orders.begin(), Orders.end(), [](const Order& order) {
    return order.OrderType == OrderType::MakeFood;
  }));
}

// Each order type accepted here belongs to one staff type only, so bartenders, waitresses and
// chefs never compete for the same order. A scientist takes none, while an unlisted staff type
// throws instead of passing as idle.
bool OrdersModel::IsOrderValidForStaffType(TavernData::StaffType staffType, const Order& order) {
  using T = OrderType;
  switch (staffType) {
    case TavernData::StaffType::Bartender:
      return order.OrderType == T::FillDrink;
    case TavernData::StaffType::Waitress:
      return order.OrderType == T::Serve || order.OrderType == T::Clean ||
             order.OrderType == T::GetFoodOrder || order.OrderType == T::ServeFood ||
             order.OrderType == T::CleanFood || order.OrderType == T::CleanRoom;
    case TavernData::StaffType::Chef:
      return order.OrderType == T::MakeFood;
    case TavernData::StaffType::Scientist:
      return false;
    default:
      throw std::invalid_argument("Unknown staff type: " + engine::EnumName(staffType));
  }
}
