// Customers walking in and sitting down at once on a furnished floor (80 tables with a bench on each
// side, the real path finding on its worker threads and the real seat matching), headless at a fixed
// frame time of 1/60 s:
//   ours: N customers activated at the entrance, each sent to its own place, from their first step
//         until the last of them sits (at most kMaxFrames): they walk, turn, slide onto their benches
//         and order
//   peer: the same N customers standing still (activated, no walk) for as many frames: the same frame
//         without movement and path searches
// Counters per frame: cpu_ms (all threads), main_ms (the main thread: everything outside the path
// searches, which run on the workers), outside_share = main / cpu, us_per_customer (main thread), and
// the same for the peer; seated (how many sat down) and seconds (of game time until the last sat).
// A table at the end gives the per-customer cost for N = 50 to 400.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchServices.h"
#include "bench/BenchUtil.h"
#include "engine/core/Runtime.h"
#include "engine/io/DataFolders.h"
#include "engine/io/Prefs.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "game/building/BuildableAreaController.h"
#include "game/building/GridController.h"
#include "game/building/MasterGridController.h"
#include "game/building/PropMovementController.h"
#include "game/building/PropTemplates.h"
#include "game/building/SittingProp.h"
#include "game/building/TableProp.h"
#include "game/characters/CustomerController.h"
#include "game/characters/CustomerSpawner.h"
#include "game/characters/pathfinding/PathUtilityProxy.h"
#include "game/characters/pathfinding/PathfindingCore.h"
#include "game/characters/pathfinding/PathfindingMaster.h"
#include "game/characters/service/OrdersModel.h"
#include "game/core/AllSavableModels.h"
#include "game/core/GameServices.h"
#include "game/core/SingleInstances.h"
#include "game/core/TavernModel.h"
#include "game/core/VisualSettings.h"

namespace {

using engine::Vec3;

double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

class NoStairs : public IStairsSource {
 public:
  std::vector<PlacedStairs> GetInstantiatedStairs() const override { return {}; }
};

class Hub : public ICustomerScene {
 public:
  engine::Object* spawn = nullptr;
  std::vector<PropController*> props;
  MasterGridController* grid = nullptr;
  PropMovementController* movement = nullptr;
  engine::Object* SpawnPoint() const override { return spawn; }
  std::span<PropController* const> InstantiatedProps() const override { return props; }
  Vec3 GetPropWorldPos(const PropState& state) const override { return movement->GetPropWorldPos(state); }
  MasterGridController* MasterGrid() const override { return grid; }
  bool IsTargetVisibleFromAnyLight(const Vec3&) const override { return true; }
  bool IsTargetVisibleFromAnyHeating(const Vec3&) const override { return true; }
  bool HasStaffReadyToWork(TavernData::StaffType) const override { return true; }
  void AbandonAllDrinksAndFood(int) override {}
  engine::Object* DrinkAndFoodParent() const override { return nullptr; }
  void CreateFlyingCurrency(int, const Vec3&, bool) override {}
  void OnBusinessDayEnded() override {}
};

// A 40 x 40 floor (a 10 x 10 building area at the origin) with 8 rows of 10 tables, a bench of three in
// front of and behind each.
struct Floor {
  engine::Runtime rt;
  Hub hub;
  NoStairs noStairs;
  PathfindingMaster* pathfinding = nullptr;
  CustomerSpawner* spawner = nullptr;
  engine::Prefab prefab{"Customer", [](engine::Object& root) { CustomerController::BuildTemplate(root); }};

  Floor() {
    AllSavableModels& root = AllSavableModels::NewGame(false);
    TavernModel& tavern = *root.TavernModelBase;
    tavern.PropStates.clear();
    tavern.RefreshDerivedState();
    tavern.HighestPropId = 1;
    OrdersModel::Clear();
    engine::Object& areaObject = rt.CreateObject("BuildableArea");
    auto& area = areaObject.AddComponent<BuildableAreaController>();
    auto& master = rt.CreateObject("MasterGrid").AddComponent<MasterGridController>();
    std::vector<GridController*> grids;
    for (int level = 0; level < 6; ++level)
      grids.push_back(&rt.CreateObject("Grid").AddComponent<GridController>());
    master.SetGrids(grids);
    area.masterGridController = &master;
    area.BuildTileMap(std::nullopt, {10, 10}, 0);
    area.MakePropGrid(0, {}, {}, {});
    auto& movement = rt.CreateObject("PropMovement").AddComponent<PropMovementController>();
    movement.Init(&master, nullptr);
    hub.grid = &master;
    hub.movement = &movement;

    const VisualSettings& catalogue = *VisualSettings::I();
    std::vector<PathfindingObstacle> obstacles;
    const auto add = [&](int prefabId, int x, int y) -> PropController& {
      const auto& info = catalogue.GetPropInfo(prefabId);
      PropState state;
      state.Id = tavern.HighestPropId++;
      state.PrefabId = prefabId;
      state.PropType = info.PropType;
      state.X = x;
      state.Y = y;
      state.Width = info.Width;
      state.Height = info.Height;
      tavern.PropStates.push_back(state);
      engine::Object& o = rt.CreateObject("Prop");
      o.transform().set_position(movement.GetPropWorldPos(state));
      PropController* prop = nullptr;
      if (info.PropType == TavernData::PropType::Seat) {
        auto& seat = o.AddComponent<SittingProp>();
        for (float px : {-0.9333f, 0.0f, 0.9333f}) {
          engine::Object& place = rt.CreateObject("seat", &o);
          place.transform().set_localPosition(Vec3(px, 0.45f, 0.0f));
        }
        PropTemplates::ApplySeat(seat, info);
        seat.Init();
        prop = &seat;
      } else {
        prop = &o.AddComponent<TableProp>();
        engine::Bounds box;
        const Vec3 c = o.transform().position();
        box.SetMinMax(c - Vec3(1.5f, 0.0f, 1.0f), c + Vec3(1.5f, 1.0f, 1.0f));
        obstacles.push_back({box, 2});
      }
      prop->Id = state.Id;
      prop->PrefabId = prefabId;
      prop->PropType = info.PropType;
      hub.props.push_back(prop);
      return *prop;
    };
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 10; ++column) {
        const int x = -19 + 4 * column, y = -19 + 5 * row;
        add(0, x, y);
        add(1, x, y + 1);
        add(0, x, y + 3);
      }
    }
    tavern.RefreshDerivedState();
    master.UpdateIds(true);

    pathfinding = &rt.CreateObject("Pathfinding").AddComponent<PathfindingMaster>();
    pathfinding->SetWorkerCount(4);
    engine::Object& core = rt.CreateObject("Floor grid");
    core.transform().set_position(Vec3(-20.0f, 0.0f, -20.0f));
    std::vector<PathfindingCore*> cores{&core.AddComponent<PathfindingCore>(0)};
    pathfinding->SetGrids(cores);
    pathfinding->UpdateGrid(0, obstacles);
    pathfinding->UpdateColors(0);
    PathUtilityProxy::SetStairsSource(&noStairs);

    // The view the customers' order bubbles turn to, as in the tavern scene.
    engine::Object& camera = rt.CreateObject("Main Camera");
    camera.transform().set_position(Vec3(0.0f, 22.0f, -30.0f));
    camera.AddComponent<engine::Camera>();

    hub.spawn = &rt.CreateObject("Entrance");
    hub.spawn->transform().set_position(Vec3(0.5f, 0.0f, -14.5f));  // in the aisle after the first row
    spawner = &rt.CreateObject("Spawner").AddComponent<CustomerSpawner>();
    spawner->tavernController = &hub;
  }
  ~Floor() {
    rt.Shutdown();
    PathUtilityProxy::ClearStaticStuff();
    PathUtilityProxy::SetStairsSource(nullptr);
    OrdersModel::Clear();
  }

  // n customers at the entrance, each activated for its own place; walking ones get their destination.
  int Activate(int n, bool walk) {
    const std::vector<TablePositionData> seats = spawner->GetAvailableSeats();
    int activated = 0;
    for (int i = 0; i < n && i < static_cast<int>(seats.size()); ++i) {
      engine::Object& o = rt.Instantiate(prefab);
      o.transform().set_position(hub.spawn->transform().position());
      auto& customer = *o.GetComponent<CustomerController>();
      customer.RandomizeBody(CustomerType::Peasant);
      if (walk) {
        if (!spawner->ActivateCustomer(customer, {seats[static_cast<std::size_t>(i)]})) continue;
      } else {
        auto* seat = dynamic_cast<SittingProp*>(hub.props[0]);
        customer.Initialize(1000 + i, seat, &hub, 0, -1, {}, {}, false, nullptr, 0);
      }
      ++activated;
    }
    return activated;
  }
  void WaitForSearches() {
    for (AiAgentBase* agent : rt.FindObjectsOfType<AiAgentBase>(true)) {
      while (agent->ai.SearchRunning())
        std::this_thread::yield();
    }
  }
};

struct Result {
  double cpu = 0, main = 0, peerCpu = 0, peerMain = 0;
  int activated = 0, seated = 0, frames = 0;
};
std::map<int, Result> results;

constexpr int kFramesPerSecond = 60;
// Enough for the farthest of 400 places from the entrance, with room to spare.
constexpr int kMaxFrames = 90 * kFramesPerSecond;

int Seated(engine::Runtime& rt) {
  int seated = 0;
  for (CustomerController* c : rt.FindObjectsOfType<CustomerController>(true))
    seated += c->IsSitting ? 1 : 0;
  return seated;
}

// Walking customers are measured until the last of them sits; standing ones for `frames` frames.
Result Measure(int n, bool walk, int frames) {
  Floor floor;
  Result r;
  r.activated = floor.Activate(n, walk);
  double cpu = 0, main = 0;
  int f = 0;
  for (; walk ? f < kMaxFrames && Seated(floor.rt) < r.activated : f < frames; ++f) {
    const double c0 = CpuMs(CLOCK_PROCESS_CPUTIME_ID), m0 = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    floor.spawner->Tick();
    floor.rt.Frame(1.0 / 60.0);
    const double m1 = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    // The searches started this frame finish on the workers before the next frame, as at 60 fps.
    floor.WaitForSearches();
    const double c1 = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    cpu += c1 - c0;
    main += m1 - m0;
  }
  r.frames = std::max(f, 1);
  r.seated = Seated(floor.rt);
  r.cpu = cpu / r.frames;
  r.main = main / r.frames;
  return r;
}

void PrintTable() {
  std::printf("\n%6s %10s %10s %9s %14s %12s %14s %8s %9s\n", "N", "cpu ms", "main ms", "outside",
              "us/customer", "still cpu", "still us/cust", "seated", "seconds");
  for (const auto& [n, r] : results) {
    std::printf("%6d %10.3f %10.3f %8.0f%% %14.2f %12.3f %14.2f %8d %9.1f\n", n, r.cpu, r.main,
                r.cpu > 0 ? 100.0 * r.main / r.cpu : 0.0, r.main * 1000.0 / n, r.peerCpu,
                r.peerMain * 1000.0 / n, r.seated, static_cast<double>(r.frames) / kFramesPerSecond);
  }
}

void BM_CustomersWalkingAndSeated(benchmark::State& state) {
  // Per run, not static: its destructor resets the single instances, whose function statics are made
  // after it; at exit they would be gone before it ran.
  bench::Services services;
  const int n = static_cast<int>(state.range(0));
  Result walking, still;
  for (auto _ : state) {
    walking = Measure(n, true, 0);
    still = Measure(n, false, walking.frames);
  }
  if (walking.seated < n) state.SkipWithError("not every customer sat down");
  Result& r = results[n];
  r = walking;
  r.peerCpu = still.cpu;
  r.peerMain = still.main;
  state.counters["cpu_ms"] = walking.cpu;
  state.counters["main_ms"] = walking.main;
  state.counters["outside_share"] = walking.cpu > 0 ? walking.main / walking.cpu : 0;
  state.counters["us_per_customer"] = walking.main * 1000.0 / n;
  state.counters["peer_cpu_ms"] = still.cpu;
  state.counters["peer_us_per_customer"] = still.main * 1000.0 / n;
  state.counters["seated"] = walking.seated;
  state.counters["seconds"] = static_cast<double>(walking.frames) / kFramesPerSecond;
  if (n == 400) PrintTable();
}
BENCHMARK(BM_CustomersWalkingAndSeated)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
