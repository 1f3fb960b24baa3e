/*
 * Formats calendar dates as text in a culture's own names, maps letter case by its rules, and does
 * day arithmetic on plain date fields. A date pattern is compiled into tokens, kept under its
 * text, and the tokens are replayed for each date, with month, weekday and AM/PM names read from
 * ICU at first use. Date arithmetic goes through a day number: fields become days, days become
 * fields again. One mutex per culture covers the names, patterns and case mapper; FormatDateTo and
 * MapCase take it, so LoadNames, Compiled and Append rely on their caller holding it.
 */
#include "engine/io/Culture.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/ucasemap.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "engine/io/Format.h"

namespace engine {
namespace {

// Days from 1 January of year 1 to 1 January 1970.
constexpr std::int64_t kDaysTo1970 = 719162;
constexpr std::int64_t kMaxDays = 3652058;  // 31 December 9999

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Counts years from March, so that a leap day is the last day of its year and January and
  // February belong to the year before.
  y -= m <= 2 ? 1 : 0;
  // Division rounds toward zero, so negative years are shifted first to get the floor: -1 falls in
  // era -1, not era 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // The day within the March-based year. (153 * n + 2) / 5 gives the days before month n, with
  // March as 0: April gives 155 / 5 = 31.
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 days lie between 1 March of year 0 and 1970-01-01. For
  // 1970-01-01 itself: era 4, yoe 369, doy 306, doe 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

constexpr const char* kBadPattern = "Input string was not in a correct format.";

enum class DateField : std::uint8_t {
  Literal,
  Day,
  DayName,
  Month,
  MonthName,
  Year,
  Hour12,
  Hour24,
  Minute,
  Second,
  AmPm
};

// One piece of a compiled pattern. The text in literal is used by Literal tokens alone, and
// genitive matters just for MonthName.
struct DateToken {
  DateField field = DateField::Literal;
  int width = 0;          // digits, or 3 for an abbreviated name and 4 for a full one; 1 or 2 for t/tt
  bool genitive = false;  // a month name beside a day number
  std::string literal;
};

// Judges by the lead byte alone. A stray continuation byte counts as 1, so a scan still moves
// forward on malformed text; callers rely on substr and append to clamp a sequence cut short.
std::size_t Utf8SequenceLength(char lead) {
  const auto b = static_cast<unsigned char>(lead);
  if (b < 0xC0) return 1;
  if (b < 0xE0) return 2;
  if (b < 0xF0) return 3;
  return 4;
}

// Length of the run of equal characters starting at i, which must be inside p.
std::size_t RepeatCount(std::string_view p, std::size_t i) {
  std::size_t end = i;
  while (end < p.size() && p[end] == p[i])
    ++end;
  return end - i;
}

// Months take the form used beside a day number when the nearest run of 'd' before or after the
// month is "d" or "dd". The raw pattern is scanned, quotes included, as the platform does.
bool UseGenitiveMonth(std::string_view p, std::size_t index, std::size_t tokenLen) {
  // Looks back first, then forward, and a long run before the month does not end the search: in
  // "dddd MMMM d" the weekday run fails but the later "d" gives true. Just the nearest run on each
  // side counts, so "d dddd MMMM" gives false.
  std::ptrdiff_t i = static_cast<std::ptrdiff_t>(index) - 1;
  while (i >= 0 && p[static_cast<std::size_t>(i)] != 'd')
    --i;
  if (i >= 0) {
    int repeat = 0;
    // The scan stopped on one 'd', so repeat counts the extra ones: 0 means "d", 1 means "dd".
    while (--i >= 0 && p[static_cast<std::size_t>(i)] == 'd')
      ++repeat;
    if (repeat <= 1) return true;
  }
  std::size_t j = index + tokenLen;
  while (j < p.size() && p[j] != 'd')
    ++j;
  if (j < p.size()) {
    int repeat = 0;
    while (++j < p.size() && p[j] == 'd')
      ++repeat;
    if (repeat <= 1) return true;
  }
  return false;
}

// Joins text to a preceding literal. The default case of CompilePattern adds single bytes, so this
// also puts the bytes of a multi-byte character back together in one token.
void AddLiteral(std::vector<DateToken>& tokens, std::string_view text) {
  if (!tokens.empty() && tokens.back().field == DateField::Literal) {
    tokens.back().literal += text;
  } else {
    tokens.push_back({DateField::Literal, 0, false, std::string(text)});
  }
}

// Appends the tokens of p. The argument whole is the full pattern, kept for error messages because
// '%' calls this again with just one character of it. On a throw, tokens may hold a partial
// result, which the caller must drop.
void CompilePattern(std::string_view p, std::string_view whole, std::vector<DateToken>& tokens) {
  std::size_t i = 0;
  while (i < p.size()) {
    const char ch = p[i];
    // Bytes of the pattern used up by this step; each case that takes more than one byte sets it.
    std::size_t len = 1;
    const auto digits = [&](DateField field) {
      len = RepeatCount(p, i);
      // Longer runs act like two letters: "HHH" is one token of width 2.
      tokens.push_back({field, static_cast<int>(std::min<std::size_t>(len, 2)), false, {}});
    };
    switch (ch) {
      case 'd':
        len = RepeatCount(p, i);
        if (len <= 2) {
          tokens.push_back({DateField::Day, static_cast<int>(len), false, {}});
        } else {
          tokens.push_back({DateField::DayName, len == 3 ? 3 : 4, false, {}});
        }
        break;
      case 'M':
        len = RepeatCount(p, i);
        if (len <= 2) {
          tokens.push_back({DateField::Month, static_cast<int>(len), false, {}});
        } else {
          tokens.push_back({DateField::MonthName, len == 3 ? 3 : 4, UseGenitiveMonth(p, i, len), {}});
        }
        break;
      case 'y':
        len = RepeatCount(p, i);
        // The width is a minimum digit count above 2, so "yyyyy" prints 2024 as 02024. The cap
        // bounds the zero padding a long run can ask for.
        tokens.push_back({DateField::Year, static_cast<int>(std::min<std::size_t>(len, 32)), false, {}});
        break;
      case 'h':
        digits(DateField::Hour12);
        break;
      case 'H':
        digits(DateField::Hour24);
        break;
      case 'm':
        digits(DateField::Minute);
        break;
      case 's':
        digits(DateField::Second);
        break;
      case 't':
        len = RepeatCount(p, i);
        tokens.push_back({DateField::AmPm, len == 1 ? 1 : 2, false, {}});
        break;
      case ':':
        // The time separator is ':' in every culture the game uses.
        AddLiteral(tokens, ":");
        break;
      // The text ends at the same kind of quote that opened it, so "it's" inside double quotes
      // keeps its apostrophe. A backslash takes the next byte as it is, even a quote.
      case '\'':
      case '"': {
        std::string text;
        std::size_t j = i + 1;
        bool closed = false;
        while (j < p.size()) {
          const char c = p[j++];
          if (c == ch) {
            closed = true;
            break;
          }
          if (c == '\\') {
            if (j >= p.size()) throw FormatError(kBadPattern, whole);
            text += p[j++];
          } else {
            text += c;
          }
        }
        if (!closed) {
          throw FormatError(
              std::string("Cannot find a matching quote character for the character '") + ch + "'.", whole);
        }
        AddLiteral(tokens, text);
        // j is already past the closing quote, so both quotes are consumed.
        len = j - i;
        break;
      }
      case '\\': {
        if (i + 1 >= p.size()) throw FormatError(kBadPattern, whole);
        // Takes the whole UTF-8 character, so that its later bytes are not read as pattern text.
        const std::size_t seq = Utf8SequenceLength(p[i + 1]);
        AddLiteral(tokens, p.substr(i + 1, seq));
        len = 1 + seq;
        break;
      }
      // Compiling the next character by itself cuts it off from its neighbours: "%d" is a
      // one-digit day, and in "%dd" the second 'd' starts a token of its own.
      case '%': {
        if (i + 1 >= p.size() || p[i + 1] == '%') throw FormatError(kBadPattern, whole);
        const std::size_t seq = Utf8SequenceLength(p[i + 1]);
        CompilePattern(p.substr(i + 1, seq), whole, tokens);
        len = 1 + seq;
        break;
      }
      // These letters are refused instead of being printed as plain text, so an unsupported
      // pattern shows up at once.
      case 'f':
      case 'F':
      case 'g':
      case 'K':
      case 'z':
      case '/':
        throw FormatError(std::string("Date pattern character '") + ch + "' is not supported.", whole);
      default:
        AddLiteral(tokens, p.substr(i, 1));
        break;
    }
    i += len;
  }
}

// Pads with zeros up to width and does not cut longer numbers: 5 at width 2 gives "05", 2024 at
// width 2 stays "2024". Meant for values that are not negative, since the zeros go before the
// digits of to_chars, sign included.
void AppendNumber(std::string& out, int value, int width) {
  char text[16];
  const char* const end = std::to_chars(text, text + sizeof(text), value).ptr;
  const int length = static_cast<int>(end - text);
  if (width > length) out.append(static_cast<std::size_t>(width - length), '0');
  out.append(text, static_cast<std::size_t>(end - text));
}

std::string ToUtf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// Letter-case-insensitive match against the supported names; the canonical spelling, or empty.
std::string_view CanonicalName(std::string_view name) {
  for (const std::string_view known : Culture::kNames) {
    if (known.size() == name.size() &&
        std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
          // Folds ASCII letters only, which covers kNames and does not depend on the C locale.
          const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
          };
          return lower(a) == lower(b);
        })) {
      // The view points into kNames, not into the argument, so it stays valid after the argument
      // is gone.
      return known;
    }
  }
  return {};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CivilDateTime

CivilDateTime CivilDateTime::FromDays(std::int64_t days) {
  if (days < 0 || days > kMaxDays)
    throw std::out_of_range("CivilDateTime::FromDays: day number out of range");
  // Inverse of DaysFromCivil.
  const std::int64_t z = days - kDaysTo1970 + 719468;
  // Given the range check, z is at least 306: day 0 lies 306 days after 1 March of year 0.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes out the leap days so that dividing by 365 gives the year of the era. The last term
  // serves the final day of the 400 years: for doe 146096, (146096 - 100 + 4 - 1) / 365 = 399,
  // where without it the result would be 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // The month counted from March. Day 0 has doy 306, so mp = 1532 / 153 = 10, which is January,
  // day 306 - 306 + 1 = 1, and the year goes up by one because January closes the March-based
  // year.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  return CivilDateTime{y, m, d};
}

// Does not check the fields; a date that fails IsValid still yields some number.
std::int64_t CivilDateTime::ToDays() const {
  return DaysFromCivil(year, month, day) + kDaysTo1970;
}

CivilDateTime CivilDateTime::AddDays(std::int64_t days) const {
  // FromDays returns midnight, hence the time fields copied below. It also throws when the sum
  // leaves the supported range.
  CivilDateTime result = FromDays(ToDays() + days);
  result.hour = hour;
  result.minute = minute;
  result.second = second;
  return result;
}

// Adding 1 makes day 0 come out as 1, Monday. The second remainder keeps the result in 0 to 6 for
// negative day numbers too.
int CivilDateTime::DayOfWeek() const {
  // Day 0, 1 January of year 1, was a Monday.
  return static_cast<int>(((ToDays() + 1) % 7 + 7) % 7);
}

int CivilDateTime::DayOfYear() const {
  return static_cast<int>(DaysFromCivil(year, month, day) - DaysFromCivil(year, 1, 1)) + 1;
}

bool CivilDateTime::IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int CivilDateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) throw std::out_of_range("CivilDateTime::DaysInMonth: month out of range");
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The month test must come before DaysInMonth, which throws for a month outside 1 to 12; the short
// circuit keeps this a plain yes or no.
bool CivilDateTime::IsValid() const {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
         second >= 0 && second <= 59;
}

CivilDateTime CivilDateTime::FromLocalTime(std::chrono::system_clock::time_point tp) {
  // Rounds down, not toward zero, so half a second before 1970 belongs to second -1.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(tp.time_since_epoch()).count();
  const auto t = static_cast<std::time_t>(seconds);
  std::tm local{};
  // localtime_r fills the caller's own struct, so threads do not share a result buffer as with
  // localtime.
  if (localtime_r(&t, &local) == nullptr) {
    throw std::out_of_range("CivilDateTime::FromLocalTime: time out of range");
  }
  // A leap second reads as the last second of its minute.
  return CivilDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};
}

// ---------------------------------------------------------------------------------------------
// Culture

struct Culture::Impl {
  std::string name;
  icu::Locale locale;

  // Guards the members below. Culture's const methods fill them on first use, which works because
  // they reach Impl through a pointer.
  std::mutex mutex;
  bool namesLoaded = false;
  // Months: [form beside a day][abbreviated]; weekdays from Sunday.
  std::array<std::string, 12> monthNames[2][2];
  std::array<std::string, 7> dayNames[2];  // [abbreviated]
  std::string am, pm;
  // Keeps an entry for each distinct pattern and drops none. std::less<> allows lookup by
  // string_view without building a string, and map nodes stay in place, so references handed out
  // by Compiled survive later inserts.
  std::map<std::string, std::vector<DateToken>, std::less<>> patterns;
  UCaseMap* caseMap = nullptr;

  ~Impl() {
    if (caseMap != nullptr) ucasemap_close(caseMap);
  }

  // Runs once per culture. The flag is set at the very end, so a load that throws is tried again
  // at the next call.
  void LoadNames() {
    if (namesLoaded) return;
    UErrorCode status = U_ZERO_ERROR;
    // Forces the Gregorian calendar on a copy of the locale, because the fields being printed are
    // Gregorian whatever calendar the locale prefers.
    icu::Locale gregorian(locale);
    gregorian.setKeywordValue("calendar", "gregorian", status);
    const icu::DateFormatSymbols symbols(gregorian, status);
    if (U_FAILURE(status)) {
      throw std::runtime_error("No date names for culture " + name + ": " + u_errorName(status));
    }
    using Symbols = icu::DateFormatSymbols;
    const auto months = [&](std::array<std::string, 12>& out, Symbols::DtContextType context,
                            Symbols::DtWidthType width) {
      int32_t count = 0;
      const icu::UnicodeString* list = symbols.getMonths(count, context, width);
      if (count < 12) throw std::runtime_error("Incomplete month names for culture " + name);
      for (int i = 0; i < 12; ++i)
        out[static_cast<std::size_t>(i)] = ToUtf8(list[i]);
    };
    // FORMAT is ICU's form for a month inside a date, STANDALONE the one for a month by itself;
    // they go to first index 1 and 0, matching DateToken::genitive.
    months(monthNames[1][1], Symbols::FORMAT, Symbols::ABBREVIATED);
    months(monthNames[1][0], Symbols::FORMAT, Symbols::WIDE);
    months(monthNames[0][1], Symbols::STANDALONE, Symbols::ABBREVIATED);
    months(monthNames[0][0], Symbols::STANDALONE, Symbols::WIDE);
    const auto days = [&](std::array<std::string, 7>& out, Symbols::DtWidthType width) {
      int32_t count = 0;
      const icu::UnicodeString* list = symbols.getWeekdays(count, Symbols::STANDALONE, width);
      // ICU's weekday list has 8 entries with the first unused, hence 8 here and i + 1 below.
      if (count < 8) throw std::runtime_error("Incomplete weekday names for culture " + name);
      for (int i = 0; i < 7; ++i)
        out[static_cast<std::size_t>(i)] = ToUtf8(list[i + 1]);  // 1 is Sunday
    };
    days(dayNames[1], Symbols::ABBREVIATED);
    days(dayNames[0], Symbols::WIDE);
    int32_t count = 0;
    const icu::UnicodeString* amPm = symbols.getAmPmStrings(count);
    if (count < 2) throw std::runtime_error("No AM/PM designators for culture " + name);
    am = ToUtf8(amPm[0]);
    pm = ToUtf8(amPm[1]);
    namesLoaded = true;
  }

  // Compiles into a local list first, so a pattern that throws leaves nothing in the cache and
  // throws again next time.
  const std::vector<DateToken>& Compiled(std::string_view pattern) {
    if (auto it = patterns.find(pattern); it != patterns.end()) return it->second;
    std::vector<DateToken> tokens;
    CompilePattern(pattern, pattern, tokens);
    return patterns.emplace(std::string(pattern), std::move(tokens)).first->second;
  }

  // Needs LoadNames to have run and a valid date, since the month and weekday index the name
  // arrays directly.
  void Append(std::string& out, const CivilDateTime& dt, const std::vector<DateToken>& tokens) const {
    for (const DateToken& t : tokens) {
      switch (t.field) {
        case DateField::Literal:
          out += t.literal;
          break;
        case DateField::Day:
          AppendNumber(out, dt.day, t.width);
          break;
        case DateField::DayName:
          out += dayNames[t.width == 3 ? 1 : 0][static_cast<std::size_t>(dt.DayOfWeek())];
          break;
        case DateField::Month:
          AppendNumber(out, dt.month, t.width);
          break;
        case DateField::MonthName:
          out += monthNames[t.genitive ? 1 : 0][t.width == 3 ? 1 : 0][static_cast<std::size_t>(dt.month - 1)];
          break;
        case DateField::Year:
          // One or two letters show the year within its century: 2005 gives "5" for "y" and "05"
          // for "yy".
          AppendNumber(out, t.width <= 2 ? dt.year % 100 : dt.year, t.width);
          break;
        case DateField::Hour12:
          // Hours 0 and 12 both read as 12, and 13 reads as 1.
          AppendNumber(out, dt.hour % 12 == 0 ? 12 : dt.hour % 12, t.width);
          break;
        case DateField::Hour24:
          AppendNumber(out, dt.hour, t.width);
          break;
        case DateField::Minute:
          AppendNumber(out, dt.minute, t.width);
          break;
        case DateField::Second:
          AppendNumber(out, dt.second, t.width);
          break;
        case DateField::AmPm: {
          const std::string& designator = dt.hour < 12 ? am : pm;
          if (t.width == 1) {
            // "t" is the designator's first character.
            if (!designator.empty()) out.append(designator, 0, Utf8SequenceLength(designator[0]));
          } else {
            out += designator;
          }
          break;
        }
      }
    }
  }

  std::string MapCase(std::string_view text, bool upper) {
    if (text.empty()) return {};
    // Keeps the lengths within ICU's int32_t, with room for a result longer than the input.
    if (text.size() > static_cast<std::size_t>(INT32_MAX) / 4)
      throw std::length_error("Culture: text too long");
    // The case mapper is created and used under the lock, which is held through both mapping
    // passes.
    const std::lock_guard lock(mutex);
    UErrorCode status = U_ZERO_ERROR;
    if (caseMap == nullptr) {
      caseMap = ucasemap_open(locale.getName(), 0, &status);
      if (U_FAILURE(status)) {
        caseMap = nullptr;
        throw std::runtime_error("No case mapping for culture " + name + ": " + u_errorName(status));
      }
    }
    const auto map = upper ? ucasemap_utf8ToUpper : ucasemap_utf8ToLower;
    // Guesses that the result is as long as the input, which holds for much text. Turkish "i" is a
    // counterexample: 1 byte becomes the 2 bytes of "İ".
    std::string out(text.size(), '\0');
    int32_t length = map(caseMap, out.data(), static_cast<int32_t>(out.size()), text.data(),
                         static_cast<int32_t>(text.size()), &status);
    // On overflow ICU still returns the full length needed. The status must be cleared before the
    // second pass, because ICU functions do nothing when handed a failed status.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(static_cast<std::size_t>(length));
      status = U_ZERO_ERROR;
      length = map(caseMap, out.data(), static_cast<int32_t>(out.size()), text.data(),
                   static_cast<int32_t>(text.size()), &status);
    }
    // A result that exactly fills the buffer gives just a warning about the missing terminator,
    // which U_FAILURE does not count; std::string keeps its own.
    if (U_FAILURE(status))
      throw std::runtime_error(std::string("Case mapping failed: ") + u_errorName(status));
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
};

Culture::Culture(std::string_view name) {
  const std::string_view canonical = CanonicalName(name);
  // Checked before ICU is asked, since ICU accepts many tags that are not in kNames.
  if (canonical.empty()) throw std::invalid_argument("Culture is not supported: '" + std::string(name) + "'");
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale =
      icu::Locale::forLanguageTag(icu::StringPiece(canonical.data(), canonical.size()), status);
  if (U_FAILURE(status)) throw std::runtime_error("No ICU locale for culture " + std::string(canonical));
  impl_ = std::make_unique<Impl>();
  impl_->name = std::string(canonical);
  impl_->locale = locale;
}

// Copies by name, so the new culture has its own mutex and starts with empty caches.
Culture::Culture(const Culture& other) : Culture(other.Name()) {}

Culture& Culture::operator=(const Culture& other) {
  // Builds the copy first and then moves it in, so a throw leaves this culture as it was.
  if (this != &other) *this = Culture(other);
  return *this;
}

// Defaulted here and not in the header because unique_ptr needs the complete Impl to destroy it.
Culture::Culture(Culture&&) noexcept = default;
Culture& Culture::operator=(Culture&&) noexcept = default;
Culture::~Culture() = default;

const std::string& Culture::Name() const {
  return impl_->name;
}

std::string Culture::FormatDate(const CivilDateTime& dt, std::string_view pattern) const {
  std::string out;
  FormatDateTo(out, dt, pattern);
  return out;
}

// Appends to out. The date is checked and the pattern compiled before anything is written, so an
// invalid date or pattern leaves out unchanged.
void Culture::FormatDateTo(std::string& out, const CivilDateTime& dt, std::string_view pattern) const {
  if (!dt.IsValid()) {
    throw std::invalid_argument(Format("Invalid date {0:D4}-{1:D2}-{2:D2} {3:D2}:{4:D2}:{5:D2}", dt.year,
                                       dt.month, dt.day, dt.hour, dt.minute, dt.second));
  }
  const std::lock_guard lock(impl_->mutex);
  impl_->LoadNames();
  impl_->Append(out, dt, impl_->Compiled(pattern));
}

std::string Culture::ToLower(std::string_view text) const {
  return impl_->MapCase(text, false);
}
std::string Culture::ToUpper(std::string_view text) const {
  return impl_->MapCase(text, true);
}

std::string Culture::FormatNumberGeneral(double value) {
  // The range test comes before the cast, as converting a double beyond float's range is
  // undefined. 0.5 survives the round trip and prints as a float; 0.1 does not and goes to "G7",
  // as do NaN and finite values too large for a float.
  if (std::isfinite(value) && std::abs(value) <= std::numeric_limits<float>::max()) {
    const auto f = static_cast<float>(value);
    if (static_cast<double>(f) == value) return ToString(f);
  } else if (std::isinf(value)) {
    return ToString(value);
  }
  return FormatValue(value, "G7");
}

}  // namespace engine
