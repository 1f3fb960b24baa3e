#pragma once

// The drink vocabulary: what other rooms need to name a drink without the bar model
// (game/core/DrinksModel.h). Values are saved: new drinks go at the end.

#include "engine/core/EnumInfo.h"

BRIMWOLD_ENUM(DrinkType, None = 0, Beer = 1, Wine = 2, Cider = 3, Mead = 4, Lemonade = 5, Water = 6, Ale = 7,
              Milk = 8, BlackTea = 9, FruitTea = 10, MulledWine = 11, Coffee = 12, WarmMilk = 13, Rum = 14,
              OrangeJuice = 15, Grog = 16, Gin = 17, WhiteWine = 18, Peanuts = 19)

class DrinksModel;
