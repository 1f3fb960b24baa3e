#pragma once

// A party of the party calendar. The scaled values grow with the storeys researched
// (TechTreeModel::MaxLevel).

#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "engine/math/Color.h"
#include "game/core/DrinkTypes.h"
#include "game/core/FoodTypes.h"
#include "game/core/TavernData.h"

namespace TavernData {

class PartyData {
 public:
  int DateId = 0;
  TavernData::PartyType PartyType = TavernData::PartyType::None;
  std::vector<::DrinkType> DrinksNeeded;
  int RequiredQuality = 0;
  std::vector<::IngredientType> IngredientsRequired;
  float IngredientToCustomerRatio = 0;
  std::vector<float> TimesWhenToOrderFood;
  ::FoodType FoodNeeded = ::FoodType::None;

  PartyData() = default;
  PartyData(TavernData::PartyType partyType, int rare, int gold, int royal,
            const std::vector<::DrinkType>& drinks, int price, int reward, int requiredQuality,
            const std::vector<::IngredientType>& ingredientsRequired, float ingredientRatio,
            ::FoodType foodNeeded, int dateId);

  // Values scaled by the research level L = TechTreeModel::MaxLevel (0 when there is no research
  // model).
  int NumberOfRareGuests() const;
  int NumberOfGoldGuests() const;
  int NumberOfRoyalGuests() const { return numberOfRoyalGuests; }
  int Reward() const;
  int PricePerDrink() const;
  int TotalGuests() const;
  // A multiple of 10.
  int IngredientsRequirementAmount() const;
  // The same at a given research level.
  int NumberOfRareGuestsAt(int level) const { return numberOfRareGuests * (level + 1); }
  int NumberOfGoldGuestsAt(int level) const { return numberOfGoldGuests * (level + 1); }
  int RewardAt(int level) const { return reward * (level + 1); }
  int PricePerDrinkAt(int level) const { return pricePerDrink + level; }
  int TotalGuestsAt(int level) const;
  int IngredientsRequirementAmountAt(int level) const;

  // The title text of the party type.
  std::string PartyName() const;
  // RoyalColor with royal guests, else BuyGoldColor with gold guests, else BoboGray.
  engine::Color TitleColor() const;
  engine::Color TitleColorAt(int level) const;

  // TimesWhenToOrderFood is not carried over.
  PartyData DeepClone() const;

  // The unscaled values the calendar stores.
  int reward = 0;
  int numberOfRareGuests = 0;
  int numberOfGoldGuests = 0;
  int numberOfRoyalGuests = 0;
  int pricePerDrink = 0;

  BRIMWOLD_FIELDS(PartyData, DateId, PartyType, DrinksNeeded, RequiredQuality, IngredientsRequired,
                  IngredientToCustomerRatio, TimesWhenToOrderFood, FoodNeeded, reward, numberOfRareGuests,
                  numberOfGoldGuests, numberOfRoyalGuests, pricePerDrink)
};

}  // namespace TavernData

using PartyData = TavernData::PartyData;
