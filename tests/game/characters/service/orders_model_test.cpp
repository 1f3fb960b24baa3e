/*
 * Checks the shared order queue: where new orders are inserted, how they are taken out and which
 * staff type may do which kind. Each test fills the queue through the model and compares the
 * customer ids in queue order. Subscribers are counted as well, because adding an order announces
 * itself while taking or deleting one does not. Orders are stamped with the running game time, so
 * the fixture has to supply a runtime.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "game/characters/service/OrdersModel.h"
#include "tests/support/GameTestServices.h"

namespace {

using T = OrdersModel::OrderType;
using TavernData::StaffType;

class OrdersModelTest : public ::testing::Test {
 protected:
  OrdersModelTest() { services.services().runtime = &rt; }
  // The runtime member is destroyed before the services, so the pointer is taken back while both
  // still exist.
  ~OrdersModelTest() override { services.services().runtime = nullptr; }

  OrdersModel& orders() { return *OrdersModel::I(); }
  void Add(int customerId, T type) {
    orders().AddOrder(customerId, type, 10 + customerId, DrinkType::None, FoodType::None, 0, nullptr, nullptr,
                      0, true, nullptr, nullptr);
  }
  // Reduces the queue to its customer ids, front first, so that one comparison covers both content
  // and order.
  std::vector<int> Customers() {
    std::vector<int> ids;
    for (const auto& order : orders().Orders)
      ids.push_back(order.CustomerId);
    return ids;
  }

  testsupport::GameTestServices services;
  engine::Runtime rt;
};

TEST_F(OrdersModelTest, AddOrderAppendsAnOrderMadeNowAndTellsTheSubscribers) {
  rt.Frame(2.5);  // the running game time is now 1/3 s (a long frame counts as at most that)
  int updates = 0;
  auto token = orders().OnOrdersUpdated.Subscribe([&] { ++updates; });
  engine::Object& holder = rt.CreateObject("Drinks holder");
  orders().AddOrder(7, T::Clean, 12, DrinkType::Beer, FoodType::None, 2, &holder, nullptr, 3, false, nullptr,
                    nullptr);
  // A second order, to show that the first keeps its place and that each addition is announced
  // once.
  Add(8, T::FillDrink);
  ASSERT_EQ(orders().Orders.size(), 2u);
  const OrdersModel::Order& order = orders().Orders[0];
  EXPECT_EQ(order.CustomerId, 7);
  EXPECT_EQ(order.OrderType, T::Clean);
  EXPECT_EQ(order.TableId, 12);
  EXPECT_EQ(order.DrinkType, DrinkType::Beer);
  EXPECT_EQ(order.Level, 2);
  EXPECT_EQ(order.CleanupObject, &holder);
  EXPECT_EQ(order.CustomerIndividualSittingId, 3);
  EXPECT_FALSE(order.ShouldDestroyCleanupObject);
  EXPECT_FLOAT_EQ(order.Time, rt.time().time());
  // Without this the comparison above would also pass if both times had stayed at 0.
  EXPECT_GT(order.Time, 0.0f);
  EXPECT_EQ(order.Counter, nullptr);
  EXPECT_EQ(updates, 2);

  // A cleanup object that goes away reads as none; the clone shares it.
  const OrdersModel::Order clone = order.DeepClone();
  EXPECT_EQ(clone.CleanupObject, &holder);
  rt.DestroyImmediate(holder);
  EXPECT_EQ(orders().Orders[0].CleanupObject, nullptr);
  EXPECT_EQ(clone.CleanupObject, nullptr);
}

TEST_F(OrdersModelTest, AChefOrderGoesRightBehindTheFront) {
  orders().AddChefOrder(1, T::ServeFood, 5, DrinkType::None, FoodType::Steak, 0, nullptr);
  EXPECT_EQ(Customers(), std::vector<int>{1}) << "an empty queue: at the front";
  orders().AddChefOrder(2, T::ServeFood, 5, DrinkType::None, FoodType::Steak, 0, nullptr);
  EXPECT_EQ(Customers(), (std::vector<int>{1, 2})) << "one order: behind it";
  Add(3, T::FillDrink);
  Add(4, T::FillDrink);
  // Counted from here on, so the additions that prepare the queue are left out.
  int updates = 0;
  auto token = orders().OnOrdersUpdated.Subscribe([&] { ++updates; });
  // The new order goes in at index 1: 1, 2, 3, 4 becomes 1, 5, 2, 3, 4. The front order is never
  // displaced.
  orders().AddChefOrder(5, T::ServeFood, 5, DrinkType::None, FoodType::Steak, 0, nullptr);
  EXPECT_EQ(Customers(), (std::vector<int>{1, 5, 2, 3, 4})) << "ahead of everything older but the front";
  EXPECT_EQ(orders().Orders[1].FoodType, FoodType::Steak);
  EXPECT_EQ(updates, 1);
}

TEST_F(OrdersModelTest, TakingAndRemovingOrders) {
  // Customer 7 appears three times, twice in a row. A deletion that moved on after removing an
  // entry would skip the second of the pair.
  for (int id : {7, 3, 7, 7, 5})
    Add(id, id == 3 ? T::MakeFood : T::FillDrink);
  EXPECT_EQ(orders().OrdersForChefCount(), 1);
  int updates = 0;
  auto token = orders().OnOrdersUpdated.Subscribe([&] { ++updates; });
  orders().DeleteExistingOrdersForCustomerId(7);
  EXPECT_EQ(Customers(), (std::vector<int>{3, 5}));

  const OrdersModel::Order taken = orders().GetAndRemoveOrder(1);
  EXPECT_EQ(taken.CustomerId, 5);
  EXPECT_EQ(Customers(), std::vector<int>{3});
  // One order is left, so index 1 is just past the end. A refused call must leave the queue as it
  // was.
  EXPECT_THROW(orders().GetAndRemoveOrder(1), std::out_of_range);
  EXPECT_THROW(orders().GetAndRemoveOrder(-1), std::out_of_range);
  EXPECT_EQ(Customers(), std::vector<int>{3});
  EXPECT_EQ(updates, 0) << "taking and deleting tell nobody";
}

TEST_F(OrdersModelTest, EachStaffTypeTakesItsOwnKindsOfOrder) {
  const std::string bartender = "FillDrink";
  const std::string waitress = "Serve Clean GetFoodOrder ServeFood CleanFood CleanRoom";
  const std::string chef = "MakeFood";
  struct Case {
    StaffType staff;
    std::string valid;
  };
  for (const Case& c : {Case{StaffType::Bartender, bartender}, Case{StaffType::Waitress, waitress},
                        Case{StaffType::Chef, chef}, Case{StaffType::Scientist, ""}}) {
    std::string valid;
    // Walks the whole enumeration and joins the accepted names, so the expected strings must
    // follow the order in which the types are declared. A kind wrongly accepted shows up as an
    // extra word.
    for (const T type : engine::EnumValues<T>()) {
      OrdersModel::Order order;
      order.OrderType = type;
      if (OrdersModel::IsOrderValidForStaffType(c.staff, order))
        valid += (valid.empty() ? "" : " ") + engine::EnumName(type);
    }
    EXPECT_EQ(valid, c.valid) << engine::EnumName(c.staff);
  }
  try {
    // A scientist has a rule that accepts nothing, while a guard has no rule at all and must raise
    // an error naming the type, not quietly return false.
    OrdersModel::IsOrderValidForStaffType(StaffType::Guard, OrdersModel::Order{});
    FAIL() << "a guard has no rule";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Unknown staff type: Guard");
  }
}

TEST_F(OrdersModelTest, ClearStartsTheNextVisitWithAnEmptyQueue) {
  Add(1, T::FillDrink);
  // The queue is fetched again after the call, so the check holds for whatever instance the model
  // then provides.
  OrdersModel::Clear();
  EXPECT_TRUE(orders().Orders.empty());
}

}  // namespace
