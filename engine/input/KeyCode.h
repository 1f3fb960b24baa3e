#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// Physical keys and mouse buttons. Values are contiguous from None so that input state is a flat
// table; they are not stable across versions, so settings store keys by name.
enum class KeyCode : std::uint8_t {
  None,
  // clang-format off
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadEnter, KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadPeriod,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15,
  Escape, Return, Space, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, LeftCommand, RightCommand,
  BackQuote, Minus, Equals, Comma, Period, Slash, Semicolon, Quote, LeftBracket, RightBracket, Backslash,
  Mouse0, Mouse1, Mouse2, Mouse3, Mouse4, Mouse5, Mouse6,
  // clang-format on
};

inline constexpr std::size_t kKeyCodeCount = static_cast<std::size_t>(KeyCode::Mouse6) + 1;
inline constexpr int kMouseButtonCount = 7;

// Mouse button 0 (left), 1 (right), 2 (middle) ... as a key; None outside 0..6.
constexpr KeyCode MouseButtonKey(int button) {
  return button >= 0 && button < kMouseButtonCount
             ? static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button)
             : KeyCode::None;
}

// "Escape", "A", "Alpha1", "KeypadEnter", "UpArrow", "Mouse0", "None"...
std::string_view KeyCodeName(KeyCode key);
// The inverse of KeyCodeName; also accepts any ASCII case ("escape"). Empty for unknown names.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace engine
