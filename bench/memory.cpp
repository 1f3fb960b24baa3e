// Resident memory of the large tavern (LargeTavern.h: 2,000 props on six storeys) with a crowd of
// walking customers, headless (null backends) and drawn (a 1280x720 window of SDL's offscreen driver
// drawn by the OpenGL backend, Mesa's software renderer drawing for real), against the same tavern
// without customers in the same run: the peer gives what the crowd adds.
//
// Each figure comes from a fresh process (this program started again with --child), so that memory
// one configuration held is not counted in the next one: the child builds the scene, sends the
// customers to points all over the ground floor, runs frames until every one of them has searched a
// path, then half a second more, and prints its resident memory (VmRSS) and its peak (VmHWM).
//   rss_mb, hwm_mb            with the crowd
//   peer_rss_mb, peer_hwm_mb  without it
//   crowd_mb, per_customer_kb what the crowd adds
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/LargeTavern.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/SdlWindow.h"
#include "game/building/SittingProp.h"
#include "game/characters/CustomerController.h"
#include "game/characters/CustomerSpawner.h"
#include "game/characters/pathfinding/PathUtilityProxy.h"
#include "game/characters/pathfinding/PathfindingMaster.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/TavernController.h"

extern char** environ;

namespace {

using engine::Vec3;

constexpr int kCustomers = 200;

struct Memory {
  double rssMb = 0.0, hwmMb = 0.0;
};

// This process's resident memory now and at its peak.
Memory ReadMemory() {
  Memory m;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    long kb = 0;
    if (std::sscanf(line.c_str(), "VmRSS: %ld kB", &kb) == 1) m.rssMb = static_cast<double>(kb) / 1024.0;
    if (std::sscanf(line.c_str(), "VmHWM: %ld kB", &kb) == 1) m.hwmMb = static_cast<double>(kb) / 1024.0;
  }
  return m;
}

// A walkable point of the ground floor inside the tavern's walls (x -34 to -2, z -6 to 18).
Vec3 WalkablePoint(std::mt19937& random, const PathfindingMaster& master) {
  std::uniform_real_distribution<float> x(-33.0f, -3.0f), z(-5.0f, 17.0f);
  for (;;) {
    const Vec3 p(x(random), 0.0f, z(random));
    if (master.IsWalkableAtPosition(p)) return p;
  }
}

// The child: builds the scene, walks the crowd, prints "rss hwm" in MB. Returns the exit code.
int RunChild(bool drawn, int customers) {
  bench::SceneServices services;
  engine::Runtime& rt = services.runtime;
  std::unique_ptr<engine::SdlWindow> window;
  if (drawn) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    rt.screen().SetResolution(1280, 720, false);
    engine::WindowOptions options;
    options.hidden = true;
    options.vsync = false;
    try {
      window = std::make_unique<engine::SdlWindow>(rt.screen(), options);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "no window: %s\n", e.what());
      return 3;
    }
    rt.SetRenderBackend(std::make_unique<engine::GlRenderBackend>(*window));
    // The level the game starts at on this driver: Low on a software rasteriser.
    if (window->softwareRenderer()) rt.renderScene().quality().SetQualityLevel(0);
  }
  AllSavableModels& root = bench::LargeTavern();
  if (!root.Save(true)) return 4;
  rt.LoadSceneNow(SceneIndices::Tavern);
  rt.Frame(1.0 / 60.0);
  auto* spawner = rt.FindObjectOfType<CustomerSpawner>();
  PathfindingMaster* master = PathfindingMaster::I;
  if (!TavernController::tavernController.get() || !spawner || !master) return 5;

  // Each customer is sent from one point of the floor to another it can reach, as to a seat.
  std::mt19937 random(12345u);
  std::vector<CustomerController*> crowd;
  std::vector<engine::Object*> targets;
  const auto* prefab = spawner->GetCustomerPrefab(CustomerType::Peasant);
  SittingProp* bench = rt.FindObjectOfType<SittingProp>();
  for (int i = 0; i < customers; ++i) {
    Vec3 from = WalkablePoint(random, *master), to = WalkablePoint(random, *master);
    while (!PathUtilityProxy::IsPathPossible(from, to))
      to = WalkablePoint(random, *master);
    engine::Object& target = rt.CreateObject("Customer target");
    target.transform().set_position(to);
    targets.push_back(&target);
    engine::Object& o = rt.Instantiate(*prefab);
    o.transform().set_position(from);
    auto& customer = *o.GetComponent<CustomerController>();
    customer.RandomizeBody(CustomerType::Peasant);
    customer.Initialize(100000 + i, bench, spawner->tavernController, 0, -1, {}, {}, false, nullptr, 0);
    customer.SetDestination(target, Vec3(0.0f), to, engine::Quaternion::Identity());
    crowd.push_back(&customer);
  }
  // Every customer has searched a path, then half a second of walking.
  for (int frame = 0; frame < 600; ++frame) {
    rt.Frame(1.0 / 60.0);
    bool searched = true;
    for (CustomerController* c : crowd)
      searched = searched && c->ai.HasSearchJob() && !c->ai.SearchRunning();
    if (searched) break;
  }
  for (int i = 0; i < 30; ++i)
    rt.Frame(1.0 / 60.0);
  const Memory m = ReadMemory();
  std::printf("%.1f %.1f\n", m.rssMb, m.hwmMb);
  std::fflush(stdout);
  // The figures are out; tearing the scene down is no part of them.
  std::_Exit(0);
}

// Starts this program as a child and reads its figures.
bool Measure(bool drawn, int customers, Memory& out) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::string self = "/proc/self/exe", mode = drawn ? "--child=drawn" : "--child=headless",
              count = "--customers=" + std::to_string(customers);
  char* argv[] = {self.data(), mode.data(), count.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  close(pipeEnds[0]);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  // The last line: the child's log may come before it.
  const std::size_t last = text.find_last_of('\n', text.size() >= 2 ? text.size() - 2 : 0);
  const std::string line = last == std::string::npos ? text : text.substr(last + 1);
  return std::sscanf(line.c_str(), "%lf %lf", &out.rssMb, &out.hwmMb) == 2;
}

void TavernMemory(benchmark::State& state) {
  const bool drawn = state.range(0) != 0;
  Memory crowd, empty;
  for (auto _ : state) {
    if (!Measure(drawn, kCustomers, crowd) || !Measure(drawn, 0, empty)) {
      state.SkipWithError("a child run failed (a display error when drawn?)");
      return;
    }
  }
  state.counters["rss_mb"] = crowd.rssMb;
  state.counters["hwm_mb"] = crowd.hwmMb;
  state.counters["peer_rss_mb"] = empty.rssMb;
  state.counters["peer_hwm_mb"] = empty.hwmMb;
  state.counters["crowd_mb"] = crowd.rssMb - empty.rssMb;
  state.counters["per_customer_kb"] = (crowd.rssMb - empty.rssMb) * 1024.0 / kCustomers;
  state.counters["target_mb"] = drawn ? 300.0 : 100.0;
  state.SetLabel(drawn ? "drawn" : "headless");
}
BENCHMARK(TavernMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--child=", 8) != 0) continue;
    int customers = kCustomers;
    for (int j = 1; j < argc; ++j)
      std::sscanf(argv[j], "--customers=%d", &customers);
    return RunChild(std::strcmp(argv[i] + 8, "drawn") == 0, customers);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
