/*
 * Keeps the station's dishes in a fixed array, where FoodType::None marks a free spot and a
 * customer id of -1 a dish that waits for nobody. Searches run in array order and, apart from
 * AbandonFood, stop at the first match.
 */
#include "game/characters/FoodsReadyStation.h"

#include <stdexcept>

bool FoodsReadyStation::IsThereEmptySpace() const {
  for (const Spot& s : spots_) {
    if (s.Food == FoodType::None) return true;
  }
  return false;
}

// With no free spot the call returns without storing the dish.
void FoodsReadyStation::PutFoodDown(FoodType foodType, int customerId) {
  for (Spot& s : spots_) {
    if (s.Food != FoodType::None) continue;
    s = {foodType, customerId};
    return;
  }
}

void FoodsReadyStation::GetFood(int customerId) {
  for (Spot& s : spots_) {
    if (s.Food == FoodType::None || s.CustomerId != customerId) continue;
    // One call frees one spot; a customer's second dish stays.
    s = {};
    return;
  }
}

bool FoodsReadyStation::HasAbandonedFood(FoodType foodType) const {
  for (const Spot& s : spots_) {
    if (s.Food == foodType && s.CustomerId == -1) return true;
  }
  return false;
}

void FoodsReadyStation::ReclaimFood(FoodType foodType, int customerId) {
  for (Spot& s : spots_) {
    if (s.Food != foodType || s.CustomerId != -1) continue;
    s.CustomerId = customerId;
    return;
  }
  throw std::runtime_error("Could not reclaim food!");
}

void FoodsReadyStation::AbandonFood(int customerId) {
  for (Spot& s : spots_) {
    if (s.Food != FoodType::None && s.CustomerId == customerId) s.CustomerId = -1;
  }
}

void FoodsReadyStation::Clear() {
  spots_.fill({});
}
