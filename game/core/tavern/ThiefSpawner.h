#pragma once

// The night thief and the guard. A plain object the scene's controller makes at start; the thief
// night itself is filled in by its own feature later.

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
