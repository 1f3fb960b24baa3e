/*
 * Checks the rich-text sprite tags that put icons into game text. The first test fixes the icon
 * index of each tag constant, the second checks that ingredients map to those same indices, and
 * the third covers enum values without an icon. Expected strings are built from plain integers, so
 * a reordered icon sheet or a changed mapping fails here instead of showing the wrong picture.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "game/core/FoodTypes.h"
#include "game/core/TextPlaceholders.h"

using Ingredient = IngredientType;

TEST(TextPlaceholdersTags, AreTheIconSheetInOrder) {
  const char* const tags[] = {
      TextPlaceholders::Coin,
      TextPlaceholders::GrayPerson,
      TextPlaceholders::GoldPerson,
      TextPlaceholders::RoyalPerson,
      TextPlaceholders::PeoplePerMinute,
      TextPlaceholders::RarePerson,
      TextPlaceholders::Quality,
      TextPlaceholders::Star,
      TextPlaceholders::Wheat,
      TextPlaceholders::Fruit,
      TextPlaceholders::Vegetable,
      TextPlaceholders::Meat,
      TextPlaceholders::LightBulb,
      TextPlaceholders::Cheese,
      TextPlaceholders::Strawberry,
      TextPlaceholders::Coconut,
      TextPlaceholders::Mushroom,
      TextPlaceholders::Ham,
      TextPlaceholders::Turkey,
      TextPlaceholders::Trout,
      TextPlaceholders::GreenPeas,
      TextPlaceholders::Walnut,
      TextPlaceholders::QuestPoint,
      TextPlaceholders::Shield,
  };
  // The position in the array is the expected icon index, so Coin must give 0 and Shield 23. The
  // bound 24 is written by hand and has to grow with the array, or added tags go unchecked.
  for (int i = 0; i < 24; ++i)
    EXPECT_EQ(std::string(tags[i]), "<sprite index=" + std::to_string(i) + ">");
}

TEST(TextPlaceholdersTags, IngredientGivesTheTagOfTheSameName) {
  const std::pair<Ingredient, int> cases[] = {
      {Ingredient::Meat, 11},   {Ingredient::Fruit, 9},       {Ingredient::Vegetable, 10},
      {Ingredient::Wheat, 8},   {Ingredient::Cheese, 13},     {Ingredient::Coconut, 15},
      {Ingredient::Walnut, 21}, {Ingredient::Strawberry, 14}, {Ingredient::Ham, 17},
      {Ingredient::Turkey, 18}, {Ingredient::GreenPeas, 20},  {Ingredient::Mushroom, 16},
      {Ingredient::Trout, 19},
  };
  for (const auto& [ingredient, index] : cases) {
    EXPECT_EQ(std::string(TextPlaceholders::IngredientToPlaceholderString(ingredient)),
              "<sprite index=" + std::to_string(index) + ">");
  }
}

TEST(TextPlaceholdersTags, NoTagForNoIngredient) {
  const std::pair<Ingredient, const char*> cases[] = {
      {Ingredient::None, "No text placeholder for ingredient type None"},
      {static_cast<Ingredient>(14), "No text placeholder for ingredient type 14"},
      {static_cast<Ingredient>(-1), "No text placeholder for ingredient type -1"},
  };
  // None is reported by name, while numbers outside the enum appear as digits, as in 14 and -1.
  for (const auto& [ingredient, message] : cases) {
    try {
      TextPlaceholders::IngredientToPlaceholderString(ingredient);
      // Reached only when the call returns without throwing, which would otherwise pass unnoticed.
      ADD_FAILURE() << message;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
}
