#pragma once

// The assignment rule of the order queue: an order goes to the employee with the lowest bid.
// Employees do not pick orders by themselves; every frame each free bartender, waitress and chef asks
// for the index of an order it should take. Main thread only.

#include "game/characters/service/OrdersModel.h"
#include "game/core/TavernData.h"

// An employee agent as the bidding sees it. StaffBase implements it: Id is its record's id,
// GetCostForOrder its bid, negative when it does not bid. A bid must not change the queue.
class IOrderBidder {
 public:
  virtual int Id() const = 0;
  virtual float GetCostForOrder(const OrdersModel::Order& order, bool shouldDoCleanOrders) = 0;

 protected:
  ~IOrderBidder() = default;
};

// The scene hub's list of employee agents (TavernController::InstantiatedStaff), in list order; an
// entry may be none.
class IStaffRoster {
 public:
  virtual int InstantiatedStaffCount() const = 0;
  virtual IOrderBidder* GetInstantiatedStaff(int index) const = 0;

 protected:
  ~IStaffRoster() = default;
};

class OrderOverseer {
 public:
  // The hub makes one at its initialisation and outlives it.
  explicit OrderOverseer(const IStaffRoster& tavernController) : tavernController(&tavernController) {}

  // The index of the queued order that the employee of that type and id should take now, or -1.
  // The first three orders are examined on every call, the rest in a rotation: the indices orderMod,
  // orderMod + 30, ... (each employee advances its orderMod by one modulo 30 per frame).
  int GetPreferredOrderIndex(TavernData::StaffType staffType, int id, int orderMod) const;
  // The id of the cheapest employee for the order: the lowest non-negative bid, the first in the
  // list on ties; -1 when nobody bids.
  int GetBestCandidateForOrder(const OrdersModel::Order& order, bool shouldDoCleanOrders) const;

  static constexpr int OrderModStep = 30;

 private:
  bool IsPreferred(TavernData::StaffType staffType, int id, int index, bool shouldDoCleanOrders) const;

  const IStaffRoster* tavernController;
};
