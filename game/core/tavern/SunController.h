#pragma once

// The sun, sky, fog and water following the time of day.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Gradient.h"

namespace engine {
class Light;
class Material;
class MeshRenderer;
}  // namespace engine

class SunController : public engine::Component {
 public:
  // The light is switched off rather than left dim at or below this intensity.
  static constexpr float MinimumIntensity = 0.1f;

  engine::Handle<engine::Light> dirLight;
  // Its material is replaced by a copy of its own at start (or when it is first set), so the colours
  // set here leave the shared material as it is.
  engine::Handle<engine::MeshRenderer> water;
  // Over the day timer, 0 to 1.
  engine::AnimationCurve lightXRotation, lightYRotation, lightIntensity;
  engine::Gradient waterShallowGradient, waterDeepGradient, waterFarGradient, waterEdgeGradient,
      waterSpecularGradient, waterSparkleGradient, waterSssGradient, skyColorGradient;

  const engine::Material* WaterMaterial() const { return waterMatCopy.get(); }
  // The sun, water, sky and fog at day time t (0 to 1; outside it is clamped).
  void Apply(float t);

 protected:
  void Start() override;
  void Update() override;

 private:
  void CopyWaterMaterial();

  std::shared_ptr<engine::Material> waterMatCopy;
};
