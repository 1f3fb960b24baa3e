#pragma once

// The staff figurines at the docks. Only the calls the scene's controller makes are here; filled in by
// the staff dock feature later.

#include "engine/core/Component.h"

class TavernController;

class StaffDockController : public engine::Component {
 public:
  virtual void Init(TavernController* tavernController) { static_cast<void>(tavernController); }
  virtual void OnDiningModeEnter() {}
  virtual void OnNormalModeEnter() {}
  // A staff figurine is being dragged.
  virtual bool IsFigurineBeingMoved() const { return false; }
};
