// A business day of the staff, headless at a fixed 60 frames a second with the real path finding: 12
// employees (3 bartenders, 6 waitresses, 3 chefs) serve N customers who arrive over the day, each
// ordering a drink, half of them a dish, and leaving mugs to clear. With B beds, a hotel wing of
// single beds: last night's guests have left every bed messy with its room-cleaning order at the start of
// the day, and tonight's guests take the beds in the evening. Reports simulated time against wall time
// and the 99th-percentile frame of the fastest of three days, and, as the peer measured in the same
// run, the same day with no customers and no hotel (the floor of the idle agents and the engine loop).
// The whole run is held on one core, the path-search threads included: the figures are those of one
// core.
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchServices.h"
#include "bench/BenchUtil.h"
#include "engine/core/Runtime.h"
#include "engine/io/DataFolders.h"
#include "engine/io/Prefs.h"
#include "engine/math/Random.h"
#include "game/building/BedPropController.h"
#include "game/characters/CustomerController.h"
#include "game/characters/CustomerSpawner.h"
#include "game/characters/CustomerWalkPath.h"
#include "game/characters/DrinksHolder.h"
#include "game/characters/pathfinding/PathUtilityProxy.h"
#include "game/characters/pathfinding/PathfindingCore.h"
#include "game/characters/pathfinding/PathfindingMaster.h"
#include "game/characters/service/BarController.h"
#include "game/characters/service/FoodsReadyStation.h"
#include "game/characters/service/KitchenCounterController.h"
#include "game/characters/service/OrdersModel.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/EventsModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/GameServices.h"
#include "game/core/SingleInstances.h"
#include "game/core/StaffModel.h"
#include "game/core/StaffUtil.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
#include "game/core/tavern/EnvironmentSpawner.h"
#include "game/core/tavern/TavernController.h"
#include "game/core/tavern/TavernStaffScene.h"
#include "game/staff/StaffBase.h"

namespace {

using engine::Vec3;
using OrderType = OrdersModel::OrderType;
using StaffType = TavernData::StaffType;

constexpr double kFrame = 1.0 / 60.0;

struct DayFigures {
  double wallSeconds = 0.0;
  double simulatedSeconds = 0.0;
  double p99FrameMs = 0.0;
  double medianFrameMs = 0.0;
  int served = 0;
  int roomsCleaned = 0;
  int hotelGuests = 0;
};

// One storey of 48 x 48 walkable units: three bars, two kitchen counters with a crate, a stove, a plate
// shelf, a cauldron, a basin and a spice shelf, the customers' places in rows, the entrance at a corner,
// and the hotel's beds in two rows along the front.
class StaffDay {
 public:
  explicit StaffDay(int customers, int beds = 0) : customers_(customers) {
    services_.services().runtime = &rt_;
    AllSavableModels::NewGame(false);
    if (EventsModel* events = EventsModel::I()) events->ScheduledParties.clear();
    TavernModel::I()->PropStates.clear();
    TavernModel::I()->RefreshDerivedState();
    master_ = &rt_.CreateObject("Pathfinding").AddComponent<PathfindingMaster>();
    master_->SetWorkerCount(2);
    engine::Object& floor = rt_.CreateObject("Floor grid 0");
    cores_.push_back(&floor.AddComponent<PathfindingCore>(0));
    master_->SetGrids(cores_);
    master_->UpdateGrid(0, {});
    master_->UpdateColors(0);

    engine::Object& hubObject = rt_.CreateObject("TavernController");
    hubObject.SetActive(false);
    hub_ = &hubObject.AddComponent<TavernController>();
    hub_->orderOverseer = std::make_unique<OrderOverseer>(*hub_);
    auto& staffScene = hubObject.AddComponent<TavernStaffScene>();
    staffScene.tavern = hub_;
    hub_->staffScene = &staffScene;
    spawner_ = &rt_.CreateObject("Customers").AddComponent<CustomerSpawner>();
    hub_->customerSpawner = spawner_;
    auto& env = rt_.CreateObject("Environment").AddComponent<EnvironmentSpawner>();
    auto& road = rt_.CreateObject("Road").AddComponent<CustomerWalkPath>();
    engine::Object& entrance = Marker(Vec3(2.0f, 0.0f, 2.0f));
    road.points = {&Marker(Vec3(0.5f, 0.0f, 1.0f)), &entrance, &Marker(Vec3(47.0f, 0.0f, 1.0f))};
    road.centralPoint = &entrance;
    road.Init(rt_.CreateObject("Pool"));
    env.CustomerPath = &road;
    // No passers-by: the guests of the day are the benchmark's own.
    road.set_enabled(false);
    hub_->environmentSpawner = &env;

    DrinksModel& drinks = *DrinksModel::I();
    for (int b = 0; b < 3; ++b) {
      const int id = 4 + b;
      auto& bar = AddProp<BarController>(id, TavernData::PropType::Bar, Vec3(8.0f + 10.0f * b, 0.0f, 10.0f));
      bar.SetupTemplate(nullptr);
      if (b > 0) drinks.BarInfos.push_back(drinks.BarInfos[0]), drinks.BarInfos.back().Id = id;
    }
    for (auto& info : drinks.BarInfos) {
      for (auto& d : info.DrinkInfos)
        d.Amount = d.Capacity = 100000;
    }
    for (int c = 0; c < 2; ++c) {
      auto& counter = AddProp<KitchenCounterController>(20 + c, TavernData::PropType::KitchenProp,
                                                        Vec3(12.0f + 14.0f * c, 0.0f, 40.0f));
      counter.Type = TavernData::KitchenPropType::Counter;
      counter.SetupTemplate();
      if (counter.FoodReadyStation()) counter.FoodReadyStation()->Init(spawner_);
    }
    using K = TavernData::KitchenPropType;
    const K kinds[] = {K::Crate, K::Stove, K::PlateShelf, K::Cauldron, K::Basin, K::SpicesShelf};
    for (int i = 0; i < 12; ++i) {
      auto& p =
          AddProp<KitchenProp>(30 + i, TavernData::PropType::KitchenProp, Vec3(6.0f + 3.0f * i, 0.0f, 45.0f));
      p.Type = kinds[i % 6];
      p.SetupTemplate();
      if (p.Type == K::Crate) {
        FoodsModel::CrateInfo crate;
        crate.Id = p.Id;
        for (int t = 1; t < engine::EnumCount<IngredientType>; ++t) {
          FoodsModel::IngredientInfo ingredient;
          ingredient.Type = static_cast<IngredientType>(t);
          ingredient.Amount = ingredient.Max = 100000;
          crate.Ingredients.push_back(ingredient);
        }
        FoodsModel::I()->CrateInfos.push_back(crate);
      }
    }
    for (int b = 0; b < beds; ++b) {
      auto& bed = AddProp<BedPropController>(
          60 + b, TavernData::PropType::Bed,
          Vec3(10.0f + 3.5f * static_cast<float>(b % 10), 0.0f, b < 10 ? 3.0f : 6.5f));
      bed.Init(false, 2, 3);
      beds_.push_back(&bed);
    }
    hub_->RefreshInstantiatedSpecificProps();

    const std::pair<StaffType, std::pair<int, int>> roster[] = {
        {StaffType::Bartender, {4, 0}}, {StaffType::Bartender, {5, 0}}, {StaffType::Bartender, {6, 0}},
        {StaffType::Waitress, {4, 0}},  {StaffType::Waitress, {5, 0}},  {StaffType::Waitress, {6, 0}},
        {StaffType::Waitress, {20, 0}}, {StaffType::Waitress, {21, 0}}, {StaffType::Waitress, {20, 1}},
        {StaffType::Chef, {20, 0}},     {StaffType::Chef, {21, 0}},     {StaffType::Chef, {20, 0}}};
    for (const auto& [type, dock] : roster) {
      StaffInfo info = StaffUtil::GenerateDayCandidates(type)[0];
      info.Id = StaffModel::I()->PeopleHiredEver;
      info.Traits.clear();
      info.SetDock(dock.first, dock.second);
      StaffModel::I()->AddNewStaff(info);
      hub_->InstantiateSingleStaff(info, false);
    }

    // The customers' places: rows of places between the bars and the kitchen.
    std::mt19937 rng(11);
    for (int i = 0; i < customers_; ++i) {
      const float x = 4.0f + static_cast<float>(i % 20) * 2.0f;
      const float z = 16.0f + static_cast<float>((i / 20) % 10) * 2.2f;
      engine::Object& o = rt_.CreateObject("Customer");
      o.transform().set_position(Vec3(x, 0.0f, z));
      o.SetActive(false);
      CustomerController& c = o.AddComponent<CustomerController>();
      // The guest's own walking and ordering stay off: the benchmark seats and orders for it, while
      // what the staff start on it (drinking, eating) runs as in the game.
      c.set_enabled(false);
      c.Id = i;
      Guest guest;
      guest.customer = &c;
      guest.arrival = 10.0f + 330.0f * static_cast<float>(i) / static_cast<float>(std::max(customers_, 1));
      guest.wantsFood = rng() % 2 == 0;
      guests_.push_back(guest);
    }
    OrdersModel::Clear();
    // Last night's guests are gone: every bed is messy and waits for room service.
    for (BedPropController* bed : beds_) {
      bed->MakeAMess(0);
      OrdersModel::I()->AddOrder(1000 + bed->Id, OrderType::CleanRoom, -1, DrinkType::None, FoodType::None, 0,
                                 nullptr, nullptr, 0, true, engine::Handle<BedPropController>(bed), nullptr);
    }
    madeSeen_.assign(beds_.size(), false);
    // Tonight's guests, one per bed, over the evening (0.8 to 0.99 of the day).
    for (std::size_t b = 0; b < beds_.size(); ++b) {
      engine::Object& o = rt_.CreateObject("HotelGuest");
      o.SetActive(false);
      CustomerController& c = o.AddComponent<CustomerController>();
      c.set_enabled(false);
      c.Id = 2000 + static_cast<int>(b);
      c.IsGoingToHotel = true;
      hotelGuests_.push_back(
          {&c, 336.0f + 79.0f * static_cast<float>(b) / static_cast<float>(beds_.size()), false});
    }
    TimeModel::I()->DayTimer = 0.0f;
    TimeModel::I()->IsDayEnded = false;
  }
  ~StaffDay() {
    rt_.Shutdown();
    PathUtilityProxy::ClearStaticStuff();
    services_.services().runtime = nullptr;
  }

  DayFigures Run() {
    DayFigures figures;
    std::vector<double> frameMs;
    frameMs.reserve(420 * 60 + 60);
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 420 * 60; ++frame) {
      const float now = static_cast<float>(frame) * static_cast<float>(kFrame);
      const auto t0 = std::chrono::steady_clock::now();
      Guests(now);
      TimeModel::I()->DayTimer = now;
      rt_.Frame(kFrame);
      Settle();
      frameMs.push_back(bench::Ms(std::chrono::steady_clock::now() - t0));
    }
    figures.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.simulatedSeconds = 420.0;
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    figures.p99FrameMs = sorted[static_cast<std::size_t>(0.99 * static_cast<double>(sorted.size() - 1))];
    figures.medianFrameMs = bench::Median(frameMs);
    for (const Guest& g : guests_)
      figures.served += g.drinkServed ? 1 : 0;
    figures.roomsCleaned = cleaned_;
    for (const HotelGuest& g : hotelGuests_)
      figures.hotelGuests += g.arrived ? 1 : 0;
    return figures;
  }

 private:
  struct Guest {
    CustomerController* customer = nullptr;
    float arrival = 0.0f;
    bool wantsFood = false;
    bool arrived = false;
    bool drinkServed = false;
    bool left = false;
    float servedAt = 0.0f;
  };

  struct HotelGuest {
    CustomerController* customer = nullptr;
    float arrival = 0.0f;
    bool arrived = false;
  };

  engine::Object& Marker(const Vec3& position) {
    engine::Object& o = rt_.CreateObject("Marker");
    o.transform().set_position(position);
    return o;
  }
  template <class T>
  T& AddProp(int id, TavernData::PropType type, Vec3 position) {
    engine::Object& o = rt_.CreateObject("Prop");
    o.transform().set_position(position);
    T& prop = o.AddComponent<T>();
    prop.Id = id;
    prop.PropType = type;
    TavernData::PropState state;
    state.Id = id;
    state.PropType = type;
    TavernModel::I()->AddNewPropState(state);
    hub_->InstantiatedPropsList.push_back(&prop);
    return prop;
  }

  // Arrivals order; a served guest leaves 20 s later and leaves a mug to clear. A hotel guest lies down
  // at its bed's first side once the bed is made.
  void Guests(float now) {
    for (std::size_t b = 0; b < hotelGuests_.size(); ++b) {
      HotelGuest& g = hotelGuests_[b];
      BedPropController* bed = beds_[b];
      if (!bed->IsMessy && !madeSeen_[b]) {
        madeSeen_[b] = true;
        ++cleaned_;
      }
      if (g.arrived || now < g.arrival || bed->IsMessy) continue;
      g.arrived = true;
      g.customer->transform().set_position(bed->InteractionPoint(0)->transform().position());
      g.customer->object().SetActive(true);
      g.customer->Bed = bed;
      bed->SetTaken(0, true);
    }
    for (Guest& g : guests_) {
      if (!g.arrived && now >= g.arrival) {
        g.arrived = true;
        g.customer->object().SetActive(true);
        spawner_->customersUsingTavern.emplace_back(g.customer);
        OrdersModel::I()->AddOrder(g.customer->Id, OrderType::FillDrink, 0, DrinkType::Water, FoodType::None,
                                   0, nullptr, nullptr, 0, false, nullptr, nullptr);
        if (g.wantsFood) {
          OrdersModel::I()->AddOrder(g.customer->Id, OrderType::GetFoodOrder, 0, DrinkType::None,
                                     FoodType::FruitBowl, 0, nullptr, nullptr, 0, false, nullptr, nullptr);
        }
      }
      if (g.arrived && !g.drinkServed && g.customer->latestReceivedDrinkType() != DrinkType::None) {
        g.drinkServed = true;
        g.servedAt = now;
      }
      if (g.drinkServed && !g.left && now - g.servedAt > 20.0f) {
        g.left = true;
        const int id = g.customer->Id;
        std::erase_if(spawner_->customersUsingTavern,
                      [id](const engine::Handle<CustomerController>& c) { return !c || c->Id == id; });
        engine::Object& mugs = Marker(g.customer->transform().position());
        auto& holder = mugs.AddComponent<DrinksHolder>();
        holder.DisableAllMugs();
        holder.SetMugActive(0, true, DrinkType::Water);
        OrdersModel::I()->AddOrder(id, OrderType::Clean, 0, DrinkType::None, FoodType::None, 0, &mugs,
                                   nullptr, 0, true, nullptr, nullptr);
      }
    }
  }

  // The frames see the routes their searches asked for, as in the game at 60 fps on a quiet machine.
  void Settle() {
    for (StaffBase* agent : hub_->InstantiatedStaff) {
      while (agent->ai.SearchRunning())
        std::this_thread::yield();
    }
  }

  bench::Services services_;
  engine::Runtime rt_;
  PathfindingMaster* master_ = nullptr;
  std::vector<PathfindingCore*> cores_;
  TavernController* hub_ = nullptr;
  CustomerSpawner* spawner_ = nullptr;
  std::vector<Guest> guests_;
  std::vector<BedPropController*> beds_;
  std::vector<HotelGuest> hotelGuests_;
  std::vector<bool> madeSeen_;
  int cleaned_ = 0;
  int customers_ = 0;
};

void BusinessDay(benchmark::State& state) {
  const int customers = static_cast<int>(state.range(0));
  const int beds = static_cast<int>(state.range(1));
  // Threads made from here on (the path-search workers) inherit the one core.
  cpu_set_t all, one;
  sched_getaffinity(0, sizeof(all), &all);
  CPU_ZERO(&one);
  CPU_SET(std::max(sched_getcpu(), 0), &one);
  sched_setaffinity(0, sizeof(one), &one);
  DayFigures ours, peer;
  // The fastest of three days each: other work on the machine only ever slows a day down.
  auto fastest = [](DayFigures& best, const DayFigures& day) {
    if (best.wallSeconds == 0.0 || day.wallSeconds < best.wallSeconds) best = day;
  };
  for (auto _ : state) {
    for (int run = 0; run < 3; ++run) {
      {
        StaffDay day(customers, beds);
        fastest(ours, day.Run());
      }
      StaffDay idle(0);
      fastest(peer, idle.Run());
    }
  }
  sched_setaffinity(0, sizeof(all), &all);
  state.counters["customers"] = customers;
  state.counters["served"] = ours.served;
  state.counters["beds"] = beds;
  state.counters["rooms_cleaned"] = ours.roomsCleaned;
  state.counters["hotel_guests"] = ours.hotelGuests;
  state.counters["sim_over_wall"] = ours.simulatedSeconds / ours.wallSeconds;
  state.counters["p99_frame_ms"] = ours.p99FrameMs;
  state.counters["median_frame_ms"] = ours.medianFrameMs;
  state.counters["peer_idle_median_frame_ms"] = peer.medianFrameMs;
  state.counters["peer_idle_sim_over_wall"] = peer.simulatedSeconds / peer.wallSeconds;
}
BENCHMARK(BusinessDay)
    ->Args({50, 0})
    ->Args({100, 0})
    ->Args({200, 0})
    ->Args({400, 0})
    ->Args({200, 20})
    ->ArgNames({"customers", "beds"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
