#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/Vector.h"

namespace engine {

struct Color32;

// Linear RGBA with components nominally in [0, 1] (not clamped: HDR tints and arithmetic may leave it).
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f)
      : r(red), g(green), b(blue), a(alpha) {}
  constexpr explicit Color(const Vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
  constexpr Vec4 ToVec4() const { return Vec4(r, g, b, a); }

  static const Color red;
  static const Color green;
  static const Color blue;
  static const Color white;
  static const Color black;
  static const Color yellow;
  static const Color clear;
  static const Color gray;
  static const Color grey;
  static const Color cyan;
  static const Color magenta;

  static constexpr Color Lerp(const Color& x, const Color& y, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return LerpUnclamped(x, y, t);
  }
  static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
    return Color(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t);
  }

  // Same colour with another alpha.
  constexpr Color WithAlpha(float alpha) const { return Color(r, g, b, alpha); }
  // Luma with the Rec. 601 weights.
  constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  constexpr float maxColorComponent() const {
    float m = r > g ? r : g;
    return m > b ? m : b;
  }

  constexpr Color operator+(const Color& o) const { return Color(r + o.r, g + o.g, b + o.b, a + o.a); }
  constexpr Color operator-(const Color& o) const { return Color(r - o.r, g - o.g, b - o.b, a - o.a); }
  constexpr Color operator*(const Color& o) const { return Color(r * o.r, g * o.g, b * o.b, a * o.a); }
  constexpr Color operator*(float s) const { return Color(r * s, g * s, b * s, a * s); }
  constexpr Color operator/(float s) const { return Color(r / s, g / s, b / s, a / s); }
  friend constexpr Color operator*(float s, const Color& c) { return c * s; }

  // Colours that went through arithmetic compare equal when they differ by less than 1e-5 overall
  // (squared distance below 1e-10), so a tint computed two ways still matches a constant.
  constexpr bool operator==(const Color& o) const {
    float dr = r - o.r, dg = g - o.g, db = b - o.b, da = a - o.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
  }
};

inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};

// 8-bit RGBA. From Color each component is round(clamp01(v) * 255), halves to even.
struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
      : r(red), g(green), b(blue), a(alpha) {}

  static Color32 FromColor(const Color& c);
  constexpr Color ToColor() const { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }

  constexpr bool operator==(const Color32&) const = default;
};

// Upper-case hex without '#': "RRGGBB" and "RRGGBBAA".
std::string ToHtmlStringRGB(const Color& c);
std::string ToHtmlStringRGBA(const Color& c);
// Accepts "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex digits in either case) and the basic colour
// names with their HTML values (so "green" is #008000 and "yellow" #FFFF00): red, green, blue, white,
// black, yellow, cyan, magenta, gray/grey, orange, purple, lime, navy, teal, olive, maroon, silver, aqua,
// fuchsia; case-insensitive. On failure `out` is left untouched.
bool TryParseHtmlString(std::string_view text, Color& out);

}  // namespace engine
