/*
 * Checks how a saved game becomes the running one, and that a failed load leaves the running game
 * and its file untouched. The fixture turns a new game into a save document, changes single
 * fields, writes it as the autosave and then starts a second game with another name, so a test can
 * see which of the two is current. A successful load replaces the shared root and keeps the old
 * one alive as retired until it is released. Errors in a file come back in the result, not as
 * exceptions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "game/core/AdventuresModel.h"
#include "game/core/AllSavableModels.h"
#include "game/core/EventsModel.h"
#include "game/core/QuestsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "tests/game/core/CoreFixture.h"

namespace {

class LoadTest : public CoreTest {
 protected:
  // The document of a new game whose tutorial is finished, with a colourless starting bench, a
  // custom name and one booked party. The running game afterwards is a different new game.
  engine::ordered_json FinishedGame(int version) {
    auto document = NewGameDocument();
    document["LatestSaveFileVersion"] = version;
    document["TutorialModel"]["IsFinished"] = true;
    document["TavernModelBase"]["TavernName"] = "The Crooked Ladle";
    // 0 is no colour, the state that the repair of old saves looks for.
    document["TavernModelBase"]["PropStates"][0]["Color"] = 0;
    auto party = document["EventsModelBase"]["AvailableParties"][0];
    // Two days ahead, so the booking is still to come and a load has no reason to drop it as past.
    party["DateId"] = document["TimeModel"]["CurrentDateId"].get<int>() + 2;
    document["EventsModelBase"]["ScheduledParties"] = engine::ordered_json::array({party});
    // Starting this game retires the one the document was taken from, which is why a retired root
    // already exists before a test loads anything.
    running = &AllSavableModels::NewGame(false);
    running->TavernModelBase->TavernName = "Running game";
    return document;
  }

  // The load failed and left everything as it was.
  void ExpectNothingChanged(const AllSavableModels::LoadResult& result, const std::string& fileBefore) {
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.error.empty());
    // Compares the address, so a new root with equal contents would not pass. It needs running to
    // be set, either by FinishedGame or by the test itself.
    EXPECT_EQ(AllSavableModels::I, running);
    EXPECT_EQ(TavernModel::I()->TavernName, "Running game");
    // A load that fails must neither rewrite the save nor set it aside as a backup, so the
    // player's file remains as it was, damaged or not.
    EXPECT_EQ(ReadFile(Writable() / "save_autosave_full.json"), fileBefore);
    EXPECT_FALSE(std::filesystem::exists(Writable() / "save_autosave_full.json.bak"));
  }

  AllSavableModels* running = nullptr;
};

struct VersionCase {
  int version;
  bool repairsColorsAndName;
  bool keepsScheduledParties;
};

class LoadByVersion : public LoadTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(LoadByVersion, RepairsOlderSaves) {
  const VersionCase c = GetParam();
  WriteAutosave(FinishedGame(c.version));

  auto result = AllSavableModels::Load(AllSavableModels::AutoSaveFileName);
  ASSERT_TRUE(result) << result.error;
  EXPECT_EQ(AllSavableModels::I, result.root);
  // Whatever version the file had, the game in memory carries the current number, so its next save
  // is not repaired a second time.
  EXPECT_EQ(result.root->LatestSaveFileVersion, 7);

  const TavernModel& tavern = *TavernModel::I();
  // The simple bench's catalogue colour is Orange.
  EXPECT_EQ(tavern.PropStates[0].Color,
            c.repairsColorsAndName ? FurnitureColor::Orange : FurnitureColor::None);
  EXPECT_EQ(tavern.TavernName, c.repairsColorsAndName ? "Emberhorn" : "The Crooked Ladle");
  EXPECT_EQ(EventsModel::I()->ScheduledParties.size(), c.keepsScheduledParties ? 1u : 0u);
}

// Version 0 gets colour and name repaired, 2 no longer does. Booked parties are dropped for 0 and
// 2 and kept for 7. The cases do not pin down the exact version at which either rule changes.
INSTANTIATE_TEST_SUITE_P(Versions, LoadByVersion,
                         ::testing::Values(VersionCase{0, true, false}, VersionCase{2, false, false},
                                           VersionCase{7, false, true}));

TEST_F(LoadTest, ALoadedGameGoesOnWithTheClockItSaved) {
  // The day ends at 420. A saved 9000 is cut to that and the day is marked as ended, although the
  // file says otherwise, so timer and flag agree. -5 becomes 0.
  const struct {
    const char* name;
    float dayTimer;
    bool waiting, ended;
    float loadedTimer;
    bool loadedWaiting, loadedEnded;
  } cases[] = {
      {"saved at 5 pm", 254.0f, false, false, 254.0f, false, false},
      {"saved after the day ended, guests still inside", 420.0f, false, true, 420.0f, false, true},
      {"saved waiting for the next day", 420.0f, true, true, 420.0f, true, true},
      {"a timer past the end", 9000.0f, false, false, 420.0f, false, true},
      {"a negative timer", -5.0f, false, false, 0.0f, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto document = FinishedGame(7);
    document["TimeModel"]["DayTimer"] = c.dayTimer;
    document["TimeModel"]["DaysPassed"] = 12;
    document["TimeModel"]["IsWaitingForNewDay"] = c.waiting;
    document["TimeModel"]["IsDayEnded"] = c.ended;
    WriteAutosave(document);

    auto result = AllSavableModels::Load(AllSavableModels::AutoSaveFileName);
    ASSERT_TRUE(result) << result.error;
    const TimeModel& clock = *TimeModel::I();
    EXPECT_EQ(clock.DayTimer, c.loadedTimer);
    EXPECT_EQ(clock.IsWaitingForNewDay, c.loadedWaiting);
    EXPECT_EQ(clock.IsDayEnded, c.loadedEnded);
    EXPECT_EQ(clock.DaysPassed, 12);
  }
}

TEST_F(LoadTest, SavesWithoutQuestsAndAdventuresGetFreshOnes) {
  auto document = FinishedGame(7);
  // A missing quest or adventure section is filled with a fresh model, in contrast to the clock or
  // the tavern, whose absence makes the whole load fail.
  document.erase("QuestsModelBase");
  document.erase("AdventuresModelBase");
  WriteAutosave(document);

  auto result = AllSavableModels::Load(AllSavableModels::AutoSaveFileName);
  ASSERT_TRUE(result) << result.error;
  ASSERT_NE(QuestsModel::I(), nullptr);
  ASSERT_NE(AdventuresModel::I(), nullptr);
  EXPECT_TRUE(AdventuresModel::I()->AdventuresInProgress.empty());
  EXPECT_EQ(TavernModel::I()->TavernName, "The Crooked Ladle");
}

class UnfinishedTutorial : public LoadTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnfinishedTutorial, GivesANewGameWithTheFilesSandboxFlag) {
  const bool sandbox = GetParam();
  auto document = FinishedGame(7);
  document["TutorialModel"]["IsFinished"] = false;
  document["TavernModelBase"]["IsSandbox"] = sandbox;
  // Differs from the 1000 coins of a new game, so a tavern taken from the file would be
  // recognised.
  document["TavernModelBase"]["money"] = 4321;
  WriteAutosave(document);

  auto result = AllSavableModels::Load(AllSavableModels::AutoSaveFileName);
  ASSERT_TRUE(result) << result.error;
  // Such a load counts as a success, but the caller is told that it got a new game. The sandbox
  // flag is what survives from the file.
  EXPECT_TRUE(result.startedNewGame);
  const TavernModel& tavern = *TavernModel::I();
  EXPECT_EQ(tavern.IsSandbox, sandbox);
  EXPECT_EQ(tavern.money, 1000) << "the saved tavern is not restored";
  EXPECT_EQ(tavern.TavernName, "Emberhorn");
  EXPECT_EQ(TutorialModel::I()->IsFinished, sandbox) << "a sandbox game skips the tutorial";
  EXPECT_EQ(TimeModel::I()->DayTimer, TimeModel::FirstDayStartTime);
}

INSTANTIATE_TEST_SUITE_P(SandboxFlag, UnfinishedTutorial, ::testing::Bool());

struct BadFile {
  const char* name;
  // Receives the text of a valid save and returns the damaged one, so a case differs from a good
  // file in a single respect.
  std::string (*make)(const std::string& good);
  // A piece of text the error must contain; for a field with the wrong type it is the full path to
  // that field.
  const char* errorMentions;
};

std::string Truncated(const std::string& good) {
  // Half the text leaves the outer object unclosed, so it cannot be parsed.
  return good.substr(0, good.size() / 2);
}
std::string NotJson(const std::string&) {
  return "this is not a save\n";
}
std::string WrongType(const std::string& good) {
  auto document = engine::ordered_json::parse(good);
  // Still valid JSON, so the fault appears only when the field is read as a number.
  document["TavernModelBase"]["PropStates"][2]["X"] = "left";
  return engine::DumpJson(document) + "\n";
}
std::string MissingClock(const std::string& good) {
  auto document = engine::ordered_json::parse(good);
  document.erase("TimeModel");
  return engine::DumpJson(document) + "\n";
}
std::string NullTavern(const std::string& good) {
  auto document = engine::ordered_json::parse(good);
  // The key is present but holds null, a different case from a key that is missing.
  document["TavernModelBase"] = nullptr;
  return engine::DumpJson(document) + "\n";
}
std::string NotAnObject(const std::string&) {
  // Valid JSON again, but an array at the top, which is reported as damaged just like text that
  // cannot be parsed.
  return "[1,2,3]\n";
}

class BadSave : public LoadTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadSave, LeavesTheGameAndTheFileAsTheyWere) {
  const BadFile c = GetParam();
  // Has to come before the load, because FinishedGame also sets the running game that the later
  // checks compare with.
  const std::string good = engine::DumpJson(FinishedGame(7)) + "\n";
  const std::string bad = c.make(good);
  WriteFile(Writable() / "save_autosave_full.json", bad);
  engine::LogCapture log;

  auto result = AllSavableModels::Load(AllSavableModels::AutoSaveFileName);

  ExpectNothingChanged(result, bad);
  EXPECT_NE(result.error.find(c.errorMentions), std::string::npos) << result.error;
  EXPECT_EQ(AllSavableModels::RetiredCount(), 1u) << "only the document's game was retired, by FinishedGame";
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadSave,
    ::testing::Values(BadFile{"Truncated", Truncated, "damaged"}, BadFile{"NotJson", NotJson, "damaged"},
                      BadFile{"WrongType", WrongType, "$.TavernModelBase.PropStates[2].X"},
                      BadFile{"MissingClock", MissingClock, "TimeModel"},
                      BadFile{"NullTavern", NullTavern, "TavernModelBase"},
                      BadFile{"NotAnObject", NotAnObject, "damaged"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST_F(LoadTest, AMissingFileOrAnUnsafeNameIsAnError) {
  running = &AllSavableModels::NewGame(false);
  engine::LogCapture log;
  for (const char* name :
       {"save_autosave_full", "CustomSave/s_Nowhere", "../outside", "/etc/passwd", "a/./b"}) {
    auto result = AllSavableModels::Load(name);
    EXPECT_FALSE(result) << name;
    EXPECT_FALSE(result.error.empty()) << name;
    EXPECT_EQ(AllSavableModels::I, running);
  }
}

TEST_F(LoadTest, AnotherTavernTypeIsLoadedAsTheBaseTavern) {
  auto document = FinishedGame(7);
  document["SelectedTavernType"] = 1;
  // A complete winter set is supplied, so its absence after loading shows that it was ignored and
  // not that it was faulty.
  document["TavernModelWinter"] = document["TavernModelBase"];
  WriteAutosave(document);
  engine::LogCapture log;

  auto result = AllSavableModels::Load(AllSavableModels::AutoSaveFileName);
  ASSERT_TRUE(result) << result.error;
  EXPECT_EQ(result.root->SelectedTavernType, AllSavableModels::TavernType::Base);
  EXPECT_EQ(result.root->TavernModelWinter, nullptr) << "other types' sets are not taken from a file";
  EXPECT_NE(TavernModel::I(), nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
}

TEST_F(LoadTest, TheRetiredRootStaysAliveUntilReleased) {
  WriteAutosave(FinishedGame(7));
  // A plain pointer into the root about to be retired. It may be used until ReleaseRetired and not
  // after that.
  TavernModel* oldTavern = TavernModel::I();
  int notified = 0;
  auto subscription = oldTavern->OnMoneyChanged.Subscribe([&notified] { ++notified; });

  auto result = AllSavableModels::Load(AllSavableModels::AutoSaveFileName);
  ASSERT_TRUE(result) << result.error;
  EXPECT_NE(TavernModel::I(), oldTavern);
  // The scene built on the old root may still touch its models while it is torn down.
  oldTavern->ChangeMoney(0, SummaryItem::None);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(running->TavernModelBase.get(), oldTavern);

  AllSavableModels::ReleaseRetired();
  EXPECT_EQ(AllSavableModels::RetiredCount(), 0u);
  // Releasing the root destroys the old tavern together with its event, and the subscription
  // notices this instead of pointing to a dead event.
  EXPECT_FALSE(subscription.active());
  EXPECT_EQ(AllSavableModels::I, result.root);
}

TEST_F(LoadTest, SelectingAnotherTavernTypeLeavesEveryPerTypeAccessorEmpty) {
  AllSavableModels& root = AllSavableModels::NewGame(false);
  for (auto type : {AllSavableModels::TavernType::Winter, AllSavableModels::TavernType::Beach,
                    AllSavableModels::TavernType::Town}) {
    // Changes just the selection; a new game has no models for these types, so callers must expect
    // null. Quests and adventures are still available under them.
    root.SelectedTavernType = type;
    EXPECT_EQ(root.TavernModel(), nullptr);
    EXPECT_EQ(root.DrinksModel(), nullptr);
    EXPECT_EQ(root.FoodsModel(), nullptr);
    EXPECT_EQ(root.EventsModel(), nullptr);
    EXPECT_EQ(root.TechTreeModel(), nullptr);
    EXPECT_EQ(root.StructureModel(), nullptr);
    EXPECT_EQ(root.StaffModel(), nullptr);
    EXPECT_EQ(root.StatsModel(), nullptr);
    EXPECT_NE(root.QuestsModel(), nullptr);
    EXPECT_NE(root.AdventuresModel(), nullptr);
    EXPECT_EQ(root.RequireHeating(), type == AllSavableModels::TavernType::Winter);
  }
}

}  // namespace

namespace {

// A read-only folder like data/ without the base tavern's research tree.
std::filesystem::path DataWithoutResearchTree(const std::filesystem::path& under) {
  const std::filesystem::path copy = under / "data-copy";
  // Works on a copy, so the data folder shared by the other tests keeps its research tree.
  std::filesystem::copy(std::filesystem::path(GameServices::StreamingAssetsPath()), copy,
                        std::filesystem::copy_options::recursive);
  std::filesystem::remove(copy / "techTreeConfig.json");
  return copy;
}

TEST_F(LoadTest, AModelThatCannotStartPutsThePreviousGameBack) {
  WriteAutosave(FinishedGame(7));
  const std::string before = ReadFile(Writable() / "save_autosave_full.json");
  // Switched only now, because FinishedGame starts two games and needs the complete data for that.
  services.services().folders.readOnly = DataWithoutResearchTree(Writable());
  // The list of techs is static, and one filled earlier could stand in for the missing file and
  // let the load succeed.
  TechTreeModel::SetAllTechs({});  // as in a run that never read a tree
  engine::LogCapture log;

  auto result = AllSavableModels::Load(AllSavableModels::AutoSaveFileName);
  ExpectNothingChanged(result, before);
  // The file itself is good, so the error differs from the one for a damaged save.
  EXPECT_NE(result.error.find("cannot be used"), std::string::npos) << result.error;

  // NewGame throws where Load returns an error, but it gives the same guarantee that the previous
  // game stays current.
  EXPECT_ANY_THROW(AllSavableModels::NewGame(false));
  EXPECT_EQ(AllSavableModels::I, running) << "a new game that cannot start leaves the running one";
  EXPECT_EQ(TavernModel::I()->TavernName, "Running game");
}

}  // namespace
