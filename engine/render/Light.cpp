/*
 * Keeps a light listed in the runtime's render scene while it is enabled; the destructor removes
 * it only if it is still registered.
 */
#include "engine/render/Light.h"

#include "engine/core/Runtime.h"
#include "engine/render/RenderScene.h"

namespace engine {

Light::Light() = default;

Light::~Light() {
  if (registered_) scene().RemoveLight(*this);
}

RenderScene& Light::scene() const {
  return runtime().renderScene();
}

void Light::OnEnable() {
  scene().AddLight(*this);
  registered_ = true;
}

void Light::OnDisable() {
  scene().RemoveLight(*this);
  registered_ = false;
}

}  // namespace engine
