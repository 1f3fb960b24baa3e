#pragma once

#include <cmath>

#include <glm/vec4.hpp>

#include "engine/math/Color.h"

namespace engine {

// Colours are picked as displayed (sRGB); light adds up in linear values. Alpha stays as it is.
inline float SrgbToLinear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
inline float LinearToSrgb(float c) {
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}
// Values above 1 (glowing emission) keep growing.
inline glm::vec4 ToLinear(const Color& c) {
  return glm::vec4(SrgbToLinear(c.r), SrgbToLinear(c.g), SrgbToLinear(c.b), c.a);
}

}  // namespace engine
