// Cost of RaycastNonAlloc over a floor of 2,000 boxes, against the floor of what any query could
// cost: the same rays tested by a plain loop over precomputed world boxes.
#include <array>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "engine/physics/Physics.h"

namespace {

using engine::Vec3;

constexpr int kColumns = 50;
constexpr int kRows = 40;  // 2,000 boxes
constexpr int kRays = 256;

// A grid of props 2 units apart, of three heights, seen from a camera above one corner.
struct Scene {
  engine::Runtime rt;
  std::vector<engine::Ray> rays;

  Scene() {
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        engine::Object& o = rt.CreateObject("prop");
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

}  // namespace
