#pragma once

#include <vector>

#include "engine/render/UiDrawList.h"

namespace engine {

// What a backend draws, gathered by the render components themselves as they are enabled and
// disabled, so that a frame never searches the object tree.
class RenderScene {
 public:
  // 2D layers drawn over (or, for world-space lists, inside) the 3D scene, asked in the order added.
  void AddUiSource(UiLayerSource& source);
  void RemoveUiSource(UiLayerSource& source);
  // Clears the queue and lets every source submit its lists. Backends call it at the start of Render.
  UiDrawQueue& PrepareUi();
  const UiDrawQueue& uiQueue() const { return uiQueue_; }

 private:
  std::vector<UiLayerSource*> uiSources_;
  UiDrawQueue uiQueue_;
};

}  // namespace engine
