/*
 * Translates an ingredient type into the icon tag of the same name through one switch, and throws
 * for a value that has no tag. The tags are string literals, so callers never free them.
 */
#include "game/core/TextPlaceholders.h"

#include <stdexcept>

#include "engine/io/Format.h"

const char* TextPlaceholders::IngredientToPlaceholderString(::IngredientType type) {
  using I = ::IngredientType;
  // The I:: names are enumeration values, the plain names this class's tag constants: I::Trout
  // returns "<sprite index=19>".
  switch (type) {
    case I::Meat:
      return Meat;
    case I::Fruit:
      return Fruit;
    case I::Vegetable:
      return Vegetable;
    case I::Wheat:
      return Wheat;
    case I::Cheese:
      return Cheese;
    case I::Coconut:
      return Coconut;
    case I::Walnut:
      return Walnut;
    case I::Strawberry:
      return Strawberry;
    case I::Ham:
      return Ham;
    case I::Turkey:
      return Turkey;
    case I::GreenPeas:
      return GreenPeas;
    case I::Mushroom:
      return Mushroom;
    case I::Trout:
      return Trout;
    case I::None:
      break;
  }
  // A value outside the enumeration has no name; it is named by its number.
  if (type == I::None) throw std::runtime_error("No text placeholder for ingredient type None");
  throw std::runtime_error(
      engine::Format("No text placeholder for ingredient type {0}", static_cast<int>(type)));
}
