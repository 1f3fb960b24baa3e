/*
 * Makes a plate as a new object under the given parent and returns its component, with the amount
 * left at 1.
 */
#include "game/characters/FoodPlateController.h"

#include "engine/core/Runtime.h"

FoodPlateController* FoodPlateController::Create(engine::Runtime& runtime, FoodType foodType, engine::Object* parent) {
  engine::Object& o = runtime.CreateObject("FoodPlate", parent);
  auto& plate = o.AddComponent<FoodPlateController>();
  plate.foodType = foodType;
  return &plate;
}
