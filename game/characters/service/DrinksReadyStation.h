#pragma once

// The bar's counter of finished drinks: 20 places, each holding a drink reserved for one customer id
// (-1: abandoned, free for another customer). Bartenders fill it, waitresses empty it.

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/characters/service/DrinkController.h"
#include "game/core/DrinkTypes.h"

class DrinksReadyStation : public engine::Component {
 public:
  static constexpr int NumberOfDrinks = 20;

  // The drink objects on the counter; made at Awake under the "cup" anchors of the bar (or in a row)
  // when the template has none.
  std::array<engine::Handle<DrinkController>, NumberOfDrinks> drinks{};
  std::array<DrinkType, NumberOfDrinks> drinkTypesArray{};
  std::array<int, NumberOfDrinks> drinkCustomerIds{};

  DrinksReadyStation();

  // Places not holding a drink.
  int SpaceAvailable() const;
  // The first free place; the caller checks SpaceAvailable first (a full counter takes nothing).
  void AddDrink(DrinkType drinkType, int customerId);
  // Frees the first place of that customer; nothing when there is none.
  void GetDrink(int customerId);
  void Clear();
  void AbandonDrinks(int customerId);
  bool HasAbandonedDrink(DrinkType drinkType) const;
  // The first abandoned drink of that type goes to customerId. Throws std::runtime_error
  // "Couldn't reclaim the drink!" when there is none.
  void ReclaimDrink(DrinkType drinkType, int customerId);
  // The number of drinks waiting for that customer.
  int DrinksFor(int customerId) const;

 protected:
  void Awake() override;

 private:
  void MakeDrinks();
};
