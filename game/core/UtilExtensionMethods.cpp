/*
 * Sorts dishes and props into classes by fixed lists of enum values, so each answer depends on the
 * argument alone. IsDessert and IsCrateFood are defined by exclusion: a FoodType value added to no
 * list here counts as both.
 */
#include "game/core/UtilExtensionMethods.h"

namespace UtilExtensionMethods {

engine::Color GetWithAlpha(const engine::Color& col, float alpha) {
  return engine::Color(col.r, col.g, col.b, alpha);
}

bool IsSoup(FoodType foodType) {
  switch (foodType) {
    case FoodType::TomatoSoup:
    case FoodType::VegetableSoup:
    case FoodType::LeekSoup:
    case FoodType::GreenPeas:
    case FoodType::MushroomSoup:
    case FoodType::FishStew:
      return true;
    default:
      return false;
  }
}

bool IsMainCourse(FoodType foodType) {
  switch (foodType) {
    case FoodType::Fish1:
    case FoodType::FishAlt:
    case FoodType::DrumstickBucket:
    case FoodType::Steak:
    case FoodType::Bread:
    case FoodType::Turkey:
    case FoodType::Ham:
    case FoodType::Cheese:
      return true;
    default:
      return false;
  }
}

bool IsDessert(FoodType foodType) {
  return !IsSoup(foodType) && !IsMainCourse(foodType);
}

// Not the opposite of IsMainCourse: Bread, Ham and Cheese are main courses and still crate food,
// so the two lists must be kept separately.
bool IsCrateFood(FoodType foodType) {
  if (IsSoup(foodType)) return false;
  switch (foodType) {
    case FoodType::Fish1:
    case FoodType::FishAlt:
    case FoodType::DrumstickBucket:
    case FoodType::Steak:
    case FoodType::Turkey:
      return false;
    default:
      return true;
  }
}

bool RequiresChoppingTable(FoodType foodType) {
  return foodType == FoodType::FishAlt || foodType == FoodType::Steak;
}

// Cuts across the other classes: GreenPeas is also a soup, Turkey a main course and WalnutCake a
// dessert.
bool IsEventFood(FoodType foodType) {
  switch (foodType) {
    case FoodType::CoconutPudding:
    case FoodType::GreenPeas:
    case FoodType::StrawberryCake:
    case FoodType::WalnutCake:
    case FoodType::Turkey:
    case FoodType::MushroomSoup:
    case FoodType::Ham:
    case FoodType::Cheese:
    case FoodType::FishStew:
      return true;
    default:
      return false;
  }
}

bool IsStairs(TavernData::PropType propType) {
  return propType == TavernData::PropType::Stairs || propType == TavernData::PropType::SpiralStairs;
}

}  // namespace UtilExtensionMethods
