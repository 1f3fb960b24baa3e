/*
 * Converts between KeyCode values and their text names through one table, in which a name's
 * position is the enum value. Going from key to name is a plain index, while the way back scans
 * the table. Compile-time checks tie the table to the enum, so a change to one has to be made in
 * the other.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace engine {
namespace {

// In enum order.
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "None",
    // clang-format off
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7", "Keypad8",
    "Keypad9",
    "KeypadEnter", "KeypadPlus", "KeypadMinus", "KeypadMultiply", "KeypadDivide", "KeypadPeriod",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "F13", "F14", "F15",
    "Escape", "Return", "Space", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt", "LeftCommand",
    "RightCommand",
    "BackQuote", "Minus", "Equals", "Comma", "Period", "Slash", "Semicolon", "Quote", "LeftBracket",
    "RightBracket", "Backslash",
    "Mouse0", "Mouse1", "Mouse2", "Mouse3", "Mouse4", "Mouse5", "Mouse6",
    // clang-format on
};

// A name missing from the list above leaves an empty slot at the end.
static_assert(!kNames.back().empty(), "every KeyCode needs a name");
// The check above only proves that the list is full. These two catch a shift: a key added to the
// enum before Escape, with its name put after "Escape", fills the list but moves "Escape" off its
// value.
static_assert(kNames[static_cast<std::size_t>(KeyCode::Escape)] == "Escape");
static_assert(kNames[static_cast<std::size_t>(KeyCode::Mouse0)] == "Mouse0");

constexpr char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

}  // namespace

// A value outside the enum, such as one cast from a number, gives an empty view instead of a read
// past the table.
std::string_view KeyCodeName(KeyCode key) {
  auto index = static_cast<std::size_t>(key);
  return index < kNames.size() ? kNames[index] : std::string_view{};
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<KeyCode>(i);
  }
  // Runs only when no name matched exactly: "escape" fails the first pass and finds "Escape" here.
  // "None" yields KeyCode::None, which is not the empty result.
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (EqualsIgnoreCase(kNames[i], name)) return static_cast<KeyCode>(i);
  }
  return std::nullopt;
}

}  // namespace engine
