/*
 * Checks the research model from payment to persistence: served guests and collected bulbs pay
 * down a running research until it completes, finished kinds raise the tavern's limits, and the
 * state survives saving and loading. The tree is one static list shared by the models, while
 * progress belongs to a single model. One fixture replaces that list with four small nodes and
 * records completion events. The other sets no tree itself, so its tests read one through Init or
 * NewGame, or plant one, and some swap the asset folder to see what happens when the file is
 * unusable. Whether the static list already holds a tree decides the outcome there.
 */
#include "game/core/TechTreeModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Format.h"
#include "engine/io/Json.h"
#include "game/core/GameDate.h"
#include "game/core/LocalizationModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "tests/support/GameTestServices.h"

namespace {

using Kind = TechTreeModel::TechTreeResearchType;
using Class = StatsModel::CustomerClass;

// Costs default to zero, so a test names only those it cares about. The order is common, rare,
// gold, royal, bulbs: Node(Kind::Hotel, {}, -4, 2) costs -4 common and 2 rare guests.
TechTreeData Node(Kind kind, std::vector<Kind> requirements, int common, int rare = 0, int gold = 0,
                  int royal = 0, int bulbs = 0) {
  TechTreeData node;
  node.Id = static_cast<int>(kind);
  node.Type = kind;
  node.TechRequirements = requirements;
  // Both position lists run parallel to TechRequirements, with one zero per requirement. Events,
  // with two requirements, gets two entries in each.
  node.RequirementStartPos.assign(requirements.size(), 0);
  node.RequirementEndPos.assign(requirements.size(), 0);
  node.CommonCustomersNeeded = common;
  node.RareCustomersNeeded = rare;
  node.GoldCustomersNeeded = gold;
  node.RoyalCustomersNeeded = royal;
  node.LightBulbsNeeded = bulbs;
  return node;
}

// A model on a small tree of its own.
class TechTreeModelTest : public ::testing::Test {
 protected:
  TechTreeModelTest() {
    // The list is static, so this replaces whatever tree was there. The nodes differ on purpose:
    // one with a single cost, one with every cost, one with two requirements and one that is free.
    // TreeQueries relies on this order.
    TechTreeModel::SetAllTechs({
        Node(Kind::Kitchen, {}, 30),
        Node(Kind::Lemonade, {Kind::Kitchen}, 2, 1, 1, 1, 1),
        Node(Kind::Events, {Kind::Kitchen, Kind::Lemonade}, 0),
        Node(Kind::Floor2, {Kind::Kitchen}, 0, 0, 0, 0, 0),
    });
    // Records each completion with its two flags, so that tests can check how often the event
    // fired as well as what it carried. The lambda captures this, and the subscription is held by
    // the same fixture.
    subscription = model.OnResearchDone.Subscribe(
        [this](Kind kind, bool sound, bool popup) { done.emplace_back(kind, sound, popup); });
  }

  // The kind must be in the current tree, because GetData throws for one that is not. The helper
  // returns void because ASSERT_TRUE requires it.
  void Start(Kind kind) { ASSERT_TRUE(model.StartResearch(TechTreeModel::GetData(kind))); }

  testsupport::GameTestServices services;
  TechTreeModel model;
  // Declared after the model, so it is destroyed before the model whose event it belongs to.
  engine::Subscription subscription;
  std::vector<std::tuple<Kind, bool, bool>> done;
};

TEST_F(TechTreeModelTest, GuestsPayOnlyTheCountersOfTheirClass) {
  // The four numbers are what is still owed after one guest of the served class. A rare guest
  // turns 2, 1, 1, 1 into 2, 0, 1, 1, and Class::None pays nothing.
  struct Case {
    Class served;
    int common, rare, gold, royal;
  };
  // Lemonade costs 2 common, 1 of each other class and one bulb.
  const Case cases[] = {
      {Class::Common, 1, 1, 1, 1}, {Class::Rare, 2, 0, 1, 1}, {Class::Gold, 2, 1, 0, 1},
      {Class::Royal, 2, 1, 1, 0},  {Class::None, 2, 1, 1, 1},
  };
  model.ResearchedTechs = {Kind::Kitchen};
  for (const Case& c : cases) {
    // Both places that can hold a counter are emptied. A running research would make Start fail,
    // and a stopped one would be resumed with its reduced costs instead of the full 2, 1, 1, 1.
    model.TechResearchInProgress.reset();
    model.StoppedResearches.clear();
    Start(Kind::Lemonade);
    model.OnCustomerServed(c.served);
    // The counter is separate from the tree node, so paying it leaves the node's cost intact for
    // the next case. The unpaid bulb keeps the research running, which keeps this reference valid.
    const TechTreeData& counter = *model.TechResearchInProgress;
    EXPECT_EQ(counter.CommonCustomersNeeded, c.common) << static_cast<int>(c.served);
    EXPECT_EQ(counter.RareCustomersNeeded, c.rare) << static_cast<int>(c.served);
    EXPECT_EQ(counter.GoldCustomersNeeded, c.gold) << static_cast<int>(c.served);
    EXPECT_EQ(counter.RoyalCustomersNeeded, c.royal) << static_cast<int>(c.served);
    EXPECT_EQ(counter.LightBulbsNeeded, 1);
  }
}

TEST_F(TechTreeModelTest, AGuestOfAPaidClassChangesNothing) {
  Start(Kind::Kitchen);
  model.TechResearchInProgress->CommonCustomersNeeded = 0;
  model.TechResearchInProgress->RareCustomersNeeded = 0;
  // One bulb stays owed so that the research cannot complete. The rare counter can then be seen to
  // stay at 0 rather than drop to -1.
  model.TechResearchInProgress->LightBulbsNeeded = 1;
  model.OnCustomerServed(Class::Rare);
  EXPECT_TRUE(model.IsResearchInProgress());
  EXPECT_EQ(model.TechResearchInProgress->RareCustomersNeeded, 0);
  EXPECT_TRUE(done.empty());
}

TEST_F(TechTreeModelTest, TheLastPaymentCompletesTheResearch) {
  model.ResearchedTechs = {Kind::Kitchen};
  Start(Kind::Lemonade);
  // Exactly the guests Lemonade costs: two common and one of each other class. Only the bulb is
  // then left.
  for (Class c : {Class::Common, Class::Common, Class::Rare, Class::Gold, Class::Royal})
    model.OnCustomerServed(c);
  EXPECT_TRUE(model.IsResearchInProgress()) << "the bulb is still to pay";
  model.OnLightBulbCollected();
  EXPECT_FALSE(model.IsResearchInProgress());
  // A finished kind is appended, so the list keeps the order of completion.
  EXPECT_EQ(model.ResearchedTechs, (std::vector<Kind>{Kind::Kitchen, Kind::Lemonade}));
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0], std::make_tuple(Kind::Lemonade, true, true));
  // Nothing in progress: more guests and bulbs change nothing.
  model.OnCustomerServed(Class::Common);
  model.OnLightBulbCollected();
  EXPECT_EQ(done.size(), 1u);
}

TEST_F(TechTreeModelTest, ANodeThatCostsNothingCompletesAtTheFirstGuest) {
  model.ResearchedTechs = {Kind::Kitchen};
  // Starting does not complete a free node by itself. The check for nothing left to pay runs when
  // a guest is served, and the guest's class does not matter.
  Start(Kind::Floor2);
  EXPECT_TRUE(model.IsResearchInProgress());
  EXPECT_EQ(model.GetNormalizedProgress(), 0.0f) << "no 0/0";
  model.OnCustomerServed(Class::Gold);
  EXPECT_TRUE(model.IsResearchDone(Kind::Floor2));
}

TEST_F(TechTreeModelTest, AStoppedResearchResumesWhereItStopped) {
  Start(Kind::Kitchen);
  // Twenty of the 30 common guests are paid, leaving 10 owed. Progress is the paid share of the
  // tree's cost, 20 / 30.
  for (int i = 0; i < 20; ++i)
    model.OnCustomerServed(Class::Common);
  model.StopResearch();
  EXPECT_FALSE(model.IsResearchInProgress());
  ASSERT_EQ(model.StoppedResearches.size(), 1u);
  EXPECT_FLOAT_EQ(model.GetNormalizedProgressForStoppedResearch(Kind::Kitchen), 2.0f / 3.0f);
  // A kind with no stopped counter reports zero progress instead of failing.
  EXPECT_EQ(model.GetNormalizedProgressForStoppedResearch(Kind::Lemonade), 0.0f);

  // Starting again takes the counter out of the stopped list and goes on from 10, not from 30.
  Start(Kind::Kitchen);
  EXPECT_TRUE(model.StoppedResearches.empty()) << "no second counter";
  EXPECT_EQ(model.TechResearchInProgress->CommonCustomersNeeded, 10);
  EXPECT_FLOAT_EQ(model.GetNormalizedProgress(), 2.0f / 3.0f);
}

TEST_F(TechTreeModelTest, StartingIsRefusedWhileAResearchRunsOrTheKindIsDone) {
  Start(Kind::Kitchen);
  EXPECT_FALSE(model.StartResearch(TechTreeModel::GetData(Kind::Lemonade)));
  EXPECT_EQ(model.TechResearchInProgress->Type, Kind::Kitchen);
  // Completes Kitchen although its 30 guests are unpaid. Nothing runs after this, so the next
  // refusal can only come from Kitchen being done already.
  model.CompleteResearch();
  EXPECT_FALSE(model.StartResearch(TechTreeModel::GetData(Kind::Kitchen)));
  EXPECT_FALSE(model.IsResearchInProgress());
}

TEST_F(TechTreeModelTest, ARecordOfKindNoneMeansNothingInProgress) {
  // The kind is left at its default, None. With no common guests owed, a model that took this
  // record for a real research could complete it at the first guest, so the calls below would show
  // the mistake.
  TechTreeData none;
  none.CommonCustomersNeeded = 0;
  model.TechResearchInProgress = none;
  EXPECT_FALSE(model.IsResearchInProgress());
  EXPECT_EQ(model.GetNormalizedProgress(), 0.0f);
  model.OnCustomerServed(Class::Common);
  model.OnLightBulbCollected();
  model.ReduceAllCustomers();
  EXPECT_TRUE(model.ResearchedTechs.empty()) << "None is never researched";
  EXPECT_TRUE(done.empty());
  // The leftover record does not block a real research from starting.
  EXPECT_TRUE(model.StartResearch(TechTreeModel::GetData(Kind::Kitchen)));
}

TEST_F(TechTreeModelTest, ReadinessNeedsEveryRequirementAndNothingInProgress) {
  // Events needs Kitchen and Lemonade. It is refused with neither and with Kitchen alone, accepted
  // with both, and refused again once Floor2 occupies the single research slot.
  const TechTreeData& events = TechTreeModel::GetData(Kind::Events);
  EXPECT_TRUE(model.IsReadyForResearch(TechTreeModel::GetData(Kind::Kitchen)));
  EXPECT_FALSE(model.IsReadyForResearch(events));
  model.ResearchedTechs = {Kind::Kitchen};
  EXPECT_FALSE(model.IsReadyForResearch(events));
  model.ResearchedTechs = {Kind::Kitchen, Kind::Lemonade};
  EXPECT_TRUE(model.IsReadyForResearch(events));
  Start(Kind::Floor2);
  EXPECT_FALSE(model.IsReadyForResearch(events));
}

TEST_F(TechTreeModelTest, TheDeveloperCheatPaysOneOfEachCost) {
  model.ResearchedTechs = {Kind::Kitchen};
  Start(Kind::Lemonade);
  // The first call takes 2, 1, 1, 1, 1 down to 1, 0, 0, 0, 0. The second pays the last common
  // guest and completes the research in the same call, with no guest served.
  model.ReduceAllCustomers();
  EXPECT_EQ(model.TechResearchInProgress->CommonCustomersNeeded, 1);
  EXPECT_EQ(model.TechResearchInProgress->LightBulbsNeeded, 0);
  model.ReduceAllCustomers();
  EXPECT_TRUE(model.IsResearchDone(Kind::Lemonade));
}

TEST_F(TechTreeModelTest, CapsFollowTheResearchesDone) {
  struct Case {
    std::vector<Kind> researched;
    int maxLevel, waitresses, chefs, bars;
  };
  // Limits start at 3 waitresses and 1 bar, and each floor research adds one level. Unlimited
  // chefs and waitresses are a large number, added to what is there (9 + 10000 = 10009), while
  // unlimited bars give -1 whatever else is researched.
  const Case cases[] = {
      {{}, 0, 3, 0, 1},
      {{Kind::Kitchen}, 0, 3, 2, 1},
      {{Kind::Kitchen, Kind::Chef2, Kind::Kitchen2}, 0, 3, 5, 1},
      {{Kind::UnlimitedChef}, 0, 3, 10000, 1},
      {{Kind::Waitress2, Kind::Waitress3, Kind::Waitress4}, 0, 9, 0, 1},
      {{Kind::Waitress2, Kind::Waitress3, Kind::Waitress4, Kind::UnlimitedWaitress}, 0, 10009, 0, 1},
      {{Kind::Floor2, Kind::Floor3}, 2, 3, 0, 1},
      {{Kind::Floor2, Kind::Floor3, Kind::Floor4, Kind::Floor5, Kind::Floor6}, 5, 3, 0, 1},
      {{Kind::Bar2, Kind::Bar3, Kind::Bar4, Kind::Bar5}, 0, 3, 0, 5},
      {{Kind::Bar2, Kind::UnlimitedBar}, 0, 3, 0, -1},
  };
  for (const Case& c : cases) {
    // Assigning the list is enough: limits are worked out from it when asked, with no refresh
    // call. Many of these kinds are not in the four-node tree, so limits do not depend on the tree
    // either.
    model.ResearchedTechs = c.researched;
    EXPECT_EQ(model.MaxLevel(), c.maxLevel);
    EXPECT_EQ(model.MaxWaitresses(), c.waitresses);
    EXPECT_EQ(model.MaxChefs(), c.chefs);
    EXPECT_EQ(model.MaxBars(), c.bars);
    EXPECT_EQ(model.MaxScientists(), 6);
  }
}

TEST_F(TechTreeModelTest, KitchenBuyLimitsGrowWithTheirResearch) {
  using K = TavernData::KitchenPropType;
  // Holds the limit without and with the one research that matters for that prop. ChoppingTable
  // and Oven stay at 1, which shows that Kitchen2 does not raise every kitchen prop.
  struct Case {
    K kind;
    Kind research;
    int before, after;
  };
  const Case cases[] = {
      {K::Crate, Kind::Kitchen2, 2, 4},         {K::Counter, Kind::Kitchen2, 1, 2},
      {K::PlateShelf, Kind::Kitchen2, 1, 2},    {K::Stove, Kind::Fireplace2, 1, 2},
      {K::Cauldron, Kind::SoupProps2, 1, 2},    {K::Basin, Kind::SoupProps2, 1, 2},
      {K::SpicesShelf, Kind::SoupProps2, 1, 2}, {K::ChoppingTable, Kind::Kitchen2, 1, 1},
      {K::Oven, Kind::Kitchen2, 1, 1},
  };
  for (const Case& c : cases) {
    model.ResearchedTechs.clear();
    EXPECT_EQ(model.MaxKitchenProps(c.kind), c.before) << static_cast<int>(c.kind);
    model.ResearchedTechs = {c.research};
    EXPECT_EQ(model.MaxKitchenProps(c.kind), c.after) << static_cast<int>(c.kind);
    // Added on top of the other research, to show that -1, meaning no limit, takes precedence over
    // the counted value.
    model.ResearchedTechs.push_back(Kind::UnlimitedKitchen);
    EXPECT_EQ(model.MaxKitchenProps(c.kind), -1) << static_cast<int>(c.kind);
  }
}

TEST_F(TechTreeModelTest, GuestsPerMinuteBonusAddsEachLevel) {
  model.ResearchedTechs = {Kind::PeoplePerMin1, Kind::PeoplePerMin2, Kind::PeoplePerMin3,
                           Kind::PeoplePerMin4};
  EXPECT_FLOAT_EQ(model.GetBonusPeoplePerMinute(), 10.0f);
}

TEST_F(TechTreeModelTest, TreeQueries) {
  // This is the common guest count of the Kitchen node, 30 in this tree.
  EXPECT_EQ(TechTreeModel::GetKitchenCost(), 30);
  EXPECT_EQ(TechTreeModel::GetAllTechTypesInUse(),
            (std::vector<Kind>{Kind::Kitchen, Kind::Lemonade, Kind::Events, Kind::Floor2}));
  EXPECT_FALSE(model.AreAllResearchesDone());
  model.ResearchedTechs = TechTreeModel::GetAllTechTypesInUse();
  EXPECT_TRUE(model.AreAllResearchesDone());
  try {
    TechTreeModel::GetData(Kind::Hotel);
    // Reached only if GetData did not throw. A try block is used instead of EXPECT_THROW so that
    // the message can be compared too.
    ADD_FAILURE();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "No tech data for Hotel");
  }
  // With an empty tree there is nothing left to research, so everything counts as done, while
  // asking for the kitchen's cost throws because there is no such node.
  TechTreeModel::SetAllTechs({});
  EXPECT_TRUE(model.AreAllResearchesDone());
  EXPECT_THROW(TechTreeModel::GetKitchenCost(), std::out_of_range);
}

TEST_F(TechTreeModelTest, NodeNamesCarryTheirArgument) {
  const auto guests = TechTreeModel::GetTechNameKey(Kind::PeoplePerMin2);
  EXPECT_EQ(guests.Key, "techTree_guestsPerMin");
  // ArgKind tells which argument field holds the value, FloatArg here. The text built from 14.0
  // must equal the one formatted with the integer 14, as checked below.
  EXPECT_EQ(guests.Arg, TechTreeModel::TechNameKey::ArgKind::Float);
  EXPECT_FLOAT_EQ(guests.FloatArg, 14.0f);
  const auto waitress = TechTreeModel::GetTechNameKey(Kind::Waitress4);
  EXPECT_EQ(waitress.Key, "techTree_waitress");
  // The argument is one lower than the number in the kind's name: Waitress4 gives 3 and Waitress3
  // gives 2.
  EXPECT_EQ(waitress.IntArg, 3);
  EXPECT_EQ(TechTreeModel::GetTechNameKey(Kind::Scientists).Key, "techTree_light_bulb");
  EXPECT_EQ(TechTreeModel::GetTechName(Kind::PeoplePerMin2),
            engine::Format(LocalizationModel::GetText("techTree_guestsPerMin"), 14));
  EXPECT_EQ(TechTreeModel::GetTechName(Kind::Waitress3),
            engine::Format(LocalizationModel::GetText("techTree_waitress"), 2));
  // Every value from 1 to 47 must have a name, and the values just outside, 0 and 48, must be
  // rejected. A kind added at the end moves both bounds.
  for (int v = 1; v <= 47; ++v)
    EXPECT_NO_THROW(TechTreeModel::GetTechNameKey(static_cast<Kind>(v))) << v;
  for (int v : {0, 48, -1}) {
    try {
      TechTreeModel::GetTechNameKey(static_cast<Kind>(v));
      ADD_FAILURE() << v;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), "Unknown tech type " + engine::EnumName(static_cast<Kind>(v)));
    }
  }
}

TEST_F(TechTreeModelTest, SavedStateRoundTrips) {
  model.ResearchedTechs = {Kind::Kitchen, Kind::Floor2};
  Start(Kind::Lemonade);
  // Pays the one rare guest, so the saved counter differs from the tree's cost. A load that
  // rebuilt the research from the tree would give 1 instead of 0.
  model.OnCustomerServed(Class::Rare);
  const std::string json = engine::ToJson(model);
  TechTreeModel loaded = engine::FromJson<TechTreeModel>(json);
  EXPECT_EQ(loaded.ResearchedTechs, model.ResearchedTechs);
  ASSERT_TRUE(loaded.IsResearchInProgress());
  EXPECT_EQ(loaded.TechResearchInProgress->RareCustomersNeeded, 0);
  // Writing the loaded model again and comparing the text covers the saved fields that are not
  // checked one by one.
  EXPECT_EQ(engine::ToJson(loaded), json);
  // A save from before stopped researches existed.
  TechTreeModel old =
      engine::FromJson<TechTreeModel>(R"({"ResearchedTechs":[1],"TechResearchInProgress":null})");
  EXPECT_TRUE(old.StoppedResearches.empty());
  EXPECT_FALSE(old.IsResearchInProgress());
}

// ---- Init --------------------------------------------------------------------------------------------

class TechTreeInitTest : public ::testing::Test {
 protected:
  testsupport::GameTestServices services;
  TechTreeModel model;
};

TEST_F(TechTreeInitTest, InitReadsTheBaseTreeAtOnce) {
  // The arguments are new game, tavern type and sandbox. The tree is in the static list when Init
  // returns. The count of 41 follows the delivered file and changes with it.
  model.Init(true, AllSavableModels::TavernType::Base, false);
  EXPECT_EQ(TechTreeModel::allTechs.size(), 41u);
  EXPECT_EQ(TechTreeModel::allTechs.front().Type, Kind::Kitchen);
  EXPECT_TRUE(model.ResearchedTechs.empty());
}

TEST_F(TechTreeInitTest, ASandboxGameHasEveryKindOfTheTreeDoneEachTimeItIsLoaded) {
  model.ResearchedTechs = {Kind::Kitchen};
  // Partial progress is planted so that the test shows Init clearing the running research and
  // replacing the list of done kinds, not adding to it.
  model.TechResearchInProgress = Node(Kind::Hotel, {}, 3);
  model.Init(false, AllSavableModels::TavernType::Base, true);
  EXPECT_FALSE(model.IsResearchInProgress());
  EXPECT_EQ(model.ResearchedTechs, TechTreeModel::GetAllTechTypesInUse());
  EXPECT_TRUE(model.AreAllResearchesDone());
  EXPECT_EQ(model.MaxLevel(), 5);
}

TEST_F(TechTreeInitTest, ALoadedStateIsCheckedAgainstTheTree) {
  engine::LogCapture log;
  // Only Kitchen and the first Floor2 survive: 99 is not in the tree, the second Floor2 is a
  // duplicate, and None is not a research.
  model.ResearchedTechs = {Kind::Kitchen, static_cast<Kind>(99), Kind::Floor2, Kind::Floor2, Kind::None};
  model.TechResearchInProgress = Node(Kind::Kitchen, {}, 5);  // already done
  TechTreeData negative = Node(Kind::Hotel, {}, -4, 2);
  // One Hotel record remains. The first is kept with its -4 raised to 0 and its 2 rare guests
  // untouched, the second is a duplicate, and kind 60 is unknown.
  model.StoppedResearches = {negative, Node(Kind::Hotel, {}, 1), Node(static_cast<Kind>(60), {}, 1)};
  model.Init(false, AllSavableModels::TavernType::Base, false);
  EXPECT_EQ(model.ResearchedTechs, (std::vector<Kind>{Kind::Kitchen, Kind::Floor2}));
  EXPECT_FALSE(model.IsResearchInProgress());
  ASSERT_EQ(model.StoppedResearches.size(), 1u);
  EXPECT_EQ(model.StoppedResearches[0].CommonCustomersNeeded, 0);
  EXPECT_EQ(model.StoppedResearches[0].RareCustomersNeeded, 2);
  EXPECT_GE(log.Count(engine::LogType::Error), 4u);
}

TEST_F(TechTreeInitTest, AnUnusableTreeFileStopsTheGameOnlyWhenNoTreeWasReadBefore) {
  const auto folder = services.writable() / "assets";
  std::filesystem::create_directories(folder);
  // Redirects asset reads to a folder that holds nothing but the file written below, so other
  // tavern types find no tree file there.
  services.services().folders.readOnly = folder;
  {
    // The JSON is well formed, but two nodes share Type 1. This reaches the check on the tree's
    // content rather than a parse error.
    std::ofstream(folder / "techTreeConfig.json") << R"({"AllTechs":[{"Id":1,"Type":1},{"Id":2,"Type":1}]})";
  }
  engine::LogCapture log;
  // Empties the static list, so there is no earlier tree to fall back on and Init has to throw.
  TechTreeModel::SetAllTechs({});
  try {
    model.Init(true, AllSavableModels::TavernType::Base, false);
    ADD_FAILURE() << "the game started without a tree";
  } catch (const TechTreeLoadError& e) {
    EXPECT_NE(std::string(e.what()).find("techTreeConfig.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("more than one node"), std::string::npos) << e.what();
  }
  // A failed read must leave the list empty, not partly filled.
  EXPECT_TRUE(TechTreeModel::allTechs.empty());
  EXPECT_THROW(model.Init(true, AllSavableModels::TavernType::Town, false), std::invalid_argument);

  // With a tree read before, the broken file, a missing one and a type without one all keep it.
  TechTreeModel::SetAllTechs({Node(Kind::Kitchen, {}, 7)});
  log.Clear();
  // Base finds the broken file, Winter finds no file, and Town has none defined. The cost of 7
  // identifies the planted tree after each attempt.
  for (auto type : {AllSavableModels::TavernType::Base, AllSavableModels::TavernType::Winter,
                    AllSavableModels::TavernType::Town}) {
    EXPECT_NO_THROW(model.Init(true, type, false)) << static_cast<int>(type);
    ASSERT_EQ(TechTreeModel::allTechs.size(), 1u) << "the list stays as it was";
    EXPECT_EQ(TechTreeModel::GetKitchenCost(), 7);
  }
  EXPECT_TRUE(log.Contains("techTreeConfig.json")) << "the broken file is named";
  EXPECT_TRUE(log.Contains("going on with the tree read before"));
}

TEST_F(TechTreeInitTest, GamesStartAndLoadOnTheTreeReadBeforeTheFileBroke) {
  AllSavableModels& first = AllSavableModels::NewGame(false);
  first.TutorialModel->IsFinished = true;
  ASSERT_TRUE(first.Save(true));
  // Takes a copy, because the static list could be changed by the loads that follow.
  const auto delivered = TechTreeModel::allTechs;
  const auto folder = services.writable() / "assets";
  // The whole asset folder is copied because starting a game reads more than the tree. Only the
  // tree file is then overwritten, so any failure comes from it.
  std::filesystem::copy(services.services().folders.readOnly, folder,
                        std::filesystem::copy_options::recursive);
  { std::ofstream(folder / "techTreeConfig.json") << "{\"AllTechs\": [ broken"; }
  services.services().folders.readOnly = folder;
  engine::LogCapture log;

  EXPECT_NO_THROW(AllSavableModels::NewGame(false));
  auto result = AllSavableModels::Load(AllSavableModels::AutoSaveFileName);
  ASSERT_TRUE(result) << result.error;
  // Comparing through JSON checks the nodes' saved fields, not just their number.
  EXPECT_EQ(engine::ToJson(AllTechsObject{TechTreeModel::allTechs}),
            engine::ToJson(AllTechsObject{delivered}));
  // At least one error each is expected from starting the new game and from loading the save.
  EXPECT_GE(log.Count(engine::LogType::Error), 2u);
}

TEST_F(TechTreeInitTest, NoNewGameStartsWithoutItsTree) {
  const auto folder = services.writable() / "assets";
  std::filesystem::copy(services.services().folders.readOnly, folder,
                        std::filesystem::copy_options::recursive);
  // The file is missing here, not broken. The throw also needs an empty static list, since with a
  // tree already read a new game goes on, as the test above shows.
  std::filesystem::remove(folder / "techTreeConfig.json");
  services.services().folders.readOnly = folder;
  engine::LogCapture log;
  EXPECT_THROW(AllSavableModels::NewGame(false), TechTreeLoadError);
  EXPECT_EQ(AllSavableModels::I, nullptr) << "the menu stays as it was";
}

TEST_F(TechTreeInitTest, MaxBartendersIsTheBarsOwned) {
  AllSavableModels& root = AllSavableModels::NewGame(false);
  TechTreeModel& research = *root.TechTreeModel();
  // The limit follows the bars the tavern owns, not MaxBars, which is what research allows. That
  // is why this test needs a whole game and not a lone model.
  EXPECT_EQ(research.MaxBartenders(), root.TavernModel()->BarsOwned());
  EXPECT_EQ(research.MaxBartenders(), 1) << "a new game has one bar";
}

TEST_F(TechTreeInitTest, TheTavernsBuyLimitsFollowTheResearch) {
  AllSavableModels& root = AllSavableModels::NewGame(false);
  TechTreeModel& research = *root.TechTreeModel();
  const TavernModel& tavern = *root.TavernModel();
  const VisualSettings& catalogue = *VisualSettings::I();
  // From no research, through partial steps, to unlimited, where both sides must give -1.
  const std::vector<Kind> steps[] = {{},
                                     {Kind::Bar2, Kind::Kitchen2},
                                     {Kind::Bar2, Kind::Bar3, Kind::Fireplace2, Kind::SoupProps2},
                                     {Kind::UnlimitedBar, Kind::UnlimitedKitchen}};
  for (const auto& researched : steps) {
    // Changed after the game was created, so the tavern must ask the research model each time
    // rather than keep limits from the start.
    research.ResearchedTechs = researched;
    for (const auto& bar : catalogue.BarPropInfos)
      EXPECT_EQ(tavern.GetMaximumQuantityForPrefabId(bar.PrefabId), research.MaxBars()) << bar.PrefabId;
    for (const auto& kitchen : catalogue.KitchenPropInfos)
      EXPECT_EQ(tavern.GetMaximumQuantityForPrefabId(kitchen.PrefabId),
                research.MaxKitchenProps(kitchen.KitchenPropType))
          << kitchen.PrefabId;
  }
}

}  // namespace
