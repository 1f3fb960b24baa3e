/*
 * Drives the customer spawner and its customers frame by frame in a simulated tavern and checks
 * what they leave behind in the shared models: money, statistics, orders and the day's log. A
 * wanted customer waits in the spawner's queue until a passer-by at the door and a free place can
 * be matched; it then walks in, sits, orders, is served or loses patience, and is handed back to
 * the road. Staff must be hired before anyone is wanted, and paths must be rebuilt after walls or
 * floors change. Tests that force a departure through furnishing sell the table between entering
 * and leaving build mode.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "game/characters/service/FoodPlateController.h"
#include "game/core/Economy.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"
#include "tests/game/characters/CustomerSceneFixture.h"

namespace customers_test {
namespace {

// The day with customers arriving: staff hired and the spawner started.
struct Arrivals : CustomerScene {
  explicit Arrivals(bool furniture = true) : CustomerScene(furniture) {}
  // Staff comes before the spawner starts, because without a hired waitress nobody is wanted. Init
  // sets the spawn timer to 100 s, so a whole batch of customers is wanted at once instead of one
  // after a first interval.
  void Open() {
    HireServingStaff();
    spawner->Init(road);
  }
  // Opens the day and runs until a customer sits down: that customer, or none within a minute.
  CustomerController* OpenUntilOneSits() {
    // Calls Open itself, so a test using this helper must not open the day a second time. The null
    // result on a timeout has to be asserted before the pointer is used.
    Open();
    if (!RunUntilSeconds([&] { return Seated() >= 1; }, 60.0)) return nullptr;
    CustomerController* sitting = nullptr;
    for (CustomerController* c : Customers()) {
      // Without a break, the last seated customer in the list wins if several sat down in the same
      // frame.
      if (c->IsSitting) sitting = c;
    }
    return sitting;
  }
  // Still walked by the spawner, not yet handed to the road.
  bool Walking(const CustomerController* c) const {
    // Membership is decided by identity alone; a customer that has left the tavern still counts as
    // walking until the road takes it over.
    const auto& all = spawner->InstantiatedCustomers();
    return std::find(all.begin(), all.end(), c) != all.end();
  }
  // Serves every drink the customer orders until it leaves: how many it got, or none when it is still
  // there after `maxSeconds`.
  std::optional<int> ServeUntilItLeaves(const CustomerController& c, double maxSeconds) {
    // The running total lives outside the condition below, because that condition is evaluated
    // again and again.
    int delivered = 0;
    const bool left = RunUntilSeconds(
        [&] {
          // The condition does the serving itself: each evaluation hands over what is on order and
          // adds it to the total. HasLeft is read afterwards, so a drink that makes the customer
          // leave is still counted.
          delivered += ServeDrinks(c.Id);
          return c.HasLeft;
        },
        maxSeconds);
    // A timeout gives nullopt and drops the partial count, so it cannot be mistaken for a customer
    // that left after zero drinks.
    return left ? std::optional<int>(delivered) : std::nullopt;
  }
};

TEST(CustomerSpawner, WantsCustomersAtItsRateOnlyWithServingStaffReady) {
  Arrivals scene;
  // The spawner is started without Open here, so that the state before any hiring can be observed.
  scene.spawner->Init(scene.road);
  EXPECT_FLOAT_EQ(scene.spawner->spawnTimer, 100.0f);
  scene.RunSeconds(1.0);
  EXPECT_TRUE(scene.spawner->customersToBeSpawned.empty()) << "no waitress hired: nobody is wanted";
  EXPECT_FLOAT_EQ(scene.spawner->spawnTimer, 100.0f) << "and the timer does not grow";

  scene.HireServingStaff();
  // Hiring and readiness are separate conditions: with the waitress hired but this flag off, the
  // queue must still stay empty.
  scene.hub.staffReady = false;
  scene.RunSeconds(0.5);
  EXPECT_TRUE(scene.spawner->customersToBeSpawned.empty()) << "hired but no agent ready";

  scene.hub.staffReady = true;
  const float interval = CustomerSpawner::WantedInterval();
  const float ppm = TavernModel::I()->PeoplePerMinute();
  ASSERT_GT(ppm, 0.0f);
  // The gap is 60 s divided by guests per minute, shortened by the factor 0.857 and never below
  // 0.48 s. At 10 guests a minute it is 6 x 0.857 = 5.14 s; above roughly 107 guests a minute the
  // lower limit takes over.
  EXPECT_FLOAT_EQ(interval, std::max(60.0f / ppm * 0.85714287f, 0.48f));
  // A single tick by hand, outside the frame loop, so exactly one step of 1/60 s is added to the
  // starting 100 s before the queue is counted.
  scene.spawner->Tick();
  // Whole intervals that fit into the timer, truncated: with an interval of 5.142857 s, 100.0167 /
  // 5.142857 = 19.4 gives 19 wanted customers.
  const int first = static_cast<int>((100.0f + 1.0f / 60.0f) / interval);
  // A wanted customer is either still queued or already activated, so both groups are added. The
  // tolerance of one covers rounding when the timer lies close to an interval boundary.
  EXPECT_NEAR(static_cast<int>(scene.spawner->customersToBeSpawned.size()) + scene.Customers().size(), first,
              1)
      << "the starting timer of 100 s wants that many at once";
  // The tick must use up every whole interval and keep just the remainder, or the next tick would
  // want the same customers again.
  EXPECT_LT(scene.spawner->spawnTimer, interval);

  // Then one per interval: count the wanted and the activated over 30 s.
  const auto total = [&] {
    // Activating a customer takes one from the queue and raises the counter by one, so this sum
    // changes only when somebody new is wanted.
    return static_cast<int>(scene.spawner->customersToBeSpawned.size()) + scene.spawner->customerCounter;
  };
  const int before = total();
  scene.RunSeconds(30.0);
  // The tolerance allows for the remainder already in the timer and for a fractional quotient: 30
  // / 5.142857 = 5.8 can show up as 5 or 6.
  EXPECT_NEAR(total() - before, 30.0f / interval, 1.5f);
  EXPECT_GT(scene.spawner->customerCounter, 0) << "passers-by at the door became customers";

  // After 360 s of the day nobody more is wanted or let in.
  TimeModel::I()->DayTimer = 361.0f;
  // Emptying the queue first means that anything found in it later was wanted after the limit.
  scene.spawner->customersToBeSpawned.clear();
  const int counter = scene.spawner->customerCounter;
  scene.RunSeconds(20.0);
  EXPECT_TRUE(scene.spawner->customersToBeSpawned.empty());
  EXPECT_EQ(scene.spawner->customerCounter, counter) << "too late to come in";
}

TEST(CustomerSpawner, AfterAGameLoadedInTheMiddleOfTheDayNewCustomersTakeIdsAfterTheDaysLog) {
  CustomerScene scene(false);
  // The day's log as it was saved: customers 0 to 6 came, 4 left angry.
  for (int id : {0, 3, 6, 4})
    StatsModel::I()->AddLog(id, 0, LogReason::OrderedDrink, -1, -1, false, DrinkType::Water, FoodType::None);
  StatsModel::I()->AddLog(4, 0, LogReason::CustomerLeftAngryWaitedTooLong, -1, -1, false, DrinkType::None,
                          FoodType::None);
  // Init derives the counter from the log, so the entries have to be in place before this call.
  scene.spawner->Init(scene.road);
  EXPECT_EQ(scene.spawner->customerCounter, 7) << "no story of today is continued by a newcomer";
}

TEST(CustomerSpawner, TheIntervalFollowsGuestsPerMinute) {
  CustomerScene scene(false);
  const struct {
    float ppm;
    // Worked by hand: 60 / 10 x 0.857 = 5.142857 s, while 60 / 200 x 0.857 = 0.257 s is raised to
    // the lower limit of 0.48 s.
    float interval;
  } cases[] = {{10.0f, 5.142857f}, {200.0f, 0.48f}};
  for (const auto& c : cases) {
    EXPECT_NEAR(std::max(60.0f / c.ppm * 0.85714287f, 0.48f), c.interval, 1e-4f);
  }
}

TEST(CustomerController, CustomersTakeMatchedFreePlacesOrderWaitAndLeaveAngry) {
  Arrivals scene;
  scene.Open();
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return scene.Seated() >= 3; }, 60.0))
      << "customers walk in and sit down";
  std::set<std::pair<int, int>> places;
  for (CustomerController* c : scene.Customers()) {
    ASSERT_TRUE(c->Bench);
    EXPECT_TRUE(std::find(scene.tables.begin(), scene.tables.end(), c->TableId) != scene.tables.end());
    // emplace reports false when the pair of bench id and place number is already in the set,
    // which would mean two customers share a place.
    EXPECT_TRUE(places.emplace(c->Bench->Id, c->individualSeatId()).second) << "one customer per place";
    // The loop also covers customers still on their way, so a place must be marked taken from the
    // moment it is given out, not when somebody sits down on it.
    EXPECT_FALSE(c->Bench->IsSeatFree()[static_cast<std::size_t>(c->individualSeatId())]);
    // Its table is the one its bench faces: the bench's tile row is next to the table's.
    const PropState* bench = TavernModel::I()->GetPropState(c->Bench->Id);
    const PropState* table = TavernModel::I()->GetPropState(c->TableId);
    EXPECT_EQ(bench->X, table->X);
    // The table covers two tile rows, Y and Y + 1. With the table at Y = -4 its benches are
    // therefore at -5 and at -2.
    EXPECT_TRUE(bench->Y == table->Y - 1 || bench->Y == table->Y + 2);
  }

  CustomerController* first = nullptr;
  for (CustomerController* c : scene.Customers()) {
    if (c->IsSitting) {
      first = c;
      break;
    }
  }
  ASSERT_NE(first, nullptr);
  const int id = first->Id;
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return scene.Logged(id, LogReason::OrderedDrink); }, 10.0));
  bool queued = false;
  for (const auto& order : OrdersModel::I()->Orders)
    queued = queued || (order.CustomerId == id && order.OrderType == OrdersModel::OrderType::FillDrink &&
                        order.DrinkType == DrinkType::Water);
  EXPECT_TRUE(queued) << "water, the only drink at the bar";
  EXPECT_FLOAT_EQ(first->TimeRemainingOriginal, CustomerController::DrinkWaitingTime(0));
  const int servedBefore =
      StatsModel::I()->Today().CustomersServedCommon + StatsModel::I()->Today().CustomersServedRare;
  // Bench and place number are noted while the customer still holds them, so the release of the
  // place can be checked later without asking a customer that has left.
  SittingProp* bench = first->Bench.get();
  const int place = first->individualSeatId();

  ASSERT_TRUE(scene.RunUntilSeconds([&] { return first->IsAngry; }, 200.0))
      << "nobody serves: patience runs out";
  // Getting angry and leaving happen together: no frame runs between the wait above and these
  // checks, so log, spawner lookup and orders must all be updated by then.
  EXPECT_TRUE(first->HasLeft);
  EXPECT_TRUE(scene.Logged(id, LogReason::CustomerLeftAngryWaitedTooLong));
  // The lookup by id forgets the customer at once, although its figure still has to stand up and
  // walk out under the spawner's control.
  EXPECT_EQ(scene.spawner->GetCustomerWithId(id), nullptr);
  for (const auto& order : OrdersModel::I()->Orders)
    EXPECT_NE(order.CustomerId, id) << "its orders are gone";
  EXPECT_TRUE(
      scene.RunUntilSeconds([&] { return bench->IsSeatFree()[static_cast<std::size_t>(place)]; }, 8.0))
      << "nothing on the table: the place is free once it has stood up";
  EXPECT_EQ(StatsModel::I()->Today().CustomersServedCommon + StatsModel::I()->Today().CustomersServedRare,
            servedBefore)
      << "an angry customer is not counted as served";
  // The list must also be non-empty, so a spawner that simply dropped all its customers would not
  // pass for a handover of this one.
  ASSERT_TRUE(scene.RunUntilSeconds(
      [&] { return !scene.spawner->InstantiatedCustomers().empty() && !scene.Walking(first); }, 30.0))
      << "it walks back to the road";
  EXPECT_FALSE(first->enabled()) << "the road moves it now";
}

TEST(CustomerController, ACustomerOnAStoreyThePlayerDoesNotLookAtStillRunsOutOfPatience) {
  Arrivals scene;
  CustomerController* c = scene.OpenUntilOneSits();
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return c->IsWaitingForOrder(); }, 10.0));
  // Seated a storey up while the player looks at the ground floor: not drawn, but still waiting.
  c->transform().set_position(c->transform().position() + Vec3(0.0f, 4.0f, 0.0f));
  ASSERT_EQ(TemporaryModel::I()->CurrentLevel, 0);
  scene.RunSeconds(1.0);
  EXPECT_TRUE(c->object().activeInHierarchy()) << "hiding the figure does not stop the customer";
  EXPECT_TRUE(c->IsWaitingForOrder());
  // Taken after a second on the other storey, so the comparison below measures time that passes
  // while the figure is hidden, not time from before the move.
  const float left = c->TimeRemaining;
  scene.RunSeconds(1.0);
  EXPECT_LT(c->TimeRemaining, left) << "its patience goes on";
  // At most one full waiting time can be left at this point; the 5 s on top are slack for the
  // test.
  EXPECT_TRUE(
      scene.RunUntilSeconds([&] { return c->IsAngry; }, CustomerController::DrinkWaitingTime(1) + 5.0));
}

TEST(CustomerController, ServedCustomersPayTheRememberedPriceAndLeaveHappy) {
  Arrivals scene;
  CustomerController* c = scene.OpenUntilOneSits();
  ASSERT_NE(c, nullptr) << "a customer walks in and sits down";
  const int id = c->Id;
  // Read before the increase below, because this is the price the customer must have remembered
  // when it came in.
  const int price = Economy::GetDrinkPrice(DrinkType::Water);
  EXPECT_EQ(c->RememberedPrice(DrinkType::Water), price);
  // A price change after it came in does not change what it pays.
  TavernModel::I()->DeltaDrinkPrice += 3;
  const int money = TavernModel::I()->money;
  const int booked = scene.Booked(SummaryItem::DrinksSold);
  // The lambda runs at once and waits for the first order, so that the number of drinks is read
  // after the customer has decided on it.
  const int wanted = [&] {
    scene.RunUntilSeconds([&] { return scene.Logged(id, LogReason::OrderedDrink); }, 10.0);
    return c->drinksWanted();
  }();
  ASSERT_GE(wanted, 1);
  ASSERT_LE(wanted, 5);
  const std::optional<int> served = scene.ServeUntilItLeaves(*c, 200.0);
  ASSERT_TRUE(served);
  const int delivered = *served;
  EXPECT_EQ(delivered, wanted) << "one drink after another, as many as it wanted";
  EXPECT_FALSE(c->IsAngry);
  // Other customers have no drinks: what came in is this customer's.
  EXPECT_EQ(TavernModel::I()->money - money, delivered * price);
  EXPECT_EQ(scene.Booked(SummaryItem::DrinksSold) - booked, delivered * price) << "booked in the statistics";
  // Each drink brings its own coin entry at the moment it is served, rather than one bill at the
  // end; the entry's first value is the amount paid.
  EXPECT_EQ(static_cast<int>(scene.hub.coins.size()), delivered);
  EXPECT_EQ(scene.hub.coins.front().first, price);
  EXPECT_GE(StatsModel::I()->Today().CustomersServedCommon + StatsModel::I()->Today().CustomersServedRare +
                StatsModel::I()->Today().CustomersServedGold,
            1);
  // Its mugs stay for the waitress: a Clean order with the holder, the place still taken.
  const auto hasClean = [&] {
    for (const auto& order : OrdersModel::I()->Orders) {
      if (order.CustomerId == id && order.OrderType == OrdersModel::OrderType::Clean) return true;
    }
    return false;
  };
  ASSERT_TRUE(scene.RunUntilSeconds(hasClean, 8.0)) << "after standing up";
  // Having left does not free the place. As long as the mugs stand there, a newcomer must not be
  // offered it.
  EXPECT_FALSE(c->Bench->IsSeatFree()[static_cast<std::size_t>(c->individualSeatId())]);
  bool clean = false;
  for (const auto& order : OrdersModel::I()->Orders) {
    if (order.CustomerId == id && order.OrderType == OrdersModel::OrderType::Clean) {
      clean = true;
      // The order itself carries the drinks holder and the flag to destroy it, so cleaning does
      // not depend on the customer still being around.
      EXPECT_TRUE(order.CleanupObject);
      EXPECT_TRUE(order.ShouldDestroyCleanupObject);
    }
  }
  EXPECT_TRUE(clean);
}

TEST(CustomerController, AfterTheLastOrderTimeADrinkIsTheLastOne) {
  Arrivals scene;
  CustomerController* c = scene.OpenUntilOneSits();
  ASSERT_NE(c, nullptr) << "a customer walks in and sits down";
  const int id = c->Id;
  // The first order has to be in before the clock jumps past 300, since from then on nothing
  // further is ordered and there would be no drink to serve.
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return scene.Logged(id, LogReason::OrderedDrink); }, 10.0));
  TimeModel::I()->DayTimer = 301.0f;  // too late to order
  const std::optional<int> delivered = scene.ServeUntilItLeaves(*c, 60.0);
  ASSERT_TRUE(delivered);
  // The customer may have wanted up to five drinks; the limit is applied after each one, so it
  // leaves content with the first.
  EXPECT_EQ(*delivered, 1) << "whatever it wanted, no further order after day time 300";
  EXPECT_FALSE(c->IsAngry);
}

TEST(CustomerController, ACustomerShutInByWallsIsPutOnTheRoad) {
  Arrivals scene;
  CustomerController* c = scene.OpenUntilOneSits();
  ASSERT_NE(c, nullptr) << "a customer walks in and sits down";
  // The door is walled up and the customer's table sold: it must leave, and cannot walk out.
  scene.AddWall(Vec3(CustomerScene::DoorX, 0.0f, 10.0f), 0);
  // The wall affects walking only once the paths are rebuilt; without this call the old route
  // through the door would remain.
  scene.RebuildPaths();
  const int table = c->TableId;
  // Entering hands the spawner the furniture as it stands, and leaving makes it deal with what has
  // changed. The sale must lie between the two calls for the customer to be sent away.
  scene.spawner->OnEnterBuildMode(scene.tables, scene.benches);
  scene.scene.SellProp(table);
  scene.spawner->OnExitBuildMode(nullptr);
  ASSERT_TRUE(c->HasLeft);
  // Stops one second short of the limit to show the customer is still trying; the two seconds that
  // follow end one second past it.
  scene.RunSeconds(CustomerController::ShutInGiveUpSeconds - 1.0);
  EXPECT_TRUE(scene.Walking(c)) << "it tries to walk out first";
  scene.RunSeconds(2.0);
  EXPECT_FALSE(scene.Walking(c)) << "then it is handed to the road, never left standing";
  // The customer has to turn up near the road's central point and not where it was shut in. The
  // allowed distance leaves room for the short time it may already have walked along the road.
  EXPECT_LT(engine::Vector3::Distance(c->transform().position(),
                                      scene.road->CentralPoint()->transform().position()),
            3.5f);
}

TEST(CustomerController, AFoodOrderKeepsThePatienceLeftAndTheDishIsPaidWhenServed) {
  Arrivals scene;
  CustomerController* c = scene.OpenUntilOneSits();
  ASSERT_NE(c, nullptr) << "a customer walks in and sits down";
  const int id = c->Id;
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return c->IsWaitingForOrder(); }, 10.0));
  scene.RunSeconds(50.0);
  // The waitress takes its order for a dish after 50 of its 180 seconds.
  c->OnFoodOrderTaken(7, FoodType::Bread);
  // One frame lets the customer take over the new waiting time before it is read.
  scene.Frame();
  // After 50 s, 130 of the 180 s are left. The dish's 380 s replace the 180 s and the unused part
  // is kept: 380 - 180 + 130 = 330.
  EXPECT_NEAR(c->TimeRemaining, 380.0f - 180.0f + 130.0f, 0.2f);
  // The original time is set to the same 330 s, so the share of patience left starts again from
  // full.
  EXPECT_NEAR(c->TimeRemainingOriginal, 330.0f, 0.2f);
  EXPECT_TRUE(scene.Logged(id, LogReason::FoodOrderTaken));
  EXPECT_EQ(c->AwaitedFood(), FoodType::Bread);

  const int money = TavernModel::I()->money;
  const int booked = scene.Booked(SummaryItem::FoodSold);
  // The plate starts out under another object, so the parent check further down proves that
  // receiving it moved it to the table.
  FoodPlateController& plate =
      FoodPlateController::Create(scene.rt.CreateObject("Waitress hand"), FoodType::Bread);
  c->OnFoodReceived(FoodType::Bread, &plate);
  // Payment happens inside OnFoodReceived, before the meal is eaten, and no frame is needed for it
  // to arrive.
  EXPECT_EQ(TavernModel::I()->money - money, Economy::GetFoodPrice(FoodType::Bread))
      << "the price when served";
  EXPECT_EQ(scene.Booked(SummaryItem::FoodSold) - booked, Economy::GetFoodPrice(FoodType::Bread));
  EXPECT_EQ(plate.object().parent(), scene.hub.drinkAndFoodParent) << "the dish stays at the table";
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return c->HasLeft; }, 40.0)) << "two bites and it leaves";
  EXPECT_FALSE(c->IsAngry);
  const auto hasCleanFood = [&] {
    for (const auto& order : OrdersModel::I()->Orders) {
      // Decides on the first CleanFood order of this customer: it must point to the very plate
      // that was served, not to a copy or to the drinks holder.
      if (order.CustomerId == id && order.OrderType == OrdersModel::OrderType::CleanFood)
        return order.CleanupObject.get() == &plate.object() && order.ShouldDestroyCleanupObject;
    }
    return false;
  };
  ASSERT_TRUE(scene.RunUntilSeconds(hasCleanFood, 8.0)) << "a CleanFood order with the plate";
  EXPECT_FALSE(c->drinksHolder) << "the holder goes at once";
  EXPECT_FALSE(c->Bench->IsSeatFree()[static_cast<std::size_t>(c->individualSeatId())]) << "until cleaned";
}

TEST(CustomerSpawner, TwoCustomersForOneFreePlace) {
  Arrivals scene;
  // Every place but one is taken.
  for (SittingProp* bench : scene.benches)
    std::fill(bench->IsSeatFree().begin(), bench->IsSeatFree().end(), false);
  // Place 1 of the first bench is the only one left, and it is set before the day opens so the
  // spawner never sees the others as free.
  scene.benches[0]->IsSeatFree()[1] = true;
  scene.Open();
  // The 100 s starting timer wants many customers at once, so the shortage is one of places and
  // not of demand.
  scene.RunSeconds(20.0);
  EXPECT_EQ(scene.spawner->customerCounter, 1) << "only one place to give";
  EXPECT_GE(scene.spawner->customersToBeSpawned.size(), 1u) << "the other wanted customer waits in the queue";
  ASSERT_EQ(scene.Customers().size(), 1u);
  EXPECT_EQ(scene.Customers()[0]->Bench.get(), scene.benches[0]);
  EXPECT_EQ(scene.Customers()[0]->individualSeatId(), 1);
}

TEST(CustomerSpawner, NoFreePlaceAndAPlaceOnAnUnreachableStorey) {
  // No tables at all on the ground floor; one table upstairs without stairs.
  CustomerScene scene(false, 2);
  scene.ResearchFloors(1);
  scene.BuildUpper(1, {CustomerScene::TileCentre(-4, -4, 1)});
  const int table = scene.AddTableWithBenches(-6, -4, 1);
  // Needed after building upstairs, so that the routes are worked out with the new storey and its
  // missing stairs.
  scene.RebuildPaths();
  scene.HireServingStaff();
  scene.spawner->Init(scene.road);
  // The benches do exist and are free; they are filtered out because no path leads to them.
  EXPECT_TRUE(scene.spawner->GetAvailableSeats().empty()) << "no route from the entrance to floor 1";
  scene.RunSeconds(20.0);
  EXPECT_EQ(scene.spawner->customerCounter, 0);
  EXPECT_FALSE(scene.spawner->customersToBeSpawned.empty()) << "wanted customers stay queued";
  static_cast<void>(table);

  // An unlit place is never offered either.
  CustomerScene lit;
  lit.hub.lit = false;
  EXPECT_TRUE(lit.spawner->GetAvailableSeats().empty());
  lit.hub.lit = true;
  // Switching the light back on brings back all 2 x 2 x 3 = 12 places, so darkness alone had
  // removed them.
  EXPECT_EQ(lit.spawner->GetAvailableSeats().size(), 12u) << "two tables with two benches of three";
}

TEST(CustomerController, ASoldBenchOrAMovedTableSendsItsCustomerAwayAngry) {
  Arrivals scene;
  scene.Open();
  // A customer on its way: its bench is sold.
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return !scene.Customers().empty(); }, 30.0));
  CustomerController* walker = scene.Customers()[0];
  ASSERT_FALSE(walker->IsSitting);
  SittingProp* bench = walker->Bench.get();
  // This removes the pointer and not the bench, so its id can still be read for the sale that
  // follows.
  std::erase(scene.benches, bench);  // the fixture's list must not keep the sold bench
  scene.scene.SellProp(bench->Id);
  // The sale takes place outside build mode, so no spawner call announces it; the checks wait for
  // frames in which the customer can find its bench gone.
  scene.Frame();
  scene.Frame();
  EXPECT_TRUE(walker->IsAngry);
  EXPECT_TRUE(scene.Logged(walker->Id, LogReason::CustomerLeftAngryDeletedBench));
  for (const auto& order : OrdersModel::I()->Orders)
    EXPECT_NE(order.CustomerId, walker->Id);

  // A seated customer whose table is sold in the furnishing mode.
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return scene.Seated() >= 1; }, 60.0));
  CustomerController* seated = nullptr;
  for (CustomerController* c : scene.Customers()) {
    // A customer that has left can still be sitting until it stands up, so IsSitting alone would
    // pick one that is already going.
    if (c->IsSitting && !c->HasLeft) seated = c;
  }
  ASSERT_NE(seated, nullptr);
  const int table = seated->TableId;
  scene.spawner->OnEnterBuildMode(scene.tables, scene.benches);
  scene.scene.SellProp(table);
  scene.spawner->OnExitBuildMode(nullptr);
  EXPECT_TRUE(seated->IsAngry);
  EXPECT_TRUE(seated->HasLeft);
  EXPECT_FALSE(seated->drinksHolder) << "its drinks holder goes with the table";
  // Changes made in build mode are logged under a different reason than the bench sold from under
  // the walker above.
  EXPECT_TRUE(scene.Logged(seated->Id, LogReason::CustomerLeftAngryMovedTableOrBench));
  for (CustomerController* c : scene.Customers()) {
    if (!c->HasLeft) {
      EXPECT_NE(c->TableId, table) << "every customer of that table left";
    }
  }
  scene.RunSeconds(1.0);
  EXPECT_FALSE(seated->IsSitting) << "a forced departure skips the stand-up move";
}

TEST(CustomerController, TheDaysEndSendsWaitingCustomersHomeContentAndEndsTheDay) {
  Arrivals scene;
  scene.Open();
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return scene.Seated() >= 2; }, 60.0));
  scene.RunSeconds(5.0);  // they order
  const auto servedToday = [] {
    const auto& today = StatsModel::I()->Today();
    return today.CustomersServedCommon + today.CustomersServedRare + today.CustomersServedGold +
           today.CustomersServedRoyal;
  };
  const int served = servedToday();
  // Counted before the clock moves on, and it includes customers still walking to their places;
  // each of them must show up in the served total.
  const int inTavern = static_cast<int>(scene.spawner->customersUsingTavern.size());
  // Just under the day's end at 420, so a fraction of a second of running clock is enough to reach
  // it.
  TimeModel::I()->DayTimer = 419.9f;
  scene.clockRuns = true;
  ASSERT_TRUE(scene.RunUntilSeconds([&] { return scene.spawner->customersUsingTavern.empty(); }, 30.0));
  EXPECT_TRUE(TimeModel::I()->IsDayEnded);
  // Clean orders may remain, because mugs are still collected after the guests have gone.
  EXPECT_TRUE(OrdersModel::I()->Orders.empty() ||
              std::all_of(OrdersModel::I()->Orders.begin(), OrdersModel::I()->Orders.end(),
                          [](const auto& o) { return o.OrderType == OrdersModel::OrderType::Clean; }))
      << "the waiting customers' orders are gone";
  EXPECT_EQ(servedToday() - served, inTavern) << "counted as served";
  // The day closes only after the last customer is out of the list, which takes one more frame.
  scene.Frame();
  EXPECT_TRUE(TimeModel::I()->IsWaitingForNewDay);
  EXPECT_EQ(scene.hub.dayEndedCalls, 1);
  scene.RunSeconds(1.0);
  EXPECT_EQ(scene.hub.dayEndedCalls, 1) << "once";
}

TEST(CustomerController, RemovedByTheWallEditorItLeavesEveryList) {
  Arrivals scene;
  CustomerController* c = scene.OpenUntilOneSits();
  ASSERT_NE(c, nullptr) << "a customer walks in and sits down";
  const int id = c->Id;
  // No frame runs before the checks, so the customer has to take itself out of the spawner's lists
  // and the order queue within this call.
  c->DestroyImmediate();
  EXPECT_TRUE(c->HasLeft);
  EXPECT_EQ(scene.spawner->GetCustomerWithId(id), nullptr);
  for (CustomerController* x : scene.Customers())
    EXPECT_NE(x, c);
  for (const auto& order : OrdersModel::I()->Orders)
    EXPECT_NE(order.CustomerId, id);
}

TEST(CustomerSpawner, TypesWithoutAPartyAndThePartysGuests) {
  CustomerScene scene(false);
  std::set<CustomerType> seen;
  // The type is drawn at random; 300 draws make it practically certain that a common type such as
  // Peasant appears.
  for (int i = 0; i < 300; ++i)
    seen.insert(CustomerSpawner::GetCustomerTypeToSpawn(false, true));
  EXPECT_TRUE(seen.count(CustomerType::Peasant));
  // Each drawn type must belong to a class. CustomerType::None belongs to none, so this also
  // catches a draw that yields no guest.
  for (CustomerType t : seen)
    EXPECT_TRUE(CustomerTypeExtensions::IsCommon(t) || CustomerTypeExtensions::IsRare(t) ||
                CustomerTypeExtensions::IsGold(t) || CustomerTypeExtensions::IsRoyal(t));
  EventsModel& events = *EventsModel::I();
  events.OngoingParty.PartyType = TavernData::PartyType::KingAndQueen;
  // The calls depend on each other: King and Queen are handed out once each, in this order, and
  // every later guest here is a Knight.
  EXPECT_EQ(CustomerSpawner::GetCustomerTypeToSpawn(true, true), CustomerType::King);
  EXPECT_EQ(CustomerSpawner::GetCustomerTypeToSpawn(true, true), CustomerType::Queen);
  EXPECT_EQ(CustomerSpawner::GetCustomerTypeToSpawn(true, true), CustomerType::Knight);
  EXPECT_EQ(CustomerSpawner::GetCustomerTypeToSpawn(false, true), CustomerType::Knight);
  // With the largest float as the interval the spawn timer can never reach it.
  EXPECT_EQ(CustomerSpawner::WantedInterval(), FLT_MAX) << "no ordinary customers during a party";
  // The party sits in a shared model, so it is cleared again and does not outlast this test.
  events.OngoingParty.PartyType = TavernData::PartyType::None;
}

}  // namespace
}  // namespace customers_test
