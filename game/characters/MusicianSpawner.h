#pragma once

// The band on the podium. Only the calls the scene's controller makes are here; filled in by the
// musicians feature later.

#include "engine/core/Component.h"

class TavernController;

class MusicianSpawner : public engine::Component {
 public:
  virtual void Init(TavernController* tavernController) { static_cast<void>(tavernController); }
  virtual void OnNewDayStarted() {}
  virtual void Tick() {}
  virtual void OnExitBuildMode() {}
};
