/*
 * Checks how the research trees of the taverns are found, parsed and loaded, and that the three
 * delivered trees can be played to the end. The first tests hand tavern types and small JSON texts
 * to TechTreeFiles, then load trees into the static list TechTreeModel::allTechs, which each
 * successful load overwrites. The parameterised tests read one tavern's tree and walk it with two
 * helpers: Ready asks a model what can start next, and Requires follows the links back to earlier
 * kinds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "game/core/GameDate.h"
#include "game/core/TechTreeModel.h"
#include "tests/support/GameTestServices.h"

namespace {

using Kind = TechTreeModel::TechTreeResearchType;
using TavernType = AllSavableModels::TavernType;

TEST(TechTreeFilesTest, FileNamesOfTheTavernTypes) {
  EXPECT_EQ(TechTreeFiles::GetFileName(TavernType::Base), "/techTreeConfig.json");
  EXPECT_EQ(TechTreeFiles::GetFileName(TavernType::Winter), "/techTreeConfigWinter.json");
  EXPECT_EQ(TechTreeFiles::GetFileName(TavernType::Beach), "/techTreeConfigBeach.json");
  // Caught by hand because the message is compared too; ADD_FAILURE reports a call that returns
  // without throwing.
  try {
    TechTreeFiles::GetFileName(TavernType::Town);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "No config file for tavern type Town");
  }
  EXPECT_THROW(TechTreeFiles::GetFileName(static_cast<TavernType>(9)), std::invalid_argument);
}

TEST(TechTreeFilesTest, UnusableDocumentsNameTheFileAndTheProblem) {
  // A complete node without requirements. Cases below use it as a valid link target, or twice over
  // to get a duplicate.
  const std::string node1 =
      R"({"Id":1,"Type":1,"TechRequirements":[],"RequirementStartPos":[],"RequirementEndPos":[]})";
  struct Case {
    std::string text;
    std::string problem;
  };
  // Each problem is only a fragment of the message, so the wording around it may change. The range
  // 1 to 47 is tried just outside both ends, with Type 0 and Type 48.
  const Case cases[] = {
      {"{\"AllTechs\":[", "not a JSON document"},
      {"[]", "no AllTechs array"},
      {R"({"AllTechs":{}})", "no AllTechs array"},
      {R"({"AllTechs":[]})", "no nodes"},
      {R"({"AllTechs":[{"Id":"one"}]})", "expected"},
      {R"({"AllTechs":[{"Id":1,"Type":0}]})", "not one of 1 to 47"},
      {R"({"AllTechs":[{"Id":1,"Type":48}]})", "not one of 1 to 47"},
      {"{\"AllTechs\":[" + node1 + "," + node1 + "]}", "more than one node"},
      {R"({"AllTechs":[{"Id":1,"Type":1,"TechRequirements":[2],"RequirementStartPos":[0],"RequirementEndPos":[]}]})",
       "differ in length"},
      {R"({"AllTechs":[{"Id":1,"Type":1,"TechRequirements":[2],"RequirementStartPos":[0],"RequirementEndPos":[0]}]})",
       "has no node"},
      {"{\"AllTechs\":[" + node1 +
           R"(,{"Id":2,"Type":2,"TechRequirements":[1,1],"RequirementStartPos":[0,0],"RequirementEndPos":[0,0]}]})",
       "twice"},
      {R"({"AllTechs":[{"Id":1,"Type":1,"TechRequirements":[1],"RequirementStartPos":[0],"RequirementEndPos":[0]}]})",
       "its own kind"},
      {"{\"AllTechs\":[" + node1 +
           R"(,{"Id":2,"Type":2,"TechRequirements":[1],"RequirementStartPos":[2],"RequirementEndPos":[0]}]})",
       "socket 2"},
      {R"({"AllTechs":[{"Id":1,"Type":1,"RareCustomersNeeded":-5}]})", "below 0"},
  };
  for (const Case& c : cases) {
    try {
      TechTreeFiles::Parse(c.text, "data/tree.json");
      ADD_FAILURE() << c.text;
    } catch (const TechTreeLoadError& e) {
      const std::string what = e.what();
      // The name must come back from FileName() and also stand in the text, so that the message
      // alone tells which file is bad.
      EXPECT_EQ(e.FileName(), "data/tree.json");
      EXPECT_NE(what.find("data/tree.json"), std::string::npos) << what;
      EXPECT_NE(what.find(c.problem), std::string::npos) << what;
    }
  }
}

TEST(TechTreeFilesTest, NodesMayLeaveMembersOut) {
  // Id and the three requirement arrays are absent and the node still parses.
  const auto techs = TechTreeFiles::Parse(R"({"AllTechs":[{"Type":1,"CommonCustomersNeeded":4}]})", "t.json");
  ASSERT_EQ(techs.size(), 1u);
  EXPECT_EQ(techs[0].CommonCustomersNeeded, 4);
  EXPECT_TRUE(techs[0].TechRequirements.empty());
}

TEST(TechTreeFilesTest, LoadAllTechsReplacesTheListWhole) {
  testsupport::GameTestServices services;
  GameDate::LoadAllTechs(TavernType::Winter);
  // A copy, since the next load overwrites the static list.
  const auto winter = TechTreeModel::allTechs;
  GameDate::LoadAllTechs(TavernType::Base);
  // A load that appended would keep the Winter nodes and give more than 41.
  EXPECT_EQ(TechTreeModel::allTechs.size(), 41u);
  EXPECT_NE(engine::ToJson(AllTechsObject{winter}), engine::ToJson(AllTechsObject{TechTreeModel::allTechs}));
  engine::LogCapture log;
  EXPECT_THROW(GameDate::LoadAllTechs(TavernType::Town), std::invalid_argument);
  EXPECT_TRUE(log.Contains("Town"));
  // The refused load leaves the Base tree standing instead of an emptied list.
  EXPECT_EQ(TechTreeModel::allTechs.size(), 41u);
}

// ---- The delivered trees -------------------------------------------------------------------------

class DeliveredTreeTest : public ::testing::TestWithParam<TavernType> {
 protected:
  std::vector<TechTreeData> Read() { return GameDate::ReadAllTechs(GetParam()); }
  testsupport::GameTestServices services;
};

// Nodes ready in a model that has done `researched`.
std::vector<Kind> Ready(const std::vector<TechTreeData>& techs, const std::vector<Kind>& researched) {
  // The answer comes from the game's own IsReadyForResearch on a fresh model; the kinds keep the
  // order of the nodes in `techs`.
  TechTreeModel model;
  model.ResearchedTechs = researched;
  std::vector<Kind> ready;
  for (const TechTreeData& node : techs)
    if (model.IsReadyForResearch(node)) ready.push_back(node.Type);
  return ready;
}

TEST_P(DeliveredTreeTest, HoldsEveryKindOnceWithValidLinks) {
  const auto techs = Read();
  EXPECT_TRUE(TechTreeFiles::Validate(techs).empty());
  std::set<Kind> kinds;
  std::set<int> ids;
  std::set<std::pair<int, int>> places;
  // The pointers lead into `techs`, which must not change while they are in use.
  std::map<Kind, const TechTreeData*> byKind;
  for (const TechTreeData& node : techs) {
    kinds.insert(node.Type);
    EXPECT_TRUE(ids.insert(node.Id).second) << "id " << node.Id;
    EXPECT_TRUE(places.insert({node.Column, node.Row}).second) << "two nodes at one place, id " << node.Id;
    EXPECT_GE(node.Row, -1);
    EXPECT_LE(node.Row, 1);
    byKind[node.Type] = &node;
  }
  // A set drops duplicates, so a repeated kind makes it smaller than the list.
  EXPECT_EQ(kinds.size(), techs.size()) << "each research kind once";
  for (const TechTreeData& node : techs)
    for (Kind requirement : node.TechRequirements)
      EXPECT_LT(byKind.at(requirement)->Column, node.Column) << "links run to the right, id " << node.Id;
}

TEST_P(DeliveredTreeTest, TheKitchenComesFirstAndOpensThreeMore) {
  const auto techs = Read();
  const TechTreeData& kitchen = techs.front();
  EXPECT_EQ(kitchen.Type, Kind::Kitchen);
  EXPECT_GT(kitchen.CommonCustomersNeeded, 0);
  // A sum of 0 proves each cost to be 0 only while none is negative.
  EXPECT_EQ(kitchen.RareCustomersNeeded + kitchen.GoldCustomersNeeded + kitchen.RoyalCustomersNeeded +
                kitchen.LightBulbsNeeded,
            0)
      << "the kitchen costs common guests only";
  EXPECT_EQ(Ready(techs, {}), std::vector<Kind>{Kind::Kitchen}) << "at game start only the kitchen is ready";
  EXPECT_EQ(Ready(techs, {Kind::Kitchen}).size(), 3u) << "three more open after it";
}

// Whether `kind` must be researched before `node` can start.
bool Requires(const std::vector<TechTreeData>& techs, const TechTreeData& node, Kind kind) {
  // Searches depth first: a direct link answers at once, otherwise each requirement's own node is
  // searched in turn. The recursion has no guard against cycles and ends because links lead to
  // smaller columns, which HoldsEveryKindOnceWithValidLinks checks.
  for (Kind requirement : node.TechRequirements) {
    if (requirement == kind) return true;
    auto it =
        std::find_if(techs.begin(), techs.end(), [requirement](auto& n) { return n.Type == requirement; });
    if (it != techs.end() && Requires(techs, *it, kind)) return true;
  }
  return false;
}

TEST_P(DeliveredTreeTest, EveryNodeCanBeReachedAndPaid) {
  const auto techs = Read();
  // Research whatever is ready until nothing is: every kind must get done.
  std::vector<Kind> done;
  // Each pass adds a whole wave: first the kitchen, then the three it opens, and so on. The loop
  // ends only if IsReadyForResearch refuses kinds that are already researched.
  for (std::vector<Kind> ready = Ready(techs, done); !ready.empty(); ready = Ready(techs, done))
    done.insert(done.end(), ready.begin(), ready.end());
  EXPECT_EQ(done.size(), techs.size()) << "some nodes can never be started";
  for (const TechTreeData& node : techs) {
    EXPECT_GT(node.TotalCost(), 0) << engine::EnumName(node.Type);
    // Requires looks at indirect links too, so Scientists may lie several steps back.
    EXPECT_TRUE(node.LightBulbsNeeded == 0 || Requires(techs, node, Kind::Scientists))
        << engine::EnumName(node.Type) << " costs light bulbs before researchers exist";
  }
}

// Town is left out because GetFileName throws for it.
INSTANTIATE_TEST_SUITE_P(AllTaverns, DeliveredTreeTest,
                         ::testing::Values(TavernType::Base, TavernType::Winter, TavernType::Beach));

}  // namespace
