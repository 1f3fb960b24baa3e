/*
 * Tests an axis-aligned box: its corners, point and box overlap, ray hits, closest points and
 * growth. Touching counts throughout, so points on a face are inside and boxes sharing only a
 * corner intersect. The tests start from the same fixture box, which is built anew for each of
 * them, so the one that expands it cannot disturb the others.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/math/Bounds.h"
#include "tests/engine/math/MathTestUtil.h"

namespace engine {
namespace {

using testutil::VecNear;

// The box from (0, 0, 0) to (2, 4, 6).
class BoundsTest : public ::testing::Test {
 protected:
  // The second argument is the full size, not the half size: centre 1 with size 2 spans 0 to 2 on
  // x.
  Bounds box{Vec3(1, 2, 3), Vec3(2, 4, 6)};
};

TEST_F(BoundsTest, CornersFromCenterAndSize) {
  EXPECT_EQ(box.min(), Vec3(0, 0, 0));
  EXPECT_EQ(box.max(), Vec3(2, 4, 6));
  EXPECT_EQ(box.extents(), Vec3(1, 2, 3));
  Bounds fromCorners;
  fromCorners.SetMinMax(Vec3(0, 0, 0), Vec3(2, 4, 6));
  EXPECT_EQ(fromCorners, box);
}

TEST_F(BoundsTest, ContainsCountsTheBoundaryAsInside) {
  struct Case {
    Vec3 point;
    bool inside;
  };
  const Case cases[] = {{{1, 2, 3}, true},       {{0, 0, 0}, true},       {{2, 4, 6}, true},
                        {{1, 4, 3}, true},       {{2.001f, 2, 3}, false}, {{1, -0.001f, 3}, false},
                        {{1, 2, 6.001f}, false}, {{-1, -1, -1}, false}};
  for (const Case& c : cases)
    EXPECT_EQ(box.Contains(c.point), c.inside) << c.point.x << ", " << c.point.y << ", " << c.point.z;
}

TEST_F(BoundsTest, IntersectsCountsTouchingAsIntersecting) {
  struct Case {
    const char* what;
    Bounds other;
    bool intersects;
  };
  const Case cases[] = {
      {"sharing the x = 2 face", Bounds(Vec3(3, 2, 3), Vec3(2, 4, 6)), true},
      {"sharing only the far corner", Bounds(Vec3(3, 5, 7), Vec3(2, 2, 2)), true},
      {"a hair past the face", Bounds(Vec3(3.01f, 2, 3), Vec3(2, 4, 6)), false},
      {"inside", Bounds(Vec3(1, 2, 3), Vec3(0.5f, 0.5f, 0.5f)), true},
      {"enclosing", Bounds(Vec3(1, 2, 3), Vec3(10, 10, 10)), true},
      {"overlapping on x and y, apart on z", Bounds(Vec3(1, 2, 10), Vec3(2, 4, 2)), false},
      {"a point on the face", Bounds(Vec3(2, 2, 3), Vec3(0, 0, 0)), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(box.Intersects(c.other), c.intersects) << c.what;
    // The answer must not depend on which box is asked, even when one encloses the other.
    EXPECT_EQ(c.other.Intersects(box), c.intersects) << c.what << " (reversed)";
  }
}

TEST_F(BoundsTest, IntersectRay) {
  // The expected distance runs from the ray's origin to where it enters the box, and is 0 for a
  // start inside or on a face. From (-1, -1, -1) along (1, 1, 1) the corner (0, 0, 0) is sqrt(3)
  // away, so the result is a true length, not a multiple of the given direction.
  struct Case {
    const char* what;
    Ray ray;
    bool hit;
    float distance;
  };
  const Case cases[] = {
      {"from the left", Ray(Vec3(-5, 2, 3), Vector3::right), true, 5.0f},
      {"from above", Ray(Vec3(1, 10, 3), Vector3::down), true, 6.0f},
      {"starting inside", Ray(Vec3(1, 2, 3), Vector3::right), true, 0.0f},
      {"starting on a face, pointing out", Ray(Vec3(2, 2, 3), Vector3::right), true, 0.0f},
      {"pointing away", Ray(Vec3(-5, 2, 3), Vector3::left), false, 0.0f},
      {"beside the box", Ray(Vec3(-5, 10, 3), Vector3::right), false, 0.0f},
      {"grazing the top face", Ray(Vec3(-5, 4, 3), Vector3::right), true, 5.0f},
      {"into the near corner", Ray(Vec3(-1, -1, -1), Vec3(1, 1, 1)), true, std::sqrt(3.0f)},
      {"past the corner", Ray(Vec3(-1, -1, -1), Vec3(1, 1, -1)), false, 0.0f},
      {"already past the box", Ray(Vec3(5, 2, 3), Vector3::right), false, 0.0f},
  };
  for (const Case& c : cases) {
    // No expected distance is negative, so a hit that fails to set this fails the check, even in
    // rows expecting 0.
    float distance = -1.0f;
    EXPECT_EQ(box.IntersectRay(c.ray, &distance), c.hit) << c.what;
    if (c.hit) {
      EXPECT_NEAR(distance, c.distance, 1e-5f) << c.what;
    }
    EXPECT_EQ(box.IntersectRay(c.ray), c.hit) << c.what;
  }
}

TEST_F(BoundsTest, ClosestPointAndDistance) {
  struct Case {
    Vec3 point, closest;
    float sqrDistance;
  };
  // A point inside is its own closest point. (-2, 2, 8) is off by 2 on x and 2 on z, so its
  // squared distance is 4 + 4 = 8.
  const Case cases[] = {{{1, 1, 1}, {1, 1, 1}, 0.0f},
                        {{3, 2, 3}, {2, 2, 3}, 1.0f},
                        {{3, 5, 7}, {2, 4, 6}, 3.0f},
                        {{-2, 2, 8}, {0, 2, 6}, 8.0f}};
  for (const Case& c : cases) {
    EXPECT_TRUE(VecNear(box.ClosestPoint(c.point), c.closest));
    EXPECT_FLOAT_EQ(box.SqrDistance(c.point), c.sqrDistance);
  }
}

TEST_F(BoundsTest, Growing) {
  // A box of zero size still covers its one point, so the origin keeps the minimum at 0 on y and
  // z.
  Bounds grown(Vec3(0, 0, 0), Vec3(0, 0, 0));
  grown.Encapsulate(Vec3(1, 2, 3));
  grown.Encapsulate(Vec3(-1, 0, 0));
  EXPECT_EQ(grown.min(), Vec3(-1, 0, 0));
  EXPECT_EQ(grown.max(), Vec3(1, 2, 3));

  grown.Encapsulate(box);
  EXPECT_EQ(grown.min(), Vec3(-1, 0, 0));
  EXPECT_EQ(grown.max(), Vec3(2, 4, 6));

  // The amount is added to the full size, so each face moves out by 1 and the centre stays.
  box.Expand(2.0f);
  EXPECT_EQ(box.min(), Vec3(-1, -1, -1));
  EXPECT_EQ(box.max(), Vec3(3, 5, 7));
  EXPECT_EQ(box.center(), Vec3(1, 2, 3));
}

}  // namespace
}  // namespace engine
