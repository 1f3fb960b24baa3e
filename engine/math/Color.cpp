/*
 * Converts between float colours, 8-bit colours and HTML colour text. Both formatters go through
 * Color32::FromColor, so clamping and rounding happen before the digits are printed. Parsing looks
 * up text without a leading '#' in a name table and reads the rest as hex, and both paths pass
 * through Color32 on the way to floats.
 */
#include "engine/math/Color.h"

#include <array>
#include <cstdio>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

std::uint8_t ToByte(float v) {
  // Clamping first keeps the cast within a byte: 1.5 gives 255, and 0.5 becomes 127.5 and rounds
  // to 128.
  return static_cast<std::uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(v) * 255.0f));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only a is lowered, and only for ASCII letters, so b must already be lower case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

struct NamedColor {
  std::string_view name;
  Color32 value;
};

// Names must be lower case for EqualsIgnoreCase to match them. These values are separate from the
// Color constants: "green" here is half as bright as Color::green.
constexpr std::array<NamedColor, 20> kNamedColors{{
    {"red", {255, 0, 0, 255}},       {"green", {0, 128, 0, 255}},     {"blue", {0, 0, 255, 255}},
    {"white", {255, 255, 255, 255}}, {"black", {0, 0, 0, 255}},       {"yellow", {255, 255, 0, 255}},
    {"cyan", {0, 255, 255, 255}},    {"magenta", {255, 0, 255, 255}}, {"gray", {128, 128, 128, 255}},
    {"grey", {128, 128, 128, 255}},  {"orange", {255, 165, 0, 255}},  {"purple", {128, 0, 128, 255}},
    {"lime", {0, 255, 0, 255}},      {"navy", {0, 0, 128, 255}},      {"teal", {0, 128, 128, 255}},
    {"olive", {128, 128, 0, 255}},   {"maroon", {128, 0, 0, 255}},    {"silver", {192, 192, 192, 255}},
    {"aqua", {0, 255, 255, 255}},    {"fuchsia", {255, 0, 255, 255}},
}};

}  // namespace

Color32 Color32::FromColor(const Color& c) {
  return Color32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
}

std::string ToHtmlStringRGB(const Color& c) {
  Color32 c32 = Color32::FromColor(c);
  // Each byte prints as exactly two digits, so six digits and the terminator fit.
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", c32.r, c32.g, c32.b);
  return buffer;
}

std::string ToHtmlStringRGBA(const Color& c) {
  Color32 c32 = Color32::FromColor(c);
  char buffer[10];
  std::snprintf(buffer, sizeof buffer, "%02X%02X%02X%02X", c32.r, c32.g, c32.b, c32.a);
  return buffer;
}

bool TryParseHtmlString(std::string_view text, Color& out) {
  if (text.empty()) return false;
  if (text[0] != '#') {
    for (const NamedColor& named : kNamedColors) {
      if (EqualsIgnoreCase(text, named.name)) {
        out = named.value.ToColor();
        return true;
      }
    }
    return false;
  }
  std::string_view hex = text.substr(1);
  // Alpha stays 255 unless the text supplies a fourth channel.
  std::array<int, 4> channels{0, 0, 0, 255};
  if (hex.size() == 3 || hex.size() == 4) {
    // Short form: each digit stands for itself twice (#F80 is #FF8800).
    for (std::size_t i = 0; i < hex.size(); ++i) {
      int d = HexDigit(hex[i]);
      if (d < 0) return false;
      // Multiplying by 17 equals d * 16 + d, so 8 becomes 136 and F becomes 255.
      channels[i] = d * 17;
    }
  } else if (hex.size() == 6 || hex.size() == 8) {
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      int high = HexDigit(hex[i]);
      int low = HexDigit(hex[i + 1]);
      if (high < 0 || low < 0) return false;
      // i advances two digits per channel, so i / 2 is the channel index; "80" gives 8 * 16 + 0 =
      // 128.
      channels[i / 2] = high * 16 + low;
    }
  } else {
    // A lone "#" has no digits and ends here, like every other unsupported length.
    return false;
  }
  out = Color32(static_cast<std::uint8_t>(channels[0]), static_cast<std::uint8_t>(channels[1]),
                static_cast<std::uint8_t>(channels[2]), static_cast<std::uint8_t>(channels[3]))
            .ToColor();
  return true;
}

}  // namespace engine
