#pragma once

struct SceneInterface;
class TavernController;
class UiController;

// Builds the tavern scene's HUD on the scene's canvas in the game's look and hands it to the hub:
// header plaques (money, prestige, clock, guests), the speed buttons, the warning list, the button
// bar with the mode buttons, the lower-right group, the floor buttons, the new-day button and the
// shared tooltip panel. Also the popup layer's shell and the tavern's sounds.
UiController& BuildHud(const SceneInterface& scene, TavernController& tavernController);
