#pragma once

// Pointer picking in the tavern scene. Only the frame call is here; filled in by the picking feature
// later.

#include "engine/core/Component.h"

class RaycastController : public engine::Component {
 public:
  virtual void Tick() {}
};
