/*
 * Holds the shipped prop, barrel and hotel catalogue to the ids, sizes, counts and prices that the
 * game refers to, then shows which catalogue documents are refused. Tests on the Catalogue fixture
 * read the shared catalogue, which is fetched once the test services exist. The document tests
 * need no fixture: they build small JSON texts with Entry and Document and pass them to
 * VisualSettings::FromJson, which gives settings of their own or throws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/Economy.h"
#include "game/core/HotelSettings.h"
#include "game/core/LocalizationModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/VisualSettings.h"
#include "tests/support/GameTestServices.h"

namespace {

using Research = TechTreeModel::TechTreeResearchType;

class Catalogue : public ::testing::Test {
 protected:
  testsupport::GameTestServices services;
  // Members are initialised in the order they are declared, so the services are in place before
  // the catalogue is asked for. Keep this line below them.
  const VisualSettings& catalogue = *VisualSettings::I();
};

TEST_F(Catalogue, HoldsTheEntriesTheGameNamesByIdWithTheirSizes) {
  struct Fixed {
    int id;
    PropType type;
    int width, height;
  };
  // Ids are fixed numbers, so giving one to another prop shows up here as a wrong type or size.
  for (const Fixed f :
       {Fixed{0, PropType::Seat, 3, 1}, Fixed{1, PropType::Table, 3, 2}, Fixed{21, PropType::Light, 2, 1},
        Fixed{25, PropType::Bar, 4, 11}, Fixed{53, PropType::AdventurersTable, 3, 3},
        Fixed{54, PropType::MusiciansPodium, 3, 3}, Fixed{1104, PropType::Decoration, 3, 1},
        Fixed{1100, PropType::Decoration, 1, 1}, Fixed{1102, PropType::Decoration, 1, 1},
        Fixed{1103, PropType::Decoration, 2, 1}, Fixed{1124, PropType::Decoration, 2, 1}}) {
    // An unknown id throws, which ends the whole test instead of failing one expectation.
    const auto& info = catalogue.GetPropInfo(f.id);
    EXPECT_EQ(info.PropType, f.type) << f.id;
    EXPECT_EQ(info.Width, f.width) << f.id;
    EXPECT_EQ(info.Height, f.height) << f.id;
  }
  // The tutorial points at the first entry of these lists.
  EXPECT_EQ(catalogue.TablePropInfos.front().PrefabId, 1);
  EXPECT_EQ(catalogue.SittingPropInfos.front().PrefabId, 0);
  EXPECT_EQ(catalogue.LightPropInfos.front().PrefabId, 21);
  // The starting table seats the two starting benches.
  EXPECT_EQ(catalogue.GetPropInfo(1).NumberOfPeople, 2 * catalogue.GetPropInfo(0).NumberOfPeople);
  EXPECT_TRUE(std::any_of(catalogue.TablePropInfos.begin(), catalogue.TablePropInfos.end(),
                          [](const auto& t) { return t.NumberOfPeople == 8; }))
      << "the tables-for-8 quest needs one";
}

TEST_F(Catalogue, HasOneKitchenEntryPerStationWithTheQuestIds) {
  struct Station {
    KitchenPropType type;
    int id;
  };
  // Each station is looked up both ways: its type has to lead to the id, and the id back to a
  // kitchen prop.
  for (const Station s :
       {Station{KitchenPropType::Crate, 1000}, Station{KitchenPropType::Stove, 1001},
        Station{KitchenPropType::ChoppingTable, 1002}, Station{KitchenPropType::Basin, 1003},
        Station{KitchenPropType::SpicesShelf, 1004}, Station{KitchenPropType::Cauldron, 1005},
        Station{KitchenPropType::PlateShelf, 1006}, Station{KitchenPropType::Counter, 1007}}) {
    EXPECT_EQ(catalogue.GetKitchenPropInfo(s.type).PrefabId, s.id);
    EXPECT_EQ(catalogue.GetPropInfo(s.id).PropType, PropType::KitchenProp);
  }
  // Oven is a valid type without a catalogue entry. The exception is caught by hand because its
  // text is compared too, and FAIL covers the case where nothing is thrown.
  try {
    catalogue.GetKitchenPropInfo(KitchenPropType::Oven);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Prefab with type Oven doesn't exist!");
  }
  // The two lookups treat an unknown id differently: GetPropInfo throws, while FindPropInfo
  // returns null for callers that have to ask first.
  EXPECT_THROW(catalogue.GetPropInfo(424242), std::out_of_range);
  EXPECT_EQ(catalogue.FindPropInfo(424242), nullptr);
}

TEST_F(Catalogue, EveryNameIsAKeyOfTheTextTables) {
  // Has to exist before the first Name() call, because a missing key is noticed only by the error
  // it logs.
  engine::LogCapture log;
  std::vector<const VisualSettings::PropInfo*> entries;
  const auto ids = catalogue.GetAllPrefabIds(false);
  // Stops here when the ids hold a repeat, since the empty optional is dereferenced below.
  ASSERT_TRUE(ids.has_value());
  for (int id : *ids)
    entries.push_back(&catalogue.GetPropInfo(id));
  for (const auto* info : entries)
    EXPECT_FALSE(info->Name().empty()) << info->LocalizationKey;
  for (const auto* list :
       {&catalogue.BarrelInfos, &catalogue.BarrelInfosWinter, &catalogue.BarrelInfosBeach}) {
    for (const auto& barrel : *list)
      EXPECT_FALSE(barrel.Name().empty()) << barrel.LocalizationKey;
  }
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u) << "a key missing from the current table logs";
  // An exact count of the listed props, barrels not included. Adding or removing a prop means
  // changing this number.
  EXPECT_EQ(entries.size(), 87u);
}

TEST_F(Catalogue, QuestPaintingsMatchTheirRewards) {
  using Reward = QuestsData::QuestRewardId;
  // Six rewards have to lead to six different paintings; a shared id would leave the set smaller.
  std::set<int> ids;
  for (auto reward : {Reward::MonaLisa, Reward::StarryNight, Reward::Harvest, Reward::Venus,
                      Reward::ArnolfiniPortrait, Reward::DutchShips}) {
    const auto& painting = catalogue.GetQuestPropInfo(reward);
    EXPECT_EQ(painting.RequiredQuest, reward);
    ids.insert(painting.PrefabId);
    EXPECT_TRUE(catalogue.IsQuestProp(painting.PrefabId));
  }
  EXPECT_EQ(ids.size(), 6u);
  try {
    // A money reward has no prop, and the message names the reward by its number, here 1.
    catalogue.GetQuestPropInfo(Reward::Money1);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Quest prop for id 1 doesn't exist!");
  }
}

TEST_F(Catalogue, BarrelsFitTheBarsBarrelPlaces) {
  for (auto type : {AllSavableModels::TavernType::Base, AllSavableModels::TavernType::Winter,
                    AllSavableModels::TavernType::Beach}) {
    // Repeats the choice that GetBarrelInfo makes from the tavern type, so that its answer can be
    // compared with the right list.
    const auto& list = type == AllSavableModels::TavernType::Base     ? catalogue.BarrelInfos
                       : type == AllSavableModels::TavernType::Winter ? catalogue.BarrelInfosWinter
                                                                      : catalogue.BarrelInfosBeach;
    // Slots are unique within one tavern type only, so the set starts empty for each of the three.
    std::set<int> used;
    for (const auto& barrel : list) {
      // Compares addresses: the lookup returns the entry in the list itself, not a copy.
      EXPECT_EQ(catalogue.GetBarrelInfo(barrel.Id, type), &barrel);
      EXPECT_EQ(barrel.IsTripleBarrel, barrel.DrinkTypes.size() == 3);
      // Holds in both directions: single barrels with ids 1 to 4 can be stolen, and triple barrels
      // or higher ids cannot.
      EXPECT_EQ(barrel.IsStealable, barrel.Id >= 1 && barrel.Id <= 4 && !barrel.IsTripleBarrel);
      for (std::size_t i = 0; i < barrel.DrinkTypes.size(); ++i) {
        // A barrel takes one slot per drink, counted up from its id. A triple barrel with id 5
        // would fill slots 5, 6 and 7, so none of these may be the id of another barrel.
        const int slot = barrel.Id + static_cast<int>(i);
        EXPECT_GE(slot, 1) << "slot 0 is every bar's water";
        EXPECT_LT(slot, DrinksModel::MaxBarrelsPerBar);
        // The insertion reports false when an earlier barrel already holds the slot.
        EXPECT_TRUE(used.insert(slot).second) << "slot " << slot << " twice";
      }
    }
    // No barrel owns the water slot, so asking for it gives null instead of an exception.
    EXPECT_EQ(catalogue.GetBarrelInfo(0, type), nullptr);
  }
  EXPECT_EQ(catalogue.GetBarrelInfo(1, AllSavableModels::TavernType::Base)->DrinkTypes,
            std::vector<DrinksModel::DrinkType>{DrinksModel::DrinkType::Beer})
      << "the tutorial's first barrel is beer";
}

TEST_F(Catalogue, HotelEntriesAreBedsWardrobesAndFurnitureWithStars) {
  const HotelSettings& hotel = *HotelSettings::I();
  EXPECT_EQ(catalogue.hotelSettings(), &hotel);
  // The list sizes are exact, so new furniture has to be counted here as well.
  ASSERT_EQ(hotel.BedInfos.size(), 5u);
  ASSERT_EQ(hotel.WardrobeInfos.size(), 6u);
  ASSERT_EQ(hotel.MiscInfos.size(), 7u);
  for (const auto& bed : hotel.BedInfos) {
    EXPECT_EQ(bed.PropType, PropType::Bed);
    EXPECT_TRUE(catalogue.IsBed(bed.PrefabId));
    // Hotel furniture is found through the same id lookup as the tavern's props, so both share one
    // range of ids.
    EXPECT_EQ(&catalogue.GetPropInfo(bed.PrefabId), &bed);
    EXPECT_GT(Economy::GetDefaultBedCost(bed), 0);
  }
  for (const auto& wardrobe : hotel.WardrobeInfos)
    EXPECT_EQ(wardrobe.PropType, PropType::Wardrobe);
  for (const auto& item : hotel.MiscInfos)
    EXPECT_EQ(item.PropType, PropType::HotelMisc);
  for (const auto* list : {&hotel.BedInfos, &hotel.WardrobeInfos, &hotel.MiscInfos}) {
    for (const auto& entry : *list) {
      EXPECT_GE(entry.Stars, 1);
      EXPECT_LE(entry.Stars, 5);
      // No piece of hotel furniture is available from the start; each one waits for some research.
      EXPECT_NE(entry.ResearchRequirement, Research::None);
    }
  }
  EXPECT_FALSE(catalogue.IsBed(0));
  // The occupancy curve takes a fair price (ratio 0.05) to a sure guest and falls towards 0.25.
  float previous = 2.0f;
  for (float r = 0.05f; r <= 0.25f; r += 0.0025f) {
    // The chance is the inverse of the ratio times the curve's value. At a ratio of 0.05 a curve
    // value of 20 gives 1 / (0.05 x 20) = 1, a sure guest.
    const float chance = 1.0f / (r * hotel.PercentOfCostToRoiDay().Evaluate(r));
    // The small margin lets flat stretches of the curve pass despite float rounding.
    EXPECT_LE(chance, previous + 1e-4f) << r;
    EXPECT_GE(chance, 0.0f);
    previous = chance;
  }
}

TEST(HotelMultiplier, GrowsWithTheBedsOfARoom) {
  // The index is the number of beds. One bed costs the plain price, each further bed adds a half
  // up to 3 at five beds, and a sixth adds nothing. A room without beds also gives 3.
  const float expected[] = {3.0f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.0f};
  for (int beds = 0; beds < 7; ++beds)
    EXPECT_EQ(HotelSettings::GetCostMultiplierBasedOnNumberOfBeds(beds), expected[beds]) << beds;
}

TEST_F(Catalogue, PlacementTestsAndIdLists) {
  EXPECT_TRUE(catalogue.IsStairs(26));
  EXPECT_TRUE(catalogue.IsStairs(28));
  EXPECT_FALSE(catalogue.IsStairs(25));
  EXPECT_TRUE(catalogue.IsCarpet(60));
  EXPECT_FALSE(catalogue.IsCarpet(0));
  EXPECT_TRUE(catalogue.IsPlacedHigh(24)) << "the torch hangs on a wall";
  EXPECT_TRUE(catalogue.IsPlacedHigh(23)) << "the lamp hangs on a pillar";
  EXPECT_FALSE(catalogue.IsPlacedHigh(1104)) << "the fireplace stands against a wall on the floor";
  // The list is compared whole, so a second prop that hangs on pillars has to be added here.
  EXPECT_EQ(catalogue.PropsThatNeedToBeNextToPillars(), std::vector<int>{23});

  const auto ids = catalogue.GetAllPrefabIds(false);
  ASSERT_TRUE(ids.has_value());
  EXPECT_EQ(ids->front(), 1) << "tables come first";
  // The number of tables is also the index just past the last table, where the first seat, id 0,
  // has to stand.
  EXPECT_EQ((*ids)[catalogue.TablePropInfos.size()], 0) << "then seats";
  EXPECT_EQ(ids->back(), 2026) << "the hotel's furniture comes last";
}

TEST_F(Catalogue, LocksFollowTheResearchAndSellPricesRoundHalvesToEven) {
  // The entries are shared, but whether one is locked depends on the research of the current game,
  // so the test makes its own.
  AllSavableModels& root = AllSavableModels::NewGame(false);
  const auto& grill = catalogue.GetPropInfo(1001);
  // The steps below lock and unlock the grill through this one research, so they mean nothing if
  // it requires another.
  ASSERT_EQ(grill.ResearchRequirement, Research::Fireplace);
  EXPECT_FALSE(catalogue.GetPropInfo(0).IsLocked());
  // Drops whatever research a new game starts with. The lock is worked out at each call, so
  // changing this list takes effect at once.
  root.TechTreeModelBase->ResearchedTechs.clear();
  EXPECT_TRUE(grill.IsLocked());
  root.TechTreeModelBase->ResearchedTechs.push_back(Research::Fireplace);
  EXPECT_FALSE(grill.IsLocked());
  // Only Fireplace is researched at this point, which opens the grill but not the second barrel.
  // The first barrel needs no research that is missing.
  EXPECT_TRUE(catalogue.GetBarrelInfo(2, AllSavableModels::TavernType::Base)->IsLocked());
  EXPECT_FALSE(catalogue.GetBarrelInfo(1, AllSavableModels::TavernType::Base)->IsLocked());

  // Selling returns 70 percent of the price: 25 x 0.7 = 17.5 and 15 x 0.7 = 10.5. Both are exact
  // halves and go to the even neighbour, one up and one down.
  EXPECT_EQ(catalogue.GetPropInfo(2).Price, 25);
  EXPECT_EQ(catalogue.GetPropInfo(2).SellPrice(), 18) << "17.5 goes to 18";
  EXPECT_EQ(catalogue.GetPropInfo(3).Price, 15);
  EXPECT_EQ(catalogue.GetPropInfo(3).SellPrice(), 10) << "10.5 goes to 10";
}

TEST(MoodIcons, StepEveryTwentyPoints) {
  struct Case {
    int mood, icon;
  };
  // The pairs mark the edges of each band. A multiple of twenty belongs to the band below it, so
  // 81 shows icon 0 but 80 shows icon 1. From 20 down the icon stays 4, even for a negative mood.
  for (const Case c : {Case{100, 0}, Case{81, 0}, Case{80, 1}, Case{61, 1}, Case{60, 2}, Case{41, 2},
                       Case{40, 3}, Case{21, 3}, Case{20, 4}, Case{-5, 4}}) {
    EXPECT_EQ(VisualSettings::GetMoodIcon(c.mood), c.icon) << c.mood;
  }
}

TEST_F(Catalogue, TheCustomersTooltipShowsTheFourClassIcons) {
  const std::string text = VisualSettings::GetCustomersTooltipMessage();
  for (const char* icon : {"<sprite index=1>", "<sprite index=5>", "<sprite index=2>", "<sprite index=3>"})
    EXPECT_NE(text.find(icon), std::string::npos) << icon;
  // A placeholder left in the text would mean that the icons were not filled in.
  EXPECT_EQ(text.find("{0}"), std::string::npos);
}

// ---- Catalogue documents -----------------------------------------------------------------------

std::string Entry(int id, int type = 2) {
  // Only the id and the type vary. Callers pass a type that suits the list: 0 for seats, 3 for
  // lights, 15 for carpets and 9 for hotel furniture, with 2 for decorations as the default.
  return R"({"PropType":)" + std::to_string(type) + R"(,"PrefabId":)" + std::to_string(id) +
         R"(,"LocalizationKey":"prop_decoration_plant","Width":1,"Height":1})";
}

// Supplies the colours and appends the given lists as further members of the same object. The
// argument is ready JSON without a leading comma, which is added here unless the text is empty.
std::string Document(const std::string& lists) {
  return R"({"BuyGoldColor":"#FFCF00","UpgradeGreen":"#C6F000","BoboGray":"#B0B0B0","Red":"#FF1111",)"
         R"("RoyalColor":"#C77DFF","Orange":"#FF5500")" +
         (lists.empty() ? std::string() : "," + lists) + "}";
}

struct DuplicateCase {
  const char* name;
  std::string lists;
};

class DuplicateIds : public ::testing::TestWithParam<DuplicateCase> {};

// Ids are unique over the whole catalogue, not per list, so all the cases end with the same
// message.
TEST_P(DuplicateIds, StopTheCatalogue) {
  try {
    VisualSettings::FromJson(Document(GetParam().lists));
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Prefab ID 7 already in the dict");
  }
}

// The same id appears twice in one list, in two lists, and in a prop list and the hotel's
// furniture. The last argument turns each name into part of the test's name, so names have to be
// unique and made of plain letters or digits.
INSTANTIATE_TEST_SUITE_P(
    Lists, DuplicateIds,
    ::testing::Values(
        DuplicateCase{"SameList", R"("DecorationPropInfos":[)" + Entry(7) + "," + Entry(7) + "]"},
        DuplicateCase{"TwoLists", R"("SittingPropInfos":[)" + Entry(7, 0) + R"(],"CarpetPropInfos":[)" +
                                      Entry(7, 15) + "]"},
        DuplicateCase{"HotelEntry", R"("LightPropInfos":[)" + Entry(7, 3) +
                                        R"(],"hotelSettings":{"MiscInfos":[)" + Entry(7, 9) + "]}"}),
    [](const ::testing::TestParamInfo<DuplicateCase>& info) { return std::string(info.param.name); });

TEST(CatalogueDocuments, BadEntriesAreReportedWhenRead) {
  // Shows that the colours with an ordinary entry are accepted, so the failures below come from
  // the entries themselves.
  EXPECT_NO_THROW(VisualSettings::FromJson(Document(R"("DecorationPropInfos":[)" + Entry(7) + "]")));
  // Each document carries one value that is refused: prop type 40, width 0, barrel id 9 and drink
  // type 25.
  for (
      const std::string& lists :
      {std::string(
           R"("DecorationPropInfos":[{"PropType":40,"PrefabId":1,"LocalizationKey":"k","Width":1,"Height":1}])"),
       std::string(
           R"("DecorationPropInfos":[{"PropType":2,"PrefabId":1,"LocalizationKey":"k","Width":0,"Height":1}])"),
       std::string(R"("BarrelInfos":[{"Id":9,"LocalizationKey":"k","Capacity":10,"DrinkTypes":[1]}])"),
       std::string(R"("BarrelInfos":[{"Id":1,"LocalizationKey":"k","Capacity":10,"DrinkTypes":[25]}])")}) {
    EXPECT_THROW(VisualSettings::FromJson(Document(lists)), std::runtime_error) << lists;
  }
  EXPECT_THROW(VisualSettings::FromJson(R"({"Red":"not a colour"})"), std::runtime_error);
  // An object where a list belongs is reported as a JSON error, unlike the bad values above.
  EXPECT_THROW(VisualSettings::FromJson(R"({"DecorationPropInfos":{}})"), engine::JsonError);
}

TEST(CatalogueDocuments, GetAllPrefabIdsReportsRepeatsWithoutFailing) {
  // The id map refuses repeats at creation; a list changed afterwards is caught here.
  auto settings =
      VisualSettings::FromJson(Document(R"("DecorationPropInfos":[)" + Entry(7) + "," + Entry(8) + "]"));
  // The id map was built at creation and does not see this change. GetAllPrefabIds goes through
  // the lists again and meets 7 twice.
  settings->DecorationPropInfos[1].PrefabId = 7;
  engine::LogCapture log;
  // A repeat gives an empty optional and a log message instead of an exception, so the caller has
  // to test the result.
  EXPECT_FALSE(settings->GetAllPrefabIds(false).has_value());
  EXPECT_TRUE(log.Contains("There are duplicates of prefab ids: 7"));
}

}  // namespace
