// Cost of RaycastNonAlloc over a floor of 2,000 boxes, against the floor of what any linear query
// could cost: the same rays tested by a plain loop over precomputed world boxes. And the upkeep of
// the broad phase when 50 of the boxes move every frame, against the ray it saves.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <span>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "engine/physics/Physics.h"

namespace {

using engine::Vec3;

constexpr int kColumns = 50;
constexpr int kRows = 40;  // 2,000 boxes
constexpr int kRays = 256;
constexpr int kMoving = 50;

// A grid of props 2 units apart, of three heights, seen from a camera above one corner.
struct Scene {
  engine::Runtime rt;
  std::vector<engine::Ray> rays;
  std::vector<engine::Object*> movers;  // every 40th prop, spread over the floor
  long frame = 0;

  Scene() {
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        engine::Object& o = rt.CreateObject("prop");
        if ((row * kColumns + column) % (kRows * kColumns / kMoving) == 0) movers.push_back(&o);
        float height = 1.0f + 0.5f * static_cast<float>((row + column) % 3);
        o.transform().set_position(Vec3(column * 2.0f, height * 0.5f, row * 2.0f));
        o.AddComponent<engine::BoxCollider>().set_size(Vec3(1.0f, height, 1.0f));
      }
    }
    const Vec3 camera(-10.0f, 30.0f, -20.0f);
    for (int k = 0; k < kRays; ++k) {
      Vec3 target(static_cast<float>((k * 37) % (kColumns * 2)), 0.0f,
                  static_cast<float>((k * 53) % (kRows * 2)));
      rays.emplace_back(camera, target - camera);
    }
    rt.physics().SyncTransforms();
  }

  // Walkers: 0.05 units a frame (3 units a second), back and forth over 2 units.
  void MoveMovers() {
    ++frame;
    const float offset = 0.05f * static_cast<float>(std::abs(frame % 80 - 40)) - 1.0f;
    for (std::size_t i = 0; i < movers.size(); ++i) {
      engine::Transform& t = movers[i]->transform();
      Vec3 p = t.position();
      p.x = std::floor(p.x / 2.0f + 0.5f) * 2.0f + (i % 2 == 0 ? offset : -offset) * 0.5f;
      t.set_position(p);
    }
  }
};

void RaycastNonAlloc(benchmark::State& state) {
  Scene scene;
  const engine::PhysicsWorld& world = scene.rt.physics();
  std::array<engine::RaycastHit, 16> hits;
  long total = 0;
  for (auto _ : state) {
    for (const engine::Ray& ray : scene.rays)
      total += world.RaycastNonAlloc(ray, hits);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kRays);
  state.counters["hitsPerRay"] = static_cast<double>(total) / static_cast<double>(state.iterations() * kRays);
}
BENCHMARK(RaycastNonAlloc)->Unit(benchmark::kMicrosecond);

void RaycastNearest(benchmark::State& state) {
  Scene scene;
  const engine::PhysicsWorld& world = scene.rt.physics();
  engine::RaycastHit hit;
  long total = 0;
  for (auto _ : state) {
    for (const engine::Ray& ray : scene.rays)
      total += world.Raycast(ray, &hit) ? 1 : 0;
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(RaycastNearest)->Unit(benchmark::kMicrosecond);

// Peer: the same ray tests with nothing else: no layers, no pose checks, no exact shapes, no sorting.
void PlainBoundsLoop(benchmark::State& state) {
  Scene scene;
  std::vector<engine::Bounds> boxes;
  for (engine::Collider* c : scene.rt.physics().colliders())
    boxes.push_back(c->bounds());
  long total = 0;
  for (auto _ : state) {
    for (const engine::Ray& ray : scene.rays) {
      for (const engine::Bounds& b : boxes) {
        float distance = 0.0f;
        if (b.IntersectRay(ray, &distance)) ++total;
      }
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kRays);
  state.counters["hitsPerRay"] = static_cast<double>(total) / static_cast<double>(state.iterations() * kRays);
}
BENCHMARK(PlainBoundsLoop)->Unit(benchmark::kMicrosecond);

// The broad phase's upkeep alone: 50 moves and the refresh of their shapes and leaves.
void MoveFifty(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.MoveMovers();
    scene.rt.physics().SyncTransforms();
  }
  state.SetItemsProcessed(state.iterations() * kMoving);
}
BENCHMARK(MoveFifty)->Unit(benchmark::kMicrosecond);

// A frame in which 50 colliders move and one ray is cast...
void MoveFiftyThenOneRay(benchmark::State& state) {
  Scene scene;
  const engine::PhysicsWorld& world = scene.rt.physics();
  std::array<engine::RaycastHit, 16> hits;
  long total = 0;
  std::size_t k = 0;
  for (auto _ : state) {
    scene.MoveMovers();
    total += world.RaycastNonAlloc(scene.rays[k++ % scene.rays.size()], hits);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(MoveFiftyThenOneRay)->Unit(benchmark::kMicrosecond);

// ...against the same ray by the plain loop, with no upkeep at all (not even the moved shapes'
// refresh, which any query needs): when this costs more, the 50 moves cost less than the one ray
// saves.
void PlainBoundsOneRay(benchmark::State& state) {
  Scene scene;
  std::vector<engine::Bounds> boxes;
  for (engine::Collider* c : scene.rt.physics().colliders())
    boxes.push_back(c->bounds());
  long total = 0;
  std::size_t k = 0;
  for (auto _ : state) {
    const engine::Ray& ray = scene.rays[k++ % scene.rays.size()];
    for (const engine::Bounds& b : boxes) {
      float distance = 0.0f;
      if (b.IntersectRay(ray, &distance)) ++total;
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(PlainBoundsOneRay)->Unit(benchmark::kMicrosecond);

// ...and against the work the linear scan did in such a frame: the same moves, the moved colliders'
// shapes refreshed, and the plain loop over every box.
void MoveFiftyThenPlainBoundsOneRay(benchmark::State& state) {
  Scene scene;
  std::vector<engine::Bounds> boxes;
  std::vector<std::size_t> moved;
  std::span<engine::Collider* const> colliders = scene.rt.physics().colliders();
  for (std::size_t i = 0; i < colliders.size(); ++i) {
    boxes.push_back(colliders[i]->bounds());
    if (std::find(scene.movers.begin(), scene.movers.end(), &colliders[i]->object()) != scene.movers.end())
      moved.push_back(i);
  }
  long total = 0;
  std::size_t k = 0;
  for (auto _ : state) {
    scene.MoveMovers();
    for (std::size_t i : moved)
      boxes[i] = colliders[i]->bounds();
    const engine::Ray& ray = scene.rays[k++ % scene.rays.size()];
    for (const engine::Bounds& b : boxes) {
      float distance = 0.0f;
      if (b.IntersectRay(ray, &distance)) ++total;
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(MoveFiftyThenPlainBoundsOneRay)->Unit(benchmark::kMicrosecond);

}  // namespace
