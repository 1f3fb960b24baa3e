/*
 * Maps the normalized day timer onto the scene: each frame Update passes it to Apply, which
 * samples the curves and gradients there and writes the light, the water material, the main
 * camera's background and the fog. CopyWaterMaterial has to run before the water colours are set,
 * and Apply calls it each time. Without a TimeModel the scene keeps its last look.
 */
#include "game/core/tavern/SunController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "game/core/TimeModel.h"

void SunController::Start() {
  CopyWaterMaterial();
  Update();
}

void SunController::Update() {
  if (const TimeModel* time = TimeModel::I()) Apply(time->DayTimerNormalized());
}

void SunController::CopyWaterMaterial() {
  engine::MeshRenderer* renderer = water.get();
  // Nothing to do while the renderer still shows our copy; a new renderer or a newly assigned
  // material gets a fresh one.
  if (!renderer || (waterMatCopy && renderer->sharedMaterial() == waterMatCopy)) return;
  waterMatCopy = renderer->sharedMaterial() ? std::make_shared<engine::Material>(*renderer->sharedMaterial())
                                            : std::make_shared<engine::Material>("Water");
  renderer->set_sharedMaterial(waterMatCopy);
}

void SunController::Apply(float t) {
  // Clamping alone would let NaN through, so a non-finite time becomes 0.
  t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
  if (engine::Light* light = dirLight.get()) {
    light->transform().set_eulerAngles(
        engine::Vec3(lightXRotation.Evaluate(t), lightYRotation.Evaluate(t), 0.0f));
    const float intensity = lightIntensity.Evaluate(t);
    light->set_intensity(intensity);
    light->set_enabled(intensity > MinimumIntensity);
  }
  CopyWaterMaterial();
  // The copy can outlive its renderer, so the handle is tested as well.
  if (engine::Material* m = water ? waterMatCopy.get() : nullptr) {
    m->SetColor("_Shallow", waterShallowGradient.Evaluate(t));
    m->SetColor("_Deep", waterDeepGradient.Evaluate(t));
    m->SetColor("_Far", waterFarGradient.Evaluate(t));
    m->SetColor("_EdgeFoamColor", waterEdgeGradient.Evaluate(t));
    m->SetColor("_SunSpecularColor", waterSpecularGradient.Evaluate(t));
    m->SetColor("_SparkleColor", waterSparkleGradient.Evaluate(t));
    m->SetColor("_SSSColor", waterSssGradient.Evaluate(t));
  }
  const engine::Color sky = skyColorGradient.Evaluate(t);
  engine::RenderScene& scene = runtime().renderScene();
  if (engine::Camera* camera = scene.mainCamera()) camera->set_backgroundColor(sky);
  scene.settings().fogColor = sky;
}
