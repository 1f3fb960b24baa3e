// The delivered research trees and catalogue, read the way a player meets them: what each research
// opens in its tavern, what it costs on the way there, and what the shop and the quest track offer.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/math/Mathf.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/EventsModel.h"
#include "game/core/GameDate.h"
#include "game/core/QuestsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/VisualSettings.h"
#include "tests/support/GameTestServices.h"

namespace {

using Kind = TechTreeModel::TechTreeResearchType;
using TavernType = AllSavableModels::TavernType;
using PropInfo = VisualSettings::PropInfo;

std::string Name(Kind kind) {
  return engine::EnumName(kind);
}

// These names reach failure messages and also become the suffix of each parameterised test, so
// every value has to give a unique, non-empty name of letters, digits or underscores, as gtest
// demands.
std::string Name(TavernType type) {
  switch (type) {
    case TavernType::Base:
      return "base";
    case TavernType::Winter:
      return "winter";
    case TavernType::Beach:
      return "beach";
    default:
      return std::to_string(static_cast<int>(type));
  }
}

// Base has no case of its own: it and any value other than Winter or Beach get the plain
// BarrelInfos list. The reference points into the catalogue, so nothing is copied.
const std::vector<VisualSettings::BarrelPropInfo>& BarrelsOf(const VisualSettings& catalogue,
                                                             TavernType type) {
  switch (type) {
    case TavernType::Winter:
      return catalogue.BarrelInfosWinter;
    case TavernType::Beach:
      return catalogue.BarrelInfosBeach;
    default:
      return catalogue.BarrelInfos;
  }
}

// Flattens the catalogue into pointers to its own entries, which stay usable only as long as the
// catalogue keeps them in place. A null id list gives an empty result, and loops over it then
// check nothing.
std::vector<const PropInfo*> AllPropEntries(const VisualSettings& catalogue) {
  std::vector<const PropInfo*> entries;
  const auto ids = catalogue.GetAllPrefabIds(false);
  if (ids)
    for (int id : *ids)
      entries.push_back(&catalogue.GetPropInfo(id));
  return entries;
}

// One delivered tree with the links followed both ways.
struct Tree {
  // byKind points into this vector, so it must not grow or be reordered after construction, and a
  // copied Tree would still point at the nodes of the first one.
  std::vector<TechTreeData> nodes;
  std::map<Kind, const TechTreeData*> byKind;

  // Should two nodes share a Type, the later one wins in byKind, while nodes keeps both.
  explicit Tree(TavernType type) : nodes(GameDate::ReadAllTechs(type)) {
    for (const TechTreeData& node : nodes)
      byKind[node.Type] = &node;
  }
  bool Has(Kind kind) const { return byKind.contains(kind); }
  // Every kind that must be done before `kind` can start.
  std::set<Kind> Ancestors(Kind kind) const {
    // Walks the requirements with an explicit stack, where found doubles as the visited set. If C
    // needs B and B needs A, Ancestors(C) gives {A, B}. The starting kind is left out, which the
    // Events and Hotel checks rely on. A requirement without a node in the tree makes at() throw.
    std::set<Kind> found;
    std::vector<Kind> open{kind};
    while (!open.empty()) {
      const Kind next = open.back();
      open.pop_back();
      // insert() reports true only the first time, so an ancestor shared by two branches is
      // expanded once and the walk ends even if the links form a loop.
      for (Kind requirement : byKind.at(next)->TechRequirements)
        if (found.insert(requirement).second) open.push_back(requirement);
    }
    return found;
  }
  // An empty tree gives 0.
  int LastColumn() const {
    int last = 0;
    for (const TechTreeData& node : nodes)
      last = std::max(last, node.Column);
    return last;
  }
};

// Members are initialised in the order they are declared, so the services stand before the
// catalogue is fetched and the tree is read. gtest builds a new fixture for each test and tavern
// type, so no test sees another's tree.
class ContentTest : public ::testing::TestWithParam<TavernType> {
 protected:
  testsupport::GameTestServices services;
  const VisualSettings& catalogue = *VisualSettings::I();
  Tree tree{GetParam()};

  // The drinks the tavern's bars can pour: water, and what its barrel list holds.
  std::set<DrinksModel::DrinkType> Drinks() const {
    std::set<DrinksModel::DrinkType> drinks{DrinksModel::DrinkType::Water};
    for (const auto& barrel : BarrelsOf(catalogue, GetParam()))
      drinks.insert(barrel.DrinkTypes.begin(), barrel.DrinkTypes.end());
    return drinks;
  }
  // Some party of the calendar can be served with those drinks.
  bool CanHoldAParty() const {
    EventsModel events;
    events.SetAvailableParties();
    const auto drinks = Drinks();
    // A party that needs no drinks counts as servable, since all_of is true for an empty range; an
    // empty calendar gives false, since any_of finds nothing.
    return std::any_of(events.AvailableParties.begin(), events.AvailableParties.end(),
                       [&](const PartyData& p) {
                         return std::all_of(p.DrinksNeeded.begin(), p.DrinksNeeded.end(),
                                            [&](DrinksModel::DrinkType d) { return drinks.contains(d); });
                       });
  }

  // Everything the game asks the research model, for a tavern of this type with `done` researched.
  std::vector<std::string> WhatIsOpen(const std::vector<Kind>& done) const {
    // Works on a local model, so asking about a set of researches leaves the saved game alone. The
    // answers are written as strings in a fixed order, which lets two calls be compared as whole
    // vectors: a raised limit turns "floors 1" into "floors 2", and an unlocked prop adds an
    // entry.
    TechTreeModel model;
    model.ResearchedTechs = done;
    std::vector<std::string> open{
        "floors " + std::to_string(model.MaxLevel()),
        "guests per minute " + std::to_string(model.GetBonusPeoplePerMinute()),
        "waitresses " + std::to_string(model.MaxWaitresses()),
        "chefs " + std::to_string(model.MaxChefs()),
        "bars " + std::to_string(model.MaxBars()),
    };
    for (const auto& kitchen : catalogue.KitchenPropInfos)
      open.push_back(kitchen.LocalizationKey + " " +
                     std::to_string(model.MaxKitchenProps(kitchen.KitchenPropType)));
    if (model.IsKitchenUnlocked()) open.push_back("kitchen");
    if (model.IsHotelUnlocked()) open.push_back("hotel");
    // The research alone is not enough: in a tavern whose drinks suit no party, unlocking events
    // adds no entry and so counts as opening nothing.
    if (model.AreEventsUnlocked() && CanHoldAParty()) open.push_back("parties");
    if (model.IsDrinkPriceUnlocked()) open.push_back("drink price");
    if (model.AreScientistsUnlocked()) open.push_back("researchers");
    // Lifting a limit is recorded as an entry of its own, so a research that does only this still
    // changes the list.
    if (!model.IsWaitressLimitShown()) open.push_back("no waitress limit");
    if (!model.IsBartenderLimitShown()) open.push_back("no bartender limit");
    const bool heating = GetParam() == TavernType::Winter;  // the one tavern that requires heating
    for (const PropInfo* info : AllPropEntries(catalogue)) {
      // Without this skip, a research that unlocks nothing but a heater would pass as useful in
      // taverns where the heater cannot be bought.
      if (info->PropType == PropType::Heating && !heating) continue;  // the shop lists heating only there
      if (!model.IsLockedBy(info->ResearchRequirement)) open.push_back(info->LocalizationKey);
    }
    for (const auto& barrel : BarrelsOf(catalogue, GetParam()))
      if (!model.IsLockedBy(barrel.ResearchRequirement)) open.push_back("barrel " + barrel.LocalizationKey);
    return open;
  }
};

// Compares the tavern just before and just after each research, at the earliest moment it can be
// done: only its ancestors are researched. Anything those already opened appears in both lists and
// cancels out, so the difference belongs to the node itself.
TEST_P(ContentTest, EveryResearchOpensSomethingItsTavernCanUse) {
  for (const TechTreeData& node : tree.nodes) {
    const std::set<Kind> before = tree.Ancestors(node.Type);
    std::vector<Kind> done(before.begin(), before.end());
    const auto without = WhatIsOpen(done);
    done.push_back(node.Type);
    // Comparing inside EXPECT_TRUE keeps a failure down to the message below; EXPECT_NE would
    // print both lists in full.
    EXPECT_TRUE(WhatIsOpen(done) != without)
        << Name(node.Type) << " opens nothing the " << Name(GetParam()) << " tavern can use";
  }
}

// Checking direct links is enough, as the order carries along a chain. Common guests must rise
// strictly, so 20 -> 20 fails, while the other costs may stay level, so 0 -> 0 passes.
TEST_P(ContentTest, CostsRiseAlongEveryLink) {
  for (const TechTreeData& node : tree.nodes) {
    for (Kind requirement : node.TechRequirements) {
      const TechTreeData& before = *tree.byKind.at(requirement);
      const std::string link = Name(requirement) + " -> " + Name(node.Type);
      EXPECT_GT(node.CommonCustomersNeeded, before.CommonCustomersNeeded) << link;
      EXPECT_GE(node.RareCustomersNeeded, before.RareCustomersNeeded) << link;
      EXPECT_GE(node.GoldCustomersNeeded, before.GoldCustomersNeeded) << link;
      EXPECT_GE(node.RoyalCustomersNeeded, before.RoyalCustomersNeeded) << link;
      EXPECT_GE(node.LightBulbsNeeded, before.LightBulbsNeeded) << link;
    }
  }
}

// Before parties the only rare, gold and royal guests are the few that food stars bring.
TEST_P(ContentTest, SpecialGuestsAreAskedForOnlyOncePartiesExist) {
  for (const TechTreeData& node : tree.nodes) {
    // The three kinds are judged by their sum: 2 rare, 0 gold and 1 royal give 3, which is refused
    // up to column 3 and, in a tree with Events, anywhere that Events is not an ancestor. A tree
    // without Events is held to the column rule alone.
    const int special = node.RareCustomersNeeded + node.GoldCustomersNeeded + node.RoyalCustomersNeeded;
    if (node.Column <= 3) {
      EXPECT_EQ(special, 0) << Name(node.Type) << " in column " << node.Column;
    }
    if (tree.Has(Kind::Events) && special > 0) {
      EXPECT_TRUE(tree.Ancestors(node.Type).contains(Kind::Events))
          << Name(node.Type) << " comes before parties";
    }
  }
  // Events itself must cost no special guests, wherever its column lies, and the parties it opens
  // must be servable with this tavern's drinks.
  if (tree.Has(Kind::Events)) {
    const TechTreeData& events = *tree.byKind.at(Kind::Events);
    EXPECT_EQ(events.RareCustomersNeeded + events.GoldCustomersNeeded + events.RoyalCustomersNeeded, 0);
    EXPECT_TRUE(CanHoldAParty()) << "parties that no bar of this tavern can serve";
  }
}

TEST_P(ContentTest, TheTavernsOwnDrinksComeEarly) {
  // Being a set, it counts a research once even when several barrels need it. Barrels that need
  // none are left out.
  std::set<Kind> drinkKinds;
  for (const auto& barrel : BarrelsOf(catalogue, GetParam()))
    if (barrel.ResearchRequirement != Kind::None) drinkKinds.insert(barrel.ResearchRequirement);
  int ready = 0;
  for (Kind kind : drinkKinds) {
    // Has to be fatal: the lines below look the kind up with at(), which would throw if it were
    // absent.
    ASSERT_TRUE(tree.Has(kind)) << "the " << Name(kind) << " barrel can never be bought";
    // Integer division rounds the middle down: with a last column of 9 the limit is 4, so a drink
    // in column 5 fails.
    EXPECT_LE(tree.byKind.at(kind)->Column, tree.LastColumn() / 2) << Name(kind);
    // The whole requirement list must be exactly Kitchen; a drink that also needs something else
    // adds 0. If no barrel names a research, ready stays 0 and the final check fails.
    ready += tree.byKind.at(kind)->TechRequirements == std::vector<Kind>{Kind::Kitchen};
  }
  EXPECT_GE(ready, 1) << "none of its drinks opens right after the kitchen";
}

TEST_P(ContentTest, TheHotelHoldsUpOnlyHotelFurniture) {
  for (const TechTreeData& node : tree.nodes) {
    // These two are the only kinds allowed behind the hotel. Hotel needs no exemption, because a
    // kind is not listed among its own ancestors.
    if (node.Type == Kind::HotelMisc1 || node.Type == Kind::HotelMisc2) continue;
    EXPECT_FALSE(tree.Ancestors(node.Type).contains(Kind::Hotel))
        << Name(node.Type) << " waits for the hotel";
  }
}

// Props are shared by the taverns; a requirement that is not in a tree locks the prop there for good.
TEST_P(ContentTest, EveryLockedPropCanBeResearched) {
  // Runs once per tavern over the whole catalogue, so a prop's research has to be in all three
  // trees. Heating is not skipped here, unlike in WhatIsOpen.
  for (const PropInfo* info : AllPropEntries(catalogue)) {
    if (info->ResearchRequirement == Kind::None) continue;
    EXPECT_TRUE(tree.Has(info->ResearchRequirement))
        << info->LocalizationKey << " needs " << Name(info->ResearchRequirement);
  }
}

// The lambda supplies the last part of the test name, as in
// AllTaverns/ContentTest.CostsRiseAlongEveryLink/winter.
INSTANTIATE_TEST_SUITE_P(AllTaverns, ContentTest,
                         ::testing::Values(TavernType::Base, TavernType::Winter, TavernType::Beach),
                         [](const ::testing::TestParamInfo<TavernType>& info) { return Name(info.param); });

// ---- The shop and the quest track, measured in a new game --------------------------------------

class ShopTest : public ::testing::Test {
 protected:
  testsupport::GameTestServices services;
  // tavern is bound through root, so root must stay declared above it. Each test starts from its
  // own new game.
  AllSavableModels& root = AllSavableModels::NewGame(false);
  TavernModel& tavern = *root.TavernModelBase;
  const VisualSettings& catalogue = *VisualSettings::I();

  // Guests a day (the day clock's 7 minutes of guests per minute) that placing the prop adds.
  double GuestsADay(const PropInfo& info) {
    return Adds(info, [this] { return tavern.PeoplePerMinute(); });
  }
  // What placing the prop adds to `measure` (guests per minute), in guests a day.
  template <class Measure>
  double Adds(const PropInfo& info, Measure measure) {
    // Measures by trial: read, place the prop, read again, take it away. The prop list ends as it
    // began, so props can be tried one after another without adding up; only HighestPropId moves
    // on, giving each trial a fresh id.
    const double before = measure();
    PropState state;
    state.Id = tavern.HighestPropId++;
    state.PrefabId = info.PrefabId;
    state.Width = info.Width;
    state.Height = info.Height;
    state.PropType = info.PropType;
    EXPECT_TRUE(tavern.AddNewPropState(state));
    // A rise from 2.0 to 2.1 guests per minute comes out as 0.7 guests a day.
    const double added = (measure() - before) * 7.0;
    // Removes by index, not by id, which relies on the new state having been appended at the end.
    tavern.RemovePropState(static_cast<int>(tavern.PropStates.size()) - 1);
    return added;
  }
};

TEST_F(ShopTest, TheBestOfEachListNeedsResearch) {
  const std::pair<const char*, const std::vector<PropInfo>*> lists[] = {
      {"seats", &catalogue.SittingPropInfos},
      {"tables", &catalogue.TablePropInfos},
      {"decorations", &catalogue.DecorationPropInfos},
      {"lights", &catalogue.LightPropInfos},
  };
  for (const auto& [name, list] : lists) {
    // When several entries share the top Quality, max_element returns the first, and that one must
    // be locked. The lists must not be empty, since best is dereferenced.
    const auto best = std::max_element(list->begin(), list->end(), [](const PropInfo& a, const PropInfo& b) {
      return a.Quality < b.Quality;
    });
    EXPECT_TRUE(best->IsLocked()) << "the best of the " << name << ", " << best->LocalizationKey
                                  << ", can be bought on the first day";
  }
}

TEST_F(ShopTest, NoDecorationIsFarTheBestBuy) {
  std::vector<std::pair<double, const PropInfo*>> perCoin;
  for (const PropInfo& info : catalogue.DecorationPropInfos) {
    // Only props whose maximum quantity is -1 are compared, and the price test keeps the division
    // below from dividing by zero or less.
    if (tavern.GetMaximumQuantityForPrefabId(info.PrefabId) != -1 || info.Price <= 0) continue;
    perCoin.emplace_back(GuestsADay(info) / info.Price, &info);
  }
  ASSERT_GE(perCoin.size(), 5u);
  std::sort(perCoin.begin(), perCoin.end());
  // With an even count this is the upper of the two middle values: index 3 of 6. The sort above is
  // what makes it a median.
  const double median = perCoin[perCoin.size() / 2].first;
  // At a median of 0.04 guests per coin, the dearest allowed value is 0.05.
  for (const auto& [value, info] : perCoin)
    EXPECT_LE(value, median * 1.25) << info->LocalizationKey << " brings " << value / median
                                    << " times the median guests per coin";
}

TEST_F(ShopTest, TheShopShowsTheGuestsAPropBrings) {
  std::vector<const PropInfo*> entries;
  for (const PropInfo* info : AllPropEntries(catalogue))
    if (info->PropType == PropType::Decoration || info->PropType == PropType::Curtain)
      entries.push_back(info);
  // Keeps the test from passing without having compared anything.
  ASSERT_FALSE(entries.empty());
  for (const PropInfo* info : entries) {
    // The shop's figure: 7 x NumberOfPeople to the nearest integer, in tenths.
    const double shown = engine::Mathf::RoundToInt(7.0f * static_cast<float>(info->NumberOfPeople)) / 10.0;
    const double brings = Adds(*info, [this] { return tavern.PeoplePerMinuteFromDecoration(); });
    EXPECT_NEAR(brings, shown, 0.01) << info->LocalizationKey;
  }
}

TEST_F(ShopTest, QuestPaintingsRiseAlongTheTrackWithinTheShopsRange) {
  // The two ceilings differ in scope: quality is the highest across six prop lists, guests the
  // highest among decorations only. Locked entries count towards both.
  double bestDecoration = 0;
  int bestQuality = 0;
  for (const auto* list :
       {&catalogue.SittingPropInfos, &catalogue.TablePropInfos, &catalogue.DecorationPropInfos,
        &catalogue.LightPropInfos, &catalogue.SpecialPropInfos, &catalogue.CarpetPropInfos}) {
    for (const PropInfo& info : *list)
      bestQuality = std::max(bestQuality, info.Quality);
  }
  for (const PropInfo& info : catalogue.DecorationPropInfos)
    bestDecoration = std::max(bestDecoration, GuestsADay(info));

  double previousGuests = 0;
  int previousQuality = 0;
  int paintings = 0;
  // Paintings are compared in the order QuestRewards() returns them, not sorted by points. Quality
  // must rise strictly from one to the next, starting above 0, while guests may stay level.
  for (const auto& reward : root.QuestsModelBase->QuestRewards()) {
    if (reward->Type != QuestsData::QuestRewardType::Prop) continue;
    const auto& painting = catalogue.GetQuestPropInfo(reward->Id);
    const double guests = GuestsADay(painting);
    const std::string at =
        painting.LocalizationKey + " at " + std::to_string(reward->QuestPointsNeeded) + " points";
    EXPECT_GT(painting.Quality, previousQuality) << at;
    EXPECT_GE(guests, previousGuests) << at;
    EXPECT_LE(painting.Quality, bestQuality) << at;
    EXPECT_LE(guests, bestDecoration) << at;
    previousGuests = guests;
    previousQuality = painting.Quality;
    ++paintings;
  }
  // Pins the number of paintings, so the loop cannot pass by finding none.
  EXPECT_EQ(paintings, 6);
}

}  // namespace
