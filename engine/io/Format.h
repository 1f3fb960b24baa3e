#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

// Composite formatting in the style the game's texts are written for: "{0}", "{1:F2}", "{0,-5}",
// "{{" and "}}". Numbers always use the invariant "." and no digit grouping, whatever the language.
namespace engine {

// A malformed composite format or number format. what() is the message the texts were written
// against; FormatText() is the offending format, so a log can show which text is wrong.
class FormatError : public std::runtime_error {
 public:
  FormatError(const std::string& message, std::string_view formatText)
      : std::runtime_error(message), formatText_(formatText) {}
  const std::string& FormatText() const { return formatText_; }

 private:
  std::string formatText_;
};

namespace detail {
template <typename T>
concept FormatInteger =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, signed char> &&
    !std::same_as<T, unsigned char> && !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
    !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;
}  // namespace detail

// One argument of a Format call. Strings are held as views: a FormatArg lives only as long as the
// call it is passed to. Characters are refused so that a char is not printed as a number.
class FormatArg {
 public:
  enum class Kind : std::uint8_t { Int, UInt, Float, Double, Bool, String };

  template <detail::FormatInteger T>
  constexpr FormatArg(T value) {
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Int;
      int_ = static_cast<std::int64_t>(value);
    } else {
      kind_ = Kind::UInt;
      uint_ = static_cast<std::uint64_t>(value);
    }
  }
  constexpr FormatArg(float value) : kind_(Kind::Float), float_(value) {}
  constexpr FormatArg(double value) : kind_(Kind::Double), double_(value) {}
  constexpr FormatArg(bool value) : kind_(Kind::Bool), bool_(value) {}
  constexpr FormatArg(std::string_view value) : kind_(Kind::String), string_(value) {}
  FormatArg(const std::string& value) : kind_(Kind::String), string_(value) {}
  // A null pointer reads as the empty text.
  constexpr FormatArg(const char* value)
      : kind_(Kind::String), string_(value != nullptr ? std::string_view(value) : std::string_view()) {}
  FormatArg(char) = delete;

  constexpr Kind kind() const { return kind_; }
  constexpr std::int64_t AsInt() const { return int_; }
  constexpr std::uint64_t AsUInt() const { return uint_; }
  constexpr float AsFloat() const { return float_; }
  constexpr double AsDouble() const { return double_; }
  constexpr bool AsBool() const { return bool_; }
  constexpr std::string_view AsString() const { return string_; }

 private:
  Kind kind_;
  union {
    std::int64_t int_;
    std::uint64_t uint_;
    float float_;
    double double_;
    bool bool_;
  };
  std::string_view string_;
};

// Fills `format` with `args`. Throws FormatError for an unmatched brace, a bad item, an index past
// the arguments or a number format that is not supported (F, D, G, each with an optional precision
// of at most 99). The format must come from a table or a literal, never from a value.
std::string Format(std::string_view format, std::span<const FormatArg> args);
// As Format, appending to `out` so a caller can reuse its buffer.
void FormatTo(std::string& out, std::string_view format, std::span<const FormatArg> args);

template <typename... Args>
requires(std::constructible_from<FormatArg, const Args&>&&...) std::string
    Format(std::string_view format, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return Format(format, std::span<const FormatArg>(list));
}

template <typename... Args>
requires(std::constructible_from<FormatArg, const Args&>&&...) void FormatTo(std::string& out,
                                                                             std::string_view format,
                                                                             const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  FormatTo(out, format, std::span<const FormatArg>(list));
}

// One value with a number format ("F1", "D2", "G", "" ...), as a format item "{0:F1}" would
// write it. Strings and bools ignore the number format.
std::string FormatValue(const FormatArg& value, std::string_view spec);

// The general format. A float gives its shortest round-trip text, rounded to 7 significant digits
// when that needs more (0.1f -> "0.1", 1.0f / 3 -> "0.3333333", 1e7f -> "1E+07"). A double gives its
// shortest round-trip text (0.1 -> "0.1"), in exponent form from 1E+15 on. Both switch to exponent
// form below 0.0001.
std::string ToString(float value);
std::string ToString(double value);
inline std::string ToString(bool value) {
  return value ? "True" : "False";
}
template <detail::FormatInteger T>
std::string ToString(T value) {
  return std::to_string(value);
}

// Fixed decimals ("F<decimals>"): the exact binary value, correctly rounded, halves to even
// (2.5 -> "2", 0.125 -> "0.12", 0.375 -> "0.38"). decimals is 0..99.
std::string ToStringF(double value, int decimals);

}  // namespace engine
