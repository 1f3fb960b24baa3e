#pragma once

#include "game/ui/IHudScene.h"

struct SceneInterface;
class UiController;

// Builds the tavern scene's HUD on the scene's canvas in the game's look and hands it to the hub:
// header plaques (money, prestige, clock, guests), the speed buttons, the warning list, the button
// bar with the mode buttons, the lower-right group, the floor buttons, the new-day button and the
// shared tooltip panel. Also the popup layer's shell and the tavern's sounds. The HUD reaches the
// scene only through its face and hands itself to the scene there.
UiController& BuildHud(const SceneInterface& scene, HudSceneRef tavern);
