#pragma once

// The night thief and the guard. A plain object the scene's controller makes at start; the thief
// night itself is filled in by its own feature later.

class TavernController;

class ThiefSpawner {
 public:
  explicit ThiefSpawner(TavernController& tavernController) : tavernController_(&tavernController) {}
  virtual ~ThiefSpawner() = default;

  virtual bool IsThiefInTavern() const { return false; }

 protected:
  TavernController* tavernController_;
};
