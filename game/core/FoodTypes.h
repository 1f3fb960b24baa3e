#pragma once

// The kitchen vocabulary: what other rooms need to name a dish, an ingredient or a plate without the
// kitchen model (game/core/FoodsModel.h). Values are saved: new ones go at the end.

#include "engine/core/EnumInfo.h"

// None and the 21 dishes.
BRIMWOLD_ENUM(FoodType, None = 0, Fish1 = 1, FishAlt = 2, DrumstickBucket = 3, Steak = 4, FruitBowl = 5,
              Cake = 6, TomatoSoup = 7, VegetableSoup = 8, LeekSoup = 9, Bread = 10, Rolls = 11, Pie = 12,
              CoconutPudding = 13, GreenPeas = 14, StrawberryCake = 15, WalnutCake = 16, Turkey = 17,
              MushroomSoup = 18, Ham = 19, Cheese = 20, FishStew = 21)

// None and the 13 ingredients of the crates.
BRIMWOLD_ENUM(IngredientType, None = 0, Meat = 1, Fruit = 2, Vegetable = 3, Wheat = 4, Cheese = 5,
              Coconut = 6, Walnut = 7, Strawberry = 8, Ham = 9, Turkey = 10, GreenPeas = 11, Mushroom = 12,
              Trout = 13)

BRIMWOLD_ENUM(PlateType, None = 0, Bowl = 1, Spice = 2, StonePlate = 3, SilverTray = 4, SilverMediumTray = 5,
              WoodTray = 6, WoodPlate = 7, WoodBowl = 8, WoodBowlDeep = 9, SilverTrayHandles = 10)

// The dishes: every value but None.
constexpr bool IsDish(FoodType food) {
  return food != FoodType::None && engine::IsValidEnum(food);
}
constexpr bool IsIngredient(IngredientType ingredient) {
  return ingredient != IngredientType::None && engine::IsValidEnum(ingredient);
}
inline constexpr int kDishCount = engine::EnumCount<FoodType> - 1;

class FoodsModel;
