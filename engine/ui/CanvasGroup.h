#pragma once

#include "engine/core/Component.h"

namespace engine {

// Fades and gates a whole subtree: alpha multiplies every graphic below; interactable false makes
// every selectable below non-interactable; blocksRaycasts false lets the pointer pass through the
// subtree to whatever lies underneath. ignoreParentGroups starts afresh from this group.
class CanvasGroup final : public Component {
 public:
  float alpha() const { return alpha_; }
  void set_alpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
  bool interactable() const { return interactable_; }
  void set_interactable(bool on) { interactable_ = on; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void set_blocksRaycasts(bool on) { blocksRaycasts_ = on; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void set_ignoreParentGroups(bool on) { ignoreParentGroups_ = on; }

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

// Clips the graphics below to this object's rectangle (screen-space canvases), for drawing and for the
// pointer: scroll views' viewports, input fields' text areas.
class RectMask2D : public Component {};

}  // namespace engine
