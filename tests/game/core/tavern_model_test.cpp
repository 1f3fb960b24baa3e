/*
 * Checks the rules of the tavern's data without loading a scene: props and their derived quality,
 * money, purchase limits, bands, bed prices and the repair of loaded saves. Most tests start from
 * the fixture's new game, change the global models and read the answers back from the tavern
 * model. The tests for loaded saves fill a separate model by hand and call Init on it, as if its
 * fields had come from a file. Quality and stage are derived from the prop list, so a test that
 * writes that list directly has to refresh them before reading.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Format.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "game/core/AllSavableModels.h"
#include "game/core/HotelSettings.h"
#include "game/core/LocalizationModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StaffSettings.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TimeModel.h"
#include "game/core/VisualSettings.h"
#include "tests/game/core/CoreFixture.h"

namespace {

using Research = TechTreeModel::TechTreeResearchType;

// A prop of one cell, left at the default position, rotation and colour. The level is the storey,
// counted from 0.
PropState Prop(int id, int prefabId, PropType type, int level = 0) {
  PropState state;
  state.Id = id;
  state.PrefabId = prefabId;
  state.PropType = type;
  state.Level = level;
  state.Width = 1;
  state.Height = 1;
  return state;
}

// Both references lead into the game that NewGame creates, so a change made through them is also
// seen by code that asks the global models. root has to be declared before tavern, which is
// initialised from it.
class TavernModelTest : public CoreTest {
 protected:
  TavernModelTest() : root(AllSavableModels::NewGame(false)), tavern(*root.TavernModelBase) {}

  AllSavableModels& root;
  TavernModel& tavern;
};

TEST_F(TavernModelTest, ANewGameHasTheStartingTavern) {
  struct Expected {
    int id, prefabId;
    PropType type;
    int x, y, width, height, rotation;
  };
  // Each row gives id, prefab id, type, position, size and rotation. Prop 4, for example, is the
  // bar with its corner at (4, -12), 4 wide and 11 high.
  const std::vector<Expected> expected = {
      {1, 0, PropType::Seat, -1, -10, 3, 1, 0},    {2, 1, PropType::Table, -1, -9, 3, 2, 0},
      {3, 0, PropType::Seat, -1, -7, 3, 1, 0},     {4, 25, PropType::Bar, 4, -12, 4, 11, 0},
      {5, 21, PropType::Light, -5, -1, 2, 1, 180}, {6, 21, PropType::Light, 2, -12, 2, 1, 0}};
  ASSERT_EQ(tavern.PropStates.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const PropState& s = tavern.PropStates[i];
    const Expected& e = expected[i];
    EXPECT_EQ(s.Id, e.id);
    EXPECT_EQ(s.PrefabId, e.prefabId);
    EXPECT_EQ(s.PropType, e.type);
    EXPECT_EQ(s.X, e.x);
    EXPECT_EQ(s.Y, e.y);
    EXPECT_EQ(s.Width, e.width);
    EXPECT_EQ(s.Height, e.height);
    EXPECT_EQ(s.Rotation, e.rotation);
    EXPECT_EQ(s.Level, 0);
    EXPECT_FALSE(s.IsFlipped);
    EXPECT_EQ(s.Color, FurnitureColor::None);
    // Compares addresses: the lookup must return the element in the list itself, not a copy,
    // because callers read the current state through it.
    EXPECT_EQ(tavern.GetPropState(e.id), &s);
  }
  // Holds the next free id rather than the largest one in use: the six props have ids 1 to 6, so
  // it is 7.
  EXPECT_EQ(tavern.HighestPropId, 7);
  EXPECT_EQ(tavern.money, 1000);
  EXPECT_EQ(tavern.GetMoney(), 1000);
  EXPECT_EQ(tavern.TavernName, "Emberhorn");
  const int start = TimeModel::StartingDateId();
  EXPECT_GE(tavern.DateIdWhenThiefAppears, start + 12);
  EXPECT_LE(tavern.DateIdWhenThiefAppears, start + 14);
}

// The scripted source hands out 13 and then 421, so the test also fixes the order of the draws:
// first the days until the thief, then the seed of the tavern's own generator.
TEST_F(TavernModelTest, TheThiefDateAndTheSeedComeFromTheEngineRandomSource) {
  services.SetRandom(std::make_unique<engine::ScriptedRandom>(std::vector<int>{13, 421}));
  TavernModel fresh;
  fresh.Init(true, true, AllSavableModels::TavernType::Base, 7, false);
  EXPECT_EQ(fresh.DateIdWhenThiefAppears, TimeModel::StartingDateId() + 13);

  // A generator with the same seed gives the same numbers only if it is asked for the same ranges
  // in the same order, so the two calls below mirror the tavern's calls one for one.
  engine::SystemRandom same(421);
  EXPECT_EQ(fresh.GetRandomInt(0, 1000), same.Next(0, 1000));
  // The random value is a whole number of hundredths: a draw of 37 becomes 0.37.
  const int k = same.Next(0, 100);
  EXPECT_FLOAT_EQ(fresh.GetRandomValue(), static_cast<float>(k) / 100.0f);
}

// The stored money and the reported money are kept apart because they differ in a sandbox game.
struct MoneyCase {
  bool sandbox;
  int moneyAfter;
  int reportedAfter;
};

class MoneyBooking : public TavernModelTest, public ::testing::WithParamInterface<MoneyCase> {};

TEST_P(MoneyBooking, EveryChangeIsBookedByReason) {
  const MoneyCase c = GetParam();
  tavern.IsSandbox = c.sandbox;
  int raised = 0;
  auto subscription = tavern.OnMoneyChanged.Subscribe([&raised] { ++raised; });

  // From 1000 the three changes give 1050, 1030 and -970, so money may fall below zero.
  tavern.ChangeMoney(50, SummaryItem::DrinksSold);
  tavern.ChangeMoney(-20, SummaryItem::Purchases);
  tavern.ChangeMoney(-2000, SummaryItem::Salaries);

  EXPECT_EQ(tavern.money, c.moneyAfter);
  EXPECT_EQ(tavern.GetMoney(), c.reportedAfter);
  // The event is raised for each change in a sandbox too, although the stored money stays the same
  // there.
  EXPECT_EQ(raised, 3);
  // Bookings keep their sign and order in both modes. The outcome total is given as a positive
  // number: 20 + 2000 = 2020.
  const auto& items = StatsModel::I()->Today().FinancialItems;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].ItemType, SummaryItem::DrinksSold);
  EXPECT_EQ(items[0].Value, 50);
  EXPECT_EQ(items[1].Value, -20);
  EXPECT_EQ(items[2].Value, -2000);
  EXPECT_EQ(StatsModel::I()->Today().TotalIncome(), 50);
  EXPECT_EQ(StatsModel::I()->Today().TotalOutcome(), 2020);
}

// In the sandbox row the stored 1000 is untouched and GetMoney reports a fixed 100000.
INSTANTIATE_TEST_SUITE_P(Sandbox, MoneyBooking,
                         ::testing::Values(MoneyCase{false, -970, -970}, MoneyCase{true, 1000, 100000}));

// A limit of -1 means unlimited. The name becomes part of the test's name, so it must be unique
// and made of letters and digits.
struct LimitCase {
  const char* name;
  int prefabId;
  std::vector<Research> researched;
  int limit;
};

class PurchaseLimits : public TavernModelTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(PurchaseLimits, FollowTheResearch) {
  const LimitCase c = GetParam();
  // Replaces the whole list, so research that came with the new game cannot raise a limit.
  root.TechTreeModelBase->ResearchedTechs = c.researched;
  EXPECT_EQ(tavern.GetMaximumQuantityForPrefabId(c.prefabId), c.limit);
}

// A limit starts from a base and grows with matching research: one bar plus Bar2 and Bar4 gives 3,
// even without a level between them. An unlimited technology overrides the sum. The rows also pin
// down what does not grow, such as the chopping table, which stays at 1 with Kitchen2 and
// SoupProps2.
INSTANTIATE_TEST_SUITE_P(
    Table, PurchaseLimits,
    ::testing::Values(
        LimitCase{"Bar", 25, {}, 1}, LimitCase{"BarWithBar2And4", 25, {Research::Bar2, Research::Bar4}, 3},
        LimitCase{"BarUnlimited", 25, {Research::Bar2, Research::UnlimitedBar}, -1},
        LimitCase{"Crate", 1000, {}, 2}, LimitCase{"CrateWithKitchen2", 1000, {Research::Kitchen2}, 4},
        LimitCase{"Stove", 1001, {}, 1}, LimitCase{"StoveWithFireplace2", 1001, {Research::Fireplace2}, 2},
        LimitCase{"ChoppingTable", 1002, {Research::Kitchen2, Research::SoupProps2}, 1},
        LimitCase{"Cauldron", 1005, {Research::SoupProps2}, 2},
        LimitCase{"CounterWithKitchen2", 1007, {Research::Kitchen2}, 2},
        LimitCase{"KitchenUnlimited", 1000, {Research::UnlimitedKitchen}, -1},
        LimitCase{"QuestPainting", 1200, {}, 1}, LimitCase{"AdventurersTable", 53, {}, 1},
        LimitCase{"MusiciansPodium", 54, {}, 4}, LimitCase{"Bench", 0, {}, -1},
        LimitCase{"Bed", 2000, {}, -1}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// The preview is the prop the player is still moving, so it must not use up the limit. With one
// placed podium and one preview the count is 1, and another may be bought.
TEST_F(TavernModelTest, CanBuyMorePropsCountsPlacedPropsButNotThePreview) {
  root.TechTreeModelBase->ResearchedTechs.clear();
  EXPECT_FALSE(tavern.CanBuyMoreProps(25)) << "the starting bar uses the one bar allowed";
  EXPECT_TRUE(tavern.CanBuyMoreProps(0));
  ASSERT_TRUE(tavern.AddNewPropState(Prop(7, 54, PropType::MusiciansPodium)));
  ASSERT_TRUE(tavern.AddNewPropState(Prop(TavernModel::FakePropId, 54, PropType::MusiciansPodium)));
  EXPECT_EQ(tavern.GetCountForPrefabId(54), 1);
  EXPECT_TRUE(tavern.CanBuyMoreProps(54));
}

// The counters treat the preview differently. Tables are counted without it, while bars and
// kitchen props include it, so a bar still being placed already makes two.
TEST_F(TavernModelTest, CountsLeaveThePreviewOutExceptBarsAndKitchenProps) {
  ASSERT_TRUE(tavern.AddNewPropState(Prop(TavernModel::FakePropId, 1, PropType::Table)));
  EXPECT_EQ(tavern.TablesOwned(), 1);
  EXPECT_EQ(tavern.BenchesOwned(), 2);
  EXPECT_EQ(tavern.LightsOwned(), 2);
  EXPECT_EQ(tavern.DecorationsOwned(), 0);
  // The argument is an index, not an id. Index 6 is the seventh entry, which is the preview just
  // added behind the six starting props.
  tavern.RemovePropState(6);

  ASSERT_TRUE(tavern.AddNewPropState(Prop(TavernModel::FakePropId, 25, PropType::Bar)));
  EXPECT_EQ(tavern.BarsOwned(), 2);
  tavern.RemovePropState(6);
  EXPECT_FALSE(tavern.IsKitchenPropOwned(KitchenPropType::Crate));
  ASSERT_TRUE(tavern.AddNewPropState(Prop(TavernModel::FakePropId, 1000, PropType::KitchenProp)));
  EXPECT_TRUE(tavern.IsKitchenPropOwned(KitchenPropType::Crate));
  // Asking for a kitchen prop that the catalogue does not hold is an error, not a plain no.
  EXPECT_THROW(tavern.IsKitchenPropOwned(KitchenPropType::Oven), std::runtime_error);
}

// KitchenPropsOwned must give the same answers as IsKitchenPropOwned for every type, including the
// exception for types outside the catalogue. The single question serves as the reference.
TEST_F(TavernModelTest, KitchenPropsOwnedAnswersAsTheSingleQuestion) {
  const auto& infos = VisualSettings::I()->KitchenPropInfos;
  ASSERT_GE(infos.size(), 3u);
  // Which catalogue entries get a prop, by bit: none, all, every other one, only the last.
  const unsigned all = (1u << infos.size()) - 1u;
  // With three entries, all is 7 and the cases are 0, 7, 5, 2 and 4. The two masks are eight bits
  // wide, so the every-other patterns reach the first eight entries.
  const unsigned cases[] = {0u, all, all & 0x55u, all & 0xAAu, 1u << (infos.size() - 1)};
  int nextId = 500;
  for (const unsigned placed : cases) {
    SCOPED_TRACE(placed);
    // Takes out what the previous case added; the starting props have ids 1 to 6 and stay. Going
    // from the back keeps the indices still to be visited valid while entries are removed.
    for (int i = static_cast<int>(tavern.PropStates.size()) - 1; i >= 0; --i) {
      if (tavern.PropStates[static_cast<std::size_t>(i)].Id >= 500) tavern.RemovePropState(i);
    }
    for (std::size_t i = 0; i < infos.size(); ++i) {
      // The preview prop counts as owned.
      const int id = i == 0 ? TavernModel::FakePropId : nextId++;
      // The shift binds tighter than the mask, so this reads bit i of placed.
      if (placed >> i & 1u) {
        ASSERT_TRUE(tavern.AddNewPropState(Prop(id, infos[i].PrefabId, PropType::KitchenProp)));
      }
    }
    KitchenPropsOwned owned(tavern);
    for (const KitchenPropType type : engine::EnumValues<KitchenPropType>()) {
      bool expected = false;
      // The exception decides the branch: if the reference throws, the other must throw as well,
      // and there is no value left to compare.
      try {
        expected = tavern.IsKitchenPropOwned(type);
      } catch (const std::runtime_error&) {
        EXPECT_THROW(owned.Has(type), std::runtime_error)
            << engine::EnumName(type) << " is not in the catalogue";
        continue;
      }
      EXPECT_EQ(owned.Has(type), expected) << engine::EnumName(type);
    }
  }
}

// Goes through adding, removing, changing, flipping and recolouring on the same list. After each
// step the lookup by id must still find the right entry, although removing shifts the positions
// behind it.
TEST_F(TavernModelTest, PropChangesKeepTheIdMapAndQualityInStep) {
  const int quality = tavern.Quality();
  const int fireplaceQuality = VisualSettings::I()->GetPropInfo(1104).Quality;
  ASSERT_TRUE(tavern.AddNewPropState(Prop(7, 1104, PropType::Decoration)));
  EXPECT_EQ(tavern.Quality(), quality + fireplaceQuality);
  EXPECT_FLOAT_EQ(tavern.PeoplePerMinuteFromDecoration(),
                  VisualSettings::I()->GetPropInfo(1104).NumberOfPeople / 10.0f);

  engine::LogCapture log;
  // The refusal has to leave the list at seven entries and log one error, so that an id stays a
  // unique key.
  EXPECT_FALSE(tavern.AddNewPropState(Prop(7, 0, PropType::Seat))) << "an id already placed is refused";
  EXPECT_EQ(tavern.PropStates.size(), 7u);
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);

  int changed = 0;
  auto subscription = tavern.PropStateChanged.Subscribe([&changed] { ++changed; });
  // Removes prop 1 at index 0, so the others move forward by one: prop 7 goes from index 6 to 5
  // and must still be found under its id.
  tavern.RemovePropState(0);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(tavern.GetPropState(1), nullptr);
  EXPECT_EQ(tavern.GetPropState(7)->PrefabId, 1104);

  PropState moved = *tavern.GetPropState(2);
  moved.X = 9;
  // Index 0 is right for prop 2 because prop 1 was removed in front of it.
  tavern.ChangePropState(0, moved);
  EXPECT_EQ(tavern.GetPropState(2)->X, 9);

  tavern.FlipProp(2);
  EXPECT_TRUE(tavern.GetPropState(2)->IsFlipped);
  tavern.FlipProp(12345);
  // Counts the removal, the changed state and the flip. Flipping an unknown id is ignored and
  // raises nothing.
  EXPECT_EQ(changed, 3);

  tavern.ChangePropColor(2, FurnitureColor::Blue);
  EXPECT_EQ(tavern.GetPropState(2)->Color, FurnitureColor::Blue);
  // Unlike flipping, colouring an unknown id throws.
  EXPECT_THROW(tavern.ChangePropColor(12345, FurnitureColor::Blue), std::runtime_error);
}

TEST_F(TavernModelTest, StageIsQualityInStepsOf500UpTo7) {
  // One decoration per case, whose catalogue quality is the case's quality.
  std::string entries;
  const int qualities[] = {0, 499, 500, 3499, 3600, 12000};
  // Writes six catalogue entries with prefab ids 500 to 505, with a comma in front of each one but
  // the first so that the array stays valid JSON.
  for (int i = 0; i < 6; ++i) {
    entries += std::string(i ? "," : "") + R"({"PropType":2,"PrefabId":)" + std::to_string(500 + i) +
               R"(,"LocalizationKey":"prop_decoration_plant","Width":1,"Height":1,"Quality":)" +
               std::to_string(qualities[i]) + "}";
  }
  // Swaps the catalogue before the props are placed, since their quality is looked up there by
  // prefab id.
  VisualSettings::SetInstance(VisualSettings::FromJson(
      R"({"BuyGoldColor":"#FFCF00","UpgradeGreen":"#C6F000","BoboGray":"#B0B0B0","Red":"#FF1111",)"
      R"("RoyalColor":"#C77DFF","Orange":"#FF5500","DecorationPropInfos":[)" +
      entries + "]}"));
  // The division drops the remainder: 499 gives 0, 500 gives 1 and 3499 gives 6. 3600 gives 7, and
  // 12000 would give 24 but is capped at 7.
  const int stages[] = {0, 0, 1, 6, 7, 7};
  for (int i = 0; i < 6; ++i) {
    // Writing the list directly bypasses the methods that keep the derived values in step, so the
    // refresh below is needed before quality and stage are read.
    tavern.PropStates = {Prop(1, 500 + i, PropType::Decoration)};
    tavern.RefreshDerivedState();
    EXPECT_EQ(tavern.Quality(), qualities[i]);
    EXPECT_EQ(tavern.Stage(), stages[i]) << qualities[i];
  }
  // Prefab 504 has a quality of 3600, so a preview counted by mistake would show clearly.
  tavern.PropStates = {Prop(TavernModel::FakePropId, 504, PropType::Decoration)};
  tavern.RefreshDerivedState();
  EXPECT_EQ(tavern.Quality(), 0) << "the preview adds no quality";
}

// The text shows seven times the rate: 110 becomes 770, which is above the cap and turns into a
// red 750, while 100 becomes 700 and reads the same in both versions.
TEST(TavernModelTexts, GuestsPerDayAreCappedInTheCappedText) {
  EXPECT_EQ(TavernModel::PeoplePerMinuteStringFor(110.0f), "770.0");
  EXPECT_EQ(TavernModel::PeoplePerMinuteStringCappedFor(110.0f), "<color=#FF1111>750</color>");
  EXPECT_EQ(TavernModel::PeoplePerMinuteStringFor(100.0f), "700.0");
  EXPECT_EQ(TavernModel::PeoplePerMinuteStringCappedFor(100.0f), "700.0");
  EXPECT_EQ(TavernModel::PeoplePerMinuteStringFor(0.5f), "3.5");
}

// Storeys count from 0, so the first floor is 0 and the sixth is 5. The value -1 stands for no
// particular floor and must not be used as an index.
TEST(TavernModelFloors, FloorToServeMapsToAStoreyIndex) {
  EXPECT_EQ(TavernModel::FloorToServeToLevel(FloorToServeEnum::AllFloors), -1);
  EXPECT_EQ(TavernModel::FloorToServeToLevel(FloorToServeEnum::First), 0);
  EXPECT_EQ(TavernModel::FloorToServeToLevel(FloorToServeEnum::Fourth), 3);
  EXPECT_EQ(TavernModel::FloorToServeToLevel(FloorToServeEnum::Sixth), 5);
  try {
    // Uses try and catch because the message is checked as well as the exception; FAIL covers the
    // case where nothing is thrown.
    TavernModel::FloorToServeToLevel(static_cast<FloorToServeEnum>(7));
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "No level for enum 7");
  }
}

class Bands : public TavernModelTest {
 protected:
  // Fixes today as day 10. A booking that starts on day 10 or earlier is playing, and one for day
  // 11 is tomorrow's.
  void SetUp() override { root.TimeModel->CurrentDateId = 10; }
  MusicianSchedule Booking(int podium, BandType band, MusicianClothesColor color, int start) {
    MusicianSchedule b;
    b.PodiumId = podium;
    b.BandType = band;
    b.Color = color;
    b.StartDate = start;
    return b;
  }
};

// A band that has started plays until the day ends, so replacing it marks it and adds a second
// booking for day 11. A booking that has not started has nothing to finish and is swapped at once,
// which keeps the list at two. Booking no band removes the waiting entry and leaves the marked
// one.
TEST_F(Bands, ReplacingAPlayingBandMarksItAndBooksTheNewOneForTomorrow) {
  tavern.ScheduledMusicians.push_back(Booking(7, BandType::OneMember, MusicianClothesColor::Red, 9));

  tavern.ScheduleBand(7, BandType::TwoMembers);
  ASSERT_EQ(tavern.ScheduledMusicians.size(), 2u);
  EXPECT_TRUE(tavern.ScheduledMusicians[0].ShouldBeDeleted);
  EXPECT_EQ(tavern.ScheduledMusicians[1].BandType, BandType::TwoMembers);
  EXPECT_EQ(tavern.ScheduledMusicians[1].StartDate, 11);
  EXPECT_EQ(tavern.ScheduledMusicians[1].Color, MusicianClothesColor::Red)
      << "the podium's own bookings are ignored";

  tavern.ScheduleBand(7, BandType::ThreeMembers);
  ASSERT_EQ(tavern.ScheduledMusicians.size(), 2u) << "the booking not yet started is replaced at once";
  EXPECT_EQ(tavern.ScheduledMusicians[1].BandType, BandType::ThreeMembers);

  tavern.ScheduleBand(7, BandType::None);
  ASSERT_EQ(tavern.ScheduledMusicians.size(), 1u);
  EXPECT_TRUE(tavern.ScheduledMusicians[0].ShouldBeDeleted) << "the playing band ends with the day";
}

// Colours are tried in the order red, purple, green, gray, skipping those used by other podiums.
// Podium 3 therefore gets green, while podium 1 may keep red because its own booking does not
// count. Once all four are taken, a podium with an ending band reuses that band's colour, and the
// last resort is red.
TEST_F(Bands, ColoursGoToTheFirstFreeOneOfOtherPodiums) {
  tavern.ScheduledMusicians = {Booking(1, BandType::OneMember, MusicianClothesColor::Red, 5),
                               Booking(2, BandType::OneMember, MusicianClothesColor::Purple, 5)};
  EXPECT_EQ(tavern.GetNextBandColor(3), MusicianClothesColor::Green);
  EXPECT_EQ(tavern.GetNextBandColor(1), MusicianClothesColor::Red);
  tavern.ScheduledMusicians.push_back(Booking(4, BandType::OneMember, MusicianClothesColor::Green, 5));
  tavern.ScheduledMusicians.push_back(Booking(5, BandType::OneMember, MusicianClothesColor::Gray, 5));
  auto ending = Booking(3, BandType::OneMember, MusicianClothesColor::Gray, 5);
  ending.ShouldBeDeleted = true;
  tavern.ScheduledMusicians.push_back(ending);
  EXPECT_EQ(tavern.GetNextBandColor(3), MusicianClothesColor::Gray)
      << "all taken: the podium's ending colour";
  EXPECT_EQ(tavern.GetNextBandColor(6), MusicianClothesColor::Red) << "all taken, nothing ending: Red";
}

// An id is ten times the podium plus the place in the band, so podium 3 gives 30 to 33. Bands on
// different podiums thus do not share ids.
TEST_F(Bands, MusiciansOfABandHaveIdsFromTheirPodium) {
  const auto band =
      TavernModel::GetMusiciansForBand(Booking(3, BandType::FourMembers, MusicianClothesColor::Green, 1));
  ASSERT_EQ(band.size(), 4u);
  const MusicianType types[] = {MusicianType::Lute, MusicianType::Recorder, MusicianType::Violin,
                                MusicianType::Drum};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(band[k].Id, 30 + k);
    EXPECT_EQ(band[k].Type, types[k]);
    EXPECT_EQ(band[k].Color, MusicianClothesColor::Green);
  }
  EXPECT_EQ(
      TavernModel::GetMusiciansForBand(Booking(3, BandType::OneMember, MusicianClothesColor::Red, 1)).size(),
      1u);
  EXPECT_TRUE(
      TavernModel::GetMusiciansForBand(Booking(3, BandType::None, MusicianClothesColor::Red, 1)).empty());
}

// Podium 7 is on storey 1 and podium 8 on storey 0, so the bonus seconds can be checked for each
// storey.
TEST_F(Bands, BonusesCountStartedBookingsOnly) {
  ASSERT_TRUE(tavern.AddNewPropState(Prop(7, 54, PropType::MusiciansPodium, 1)));
  ASSERT_TRUE(tavern.AddNewPropState(Prop(8, 54, PropType::MusiciansPodium, 0)));
  auto ending = Booking(7, BandType::TwoMembers, MusicianClothesColor::Red, 10);
  ending.ShouldBeDeleted = true;
  // On day 10 the band marked as ending still counts, while the one for day 11 does not yet.
  // Podium 99 has no prop.
  tavern.ScheduledMusicians = {ending, Booking(8, BandType::OneMember, MusicianClothesColor::Purple, 8),
                               Booking(7, BandType::FourMembers, MusicianClothesColor::Green, 11),
                               Booking(99, BandType::OneMember, MusicianClothesColor::Gray, 3)};
  // The booking for podium 99 still counts here, which is why the one-member bonus appears twice.
  // The bonus seconds below depend on the podium's storey and leave it out.
  EXPECT_FLOAT_EQ(tavern.PeoplePerMinuteBonusFromMusicians(),
                  StaffSettings::GetBonusPeoplePerMinute(BandType::TwoMembers) +
                      2 * StaffSettings::GetBonusPeoplePerMinute(BandType::OneMember));
  EXPECT_EQ(tavern.GetBonusSecondsFromMusicians(1), StaffSettings::GetBonusSeconds(BandType::TwoMembers));
  EXPECT_EQ(tavern.GetBonusSecondsFromMusicians(0), StaffSettings::GetBonusSeconds(BandType::OneMember))
      << "a booking whose podium is gone adds nothing";
  // Drops both bookings of podium 7, the ending one and the one for tomorrow, leaving those of
  // podiums 8 and 99.
  tavern.RemovedScheduledBand(7);
  EXPECT_EQ(tavern.ScheduledMusicians.size(), 2u);
}

// Bands and staff follow different rules at the start of a day. The remaining band is paid even
// from 0 and pushes the money below zero, while the waitress's salary of 30 is not taken. The
// single booked item is therefore the band's, entered under salaries.
TEST_F(Bands, TheNewDayDropsEndedBandsAndPaysTheOthersWhateverTheMoney) {
  tavern.money = 0;
  auto ending = Booking(7, BandType::TwoMembers, MusicianClothesColor::Red, 9);
  ending.ShouldBeDeleted = true;
  tavern.ScheduledMusicians = {ending, Booking(8, BandType::ThreeMembers, MusicianClothesColor::Purple, 9)};
  StaffInfo waitress;
  waitress.Type = StaffType::Waitress;
  waitress.Id = 1;
  waitress.Salary = 30;
  root.StaffModelBase->StaffInfos.push_back(waitress);

  // The day is started through the time model, so the test also covers the path from there to the
  // tavern.
  root.TimeModel->StartNewDay();

  ASSERT_EQ(tavern.ScheduledMusicians.size(), 1u);
  EXPECT_EQ(tavern.ScheduledMusicians[0].PodiumId, 8);
  EXPECT_EQ(tavern.money, -StaffSettings::GetBandCost(BandType::ThreeMembers)) << "no salaries without money";
  const auto& items = StatsModel::I()->Today().FinancialItems;
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].ItemType, SummaryItem::Salaries);
}

class Beds : public TavernModelTest {
 protected:
  // A room that earns exactly one star. The bed tests divide prices by its value of 1100, so a
  // change to its props moves the ratios they rely on.
  RoomData OneStarRoom() {
    RoomData room;
    room.HasWardrobe = true;
    room.HasDoor = true;
    room.NumberOfWindows = 1;
    room.NumberOfDecorations = 1;
    room.NumberOfBeds = 1;
    // 500 + 250 + 150 = 900.
    room.PropsInside = {Prop(20, 1104, PropType::Decoration), Prop(21, 1102, PropType::Decoration),
                        Prop(22, 1103, PropType::Decoration)};
    return room;
  }
  // Appends a price, so it suits a bed without one. Tests that change a price assign the whole
  // list instead.
  void Price(int bedId, int price) { tavern.BedPrices.push_back(BedPriceData{bedId, price}); }
};

// 60 over 1100 is about 0.055. In the scaled version a second bed multiplies the ratio by 1.5, to
// about 0.082, so the same price weighs more in a shared room.
TEST_F(Beds, TheRatioIsThePriceOverTheRoomsCappedValue) {
  const RoomData room = OneStarRoom();
  ASSERT_EQ(room.NumberOfStars(), 1);
  EXPECT_FLOAT_EQ(tavern.GetBedCostToRoomRatio(room, nullptr, 60), 60.0f / 1100.0f);
  RoomData twoBeds = room;
  twoBeds.NumberOfBeds = 2;
  EXPECT_FLOAT_EQ(tavern.GetBedCostToRoomRatioScaled(twoBeds, nullptr, 60), 60.0f / 1100.0f * 1.5f);
}

// Cheap beds are certain to be taken and dear ones are not taken at all: 55 / 1100 = 0.05 gives 1,
// and 276 / 1100, about 0.251, gives 0. Between the two the chance lies strictly inside the range.
TEST_F(Beds, TheChanceFollowsTheRatioBands) {
  const PropState bed = Prop(30, 2000, PropType::Bed);
  const RoomData room = OneStarRoom();
  Price(30, 55);  // 0.05
  EXPECT_EQ(tavern.GetChanceForBedToBeOccupied(room, bed), 1.0f);
  tavern.BedPrices = {BedPriceData{30, 276}};  // just above 0.25
  EXPECT_EQ(tavern.GetChanceForBedToBeOccupied(room, bed), 0.0f);
  // The price of another bed stands first, so the lookup has to go by bed id and not by position.
  tavern.BedPrices = {BedPriceData{31, 5}, BedPriceData{30, 165}};  // 0.15
  const float chance = tavern.GetChanceForBedToBeOccupied(room, bed);
  EXPECT_GT(chance, 0.0f);
  EXPECT_LT(chance, 1.0f);
}

// The price label of a bed in a room worth 1100: the bands' edges belong to the green band, and a
// ratio that is not a number (a room without value, price 0) to the red one.
TEST_F(Beds, ThePriceRatingFollowsTheBands) {
  const PropState bed = Prop(30, 2000, PropType::Bed);
  const VisualSettings& colours = *VisualSettings::I();
  struct Case {
    int price;
    bool worthless;
    engine::Color colour;
    const char* key;
  };
  // 43 / 1100 is about 0.039, just under the green band, and 44 is exactly its lower edge at 0.04.
  // The last row uses an empty room, where the price of 0 is divided by 0.
  const std::vector<Case> cases = {
      {43, false, colours.Orange, "roomInfoPopup_tooltipLow"},
      {44, false, colours.UpgradeGreen, "roomInfoPopup_tooltipGreat"},   // 0.04
      {132, false, colours.UpgradeGreen, "roomInfoPopup_tooltipGreat"},  // 0.12
      {143, false, colours.Orange, "roomInfoPopup_tooltipBitHigh"},      // 0.13
      {165, false, colours.Red, "roomInfoPopup_tooltipTooHigh"},         // 0.15
      {0, true, colours.Red, "roomInfoPopup_tooltipTooHigh"},
  };
  for (const Case& c : cases) {
    const RoomData room = c.worthless ? RoomData{} : OneStarRoom();
    // The chance reads the price from this list while the label takes it as an argument, so both
    // must be given the same number.
    tavern.BedPrices = {BedPriceData{30, c.price}};
    EXPECT_EQ(HotelSettings::GetColorOfPriceLabel(room, bed, c.price), c.colour) << c.price;
    // The expected text is built from the model's own chance, rounded to a whole percent, so the
    // test checks the choice of message and not a fixed sentence.
    const int percent = engine::Mathf::RoundToInt(tavern.GetChanceForBedToBeOccupied(room, bed) * 100.0f);
    EXPECT_EQ(HotelSettings::GetTooltipMessage(room, bed, c.price),
              engine::Format(LocalizationModel::GetText(c.key), percent))
        << c.price;
  }
  tavern.BedPrices = {BedPriceData{30, 44}};
  EXPECT_NE(HotelSettings::GetTooltipMessage(OneStarRoom(), bed, 44).find("100%"), std::string::npos);
}

// Dividing by a room value of 0 gives not-a-number for a price of 0 and infinity for a price of
// 40. Comparisons with not-a-number are false, so the chance has to come out as 0 without relying
// on the band checks alone.
TEST_F(Beds, ARoomWithoutStarsNeverRents) {
  const PropState bed = Prop(30, 2000, PropType::Bed);
  RoomData room;
  room.NumberOfBeds = 1;
  EXPECT_EQ(tavern.GetChanceForBedToBeOccupied(room, bed), 0.0f) << "price 0 over value 0";
  Price(30, 40);
  EXPECT_EQ(tavern.GetChanceForBedToBeOccupied(room, bed), 0.0f);
}

// Starts a new game so that the other global models exist. Two of the tests then fill a model of
// their own and run Init with its first argument false, where a fresh tavern passes true.
class LoadedTavern : public CoreTest {
 protected:
  LoadedTavern() { AllSavableModels::NewGame(false); }
};

TEST_F(LoadedTavern, OldSavesGetDefaultColoursAndUnknownPropsAreDropped) {
  TavernModel loaded;
  // Prefab 9999 is not in the catalogue, so prop 2 is expected to go.
  loaded.PropStates = {Prop(1, 0, PropType::Seat), Prop(2, 9999, PropType::Seat),
                       Prop(3, 1, PropType::Table)};
  loaded.PropStates[2].Color = FurnitureColor::Blue;
  loaded.PropStates.push_back(Prop(4, 1100, PropType::Decoration));
  loaded.HighestPropId = 5;
  loaded.Init(false, true, AllSavableModels::TavernType::Base, 0, false);
  ASSERT_EQ(loaded.PropStates.size(), 3u);
  // The positions have moved up: prop 3, filled in at index 2 with blue, is now at index 1 because
  // prop 2 was dropped.
  EXPECT_EQ(loaded.PropStates[0].Color, FurnitureColor::Orange);
  EXPECT_EQ(loaded.PropStates[1].Color, FurnitureColor::Blue) << "a chosen colour stays";
  EXPECT_EQ(loaded.PropStates[2].Color, FurnitureColor::None) << "an entry without a default colour";
  EXPECT_EQ(loaded.GetPropState(2), nullptr);
  EXPECT_EQ(loaded.TavernName, "Emberhorn");
}

TEST_F(LoadedTavern, ValuesOutOfRangeAreCorrectedOnce) {
  TavernModel loaded;
  // Of the five props, the first with id 1 and the one with id 12 survive. The others repeat an
  // id, stand on storey 9 or have an undefined type.
  loaded.PropStates = {Prop(1, 0, PropType::Seat), Prop(1, 0, PropType::Seat), Prop(2, 0, PropType::Seat, 9),
                       Prop(3, 0, static_cast<PropType>(40)), Prop(12, 1, PropType::Table)};
  loaded.PropStates[0].Rotation = 45;
  loaded.PropStates[4].Color = static_cast<FurnitureColor>(77);
  loaded.HighestPropId = 4;
  loaded.RemovableObjects = {Prop(1, 0, PropType::RemovableObject), Prop(2, 0, PropType::RemovableObject)};
  // A total below the two objects still present would make the price negative: 100 * (0 - 2 + 1) =
  // -100. The total has to be raised to 2, which gives the 100 expected below.
  loaded.NumberOfRemovableObjectsTotal = 0;
  loaded.DeltaDrinkPrice = -3;
  engine::LogCapture log;
  loaded.Init(false, true, AllSavableModels::TavernType::Base, 7, false);

  ASSERT_EQ(loaded.PropStates.size(), 2u) << "repeated id, storey 9 and an unknown type are dropped";
  EXPECT_EQ(loaded.PropStates[0].Rotation, 0);
  EXPECT_EQ(loaded.PropStates[1].Color, FurnitureColor::None);
  // One above the largest id that was kept, 12, in place of the stored 4, which would have handed
  // out 12 again later.
  EXPECT_EQ(loaded.HighestPropId, 13) << "new ids do not collide with loaded ones";
  EXPECT_EQ(loaded.GetRemovePrice(), 100) << "removing never pays the player";
  EXPECT_EQ(loaded.DeltaDrinkPrice, 0);
  // The corrections are reported together in one error, however many fields were wrong.
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
}

// The price is 100 for each object already removed plus 100 for the next one. With 2 of 5 left
// that is 100 * (5 - 2 + 1) = 400, and after one more removal it is 500, so each removal costs
// more than the last.
TEST_F(LoadedTavern, TheRemovalPriceCountsDownFromTheTotal) {
  TavernModel& tavern = *TavernModel::I();
  tavern.NumberOfRemovableObjectsTotal = 5;
  tavern.RemovableObjects = {Prop(50, 0, PropType::RemovableObject), Prop(51, 0, PropType::RemovableObject)};
  EXPECT_EQ(tavern.GetRemovePrice(), 400);
  int removed = 0;
  auto subscription = tavern.OnRemovableObjectRemoved.Subscribe([&removed] { ++removed; });
  tavern.RemoveRemovableObject(50);
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(tavern.GetRemovePrice(), 500);
}

}  // namespace
