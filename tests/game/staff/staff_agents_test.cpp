/*
 * Hires staff agents into a small built scene, queues orders for customers and runs frames until
 * the work is done, checking what it leaves behind. OrdersModel's queue joins the roles: a
 * FillDrink order becomes a Serve order once the bartender has poured, and GetFoodOrder becomes
 * MakeFood and then ServeFood as it passes between waitress and chef. Bids settle who takes an
 * order; they are costs, so the lowest wins, and a negative one means the agent may not take it.
 * Later tests fire staff, remove props or wall customers in halfway, and check that orders and
 * agents are released.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/staff/ScientistController.h"
#include "game/staff/StaffTaskBubble.h"
#include "tests/game/staff/StaffSceneFixture.h"

namespace {

using engine::Vec3;
using staff_test::GotDrink;
using staff_test::GotFood;
using staff_test::StaffScene;
using OrderType = OrdersModel::OrderType;
using StaffType = TavernData::StaffType;

class StaffAgentsTest : public ::testing::Test {
 protected:
  // gtest makes a new fixture object for each test, so the scene is built afresh. In it prop 4 is
  // the bar and prop 20 the kitchen counter, the numbers that Hire, SellProp and DestroyProp are
  // given.
  StaffScene scene;

  static void SetPriority(StaffBase& agent, ResponsibilityEnum r, ResponsibilityPriority p) {
    StaffModel::I()->ChangeResponsibilityPriority(agent.Id(), r, p);
  }
  // Builds an order without queueing it, for asking bids directly. The bar may be null, which a
  // waitress answers with a refusal.
  static OrdersModel::Order ServeOrder(int customerId, BarController* bar, int level = 0) {
    OrdersModel::Order order;
    order.CustomerId = customerId;
    order.OrderType = OrderType::Serve;
    order.DrinkType = DrinkType::Water;
    order.Level = level;
    order.Bar = bar;
    return order;
  }
  static OrdersModel::Order Typed(int customerId, OrderType type, int level = 0) {
    OrdersModel::Order order;
    order.CustomerId = customerId;
    order.OrderType = type;
    order.DrinkType = DrinkType::Water;
    order.FoodType = FoodType::FruitBowl;
    order.Level = level;
    return order;
  }
};

// ---- Bidding -----------------------------------------------------------------------------------------

TEST_F(StaffAgentsTest, TheBidTableOfAWaitressOverABarAndItsCustomer) {
  auto& waitress = scene.Hire<WaiterController>(StaffType::Waitress, 4, 0);
  scene.AddCustomer(7, Vec3(17.0f, 0.0f, 10.0f));
  const auto order = ServeOrder(7, scene.bar);
  struct Case {
    const char* what;
    ResponsibilityPriority drinks;
    bool busy;
    float bid;
  };
  // She stands at x 5 and the customer at x 17 on the same z, so the way is 12. High adds nothing,
  // medium 5 and low 10, and being busy adds 20: busy at high gives 12 + 20 = 32, idle at low 12 +
  // 10 = 22.
  const Case cases[] = {
      {"idle, drinks at high", ResponsibilityPriority::High, false, 12.0f},
      {"busy, drinks at high", ResponsibilityPriority::High, true, 32.0f},
      {"idle, drinks at medium", ResponsibilityPriority::Medium, false, 17.0f},
      {"idle, drinks at low", ResponsibilityPriority::Low, false, 22.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    waitress.transform().set_position(Vec3(5.0f, 0.0f, 10.0f));
    SetPriority(waitress, ResponsibilityEnum::Drinks, c.drinks);
    waitress.isBusy = c.busy;
    EXPECT_NEAR(waitress.GetCostForOrder(order, true), c.bid, 1e-3f);
  }
}

TEST_F(StaffAgentsTest, AgentsThatMayNotServeAnOrderBidNegative) {
  auto& waitress = scene.Hire<WaiterController>(StaffType::Waitress, 4, 0);
  auto& bartender = scene.Hire<BartenderController>(StaffType::Bartender, 4, 0);
  scene.AddCustomer(7, Vec3(17.0f, 0.0f, 10.0f));
  engine::Object& mugs = scene.Marker(Vec3(12.0f, 0.0f, 20.0f));

  // A customer who has gone, an order of another floor, a bar the order does not name.
  EXPECT_LT(waitress.GetCostForOrder(ServeOrder(99, scene.bar), true), 0.0f);
  EXPECT_LT(waitress.GetCostForOrder(ServeOrder(7, nullptr), true), 0.0f);
  // Serving the second floor alone rules out the order of level 0. The record is set back
  // afterwards, as the checks below need her free to bid.
  StaffModel::I()->GetStaffInfo(waitress.Id())->FloorToServe = FloorToServeEnum::Second;
  EXPECT_LT(waitress.GetCostForOrder(ServeOrder(7, scene.bar, 0), true), 0.0f);
  StaffModel::I()->GetStaffInfo(waitress.Id())->FloorToServe = FloorToServeEnum::AllFloors;

  // Late in the day cleaning waits while drinks are still to be served; after closing it does not.
  auto clean = Typed(7, OrderType::Clean);
  clean.CleanupObject = &mugs;
  TimeModel::I()->DayTimer = 361.0f;
  // The pair differs in the second argument alone: with false the late hour rules cleaning out,
  // with true it is passed over.
  EXPECT_LT(waitress.GetCostForOrder(clean, false), 0.0f);
  EXPECT_GE(waitress.GetCostForOrder(clean, true), 0.0f);
  TimeModel::I()->IsDayEnded = true;
  EXPECT_GE(waitress.GetCostForOrder(clean, false), 0.0f);
  TimeModel::I()->IsDayEnded = false;
  TimeModel::I()->DayTimer = 100.0f;

  // Orders of the other roles.
  EXPECT_LT(waitress.GetCostForOrder(Typed(7, OrderType::FillDrink), true), 0.0f);
  EXPECT_LT(bartender.GetCostForOrder(ServeOrder(7, scene.bar), true), 0.0f);
  EXPECT_GE(bartender.GetCostForOrder(Typed(7, OrderType::FillDrink), true), 0.0f);
  // A drink only another bar pours.
  auto beer = Typed(7, OrderType::FillDrink);
  beer.DrinkType = DrinkType::Beer;
  EXPECT_LT(bartender.GetCostForOrder(beer, true), 0.0f);

  // No kitchen counter: nobody bids on taking a food order.
  EXPECT_GE(waitress.GetCostForOrder(Typed(7, OrderType::GetFoodOrder), true), 0.0f);
  scene.hub->InstantiatedCounters.clear();
  EXPECT_LT(waitress.GetCostForOrder(Typed(7, OrderType::GetFoodOrder), true), 0.0f);
}

TEST_F(StaffAgentsTest, AnUnreachableTargetAndAWalledInCustomerBidNegative) {
  auto& waitress = scene.Hire<WaiterController>(StaffType::Waitress, 4, 0);
  scene.AddCustomer(7, Vec3(30.0f, 0.0f, 30.0f));
  // Shows that the customer can be reached before the walls go up; without it the refusals below
  // would prove little.
  EXPECT_GE(waitress.GetCostForOrder(ServeOrder(7, scene.bar), true), 0.0f);
  // Walls all round the customer.
  scene.Rebuild(
      0, {StaffScene::Box(0, 27.0f, 27.0f, 33.0f, 27.6f), StaffScene::Box(0, 27.0f, 32.4f, 33.0f, 33.0f),
          StaffScene::Box(0, 27.0f, 27.0f, 27.6f, 33.0f), StaffScene::Box(0, 32.4f, 27.0f, 33.0f, 33.0f)});
  // Answers cached for the old grid have to go, or the costs below could still be those of the
  // open floor. The four boxes form a closed ring of 6 by 6 with walls 0.6 thick, the customer in
  // its middle.
  PathUtilityProxy::InvalidateStairsCache();
  EXPECT_LT(waitress.GetPathCost(waitress.transform().position(), Vec3(30.0f, 0.0f, 30.0f)), 0.0f);
  EXPECT_LT(waitress.GetCostForOrder(ServeOrder(7, scene.bar), true), 0.0f);
}

TEST_F(StaffAgentsTest, TheWaitressSurchargeCountsOnlyHigherPrioritiesWaitingBehind) {
  auto& waitress = scene.Hire<WaiterController>(StaffType::Waitress, 4, 0);
  SetPriority(waitress, ResponsibilityEnum::Cleaning, ResponsibilityPriority::Medium);
  SetPriority(waitress, ResponsibilityEnum::Drinks, ResponsibilityPriority::High);
  auto& queue = OrdersModel::I()->Orders;
  auto clean = Typed(3, OrderType::Clean);

  // Cleaning is at medium and a drink order at high stands behind it, so taking the cleaning costs
  // extra. In the next queue the drink order stands in front and nothing is added: orders ahead of
  // this one are not counted.
  queue = {clean, ServeOrder(4, scene.bar)};
  EXPECT_EQ(waitress.GetAdditionalCostForWaitress(clean), StaffBase::WaitressPriorityCost);
  queue = {ServeOrder(4, scene.bar), clean};
  EXPECT_EQ(waitress.GetAdditionalCostForWaitress(clean), 0.0f);
  // A high priority pays nothing, whatever waits.
  SetPriority(waitress, ResponsibilityEnum::Cleaning, ResponsibilityPriority::High);
  queue = {clean, ServeOrder(4, scene.bar)};
  EXPECT_EQ(waitress.GetAdditionalCostForWaitress(clean), 0.0f);
  // Pouring is no waitress responsibility, so the mapping throws instead of returning some default
  // that would be priced wrongly.
  EXPECT_THROW(StaffBase::OrderTypeToResponsibility(OrderType::FillDrink), std::invalid_argument);
}

TEST_F(StaffAgentsTest, EqualBidsGoToTheEarlierAgentAndALowerBidWins) {
  auto& first = scene.Hire<WaiterController>(StaffType::Waitress, 4, 0);
  auto& second = scene.Hire<WaiterController>(StaffType::Waitress, 4, 1);
  scene.AddCustomer(7, Vec3(10.0f, 0.0f, 18.0f));
  // Both stand on the same spot, so their path costs are equal and the order of hiring decides.
  first.transform().set_position(Vec3(10.0f, 0.0f, 12.0f));
  second.transform().set_position(Vec3(10.0f, 0.0f, 12.0f));
  const auto order = ServeOrder(7, scene.bar);
  EXPECT_EQ(scene.hub->orderOverseer->GetBestCandidateForOrder(order, true), first.Id());
  // Being busy adds 20 to her bid, as the bid table shows, so the second waitress becomes the
  // cheaper one.
  first.isBusy = true;
  EXPECT_EQ(scene.hub->orderOverseer->GetBestCandidateForOrder(order, true), second.Id());
}

TEST_F(StaffAgentsTest, TheClosestChefCounterPrefersOneWithAChefDocked) {
  auto& waitress = scene.Hire<WaiterController>(StaffType::Waitress, 4, 0);
  auto& near = scene.AddProp<KitchenCounterController>(40, TavernData::PropType::KitchenProp,
                                                       Vec3(12.0f, 0.0f, 12.0f));
  near.Type = TavernData::KitchenPropType::Counter;
  scene.hub->RefreshInstantiatedSpecificProps();
  waitress.transform().set_position(Vec3(11.0f, 0.0f, 11.0f));
  EXPECT_EQ(waitress.GetClosestChefCounter(), &near);
  scene.Hire<ChefController>(StaffType::Chef, 20, 0);
  // The near counter is still about 1.4 away, yet the one with a chef docked wins: a chef
  // outweighs distance.
  EXPECT_EQ(waitress.GetClosestChefCounter(), scene.counter);
}

// ---- Bartender -----------------------------------------------------------------------------------------

TEST_F(StaffAgentsTest, TheBartenderPoursFromTheBarrelAndQueuesTheServeOrder) {
  auto& bartender = scene.Hire<BartenderController>(StaffType::Bartender, 4, 0);
  scene.AddCustomer(7, Vec3(10.0f, 0.0f, 19.0f));
  const int before = DrinksModel::I()->BarInfos[0].DrinkInfos[0].Amount;
  scene.OrderDrink(7);
  scene.Frame();
  EXPECT_TRUE(bartender.isBusy);
  EXPECT_EQ(bartender.taskBubble->icon(), StaffTaskBubble::Pour);
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return !bartender.isBusy; }, 60.0));
  EXPECT_EQ(DrinksModel::I()->BarInfos[0].DrinkInfos[0].Amount, before - 1);
  EXPECT_EQ(StaffModel::I()->GetStaffInfo(bartender.Id())->Xp, 1);
  ASSERT_EQ(OrdersModel::I()->Orders.size(), 1u);
  EXPECT_EQ(OrdersModel::I()->Orders[0].OrderType, OrderType::Serve);
  EXPECT_EQ(OrdersModel::I()->Orders[0].Bar.get(), scene.bar);
  EXPECT_EQ(scene.bar->drinksReadyStation->SpaceAvailable(), DrinksReadyStation::NumberOfDrinks - 1);
  // Back at its dock.
  EXPECT_LT(engine::Vector3::Distance(bartender.transform().position(),
                                      bartender.BaseLocation->transform().position()),
            0.5f);
}

TEST_F(StaffAgentsTest, TheBartenderBatchesNoMoreThanTheStationTakes) {
  auto& bartender = scene.Hire<BartenderController>(StaffType::Bartender, 4, 0);
  ASSERT_GE(bartender.MaxDrinksToCarry(), 2);
  auto* station = scene.bar->drinksReadyStation.get();
  // Leaves two places on the station. The customer ids from 100 up match none of the customers
  // added below, so these drinks satisfy no order.
  for (int i = 0; i < DrinksReadyStation::NumberOfDrinks - 2; ++i)
    station->AddDrink(DrinkType::Beer, 100 + i);
  for (int i = 0; i < 6; ++i) {
    scene.AddCustomer(i, Vec3(10.0f + static_cast<float>(i), 0.0f, 19.0f));
    scene.OrderDrink(i);
  }
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return bartender.DrinksFilled() > 0; }, 10.0));
  // Two of the six orders are taken for the two free places, and 6 - 2 = 4 stay queued.
  EXPECT_EQ(bartender.DrinksFilled(), 2);
  EXPECT_EQ(OrdersModel::I()->Orders.size(), 4u);
}

TEST_F(StaffAgentsTest, AnAbandonedDrinkServesTheNextOrderWithoutPouring) {
  auto& bartender = scene.Hire<BartenderController>(StaffType::Bartender, 4, 0);
  scene.AddCustomer(7, Vec3(10.0f, 0.0f, 19.0f));
  // A drink stored under customer -1 belongs to nobody, which is what the station reports as
  // abandoned.
  scene.bar->drinksReadyStation->AddDrink(DrinkType::Water, -1);
  scene.OrderDrink(7);
  scene.Frame();
  // Neither busy nor given experience: the waiting drink was matched to the order without a pour,
  // and the order went straight on to Serve.
  EXPECT_FALSE(bartender.isBusy);
  EXPECT_EQ(StaffModel::I()->GetStaffInfo(bartender.Id())->Xp, 0);
  ASSERT_EQ(OrdersModel::I()->Orders.size(), 1u);
  EXPECT_EQ(OrdersModel::I()->Orders[0].OrderType, OrderType::Serve);
  EXPECT_FALSE(scene.bar->drinksReadyStation->HasAbandonedDrink(DrinkType::Water));
}

// ---- Waitress -----------------------------------------------------------------------------------------

TEST_F(StaffAgentsTest, TheWaitressCarriesTheDrinksNearestCustomerFirstAndIsTipped) {
  scene.Hire<BartenderController>(StaffType::Bartender, 4, 0);
  auto& waitress = scene.Hire<WaiterController>(StaffType::Waitress, 4, 0);
  // Replacing the traits leaves TipDrink as the sole one, so the tip does not hang on what the
  // candidate was generated with.
  StaffModel::I()->GetStaffInfo(waitress.Id())->Traits = {TraitEnum::TipDrink};
  CustomerController& far = scene.AddCustomer(1, Vec3(30.0f, 0.0f, 30.0f));
  CustomerController& near = scene.AddCustomer(2, Vec3(10.0f, 0.0f, 14.0f));
  // The far customer orders first, so that serving the near one first cannot come from the order
  // of the queue.
  scene.OrderDrink(1);
  scene.OrderDrink(2);
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return GotDrink(near); }, 90.0));
  EXPECT_FALSE(GotDrink(far)) << "the nearer customer is served first";
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return GotDrink(far); }, 60.0));
  ASSERT_TRUE(
      scene.RunUntilSeconds([&] { return waitress.state == WaiterController::WaiterState::None; }, 60.0));
  const int tip = waitress.Info().TipBonus() + StaffModel::DrinkTip;
  EXPECT_EQ(scene.Booked(SummaryItem::Bonuses), 2 * tip);
  EXPECT_EQ(StaffModel::I()->GetStaffInfo(waitress.Id())->StuffServedToday, 2);
  EXPECT_EQ(waitress.state, WaiterController::WaiterState::None);
}

TEST_F(StaffAgentsTest, AFoodOrderGoesFromTheTableToTheChefAndTheDishToTheTable) {
  auto& waitress = scene.Hire<WaiterController>(StaffType::Waitress, 4, 0);
  auto& chef = scene.Hire<ChefController>(StaffType::Chef, 20, 0);
  CustomerController& customer = scene.AddCustomer(7, Vec3(10.0f, 0.0f, 19.0f));
  scene.OrderFood(7, FoodType::FruitBowl);
  // Read before the first frame, as the chef takes fruit out of the crate while cooking and the
  // check at the end needs the earlier amount.
  const int fruitBefore = FoodsModel::I()->CrateInfos.back().GetIngredientInfo(IngredientType::Fruit).Amount;

  // AwaitedFood is set once the waitress has taken the order at the table, and that visit counts
  // as one thing served although no dish has been brought yet.
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return customer.AwaitedFood() == FoodType::FruitBowl; }, 60.0));
  EXPECT_EQ(StaffModel::I()->GetStaffInfo(waitress.Id())->StuffServedToday, 1);
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return chef.isBusy; }, 60.0));
  EXPECT_EQ(chef.taskBubble->icon(), StaffTaskBubble::Cook);
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return GotFood(customer); }, 180.0));
  EXPECT_EQ(customer.foodEating(), FoodType::FruitBowl);
  EXPECT_LT(FoodsModel::I()->CrateInfos.back().GetIngredientInfo(IngredientType::Fruit).Amount, fruitBefore);
  EXPECT_EQ(StaffModel::I()->GetStaffInfo(chef.Id())->Xp, 5);
  // A prop left reserved would shut other chefs out, so the reservations have to be gone when the
  // dish is done.
  for (KitchenProp* prop : scene.kitchen)
    EXPECT_FALSE(prop->IsInUseById.has_value());
  EXPECT_FALSE(scene.counter->FoodReadyStation()->HasAbandonedFood(FoodType::FruitBowl));
}

TEST_F(StaffAgentsTest, TheChefCooksAGrillDishForSixteenSecondsAndASoupInTheCauldron) {
  scene.Hire<ChefController>(StaffType::Chef, 20, 0);
  scene.AddCustomer(7, Vec3(10.0f, 0.0f, 19.0f));
  scene.AddCustomer(8, Vec3(11.0f, 0.0f, 19.0f));
  for (auto [customer, food] : {std::pair{7, FoodType::Steak}, std::pair{8, FoodType::TomatoSoup}}) {
    SCOPED_TRACE(engine::EnumName(food));
    OrdersModel::I()->AddOrder(customer, OrderType::MakeFood, 30, DrinkType::None, food, 0, nullptr, nullptr,
                               0, false, nullptr, nullptr);
    KitchenProp* stove = scene.kitchen[1];
    KitchenProp* cauldron = scene.kitchen[3];
    // Latched inside the condition, which runs again and again while the dish is cooked: both are
    // passing states that a look at the end could miss.
    bool stoveReserved = false, liquidRed = false;
    float placedAt = -1.0f;
    ASSERT_TRUE(scene.RunUntilSeconds(
        [&] {
          stoveReserved = stoveReserved || stove->IsInUseById.has_value();
          if (placedAt < 0.0f && stove->FoodParent()->transform().childCount() > 0)
            placedAt = scene.rt.time().time();
          liquidRed =
              liquidRed || (cauldron->cauldronLiquid && cauldron->cauldronLiquid->object().activeSelf() &&
                            cauldron->CurrentLiquidTexture() == KitchenProp::LiquidTexture::Red);
          return !OrdersModel::I()->Orders.empty() &&
                 OrdersModel::I()->Orders[0].OrderType == OrderType::ServeFood;
        },
        240.0));
    if (food == FoodType::Steak) {
      EXPECT_TRUE(stoveReserved);
      EXPECT_GE(scene.rt.time().time() - placedAt, 16.0f);
    } else {
      EXPECT_TRUE(liquidRed);
      EXPECT_FALSE(cauldron->cauldronLiquid->object().activeSelf())
          << "the last portion empties the cauldron";
    }
    // A finished ServeFood order left in the queue would satisfy the condition of the second dish
    // at once.
    OrdersModel::I()->Orders.clear();
  }
}

TEST_F(StaffAgentsTest, ClearingATablePicksUpTheMugsOfTheSameTable) {
  auto& waitress = scene.Hire<WaiterController>(StaffType::Waitress, 4, 0);
  // The handles turn empty when the mugs are destroyed, so they can be tested where plain
  // references would dangle.
  engine::Handle<engine::Object> first(&scene.LeaveMugs(1, Vec3(10.0f, 0.0f, 19.0f)));
  engine::Handle<engine::Object> second(&scene.LeaveMugs(2, Vec3(11.0f, 0.0f, 19.0f)));
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return !first && !second; }, 60.0));
  EXPECT_TRUE(OrdersModel::I()->Orders.empty());
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return !waitress.isBusy; }, 60.0));
  // One point for two sets of mugs: the second is cleared as part of the same job.
  EXPECT_EQ(StaffModel::I()->GetStaffInfo(waitress.Id())->Xp, 1);
}

// ---- Faults -------------------------------------------------------------------------------------------

TEST_F(StaffAgentsTest, ABartenderFiredWhilePouringGivesItsOrdersBackAndWalksOut) {
  auto& bartender = scene.Hire<BartenderController>(StaffType::Bartender, 4, 0);
  scene.AddCustomer(7, Vec3(10.0f, 0.0f, 19.0f));
  scene.OrderDrink(7);
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return bartender.DrinksFilled() > 0; }, 10.0));
  // Staff are fired by taking the record out of the roster; OnStaffUpdated then compares roster
  // and agents and dismisses the agent without a record.
  std::erase_if(StaffModel::I()->StaffInfos, [&](const StaffInfo& s) { return s.Id == bartender.Id(); });
  scene.hub->OnStaffUpdated();
  EXPECT_TRUE(bartender.IsFired);
  EXPECT_TRUE(scene.hub->InstantiatedStaff.empty());
  ASSERT_EQ(scene.hub->InstantiatedFiredStaff.size(), 1u);
  ASSERT_EQ(OrdersModel::I()->Orders.size(), 1u);
  EXPECT_EQ(OrdersModel::I()->Orders[0].OrderType, OrderType::FillDrink);
  for (const auto& mug : bartender.beerMugs)
    EXPECT_FALSE(mug->activeSelf());
  EXPECT_TRUE(bartender.isGoingOutside);
  // The agent may be destroyed on its way out, which the handle shows by turning empty; the
  // reference must not be used in the condition.
  engine::Handle<BartenderController> handle(&bartender);
  // At the entrance it is handed to the road, which walks it off.
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return !handle || scene.road->allCustomers().size() == 1; }, 60.0));
}

TEST_F(StaffAgentsTest, AChefFiredWhileCookingFreesTheKitchenAndTheOrderIsCookedAgain) {
  auto& chef = scene.Hire<ChefController>(StaffType::Chef, 20, 0);
  auto& other = scene.Hire<ChefController>(StaffType::Chef, 20, 0);
  scene.AddCustomer(7, Vec3(10.0f, 0.0f, 19.0f));
  OrdersModel::I()->AddOrder(7, OrderType::MakeFood, 30, DrinkType::None, FoodType::Steak, 0, nullptr,
                             nullptr, 0, false, nullptr, nullptr);
  KitchenProp* stove = scene.kitchen[1];
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return stove->FoodParent()->transform().childCount() > 0; }, 60.0));
  ChefController& cook = chef.isBusy ? chef : other;
  std::erase_if(StaffModel::I()->StaffInfos, [&](const StaffInfo& s) { return s.Id == cook.Id(); });
  scene.hub->OnStaffUpdated();
  // The checks on the stove come a frame later, to give the removal of the half-cooked dish time
  // to take effect.
  scene.Frame();
  EXPECT_FALSE(stove->IsInUseById.has_value());
  EXPECT_EQ(stove->FoodParent()->transform().childCount(), 0u);
  EXPECT_TRUE(cook.isGoingOutside);
  // The other chef takes the dish over.
  ChefController& keeper = &cook == &chef ? other : chef;
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return keeper.isBusy; }, 10.0));
  ASSERT_TRUE(scene.RunUntilSeconds(
      [&] {
        return !OrdersModel::I()->Orders.empty() &&
               OrdersModel::I()->Orders[0].OrderType == OrderType::ServeFood;
      },
      120.0));
}

TEST_F(StaffAgentsTest, AWaitressFiredWithDrinksOnHerTrayDeliversOneAndTheRestArePouredAgain) {
  auto& waitress = scene.Hire<WaiterController>(StaffType::Waitress, 4, 0);
  // Raises the carrying stat until two drinks fit on the tray, with ten tries as a bound; the
  // check below fails if that was not enough.
  for (int i = 0; i < 10 && waitress.MaxDrinksToCarry() < 2; ++i)
    StaffModel::I()->GetStaffInfo(waitress.Id())->AddStat(StatType::NumberOfDrinksToCarry);
  ASSERT_GE(waitress.MaxDrinksToCarry(), 2);
  CustomerController& a = scene.AddCustomer(1, Vec3(10.0f, 0.0f, 16.0f));
  CustomerController& b = scene.AddCustomer(2, Vec3(30.0f, 0.0f, 30.0f));
  auto* station = scene.bar->drinksReadyStation.get();
  // The drinks are put on the station by hand, each under its customer's id, and the Serve orders
  // are queued to match, so that no bartender is needed.
  station->AddDrink(DrinkType::Water, 1);
  station->AddDrink(DrinkType::Water, 2);
  OrdersModel::I()->AddOrder(1, OrderType::Serve, 30, DrinkType::Water, FoodType::None, 0, nullptr, nullptr,
                             0, true, nullptr, scene.bar);
  OrdersModel::I()->AddOrder(2, OrderType::Serve, 30, DrinkType::Water, FoodType::None, 0, nullptr, nullptr,
                             0, true, nullptr, scene.bar);
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return waitress.isCarrying; }, 30.0));
  ASSERT_EQ(waitress.customerTargets.size(), 2u);
  std::erase_if(StaffModel::I()->StaffInfos, [&](const StaffInfo& s) { return s.Id == waitress.Id(); });
  scene.hub->OnStaffUpdated();
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return GotDrink(a); }, 60.0));
  scene.Frame();
  EXPECT_FALSE(GotDrink(b));
  EXPECT_TRUE(waitress.isGoingOutside);
  // The undelivered drink is lost with her, so customer 2 goes back to the start of the chain as
  // FillDrink, not Serve.
  ASSERT_EQ(OrdersModel::I()->Orders.size(), 1u);
  EXPECT_EQ(OrdersModel::I()->Orders[0].OrderType, OrderType::FillDrink);
  EXPECT_EQ(OrdersModel::I()->Orders[0].CustomerId, 2);
}

TEST_F(StaffAgentsTest, AWaitressWhoseCustomerIsWalledInDropsTheJobAndTheOrderWaits) {
  auto& waitress = scene.Hire<WaiterController>(StaffType::Waitress, 4, 0);
  scene.AddCustomer(7, Vec3(30.0f, 0.0f, 30.0f));
  scene.OrderFood(7, FoodType::FruitBowl);
  // The walls have to go up while she is on the way: earlier she would refuse the order by her
  // bid, and later she would have taken it.
  ASSERT_TRUE(scene.RunUntilSeconds(
      [&] { return waitress.state == WaiterController::WaiterState::GoingToCustomer; }, 10.0));
  scene.Rebuild(
      0, {StaffScene::Box(0, 27.0f, 27.0f, 33.0f, 27.6f), StaffScene::Box(0, 27.0f, 32.4f, 33.0f, 33.0f),
          StaffScene::Box(0, 27.0f, 27.0f, 27.6f, 33.0f), StaffScene::Box(0, 32.4f, 27.0f, 33.0f, 33.0f)});
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return !waitress.isBusy; }, 10.0));
  ASSERT_EQ(OrdersModel::I()->Orders.size(), 1u);
  EXPECT_EQ(OrdersModel::I()->Orders[0].OrderType, OrderType::GetFoodOrder);
  // She does not take it again while it cannot be reached.
  scene.RunSeconds(3.0);
  EXPECT_FALSE(waitress.isBusy);
}

TEST_F(StaffAgentsTest, ABarRemovedUnderThePouringBartenderLeavesNobodyStuck) {
  auto& bartender = scene.Hire<BartenderController>(StaffType::Bartender, 4, 0);
  scene.AddCustomer(7, Vec3(10.0f, 0.0f, 19.0f));
  scene.OrderDrink(7);
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return bartender.isBusy; }, 5.0));
  // Selling is refused while the bartender is stationed there; the bar can still go (a removed floor).
  const int money = TavernModel::I()->GetMoney();
  // The unchanged money is the sign that the sale was refused. DestroyProp does not refuse and
  // takes the bar away under the bartender.
  scene.hub->SellProp(4);
  EXPECT_EQ(TavernModel::I()->GetMoney(), money);
  scene.hub->DestroyProp(4);
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return !bartender.isBusy; }, 20.0));
  EXPECT_EQ(OrdersModel::I()->Orders.size(), 1u);
  // BaseLocation pointed into the removed bar, so it has to read as empty rather than dangle.
  EXPECT_FALSE(bartender.BaseLocation);
}

TEST_F(StaffAgentsTest, ACounterRemovedWhileTheChefCooksSendsTheOrderBack) {
  auto& chef = scene.Hire<ChefController>(StaffType::Chef, 20, 0);
  scene.AddCustomer(7, Vec3(10.0f, 0.0f, 19.0f));
  OrdersModel::I()->AddOrder(7, OrderType::MakeFood, 30, DrinkType::None, FoodType::FruitBowl, 0, nullptr,
                             nullptr, 0, false, nullptr, nullptr);
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return chef.isBusy; }, 5.0));
  scene.hub->DestroyProp(20);
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return !chef.isBusy; }, 60.0));
  ASSERT_EQ(OrdersModel::I()->Orders.size(), 1u);
  // The order has to come back as MakeFood, not ServeFood, as no counter is left to hand a dish
  // over.
  EXPECT_EQ(OrdersModel::I()->Orders[0].OrderType, OrderType::MakeFood);
  for (KitchenProp* prop : scene.kitchen)
    EXPECT_FALSE(prop->IsInUseById.has_value());
}

TEST_F(StaffAgentsTest, ADishForACustomerWhoLeftIsPutDownAbandonedAndServesTheNextOrder) {
  auto& chef = scene.Hire<ChefController>(StaffType::Chef, 20, 0);
  scene.AddCustomer(7, Vec3(10.0f, 0.0f, 19.0f));
  scene.AddCustomer(8, Vec3(11.0f, 0.0f, 19.0f));
  OrdersModel::I()->AddOrder(7, OrderType::MakeFood, 30, DrinkType::None, FoodType::FruitBowl, 0, nullptr,
                             nullptr, 0, false, nullptr, nullptr);
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return chef.isBusy; }, 5.0));
  // The customer goes while the dish is being made, and the chef finishes it all the same, since
  // it can serve somebody else.
  scene.RemoveCustomer(7);
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return !chef.isBusy; }, 60.0));
  EXPECT_TRUE(OrdersModel::I()->Orders.empty()) << "no waitress is sent";
  EXPECT_TRUE(scene.counter->FoodReadyStation()->HasAbandonedFood(FoodType::FruitBowl));
  const int xp = StaffModel::I()->GetStaffInfo(chef.Id())->Xp;
  OrdersModel::I()->AddOrder(8, OrderType::MakeFood, 30, DrinkType::None, FoodType::FruitBowl, 0, nullptr,
                             nullptr, 0, false, nullptr, nullptr);
  // One frame does it: the dish on the counter is matched to the new order, and the unchanged
  // experience shows that nothing was cooked.
  scene.Frame();
  EXPECT_FALSE(chef.isBusy);
  ASSERT_EQ(OrdersModel::I()->Orders.size(), 1u);
  EXPECT_EQ(OrdersModel::I()->Orders[0].OrderType, OrderType::ServeFood);
  EXPECT_EQ(StaffModel::I()->GetStaffInfo(chef.Id())->Xp, xp);
}

// ---- The hub's staff --------------------------------------------------------------------------------------

TEST_F(StaffAgentsTest, TheRosterSpawnsAtTheDocksHiresWalkInAndGuardsHaveNoAgent) {
  // Made as a bartender candidate and then retyped, which gives a filled-in record that differs in
  // its type.
  StaffInfo guard = StaffUtil::GenerateDayCandidates(StaffType::Bartender)[0];
  guard.Type = StaffType::Guard;
  EXPECT_EQ(scene.hub->InstantiateSingleStaff(guard, false), nullptr);

  auto& docked = scene.Hire<BartenderController>(StaffType::Bartender, 4, 0);
  EXPECT_LT(
      engine::Vector3::Distance(docked.transform().position(), docked.BaseLocation->transform().position()),
      1e-3f);
  // The last argument asks for a new hire, who starts at the entrance and counts as ready once she
  // has walked in; without it the agent is set down at its dock.
  auto& hire = scene.Hire<WaiterController>(StaffType::Waitress, 4, 0, true);
  EXPECT_TRUE(hire.IsNewHire);
  EXPECT_LT(engine::Vector3::Distance(hire.transform().position(), scene.entrance->transform().position()),
            1e-3f);
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return !hire.IsNewHire; }, 30.0));
  EXPECT_TRUE(scene.hub->HasStaffReadyToWork(StaffType::Waitress));
}

TEST_F(StaffAgentsTest, RosterChangesFireAndHireExactlyTheChangedRecords) {
  scene.Hire<BartenderController>(StaffType::Bartender, 4, 0);
  auto& second = scene.Hire<WaiterController>(StaffType::Waitress, 4, 0);
  scene.Hire<ChefController>(StaffType::Chef, 20, 0);
  // A call without a change in the roster must neither fire nor hire, so that it can be repeated
  // without effect.
  scene.hub->OnStaffUpdated();
  EXPECT_EQ(scene.hub->InstantiatedStaff.size(), 3u);
  EXPECT_TRUE(scene.hub->InstantiatedFiredStaff.empty());

  std::erase_if(StaffModel::I()->StaffInfos, [&](const StaffInfo& s) { return s.Id == second.Id(); });
  scene.hub->OnStaffUpdated();
  EXPECT_EQ(scene.hub->InstantiatedStaff.size(), 2u);
  ASSERT_EQ(scene.hub->InstantiatedFiredStaff.size(), 1u);
  // The same object moves from one list to the other and is not made anew, so work in hand can
  // still be settled by it.
  EXPECT_EQ(scene.hub->InstantiatedFiredStaff[0].get(), static_cast<StaffBase*>(&second));

  StaffInfo info = StaffUtil::GenerateDayCandidates(StaffType::Waitress)[0];
  info.Id = 50;
  info.SetDock(4, 1);
  StaffModel::I()->StaffInfos.push_back(info);
  scene.hub->OnStaffUpdated();
  ASSERT_EQ(scene.hub->InstantiatedStaff.size(), 3u);
  EXPECT_TRUE(scene.hub->InstantiatedStaff.back()->IsNewHire);
}

TEST_F(StaffAgentsTest, TheDockSearchGivesTheFirstFreeReachablePoint) {
  EXPECT_EQ(scene.hub->GetFirstEmptyAccessibleBar(StaffType::Bartender), std::make_pair(4, 0));
  scene.Hire<BartenderController>(StaffType::Bartender, 4, 0);
  // Pairs are prop id and place, and (-1, -1) means none is free. Bartenders and waitresses have
  // places of their own at the bar, so the bartender's hire does not use up the waitress's.
  EXPECT_EQ(scene.hub->GetFirstEmptyAccessibleBar(StaffType::Bartender), std::make_pair(-1, -1));
  EXPECT_EQ(scene.hub->GetFirstEmptyAccessibleBar(StaffType::Waitress), std::make_pair(4, 0));
  scene.Hire<WaiterController>(StaffType::Waitress, 4, 0);
  EXPECT_EQ(scene.hub->GetFirstEmptyAccessibleBar(StaffType::Waitress), std::make_pair(-1, -1));
  EXPECT_EQ(scene.hub->GetFirstEmptyAccessibleKitchenCounter(StaffType::Waitress), std::make_pair(20, 0));
  EXPECT_EQ(scene.hub->GetFirstEmptyAccessibleKitchenCounter(StaffType::Chef), std::make_pair(20, 0));
  EXPECT_EQ(scene.hub->GetFirstEmptyAccessibleResearchDesk(StaffType::Scientist), std::make_pair(-1, -1));
}

TEST_F(StaffAgentsTest, MoodFaceShowsAtFortyAndTheRoleAnimationSpeeds) {
  auto& waitress = scene.Hire<WaiterController>(StaffType::Waitress, 4, 0);
  auto& bartender = scene.Hire<BartenderController>(StaffType::Bartender, 4, 0);
  // One on each side of the limit: the face shows at 40 and no longer at 41.
  StaffModel::I()->GetStaffInfo(waitress.Id())->Mood = 40;
  StaffModel::I()->GetStaffInfo(bartender.Id())->Mood = 41;
  scene.Frame();
  EXPECT_TRUE(waitress.moodFace->activeSelf());
  EXPECT_FALSE(bartender.moodFace->activeSelf());
  // The roles scale the walking speed differently: a speed of 3 plays at 3 / 3 = 1 for the
  // waitress and 3 * 0.5 = 1.5 for the bartender.
  EXPECT_NEAR(waitress.AnimationSpeed(), waitress.Info().WalkingSpeedEmptyHanded() / 3.0f, 1e-5f);
  EXPECT_NEAR(bartender.AnimationSpeed(), bartender.Info().WalkingSpeedEmptyHanded() * 0.5f, 1e-5f);
}

}  // namespace
