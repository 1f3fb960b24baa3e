#pragma once

// The scene data of the tavern's surroundings: the day's sun, sky and water colours, and the
// surroundings and road of each tavern type.

#include "engine/math/Vector.h"

namespace engine {
class ModelLibrary;
}
class EnvironmentSpawner;
class SunController;

// The sun's turn and strength and the sky and water colours over the day.
void SetTavernSunData(SunController& sun);

// Where the tavern stands on its lot, as the scene builder measured it.
struct SurroundingsLayout {
  engine::ModelLibrary* library = nullptr;
  SunController* sun = nullptr;  // told of the water
  engine::Vec3 centre{0.0f};     // of the ground floor
  float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f;
  float roadZ = 0.0f;
};

// The templates of the Base, Winter and Beach surroundings and roads; Town has none.
void SetTavernEnvironmentTemplates(EnvironmentSpawner& spawner, const SurroundingsLayout& layout);
