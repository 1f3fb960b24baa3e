// Counts heap allocations of this thread, to hold the hot-path queries to none.
#include <array>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace {
thread_local std::size_t allocations = 0;
}  // namespace

// The replacements pair malloc with free; GCC cannot see that and warns at the call sites it inlines.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace engine {
namespace {

using testutil::PhysicsTest;

TEST_F(PhysicsTest, HotQueriesDoNotAllocate) {
  for (int i = 0; i < 40; ++i) {
    Object& o = Place("o", {static_cast<float>(i % 8), 0, static_cast<float>(i / 8) * 2});
    if (i % 3 == 0) {
      o.AddComponent<SphereCollider>();
    } else if (i % 3 == 1) {
      o.AddComponent<CapsuleCollider>();
    } else {
      o.AddComponent<BoxCollider>();
    }
  }
  std::array<RaycastHit, 16> hits;
  std::array<Collider*, 16> found;
  const Ray ray({3, 0, -5}, {0.1f, 0, 1});
  // Moves first, so that the queries rebuild cached shapes too.
  rt.Find("o")->transform().set_position({3, 0, 1});

  std::size_t before = allocations;
  bool hit = world.Raycast(ray);
  int count = world.RaycastNonAlloc(ray, hits);
  bool any = world.CheckBox({3, 0, 3}, {2, 2, 2});
  int overlapping = world.OverlapBoxNonAlloc({3, 0, 3}, {2, 2, 2}, found);
  world.SyncTransforms();
  EXPECT_EQ(allocations, before);
  EXPECT_TRUE(hit);
  EXPECT_GT(count, 1);
  EXPECT_TRUE(any);
  EXPECT_GT(overlapping, 1);
}

}  // namespace
}  // namespace engine
