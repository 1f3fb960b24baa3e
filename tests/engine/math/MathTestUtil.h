#pragma once

#include <cmath>

#include <gtest/gtest.h>

#include "engine/math/Vector.h"

namespace engine::testutil {

inline ::testing::AssertionResult VecNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f) {
  if (std::abs(actual.x - expected.x) <= tolerance && std::abs(actual.y - expected.y) <= tolerance &&
      std::abs(actual.z - expected.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within " << tolerance
         << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Same rotation, whichever of the two quaternions that represent it.
inline ::testing::AssertionResult SameRotation(const Quat& actual, const Quat& expected,
                                               float toleranceDegrees = 1e-3f) {
  float angle = Quaternion::Angle(actual, expected);
  if (angle <= toleranceDegrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

}  // namespace engine::testutil
