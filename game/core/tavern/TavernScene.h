#pragma once

namespace engine {
class Runtime;
}

// Builds the tavern scene (build index 3) for the current save root.
void BuildTavernScene(engine::Runtime& runtime);
