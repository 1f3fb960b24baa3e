#pragma once

namespace engine {
class Runtime;
}

// Registers the game's scenes under their build indices and names: the consent stand-in 0, the boot
// 1, "MainMenu" 2, the tavern 3 and the transit scene 4.
void RegisterScenes(engine::Runtime& runtime);

void BuildConsentScene(engine::Runtime& runtime);
void BuildBootScene(engine::Runtime& runtime);
void BuildMainMenuScene(engine::Runtime& runtime);
void BuildTransitScene(engine::Runtime& runtime);
