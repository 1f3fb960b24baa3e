/*
 * Compares vectors for gtest assertions, carrying the values in the failure message.
 */
#pragma once

#include <cmath>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

namespace testsupport {

// Component-wise closeness of two 3-vectors, with both printed when they differ.
inline ::testing::AssertionResult VecNear(const glm::vec3& actual, const glm::vec3& expected,
                                          float tolerance = 1e-5f) {
  // The bound is inclusive and per axis: with tolerance 0.1, offsets of 0.09 on all three axes
  // pass. A NaN component fails its comparison.
  if (std::abs(actual.x - expected.x) <= tolerance && std::abs(actual.y - expected.y) <= tolerance &&
      std::abs(actual.z - expected.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within " << tolerance
         << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

}  // namespace testsupport
