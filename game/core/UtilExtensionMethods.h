#pragma once

// The colour helper and the dish and stairs classes that kitchen, statistics, prices, customers and
// placement share.

#include "engine/math/Color.h"
#include "game/characters/FoodsModel.h"
#include "game/core/TavernData.h"

namespace UtilExtensionMethods {

engine::Color GetWithAlpha(const engine::Color& col, float alpha);

bool IsSoup(FoodsModel::FoodType foodType);
bool IsMainCourse(FoodsModel::FoodType foodType);
// Neither a soup nor a main course (None counts too).
bool IsDessert(FoodsModel::FoodType foodType);
// Neither a soup nor a grilled dish: served from an ingredient crate (None counts too).
bool IsCrateFood(FoodsModel::FoodType foodType);
bool RequiresChoppingTable(FoodsModel::FoodType foodType);
bool IsEventFood(FoodsModel::FoodType foodType);
bool IsStairs(TavernData::PropType propType);

}  // namespace UtilExtensionMethods
