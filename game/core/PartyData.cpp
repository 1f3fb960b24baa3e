/*
 * Turns the stored base numbers of a party into the values the game uses at a research level. The
 * getters without a level read it once through ResearchLevel and hand it to their At counterparts,
 * which hold the arithmetic. Code that needs several figures for one level should call the At
 * methods with that level.
 */
#include "game/core/PartyData.h"

#include "engine/math/Mathf.h"
#include "game/core/EventsModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/VisualSettings.h"

namespace TavernData {
namespace {
// Level 0 leaves the stored values as they are: the guest and reward factor is 1 and nothing is
// added to the price.
int ResearchLevel() {
  const TechTreeModel* research = TechTreeModel::I();
  return research ? research->MaxLevel() : 0;
}
}  // namespace

PartyData::PartyData(TavernData::PartyType partyType, int rare, int gold, int royal,
                     const std::vector<::DrinkType>& drinks, int price, int reward, int requiredQuality,
                     const std::vector<::IngredientType>& ingredientsRequired, float ingredientRatio,
                     ::FoodType foodNeeded, int dateId)
    : DateId(dateId),
      PartyType(partyType),
      DrinksNeeded(drinks),
      RequiredQuality(requiredQuality),
      IngredientsRequired(ingredientsRequired),
      IngredientToCustomerRatio(ingredientRatio),
      FoodNeeded(foodNeeded),
      reward(reward),
      numberOfRareGuests(rare),
      numberOfGoldGuests(gold),
      numberOfRoyalGuests(royal),
      pricePerDrink(price) {}

int PartyData::NumberOfRareGuests() const {
  return NumberOfRareGuestsAt(ResearchLevel());
}

int PartyData::NumberOfGoldGuests() const {
  return NumberOfGoldGuestsAt(ResearchLevel());
}

int PartyData::Reward() const {
  return RewardAt(ResearchLevel());
}

int PartyData::PricePerDrink() const {
  return PricePerDrinkAt(ResearchLevel());
}

int PartyData::TotalGuests() const {
  return TotalGuestsAt(ResearchLevel());
}

int PartyData::TotalGuestsAt(int level) const {
  // Royal guests are not scaled: with 4 rare, 2 gold and 1 royal at level 2 this gives 12 + 6 + 1
  // = 19.
  return NumberOfRareGuestsAt(level) + NumberOfGoldGuestsAt(level) + numberOfRoyalGuests;
}

int PartyData::IngredientsRequirementAmount() const {
  return IngredientsRequirementAmountAt(ResearchLevel());
}

int PartyData::IngredientsRequirementAmountAt(int level) const {
  // Rounds in units of ten: a ratio of 1.5 and 25 guests give 3.75, which becomes 4 and then 40.
  const float tens = IngredientToCustomerRatio * static_cast<float>(TotalGuestsAt(level)) / 10.0f;
  return engine::Mathf::RoundToInt(tens) * 10;
}

std::string PartyData::PartyName() const {
  return EventsModel::GetEventTitle(PartyType);
}

engine::Color PartyData::TitleColor() const {
  return TitleColorAt(ResearchLevel());
}

engine::Color PartyData::TitleColorAt(int level) const {
  const VisualSettings& catalogue = *VisualSettings::I();
  if (numberOfRoyalGuests > 0) return catalogue.RoyalColor;
  if (NumberOfGoldGuestsAt(level) > 0) return catalogue.BuyGoldColor;
  return catalogue.BoboGray;
}

PartyData PartyData::DeepClone() const {
  // Passes the raw fields, since the scaled getters would have the level applied twice in the
  // clone.
  return PartyData(PartyType, numberOfRareGuests, numberOfGoldGuests, numberOfRoyalGuests, DrinksNeeded,
                   pricePerDrink, reward, RequiredQuality, IngredientsRequired, IngredientToCustomerRatio,
                   FoodNeeded, DateId);
}

}  // namespace TavernData
