/*
 * Checks the staff settings (band prices and bonuses, asset lookups, name lists) and then the
 * StaffUtil generators that build StaffInfo records from them. The settings come from one shared
 * StaffSettings instance, while records are drawn from a fixed seed or a date id, so results
 * repeat from run to run. Several generator tests rest on one sum: starting points plus random
 * points plus level must equal the points in the record's stats, as long as the stats have room.
 * The final group follows a day's four candidates from seed to name, body and level.
 */
#include "game/core/LocalizationModel.h"
#include "game/core/StaffSettings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "game/core/StaffModel.h"
#include "game/core/StaffUtil.h"
#include "tests/support/GameTestServices.h"

namespace {

using Language = LanguageType;

// Members are initialised in the order they are declared, so services is up before
// StaffSettings::I() is called. Keep services first.
class StaffSettingsTest : public ::testing::Test {
 protected:
  testsupport::GameTestServices services;
  const StaffSettings& settings = *StaffSettings::I();
};

int TotalPoints(const StaffInfo& info) {
  int points = 0;
  for (const Stat& s : info.Stats)
    points += s.Points;
  return points;
}

// The game's numbers: the points a fresh record of each type starts with, and the random points it
// spreads at level 0 (one more per level).
struct PointsOfAType {
  StaffType type;
  int starting;
  int randomAtLevel0;
};
// A level 3 waitress should hold 5 + 6 + 3 = 14 points. Tests that need a single type repeat its
// numbers as plain sums.
constexpr PointsOfAType kPoints[] = {
    {StaffType::Waitress, 5, 6},
    {StaffType::Bartender, 4, 7},
    {StaffType::Chef, 1, 9},
    {StaffType::Scientist, 2, 3},
};

// A band type's value is its number of musicians; a bigger band plays more songs and brings more
// guests a minute, and every musician adds the same price and the same seconds of bonus.
TEST_F(StaffSettingsTest, BandTablesGrowWithTheBandAndChargePerMusician) {
  EXPECT_EQ(StaffSettings::GetBandNumberOfSongs(BandType::None), 0);
  EXPECT_EQ(StaffSettings::GetBonusPeoplePerMinute(BandType::None), 0.0f);
  std::set<std::string_view> keys;
  for (BandType type : engine::EnumValues<BandType>()) {
    SCOPED_TRACE(engine::EnumName(type));
    const std::string_view key = StaffSettings::GetBandTitleKey(type);
    EXPECT_TRUE(key.starts_with("bandType_")) << key;
    EXPECT_TRUE(keys.insert(key).second) << "a title of its own";
    EXPECT_NO_THROW(StaffSettings::GetBandTitle(type)) << "the title has a text";
    // FourMembers is 4 and costs 200, so one musician costs 50; None is 0 and must cost and add
    // nothing.
    const int musicians = static_cast<int>(type);
    EXPECT_EQ(StaffSettings::GetBandCost(type), musicians * StaffSettings::GetBandCost(BandType::OneMember));
    EXPECT_EQ(StaffSettings::GetBonusSeconds(type),
              musicians * StaffSettings::GetBonusSeconds(BandType::OneMember));
    if (type == BandType::None) continue;
    const auto smaller = static_cast<BandType>(musicians - 1);
    EXPECT_GT(StaffSettings::GetBandNumberOfSongs(type), StaffSettings::GetBandNumberOfSongs(smaller));
    EXPECT_GT(StaffSettings::GetBonusPeoplePerMinute(type), StaffSettings::GetBonusPeoplePerMinute(smaller));
  }
  EXPECT_EQ(StaffSettings::GetBandNumberOfSongs(BandType::OneMember), 8);
  EXPECT_EQ(StaffSettings::GetBandNumberOfSongs(BandType::FourMembers), 15);
  EXPECT_EQ(StaffSettings::GetBonusPeoplePerMinute(BandType::ThreeMembers), 24.0f / 7.0f);
  EXPECT_EQ(StaffSettings::GetBonusSeconds(BandType::OneMember), 10);
  EXPECT_EQ(StaffSettings::GetBandCost(BandType::FourMembers), 200);
  EXPECT_EQ(StaffSettings::GetBandTitle(BandType::ThreeMembers),
            LocalizationModel::GetText("bandType_three"));
  const auto bad = static_cast<BandType>(5);
  EXPECT_THROW(StaffSettings::GetBandCost(bad), std::runtime_error);
  // EXPECT_THROW looks at the exception type alone; catching by hand also pins the message, and
  // ADD_FAILURE covers the case where nothing is thrown.
  try {
    StaffSettings::GetBonusSeconds(bad);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Could not find bonus seconds for 5");
  }
}

TEST_F(StaffSettingsTest, MusicianAssetLookupsRefuseValuesOutsideTheirTables) {
  // Band icons are indexed by the band's value, so TwoMembers takes entry 2 of the colour's list.
  EXPECT_EQ(settings.GetBandIcon(BandType::TwoMembers, MusicianClothesColor::Gray), settings.GrayBands[2]);
  EXPECT_EQ(settings.GetMusicianBody(MusicianType::Violin), settings.MusicianViolinBody);
  EXPECT_EQ(settings.GetMusicianMaterial(MusicianClothesColor::Purple), settings.MusicianPurpleMaterial);
  try {
    settings.GetBandIcon(BandType::OneMember, MusicianClothesColor::None);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Could not find band icon for type OneMember and color None");
  }
  EXPECT_THROW(settings.GetMusicianBody(MusicianType::None), std::runtime_error);
  EXPECT_THROW(settings.GetMusicianMaterial(static_cast<MusicianClothesColor>(9)), std::runtime_error);
}

TEST_F(StaffSettingsTest, NameListsFollowTheInterfaceLanguage) {
  EXPECT_EQ(settings.MaleNamesEnglish.size(), 26u);
  EXPECT_EQ(settings.FemaleNamesEnglish.size(), 21u);
  EXPECT_EQ(settings.MaleNamesEnglish.front(), "Bert");
  EXPECT_EQ(settings.FemaleNamesEnglish.back(), "Annabel");
  // Comparing addresses shows that these languages return the English list itself, not an equal
  // copy. It relies on MaleNames returning a reference.
  for (Language l :
       {Language::English, Language::French, Language::German, Language::Russian, Language::Turkish})
    EXPECT_EQ(&settings.MaleNames(l), &settings.MaleNamesEnglish);
  EXPECT_EQ(&settings.FemaleNames(Language::Japanese), &settings.FemaleNamesJapanese);
  EXPECT_EQ(&settings.MaleNames(Language::Korean), &settings.MaleNamesKorean);
  EXPECT_EQ(&settings.FemaleNames(Language::ChineseTraditional), &settings.FemaleNamesChineseTraditional);
  EXPECT_EQ(settings.MaleNames(Language::ChineseSimplified).front(), "巴特");
  // The overload without an argument must read the language at the time of the call, so changing
  // it here changes the list.
  LocalizationModel::I()->Language = Language::French;
  EXPECT_EQ(&settings.FemaleNames(), &settings.FemaleNamesEnglish);
  LocalizationModel::I()->Language = Language::Korean;
  EXPECT_EQ(&settings.FemaleNames(), &settings.FemaleNamesKorean);
  EXPECT_EQ(StaffUtil::GenerateDayCandidates(StaffType::Waitress)[0].Name.empty(), false);
}

TEST_F(StaffSettingsTest, SettingsThatRecordsCouldIndexPastAreRefused) {
  auto text =
      engine::Files::ReadAllText(services.services().folders.streamingAssetsPath() + "/staff_settings.json");
  ASSERT_TRUE(text);
  auto document = *engine::ParseJson(*text);
  // The unbroken document has to load first; otherwise the throws below could come from something
  // other than the changed key.
  EXPECT_NO_THROW(StaffSettings::FromJson(engine::DumpJson(document)));
  struct Breakage {
    const char* key;
    engine::ordered_json value;
  };
  // Each entry leaves one list empty, too short or uneven. Candidate names are read up to slot 11,
  // so two names can't serve; band icons are indexed by band value, so two icons leave TwoMembers
  // past the end; scientist materials are split into halves by body, which three can't fill
  // evenly.
  const Breakage breakages[] = {
      {"ChefBodies", engine::ordered_json::array()},
      {"ScientistBodyMaterials", {"a", "b", "c"}},
      {"WaitressSprites", {"only one"}},
      {"DrinksServedToSalary", engine::ordered_json::array()},
      {"MaleNamesKorean", {"a", "b"}},
      {"RedBands", {"0", "1"}},
  };
  for (const Breakage& b : breakages) {
    // A copy per round keeps an earlier breakage from causing a later throw.
    auto broken = document;
    broken[b.key] = b.value;
    EXPECT_THROW(StaffSettings::FromJson(engine::DumpJson(broken)), std::runtime_error) << b.key;
  }
  EXPECT_THROW(StaffSettings::FromJson("{\"ChefBodies\": 3}"), std::runtime_error);
}

// ---- Generators -------------------------------------------------------------------------------------

TEST_F(StaffSettingsTest, GeneratedRecordsSpendExactlyTheirBudgetWithinTheMaxima) {
  const TraitEnum traits[] = {TraitEnum::None, TraitEnum::TipFood, TraitEnum::WaitressCarryMoreDrinks,
                              TraitEnum::BartenderCarryMoreDrinks};
  for (const PointsOfAType& points : kPoints) {
    const StaffType type = points.type;
    for (int level = 0; level <= 9; ++level) {
      for (TraitEnum trait : traits) {
        for (int seed : {1, 77, 4242}) {
          engine::SystemRandom rnd(seed);
          const StaffInfo info = StaffUtil::GenerateNew(type, rnd, level, "N", 0, 0, trait, false);
          SCOPED_TRACE(::testing::Message() << static_cast<int>(type) << " level " << level << " trait "
                                            << static_cast<int>(trait) << " seed " << seed);
          // Equality catches lost points as well as extra ones: a scientist at level 9 must have
          // exactly 2 + 3 + 9 = 14. The trait is no part of the sum.
          EXPECT_EQ(TotalPoints(info), points.starting + points.randomAtLevel0 + level);
          for (const Stat& s : info.Stats)
            EXPECT_LE(s.Points, s.MaxPoints);
          EXPECT_EQ(info.Salary, settings.GetTemplate(type).Salary + 7 * level);
          EXPECT_EQ(info.SalaryAtStartOfDay, info.Salary);
          EXPECT_EQ(info.Mood, 100);
          EXPECT_EQ(info.Level, level);
          EXPECT_EQ(info.Traits, std::vector<TraitEnum>{trait});
          EXPECT_EQ(info.FloorToServe, FloorToServeEnum::AllFloors);
          EXPECT_EQ(info.ResponsibilitiesNew.size(), type == StaffType::Waitress ? 4u : 0u);
          // The trait lifts this stat's maximum to 8, from the 5 seen in the gold test, and
          // guarantees at least 5 points in it out of the unchanged budget, which at level 0 is
          // 11.
          if (type == StaffType::Waitress && trait == TraitEnum::WaitressCarryMoreDrinks) {
            EXPECT_GE(info.FindStat(StatType::NumberOfDrinksToCarry)->Points, 5);
            EXPECT_EQ(info.FindStat(StatType::NumberOfDrinksToCarry)->MaxPoints, 8);
          }
        }
      }
    }
  }
}

TEST_F(StaffSettingsTest, ScientistPointsAt7And9) {
  engine::SystemRandom rnd(3);
  EXPECT_EQ(TotalPoints(StaffUtil::GenerateNewScientist(rnd, 7, "Ada", 0, 0, TraitEnum::Famous)), 12);
  // This continues the same random sequence, but at level 9 the budget fills every stat, so the
  // draws can't change the result.
  const StaffInfo full = StaffUtil::GenerateNewScientist(rnd, 9, "Ada", 0, 0, TraitEnum::Famous);
  for (const Stat& s : full.Stats)
    EXPECT_EQ(s.Points, s.MaxPoints);
}

TEST_F(StaffSettingsTest, GoldRecordsHaveEveryStatFull) {
  struct Case {
    StaffType type;
    TraitEnum trait;
    // The expected full carry stat: 5 for a waitress and 6 for a bartender, or 8 for either with
    // the carry trait of their own type.
    int drinks;
  };
  const Case cases[] = {{StaffType::Waitress, TraitEnum::WaitressCarryMoreDrinks, 8},
                        {StaffType::Waitress, TraitEnum::TipDrink, 5},
                        {StaffType::Bartender, TraitEnum::BartenderCarryMoreDrinks, 8},
                        {StaffType::Bartender, TraitEnum::Famous, 6}};
  for (const Case& c : cases) {
    engine::SystemRandom rnd(9);
    const StaffInfo info = StaffUtil::GenerateNew(c.type, rnd, 9, "G", 0, 0, c.trait, true);
    EXPECT_TRUE(info.IsGold);
    EXPECT_EQ(info.NumberOfDrinksToCarry(), c.drinks);
    for (const Stat& s : info.Stats)
      EXPECT_EQ(s.Points, s.MaxPoints);
  }
  engine::SystemRandom rnd(9);
  // A scientist asked for as gold comes back as an ordinary record.
  EXPECT_FALSE(
      StaffUtil::GenerateNew(StaffType::Scientist, rnd, 0, "S", 0, 0, TraitEnum::Famous, true).IsGold);
}

TEST_F(StaffSettingsTest, LevelsBeyondTheTablesStillFinish) {
  for (StaffType type : {StaffType::Waitress, StaffType::Bartender, StaffType::Chef, StaffType::Scientist}) {
    engine::SystemRandom rnd(5);
    // The waitress budget would be 5 + 6 + 500 = 511, far more than her stats hold. The generator
    // has to stop once no stat has room; one that kept searching for a free stat would never
    // return.
    const StaffInfo info = StaffUtil::GenerateNew(type, rnd, 500, "X", 0, 0, TraitEnum::None, false);
    for (const Stat& s : info.Stats)
      EXPECT_EQ(s.Points, s.MaxPoints);
  }
}

TEST_F(StaffSettingsTest, ConvertedRecordsKeepWhoTheyAre) {
  StaffInfo old;
  old.Type = StaffType::Chef;
  old.Id = 12;
  old.Name = "Godfrey";
  old.Level = 3;
  old.Xp = 40;
  old.Salary = 99;
  old.Mood = 12;
  old.FreePoints = 4;
  old.DockPropId = 31;
  old.Traits = {TraitEnum::SoupExtra, TraitEnum::Famous};
  // Works in place: identity, progress, salary, mood and traits stay, while the stats are built
  // from type and level. The four unspent points are dropped, not turned into stat points, so the
  // total is 13 and FreePoints ends at 0.
  StaffUtil::RegenerateStaffToNewFormat(old);
  EXPECT_EQ(old.Name, "Godfrey");
  EXPECT_EQ(old.Id, 12);
  EXPECT_EQ(old.Level, 3);
  EXPECT_EQ(old.Xp, 40);
  EXPECT_EQ(old.Salary, 99);
  EXPECT_EQ(old.Mood, 12);
  EXPECT_EQ(old.DockPropId, 31);
  EXPECT_EQ(old.FreePoints, 0);
  EXPECT_EQ(old.Traits.size(), 2u);
  EXPECT_EQ(old.Stats.size(), 4u);
  EXPECT_EQ(TotalPoints(old), 1 + 9 + 3);
}

// ---- The day's candidates -------------------------------------------------------------------------

TEST_F(StaffSettingsTest, CandidatesAreTheSameAllDayAndNewTheNextDay) {
  for (StaffType type : {StaffType::Waitress, StaffType::Bartender, StaffType::Chef, StaffType::Scientist}) {
    const auto today = StaffUtil::GenerateDayCandidates(type, 200, 3, Language::English);
    const auto again = StaffUtil::GenerateDayCandidates(type, 200, 3, Language::English);
    const auto tomorrow = StaffUtil::GenerateDayCandidates(type, 201, 3, Language::English);
    ASSERT_EQ(today.size(), 4u);
    EXPECT_EQ(engine::ToJson(today), engine::ToJson(again));
    EXPECT_NE(engine::ToJson(today), engine::ToJson(tomorrow));
  }
}

TEST_F(StaffSettingsTest, CandidatesTakeTheirNamesFromTheShuffledListsBySlot) {
  std::vector<std::string> male = settings.MaleNamesEnglish;
  std::vector<std::string> female = settings.FemaleNamesEnglish;
  // The lists are shuffled with the same seed as the candidates: date id + 1.
  engine::SystemRandom maleShuffle(58), femaleShuffle(58);
  // Each list has its own generator with the same seed, so both start at the same draw; sharing
  // one would give the second list different numbers.
  for (auto [list, rnd] : {std::make_pair(&male, &maleShuffle), std::make_pair(&female, &femaleShuffle)}) {
    for (auto n = static_cast<int>(list->size()); n > 1;) {
      // Next(n) yields 0 to n - 1, so the draw comes before the decrement: with 26 names, k is 0
      // to 25 and is swapped with 25. Another order of steps would give another permutation.
      const int k = rnd->Next(n);
      --n;
      std::swap((*list)[static_cast<std::size_t>(k)], (*list)[static_cast<std::size_t>(n)]);
    }
  }
  // French uses the English name lists, so the shuffled copies above still apply.
  const auto bartenders = StaffUtil::GenerateDayCandidates(StaffType::Bartender, 57, 0, Language::French);
  const auto waitresses = StaffUtil::GenerateDayCandidates(StaffType::Waitress, 57, 0, Language::French);
  const auto chefs = StaffUtil::GenerateDayCandidates(StaffType::Chef, 57, 0, Language::French);
  const auto scientists = StaffUtil::GenerateDayCandidates(StaffType::Scientist, 57, 0, Language::French);
  // BodyId 0 owns the first half of the materials and BodyId 1 the second: ten materials would
  // split into 0 to 4 and 5 to 9.
  const int half = static_cast<int>(settings.ScientistBodyMaterials.size() / 2);
  for (std::size_t i = 0; i < 4; ++i) {
    // The slots don't overlap: bartenders take 0 to 3 of the male list, chefs 4 to 7 and
    // scientists 8 to 11. Scientists use the same offset in the female list, where waitresses hold
    // 0 to 3.
    EXPECT_EQ(bartenders[i].Name, male[i]);
    EXPECT_EQ(waitresses[i].Name, female[i]);
    EXPECT_EQ(chefs[i].Name, male[i + 4]);
    const StaffInfo& s = scientists[i];
    EXPECT_EQ(s.Name, s.BodyId == 0 ? female[i + 8] : male[i + 8]);
    EXPECT_GE(s.MaterialId, s.BodyId * half);
    EXPECT_LT(s.MaterialId, (s.BodyId + 1) * half);
    EXPECT_EQ(s.PortraitSpriteId, s.MaterialId);
  }
}

TEST_F(StaffSettingsTest, CandidatesAreOfTheTavernsStage) {
  for (int stage : {0, 4, 7}) {
    for (const StaffInfo& c :
         StaffUtil::GenerateDayCandidates(StaffType::Chef, 10, stage, Language::English)) {
      // The stage becomes the candidate's level: stage 7 gives 49 more salary than the template
      // and 1 + 9 + 7 = 17 points.
      EXPECT_EQ(c.Level, stage);
      EXPECT_EQ(c.Salary, settings.ChefTemplate.Salary + 7 * stage);
      EXPECT_EQ(TotalPoints(c), 1 + 9 + stage);
      EXPECT_FALSE(c.IsGold);
      EXPECT_EQ(c.Id, 0);  // no roster: the next hire's id is 0
    }
  }
}

}  // namespace
