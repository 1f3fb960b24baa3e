#pragma once

// A light and its lit area. The area object is hidden at creation (furnishing mode shows it when the
// settings ask) and follows the prop's height every frame, so it stays on the prop's floor while the
// prop is dragged between floors.

#include "engine/core/Handle.h"
#include "game/building/FieldOfView.h"
#include "game/building/PropController.h"

class LightProp : public PropController {
 public:
  // Set with the template.
  engine::Handle<FieldOfView> glowRange;

  FieldOfView* GlowRange() const { return glowRange.get(); }

 protected:
  void Awake() override;
  void Update() override;
};
