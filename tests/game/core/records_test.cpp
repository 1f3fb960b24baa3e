/*
 * Checks the plain records and helpers beneath the tavern game: turned props, saved employees and
 * walls, staff values, party sizes, dish classes, shuffles and state that isn't saved. Records are
 * built by hand, read through their methods and, for the saved ones, sent through JSON to pin key
 * order and defaults. Staff values depend on the curves in StaffSettings, party values on the
 * researched floors and shuffles on the current date, so those tests create the game services
 * before anything else.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math/Mathf.h"
#include "game/core/AllSavableModels.h"
#include "game/core/CollectionUtil.h"
#include "game/core/DrinksModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/PartyData.h"
#include "game/core/StaffSettings.h"
#include "game/core/TavernData.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TimeModel.h"
#include "game/core/UtilExtensionMethods.h"
#include "game/core/VisualSettings.h"
#include "tests/support/GameTestServices.h"

namespace {

using Food = FoodsModel::FoodType;

// The rotation is compared as it stands, not reduced to a full turn: 450 degrees faces the same
// way as 90 but does not swap the sides, and neither does -90.
TEST(PropStates, OnlyQuarterTurnsSwapTheSides) {
  struct Case {
    int rotation, worldWidth, worldHeight;
  };
  PropState state;
  state.Width = 3;
  state.Height = 1;
  for (const Case c :
       {Case{0, 3, 1}, Case{90, 1, 3}, Case{180, 3, 1}, Case{270, 1, 3}, Case{-90, 3, 1}, Case{450, 3, 1}}) {
    state.Rotation = c.rotation;
    EXPECT_EQ(state.WorldWidth(), c.worldWidth) << c.rotation;
    EXPECT_EQ(state.WorldHeight(), c.worldHeight) << c.rotation;
  }
}

TEST(SavedRecords, GuardsWriteTheirEmployeeFieldsFirst) {
  GuardInfo guard;
  guard.Type = StaffType::Guard;
  guard.Helmet = 2;
  guard.BodyArmor = 1;
  guard.Weapon = 3;
  guard.IsHelmetBought = {true, true, false, false};
  // The terms are the squares of the helmet, armor and weapon values: 2 gives 4, 1 gives 1 and 3
  // gives 9, 14 together.
  EXPECT_EQ(guard.GetPower(), 4 + 1 + 9);
  // Parsed with the ordered type because the default JSON object sorts its keys, which would hide
  // the order in which they were written.
  const auto document = engine::ordered_json::parse(engine::ToJson(guard));
  std::vector<std::string> keys;
  for (const auto& item : document.items())
    keys.push_back(item.key());
  // 21 employee keys at indexes 0 to 20, then 6 guard keys. A field added to the employee record
  // shifts the guard's block and must be reflected here.
  ASSERT_EQ(keys.size(), 27u);
  EXPECT_EQ(keys.front(), "Type");
  EXPECT_EQ(keys[20], "Stats");
  EXPECT_EQ(std::vector<std::string>(keys.begin() + 21, keys.end()),
            (std::vector<std::string>{"Helmet", "BodyArmor", "Weapon", "IsHelmetBought", "IsBodyArmorBought",
                                      "IsWeaponBought"}));
  const auto back = engine::FromJson<GuardInfo>(engine::ToJson(guard));
  EXPECT_EQ(back.IsHelmetBought, guard.IsHelmetBought);
  EXPECT_EQ(back.GetPower(), 14);
}

TEST(SavedRecords, WallsWithoutAStoreyReadAsTheGroundFloor) {
  // The text has no Level key. Although the wall stands at y = 4, its storey is not worked out
  // from the height but stays at the default 0.
  const auto wall = engine::FromJson<WallData>(
      R"({"StructureType":3,"Position":{"x":-16,"y":4,"z":-6},"WallType0":2,"WallType1":5,"Rotation":90})");
  EXPECT_EQ(wall.StructureType, StructureType::Window);
  EXPECT_EQ(wall.Position, engine::Vec3(-16, 4, -6));
  EXPECT_EQ(wall.WallType0, WallType::Wood);
  EXPECT_EQ(wall.WallType1, WallType::NormalBeam);
  EXPECT_EQ(wall.Level, 0);
  // A floor, in contrast, stores no storey here and derives it from its height; the small offset
  // in 4.02 must not disturb the result of 1.
  FloorData floor;
  floor.Position = {0, 4.02f, 0};
  EXPECT_EQ(floor.Level(), 1);
}

TEST(SavedRecords, WallTestsByStructureType) {
  // Columns: morph, wall props, painted, pillar props, short.
  struct Row {
    StructureType type;
    bool morph, wallProps, painted, pillarProps, isShort;
  };
  // Names are no guide to the last column: ShortWall does not count as short, while
  // ShortWallShortPillar and both fences do. Mesh is the one type here that takes pillar props
  // without being paintable.
  const Row rows[] = {
      {StructureType::None, false, false, false, false, false},
      {StructureType::Wall, true, true, true, true, false},
      {StructureType::Door, true, true, true, true, false},
      {StructureType::Window, true, true, true, true, false},
      {StructureType::ShortWall, false, false, true, true, false},
      {StructureType::ShortWallShortPillar, false, false, true, false, true},
      {StructureType::Arch, false, false, true, true, false},
      {StructureType::ArchFence, false, false, true, true, false},
      {StructureType::Mesh, false, false, false, true, false},
      {StructureType::FenceWooden, false, false, false, false, true},
      {StructureType::FenceNice, false, false, false, false, true},
  };
  for (const Row& r : rows) {
    WallData wall;
    wall.StructureType = r.type;
    const int t = static_cast<int>(r.type);
    EXPECT_EQ(wall.CanMorphToWallWindowDoor(), r.morph) << t;
    EXPECT_EQ(wall.CanSupportWallProps(), r.wallProps) << t;
    EXPECT_EQ(wall.CanBePainted(), r.painted) << t;
    // The static form takes just the type, and has to agree with the member for every row.
    EXPECT_EQ(WallData::CanBePaintedImpl(r.type), r.painted) << t;
    EXPECT_EQ(wall.CanSupportPillarProps(), r.pillarProps) << t;
    EXPECT_EQ(wall.IsShort(), r.isShort) << t;
  }
}

// Members are constructed in the order they are declared, so services must stay above settings,
// which is fetched when the fixture is built.
class StaffRecords : public ::testing::Test {
 protected:
  // The id is fixed at 12 because one of the expected error messages contains it. Passing no stats
  // gives an employee on whom the fallbacks and exceptions can be tried.
  static StaffInfo Employee(StaffType type, std::vector<Stat> stats, std::vector<TraitEnum> traits = {}) {
    StaffInfo info;
    info.Type = type;
    info.Id = 12;
    info.Stats = std::move(stats);
    info.Traits = std::move(traits);
    return info;
  }
  // Repeats the rounding expected of the staff methods so that results can be compared exactly.
  // For example 1.26 becomes 12.6, then 13, then 1.3.
  static float Tenths(float v) { return static_cast<float>(engine::Mathf::RoundToInt(v * 10)) / 10; }
  // The finer rounding is for the pouring speed, the one value below that keeps two decimals.
  static float Hundredths(float v) { return static_cast<float>(engine::Mathf::RoundToInt(v * 100)) / 100; }

  testsupport::GameTestServices services;
  const StaffSettings& settings = *StaffSettings::I();
};

TEST_F(StaffRecords, SpeedsComeFromTheStatCurvesInTenths) {
  // A curve is evaluated at points divided by that stat's own maximum: 5 of 5 gives 1.0, 2 of 5
  // gives 0.4 and 1 of 4 gives 0.25. The tip bonus skips the curve and returns the points.
  const auto waitress =
      Employee(StaffType::Waitress,
               {Stat(StatType::ClimbingStairsSpeed, 5, 5), Stat(StatType::WalkingSpeedEmptyHanded, 2, 5),
                Stat(StatType::WalkingSpeedCarrying, 1, 4), Stat(StatType::TipBonus, 3, 5)});
  EXPECT_EQ(waitress.StairClimbingSpeed(), Tenths(settings.StatWaitressClimbingStairs.Evaluate(1.0f)));
  EXPECT_EQ(waitress.WalkingSpeedEmptyHanded(),
            Tenths(settings.StatWaitressWalkingSpeedEmpty.Evaluate(0.4f)));
  EXPECT_EQ(waitress.WalkingSpeedCarrying(),
            Tenths(settings.StatWaitressWalkingSpeedCarrying.Evaluate(0.25f)));
  EXPECT_EQ(waitress.TipBonus(), 3);

  const auto bartender = Employee(StaffType::Bartender, {Stat(StatType::DrinkFillingSpeed, 3, 5),
                                                         Stat(StatType::NumberOfDrinksToCarry, 2, 4)});
  // Without a stair stat the speed falls back to 2, and without a tip stat the bonus is 0; neither
  // case throws.
  EXPECT_EQ(bartender.StairClimbingSpeed(), 2.0f);
  EXPECT_EQ(bartender.TipBonus(), 0);
  EXPECT_EQ(bartender.DrinkPourSpeed(), Hundredths(settings.StatBartenderDrinkFillingSpeed.Evaluate(0.6f)));
  EXPECT_EQ(bartender.NumberOfDrinksToCarry(), 2);

  const auto scientist = Employee(StaffType::Scientist, {Stat(StatType::ReadingSpeed, 1, 2)});
  EXPECT_EQ(scientist.ReadingSpeed(), Tenths(settings.StatScientistReadingSpeed.Evaluate(0.5f)));
  // A scientist lacking the reading stat gets 0 instead of an exception, unlike the missing stats
  // that raise messages further down.
  EXPECT_EQ(Employee(StaffType::Scientist, {}).ReadingSpeed(), 0.0f);
  EXPECT_EQ(Employee(StaffType::Waitress, {}).StairClimbingSpeed(), 2.0f);
}

TEST_F(StaffRecords, ChefsCarryAtThreeQuartersUnlessTheTraitSaysOtherwise) {
  const auto chef = Employee(StaffType::Chef, {Stat(StatType::TotalSpeed, 4, 5)});
  const float empty = Tenths(settings.StatChefSpeed.Evaluate(0.8f));
  EXPECT_EQ(chef.WalkingSpeedEmptyHanded(), empty);
  // The three quarters apply to the speed already rounded to tenths, and the product isn't rounded
  // again. That is why this comparison allows for float error while the one above is exact.
  EXPECT_FLOAT_EQ(chef.WalkingSpeedCarrying(), empty * 0.75f);
  // Same stat and points as before, so the trait alone accounts for the difference.
  const auto strong =
      Employee(StaffType::Chef, {Stat(StatType::TotalSpeed, 4, 5)}, {TraitEnum::NoSpeedLossWhenCarry});
  EXPECT_FLOAT_EQ(strong.WalkingSpeedCarrying(), empty);
}

TEST_F(StaffRecords, ChefBonusesAddTwoForTheMatchingTrait) {
  const auto chef =
      Employee(StaffType::Chef, {Stat(StatType::DessertMaking, 3, 5), Stat(StatType::SoupMaking, 1, 5)},
               {TraitEnum::DessertsExtra, TraitEnum::MainCourseExtra});
  // Three points plus two for the matching trait. The soup stat below has no matching trait and
  // keeps its single point.
  EXPECT_EQ(chef.DessertBonus(), 5);
  EXPECT_EQ(chef.MainCourseBonus(), 0) << "no stat, no bonus";
  EXPECT_EQ(chef.SoupBonus(), 1);
  // The stat is present but the employee is no chef, so it counts for nothing.
  EXPECT_EQ(Employee(StaffType::Waitress, {Stat(StatType::DessertMaking, 3, 5)}).DessertBonus(), 0);
}

TEST_F(StaffRecords, MissingStatsRaiseTheirMessages) {
  // Returns the exception's text, or a marker when nothing was thrown, so a call that unexpectedly
  // succeeds fails the comparison with a readable value. Other exception types pass through and
  // fail the test.
  auto message = [](auto&& call) {
    try {
      call();
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string("no exception");
  };
  const auto waitress = Employee(StaffType::Waitress, {});
  const auto guard = Employee(StaffType::Guard, {});
  EXPECT_EQ(message([&] { waitress.NumberOfDrinksToCarry(); }),
            "Could not find stat of type NumberOfDrinks for staff Waitress with id 12");
  EXPECT_EQ(message([&] { guard.WalkingSpeedCarrying(); }),
            "No stat for walking speed while carrying for staff type Guard");
  EXPECT_EQ(message([&] { waitress.DrinkPourSpeed(); }), "Type Waitress doesn't know how to pour drinks");
  // Only the staff type's name is looked for, which leaves the rest of the wording free to change.
  EXPECT_NE(message([&] { guard.WalkingSpeedEmptyHanded(); }).find("Guard"), std::string::npos);
}

TEST_F(StaffRecords, AddStatAndDocks) {
  auto info = Employee(StaffType::Bartender, {Stat(StatType::DrinkFillingSpeed, 5, 5)});
  info.AddStat(StatType::DrinkFillingSpeed);
  EXPECT_EQ(info.FindStat(StatType::DrinkFillingSpeed)->Points, 6) << "no check against the maximum";
  // Raising a stat the employee does not have changes nothing; it is not created, so the list
  // still has one entry.
  info.AddStat(StatType::TipBonus);
  EXPECT_EQ(info.Stats.size(), 1u);
  info.SetDock(4, 1);
  EXPECT_EQ(info.DockPropId, 4);
  EXPECT_EQ(info.DockIndex, 1);
}

class Parties : public ::testing::Test {
 protected:
  // root is a reference to the game returned by NewGame, not a copy. The services member is
  // declared before it and therefore exists when the game is created.
  Parties() : root(AllSavableModels::NewGame(false)) {}
  // Accepts 0 to 5, the number of entries in the table. The list is cleared first, so the levels
  // don't add up between calls: SetLevel(2) leaves exactly Floor2 and Floor3.
  void SetLevel(int floors) {
    using R = TechTreeModel::TechTreeResearchType;
    const R kinds[] = {R::Floor2, R::Floor3, R::Floor4, R::Floor5, R::Floor6};
    root.TechTreeModelBase->ResearchedTechs.clear();
    for (int i = 0; i < floors; ++i)
      root.TechTreeModelBase->ResearchedTechs.push_back(kinds[i]);
  }
  testsupport::GameTestServices services;
  AllSavableModels& root;
};

TEST_F(Parties, GuestsAndRewardsGrowWithTheResearchedFloors) {
  // The counts are base values. At level 2 the rare and gold guests triple, 3 to 9 and 2 to 6,
  // while the single royal guest stays 1; the reward triples too, from 100 to 300.
  const PartyData party(PartyType::Pirate, 3, 2, 1, {DrinksModel::DrinkType::Ale}, 8, 100, 900,
                        {FoodsModel::IngredientType::Ham}, 1.3f, Food::Ham, 40);
  SetLevel(2);
  ASSERT_EQ(TechTreeModel::I()->MaxLevel(), 2);
  EXPECT_EQ(party.NumberOfRareGuests(), 9);
  EXPECT_EQ(party.NumberOfGoldGuests(), 6);
  EXPECT_EQ(party.NumberOfRoyalGuests(), 1);
  EXPECT_EQ(party.TotalGuests(), 16);
  // 16 guests times the ratio 1.3 is 20.8, which is then rounded to whole tens.
  EXPECT_EQ(party.IngredientsRequirementAmount(), 20) << "the nearest ten to 20.8";
  EXPECT_EQ(party.Reward(), 300);
  EXPECT_EQ(party.PricePerDrink(), 10);
  EXPECT_EQ(party.TitleColor(), VisualSettings::I()->RoyalColor) << "royal guests win over gold ones";

  // With no extra floor the base values come through: 3 + 2 + 1 guests and a reward of 100. The
  // parties below are also judged at this level.
  SetLevel(0);
  EXPECT_EQ(party.TotalGuests(), 6);
  EXPECT_EQ(party.Reward(), 100);
  // No royal guests, so the gold colour shows. The next party has only rare guests and falls back
  // to gray.
  const PartyData gold(PartyType::Viking, 0, 4, 0, {}, 5, 10, 0, {}, 0.25f, Food::None, 3);
  EXPECT_EQ(gold.TitleColor(), VisualSettings::I()->BuyGoldColor);
  const PartyData plain(PartyType::Regular, 20, 0, 0, {}, 4, 200, 400, {}, 1.0f, Food::None, 3);
  EXPECT_EQ(plain.TitleColor(), VisualSettings::I()->BoboGray);
  EXPECT_EQ(plain.IngredientsRequirementAmount(), 20);
  // 25 guests at a ratio of 1 lie exactly between 20 and 30, the case where the rounding rule
  // decides.
  const PartyData halfway(PartyType::Regular, 25, 0, 0, {}, 4, 200, 400, {}, 1.0f, Food::None, 3);
  EXPECT_EQ(halfway.IngredientsRequirementAmount(), 20) << "2.5 tens go to the even 2";
}

TEST_F(Parties, DeepCopiesLeaveOutTheFoodTimesAndSaveTheBaseValues) {
  PartyData party(PartyType::Prince, 1, 2, 3, {DrinksModel::DrinkType::Wine}, 9, 50, 10, {}, 0.5f, Food::Cake,
                  8);
  // The constructor takes no order times, so they are set afterwards. The clone must come back
  // without them even though the original has two.
  party.TimesWhenToOrderFood = {100, 200};
  const PartyData copy = party.DeepClone();
  EXPECT_TRUE(copy.TimesWhenToOrderFood.empty());
  EXPECT_EQ(copy.DrinksNeeded, party.DrinksNeeded);
  EXPECT_EQ(copy.numberOfRoyalGuests, 3);
  EXPECT_EQ(copy.DateId, 8);
  const auto document = engine::ordered_json::parse(engine::ToJson(party));
  std::vector<std::string> keys;
  for (const auto& item : document.items())
    keys.push_back(item.key());
  // Pins names and order of the saved keys. TimesWhenToOrderFood is still written, so only the
  // clone leaves the times out, not the save.
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "DateId", "PartyType", "DrinksNeeded", "RequiredQuality", "IngredientsRequired",
                      "IngredientToCustomerRatio", "TimesWhenToOrderFood", "FoodNeeded", "reward",
                      "numberOfRareGuests", "numberOfGoldGuests", "numberOfRoyalGuests", "pricePerDrink"}));
  // The saved value is the base reward given to the constructor, which Reward() scales by level
  // when it is read.
  EXPECT_EQ(document["reward"], 50);
}

TEST(DishClasses, SortEveryDish) {
  using namespace UtilExtensionMethods;
  // One row per dish. Exactly one of soup, main and dessert is true in each row, so the three
  // tests split the dishes without overlap.
  struct Row {
    Food food;
    bool soup, main, dessert, crate, chopping, event;
  };
  const Row rows[] = {
      {Food::Fish1, false, true, false, false, false, false},
      {Food::FishAlt, false, true, false, false, true, false},
      {Food::DrumstickBucket, false, true, false, false, false, false},
      {Food::Steak, false, true, false, false, true, false},
      {Food::FruitBowl, false, false, true, true, false, false},
      {Food::Cake, false, false, true, true, false, false},
      {Food::TomatoSoup, true, false, false, false, false, false},
      {Food::VegetableSoup, true, false, false, false, false, false},
      {Food::LeekSoup, true, false, false, false, false, false},
      {Food::Bread, false, true, false, true, false, false},
      {Food::Rolls, false, false, true, true, false, false},
      {Food::Pie, false, false, true, true, false, false},
      {Food::CoconutPudding, false, false, true, true, false, true},
      {Food::GreenPeas, true, false, false, false, false, true},
      {Food::StrawberryCake, false, false, true, true, false, true},
      {Food::WalnutCake, false, false, true, true, false, true},
      {Food::Turkey, false, true, false, false, false, true},
      {Food::MushroomSoup, true, false, false, false, false, true},
      {Food::Ham, false, true, false, true, false, true},
      {Food::Cheese, false, true, false, true, false, true},
      {Food::FishStew, true, false, false, false, false, true},
      {Food::None, false, false, true, true, false, false},
  };
  // None is a row as well and comes out as a dessert from a crate, so callers that may hold None
  // have to test for it before asking for a class.
  for (const Row& r : rows) {
    const int f = static_cast<int>(r.food);
    EXPECT_EQ(IsSoup(r.food), r.soup) << f;
    EXPECT_EQ(IsMainCourse(r.food), r.main) << f;
    EXPECT_EQ(IsDessert(r.food), r.dessert) << f;
    EXPECT_EQ(IsCrateFood(r.food), r.crate) << f;
    EXPECT_EQ(RequiresChoppingTable(r.food), r.chopping) << f;
    EXPECT_EQ(IsEventFood(r.food), r.event) << f;
  }
  EXPECT_TRUE(IsStairs(PropType::Stairs));
  EXPECT_TRUE(IsStairs(PropType::SpiralStairs));
  EXPECT_FALSE(IsStairs(PropType::Bar));
  const auto faded = GetWithAlpha(engine::Color(0.1f, 0.2f, 0.3f, 1.0f), 0.25f);
  EXPECT_EQ(faded, engine::Color(0.1f, 0.2f, 0.3f, 0.25f));
}

TEST(Shuffles, AreTheSameAllDayAndChangeWithTheDay) {
  testsupport::GameTestServices services;
  // A game is required because the unseeded shuffle takes its seed from the current date.
  AllSavableModels& root = AllSavableModels::NewGame(false);
  std::vector<int> original(20);
  for (int i = 0; i < 20; ++i)
    original[i] = i;

  auto a = original;
  auto b = original;
  // Two shuffles on the same day start from the same seed, so the second is not affected by the
  // first and equal lists end up in equal order.
  CollectionUtil::Shuffle(a);
  CollectionUtil::Shuffle(b);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, original);
  auto seeded = original;
  // Pins the seed as the date id plus one, so the daily order can be reproduced from the date
  // alone.
  CollectionUtil::ShuffleWithSeed(seeded, root.TimeModel->CurrentDateId + 1);
  EXPECT_EQ(a, seeded);

  // Starting a day changes the date and with it the seed; the same list must then come out in a
  // different order.
  root.TimeModel->StartNewDay();
  auto c = original;
  CollectionUtil::Shuffle(c);
  EXPECT_NE(c, a);

  // Lists of zero or one element have nothing to swap and must come back unchanged.
  std::vector<int> empty;
  CollectionUtil::Shuffle(empty);
  EXPECT_TRUE(empty.empty());
  std::vector<int> one{7};
  CollectionUtil::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{7});
}

TEST(Shuffles, FollowTheFisherYatesStepsOfTheSeededGenerator) {
  std::vector<char> list{'a', 'b', 'c', 'd'};
  engine::SystemRandom random(5);
  std::vector<char> expected = list;
  // For four elements this draws three times: k from 0 to 3 is swapped with index 3, then 0 to 2
  // with index 2, then 0 to 1 with index 1. Drawing before n is reduced lets an element stay where
  // it is. Another order of draws would change the result for a given seed.
  for (int n = 4; n > 1;) {
    const int k = random.Next(n);
    --n;
    std::swap(expected[k], expected[n]);
  }
  CollectionUtil::ShuffleWithSeed(list, 5);
  EXPECT_EQ(list, expected);
}

TEST(UnsavedState, ClearGivesAFreshInstanceWithTheDefaults) {
  testsupport::GameTestServices services;
  TemporaryModel* first = TemporaryModel::I();
  // Repeated calls return the same object, so values written through one pointer are visible to
  // other callers.
  EXPECT_EQ(TemporaryModel::I(), first);
  // Each field gets a value other than its default; otherwise the checks after Clear would pass
  // without a reset.
  first->CurrentLevel = 3;
  first->GameSpeed = 20;
  first->StopLookingForOrders = true;
  first->GridMode = TemporaryModel::GridModeEnum::Carpets;
  first->AllRoomData.emplace_back();
  EXPECT_EQ(TemporaryModel::FastGameSpeed, 3);

  TemporaryModel::Clear();
  // The instance is fetched again after Clear, and the earlier pointer is no longer used. Code
  // that keeps such a pointer across Clear would miss the new state.
  const TemporaryModel* fresh = TemporaryModel::I();
  EXPECT_EQ(fresh->CurrentLevel, 0);
  EXPECT_EQ(fresh->GameSpeed, 0);
  EXPECT_FALSE(fresh->StopLookingForOrders);
  EXPECT_EQ(fresh->GridMode, TemporaryModel::GridModeEnum::Normal);
  EXPECT_TRUE(fresh->AllRoomData.empty());
}

}  // namespace
