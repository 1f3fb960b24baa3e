/*
 * Exercises saves as files on disk: where they go, which ones are listed and in what order, which
 * names are accepted, and how an older autosave becomes a named save. The tests put files into the
 * fixture's writable folder, call the static functions of AllSavableModels and then look at the
 * folder again. Temporaries and backups beside a save matter throughout, because listing and
 * saving treat the two differently. The conversion tests build an old-style document from a new
 * game, so they follow changes in the records without a stored sample.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "game/core/AllSavableModels.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TutorialModel.h"
#include "tests/game/core/CoreFixture.h"

namespace {

using Clock = std::chrono::system_clock;
namespace fs = std::filesystem;

class SaveFiles : public CoreTest {
 protected:
  fs::path Custom(const std::string& file) const { return Writable() / "CustomSave" / file; }
  // Writes a tiny file and gives it a fixed modification time: 50 years of 365 days after the
  // clock's epoch, plus the given seconds. Fixed times make the newest-first order independent of
  // how fast the files are created. A failing assertion here ends this helper, not the calling
  // test.
  void Touch(const fs::path& path, int secondsAfterEpochBase) {
    WriteFile(path, "{}\n");
    ASSERT_TRUE(engine::Files::SetLastWriteTime(path, Clock::time_point{} +
                                                          std::chrono::hours(24 * 365 * 50) +
                                                          std::chrono::seconds(secondsAfterEpochBase)));
  }
};

TEST_F(SaveFiles, PathsFollowTheFixedNames) {
  const std::string d = Writable().string();
  EXPECT_EQ(AllSavableModels::AutoSavePath(), d + "/save_autosave_full.json");
  EXPECT_EQ(AllSavableModels::OldAutoSavePath(), d + "/save_autosave.json");
  EXPECT_EQ(AllSavableModels::CustomSavePath("Inn"), d + "/CustomSave/s_Inn.json");
  EXPECT_EQ(AllSavableModels::CustomSaveLoadName("Inn"), "CustomSave/s_Inn");
}

TEST_F(SaveFiles, TheListIsTheAutosaveThenNamedSavesNewestFirst) {
  EXPECT_TRUE(AllSavableModels::GetAllSaveFiles().empty()) << "no folder and no autosave";

  // Created neither in age order nor so that age and alphabetical order agree, so a list sorted by
  // name or by creation would fail.
  Touch(Custom("s_middle.json"), 200);
  Touch(Custom("s_oldest.json"), 100);
  Touch(Custom("s_newest.json"), 300);
  EXPECT_EQ(AllSavableModels::GetAllSaveFiles(),
            (std::vector<std::string>{"s_newest", "s_middle", "s_oldest"}));

  // At 50 seconds the autosave is older than every named save, yet it must come first: its place
  // does not depend on its time.
  Touch(Writable() / "save_autosave_full.json", 50);
  EXPECT_EQ(AllSavableModels::GetAllSaveFiles(),
            (std::vector<std::string>{"save_autosave_full", "s_newest", "s_middle", "s_oldest"}));
}

// One listable save among near misses: a wrong extension, no s_ prefix, a backup, nothing between
// prefix and extension, a temporary, and a folder with a fitting name.
TEST_F(SaveFiles, TheListShowsOnlyNamedSaveFiles) {
  Touch(Custom("s_real.json"), 100);
  Touch(Custom("notes.txt"), 110);
  Touch(Custom("other.json"), 120);
  Touch(Custom("s_real.json.bak"), 130);
  Touch(Custom("s_.json"), 140);
  Touch(Custom("s_half.json.tmp"), 150);
  fs::create_directories(Custom("s_folder.json"));
  EXPECT_EQ(AllSavableModels::GetAllSaveFiles(), (std::vector<std::string>{"s_real"}));
}

// Listing also cleans up. Temporaries of named saves and of the autosave go, whether they are
// files, links or folders, while backups and temporaries of other files stay.
TEST_F(SaveFiles, ListingRemovesWhatInterruptedSavesLeft) {
  Touch(Custom("s_real.json"), 100);
  Touch(Custom("s_real.json.bak"), 100);
  Touch(Custom("s_half.json.tmp"), 150);
  Touch(Custom("s_real.json.bak.tmp"), 150);
  // A folder with something in it, which a plain single-entry remove would refuse to delete.
  fs::create_directories(Custom("s_blocked.json.tmp") / "inside");
  // The link's target does not exist, so a check that follows links would report this entry as
  // absent and leave it behind.
  fs::create_symlink(Writable() / "elsewhere.json", Custom("s_linked.json.tmp"));
  Touch(Writable() / "save_autosave_full.json", 50);
  Touch(Writable() / "save_autosave_full.json.tmp", 60);
  fs::create_directories(Writable() / "save_autosave_full.json.bak.tmp");
  Touch(Writable() / "prefs.json.tmp", 70);

  EXPECT_EQ(AllSavableModels::GetAllSaveFiles(), (std::vector<std::string>{"save_autosave_full", "s_real"}));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(Writable() / "CustomSave"))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"s_real.json", "s_real.json.bak"}));
  // symlink_status looks at the entry itself, so a dangling link left here would still count as
  // existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(Writable() / "save_autosave_full.json.tmp")));
  EXPECT_FALSE(fs::exists(Writable() / "save_autosave_full.json.bak.tmp"));
  EXPECT_TRUE(fs::exists(Writable() / "prefs.json.tmp")) << "not a save's";

  // A folder where a named save's temporary goes does not block that save.
  fs::create_directories(Custom("s_real.json.tmp"));
  ASSERT_TRUE(AllSavableModels::NewGame(false).Save(false, "real"));
  EXPECT_FALSE(fs::exists(Custom("s_real.json.tmp")));
}

// A second save under the same name moves the earlier text to the .bak file and puts the new text
// in its place. The backup does not show up as a second entry in the list.
TEST_F(SaveFiles, NamedSavesAreWrittenAtomicallyAndSavingTwiceKeepsOneNewerFile) {
  AllSavableModels& root = AllSavableModels::NewGame(false);
  ASSERT_TRUE(root.Save(false, "Inn"));
  // Kept as text, because the root is changed next and could no longer produce this version for
  // the comparison with the backup.
  const std::string first = ReadFile(Custom("s_Inn.json"));
  EXPECT_EQ(first, root.ToDocument());

  root.TavernModelBase->TavernName = "Second";
  ASSERT_TRUE(root.Save(false, "Inn"));
  EXPECT_EQ(ReadFile(Custom("s_Inn.json")), root.ToDocument());
  EXPECT_EQ(ReadFile(Custom("s_Inn.json.bak")), first) << "the previous copy is kept";
  EXPECT_EQ(AllSavableModels::GetAllSaveFiles(), (std::vector<std::string>{"s_Inn"}));

  ASSERT_TRUE(root.Save(true));
  EXPECT_EQ(ReadFile(Writable() / "save_autosave_full.json"), root.ToDocument());
}

// Save refuses a name that is not already in its final form. Padding is an example:
// ValidateSaveName trims it and accepts the rest, but Save given " padded " returns false, so
// callers must pass on the validated result and not what was typed.
TEST_F(SaveFiles, SavingUnderAnUnsafeNameWritesNothing) {
  AllSavableModels& root = AllSavableModels::NewGame(false);
  engine::LogCapture log;
  for (const char* name : {"../escape", "a/b", "", " padded "}) {
    EXPECT_FALSE(root.Save(false, name)) << name;
  }
  EXPECT_FALSE(fs::exists(Writable() / "escape.json"));
  EXPECT_FALSE(fs::exists(Writable().parent_path() / "s_..json"));
  EXPECT_TRUE(AllSavableModels::GetAllSaveFiles().empty());
}

struct NameCase {
  const char* typed;
  const char* accepted;  // nullptr: refused
};

class SaveNames : public CoreTest, public ::testing::WithParamInterface<NameCase> {};

// Validation returns the name to use, which can differ from what was typed: "  trimmed  " comes
// back as "trimmed". A refusal is an empty optional.
TEST_P(SaveNames, AreCheckedBeforeTheyBecomeFileNames) {
  const NameCase c = GetParam();
  const auto result = AllSavableModels::ValidateSaveName(c.typed);
  if (c.accepted) {
    ASSERT_TRUE(result.has_value()) << c.typed;
    EXPECT_EQ(*result, c.accepted);
  } else {
    EXPECT_FALSE(result.has_value()) << c.typed;
  }
}

// The length limit is 40 characters after trimming: 40 digits pass and 41 are refused. It counts
// characters and not bytes, since the run of ä takes more than 40 bytes in UTF-8 and still passes.
// Dots, slashes, backslashes, colons and control characters are refused, as are bytes that are not
// valid UTF-8. " autosave " is refused too, so trimming happens before the comparison with the
// reserved names.
INSTANTIATE_TEST_SUITE_P(
    Table, SaveNames,
    ::testing::Values(
        NameCase{"My tavern", "My tavern"}, NameCase{"  trimmed  ", "trimmed"},
        NameCase{"day-7_final", "day-7_final"}, NameCase{"Taverne à Zürich", "Taverne à Zürich"},
        NameCase{"酒馆 二", "酒馆 二"}, NameCase{"Таверна", "Таверна"},
        NameCase{"1234567890123456789012345678901234567890", "1234567890123456789012345678901234567890"},
        NameCase{"12345678901234567890123456789012345678901", nullptr},
        NameCase{"ääääääääääääääääääääääääääääääääääääääää", "ääääääääääääääääääääääääääääääääääääääää"},
        NameCase{"", nullptr}, NameCase{"    ", nullptr}, NameCase{"..", nullptr}, NameCase{"../up", nullptr},
        NameCase{"a/b", nullptr}, NameCase{"a\\b", nullptr}, NameCase{"tab\there", nullptr},
        NameCase{"line\nbreak", nullptr}, NameCase{"dot.json", nullptr}, NameCase{"colon:", nullptr},
        // The reserved names are compared exactly as they are written.
        NameCase{"autosave", nullptr}, NameCase{"save_autosave", nullptr}, NameCase{" autosave ", nullptr},
        NameCase{"Autosave", "Autosave"}, NameCase{"AUTOSAVE", "AUTOSAVE"},
        NameCase{"Save_Autosave", "Save_Autosave"}, NameCase{"autosave2", "autosave2"},
        NameCase{"save_autosave_full", "save_autosave_full"}, NameCase{"\xff\xfe", nullptr}));

// ---- The earlier edition's autosave ------------------------------------------------------------

class Conversion : public CoreTest {
 protected:
  // An earlier-edition autosave made from a finished new game, with the given research.
  void WriteOldSave(const std::vector<TechTreeModel::TechTreeResearchType>& researched) {
    auto document = NewGameDocument();
    engine::ordered_json old;
    // The old layout has one set of records without the Base suffix. It carries no version, tavern
    // type, quests or adventures, so the conversion has to supply these.
    old["TavernModel"] = document["TavernModelBase"];
    old["DrinksModel"] = document["DrinksModelBase"];
    old["FoodsModel"] = document["FoodsModelBase"];
    old["TutorialModel"] = document["TutorialModel"];
    old["TutorialModel"]["IsFinished"] = true;
    old["TimeModel"] = document["TimeModel"];
    // A fixed date, so that the expected thief date can be given as a number.
    old["TimeModel"]["CurrentDateId"] = 80;
    old["EventsModel"] = document["EventsModelBase"];
    old["TechTreeModel"] = document["TechTreeModelBase"];
    // Emptied first, so that the document holds exactly the given research. Order and duplicates
    // are kept as passed in.
    old["TechTreeModel"]["ResearchedTechs"] = engine::ordered_json::array();
    for (auto kind : researched)
      old["TechTreeModel"]["ResearchedTechs"].push_back(static_cast<int>(kind));
    old["StructureModel"] = document["StructureModelBase"];
    old["StaffModel"] = document["StaffModelBase"];
    old["StatsModel"] = document["StatsModelBase"];
    old["TavernModel"]["TavernName"] = "Old inn";
    old["TavernModel"]["PropStates"][0]["Color"] = 0;
    // Kept in the fixture so that a test can show, byte for byte, that the conversion left the old
    // file alone.
    oldText = engine::DumpJson(old) + "\n";
    WriteFile(Writable() / "save_autosave.json", oldText);
  }
  engine::ordered_json Converted() const {
    return engine::ordered_json::parse(ReadFile(Writable() / "CustomSave" / "s_Quenfar.json"));
  }
  std::string oldText;
};

using R = TechTreeModel::TechTreeResearchType;

TEST_F(Conversion, DoesNothingWithoutTheOldAutosave) {
  EXPECT_FALSE(AllSavableModels::SalvageQuenfarSaveFile());
  // With nothing to convert, not even the folder for named saves is created.
  EXPECT_FALSE(fs::exists(Writable() / "CustomSave"));
}

TEST_F(Conversion, HappensOnlyOnce) {
  WriteOldSave({R::Kitchen});
  // The existing target is not even JSON. Its mere presence stops the conversion, and its content
  // is neither checked nor replaced.
  WriteFile(Writable() / "CustomSave" / "s_Quenfar.json", "kept\n");
  EXPECT_FALSE(AllSavableModels::SalvageQuenfarSaveFile());
  EXPECT_EQ(ReadFile(Writable() / "CustomSave" / "s_Quenfar.json"), "kept\n");
}

TEST_F(Conversion, WritesTheOldGameAsTheNamedSaveQuenfar) {
  WriteOldSave({R::Waitress2, R::Kitchen, R::Waitress2, R::Wine});
  ASSERT_TRUE(AllSavableModels::SalvageQuenfarSaveFile());

  const auto converted = Converted();
  // The converted file is stamped with version 0, so that a later Load applies its rules for saves
  // of that version.
  EXPECT_EQ(converted["LatestSaveFileVersion"], 0);
  EXPECT_EQ(converted["SelectedTavernType"], 0);
  EXPECT_EQ(converted["TavernModelBase"]["TavernName"], "Old inn");
  // The old save's CurrentDateId is 80, and the thief is due at 90, ten later.
  EXPECT_EQ(converted["TavernModelBase"]["DateIdWhenThiefAppears"], 90);
  // The old list was 7, 1, 7, 11. Dropping the first 7 leaves 1, 7, 11, and the researches that
  // come with Kitchen are then appended as 12, 14, 13.
  EXPECT_EQ(converted["TechTreeModelBase"]["ResearchedTechs"],
            engine::ordered_json::parse("[1,7,11,12,14,13]"))
      << "one Waitress2 removed; Fireplace, SoupProps and ChoppingTable added after Kitchen";
  EXPECT_TRUE(converted["QuestsModelBase"].is_object()) << "the new game's quests stay";
  EXPECT_TRUE(converted["AdventuresModelBase"].is_object());
  EXPECT_EQ(ReadFile(Writable() / "save_autosave.json"), oldText) << "the old file stays";
  EXPECT_EQ(AllSavableModels::I->TavernModelBase->TavernName, "Old inn") << "the converted root is current";
  EXPECT_FALSE(AllSavableModels::SalvageQuenfarSaveFile()) << "once only";
}

TEST_F(Conversion, AddsTheKitchenResearchesOnlyWithKitchenAndNeverTwice) {
  WriteOldSave({R::Wine, R::Fireplace});
  ASSERT_TRUE(AllSavableModels::SalvageQuenfarSaveFile());
  // Without Kitchen (1) the list stays as it was, although Fireplace (12) is one of the researches
  // that Kitchen would bring.
  EXPECT_EQ(Converted()["TechTreeModelBase"]["ResearchedTechs"], engine::ordered_json::parse("[11,12]"));

  // The conversion refuses to run while its target exists, so the file is removed before the
  // second case.
  fs::remove(Writable() / "CustomSave" / "s_Quenfar.json");
  WriteOldSave({R::Kitchen, R::SoupProps});
  ASSERT_TRUE(AllSavableModels::SalvageQuenfarSaveFile());
  // SoupProps (14) is already there and keeps its place, so just 12 and 13 are appended.
  EXPECT_EQ(Converted()["TechTreeModelBase"]["ResearchedTechs"], engine::ordered_json::parse("[1,14,12,13]"));
}

TEST_F(Conversion, TheConvertedSaveLoadsAsAVersion0Save) {
  WriteOldSave({});
  ASSERT_TRUE(AllSavableModels::SalvageQuenfarSaveFile());
  auto result = AllSavableModels::Load(AllSavableModels::CustomSaveLoadName("Quenfar"));
  ASSERT_TRUE(result) << result.error;
  // The file itself still says "Old inn"; the name changes when a version 0 save is loaded. The
  // first prop, stored with color 0, comes out Orange.
  EXPECT_EQ(TavernModel::I()->TavernName, "Emberhorn");
  EXPECT_EQ(TavernModel::I()->PropStates[0].Color, FurnitureColor::Orange);
}

TEST_F(Conversion, AnUnreadableOldSaveIsLeftAlone) {
  WriteFile(Writable() / "save_autosave.json", "{\"TavernModel\": [}");
  engine::LogCapture log;
  EXPECT_FALSE(AllSavableModels::SalvageQuenfarSaveFile());
  // The text fails to parse before a root is made current, so a caller can go on as if there had
  // been no old save.
  EXPECT_EQ(AllSavableModels::I, nullptr);
  EXPECT_FALSE(fs::exists(Writable() / "CustomSave" / "s_Quenfar.json"));
}

}  // namespace
