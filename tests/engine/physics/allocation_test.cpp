// The hot-path queries allocate nothing.
#include <array>
#include <cstddef>

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

using testutil::PhysicsTest;

// The 40 objects form a grid eight wide with rows 2 apart, cycling through three shapes so that
// the queries meet each kind.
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

  // Counting starts after the setup and the buffers. Results go into locals and are checked later,
  // so the assertions on them can't add to the count.
  testsupport::AllocationScope allocations;
  bool hit = world.Raycast(ray);
  int count = world.RaycastNonAlloc(ray, hits);
  bool any = world.CheckBox({3, 0, 3}, {2, 2, 2});
  int overlapping = world.OverlapBoxNonAlloc({3, 0, 3}, {2, 2, 2}, found);
  world.SyncTransforms();
  EXPECT_EQ(allocations.count(), 0u);
  EXPECT_TRUE(hit);
  // More than one hit shows that the queries had real work to do; an empty answer would make zero
  // allocations mean little.
  EXPECT_GT(count, 1);
  EXPECT_TRUE(any);
  EXPECT_GT(overlapping, 1);
}

}  // namespace
}  // namespace engine
