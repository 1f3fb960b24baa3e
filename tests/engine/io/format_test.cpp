/*
 * Checks the text-formatting functions against exact expected strings. Most tests hand a table of
 * format, arguments and expected text to one shared loop, which passes the arguments as a span;
 * the error test keeps its own loop because it must catch what is thrown and look inside it. The
 * last tests use the shorthand for single values and appending to a buffer. No state is shared
 * between tests, so their order is free.
 */
#include "engine/io/Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

// One row of a table: the expected text is compared whole, so padding, sign and exponent form all
// count.
struct FormatCase {
  const char* format;
  std::vector<FormatArg> args;
  const char* expected;
};

// Uses EXPECT rather than ASSERT, so a failing row does not hide the rows after it. The format is
// added to the message because the row has no other name.
void ExpectAll(const std::vector<FormatCase>& cases) {
  for (const FormatCase& c : cases) {
    EXPECT_EQ(Format(c.format, std::span<const FormatArg>(c.args)), c.expected) << "format: " << c.format;
  }
}

// An index may repeat, have two digits or leave arguments unused: "{1}{0}{1}" with a and b gives
// "bab", and "only {2}" skips the first two. A null C string counts as empty text.
TEST(Format, ItemsByIndex) {
  const std::string name = "Mira";
  ExpectAll({
      {"plain text", {}, "plain text"},
      {"{0}", {5}, "5"},
      {"{0} x {1}{2} = {3:F0}{4}",
       {3, 7, "<sprite index=4>", 3 * 4.5f, "<sprite index=4>"},
       "3 x 7<sprite index=4> = 14<sprite index=4>"},
      {"{0}: <color={1}>{2}{3}</color>{4}",
       {"Jan 5", "#C6F000", "+", 120, "<sprite index=0>"},
       "Jan 5: <color=#C6F000>+120</color><sprite index=0>"},
      {"{1}{0}{1}", {"a", "b"}, "bab"},
      {"only {2}", {1, 2, 3}, "only 3"},
      {"{10}", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, "ten"}, "ten"},
      {"{0} is {1}", {name, std::string_view("here")}, "Mira is here"},
      {"[{0}]", {static_cast<const char*>(nullptr)}, "[]"},
      {"{0} {1}", {true, false}, "True False"},
      // Text and truth values ignore a number format.
      {"{0:F2} {1:D3}", {"x", true}, "x True"},
  });
}

// D pads the digits and not the sign, so -5 with D3 is "-005", and a number that is already longer
// is kept whole. G3 keeps three significant digits: 999 still fits, while 12345 needs an exponent
// and becomes "1.23E+04". The extremes of both 64-bit types guard against a detour through a
// narrower or signed type.
TEST(Format, Integers) {
  ExpectAll({
      {"{0}", {-12}, "-12"},
      {"{0}", {std::numeric_limits<std::int64_t>::min()}, "-9223372036854775808"},
      {"{0}", {std::numeric_limits<std::uint64_t>::max()}, "18446744073709551615"},
      {"{0}:{1:D2}", {3, 7}, "3:07"},
      {"{0:D2}", {123}, "123"},
      {"{0:D3}", {-5}, "-005"},
      {"{0:d}", {42}, "42"},
      {"{0:F2}", {5}, "5.00"},
      {"{0:F0}", {-5}, "-5"},
      {"{0:F}", {5}, "5.00"},
      {"{0:G3} {1:G3}", {12345, 12355}, "1.23E+04 1.24E+04"},
      {"{0:G3}", {999}, "999"},
  });
}

// Ties go to the even digit: 2.5 gives 2 but 3.5 gives 4, and 0.125 with two decimals gives 0.12.
// A negative value that rounds to zero keeps its sign, as in "-0.000".
TEST(Format, FixedDecimalsRoundTheBinaryValueHalfToEven) {
  ExpectAll({
      {"{0:F0} {1:F0} {2:F0} {3:F0} {4:F0}", {0.5, 1.5, 2.5, 3.5, -2.5}, "0 2 2 4 -2"},
      {"{0:F0} {1:F0}", {12.5f, 37.5f}, "12 38"},
      {"{0:F1} {1:F1} {2:F1}", {0.25, 0.75, -0.25}, "0.2 0.8 -0.2"},
      {"{0:F2} {1:F2} {2:F2}", {0.125, 0.375, 0.625}, "0.12 0.38 0.62"},
      // Not ties at all: the binary value lies below or above the written decimal.
      {"{0:F1} {1:F1} {2:F2} {3:F2}", {0.35, 0.45, 1.005, 2.675}, "0.3 0.5 1.00 2.67"},
      {"{0:F2}", {3.3f}, "3.30"},
      {"{0:F1}", {50.0}, "50.0"},
      {"{0:F1}", {2.1f * 7}, "14.7"},
      {"{0:F}", {1.5}, "1.50"},
      {"{0:F3}", {-0.0004}, "-0.000"},
      {"{0:F1}", {1e20}, "100000000000000000000.0"},
  });
}

// Without a format, a float shows at most seven significant digits, so 126.00001f prints as "126",
// while a double gets enough digits for 1.0 / 3 to show sixteen. The switch to an exponent also
// depends on the type: 1e7f already has one, a double gets it at 1e15 but not at 1e14. A
// lower-case g yields a lower-case e.
TEST(Format, GeneralFloatAndDouble) {
  ExpectAll({
      {"{0} {1} {2} {3}", {0.1f, 1.5f, 100.0f, 1e7f}, "0.1 1.5 100 1E+07"},
      {"{0} {1} {2}", {1.0f / 3, 0.3f + 0.6f, 126.00001f}, "0.3333333 0.9 126"},
      {"{0} {1}", {1234567.0f, 123456.7f}, "1234567 123456.7"},
      {"{0} {1} {2}", {0.0001f, 0.00001f, 0.035f}, "0.0001 1E-05 0.035"},
      {"{0} {1}", {0.0f, -0.0f}, "0 -0"},
      {"{0} {1} {2}", {0.1, 1.0 / 3, 2.5}, "0.1 0.3333333333333333 2.5"},
      {"{0} {1} {2}", {1e14, 1e15, 1.5e-7}, "100000000000000 1E+15 1.5E-07"},
      {"{0} {1} {2}",
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<float>::infinity(),
        -std::numeric_limits<double>::infinity()},
       "NaN Infinity -Infinity"},
      {"{0:G3} {1:g2} {2:G}", {3.14159, 12345.0, 0.1f}, "3.14 1.2e+04 0.1"},
  });
}

// Width is a minimum, applied after the number format: 2.5 becomes "2.50" and then gets two
// leading spaces to reach 6. A negative width pads on the right, and longer text is never cut.
TEST(Format, Alignment) {
  ExpectAll({
      {"[{0,5}]", {"ab"}, "[   ab]"},
      {"[{0,-5}]", {"ab"}, "[ab   ]"},
      {"[{0,3}]", {"abcd"}, "[abcd]"},
      {"[{0,6:F2}]", {2.5}, "[  2.50]"},
      {"[{0,-4:D2}|{1,3}]", {7, true}, "[07  |True]"},
      {"[{0 , 4 }]", {1}, "[   1]"},
      // Width counts characters, not bytes.
      {"[{0,3}]", {"ñ"}, "[  ñ]"},
  });
}

// Three braces in a row read as one literal brace and then an item, so "{{{0}}}" with 5 gives
// "{5}".
TEST(Format, DoubledBracesAreLiteral) {
  ExpectAll({
      {"{{0}}", {}, "{0}"},
      {"{{{0}}}", {5}, "{5}"},
      {"a {{ b }} c", {}, "a { b } c"},
      {"}}{{", {}, "}{"},
  });
}

// The count says how many of the shared arguments the format may see, which lets "{0}" fail with
// none given.
struct ErrorCase {
  const char* format;
  int argCount;
  const char* message;
};

// Three kinds of failure are told apart: broken syntax, an index with no argument, and an unknown
// or oversized specifier. "{1000000}" is well formed and so reports the index, whereas "{-1}" is
// broken syntax.
TEST(Format, MalformedFormatsThrowWithTheStandardMessage) {
  constexpr const char* kBad = "Input string was not in a correct format.";
  constexpr const char* kIndex =
      "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
  constexpr const char* kSpec = "Format specifier was invalid.";
  const ErrorCase cases[] = {
      {"{", 1, kBad},         {"}", 1, kBad},        {"a } b", 1, kBad},       {"{0", 1, kBad},
      {"{0}}", 1, kBad},      {"{a}", 1, kBad},      {"{-1}", 1, kBad},        {"{ 0}", 1, kBad},
      {"{0,}", 1, kBad},      {"{0,-}", 1, kBad},    {"{0,x}", 1, kBad},       {"{0:F2", 1, kBad},
      {"{0:{}", 1, kBad},     {"{0 x}", 1, kBad},    {"{}", 1, kBad},          {"{1}", 1, kIndex},
      {"{0}", 0, kIndex},     {"ok {4}", 4, kIndex}, {"{1000000}", 1, kIndex}, {"{0:X}", 1, kSpec},
      {"{0:F100}", 1, kSpec}, {"{0:F2x}", 1, kSpec}, {"{0:0.00}", 1, kSpec},
  };
  // Holds four values, so no row may ask for more: taking a longer prefix of the span would be
  // undefined.
  const std::vector<FormatArg> args = {1.5, 2, 3, 4};
  for (const ErrorCase& c : cases) {
    try {
      Format(c.format, std::span<const FormatArg>(args).first(static_cast<std::size_t>(c.argCount)));
      ADD_FAILURE() << "no error for " << c.format;
    } catch (const FormatError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.format;
      // The exception carries the whole format, so whoever catches it can tell which text was at
      // fault.
      EXPECT_EQ(e.FormatText(), c.format);
    }
  }
  EXPECT_THROW(Format("{0:D2}", 1.5), FormatError);  // D is for integers only
  EXPECT_THROW(Format("{0:D2}", 1.5f), FormatError);
}

// The decimals here are a plain number, so -1 and 100 raise invalid_argument, not the FormatError
// that a bad specifier text such as "Q" raises. An empty specifier means the default form.
TEST(Format, SingleValueHelpers) {
  EXPECT_EQ(ToStringF(2.5, 0), "2");
  EXPECT_EQ(ToStringF(0.125, 2), "0.12");
  EXPECT_EQ(ToStringF(37.55f, 1), "37.5");  // the float lies just below 37.55
  EXPECT_EQ(ToStringF(-1.25, 1), "-1.2");
  EXPECT_THROW(ToStringF(1.0, -1), std::invalid_argument);
  EXPECT_THROW(ToStringF(1.0, 100), std::invalid_argument);

  EXPECT_EQ(ToString(0.1f), "0.1");
  EXPECT_EQ(ToString(1e7f), "1E+07");
  EXPECT_EQ(ToString(0.1), "0.1");
  EXPECT_EQ(ToString(7), "7");
  EXPECT_EQ(ToString(true), "True");

  EXPECT_EQ(FormatValue(3.14159, "F2"), "3.14");
  EXPECT_EQ(FormatValue(7, "D3"), "007");
  EXPECT_EQ(FormatValue(0.5f, ""), "0.5");
  EXPECT_THROW(FormatValue(7, "Q"), FormatError);
}

// Existing content stays in front. Width covers the item alone: in the second call the literal
// space plus "  5" makes three spaces before the digit.
TEST(Format, FormatToAppendsToTheBuffer) {
  std::string out = "Total: ";
  FormatTo(out, "{0:F1}{1}", 12.25, "%");
  EXPECT_EQ(out, "Total: 12.2%");
  FormatTo(out, " {0,3}", 5);
  EXPECT_EQ(out, "Total: 12.2%   5");
}

}  // namespace
}  // namespace engine
