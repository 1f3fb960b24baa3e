#pragma once

#include "game/core/FoodTypes.h"

// The inline icon tags of rich-text labels, in the order of the text renderer's icon sheet. Code puts
// them into placeholders or appends them to texts.
class TextPlaceholders {
 public:
  TextPlaceholders() = delete;

  static constexpr const char* Coin = "<sprite index=0>";
  static constexpr const char* GrayPerson = "<sprite index=1>";
  static constexpr const char* GoldPerson = "<sprite index=2>";
  static constexpr const char* RoyalPerson = "<sprite index=3>";
  static constexpr const char* PeoplePerMinute = "<sprite index=4>";
  static constexpr const char* RarePerson = "<sprite index=5>";
  static constexpr const char* Quality = "<sprite index=6>";
  static constexpr const char* Star = "<sprite index=7>";
  static constexpr const char* Wheat = "<sprite index=8>";
  static constexpr const char* Fruit = "<sprite index=9>";
  static constexpr const char* Vegetable = "<sprite index=10>";
  static constexpr const char* Meat = "<sprite index=11>";
  static constexpr const char* LightBulb = "<sprite index=12>";
  static constexpr const char* Cheese = "<sprite index=13>";
  static constexpr const char* Strawberry = "<sprite index=14>";
  static constexpr const char* Coconut = "<sprite index=15>";
  static constexpr const char* Mushroom = "<sprite index=16>";
  static constexpr const char* Ham = "<sprite index=17>";
  static constexpr const char* Turkey = "<sprite index=18>";
  static constexpr const char* Trout = "<sprite index=19>";
  static constexpr const char* GreenPeas = "<sprite index=20>";
  static constexpr const char* Walnut = "<sprite index=21>";
  static constexpr const char* QuestPoint = "<sprite index=22>";
  static constexpr const char* Shield = "<sprite index=23>";

  // The tag of the constant named as the ingredient. None and values outside 1 to 13 throw
  // std::runtime_error "No text placeholder for ingredient type {0}" with the value's name.
  static const char* IngredientToPlaceholderString(::IngredientType type);
};
