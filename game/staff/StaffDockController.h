#pragma once

// The staff figurines at the docks. Only the call the scene's controller makes is here; filled in by
// the staff dock feature later.

#include "engine/core/Component.h"

class TavernController;

class StaffDockController : public engine::Component {
 public:
  virtual void Init(TavernController* tavernController) { static_cast<void>(tavernController); }
};
