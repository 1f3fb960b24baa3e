#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

// The boot scene's component: keeps the long-lived objects alive across scene loads, sets the text
// language from the settings and loads the main menu.
class ApplicationStarter : public engine::Component {
 public:
  // The objects carrying the background music and the sound effects.
  engine::Handle<engine::Object> backgroundMusic;
  engine::Handle<engine::Object> soundManager;

 protected:
  void Awake() override;
  void Start() override;
};
