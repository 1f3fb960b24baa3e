#pragma once

// Stand-in: the night thief and the guard (a night without a theft); replaced by the thieves and guards.
// A plain object the scene's controller makes at start.

#include "engine/core/Routine.h"

class TavernController;

class ThiefSpawner {
 public:
  explicit ThiefSpawner(TavernController& tavernController) : tavernController_(&tavernController) {}
  virtual ~ThiefSpawner() = default;

  virtual bool IsThiefInTavern() const { return false; }
  // The thief night at the bar; it ends through FinishThiefSequence.
  virtual engine::Routine DoThiefRoutine(int barId);
  // Fades out, starts the next day and fades in.
  virtual void FinishThiefSequence();

 protected:
  TavernController* tavernController_;
};
