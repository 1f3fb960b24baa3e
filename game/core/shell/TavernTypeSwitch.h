#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/core/AllSavableModels.h"

class TransitionController;

// The tavern type buttons of the tavern scene: cover the screen and pass through the transit scene.
class TavernTypeSwitchController : public engine::Component {
 public:
  // The tavern scene's fade.
  engine::Handle<TransitionController> transitionController;

  // Nothing for the type already active, and for a type whose models the save does not have.
  void SelectTavern(int tavernType);
};

// The transit scene's one component: makes the chosen tavern type current and loads the tavern scene.
class SceneTransitionHelper : public engine::Component {
 public:
  static AllSavableModels::TavernType NewTavernType;

 protected:
  void Start() override;
};
