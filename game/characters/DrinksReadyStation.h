#pragma once

// The bar's ready station: 20 places, each holding a poured drink for a customer (-1: for nobody, an
// abandoned drink that the next customer ordering it gets).

#include <array>

#include "engine/core/Component.h"
#include "game/characters/DrinkTypes.h"

class DrinksReadyStation : public engine::Component {
 public:
  static constexpr int PlaceCount = 20;
  struct Place {
    DrinkType Drink = DrinkType::None;
    int CustomerId = -1;
  };

  int SpaceAvailable() const;
  void AddDrink(DrinkType drinkType, int customerId);
  void GetDrink(int customerId);
  bool HasAbandonedDrink(DrinkType drinkType) const;
  // Throws "Couldn't reclaim the drink!" when there is no abandoned drink of that type.
  void ReclaimDrink(DrinkType drinkType, int customerId);
  void AbandonDrinks(int customerId);
  void Clear();
  const std::array<Place, PlaceCount>& Places() const { return places_; }

 private:
  std::array<Place, PlaceCount> places_{};
};
