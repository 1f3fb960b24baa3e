// Cost of one frame of the engine loop with many live components and routines, against the floor
// of the same work: a plain loop of virtual calls over a vector.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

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

void EngineFrame(benchmark::State& state) {
  engine::Runtime rt;
  for (int i = 0; i < kObjects; ++i) {
    engine::Object& o = rt.CreateObject("o");
    o.AddComponent<Ticker>();
    if (i % 5 == 0) o.AddComponent<Waiter>();
  }
  rt.Frame(1.0 / 60);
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

// Peer: the same callbacks as bare virtual calls, without activity checks or routines.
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

}  // namespace
