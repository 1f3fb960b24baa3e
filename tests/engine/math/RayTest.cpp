/*
 * Tests rays and infinite planes, first each alone and then together: a raycast gives a distance,
 * and GetPoint turns that distance back into a point. This works because directions are
 * normalised, so distance along a ray is in world units.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/math/Ray.h"
#include "tests/engine/math/MathTestUtil.h"

namespace engine {
namespace {

using testutil::VecNear;

// The direction is given with length 10, yet GetPoint(2.5) moves 2.5 units, not 25. The setter
// normalises as well.
TEST(Ray, DirectionIsNormalised) {
  Ray ray(Vec3(1, 0, 0), Vec3(0, 0, 10));
  EXPECT_EQ(ray.direction(), Vector3::forward);
  EXPECT_TRUE(VecNear(ray.GetPoint(2.5f), Vec3(1, 0, 2.5f)));
  ray.set_direction(Vec3(0, -3, 0));
  EXPECT_EQ(ray.direction(), Vector3::down);
}

TEST(Plane, RaycastOntoTheGround) {
  const Plane ground(Vector3::up, Vector3::zero);
  struct Case {
    const char* what;
    Ray ray;
    bool hit;
    float enter;
  };
  const Case cases[] = {
      {"straight down", Ray(Vec3(3, 10, 4), Vector3::down), true, 10.0f},
      {"slanted", Ray(Vec3(0, 10, 0), Vec3(0, -1, 1)), true, 10.0f * std::sqrt(2.0f)},
      {"from below, up", Ray(Vec3(0, -2, 0), Vector3::up), true, 2.0f},
      {"parallel", Ray(Vec3(0, 1, 0), Vector3::forward), false, 0.0f},
      {"pointing away", Ray(Vec3(0, 10, 0), Vector3::up), false, -10.0f},
  };
  for (const Case& c : cases) {
    // A value no case expects shows that Raycast writes the distance even on a miss: 0 when
    // parallel, and -10 when the plane lies behind the ray. A plane is hit from either side.
    float enter = 123.0f;
    EXPECT_EQ(ground.Raycast(c.ray, enter), c.hit) << c.what;
    EXPECT_NEAR(enter, c.enter, 1e-4f) << c.what;
  }
  float enter = 0.0f;
  Ray slanted(Vec3(0, 10, 0), Vec3(0, -1, 1));
  ASSERT_TRUE(ground.Raycast(slanted, enter));
  // Going 10√2 along a 45 degree slope falls 10 and advances 10, landing at z = 10.
  EXPECT_TRUE(VecNear(slanted.GetPoint(enter), Vec3(0, 0, 10), 1e-4f));

  // A raised floor: storeys are planes at their height.
  const Plane upstairs(Vector3::up, Vec3(0, 3, 0));
  ASSERT_TRUE(upstairs.Raycast(Ray(Vec3(0, 10, 0), Vector3::down), enter));
  EXPECT_FLOAT_EQ(enter, 7.0f);
}

TEST(Plane, DistancesAndConstruction) {
  // The normal (0, 2, 0) is normalised first. The stored distance is minus the plane's height
  // along the normal, -2, so a point at y = 5 measures 5 - 2 = 3, and flipping the plane changes
  // the sign.
  const Plane raised(Vec3(0, 2, 0), Vec3(0, 2, 0));
  EXPECT_EQ(raised.normal(), Vector3::up);
  EXPECT_FLOAT_EQ(raised.distance(), -2.0f);
  EXPECT_FLOAT_EQ(raised.GetDistanceToPoint(Vec3(5, 5, 5)), 3.0f);
  EXPECT_FLOAT_EQ(raised.GetDistanceToPoint(Vec3(5, 0, 5)), -2.0f);
  EXPECT_TRUE(raised.GetSide(Vec3(0, 3, 0)));
  EXPECT_FALSE(raised.GetSide(Vec3(0, 1, 0)));
  EXPECT_TRUE(VecNear(raised.ClosestPointOnPlane(Vec3(1, 7, 1)), Vec3(1, 2, 1)));
  EXPECT_FLOAT_EQ(raised.flipped().GetDistanceToPoint(Vec3(5, 5, 5)), -3.0f);

  // Three points: the normal follows cross(b - a, c - a).
  const Plane floor(Vec3(0, 1, 0), Vec3(0, 1, 1), Vec3(1, 1, 0));
  // Here b - a is +z and c - a is +x, whose cross product is +y. Swapping the last two points
  // would turn the plane over.
  EXPECT_TRUE(VecNear(floor.normal(), Vector3::up));
  EXPECT_FLOAT_EQ(floor.GetDistanceToPoint(Vec3(0, 4, 0)), 3.0f);
}

}  // namespace
}  // namespace engine
