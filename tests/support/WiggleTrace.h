#pragma once

// What a rocking node did, frame by frame: its turn about the vertical axis, signed, and the frames
// where a swing ended and the next one began.

#include <cstddef>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/Vector.h"

namespace testsupport {

// The local turn about the vertical axis in degrees, from -180 to 180.
inline float LocalYaw(const engine::Transform& t) {
  const float y = engine::Quaternion::EulerAngles(t.localRotation()).y;
  return y > 180.0f ? y - 360.0f : y;
}

struct SwingEnd {
  std::size_t frame;
  float yaw;
};

// The samples after which the turn goes back the other way: where each swing arrived.
inline std::vector<SwingEnd> SwingEnds(const std::vector<float>& yaws) {
  std::vector<SwingEnd> ends;
  for (std::size_t i = 1; i + 1 < yaws.size(); ++i) {
    const float before = yaws[i] - yaws[i - 1], after = yaws[i + 1] - yaws[i];
    if ((before < 0.0f && after > 0.0f) || (before > 0.0f && after < 0.0f)) ends.push_back({i, yaws[i]});
  }
  return ends;
}

}  // namespace testsupport
