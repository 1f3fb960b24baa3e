#pragma once

// A customer using the tavern, as the staff see it: where it sits and what it is handed.

#include "game/characters/AiAgentBase.h"
#include "game/characters/DrinkTypes.h"
#include "game/characters/FoodTypes.h"

class FoodPlateController;

class CustomerController : public AiAgentBase {
 public:
  int Id = 0;
  int TableId = -1;

  virtual void OnDrinkReceived(DrinkType drinkType) { static_cast<void>(drinkType); }
  virtual void OnFoodOrderTaken(int waitressId, FoodType foodType) {
    static_cast<void>(waitressId);
    static_cast<void>(foodType);
  }
  virtual void OnFoodReceived(FoodType foodType, FoodPlateController* plate) {
    static_cast<void>(foodType);
    static_cast<void>(plate);
  }
};
