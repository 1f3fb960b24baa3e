#pragma once

// A plated dish: full when served, empty when cleared.

#include "engine/core/Component.h"
#include "game/characters/FoodTypes.h"

namespace engine {
class Runtime;
class Object;
}  // namespace engine

class FoodPlateController : public engine::Component {
 public:
  FoodType foodType = FoodType::None;
  float amount = 1.0f;

  // A plate of the dish under the parent, at its origin.
  static FoodPlateController* Create(engine::Runtime& runtime, FoodType foodType, engine::Object* parent);
  void Fill(float value) { amount = value; }
};
