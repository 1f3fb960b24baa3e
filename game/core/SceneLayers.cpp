/*
 * Places the scene's layer names in the engine's table, searching upward from layer 8 past
 * built-in and named layers. A name already in the table keeps its layer, so DefineAll can run
 * again.
 */
#include "game/core/SceneLayers.h"

#include <string>

#include "engine/physics/Layers.h"

namespace SceneLayers {

int Ensure(engine::LayerTable& layers, std::string_view name) {
  if (const int existing = layers.NameToLayer(name); existing >= 0) return existing;
  for (int layer = 8; layer < engine::kLayerCount; ++layer) {
    if (engine::LayerTable::IsBuiltIn(layer) || !layers.LayerToName(layer).empty()) continue;
    if (layers.Define(layer, std::string(name))) return layer;
  }
  return -1;
}

void DefineAll(engine::LayerTable& layers) {
  for (std::string_view name : {Ground, Props, PropsWalkable, Figurine, Marker3D, Agent, Customer})
    Ensure(layers, name);
}

}  // namespace SceneLayers
