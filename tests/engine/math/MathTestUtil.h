#pragma once

#include <cmath>

#include <gtest/gtest.h>

#include "engine/math/Vector.h"
#include "tests/support/VecNear.h"

namespace engine::testutil {

using testsupport::VecNear;

// Same rotation, whichever of the two quaternions that represent it.
inline ::testing::AssertionResult SameRotation(const Quat& actual, const Quat& expected,
                                               float toleranceDegrees = 1e-3f) {
  float angle = Quaternion::Angle(actual, expected);
  if (angle <= toleranceDegrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

}  // namespace engine::testutil
