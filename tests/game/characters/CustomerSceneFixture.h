#pragma once

// A small tavern for the customers' scene tests, headless, with the real path finding and seat
// matching and a fixed frame time: a room with a door in its front wall, a bar with full barrels, two
// tables with a bench on each side, the road in front of the door, and a spawner driven by a scene
// that answers like the tavern hub (every place lit, staff ready when hired). No staff agents: a test
// serves the orders itself.

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "game/building/PropTemplates.h"
#include "game/characters/CustomerController.h"
#include "game/characters/CustomerSpawner.h"
#include "game/characters/CustomerWalkPath.h"
#include "game/characters/DrinksHolder.h"
#include "game/characters/pathfinding/PathUtilityProxy.h"
#include "game/characters/pathfinding/PathfindingCore.h"
#include "game/characters/pathfinding/PathfindingMaster.h"
#include "game/characters/service/BarController.h"
#include "game/characters/service/DrinksReadyStation.h"
#include "game/characters/service/OrdersModel.h"
#include "game/characters/service/ServiceLooks.h"
#include "game/core/DrinksModel.h"
#include "game/core/EventsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StatsModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "tests/game/building/BuildingFixture.h"
#include "tests/support/SceneTestFixture.h"
#include "tests/support/SettleSearches.h"

namespace customers_test {

using building_test::BuildingScene;
using engine::Vec3;
namespace Prefab = building_test::Prefab;

class NoStairs : public IStairsSource {
 public:
  std::vector<PlacedStairs> GetInstantiatedStairs() const override { return {}; }
};

// The hub as the customers see it.
class FakeCustomerHub : public ICustomerScene {
 public:
  engine::Object* spawnPoint = nullptr;
  building_test::FakeScene* props = nullptr;
  MasterGridController* grid = nullptr;
  PropMovementController* movement = nullptr;
  std::vector<BarController*> bars;
  engine::Object* drinkAndFoodParent = nullptr;
  bool lit = true;
  bool staffReady = true;
  int dayEndedCalls = 0;
  std::vector<std::pair<int, Vec3>> coins;

  engine::Object* SpawnPoint() const override { return spawnPoint; }
  std::span<PropController* const> InstantiatedProps() const override { return props->props; }
  Vec3 GetPropWorldPos(const PropState& state) const override { return movement->GetPropWorldPos(state); }
  MasterGridController* MasterGrid() const override { return grid; }
  bool IsTargetVisibleFromAnyLight(const Vec3&) const override { return lit; }
  bool IsTargetVisibleFromAnyHeating(const Vec3&) const override { return true; }
  bool HasStaffReadyToWork(TavernData::StaffType) const override { return staffReady; }
  void AbandonAllDrinksAndFood(int customerId) override {
    for (BarController* bar : bars)
      bar->GetDrinksReadyStation()->AbandonDrinks(customerId);
  }
  engine::Object* DrinkAndFoodParent() const override { return drinkAndFoodParent; }
  void CreateFlyingCurrency(int amount, const Vec3& position, bool) override {
    coins.emplace_back(amount, position);
  }
  void OnBusinessDayEnded() override { ++dayEndedCalls; }
};

struct CustomerScene : BuildingScene, testsupport::FrameStepper {
  // The room: x from -30 to -14, z from -2 to 10; the door at x = -20 in the front wall.
  static constexpr float DoorX = -20.0f;
  static constexpr float RoadZ = 14.0f;

  PathfindingMaster* pathfinding = nullptr;
  std::vector<PathfindingCore*> cores;
  NoStairs noStairs;
  FakeCustomerHub hub;
  CustomerWalkPath* road = nullptr;
  CustomerSpawner* spawner = nullptr;
  BarController* bar = nullptr;
  std::vector<int> tables;
  std::vector<SittingProp*> benches;
  bool clockRuns = false;

  // withLooks: the drinks, figures and bubbles get their shapes (for the window tests).
  explicit CustomerScene(bool withFurniture = true, int floors = 1, bool withLooks = false)
      : FrameStepper(rt) {
    services.services().runtime = &rt;
    if (withLooks) rt.CreateObject("ServiceLooks").AddComponent<ServiceLooks>();
    OrdersModel::Clear();
    TutorialModel::I()->IsFinished = true;
    BuildGround();
    pathfinding = &rt.CreateObject("Pathfinding").AddComponent<PathfindingMaster>();
    pathfinding->SetWorkerCount(2);
    for (int level = 0; level < floors; ++level) {
      engine::Object& o = rt.CreateObject("Floor grid " + std::to_string(level));
      o.transform().set_position(Vec3(-38.0f, 4.0f * static_cast<float>(level), -14.0f));
      cores.push_back(&o.AddComponent<PathfindingCore>(level));
    }
    pathfinding->SetGrids(cores);
    PathUtilityProxy::SetStairsSource(&noStairs);

    for (float x : {-28.0f, -24.0f, -20.0f, -16.0f}) {
      AddWall(Vec3(x, 0.0f, -2.0f), 0);
      if (x != DoorX) AddWall(Vec3(x, 0.0f, 10.0f), 0);
    }
    for (float z : {0.0f, 4.0f, 8.0f}) {
      AddWall(Vec3(-30.0f, 0.0f, z), 90);
      AddWall(Vec3(-14.0f, 0.0f, z), 90);
    }
    if (withFurniture) {
      // The new game's bar record, id 4, with its full water barrel.
      tavern->HighestPropId = 5;
      bar = &SpawnProp<BarController>(AddState(Prefab::Bar, -12, -8, 0, 0, 4));
      bar->SetupTemplate(nullptr);
      hub.bars.push_back(bar);
      AddTableWithBenches(-6, -4);
      AddTableWithBenches(-2, -4);
    }
    RebuildPaths();

    hub.spawnPoint = &rt.CreateObject("Entrance");
    hub.props = &scene;
    hub.grid = master;
    hub.movement = movement;
    hub.drinkAndFoodParent = &rt.CreateObject("DrinkAndFoodParent");
    engine::Object& roadObject = rt.CreateObject("Road");
    road = &roadObject.AddComponent<CustomerWalkPath>();
    const float xs[] = {-40.0f, DoorX, 4.0f};
    for (int i = 0; i < 3; ++i) {
      engine::Object& p = rt.CreateObject("RoadPoint", &roadObject);
      p.transform().set_position(Vec3(xs[i], 0.0f, RoadZ));
      road->points.emplace_back(&p);
      if (i == 1) road->centralPoint = &p;
    }
    hub.spawnPoint = road->centralPoint.get();
    road->Init(rt.CreateObject("Passers-by"));
    spawner = &rt.CreateObject("CustomerSpawner").AddComponent<CustomerSpawner>();
    spawner->tavernController = &hub;
  }
  ~CustomerScene() override {
    rt.Shutdown();
    PathUtilityProxy::ClearStaticStuff();
    PathUtilityProxy::SetStairsSource(nullptr);
    OrdersModel::Clear();
    services.services().runtime = nullptr;
  }

  template <class T>
  T& SpawnProp(const PropState& state) {
    return Spawn<T>(state, [&](engine::Object& o, T&) {
      const auto& info = VisualSettings::I()->GetPropInfo(state.PrefabId);
      auto& box = o.AddComponent<engine::BoxCollider>();
      box.set_size(
          Vec3(static_cast<float>(state.WorldWidth()), 1.0f, static_cast<float>(state.WorldHeight())));
      box.set_center(Vec3(0.0f, 0.5f, 0.0f));
      static_cast<void>(info);
    });
  }
  // Its model has no collider of its own (as the scene's modelled props): the places stay on walkable
  // cells, the table's margin keeps walkers off the bench.
  SittingProp& Bench(int x, int y, int level = 0) {
    const PropState& state = AddState(Prefab::SimpleBench, x, y, 0, level);
    SittingProp& seat = Spawn<SittingProp>(state);
    for (float px : {-0.9333f, 0.0f, 0.9333f}) {
      engine::Object& place = rt.CreateObject("seat", &seat.object());
      place.transform().set_localPosition(Vec3(px, 0.45f, 0.0f));
    }
    PropTemplates::ApplySeat(seat, VisualSettings::I()->GetPropInfo(Prefab::SimpleBench));
    seat.Init();
    benches.push_back(&seat);
    return seat;
  }
  // A simple table (3 x 2) with a bench in front and one behind, as in the starting tavern.
  int AddTableWithBenches(int x, int y, int level = 0) {
    Bench(x, y - 1, level);
    const int table = AddState(Prefab::SimpleTable, x, y, 0, level).Id;
    SpawnProp<TableProp>(*tavern->GetPropState(table));
    Bench(x, y + 2, level);
    tables.push_back(table);
    return table;
  }
  void RebuildPaths() {
    master->UpdateIds(true);
    master->ResetCache();
    for (std::size_t level = 0; level < cores.size(); ++level) {
      pathfinding->UpdateGrid(static_cast<int>(level), geometry.GetAllBounds(static_cast<int>(level)));
      pathfinding->UpdateColors(static_cast<int>(level));
    }
    PathUtilityProxy::InvalidateStairsCache();
  }

  void HireServingStaff() {
    auto& roster = StaffModel::I()->StaffInfos;
    roster.clear();
    for (StaffType type : {StaffType::Bartender, StaffType::Waitress}) {
      TavernData::StaffInfo info;
      info.Type = type;
      info.Id = static_cast<int>(roster.size()) + 1;
      roster.push_back(info);
    }
  }

  void SettleSearches() { testsupport::SettleSearches(rt); }

  std::vector<CustomerController*> Customers() const {
    std::vector<CustomerController*> all;
    for (CustomerController* c : spawner->InstantiatedCustomers())
      all.push_back(c);
    return all;
  }
  int Seated() const {
    int n = 0;
    for (CustomerController* c : spawner->InstantiatedCustomers())
      n += c->IsSitting ? 1 : 0;
    return n;
  }
  // The waitress's part: the queued drink orders (of one customer, or of all) delivered at once.
  int ServeDrinks(int onlyCustomer = -1) {
    int served = 0;
    auto& orders = OrdersModel::I()->Orders;
    for (std::size_t i = 0; i < orders.size();) {
      if (orders[i].OrderType != OrdersModel::OrderType::FillDrink ||
          (onlyCustomer >= 0 && orders[i].CustomerId != onlyCustomer)) {
        ++i;
        continue;
      }
      const OrdersModel::Order order = OrdersModel::I()->GetAndRemoveOrder(static_cast<int>(i));
      if (CustomerController* c = spawner->GetCustomerWithId(order.CustomerId)) {
        c->OnDrinkReceived(order.DrinkType);
        ++served;
      }
    }
    return served;
  }
  const LogData* LogOf(int customerId) const {
    for (const LogData& log : StatsModel::I()->Today().Logs) {
      if (log.CustomerId == customerId) return &log;
    }
    return nullptr;
  }
  bool Logged(int customerId, LogReason reason) const {
    const LogData* log = LogOf(customerId);
    if (!log) return false;
    for (const LogEntry& e : log->Entries) {
      if (e.Reason == reason) return true;
    }
    return false;
  }
  int Booked(SummaryItem item) const {
    int sum = 0;
    for (const auto& f : StatsModel::I()->Today().FinancialItems)
      sum += f.ItemType == item ? f.Value : 0;
    return sum;
  }

 protected:
  // One frame as the hub drives it: the spawner first, then the components, the day clock when it runs.
  void StepFrame(double seconds) override {
    spawner->Tick();
    if (clockRuns) TimeModel::I()->TickDayTimer({}, static_cast<float>(seconds));
    rt.Frame(seconds);
    SettleSearches();
  }
};

}  // namespace customers_test
