#pragma once

// A heater and its warmed area; the area behaves as a light's does (see LightProp).

#include "engine/core/Handle.h"
#include "game/building/FieldOfView.h"
#include "game/building/PropController.h"

class HeatingProp : public PropController {
 public:
  // Set with the template.
  engine::Handle<FieldOfView> glowRange;

  FieldOfView* GlowRange() const { return glowRange.get(); }

 protected:
  void Awake() override;
  void Update() override;
};
