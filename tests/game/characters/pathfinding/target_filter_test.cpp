/*
 * Checks how a walking target is moved out of obstacles, using a scene that describes its walls
 * twice: as blocked grid cells for walking and as box colliders for sight. The two descriptions
 * are built separately and have to agree on positions, except for the table, which is blocked in
 * the grid but has no collider.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "game/characters/pathfinding/PathTargetFilter.h"
#include "tests/game/characters/pathfinding/PathfindingFixture.h"

namespace pathfinding_test {
namespace {

using S = PathfindingScene;
constexpr int kObstacleLayer = 8;

// A floor with a wall across at z 20 (cells of rows 100 and 101) that blocks sight, a long table just
// north of it that does not, and a small closed cell of sight-blocking walls around (30, 30).
struct FilterScene : PathfindingScene {
  // The first cell index runs along z and the second along x, in cells of 0.2. The wall at z 20.2
  // with thickness 0.4 covers z 20.0 to 20.4, which is rows 100 and 101.
  FilterScene() {
    rt.physics().layers().Define(kObstacleLayer, "Obstacle");
    Wall(Vec3(20.0f, 1.5f, 20.2f), Vec3(40.0f, 3.0f, 0.4f));
    for (float side : {-0.5f, 0.5f}) {
      Wall(Vec3(30.0f + side, 1.5f, 30.0f), Vec3(0.1f, 3.0f, 1.1f));
      Wall(Vec3(30.0f, 1.5f, 30.0f + side), Vec3(1.1f, 3.0f, 0.1f));
    }
    Rebuild(0,
            {S::Cells(0, 100, 0, 101, 199), S::Cells(0, 102, 40, 110, 60), S::Cells(0, 145, 145, 154, 154)});
  }
  void Wall(const Vec3& centre, const Vec3& size) {
    engine::Object& o = rt.CreateObject("Wall");
    o.set_layer(kObstacleLayer);
    o.transform().set_position(centre);
    o.AddComponent<engine::BoxCollider>().set_size(size);
  }
  Vec3 Filter(const Vec3& p) { return PathTargetFilter::FilterTheTargetPosition(rt.physics(), p); }
};

TEST(PathTargetFilter, MovesTargetsOutOfObstaclesWithinSight) {
  FilterScene scene;
  struct Case {
    const char* name;
    Vec3 target;
    Vec3 expected;
  };
  // The table target lies in cell (106, 50). Row 111 is the first beyond the table, five rows on,
  // and the expected cell is a corner of that square ring, not the closer (111, 50). For the wall
  // target, the point 1.5 further in z is 21.95, cell (109, 50), still in the table; two rings out
  // gives (111, 48).
  const Case cases[] = {
      {"a walkable target stays", Vec3(5.03f, 0.0f, 5.07f), Vec3(5.03f, 0.0f, 5.07f)},
      {"inside a table: the nearest walkable cell in sight", Vec3(10.1f, 0.0f, 21.3f), S::Centre(0, 111, 45)},
      {"against the wall: the clear side, of the points 1.5 away", Vec3(10.1f, 0.0f, 20.45f),
       S::Centre(0, 111, 48)},
      {"walled in on all sides: unchanged", Vec3(30.0f, 0.0f, 30.0f), Vec3(30.0f, 0.0f, 30.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec3 got = scene.Filter(c.target);
    EXPECT_NEAR(got.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(got.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(got.z, c.expected.z, 1e-4f);
  }
}

TEST(PathTargetFilter, WithoutGridsTheTargetStays) {
  engine::Runtime rt;
  EXPECT_EQ(PathTargetFilter::FilterTheTargetPosition(rt.physics(), Vec3(1.0f, 0.0f, 2.0f)),
            Vec3(1.0f, 0.0f, 2.0f));
}

}  // namespace
}  // namespace pathfinding_test
