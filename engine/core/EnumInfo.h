#pragma once

// Names, count and validity of enums whose values run 0, 1, 2, ... without gaps.
//
// Declare such an enum with its description in one place:
//
//   BRIMWOLD_ENUM(DrinkType, None = 0, Beer = 1, Wine = 2)   // at namespace scope
//   BRIMWOLD_MEMBER_ENUM(Step, Start = 0, End = 1)           // inside a class
//
// This declares `enum class DrinkType : int { None = 0, Beer = 1, Wine = 2 };` and its description.
// Explicit values are optional and plain numbers; when given, the build checks that they count up
// from 0 in the order listed, so the description and the values cannot part. Then:
//
//   engine::EnumCount<DrinkType>          3
//   engine::IsValidEnum(value)            false for any number the enum does not name
//   engine::EnumName(value)               "Beer"; the number ("7") for a value the enum does not name
//   engine::EnumValues<DrinkType>()       every value in order, for loops
//   engine::EnumRow(kTable, value)        the row of a table with one row per value, or nullptr
//
// A table that describes an enum has one row per value, in order, and no size of its own; EnumRow
// fails the build when the row count differs from the enum's count:
//
//   constexpr DrinkRow kDrinks[] = {
//       {"", ...},            // None
//       {"drink_beer", ...},  // Beer
//   };
//   const DrinkRow* row = engine::EnumRow(kDrinks, type);

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

namespace enum_detail {

// `(Ignore<E>)E::Beer = 1` is E::Beer: the assignment of an explicit value is swallowed, so each
// enumerator of a BRIMWOLD_ENUM list reads as its value.
template <class E>
struct Ignore {
  E value;
  // Implicit, for the cast above.
  constexpr Ignore(E v) : value(v) {}
  template <class Any>
  constexpr Ignore& operator=(Any) {
    return *this;
  }
  constexpr operator E() const { return value; }
};

// "Beer = 1" -> "Beer".
constexpr std::string_view TrimName(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && text[end] != ' ' && text[end] != '=' && text[end] != '\t' && text[end] != '\n')
    ++end;
  return text.substr(0, end);
}

// The list text of the macro split at its commas (explicit values are plain numbers).
template <std::size_t N>
constexpr std::array<std::string_view, N> SplitNames(std::string_view list) {
  std::array<std::string_view, N> names{};
  std::size_t start = 0;
  for (std::size_t i = 0; i < N; ++i) {
    while (start < list.size() && (list[start] == ' ' || list[start] == '\n' || list[start] == '\t'))
      ++start;
    std::size_t end = list.find(',', start);
    if (end == std::string_view::npos) end = list.size();
    names[i] = TrimName(list.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

template <class E, std::size_t N>
struct Description {
  std::array<E, N> values;
  std::array<std::string_view, N> names;

  constexpr bool CountsUpFromZero() const {
    for (std::size_t i = 0; i < N; ++i) {
      if (static_cast<std::size_t>(values[i]) != i) return false;
    }
    return true;
  }
};

template <class E, class... Values>
constexpr auto Describe(std::string_view list, Values... values) {
  constexpr std::size_t n = sizeof...(Values);
  return Description<E, n>{{static_cast<E>(values)...}, SplitNames<n>(list)};
}

}  // namespace enum_detail

// An enum declared with BRIMWOLD_ENUM or BRIMWOLD_MEMBER_ENUM.
template <class E>
concept DescribedEnum = std::is_enum_v<E> && requires(E value) {
  BrimwoldEnumDescription(value);
};

template <DescribedEnum E>
inline constexpr auto kEnumDescription = [] {
  constexpr auto description = BrimwoldEnumDescription(E{});
  static_assert(description.CountsUpFromZero(),
                "the values of a described enum must count up from 0 in the order they are listed");
  return description;
}();

template <DescribedEnum E>
inline constexpr int EnumCount = static_cast<int>(kEnumDescription<E>.values.size());

template <DescribedEnum E>
constexpr bool IsValidEnum(E value) {
  using U = std::underlying_type_t<E>;
  const auto raw = static_cast<U>(value);
  if constexpr (std::is_signed_v<U>) {
    if (raw < 0) return false;
  }
  return static_cast<long long>(raw) < static_cast<long long>(EnumCount<E>);
}

template <DescribedEnum E>
constexpr const auto& EnumValues() {
  return kEnumDescription<E>.values;
}

// The enumerator's own name, or the number for a value the enum does not name (as the game's messages
// print enum values).
template <DescribedEnum E>
std::string EnumName(E value) {
  if (IsValidEnum(value)) return std::string(kEnumDescription<E>.names[static_cast<std::size_t>(value)]);
  return std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<E>>(value)));
}

// The row of `value` in a table with one row per value of the enum; nullptr for a value the enum does
// not name.
template <DescribedEnum E, class Row, std::size_t N>
constexpr const Row* EnumRow(const Row (&table)[N], E value) {
  static_assert(N == static_cast<std::size_t>(EnumCount<E>),
                "the table needs exactly one row per enum value");
  return IsValidEnum(value) ? &table[static_cast<std::size_t>(value)] : nullptr;
}

}  // namespace engine

#define BRIMWOLD_DETAIL_ENUM_VALUE(Name, enumerator) ((::engine::enum_detail::Ignore<Name>)Name::enumerator)
#define BRIMWOLD_DETAIL_ENUM_EACH_VALUE(Name, ...) \
  BRIMWOLD_DETAIL_ENUM_FOR_EACH(BRIMWOLD_DETAIL_ENUM_VALUE, Name, __VA_ARGS__)

// A for-each over up to 256 arguments, each handed to macro(Name, argument), joined by commas.
#define BRIMWOLD_DETAIL_ENUM_PARENS ()
#define BRIMWOLD_DETAIL_ENUM_EXPAND(...) \
  BRIMWOLD_DETAIL_ENUM_EXPAND4(          \
      BRIMWOLD_DETAIL_ENUM_EXPAND4(BRIMWOLD_DETAIL_ENUM_EXPAND4(BRIMWOLD_DETAIL_ENUM_EXPAND4(__VA_ARGS__))))
#define BRIMWOLD_DETAIL_ENUM_EXPAND4(...) \
  BRIMWOLD_DETAIL_ENUM_EXPAND3(           \
      BRIMWOLD_DETAIL_ENUM_EXPAND3(BRIMWOLD_DETAIL_ENUM_EXPAND3(BRIMWOLD_DETAIL_ENUM_EXPAND3(__VA_ARGS__))))
#define BRIMWOLD_DETAIL_ENUM_EXPAND3(...) \
  BRIMWOLD_DETAIL_ENUM_EXPAND2(           \
      BRIMWOLD_DETAIL_ENUM_EXPAND2(BRIMWOLD_DETAIL_ENUM_EXPAND2(BRIMWOLD_DETAIL_ENUM_EXPAND2(__VA_ARGS__))))
#define BRIMWOLD_DETAIL_ENUM_EXPAND2(...) \
  BRIMWOLD_DETAIL_ENUM_EXPAND1(           \
      BRIMWOLD_DETAIL_ENUM_EXPAND1(BRIMWOLD_DETAIL_ENUM_EXPAND1(BRIMWOLD_DETAIL_ENUM_EXPAND1(__VA_ARGS__))))
#define BRIMWOLD_DETAIL_ENUM_EXPAND1(...) __VA_ARGS__
#define BRIMWOLD_DETAIL_ENUM_FOR_EACH(macro, Name, ...) \
  __VA_OPT__(BRIMWOLD_DETAIL_ENUM_EXPAND(BRIMWOLD_DETAIL_ENUM_FOR_EACH_HELPER(macro, Name, __VA_ARGS__)))
#define BRIMWOLD_DETAIL_ENUM_FOR_EACH_HELPER(macro, Name, first, ...) \
  macro(Name, first) __VA_OPT__(                                      \
      , BRIMWOLD_DETAIL_ENUM_FOR_EACH_AGAIN BRIMWOLD_DETAIL_ENUM_PARENS(macro, Name, __VA_ARGS__))
#define BRIMWOLD_DETAIL_ENUM_FOR_EACH_AGAIN() BRIMWOLD_DETAIL_ENUM_FOR_EACH_HELPER

#define BRIMWOLD_DETAIL_ENUM_DESCRIBE(Name, ...) \
  ::engine::enum_detail::Describe<Name>(#__VA_ARGS__, BRIMWOLD_DETAIL_ENUM_EACH_VALUE(Name, __VA_ARGS__))

// At namespace scope: the enum and its description (see the top of this file).
#define BRIMWOLD_ENUM(Name, ...)                                  \
  enum class Name : int { __VA_ARGS__ };                          \
  [[maybe_unused]] constexpr auto BrimwoldEnumDescription(Name) { \
    return BRIMWOLD_DETAIL_ENUM_DESCRIBE(Name, __VA_ARGS__);      \
  }

// Inside a class: the member enum and its description.
#define BRIMWOLD_MEMBER_ENUM(Name, ...)                      \
  enum class Name : int { __VA_ARGS__ };                     \
  friend constexpr auto BrimwoldEnumDescription(Name) {      \
    return BRIMWOLD_DETAIL_ENUM_DESCRIBE(Name, __VA_ARGS__); \
  }
