/*
 * Follows a text lookup through its three outcomes: found in the current table, found in English
 * after an error line, or found nowhere and thrown. It also covers when tables are built, that a
 * lookup allocates nothing, and how a language change is announced. The current language and the
 * built tables are shared by the whole process, so the fixture clears them around each test; the
 * IsBuilt checks depend on that. Where a gap is needed, Replace puts a small or incomplete table
 * in place of the shipped one.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SingleInstances.h"
#include "game/localisation/TextTables.h"
#include "tests/game/localisation/LocalisationTestData.h"
#include "tests/support/AllocationCounter.h"

using Language = LanguageType;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class Lookup : public localisationtest::FreshTables {};

// Returns the message so that it can be compared whole. "no exception" marks a lookup that
// succeeded, and an exception of another type passes through and fails the test.
std::string ErrorOf(std::string_view key) {
  try {
    LocalizationModel::GetText(key);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no exception";
}

}  // namespace

TEST_F(Lookup, StartsInEnglishAndReadsOnlyTheCurrentTable) {
  EXPECT_EQ(LocalizationModel::I()->Language, Language::English);
  EXPECT_EQ(LocalizationModel::GetText("mainMenu_joinCommunity"), "Join the Brimwold community here!");

  TextTable german;
  german.Add("mainMenu_continue", "Weiter");
  TextTables::Replace(Language::German, std::move(german));
  Use(Language::German);
  engine::LogCapture log;
  EXPECT_EQ(LocalizationModel::GetText("mainMenu_continue"), "Weiter");
  // No error line means that the text did not come by way of the English fall-back.
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

TEST_F(Lookup, KeyMissingFromTheCurrentTableFallsBackToEnglishWithOneErrorPerLookup) {
  // The Russian table is a copy of the English one with just this key left out, so only this
  // lookup can miss.
  TextTables::Replace(Language::Russian, EnglishWithout("staff_salary"));
  Use(Language::Russian);
  engine::LogCapture log;
  EXPECT_EQ(LocalizationModel::GetText("staff_salary"), "Salary:");
  EXPECT_EQ(LocalizationModel::GetText("staff_salary"), "Salary:");
  // Two lookups give two lines: a miss is not remembered.
  EXPECT_EQ(log.Count(engine::LogType::Error), 2u);
  EXPECT_TRUE(log.Contains("Key could not be found: staff_salary"));
}

TEST_F(Lookup, ValueThatIsNoLanguageReadsEnglishWithTheErrorLine) {
  // 12 lies one past the last language. It has no table of its own, so the lookup acts as if the
  // key were missing, and the message below shows the number in place of a name.
  Use(static_cast<Language>(12));
  engine::LogCapture log;
  EXPECT_EQ(LocalizationModel::GetText("okayButton"), "OK");
  EXPECT_TRUE(log.Contains("Key could not be found: okayButton"));
  EXPECT_EQ(ErrorOf("no_suchKey"), "No translation for no_suchKey in 12");
}

TEST_F(Lookup, KeyThatNoTableHoldsThrowsWithTheLanguageName) {
  struct Case {
    Language language;
    std::string key;
    std::string message;
  };
  // Near misses count as misses: another case, a trailing space (hence the two spaces in its
  // message) and the empty key. The Korean and ChineseTraditional rows miss in their own table and
  // then in English.
  const Case cases[] = {
      {Language::English, "no_suchKey", "No translation for no_suchKey in English"},
      {Language::English, "MainMenu_continue", "No translation for MainMenu_continue in English"},
      {Language::English, "mainMenu_continue ", "No translation for mainMenu_continue  in English"},
      {Language::English, "", "No translation for  in English"},
      {Language::Korean, "no_suchKey", "No translation for no_suchKey in Korean"},
      {Language::ChineseTraditional, "mainmenu_continue",
       "No translation for mainmenu_continue in ChineseTraditional"},
  };
  for (const Case& c : cases) {
    Use(c.language);
    engine::LogCapture log;
    EXPECT_EQ(ErrorOf(c.key), c.message);
    // English current goes straight to the exception; no fall-back line is written either way.
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u) << c.message;
  }
}

TEST_F(Lookup, TextEqualToEnglishComesFromTheCurrentTable) {
  Use(Language::Japanese);
  engine::LogCapture log;
  const std::string& text = LocalizationModel::GetText("liter_short");
  EXPECT_EQ(text, "L");
  // The text is "L" in both languages, so its value cannot tell where it came from. The address
  // can, and so can the English table still being unbuilt.
  EXPECT_EQ(&text, KeysJapanese::Dict().Find("liter_short"));
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
  EXPECT_FALSE(TextTables::IsBuilt(Language::English));
}

TEST_F(Lookup, TablesAreBuiltOnFirstUseAndNeverAgain) {
  Use(Language::French);
  // Kept as a reference, because its address is compared further down.
  const std::string& first = LocalizationModel::GetText("mainMenu_continue");
  EXPECT_TRUE(TextTables::IsBuilt(Language::French));
  for (int i = 0; i < engine::EnumCount<LanguageType>; ++i) {
    if (i != static_cast<int>(Language::French)) {
      EXPECT_FALSE(TextTables::IsBuilt(static_cast<Language>(i))) << i;
    }
  }

  Use(Language::German);
  // Builds a second table in between, to show that this leaves the French one in place.
  LocalizationModel::GetText("mainMenu_continue");
  Use(Language::French);
  EXPECT_EQ(&LocalizationModel::GetText("mainMenu_continue"), &first);  // the same table, not rebuilt
  EXPECT_TRUE(TextTables::IsBuilt(Language::German));
  EXPECT_FALSE(TextTables::IsBuilt(Language::English));
}

TEST_F(Lookup, EnglishIsBuiltOnTheFirstFallBack) {
  TextTable italian;  // a translation that lacks okayButton
  italian.Add("mainMenu_continue", "Continua");
  TextTables::Replace(Language::Italian, std::move(italian));
  Use(Language::Italian);
  // A hit in the current table must not build English; only the miss on okayButton below does.
  EXPECT_EQ(LocalizationModel::GetText("mainMenu_continue"), "Continua");
  EXPECT_FALSE(TextTables::IsBuilt(Language::English));
  engine::LogCapture log;
  EXPECT_EQ(LocalizationModel::GetText("okayButton"), "OK");
  EXPECT_TRUE(TextTables::IsBuilt(Language::English));
}

TEST_F(Lookup, LookupAllocatesNothing) {
  Use(Language::Spanish);
  // Has to come before the scope is opened, or the allocations of building the table would be
  // counted.
  LocalizationModel::GetText("mainMenu_continue");  // builds the table
  testsupport::AllocationScope scope;
  std::size_t total = 0;
  // The keys are string views, so the loop itself creates no strings that would spoil the count.
  for (std::string_view key : {"mainMenu_continue", "tooltip_customers", "quest_task_BuyProp_1007"})
    total += LocalizationModel::GetText(key).size();
  EXPECT_EQ(scope.count(), 0u);
  EXPECT_GT(total, 0u);
}

// The fixture's `Use` also assigns the field directly, so it raises no event either.
TEST_F(Lookup, ChangeLanguageTellsTheListenersAndDirectSettingDoesNot) {
  LocalizationModel& model = *LocalizationModel::I();
  int raised = 0;
  engine::Subscription subscription = model.OnLanguageChanged.Subscribe([&] { ++raised; });
  model.Language = Language::Turkish;
  EXPECT_EQ(raised, 0);
  model.ChangeLanguage(Language::Korean);
  EXPECT_EQ(model.Language, Language::Korean);
  EXPECT_EQ(raised, 1);
}

TEST_F(Lookup, ForgettingTheSingleInstancesStartsAgainInEnglish) {
  Use(Language::Portuguese);
  SingleInstances::ResetAll();
  // The model is fetched anew through I(), not kept from before the reset.
  EXPECT_EQ(LocalizationModel::I()->Language, Language::English);
}

// Needs no fixture, as it touches neither the model nor a table. A value outside the enumeration
// gives its number as text, which is how "in 12" gets into the lookup error above.
TEST(LocalizationModelNames, LanguageNamesAreTheEnumerationNames) {
  EXPECT_EQ(engine::EnumName(Language::English), "English");
  EXPECT_EQ(engine::EnumName(Language::ChineseSimplified), "ChineseSimplified");
  EXPECT_EQ(engine::EnumName(Language::Korean), "Korean");
  EXPECT_EQ(engine::EnumName(static_cast<Language>(-1)), "-1");
}
