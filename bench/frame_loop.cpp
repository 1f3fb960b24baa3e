// Cost of one frame of the engine loop with many live components and routines, against the floor
// of the same work: plain loops over a vector, one whose calls the compiler inlines away and one of
// true virtual calls. EngineFrameAgainstIndirectCalls runs the engine's frame and the loop of true
// virtual calls in each iteration and gives the medians and the ratio ours / peer.
#include <chrono>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchUtil.h"
#include "engine/core/Runtime.h"

namespace {

constexpr int kObjects = 5000;

struct Ticker : engine::Component {
  long ticks = 0;

 protected:
  void Update() override { ++ticks; }
  void LateUpdate() override { ++ticks; }
};

struct Waiter : engine::Component {
  long wakes = 0;
  engine::Routine Loop() {
    for (;;) {
      co_await engine::NextFrame{};
      ++wakes;
    }
  }

 protected:
  void Start() override { StartRoutine(Loop()); }
};

// Every object ticks each frame; every fifth also waits a frame in a routine. One frame has run.
void AddTickers(engine::Runtime& rt) {
  for (int i = 0; i < kObjects; ++i) {
    engine::Object& o = rt.CreateObject("o");
    o.AddComponent<Ticker>();
    if (i % 5 == 0) o.AddComponent<Waiter>();
  }
  rt.Frame(1.0 / 60);
}

void EngineFrame(benchmark::State& state) {
  engine::Runtime rt;
  AddTickers(rt);
  for (auto _ : state)
    rt.Frame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(EngineFrame)->Unit(benchmark::kMicrosecond);

struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
  virtual void LateUpdate() = 0;
};
struct PlainTicker : PlainBase {
  long ticks = 0;
  void Update() override { ++ticks; }
  void LateUpdate() override { ++ticks; }
};

// Peer: the same callbacks as bare virtual calls, without activity checks or routines. The compiler
// sees every class of this file, so it turns these calls into the increments themselves: this is
// the floor of the work without any call.
void PlainVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainBase>> items;
  for (int i = 0; i < kObjects; ++i)
    items.push_back(std::make_unique<PlainTicker>());
  for (auto _ : state) {
    for (auto& p : items)
      p->Update();
    for (auto& p : items)
      p->LateUpdate();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(PlainVirtualLoop)->Unit(benchmark::kMicrosecond);

// Sleeping routines cost the frame only the check of their wake-up time.
struct Sleeper : engine::Component {
  engine::Routine Loop() {
    for (;;)
      co_await engine::WaitForSeconds{1e6f};
  }

 protected:
  void Start() override { StartRoutine(Loop()); }
};

void EngineFrameSleepingRoutines(benchmark::State& state) {
  engine::Runtime rt;
  for (int i = 0; i < kObjects; ++i)
    rt.CreateObject("o").AddComponent<Sleeper>();
  rt.Frame(1.0 / 60);
  for (auto _ : state)
    rt.Frame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(EngineFrameSleepingRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace

// Peer: the callbacks as true virtual calls, as the engine makes them through Component. Outside the
// anonymous namespace and defined out of line, these classes may have other subclasses elsewhere,
// and the calls are not inlined, as calls across source files are not.
struct OpenPlainBase {
  virtual ~OpenPlainBase() = default;
  virtual void Update() = 0;
  virtual void LateUpdate() = 0;
};
struct OpenPlainTicker : OpenPlainBase {
  long ticks = 0;
  void Update() override;
  void LateUpdate() override;
};
[[gnu::noinline]] void OpenPlainTicker::Update() {
  ++ticks;
}
[[gnu::noinline]] void OpenPlainTicker::LateUpdate() {
  ++ticks;
}

namespace {

void PlainIndirectCallLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<OpenPlainBase>> items;
  for (int i = 0; i < kObjects; ++i)
    items.push_back(std::make_unique<OpenPlainTicker>());
  for (auto _ : state) {
    for (auto& p : items)
      p->Update();
    for (auto& p : items)
      p->LateUpdate();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(PlainIndirectCallLoop)->Unit(benchmark::kMicrosecond);

void EngineFrameAgainstIndirectCalls(benchmark::State& state) {
  engine::Runtime rt;
  AddTickers(rt);
  std::vector<std::unique_ptr<OpenPlainBase>> items;
  for (int i = 0; i < kObjects; ++i)
    items.push_back(std::make_unique<OpenPlainTicker>());
  std::vector<double> ours, peer;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    rt.Frame(1.0 / 60);
    auto t1 = std::chrono::steady_clock::now();
    for (auto& p : items)
      p->Update();
    for (auto& p : items)
      p->LateUpdate();
    benchmark::ClobberMemory();
    auto t2 = std::chrono::steady_clock::now();
    ours.push_back(bench::Ms(t1 - t0));
    peer.push_back(bench::Ms(t2 - t1));
  }
  bench::ReportMedians(state, ours, peer);
}
BENCHMARK(EngineFrameAgainstIndirectCalls)->Unit(benchmark::kMicrosecond);

}  // namespace
