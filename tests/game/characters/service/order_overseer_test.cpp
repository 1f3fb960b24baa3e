/*
 * Checks how orders are handed to staff, with fake employees whose bids are set by each test. A
 * query names a staff type, an employee id and a counter; the overseer picks out the orders that
 * suit the type, asks the whole roster for bids and answers with an index into the queue, or -1.
 * Orders live in the shared OrdersModel, so tests that go through several queues clear it in
 * between. The roster holds plain pointers to bidders local to each test and must be refilled
 * whenever those change.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "game/characters/service/OrderOverseer.h"
#include "game/core/TemporaryModel.h"
#include "tests/support/GameTestServices.h"

namespace {

using T = OrdersModel::OrderType;
using TavernData::StaffType;

// An employee whose bid is a function of the order; it records the clean-order flag it was given.
class FakeBidder : public IOrderBidder {
 public:
  FakeBidder(int id, std::function<float(const OrdersModel::Order&)> bid) : id_(id), bid_(std::move(bid)) {}
  int Id() const override { return id_; }
  float GetCostForOrder(const OrdersModel::Order& order, bool shouldDoCleanOrders) override {
    // One entry is added for each bid asked, so an empty list means this employee was never
    // consulted.
    flags.push_back(shouldDoCleanOrders);
    return bid_(order);
  }
  std::vector<bool> flags;

 private:
  int id_;
  std::function<float(const OrdersModel::Order&)> bid_;
};

// Hands out the bidders in list order, which is the order that decides ties. It does not own them.
class FakeRoster : public IStaffRoster {
 public:
  int InstantiatedStaffCount() const override { return static_cast<int>(staff.size()); }
  IOrderBidder* GetInstantiatedStaff(int index) const override {
    return staff[static_cast<std::size_t>(index)];
  }
  std::vector<IOrderBidder*> staff;
};

class OrderOverseerTest : public ::testing::Test {
 protected:
  // Gives each order its queue position as customer id, so a bid table can be indexed by position.
  void Queue(std::vector<T> types) {
    for (std::size_t i = 0; i < types.size(); ++i)
      OrdersModel::I()->AddOrder(static_cast<int>(i), types[i], 0, DrinkType::None, FoodType::None, 0,
                                 nullptr, nullptr, 0, true, nullptr, nullptr);
  }
  static std::function<float(const OrdersModel::Order&)> Costs(std::vector<float> byCustomer) {
    // The table is captured by value, because the parameter is gone by the time the bid is asked.
    // It needs an entry for each queued order that may be bid on.
    return [byCustomer](const OrdersModel::Order& order) {
      return byCustomer[static_cast<std::size_t>(order.CustomerId)];
    };
  }

  testsupport::GameTestServices services;
  FakeRoster roster;
  // Built from the roster, so it has to be declared after it.
  OrderOverseer overseer{roster};
};

TEST_F(OrderOverseerTest, TheLowestNonNegativeBidWinsAndTheFirstInTheListOnTies) {
  Queue({T::Serve});
  struct Case {
    const char* name;
    std::vector<float> bids;
    // Index into bids, or -1 when nobody should win.
    int winner;
  };
  const Case cases[] = {
      {"lowest bid", {12.0f, 5.0f, 9.0f}, 1},
      {"a tie goes to the earlier one", {5.0f, 7.0f, 5.0f}, 0},
      {"negative bids do not count", {-1.0f, 8.0f, -3.4028235e38f}, 1},
      {"zero is a bid", {3.0f, 0.0f, 0.0f}, 1},
      {"nobody bids", {-1.0f, -1.0f, -1.0f}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Employee ids start at 10 so that they cannot be mistaken for indexes. With bids 12, 5 and 9
    // the winner is index 1, which is id 11.
    FakeBidder a(10, Costs({c.bids[0]})), b(11, Costs({c.bids[1]})), d(12, Costs({c.bids[2]}));
    roster.staff = {&a, &b, &d};
    const int winner = c.winner < 0 ? -1 : 10 + c.winner;
    EXPECT_EQ(overseer.GetBestCandidateForOrder(OrdersModel::I()->Orders[0], true), winner);
    // Only the winner is handed the order.
    for (int id = 10; id <= 12; ++id)
      EXPECT_EQ(overseer.GetPreferredOrderIndex(StaffType::Waitress, id, 0), id == winner ? 0 : -1);
  }
  // The bidders ended with the loop body, so their pointers are dropped before the overseer is
  // asked again.
  roster.staff.clear();
  EXPECT_EQ(overseer.GetBestCandidateForOrder(OrdersModel::I()->Orders[0], true), -1) << "no staff";
}

TEST_F(OrderOverseerTest, OnlyOrdersValidForTheStaffTypeAreOffered) {
  // The single employee bids on everything, so only the staff type decides. The expected results
  // are queue positions: cooking at 0, cleaning at 1, pouring at 2.
  Queue({T::MakeFood, T::Clean, T::FillDrink});
  FakeBidder anyone(1, [](const OrdersModel::Order&) { return 1.0f; });
  roster.staff = {&anyone};
  EXPECT_EQ(overseer.GetPreferredOrderIndex(StaffType::Bartender, 1, 0), 2);
  EXPECT_EQ(overseer.GetPreferredOrderIndex(StaffType::Waitress, 1, 0), 1);
  EXPECT_EQ(overseer.GetPreferredOrderIndex(StaffType::Chef, 1, 0), 0);
  EXPECT_EQ(overseer.GetPreferredOrderIndex(StaffType::Scientist, 1, 0), -1);
}

TEST_F(OrderOverseerTest, NobodyGetsAnOrderWhileRoutesAreRecalculated) {
  Queue({T::FillDrink, T::FillDrink});
  FakeBidder bartender(1, [](const OrdersModel::Order&) { return 1.0f; });
  roster.staff = {&bartender};
  // The same query succeeds once the flag is cleared, so the refusal comes from the flag alone and
  // happens before any bid is asked.
  TemporaryModel::I()->StopLookingForOrders = true;
  EXPECT_EQ(overseer.GetPreferredOrderIndex(StaffType::Bartender, 1, 0), -1);
  EXPECT_TRUE(bartender.flags.empty()) << "no bids asked";
  TemporaryModel::I()->StopLookingForOrders = false;
  EXPECT_EQ(overseer.GetPreferredOrderIndex(StaffType::Bartender, 1, 0), 0);
}

TEST_F(OrderOverseerTest, CleaningIsHeldBackOnlyWhileSomethingWaitsToBeServed) {
  struct Case {
    const char* name;
    std::vector<T> queue;
    // The flag each bidder should be given. Pouring and cooking are work for the bartender and the
    // chef, so they do not hold a waitress back from cleaning.
    bool shouldDoCleanOrders;
  };
  const Case cases[] = {
      {"a drink to serve", {T::Clean, T::Serve}, false},
      {"a food order to take", {T::CleanFood, T::GetFoodOrder}, false},
      {"a dish to serve", {T::Clean, T::ServeFood}, false},
      {"a drink still to pour", {T::Clean, T::FillDrink}, true},
      {"a dish still to cook", {T::Clean, T::MakeFood}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrdersModel::Clear();
    Queue(c.queue);
    FakeBidder waitress(1, [](const OrdersModel::Order&) { return 1.0f; });
    roster.staff = {&waitress};
    // The chosen index does not matter here, only the flag passed along with the bids.
    overseer.GetPreferredOrderIndex(StaffType::Waitress, 1, 0);
    // Without this check the loop below would pass even if no bid had been asked.
    ASSERT_FALSE(waitress.flags.empty());
    for (bool flag : waitress.flags)
      EXPECT_EQ(flag, c.shouldDoCleanOrders);
  }
  OrdersModel::Clear();
  FakeBidder idle(1, [](const OrdersModel::Order&) { return 1.0f; });
  roster.staff = {&idle};
  EXPECT_EQ(overseer.GetPreferredOrderIndex(StaffType::Waitress, 1, 0), -1) << "an empty queue";
}

TEST_F(OrderOverseerTest, BeyondTheFirstThreeTheQueueIsExaminedInARotation) {
  // Forty orders; the only one for a bartender at index 35.
  std::vector<T> queue(40, T::Clean);
  queue[35] = T::FillDrink;
  Queue(queue);
  FakeBidder bartender(4, [](const OrdersModel::Order&) { return 2.0f; });
  roster.staff = {&bartender};
  std::vector<int> found;
  for (int orderMod = 0; orderMod < 30; ++orderMod) {
    if (overseer.GetPreferredOrderIndex(StaffType::Bartender, 4, orderMod) == 35) found.push_back(orderMod);
  }
  // 35 is 30 + 5, so out of thirty counter values only 5 reaches that position.
  EXPECT_EQ(found, std::vector<int>{5});

  // The front three every time, whatever the counter.
  OrdersModel::Clear();
  Queue({T::Clean, T::Clean, T::FillDrink, T::Clean});
  // A queue of four has no position for 17, yet index 2 is found because the front is looked at
  // each time.
  EXPECT_EQ(overseer.GetPreferredOrderIndex(StaffType::Bartender, 4, 17), 2);
  // A bid lost at the front: the rotation finds a later order this employee wins.
  OrdersModel::Clear();
  Queue({T::FillDrink, T::Clean, T::Clean, T::Clean, T::FillDrink});
  // The closer one wins the front order with 1 against 3 and loses the last with 9 against 3.
  // Counter 4 reaches that last order for the other employee; counter 3 reaches only a cleaning
  // order, which is no work for a bartender.
  FakeBidder closer(5, Costs({1.0f, 9.0f, 9.0f, 9.0f, 9.0f}));
  FakeBidder farther(4, Costs({3.0f, 9.0f, 9.0f, 9.0f, 3.0f}));
  roster.staff = {&closer, &farther};
  EXPECT_EQ(overseer.GetPreferredOrderIndex(StaffType::Bartender, 4, 4), 4);
  EXPECT_EQ(overseer.GetPreferredOrderIndex(StaffType::Bartender, 4, 3), -1);
}

}  // namespace
