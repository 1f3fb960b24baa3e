#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/io/Format.h"
#include "game/core/LocalizationModel.h"

// Filling the texts of the tables by composite formatting: {0} takes the first value, {1} the second
// and so on, wherever a language puts them. The format is always a table text or one of the fixed
// frames below, never a value, so a value that holds braces is shown as it is.
class TextFormat {
 public:
  TextFormat() = delete;

  // The text of `key` in the current language, filled with `values`. Too few values for the text's
  // placeholders throw engine::FormatError.
  template <typename... Args>
  static std::string Text(std::string_view key, const Args&... values) {
    return engine::Format(LocalizationModel::GetText(key), values...);
  }

  // What a label configured with a key and parameters shows: the key's text filled with the
  // parameters, or the text unchanged (braces included) when there are none.
  static std::string LabelText(std::string_view key, std::span<const std::string> parameters);

  // The fixed frames of code, the same in every language.
  static std::string Percent(int value);             // "{0}%"
  static std::string Fraction(int part, int whole);  // "{0}/{1}"
  static std::string Range(int low, int high);       // "{0}-{1}"
  // A number and its icon tag with nothing between ("{0}{1}"), as one value for a placeholder.
  static std::string NumberWithIcon(int value, std::string_view icon);
  // An amount of money: the whole number directly followed by the coin tag.
  static std::string Money(int amount);
  // A guest rate held per minute, shown per day: times the minutes of a day, with one decimal.
  static std::string GuestsPerDay(float guestsPerMinute);
  // The caption over a header figure: "<size=18>" + caption + "</size>\n". The header's design asks for
  // size 14, which on a canvas of 1920x1080 units is 9 pixels in a 1280x720 window; 18 reads at 12.
  static std::string HeaderCaption(std::string_view caption);
  // A text the player typed (a name), to be put into a rich-text label: shown as it stands, so that
  // "<b>x</b>" reads as those eight characters and no tag of it takes effect. Unchanged without '<'.
  static std::string Plain(std::string_view typed);
  // A stored floor level as the player counts floors: the ground floor (level 0) is floor 1.
  static constexpr int FloorNumber(int level) { return level + 1; }
};
