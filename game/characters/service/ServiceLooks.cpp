/*
 * Finds the scene's shared shape kit and builds child objects drawn with it; AddShape takes the
 * shape as a function, so the kit is made only when there are looks to draw with.
 */
#include "game/characters/service/ServiceLooks.h"

#include "engine/core/Runtime.h"
#include "engine/render/MeshRenderer.h"

ServiceLooks* ServiceLooks::Find(engine::Runtime& runtime) {
  return runtime.FindObjectOfType<ServiceLooks>(true);
}

engine::MeshRenderer& ServiceLooks::AddShape(
    engine::Object& parent, const ServiceLooks* looks,
    const std::shared_ptr<engine::Mesh>& (*shape)(const engine::FigureKit&), const engine::Color& color,
    const char* name) {
  engine::Object& o = parent.runtime().CreateObject(name, &parent);
  auto& renderer = o.AddComponent<engine::MeshRenderer>();
  // The colour is set even without looks.
  if (looks) {
    const engine::FigureKit& kit = looks->kit();
    renderer.set_sharedMesh(shape(kit));
    renderer.set_sharedMaterial(kit.material);
  }
  renderer.set_instanceColor(color);
  return renderer;
}
