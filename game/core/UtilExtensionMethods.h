#pragma once

// The colour helper and the dish and stairs classes that kitchen, statistics, prices, customers and
// placement share.

#include "engine/math/Color.h"
#include "game/core/FoodTypes.h"
#include "game/core/TavernData.h"

namespace UtilExtensionMethods {

engine::Color GetWithAlpha(const engine::Color& col, float alpha);

bool IsSoup(::FoodType foodType);
bool IsMainCourse(::FoodType foodType);
// Neither a soup nor a main course (None counts too).
bool IsDessert(::FoodType foodType);
// Neither a soup nor a grilled dish: served from an ingredient crate (None counts too).
bool IsCrateFood(::FoodType foodType);
bool RequiresChoppingTable(::FoodType foodType);
bool IsEventFood(::FoodType foodType);
bool IsStairs(TavernData::PropType propType);

}  // namespace UtilExtensionMethods
