/*
 * Tracks which poured drink waits for which customer in a fixed array of places. A place is free
 * when its drink is None, whatever its customer id. A drink enters with AddDrink and leaves with
 * GetDrink; AbandonDrinks strips its owner so that ReclaimDrink can give it to another customer.
 */
#include "game/characters/DrinksReadyStation.h"

#include <stdexcept>

int DrinksReadyStation::SpaceAvailable() const {
  int free = 0;
  for (const Place& p : places_) free += p.Drink == DrinkType::None ? 1 : 0;
  return free;
}

// Takes the first free place. With none free the drink is dropped silently, so ask SpaceAvailable
// first.
void DrinksReadyStation::AddDrink(DrinkType drinkType, int customerId) {
  for (Place& p : places_) {
    if (p.Drink != DrinkType::None) continue;
    p = {drinkType, customerId};
    return;
  }
}

void DrinksReadyStation::GetDrink(int customerId) {
  for (Place& p : places_) {
    if (p.Drink == DrinkType::None || p.CustomerId != customerId) continue;
    // Frees one place per call; a customer with two drinks here needs two calls.
    p = {};
    return;
  }
}

bool DrinksReadyStation::HasAbandonedDrink(DrinkType drinkType) const {
  for (const Place& p : places_) {
    if (p.Drink == drinkType && p.CustomerId == -1) return true;
  }
  return false;
}

void DrinksReadyStation::ReclaimDrink(DrinkType drinkType, int customerId) {
  for (Place& p : places_) {
    if (p.Drink != drinkType || p.CustomerId != -1) continue;
    p.CustomerId = customerId;
    return;
  }
  throw std::runtime_error("Couldn't reclaim the drink!");
}

void DrinksReadyStation::AbandonDrinks(int customerId) {
  for (Place& p : places_) {
    if (p.Drink != DrinkType::None && p.CustomerId == customerId) p.CustomerId = -1;
  }
}

void DrinksReadyStation::Clear() {
  places_.fill({});
}
