#pragma once

// A mug: shows its drink, full or empty, in a hand or on a table.

#include "engine/core/Component.h"
#include "game/characters/DrinkTypes.h"

class DrinkController : public engine::Component {
 public:
  DrinkType drinkType = DrinkType::None;
  bool isFull = false;

  void SetData(DrinkType type, bool full, bool adjustToHandPosition) {
    drinkType = type;
    isFull = full;
    static_cast<void>(adjustToHandPosition);
  }
};
