/*
 * Stores layer names in an array indexed by layer number. The constructor fills the engine's
 * slots; Define refuses to change those or to repeat a name, so a name leads to at most one layer.
 */
#include "engine/physics/Layers.h"

#include <utility>

#include "engine/core/Log.h"

namespace engine {

LayerTable::LayerTable() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

bool LayerTable::Define(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount) {
    Log::Error("Layer " + std::to_string(layer) + " is out of range 0..31");
    return false;
  }
  if (IsBuiltIn(layer)) {
    Log::Error("Layer " + std::to_string(layer) + " is built in ('" + names_[layer] +
               "') and keeps its name");
    return false;
  }
  if (!name.empty()) {
    int existing = NameToLayer(name);
    if (existing >= 0 && existing != layer) {
      Log::Error("Layer name '" + name + "' is already layer " + std::to_string(existing));
      return false;
    }
  }
  names_[layer] = std::move(name);
  return true;
}

int LayerTable::NameToLayer(std::string_view name) const {
  // Unnamed slots hold empty strings, so an empty name would otherwise match one, such as layer 3
  // at start-up.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i) {
    if (names_[i] == name) return i;
  }
  return -1;
}

std::string_view LayerTable::LayerToName(int layer) const {
  if (layer < 0 || layer >= kLayerCount) return {};
  // The view points into the table, so redefining this layer can invalidate it.
  return names_[layer];
}

}  // namespace engine
