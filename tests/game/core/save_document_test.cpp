#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/AllSavableModels.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "tests/game/core/CoreFixture.h"

namespace {

// The expected keys in document order, also used by position. Entries 0 and 1 are plain numbers, 2
// to 11 the Base records, 12 to 19 the Winter ones, 20 to 27 the Beach ones, 28 and 29 the
// tutorial and the clock. Inserting a key shifts the index range that the null check below relies
// on.
const std::vector<std::string> kRootKeys = {
    "LatestSaveFileVersion", "SelectedTavernType",  "TavernModelBase",
    "DrinksModelBase",       "FoodsModelBase",      "EventsModelBase",
    "TechTreeModelBase",     "StructureModelBase",  "StaffModelBase",
    "StatsModelBase",        "QuestsModelBase",     "AdventuresModelBase",
    "TavernModelWinter",     "DrinksModelWinter",   "FoodsModelWinter",
    "EventsModelWinter",     "TechTreeModelWinter", "StructureModelWinter",
    "StaffModelWinter",      "StatsModelWinter",    "TavernModelBeach",
    "DrinksModelBeach",      "FoodsModelBeach",     "EventsModelBeach",
    "TechTreeModelBeach",    "StructureModelBeach", "StaffModelBeach",
    "StatsModelBeach",       "TutorialModel",       "TimeModel"};

using SaveDocument = CoreTest;

TEST_F(SaveDocument, NewGameIsOneLineWithTheRootKeysInOrderAndVersion7) {
  AllSavableModels& root = AllSavableModels::NewGame(false);
  const std::string text = root.ToDocument();

  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  // If the first newline is also the last character, there is no other newline in the text.
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "the document is one line";

  const auto document = engine::ordered_json::parse(text);
  std::vector<std::string> keys;
  for (const auto& item : document.items())
    keys.push_back(item.key());
  EXPECT_EQ(keys, kRootKeys);
  EXPECT_EQ(document["LatestSaveFileVersion"], 7);
  EXPECT_EQ(document["SelectedTavernType"], 0);
  for (const char* key : {"TavernModelBase", "DrinksModelBase", "FoodsModelBase", "EventsModelBase",
                          "TechTreeModelBase", "StructureModelBase", "StaffModelBase", "StatsModelBase",
                          "QuestsModelBase", "AdventuresModelBase", "TutorialModel", "TimeModel"}) {
    EXPECT_TRUE(document[key].is_object()) << key;
  }
  // Indexes 12 to 27 are the eight Winter and eight Beach records. A new game still writes their
  // keys, with null as the value.
  for (std::size_t i = 12; i < 28; ++i)
    EXPECT_TRUE(document[kRootKeys[i]].is_null()) << kRootKeys[i];
}

TEST_F(SaveDocument, SavedRecordsKeepTheirFieldOrder) {
  const auto document = engine::ordered_json::parse(AllSavableModels::NewGame(false).ToDocument());
  std::vector<std::string> tavernKeys;
  for (const auto& item : document["TavernModelBase"].items())
    tavernKeys.push_back(item.key());
  EXPECT_EQ(tavernKeys,
            (std::vector<std::string>{"HighestPropId", "PropStates", "RemovableObjects", "BedPrices", "money",
                                      "customersServed", "DeltaDrinkPrice", "HasSeenOneFullThiefSequence",
                                      "DateIdWhenThiefAppears", "NumberOfRemovableObjectsTotal", "TavernName",
                                      "IsSandbox", "ScheduledMusicians"}));
  std::vector<std::string> propKeys;
  for (const auto& item : document["TavernModelBase"]["PropStates"][0].items())
    propKeys.push_back(item.key());
  EXPECT_EQ(propKeys, (std::vector<std::string>{"Id", "PrefabId", "X", "Y", "Level", "Width", "Height",
                                                "Rotation", "IsFlipped", "PropType", "Color"}));
  std::vector<std::string> clockKeys;
  for (const auto& item : document["TimeModel"].items())
    clockKeys.push_back(item.key());
  EXPECT_EQ(clockKeys, (std::vector<std::string>{"DayTimer", "DaysPassed", "CurrentDateId",
                                                 "IsWaitingForNewDay", "IsDayEnded"}));
  // Compares the printed text and not the number, so a change in how the float is formatted fails
  // even when the value is almost equal.
  EXPECT_EQ(document["TimeModel"]["DayTimer"].dump(), "126.00001");
}

// Saved, loaded and saved again: the document comes back as it was, the clock included.
TEST_F(SaveDocument, RoundTripChangesOnlyWhatTheLoadRulesChange) {
  AllSavableModels& first = AllSavableModels::NewGame(false);
  first.TutorialModel->IsFinished = true;
  ASSERT_TRUE(first.Save(true));
  // Parsed into a value of its own before Load, so the comparison does not depend on what loading
  // does to the current root.
  auto expected = engine::ordered_json::parse(first.ToDocument());

  auto loaded = AllSavableModels::Load(AllSavableModels::AutoSaveFileName);
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_FALSE(loaded.startedNewGame);
  auto again = engine::ordered_json::parse(loaded.root->ToDocument());

  // Comparing ordered objects takes key order into account. On failure the message is the JSON
  // patch that leads from expected to again.
  EXPECT_EQ(again, expected) << engine::ordered_json::diff(expected, again).dump();
}

// Saves written before stay the same text: a file loaded and written again gives the same bytes.
// (The corpus's new game and sandbox are repaired when loaded: a candle moved, research dropped.)
TEST_F(SaveDocument, ASaveFromAnEarlierBuildIsWrittenBackByteForByte) {
  const std::string text = ReadFile(std::filesystem::path(BRIMWOLD_SAVE_CORPUS) / "finished_v7.json");
  ASSERT_FALSE(text.empty());
  // Load is given a save's name and not a path, so the corpus text is first copied to where the
  // autosave is looked for.
  WriteFile(Writable() / "save_autosave_full.json", text);
  auto loaded = AllSavableModels::Load(AllSavableModels::AutoSaveFileName);
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_EQ(loaded.root->ToDocument(), text);
}

}  // namespace
