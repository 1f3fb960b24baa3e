/*
 * Checks how texts are put together from a table entry and its values, and how plain numbers are
 * written. The first group looks up a key in the current language and compares the finished label,
 * including reordered placeholders and missing values. The second covers number formats that use
 * no language table. Expected texts are written out in full, so a changed table entry fails here
 * just as a changed format does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/Format.h"
#include "game/core/LocalizationModel.h"
#include "game/core/TextPlaceholders.h"
#include "game/localisation/TextTables.h"
#include "game/ui/TextFormat.h"
#include "tests/game/localisation/LocalisationTestData.h"

using Language = LanguageType;

namespace {

class Formatting : public localisationtest::FreshTables {};

}  // namespace

TEST_F(Formatting, FillsEveryPlaceholderFromZeroToFour) {
  struct Case {
    std::string result;
    std::string expected;
  };
  // Several values pass through a helper first. GuestsPerDay multiplies by 7, so 0.1 becomes 0.7;
  // 3.4285715 * 7 is written without decimals as 24; and FloorNumber turns index 0 into floor 1.
  const Case cases[] = {
      {TextFormat::Text("guestsPerDayInfoPopup_reasonPrestige", TextFormat::GuestsPerDay(0.1f),
                        TextPlaceholders::PeoplePerMinute, 20, TextPlaceholders::Quality, 0.035),
       "+0.7<sprite index=4> from prestige (20<sprite index=6> * 0.035)"},
      {TextFormat::Text("tooltip_customers", TextPlaceholders::GrayPerson, TextPlaceholders::RarePerson,
                        TextPlaceholders::GoldPerson, TextPlaceholders::RoyalPerson),
       "These special guests come when you organize events and improve your food rating.\n"
       "<sprite index=1> - common\n<sprite index=5> - rare\n<sprite index=2> - gold\n<sprite index=3> - "
       "royal"},
      {TextFormat::Text("bandRenderer_benefits", engine::Format("{0:F0}", 3.4285715f * 7.0f),
                        TextPlaceholders::PeoplePerMinute, 30),
       "+24<sprite index=4>\nguests wait 30s more on this floor"},
      {TextFormat::Text("angryReason_waitedTooLong", 12, TextFormat::FloorNumber(0)),
       "Customer #12 on floor 1 waited too long:"},
      {TextFormat::Text("sellAllButton_label", 28, TextPlaceholders::Coin), "Sell all (28<sprite index=0>)"},
      {TextFormat::Text("staffTrait_famous", 7.0f, TextPlaceholders::PeoplePerMinute),
       "Attracts +7<sprite index=4> more customers every day"},
      {TextFormat::Text("enterSaveFileNamePopup_overwriteAutosave", "autosave"),
       "You cannot overwrite autosave file."},
      {TextFormat::Text("notification_noBookshelf"), "Your researchers need a bookshelf"},
      // A value is never read as a format: its braces reach the label as they are.
      {TextFormat::Text("notification_staffUnhappy", "{0}"), "{0} is unhappy and might quit tomorrow"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.result, c.expected);
}

TEST_F(Formatting, ValuesGoInNumberOrderWhereverALanguagePutsThem) {
  TextTable korean;
  // The numbers in the braces choose the value, not their position. The Korean sentence starts
  // with values 2 to 4 and ends with 0 and 1, while the caller passes them in the same order as
  // for English.
  korean.Add("guestsPerDayInfoPopup_reasonPrestige", "명성 ({2}{3} * {4})에서 +{0}{1}");
  korean.Add("angryReason_chefStart", "{1}층의 셰프 {0}이(가) 요리를 시작했습니다");
  // The replacement table holds just the two entries this test looks up, and it takes effect for
  // them once Korean is in use.
  TextTables::Replace(Language::Korean, std::move(korean));
  Use(Language::Korean);
  EXPECT_EQ(TextFormat::Text("guestsPerDayInfoPopup_reasonPrestige", "0.7", TextPlaceholders::PeoplePerMinute,
                             20, TextPlaceholders::Quality, 0.035),
            "명성 (20<sprite index=6> * 0.035)에서 +0.7<sprite index=4>");
  EXPECT_EQ(TextFormat::Text("angryReason_chefStart", "Mara", 2),
            "2층의 셰프 Mara이(가) 요리를 시작했습니다");
}

TEST_F(Formatting, TooFewValuesAreAFormatError) {
  // The entry needs a customer and a floor but gets only the customer. The second case passes
  // three of four values. Both must throw instead of leaving a gap in the label.
  EXPECT_THROW(TextFormat::Text("angryReason_waitedTooLong", 12), engine::FormatError);
  EXPECT_THROW(TextFormat::Text("tooltip_customers", "a", "b", "c"), engine::FormatError);
}

TEST_F(Formatting, LabelTextFillsParametersOnlyWhenThereAreSome) {
  const std::vector<std::string> one{"3"};
  const std::vector<std::string> two{"40", TextPlaceholders::Coin};
  EXPECT_EQ(TextFormat::LabelText("prop_use", one), "USE (3)");
  EXPECT_EQ(TextFormat::LabelText("roomInfoPopup_totalCost", two), "Total cost: 40<sprite index=0>");
  // Without parameters the entry is returned unformatted, so its placeholder stays visible.
  // Formatting it with an empty list would be the error tested above.
  EXPECT_EQ(TextFormat::LabelText("prop_use", {}), "USE ({0})");
  EXPECT_EQ(TextFormat::LabelText("okayButton", {}), "OK");
}

TEST(TextFrames, WriteNumbersTheSameInEveryLanguage) {
  EXPECT_EQ(TextFormat::Percent(33), "33%");
  EXPECT_EQ(TextFormat::Percent(100), "100%");
  EXPECT_EQ(TextFormat::Fraction(0, 1), "0/1");
  EXPECT_EQ(TextFormat::Fraction(12, 750), "12/750");
  EXPECT_EQ(TextFormat::Range(7, 13), "7-13");
  // The dash is simply put between the two numbers, so a negative start gives a leading minus and
  // no extra spacing.
  EXPECT_EQ(TextFormat::Range(-2, 4), "-2-4");
  EXPECT_EQ(TextFormat::NumberWithIcon(12, TextPlaceholders::Cheese), "12<sprite index=13>");
  EXPECT_EQ(TextFormat::Money(800), "800<sprite index=0>");
  EXPECT_EQ(TextFormat::Money(-40), "-40<sprite index=0>");
  EXPECT_EQ(TextFormat::GuestsPerDay(0), "0.0");
  // The factor is 7 and one decimal is always written: 3.4285715 gives 24.0 and 107.2 gives 750.4.
  EXPECT_EQ(TextFormat::GuestsPerDay(3.4285715f), "24.0");
  EXPECT_EQ(TextFormat::GuestsPerDay(107.2f), "750.4");
  EXPECT_EQ(TextFormat::FloorNumber(0), 1);
  EXPECT_EQ(TextFormat::FloorNumber(5), 6);
}
