/*
 * Decides which queued order an employee should take, without removing it or changing any state of
 * its own. For each examined order it first checks that the staff type fits, then polls the whole
 * roster and accepts only if the asking employee wins. The returned index refers to the live
 * queue, so it must be used before the queue changes.
 */
#include "game/characters/service/OrderOverseer.h"

#include <cstddef>
#include <limits>

#include "game/core/TemporaryModel.h"

namespace {

// True when no serving work is queued, which includes an empty queue. Clean plus MakeFood gives
// true; one added ServeFood makes it false.
bool ShouldDoCleanOrders(const std::vector<OrdersModel::Order>& orders) {
  using T = OrdersModel::OrderType;
  for (const OrdersModel::Order& order : orders) {
    if (order.OrderType == T::Serve || order.OrderType == T::GetFoodOrder || order.OrderType == T::ServeFood)
      return false;
  }
  return true;
}

}  // namespace

bool OrderOverseer::IsPreferred(TavernData::StaffType staffType, int id, int index,
                                bool shouldDoCleanOrders) const {
  const std::vector<OrdersModel::Order>& orders = OrdersModel::I()->Orders;
  // A bid that changed the queue must not send us past its end.
  if (index >= static_cast<int>(orders.size())) return false;
  const OrdersModel::Order& order = orders[static_cast<std::size_t>(index)];
  // The cheap type check comes first, so the roster is not polled for orders this employee cannot
  // take.
  return OrdersModel::IsOrderValidForStaffType(staffType, order) &&
         GetBestCandidateForOrder(order, shouldDoCleanOrders) == id;
}

int OrderOverseer::GetPreferredOrderIndex(TavernData::StaffType staffType, int id, int orderMod) const {
  if (TemporaryModel::I()->StopLookingForOrders) return -1;
  const std::vector<OrdersModel::Order>& orders = OrdersModel::I()->Orders;
  const int n = static_cast<int>(orders.size());
  const bool shouldDoCleanOrders = ShouldDoCleanOrders(orders);
  for (int i = 0; i < 3 && i < n; ++i) {
    if (IsPreferred(staffType, id, i, shouldDoCleanOrders)) return i;
  }
  // With 70 orders and orderMod 5 this visits 5, 35 and 65. A negative start is skipped until a
  // step brings it to zero or above.
  for (int j = orderMod; j < n; j += OrderModStep) {
    if (j >= 0 && IsPreferred(staffType, id, j, shouldDoCleanOrders)) return j;
  }
  return -1;
}

int OrderOverseer::GetBestCandidateForOrder(const OrdersModel::Order& order, bool shouldDoCleanOrders) const {
  const int count = tavernController->InstantiatedStaffCount();
  if (count <= 0) return -1;
  float best = std::numeric_limits<float>::max();
  int result = -1;
  for (int i = 0; i < count; ++i) {
    IOrderBidder* agent = tavernController->GetInstantiatedStaff(i);
    if (!agent) continue;
    const float cost = agent->GetCostForOrder(order, shouldDoCleanOrders);
    // A negative bid (or no number at all) is no bid.
    if (cost >= 0.0f && cost < best) {
      best = cost;
      result = agent->Id();
    }
  }
  return result;
}
