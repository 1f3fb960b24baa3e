/*
 * Pins down how Culture formats dates, changes case and prints numbers, and how CivilDateTime
 * counts days and reads the local zone. Tables of rows carry the culture, the input and the exact
 * UTF-8 text expected. Date formatting takes the order and punctuation from the pattern and the
 * month, weekday and day-half names from the language. The calendar tests rest on one day count
 * that starts at 0 on 1 January of year 1, with weekday, day of year and date all checked against
 * it. The zone tests change TZ for the whole process, so a fixture puts it back.
 */
#include "engine/io/Culture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <string>

#include "engine/io/Format.h"

namespace engine {
namespace {

// A Saturday afternoon, and a Thursday just after midnight in May, the month whose name changes
// form beside a day number in Russian ("мая", stand-alone "май").
constexpr CivilDateTime kSaturday{2019, 1, 5, 15, 7, 0};
// Half past midnight is hour 0, which the 12-hour "hh" must show as 12 with the morning marker, as
// in "12:30 AM".
constexpr CivilDateTime kThursday{2019, 5, 9, 0, 30, 0};

struct DateCase {
  const char* culture;
  CivilDateTime date;
  const char* pattern;
  const char* expected;
};

// One Culture per name for the whole table, so rows with different patterns interleave on the
// same cached formatters.
class CultureTable : public ::testing::Test {
 protected:
  // try_emplace builds a Culture only when the name is not in the map yet; the first argument is
  // the key and the second goes to the constructor. A map does not move its elements, so the
  // returned reference stays good while more cultures are added.
  const Culture& Get(const std::string& name) { return cultures_.try_emplace(name, name).first->second; }

 private:
  std::map<std::string, Culture> cultures_;
};

// The pattern's order wins over the language's habit: German "MMM d" gives "Jan. 5", month first.
// The full stop belongs to the abbreviated name, so it shows up where the pattern has none.
TEST_F(CultureTable, GamePatternsGiveTheLanguagesNames) {
  const DateCase cases[] = {
      {"en-US", kSaturday, "MMM d", "Jan 5"},
      {"en-US", kSaturday, "dddd", "Saturday"},
      {"en-US", kSaturday, "hh:mm tt, MMM d yyyy", "03:07 PM, Jan 5 2019"},
      {"en-US", kThursday, "hh:mm tt, MMM d yyyy", "12:30 AM, May 9 2019"},
      {"de-DE", kSaturday, "MMM d", "Jan. 5"},
      {"de-DE", kSaturday, "dddd", "Samstag"},
      {"de-DE", kSaturday, "hh:mm tt, MMM d yyyy", "03:07 PM, Jan. 5 2019"},
      {"de-DE", {2020, 3, 1}, "MMM d", "März 1"},
      {"ru-RU", kSaturday, "MMM d", "янв. 5"},
      {"ru-RU", kSaturday, "dddd", "суббота"},
      {"ru-RU", kSaturday, "hh:mm tt, MMM d yyyy", "03:07 PM, янв. 5 2019"},
      {"ru-RU", kThursday, "MMM d", "мая 9"},
      {"ru-RU", kThursday, "dddd", "четверг"},
      {"zh-CN", kSaturday, "MMM d", "1月 5"},
      {"zh-CN", kSaturday, "dddd", "星期六"},
      {"zh-CN", kSaturday, "hh:mm tt, MMM d yyyy", "03:07 下午, 1月 5 2019"},
      {"zh-CN", kThursday, "hh:mm tt, MMM d yyyy", "12:30 上午, 5月 9 2019"},
      {"ja-JP", kSaturday, "MMM d", "1月 5"},
      {"ja-JP", kSaturday, "dddd", "土曜日"},
      {"ja-JP", kSaturday, "hh:mm tt, MMM d yyyy", "03:07 午後, 1月 5 2019"},
      {"ja-JP", kThursday, "hh:mm tt, MMM d yyyy", "12:30 午前, 5月 9 2019"},
      {"it-IT", kSaturday, "MMM d", "gen 5"},
      {"it-IT", kThursday, "dddd", "giovedì"},
      {"es-ES", kSaturday, "MMM d", "ene 5"},
      {"es-ES", kSaturday, "dddd", "sábado"},
      {"es-ES", kSaturday, "hh:mm tt", "03:07 p.\u00A0m."},
      {"pt-BR", kSaturday, "MMM d", "jan. 5"},
      {"pt-BR", kThursday, "dddd", "quinta-feira"},
      {"tr-TR", kSaturday, "MMM d", "Oca 5"},
      {"tr-TR", kSaturday, "dddd", "Cumartesi"},
      {"tr-TR", kSaturday, "hh:mm tt", "03:07 ÖS"},
      {"tr-TR", kThursday, "hh:mm tt", "12:30 ÖÖ"},
      {"fr-FR", kSaturday, "MMM d", "janv. 5"},
      {"fr-FR", kSaturday, "dddd", "samedi"},
      {"ko-KR", kSaturday, "MMM d", "1월 5"},
      {"ko-KR", kSaturday, "dddd", "토요일"},
      {"ko-KR", kSaturday, "hh:mm tt", "03:07 오후"},
  };
  for (const DateCase& c : cases) {
    EXPECT_EQ(Get(c.culture).FormatDate(c.date, c.pattern), c.expected)
        << c.culture << " \"" << c.pattern << "\"";
  }
}

// The length of a run of letters picks the form. For years, "y" turns 2005 into "5", "yy" turns
// 2019 into "19", and "yyyyy" pads it to "02019". A longer "hhh" still gives two digits, and a
// single "t" takes the first character of the marker, not its first byte, so Japanese gives a
// whole "午". A percent sign before a lone letter adds nothing to the output.
TEST_F(CultureTable, PatternLetters) {
  const DateCase cases[] = {
      // Month names: the form beside a day number only when the nearest d-run is "d" or "dd".
      {"ru-RU", kSaturday, "MMMM", "январь"},
      {"ru-RU", kSaturday, "d MMMM", "5 января"},
      {"ru-RU", kSaturday, "MMMM dd", "января 05"},
      {"ru-RU", kSaturday, "dddd MMMM", "суббота январь"},
      {"ru-RU", kSaturday, "dddd, d MMMM", "суббота, 5 января"},
      {"ru-RU", kThursday, "MMM", "май"},
      {"de-DE", kSaturday, "MMM", "Jan"},
      {"en-US", kSaturday, "MMMM", "January"},
      {"en-US", kSaturday, "ddd", "Sat"},
      {"en-US", kSaturday, "d", "5"},  // a custom pattern, not the short date
      {"en-US", kSaturday, "dd.MM.yy", "05.01.19"},
      {"en-US", {2005, 11, 30}, "y", "5"},
      {"en-US", {987, 11, 30}, "yyyy", "0987"},
      {"en-US", kSaturday, "yyyyy", "02019"},
      {"en-US", {2019, 1, 5, 9, 5, 3}, "H:mm:ss", "9:05:03"},
      {"en-US", {2019, 1, 5, 9, 5, 3}, "HH h", "09 9"},
      {"en-US", {2019, 1, 5, 12, 0, 0}, "h tt", "12 PM"},
      {"en-US", {2019, 1, 5, 23, 0, 0}, "hhh", "11"},
      {"en-US", {2019, 1, 5, 11, 59, 59}, "t", "A"},
      {"ja-JP", kSaturday, "t", "午"},
      {"en-US", kSaturday, "'Day' d", "Day 5"},
      {"en-US", kSaturday, "\"at\" h:mm", "at 3:07"},
      {"en-US", kSaturday, "'it\\'s' d", "it's 5"},
      {"en-US", kSaturday, "\\d d", "d 5"},
      {"en-US", kSaturday, "%d", "5"},
      {"en-US", kSaturday, "%M", "1"},
      {"en-US", kSaturday, "d日 (x)", "5日 (x)"},
      {"en-US", kSaturday, "", ""},
  };
  for (const DateCase& c : cases) {
    EXPECT_EQ(Get(c.culture).FormatDate(c.date, c.pattern), c.expected)
        << c.culture << " \"" << c.pattern << "\"";
  }
}

TEST(Culture, MalformedOrUnsupportedPatternsThrow) {
  const Culture en("en-US");
  // The first four are malformed: an open quote, a backslash with nothing after it, and a percent
  // sign with nothing or another percent sign after it. The rest are refused because of "zzz",
  // "/", "fff" and "K", which Culture does not format; throwing keeps such a pattern from printing
  // as plain text.
  for (const char* pattern : {"'open", "d\\", "%", "%%", "HH:mm zzz", "dd/MM", "ss.fff", "K"}) {
    EXPECT_THROW(en.FormatDate(kSaturday, pattern), FormatError) << pattern;
  }
  try {
    en.FormatDate(kSaturday, "d 'open");
    FAIL();
  } catch (const FormatError& e) {
    // The exception carries the whole pattern, not just the part from the bad quote on.
    EXPECT_EQ(e.FormatText(), "d 'open");
  }
}

TEST(Culture, InvalidDatesThrow) {
  const Culture en("en-US");
  // One bad part each: 29 February in a common year, month 13, day 0, year 0 and hour 24. The hour
  // is checked although "MMM d" never prints it.
  for (const CivilDateTime& d :
       {CivilDateTime{2019, 2, 29}, CivilDateTime{2019, 13, 1}, CivilDateTime{2019, 1, 0},
        CivilDateTime{0, 1, 1}, CivilDateTime{2019, 1, 5, 24}}) {
    EXPECT_THROW(en.FormatDate(d, "MMM d"), std::invalid_argument)
        << d.year << "-" << d.month << "-" << d.day;
  }
  // The same day and month pass in a leap year, so the check depends on the year.
  EXPECT_EQ(en.FormatDate({2020, 2, 29}, "MMM d"), "Feb 29");
}

TEST(Culture, UnknownNamesAreRefused) {
  // There is no falling back to a related culture: a bare language, another region of a known
  // language and an underscore in place of the hyphen are all refused.
  for (const char* name : {"en-GB", "", "en", "zh-TW", "tr_TR"}) {
    try {
      const Culture c(name);
      ADD_FAILURE() << name;
    } catch (const std::invalid_argument& e) {
      // The quotes are part of the search, so even the empty name has something to find: the
      // message must contain ''.
      EXPECT_NE(std::string(e.what()).find(std::string("'") + name + "'"), std::string::npos) << e.what();
    }
  }
  // Case is ignored on the way in, and Name gives the standard spelling back.
  EXPECT_EQ(Culture("EN-us").Name(), "en-US");
}

TEST(Culture, CopiesFormatLikeTheOriginal) {
  Culture ru("ru-RU");
  const Culture copy = ru;
  // Replacing the original after the copy shows that the copy does not depend on it; formatters
  // tied to the first object would now give English names or be gone.
  ru = Culture("en-US");
  EXPECT_EQ(copy.Name(), "ru-RU");
  EXPECT_EQ(copy.FormatDate(kThursday, "MMM d"), "мая 9");
  EXPECT_EQ(ru.FormatDate(kThursday, "MMM d"), "May 9");
}

TEST(Culture, CaseMappingFollowsTheCulture) {
  struct Case {
    const char* culture;
    bool upper;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"tr-TR", false, "I", "ı"},
      {"tr-TR", false, "İ", "i"},
      {"tr-TR", false, "DİYARBAKIR", "diyarbakır"},
      {"tr-TR", true, "istanbul ılık", "İSTANBUL ILIK"},
      {"en-US", false, "I", "i"},
      {"en-US", true, "i", "I"},
      {"de-DE", false, "Bierkrug", "bierkrug"},
      {"de-DE", true, "straße", "STRASSE"},
      {"ru-RU", false, "ПИВО Ёж", "пиво ёж"},
      {"fr-FR", true, "crème brûlée", "CRÈME BRÛLÉE"},
      {"en-US", false, "", ""},
  };
  for (const Case& c : cases) {
    const Culture culture(c.culture);
    EXPECT_EQ(c.upper ? culture.ToUpper(c.text) : culture.ToLower(c.text), c.expected)
        << c.culture << " " << c.text;
  }
}

// A float widened to double carries its error along: 0.1f becomes about 0.10000000149, and
// rounding to seven significant digits brings "0.1" back. Zeros at the end are dropped, so
// 126.00001f rounds to 126.0000 and prints as "126". 1234567 still fits in seven digits, while 1e7
// needs eight and goes to the exponent form.
TEST(Culture, GeneralNumbersUseTheInvariantPointAndSevenDigits) {
  struct Case {
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {0.1f, "0.1"},       {0.1, "0.1"},   {37.5, "37.5"},         {2.1f, "2.1"},
      {0.035f, "0.035"},   {24.0, "24"},   {1.0 / 3, "0.3333333"}, {1.0f / 3, "0.3333333"},
      {126.00001f, "126"}, {1e7, "1E+07"}, {-2.5, "-2.5"},         {1234567.0, "1234567"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Culture::FormatNumberGeneral(c.value), c.expected) << c.value;
}

// Days count from 0 at 0001-01-01 and weekdays from 0 for Sunday. That first day was a Monday, so
// the weekday is (days + 1) % 7: for 2019-01-05, 737064 % 7 is 6, a Saturday.
struct WeekdayCase {
  CivilDateTime date;
  int dayOfWeek;
  int dayOfYear;
  std::int64_t days;
};

TEST(CivilDateTime, KnownDates) {
  const WeekdayCase cases[] = {
      {{1, 1, 1}, 1, 1, 0},
      {{1970, 1, 1}, 4, 1, 719162},
      {{2000, 2, 29}, 2, 60, 730178},
      {{2019, 1, 1}, 2, 1, 737059},
      {{2019, 1, 5}, 6, 5, 737063},
      {{2024, 12, 25}, 3, 360, 739244},
      {{1582, 10, 4}, 1, 277, 577724},  // proleptic Gregorian, no Julian switch
      {{9999, 12, 31}, 5, 365, 3652058},
  };
  for (const WeekdayCase& c : cases) {
    SCOPED_TRACE(c.days);
    EXPECT_EQ(c.date.DayOfWeek(), c.dayOfWeek);
    EXPECT_EQ(c.date.DayOfYear(), c.dayOfYear);
    EXPECT_EQ(c.date.ToDays(), c.days);
    EXPECT_EQ(CivilDateTime::FromDays(c.days), c.date);
  }
  // The formatter must use the same calendar as DayOfWeek; one that switched to Julian dates
  // before late 1582 would name another weekday.
  EXPECT_EQ(Culture("en-US").FormatDate({1582, 10, 4}, "dddd"), "Monday");
  EXPECT_THROW(CivilDateTime::FromDays(-1), std::out_of_range);
  // 3652058 is the last day of year 9999, so this is the first number past the range.
  EXPECT_THROW(CivilDateTime::FromDays(3652059), std::out_of_range);
}

TEST(CivilDateTime, DayNumbersWalkTheCalendarWithoutGaps) {
  CivilDateTime expected{1899, 12, 31};
  // The span takes in 1900 and 2100, which are not leap years, and 2000, which is. The expected
  // date is carried forward by hand from DaysInMonth, so it checks FromDays without using it.
  // ASSERT stops at the first wrong day instead of reporting all that follow.
  for (std::int64_t days = expected.ToDays(); days < CivilDateTime{2101, 1, 1}.ToDays(); ++days) {
    const CivilDateTime date = CivilDateTime::FromDays(days);
    ASSERT_EQ(date, expected) << days;
    ASSERT_EQ(date.DayOfWeek(), static_cast<int>((days + 1) % 7));
    if (++expected.day > CivilDateTime::DaysInMonth(expected.year, expected.month)) {
      expected.day = 1;
      if (++expected.month > 12) {
        expected.month = 1;
        ++expected.year;
      }
    }
  }
}

TEST(CivilDateTime, AddDaysCrossesMonthsAndYearsAndKeepsTheTime) {
  const CivilDateTime newYear{2019, 1, 1, 10, 20, 30};
  // 2019 has 365 days, so 364 steps from 1 January reach 31 December and one more reaches the new
  // year.
  EXPECT_EQ(newYear.AddDays(364), (CivilDateTime{2019, 12, 31, 10, 20, 30}));
  EXPECT_EQ(newYear.AddDays(365), (CivilDateTime{2020, 1, 1, 10, 20, 30}));
  EXPECT_EQ(newYear.AddDays(-1), (CivilDateTime{2018, 12, 31, 10, 20, 30}));
  EXPECT_EQ((CivilDateTime{2020, 2, 28}).AddDays(1), (CivilDateTime{2020, 2, 29}));
  EXPECT_EQ((CivilDateTime{2020, 3, 1}).AddDays(-1), (CivilDateTime{2020, 2, 29}));
  EXPECT_EQ((CivilDateTime{2019, 3, 1}).AddDays(-1), (CivilDateTime{2019, 2, 28}));
}

TEST(CivilDateTime, LeapYears) {
  struct Case {
    int year;
    bool leap;
    int lastDayOfYear;
  };
  for (const Case& c : {Case{1900, false, 365}, Case{2000, true, 366}, Case{2019, false, 365},
                        Case{2020, true, 366}, Case{2100, false, 365}, Case{2400, true, 366}}) {
    EXPECT_EQ(CivilDateTime::IsLeapYear(c.year), c.leap) << c.year;
    EXPECT_EQ(CivilDateTime::DaysInMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
    EXPECT_EQ((CivilDateTime{c.year, 12, 31}).DayOfYear(), c.lastDayOfYear) << c.year;
  }
}

// Sets TZ for one test and puts the previous value back.
class LocalTimeZone : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string, because the pointer from getenv may go stale once setenv changes the
    // variable. An empty optional means TZ was not set, which differs from set but empty.
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // The C library keeps the zone it last read, so it has to be told to read TZ again or later
    // tests would run in this test's zone.
    tzset();
  }
  // POSIX zone strings count hours west of UTC as positive, so "XYZ-3" is three hours ahead and
  // "XYZ+5" five hours behind.
  static void Use(const char* posixZone) {
    setenv("TZ", posixZone, 1);
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(LocalTimeZone, FromLocalTimeUsesTheMachinesZone) {
  using namespace std::chrono;
  // 2019-01-05 22:30:15.9 UTC.
  const system_clock::time_point tp = system_clock::time_point(seconds(1546727415)) + milliseconds(900);
  Use("UTC0");
  EXPECT_EQ(CivilDateTime::FromLocalTime(tp), (CivilDateTime{2019, 1, 5, 22, 30, 15}));
  Use("XYZ-3");  // three hours east of UTC: already the next day
  EXPECT_EQ(CivilDateTime::FromLocalTime(tp), (CivilDateTime{2019, 1, 6, 1, 30, 15}));
  Use("XYZ+5");
  EXPECT_EQ(CivilDateTime::FromLocalTime(tp), (CivilDateTime{2019, 1, 5, 17, 30, 15}));
  // Half a second before the epoch is still the last second of 1969.
  Use("UTC0");
  // Needs rounding down to whole seconds. Cutting towards zero would turn -0.5 s into 0 and give
  // midnight of 1 January 1970.
  EXPECT_EQ(CivilDateTime::FromLocalTime(system_clock::time_point(milliseconds(-500))),
            (CivilDateTime{1969, 12, 31, 23, 59, 59}));
}

}  // namespace
}  // namespace engine
