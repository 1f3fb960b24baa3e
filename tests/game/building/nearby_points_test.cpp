#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "game/building/NearbyPoints.h"
#include "game/core/StructureModel.h"

namespace {

using engine::Vec3;

// The lookup must answer as a scan of every point with StructureModel::AreClose does, at the edges of
// the match distance, far from the origin where a float's step is coarse, and for points that are not
// finite.
TEST(NearbyPoints, AnswersAsAScanOfEveryPoint) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float d = StructureModel::MatchDistance;
  const std::vector<Vec3> points = {
      {0.0f, 0.0f, 0.0f},
      {4.0f, 0.02f, 0.0f},
      {4.0f, 4.02f, 0.0f},
      {-2.0f, 0.0f, 6.0f},
      {-2.0f + 0.5f * d, 0.0f, 6.0f},
      {1e6f, 0.0f, -1e6f},
      {16777216.0f, 0.0f, 3.0f},
      {nan, 0.0f, 0.0f},
      {inf, 0.0f, 0.0f},
      {-inf, 8.0f, -inf},
      {0.0f, nan, 0.0f},
      {7.0f, 0.0f, inf},
  };
  const std::vector<Vec3> probes = {
      {0.0f, 0.0f, 0.0f},
      {d, 0.0f, 0.0f},
      {std::nextafter(d, 0.0f), 0.0f, 0.0f},
      {-std::nextafter(d, 0.0f), 0.0f, std::nextafter(d, 0.0f)},
      {4.0f, 0.9f, 0.0f},
      {4.0f, 1.02f, 0.0f},
      {4.0f + 0.999f * d, 4.5f, -0.999f * d},
      {-2.0f + 1.4f * d, 0.0f, 6.0f},
      {-2.0f - 1.01f * d, 0.0f, 6.0f},
      {1e6f, 0.5f, -1e6f},
      {std::nextafter(1e6f, 2e6f), 0.0f, -1e6f},
      {16777218.0f, 0.0f, 3.0f},
      {nan, 0.0f, 0.0f},
      {inf, 0.0f, 0.0f},
      {-inf, 8.0f, -inf},
      {0.0f, nan, 0.0f},
      {7.0f, 0.0f, inf},
      {123.0f, 0.0f, 0.0f},
  };
  NearbyPoints lookup;
  for (const Vec3& p : points)
    lookup.Add(p);
  for (float distance : {d, 1.0f, 2.1f}) {
    for (const Vec3& probe : probes) {
      bool scanned = false;
      for (const Vec3& p : points)
        scanned = scanned || StructureModel::AreClose(p, probe, distance);
      EXPECT_EQ(lookup.AnyClose(probe, distance), scanned)
          << probe.x << ", " << probe.y << ", " << probe.z << " within " << distance;
    }
  }
}

}  // namespace
