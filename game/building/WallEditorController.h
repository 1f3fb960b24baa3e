#pragma once

// Walls, pillars and floor tiles in build mode. Only the start-up call of the scene's controller is
// here; the editor is filled in by its own feature later.

#include <functional>

#include "engine/core/Component.h"

class MasterGridController;

class WallEditorController : public engine::Component {
 public:
  virtual void Init(std::function<void()> onTavernLayoutChanged, MasterGridController* masterGridController) {
    onTavernLayoutChanged_ = std::move(onTavernLayoutChanged);
    masterGridController_ = masterGridController;
  }

 protected:
  std::function<void()> onTavernLayoutChanged_;
  MasterGridController* masterGridController_ = nullptr;
};
