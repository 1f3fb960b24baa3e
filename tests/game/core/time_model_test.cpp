/*
 * Checks the day clock, the texts made from date ids, and the culture that formats them. The clock
 * tests drive TimeModel by hand: ticks move DayTimer up to 420, the callback reports the end of
 * the day, and StartNewDay resets the timer and moves the date and the statistics on. The date
 * tests turn ids into month, day and weekday, counting 1 January 2019 as id 1, and then repeat the
 * formatting for each language chosen in the shared settings.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/io/Culture.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DateTimeUtil.h"
#include "game/core/SettingsModel.h"
#include "game/core/StatsModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/localisation/Language.h"
#include "tests/game/core/CoreFixture.h"

namespace {

// Starts a new game for each test and keeps references to its save root and clock. The root must
// stay declared before the clock, because members are initialised in declaration order and the
// clock is taken from the root.
class DayClock : public CoreTest {
 protected:
  DayClock() : root(AllSavableModels::NewGame(false)), clock(*root.TimeModel) {}
  AllSavableModels& root;
  TimeModel& clock;
};

TEST_F(DayClock, ANewGameStartsOnTodaysDayOfTheYear) {
  // The test clock reads 15 March 2026.
  EXPECT_EQ(TimeModel::StartingDateId(), 31 + 28 + 15);
  EXPECT_EQ(clock.CurrentDateId, 74);
  EXPECT_EQ(clock.DayTimer, 126.00001f);
  // Between 64 and 128 neighbouring floats lie 1/131072 apart, about 0.0000076, so 126.00001f is
  // stored as the first float above 126. The exact comparison pins that value.
  EXPECT_EQ(clock.DayTimer, 126.0f + 1.0f / 131072.0f);
  EXPECT_EQ(clock.DaysPassed, 0);
  // 2024 is a leap year, so its last day is number 366.
  services.SetLocalNow(2024, 12, 31);
  EXPECT_EQ(TimeModel::StartingDateId(), 366);
}

TEST_F(DayClock, TheTimerWaitsForTheEndOfTheTutorial) {
  int ended = 0;
  root.TutorialModel->IsFinished = false;
  clock.TickDayTimer([&ended] { ++ended; }, 500.0f);
  EXPECT_EQ(clock.DayTimer, 126.00001f);
  EXPECT_EQ(ended, 0);
  EXPECT_FALSE(clock.IsDayEnded);
}

TEST_F(DayClock, TheDayEndsOnceAtExactly420) {
  int ended = 0;
  root.TutorialModel->IsFinished = true;
  clock.TickDayTimer([&ended] { ++ended; }, 100.0f);
  EXPECT_FLOAT_EQ(clock.DayTimer, 226.00001f);
  // 226 plus 1000 would run far past the end. The timer has to stop at exactly 420 and call back
  // once, however large the step is.
  clock.TickDayTimer([&ended] { ++ended; }, 1000.0f);
  EXPECT_EQ(clock.DayTimer, 420.0f);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(clock.IsDayEnded);
  EXPECT_FALSE(clock.IsWaitingForNewDay) << "the customer spawner sets it";
  // A tick after the end must not report it again. The callback becomes available once more after
  // StartNewDay clears IsDayEnded.
  clock.TickDayTimer([&ended] { ++ended; }, 5.0f);
  EXPECT_EQ(ended, 1);

  clock.StartNewDay();
  EXPECT_EQ(clock.DayTimer, 0.0f);
  EXPECT_EQ(clock.DaysPassed, 1);
  EXPECT_EQ(clock.CurrentDateId, 75);
  EXPECT_FALSE(clock.IsDayEnded);
  // Starting from 0, a step of 420 lands exactly on the limit, which already counts as the end.
  clock.TickDayTimer([&ended] { ++ended; }, 420.0f);
  EXPECT_EQ(ended, 2);
}

TEST_F(DayClock, TheNewDayAdvancesTheStatisticsWithTheNewDate) {
  clock.StartNewDay();
  EXPECT_EQ(StatsModel::I()->Today().DateId, 75);
  EXPECT_EQ(StatsModel::I()->DayFinancialData.size(), 8u);
}

TEST(DayClockMarks, OrderingAndArrivalsStopBeforeTheEnd) {
  TimeModel clock;
  struct Case {
    float timer;
    bool tooLateToOrder, tooLateToComeIn;
  };
  // Both limits are exclusive: at exactly 300 ordering is still possible and at exactly 360 guests
  // may still come in. Between the two, guests can enter but no longer order.
  for (const Case c : {Case{300.0f, false, false}, Case{300.5f, true, false}, Case{360.0f, true, false},
                       Case{360.01f, true, true}}) {
    clock.DayTimer = c.timer;
    EXPECT_EQ(clock.IsTooLateToOrder(), c.tooLateToOrder) << c.timer;
    EXPECT_EQ(clock.IsTooLateToComeIn(), c.tooLateToComeIn) << c.timer;
  }
  clock.DayTimer = 210;
  EXPECT_FLOAT_EQ(clock.DayTimerNormalized(), 0.5f);
}

TEST(DayClockMarks, WeeksHaveSevenDays) {
  TimeModel clock;
  clock.DaysPassed = 8;
  clock.DayTimer = 100;
  // Eight days passed is one full week and one day, so the week so far is 1 * 420 + 100 = 520, and
  // 2940 - 520 = 2420 remains.
  EXPECT_EQ(clock.TimePassedInThisWeek(), 520.0f);
  EXPECT_EQ(clock.TimeRemainingInThisWeek(), 2420.0f);
  EXPECT_EQ(TimeModel::WeekDuration(), 2940);
  EXPECT_EQ(TimeModel::PeoplePerMinuteMultiplier(), 7);
  // The end of the seventh day is the edge case: 6 * 420 + 420 is the whole week, and the two
  // parts must still add up to 2940.
  clock.DaysPassed = 6;
  clock.DayTimer = 420;
  EXPECT_EQ(clock.TimePassedInThisWeek() + clock.TimeRemainingInThisWeek(), 2940.0f);
}

TEST_F(DayClock, ALoadedClockGoesOnWhereItWasSaved) {
  TimeModel loaded;
  loaded.DayTimer = 33;
  loaded.CurrentDateId = 500;
  loaded.Init(false, true);
  EXPECT_EQ(loaded.DayTimer, 33.0f);
  EXPECT_FALSE(loaded.IsWaitingForNewDay);
  EXPECT_FALSE(loaded.IsDayEnded);
  EXPECT_EQ(loaded.CurrentDateId, 500);

  TimeModel done;
  done.DayTimer = 33;
  // The waiting flag outweighs the saved timer: 33 is replaced by 420 and the day counts as ended.
  // Without the flag, the cases before and after keep their 33.
  done.IsWaitingForNewDay = true;
  done.Init(false, true);
  EXPECT_EQ(done.DayTimer, 420.0f) << "a clock waiting for the next day is at the day's end";
  EXPECT_TRUE(done.IsDayEnded);

  TimeModel unfinished;
  unfinished.DayTimer = 33;
  unfinished.Init(false, false);
  EXPECT_EQ(unfinished.DayTimer, 33.0f);
  EXPECT_FALSE(unfinished.IsWaitingForNewDay);
}

struct DateCase {
  int dateId;
  const char* shortDate;
  const char* weekday;
};

class DateTexts : public CoreTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(DateTexts, CountDaysFromTheFirstOfJanuary2019) {
  const DateCase c = GetParam();
  EXPECT_EQ(DateTimeUtil::DateIdToHumanReadable(c.dateId), c.shortDate);
  EXPECT_EQ(DateTimeUtil::DayOfTheWeek(c.dateId), c.weekday);
}

// Id 365 is the last day of 2019 and 366 the first of 2020. Id 366 + 59 = 425 is day 60 of 2020,
// which is 29 February because that year is a leap year.
INSTANTIATE_TEST_SUITE_P(English, DateTexts,
                         ::testing::Values(DateCase{1, "Jan 1", "Tuesday"}, DateCase{5, "Jan 5", "Saturday"},
                                           DateCase{59, "Feb 28", "Thursday"},
                                           DateCase{365, "Dec 31", "Tuesday"},
                                           DateCase{366, "Jan 1", "Wednesday"},
                                           DateCase{366 + 59, "Feb 29", "Saturday"}));

using DateCultures = CoreTest;

TEST_F(DateCultures, FollowTheChosenLanguage) {
  using Language = LanguageType;
  struct Case {
    Language language;
    const char* culture;
  };
  // Both Chinese variants share zh-CN, so the mapping is not one to one.
  for (const Case c :
       {Case{Language::English, "en-US"}, Case{Language::Russian, "ru-RU"}, Case{Language::Spanish, "es-ES"},
        Case{Language::French, "fr-FR"}, Case{Language::German, "de-DE"}, Case{Language::Italian, "it-IT"},
        Case{Language::Portuguese, "pt-BR"}, Case{Language::Turkish, "tr-TR"},
        Case{Language::ChineseSimplified, "zh-CN"}, Case{Language::ChineseTraditional, "zh-CN"},
        Case{Language::Japanese, "ja-JP"}, Case{Language::Korean, "ko-KR"}}) {
    SettingsModel::I()->ChosenLanguage = c.language;
    EXPECT_EQ(DateTimeUtil::selectedCulture().Name(), c.culture);
    const engine::Culture expected(c.culture);
    // Id 40 is 31 days of January plus 9, hence 9 February. The expected text comes from the
    // culture itself, so the test checks the choice of culture and not the spelling of month
    // names.
    EXPECT_EQ(DateTimeUtil::DateIdToHumanReadable(40),
              expected.FormatDate(engine::CivilDateTime{2019, 2, 9}, "MMM d"));
  }
  // A language value without a culture throws instead of falling back to a default.
  SettingsModel::I()->ChosenLanguage = static_cast<Language>(12);
  EXPECT_THROW(DateTimeUtil::selectedCulture(), std::logic_error);
}

TEST_F(DateCultures, FileTimesReadAsClockTimeAndDate) {
  SettingsModel::I()->ChosenLanguage = LanguageType::English;
  // The hour is padded and on a 12-hour clock, so 14:05 reads 02:05 PM, while the day of the month
  // has no padding, as in Nov 2 below.
  EXPECT_EQ(DateTimeUtil::DateTimeToHumanReadable(engine::CivilDateTime{2026, 3, 15, 14, 5, 0}),
            "02:05 PM, Mar 15 2026");
  services.SetLocalNow(2025, 11, 2, 9, 30);
  EXPECT_EQ(DateTimeUtil::DateTimeToHumanReadable(GameServices::Now()), "09:30 AM, Nov 2 2025");
}

}  // namespace
