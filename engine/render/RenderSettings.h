#pragma once

#include "engine/core/Handle.h"
#include "engine/math/Color.h"

namespace engine {

class Light;

enum class FogMode { Linear, Exponential, ExponentialSquared };

// Scene-wide lighting values.
struct RenderSettings {
  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogDensity = 0.01f;        // exponential modes
  float fogStartDistance = 30.0f;  // linear mode, from the camera
  float fogEndDistance = 80.0f;
  // Light that reaches every surface from all sides (as picked, sRGB).
  Color ambientLight{0.35f, 0.33f, 0.38f, 1.0f};
  // The sun the shadows come from; none: the first enabled directional light.
  Handle<Light> sun;
  // How far from the camera the sun's shadows reach.
  float shadowDistance = 40.0f;
};

}  // namespace engine
