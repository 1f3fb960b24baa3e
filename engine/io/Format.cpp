/*
 * Expands composite format strings such as "{0,8:F2}" and prints single numbers by the same rules.
 * The parser copies literal text and picks an argument for each item; the argument's kind then
 * selects text, integer or floating-point output. The general format of reals, and of integers
 * longer than the asked precision, goes through a list of significant digits with a decimal scale,
 * which one layout routine prints plainly or with an exponent. Output is appended to the caller's
 * string, so when malformed input throws, text written before the error remains there.
 */
#include "engine/io/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

constexpr const char* kBadFormat = "Input string was not in a correct format.";
constexpr const char* kBadIndex =
    "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
constexpr const char* kBadSpecifier = "Format specifier was invalid.";

// Sizes the buffers below. Two digits in a specifier cannot exceed it, and ToStringF checks its
// argument against it.
constexpr int kMaxPrecision = 99;
// Indices and widths stop being read at this size; the next digit then makes the item malformed.
constexpr std::size_t kItemNumberLimit = 1000000;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

struct NumberSpec {
  char letter = 0;     // 0: no specifier, the general format
  int precision = -1;  // -1: none given
};

// A standard numeric format: one letter and up to two digits of precision.
bool ParseSpec(std::string_view spec, NumberSpec& out) {
  // No specifier leaves the defaults in `out`, which select the general format.
  if (spec.empty()) return true;
  const char c = spec[0];
  // Checks only the shape: "F12" passes, "F123" does not. Whether the letter means anything for
  // the value is decided in AppendInteger and AppendReal.
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) || spec.size() > 3) return false;
  out.letter = c;
  if (spec.size() == 1) return true;
  int precision = 0;
  for (char d : spec.substr(1)) {
    if (!IsDigit(d)) return false;
    precision = precision * 10 + (d - '0');
  }
  out.precision = precision;
  return true;
}

// A number as significant digits: value = 0.d1d2...dn x 10^scale. Zero has no digits.
struct Digits {
  // 1234.5 is held as "12345" with scale 4, and 0.05 as "5" with scale -1. Only the first `count`
  // characters are set, and there is no terminating zero.
  char digits[kMaxPrecision + 8];
  int count = 0;
  int scale = 0;
  bool negative = false;
};

// Zeros at the end add nothing to a 0.d1d2... fraction, so `scale` stays. A value with no digits
// left is zero and gets scale 0, which AppendGeneral prints as "0".
void StripTrailingZeros(Digits& d) {
  while (d.count > 0 && d.digits[d.count - 1] == '0')
    --d.count;
  if (d.count == 0) d.scale = 0;
}

// significant == 0 asks for the shortest text that reads back to the same float or double.
Digits ScientificDigits(double value, bool asFloat, int significant) {
  char text[kMaxPrecision + 32];
  char* const end = text + sizeof(text);
  std::to_chars_result r{};
  if (significant == 0) {
    // A float must be converted as a float: widened to double, 0.1f would need 0.10000000149011612
    // to read back.
    r = asFloat ? std::to_chars(text, end, static_cast<float>(value), std::chars_format::scientific)
                : std::to_chars(text, end, value, std::chars_format::scientific);
  } else {
    // to_chars counts the digits after the point, and one more stands before it, hence the minus
    // one.
    r = std::to_chars(text, end, value, std::chars_format::scientific, significant - 1);
  }
  Digits d;
  const char* p = text;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  // Takes the digits and skips the point. The value must be finite, which AppendFloatGeneral
  // checks first, as "inf" or "nan" has no such layout.
  for (; p < r.ptr && *p != 'e'; ++p) {
    if (*p != '.') d.digits[d.count++] = *p;
  }
  int exponent = 0;
  // from_chars accepts a minus sign but not a plus, so a plus is stepped over.
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, exponent);
  // The text has one digit before the point, the struct has none: 1.2345e+03 becomes 0.12345 x
  // 10^4.
  d.scale = exponent + 1;
  StripTrailingZeros(d);
  return d;
}

void AppendExponent(std::string& out, int exponent, char expChar) {
  out += expChar;
  out += exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(exponent);
  // At least two exponent digits: 7 gives E+07, -5 gives E-05, 123 gives E+123.
  if (magnitude < 10) out += '0';
  char text[8];
  out.append(text, std::to_chars(text, text + sizeof(text), magnitude).ptr);
}

// The general layout: plain digits unless the exponent is at least maxDigits or below -4.
void AppendGeneral(std::string& out, const Digits& d, int maxDigits, char expChar) {
  if (d.negative) out += '-';  // kept for a negative zero too, as the texts' platform does
  int digPos = d.scale;
  // `scale` is the exponent plus one, so 0.0001 (scale -3) is still plain while 0.00001 (scale -4)
  // becomes 1E-05.
  const bool scientific = digPos > maxDigits || digPos < -3;
  if (scientific) digPos = 1;
  int i = 0;
  if (digPos > 0) {
    do {
      // Fills up with zeros once the digits run out: "12" with scale 4 prints 1200.
      out += i < d.count ? d.digits[i++] : '0';
    } while (--digPos > 0);
  } else {
    out += '0';
  }
  // A point is written only if something follows it. For "5" with scale -1 the loop adds one zero,
  // giving 0.05.
  if (i < d.count || digPos < 0) {
    out += '.';
    for (; digPos < 0; ++digPos)
      out += '0';
    out.append(d.digits + i, d.digits + d.count);
  }
  if (scientific) AppendExponent(out, d.scale - 1, expChar);
}

bool AppendNonFinite(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "NaN";
    return true;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-Infinity" : "Infinity";
    return true;
  }
  return false;
}

// precision <= 0: the default general format of a float (at most 7 significant digits) or a double.
void AppendFloatGeneral(std::string& out, double value, bool isFloat, int precision, char expChar) {
  if (AppendNonFinite(out, value)) return;
  Digits d;
  int maxDigits = precision;
  if (precision <= 0) {
    d = ScientificDigits(value, isFloat, 0);
    // The shortest text of a float can need 8 or 9 digits. It is then rounded again from the value
    // itself, not from the shortened text: 123456789f prints as 1.234568E+08.
    if (isFloat && d.count > 7) d = ScientificDigits(value, false, 7);
    // A double may need more than 15 digits to read back. The limit grows with them, so a 17-digit
    // whole number still prints without an exponent.
    maxDigits = std::max(d.count, isFloat ? 7 : 15);
  } else {
    d = ScientificDigits(value, false, precision);
  }
  AppendGeneral(out, d, maxDigits, expChar);
}

void AppendFixed(std::string& out, double value, int precision) {
  if (AppendNonFinite(out, value)) return;
  char text[320 + kMaxPrecision];  // 309 integer digits, sign, point and the decimals
  // Rounds the exact binary value, not its decimal spelling: 2.675 is stored slightly below that
  // and gives 2.67 with two decimals. A negative value rounded to zero keeps its sign, as in
  // -0.00.
  out.append(text, std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, precision).ptr);
}

void AppendIntGeneral(std::string& out, bool negative, std::uint64_t magnitude, int precision, char expChar) {
  char text[24];
  const char* const end = std::to_chars(text, text + sizeof(text), magnitude).ptr;
  const int length = static_cast<int>(end - text);
  // A precision of 0 counts as none given, as it does for reals.
  if (precision <= 0 || length <= precision) {
    if (negative) out += '-';
    out.append(text, static_cast<std::size_t>(end - text));
    return;
  }
  // More digits than asked for: round the decimal digits half away from zero, as integers are.
  Digits d;
  d.negative = negative;
  d.scale = length;
  d.count = precision;
  std::copy(text, text + precision, d.digits);
  // One digit decides the rounding. 12345 with precision 3 keeps "123" and prints 1.23E+04.
  if (text[precision] >= '5') {
    int i = precision - 1;
    // Carries through nines: 1996 with precision 2 goes from "19" to "20" and prints 2E+03.
    while (i >= 0 && d.digits[i] == '9')
      d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      // All digits were nines and are now zeros, so the number gains a place: 999 with precision 2
      // becomes "10" with scale 4, printed as 1E+03.
      d.digits[0] = '1';
      ++d.scale;
    }
  }
  StripTrailingZeros(d);
  AppendGeneral(out, d, precision, expChar);
}

void AppendInteger(std::string& out, bool negative, std::uint64_t magnitude, const NumberSpec& spec,
                   std::string_view formatText) {
  switch (spec.letter) {
    case 0:
    case 'G':
    case 'g':
      AppendIntGeneral(out, negative, magnitude, spec.precision, spec.letter == 'g' ? 'e' : 'E');
      return;
    case 'F':
    case 'f': {
      if (negative) out += '-';
      char text[24];
      out.append(text, std::to_chars(text, text + sizeof(text), magnitude).ptr);
      const int decimals = spec.precision < 0 ? 2 : spec.precision;
      if (decimals > 0) {
        out += '.';
        // An integer has no fraction, so the decimals are plain zeros: 5 with F2 gives 5.00.
        // Working on the integer keeps all its digits, which a detour through double could lose.
        out.append(static_cast<std::size_t>(decimals), '0');
      }
      return;
    }
    case 'D':
    case 'd': {
      if (negative) out += '-';
      char text[24];
      const char* const end = std::to_chars(text, text + sizeof(text), magnitude).ptr;
      const int length = static_cast<int>(end - text);
      // The precision counts digits without the sign: -42 with D5 gives -00042.
      if (spec.precision > length) out.append(static_cast<std::size_t>(spec.precision - length), '0');
      out.append(text, static_cast<std::size_t>(end - text));
      return;
    }
    default:
      throw FormatError(kBadSpecifier, formatText);
  }
}

void AppendReal(std::string& out, double value, bool isFloat, const NumberSpec& spec,
                std::string_view formatText) {
  switch (spec.letter) {
    case 0:
    case 'G':
    case 'g':
      AppendFloatGeneral(out, value, isFloat, spec.precision, spec.letter == 'g' ? 'e' : 'E');
      return;
    case 'F':
    case 'f':
      AppendFixed(out, value, spec.precision < 0 ? 2 : spec.precision);
      return;
    default:
      // D ends up here as well, since it is accepted for integers only.
      throw FormatError(kBadSpecifier, formatText);
  }
}

void AppendValue(std::string& out, const FormatArg& arg, std::string_view spec, std::string_view formatText) {
  using Kind = FormatArg::Kind;
  // Text and truth values are not numbers: like the platform, they ignore the item's format.
  if (arg.kind() == Kind::String) {
    out += arg.AsString();
    return;
  }
  if (arg.kind() == Kind::Bool) {
    out += arg.AsBool() ? "True" : "False";
    return;
  }
  NumberSpec number;
  // Comes after the text and truth cases, so even a malformed specifier is ignored for those.
  if (!ParseSpec(spec, number)) throw FormatError(kBadSpecifier, formatText);
  switch (arg.kind()) {
    case Kind::Int: {
      const std::int64_t v = arg.AsInt();
      // Negated as unsigned, because the smallest 64-bit value has no positive counterpart:
      // -9223372036854775808 gives the magnitude 9223372036854775808 without overflow.
      const std::uint64_t magnitude =
          v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
      AppendInteger(out, v < 0, magnitude, number, formatText);
      return;
    }
    case Kind::UInt:
      AppendInteger(out, false, arg.AsUInt(), number, formatText);
      return;
    case Kind::Float:
      AppendReal(out, arg.AsFloat(), true, number, formatText);
      return;
    case Kind::Double:
      AppendReal(out, arg.AsDouble(), false, number, formatText);
      return;
    default:
      return;
  }
}

// Alignment counts UTF-16 units, as the texts' platform measures strings.
std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    // UTF-8 continuation bytes add nothing. A lead byte counts one unit, or two for a four-byte
    // character, which needs a surrogate pair.
    if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;
  }
  return units;
}

}  // namespace

void FormatTo(std::string& out, std::string_view format, std::span<const FormatArg> args) {
  const std::size_t len = format.size();
  std::size_t pos = 0;
  // It throws and so never returns; the code after each call relies on that when it reads
  // format[pos]. `format` and text arguments must not view `out`, whose memory may move as it
  // grows.
  const auto fail = [format](const char* message) { throw FormatError(message, format); };
  while (true) {
    // Literal text, with doubled braces standing for one.
    while (pos < len) {
      const char ch = format[pos++];
      if (ch == '}') {
        if (pos < len && format[pos] == '}') {
          ++pos;
        } else {
          fail(kBadFormat);
        }
      } else if (ch == '{') {
        if (pos < len && format[pos] == '{') {
          ++pos;
        } else {
          // Steps back onto the brace, so the item parser below starts from it; `pos == len` after
          // the loop then means that the text is finished.
          --pos;
          break;
        }
      }
      out += ch;
    }
    if (pos == len) return;

    // An item: "{" index [ "," ["-"] width ] [ ":" spec ] "}", spaces allowed after the numbers.
    ++pos;
    if (pos == len || !IsDigit(format[pos])) fail(kBadFormat);
    std::size_t index = 0;
    char ch = 0;
    do {
      // The loop stops once the limit is reached, so the number has at most seven digits and
      // cannot overflow.
      index = index * 10 + static_cast<std::size_t>(format[pos] - '0');
      if (++pos == len) fail(kBadFormat);
      ch = format[pos];
    } while (IsDigit(ch) && index < kItemNumberLimit);
    // Checked before the rest of the item, so a bad index is reported ahead of a later syntax
    // error.
    if (index >= args.size()) fail(kBadIndex);

    // Leaves `ch` on the first character that is not a space. If the text ends first, `ch` is
    // still a space or digit and the check for '}' fails.
    while (pos < len && (ch = format[pos]) == ' ')
      ++pos;
    bool leftAlign = false;
    std::size_t width = 0;
    if (ch == ',') {
      ++pos;
      while (pos < len && format[pos] == ' ')
        ++pos;
      if (pos == len) fail(kBadFormat);
      ch = format[pos];
      // A minus sign asks for left alignment and must be followed directly by a digit.
      if (ch == '-') {
        leftAlign = true;
        if (++pos == len) fail(kBadFormat);
        ch = format[pos];
      }
      if (!IsDigit(ch)) fail(kBadFormat);
      do {
        width = width * 10 + static_cast<std::size_t>(ch - '0');
        if (++pos == len) fail(kBadFormat);
        ch = format[pos];
      } while (IsDigit(ch) && width < kItemNumberLimit);
    }
    while (pos < len && (ch = format[pos]) == ' ')
      ++pos;

    std::string_view spec;
    if (ch == ':') {
      const std::size_t start = ++pos;
      while (true) {
        if (pos == len) fail(kBadFormat);
        ch = format[pos];
        if (ch == '}') break;
        // Braces cannot be doubled inside a specifier: the first '}' ends the item and a '{' is an
        // error.
        if (ch == '{') fail(kBadFormat);
        ++pos;
      }
      spec = format.substr(start, pos - start);
    }
    if (ch != '}') fail(kBadFormat);
    ++pos;

    // Remembered so that the width applies to this item alone, not to the text before it.
    const std::size_t itemStart = out.size();
    AppendValue(out, args[index], spec, format);
    const std::size_t units = Utf16Length(std::string_view(out).substr(itemStart));
    // The width is a minimum, and longer text is not cut. 2.5 under "{0,6:F1}" takes 3 units and
    // gets three spaces in front; with -6 they follow it.
    if (units < width) {
      if (leftAlign) {
        out.append(width - units, ' ');
      } else {
        out.insert(itemStart, width - units, ' ');
      }
    }
  }
}

std::string Format(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16);
  FormatTo(out, format, args);
  return out;
}

std::string FormatValue(const FormatArg& value, std::string_view spec) {
  std::string out;
  // There is no surrounding format string, so the specifier itself is what an error carries.
  AppendValue(out, value, spec, spec);
  return out;
}

std::string ToString(float value) {
  std::string out;
  AppendFloatGeneral(out, value, true, 0, 'E');
  return out;
}

std::string ToString(double value) {
  std::string out;
  AppendFloatGeneral(out, value, false, 0, 'E');
  return out;
}

std::string ToStringF(double value, int decimals) {
  // AppendFixed has a buffer for at most 99 decimals, and to_chars reads a negative precision as a
  // default of its own.
  if (decimals < 0 || decimals > kMaxPrecision)
    throw std::invalid_argument("ToStringF: decimals must be 0..99");
  std::string out;
  AppendFixed(out, value, decimals);
  return out;
}

}  // namespace engine
