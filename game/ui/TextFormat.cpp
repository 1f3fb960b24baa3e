/*
 * Builds display strings from localized texts, numbers and typed names. The functions keep no
 * state, and the number helpers only join values with signs or icons.
 */
#include "game/ui/TextFormat.h"

#include <vector>

#include "game/core/GuestRate.h"
#include "game/core/TextPlaceholders.h"

// Without parameters the text skips Format, so braces in it remain as written.
std::string TextFormat::LabelText(std::string_view key, std::span<const std::string> parameters) {
  const std::string& text = LocalizationModel::GetText(key);
  if (parameters.empty()) return text;
  std::vector<engine::FormatArg> values(parameters.begin(), parameters.end());
  return engine::Format(text, std::span<const engine::FormatArg>(values));
}

std::string TextFormat::Percent(int value) {
  return engine::Format("{0}%", value);
}

std::string TextFormat::Fraction(int part, int whole) {
  return engine::Format("{0}/{1}", part, whole);
}

std::string TextFormat::Range(int low, int high) {
  return engine::Format("{0}-{1}", low, high);
}

std::string TextFormat::NumberWithIcon(int value, std::string_view icon) {
  return engine::Format("{0}{1}", value, icon);
}

std::string TextFormat::Money(int amount) {
  return NumberWithIcon(amount, TextPlaceholders::Coin);
}

// Converts the rate before rounding, so the single decimal applies to the daily figure.
std::string TextFormat::GuestsPerDay(float guestsPerMinute) {
  return engine::Format("{0:F1}", GuestRate::GuestsPerDay(guestsPerMinute));
}

// Text without '<' is returned unwrapped. For "a<b" the result is an opening tag, a, '<', a
// closing and a reopening tag, b and the final closing tag, which displays as typed.
std::string TextFormat::Plain(std::string_view typed) {
  if (typed.find('<') == std::string_view::npos) return std::string(typed);
  // Inside <noparse> only its own closing tag counts; a '<' right before another '<' is never a tag,
  // so each '<' is written as "<" followed by a closing and a reopening tag.
  std::string out = "<noparse>";
  for (const char c : typed) {
    if (c == '<') {
      out += "<</noparse><noparse>";
    } else {
      out += c;
    }
  }
  out += "</noparse>";
  return out;
}

// The caption is inserted as it is, so tags in it take effect; typed text has to go through Plain
// first. The final newline puts following text on the next line.
std::string TextFormat::HeaderCaption(std::string_view caption) {
  std::string out = "<size=18>";
  out += caption;
  out += "</size>\n";
  return out;
}
