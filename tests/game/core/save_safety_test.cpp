/*
 * Tests what happens to a player's saves when something goes wrong: a damaged main file, numbers
 * too large to convert, and file calls that fail in the middle of a write. A save consists of a
 * main file and a .bak copy of the previous one, and most checks compare both before and after.
 * Loading must fall back to the backup without changing either file, and writing must leave a
 * complete earlier version behind. The damage cases are plain functions in a table, combined with
 * both kinds of save. The write cases repeat one write and fail a different file call each time.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "game/core/AllSavableModels.h"
#include "game/core/GameServices.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TutorialModel.h"
#include "tests/game/core/CoreFixture.h"
#include "tests/support/FailingFileBackend.h"

namespace {

namespace fs = std::filesystem;

// A free function, so that the damage functions below, which are not fixture members, can use it.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// What is at a path, for checking that a load changed nothing.
std::string Fingerprint(const fs::path& path) {
  // Looks at the entry itself and not at a link's target. Otherwise the link to /dev/zero would be
  // described as a device and could be read without end.
  const auto status = fs::symlink_status(path);
  switch (status.type()) {
    case fs::file_type::not_found:
      return "missing";
    case fs::file_type::symlink:
      return "link to " + fs::read_symlink(path).string();
    // Reported by type alone: opening a pipe that has no writer for reading would block the test.
    case fs::file_type::fifo:
      return "pipe";
    case fs::file_type::regular: {
      const auto size = fs::file_size(path);
      // The content is included below 1 MiB. Larger files are described by size, since reading the
      // 64 GiB case into memory is not an option.
      return std::to_string(size) + " bytes" + (size < (1u << 20) ? ": " + ReadText(path) : "");
    }
    default:
      return "other";
  }
}

// ---- Loading from the backup ---------------------------------------------------------------------

struct Damage {
  const char* name;
  void (*apply)(const fs::path& main);
  const char* problem;  // in the error or the notice
};

void Truncate(const fs::path& main) {
  fs::resize_file(main, fs::file_size(main) / 2);
}
void Empty(const fs::path& main) {
  fs::resize_file(main, 0);
}
void Remove(const fs::path& main) {
  fs::remove(main);
}
// Leaves well-formed JSON that lacks one required record, so the parser accepts it and the check
// of the root keys has to catch it.
void DropTheClock(const fs::path& main) {
  auto document = engine::ordered_json::parse(ReadText(main));
  document.erase("TimeModel");
  WriteText(main, engine::DumpJson(document) + "\n");
}
// Balanced brackets, so the depth limit is the reason for refusing it. A recursive parser without
// a limit could exhaust the stack at 100,000 levels.
void NestDeeply(const fs::path& main) {
  WriteText(main, "{\"TimeModel\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}\n");
}
// Growing a file this way leaves a hole on file systems that support sparse files, so it takes
// almost no disk space. A loader that sized its buffer from the file would ask for 64 GiB.
void GrowTo64GiB(const fs::path& main) {
  fs::resize_file(main, std::uintmax_t{64} << 30);
}
// A loader that simply opened this path would wait for a writer that never comes, so the file type
// has to be checked without blocking.
void ReplaceByAPipe(const fs::path& main) {
  fs::remove(main);
  ASSERT_EQ(::mkfifo(main.c_str(), 0600), 0);
}
void LinkToAnEndlessDevice(const fs::path& main) {
  fs::remove(main);
  fs::create_symlink("/dev/zero", main);
}

const Damage kDamages[] = {
    {"Truncated", Truncate, "is damaged"},
    {"Empty", Empty, "is damaged"},
    {"Missing", Remove, "cannot be read"},
    {"WithoutItsClock", DropTheClock, "lacks TimeModel"},
    {"Nested100000Deep", NestDeeply, "nested deeper than 64 levels"},
    {"SparseFileOf64GiB", GrowTo64GiB, "cannot be read"},
    {"APipe", ReplaceByAPipe, "cannot be read"},
    {"ALinkToDevZero", LinkToAnEndlessDevice, "cannot be read"},
};

// The bool chooses between a named save and the autosave, so each of the eight kinds of damage
// runs twice.
class DamagedSave : public CoreTest, public ::testing::WithParamInterface<std::tuple<Damage, bool>> {
 protected:
  // A finished game saved as "First", then as "Second" (so the backup holds "First"); then another
  // game is running.
  fs::path SaveTwice(bool named) {
    AllSavableModels& root = AllSavableModels::NewGame(false);
    root.TutorialModel->IsFinished = true;
    root.TavernModelBase->TavernName = "First";
    EXPECT_TRUE(named ? root.Save(false, "Inn") : root.Save(true));
    root.TavernModelBase->TavernName = "Second";
    EXPECT_TRUE(named ? root.Save(false, "Inn") : root.Save(true));
    running = &AllSavableModels::NewGame(false);
    return named ? Writable() / "CustomSave" / "s_Inn.json" : Writable() / "save_autosave_full.json";
  }
  AllSavableModels* running = nullptr;
};

TEST_P(DamagedSave, LoadsTheBackupAndSaysSoOrFailsCleanly) {
  const auto [damage, named] = GetParam();
  const fs::path main = SaveTwice(named);
  const fs::path backup = main.string() + ".bak";
  damage.apply(main);
  // Taken after the damage, so the later comparison shows what loading did and not what the damage
  // did.
  const std::string mainBefore = Fingerprint(main);
  const std::string backupBefore = Fingerprint(backup);
  engine::LogCapture log;

  const auto result = AllSavableModels::Load(named ? "CustomSave/s_Inn" : "save_autosave_full");
  ASSERT_TRUE(result) << result.error;
  EXPECT_TRUE(result.fromBackup);
  EXPECT_EQ(result.usedFile, backup.string());
  EXPECT_NE(result.notice.find(backup.string()), std::string::npos) << result.notice;
  EXPECT_NE(result.notice.find(damage.problem), std::string::npos) << result.notice;
  EXPECT_TRUE(log.Contains("loading its backup")) << "and the log says so";
  EXPECT_EQ(TavernModel::I()->TavernName, "First");
  EXPECT_EQ(Fingerprint(main), mainBefore) << "no file is changed";
  EXPECT_EQ(Fingerprint(backup), backupBefore);

  // Without a usable backup the load fails and leaves everything as it was.
  AllSavableModels* loaded = AllSavableModels::I;
  WriteFile(backup, "{\"half\":");
  const auto failed = AllSavableModels::Load(named ? "CustomSave/s_Inn" : "save_autosave_full");
  EXPECT_FALSE(failed);
  // The error names the main file's problem even though the backup is broken as well.
  EXPECT_NE(failed.error.find(damage.problem), std::string::npos) << failed.error;
  EXPECT_TRUE(failed.notice.empty());
  EXPECT_EQ(AllSavableModels::I, loaded);
  EXPECT_EQ(Fingerprint(main), mainBefore);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedSave,
                         ::testing::Combine(::testing::ValuesIn(kDamages), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Named" : "Autosave");
                         });

// Uses the parameterized fixture as a plain one. That works as long as GetParam is not called,
// which is why SaveTwice takes the kind of save as an argument.
TEST_F(DamagedSave, AGoodFileIsLoadedItselfWhateverItsBackup) {
  const fs::path main = SaveTwice(true);
  WriteFile(main.string() + ".bak", "broken");
  const auto result = AllSavableModels::Load("CustomSave/s_Inn");
  ASSERT_TRUE(result) << result.error;
  EXPECT_FALSE(result.fromBackup);
  EXPECT_EQ(result.usedFile, main.string());
  EXPECT_TRUE(result.notice.empty());
  EXPECT_EQ(TavernModel::I()->TavernName, "Second");
}

// ---- Values a cast cannot hold ---------------------------------------------------------------------

TEST_F(DamagedSave, WallsAndTilesAtAHeightOf1e19AreDroppedAndTheGameSavesAgain) {
  const fs::path main = SaveTwice(false);
  auto document = engine::ordered_json::parse(ReadFile(main));
  auto& structure = document["StructureModelBase"];
  const std::size_t walls = structure["WallDataList"].size();
  const std::size_t tiles = structure["FloorDataList"].size();
  // 1e19 is above the largest signed 64-bit value, about 9.22e18, so converting it to such an
  // integer would be undefined behavior in C++.
  structure["WallDataList"][0]["Position"]["y"] = 1e19;
  structure["WallDataList"][0]["Level"] = -1;
  structure["FloorDataList"][0]["Position"]["y"] = 1e19;
  WriteFile(main, engine::DumpJson(document) + "\n");
  engine::LogCapture log;

  auto result = AllSavableModels::Load(AllSavableModels::AutoSaveFileName);
  ASSERT_TRUE(result) << result.error;
  // One bad wall and one bad tile are dropped from an otherwise good file, so the load must not
  // turn to the backup for them.
  EXPECT_FALSE(result.fromBackup);
  EXPECT_EQ(StructureModel::I()->WallDataList.size(), walls - 1);
  EXPECT_EQ(StructureModel::I()->FloorDataList.size(), tiles - 1);
  ASSERT_TRUE(result.root->Save(true));
  EXPECT_TRUE(AllSavableModels::Load(AllSavableModels::AutoSaveFileName));
}

// ---- Every file call of a write failing in turn ----------------------------------------------------

enum class Writer { Autosave, NamedSave, Prefs };

// Runs the same failure test for three writers. File and Write hide which one is in use. The two
// game writers need a current root, so NewGame has to come before the first Write.
class FailingWrite : public CoreTest, public ::testing::WithParamInterface<Writer> {
 protected:
  fs::path File() const {
    switch (GetParam()) {
      case Writer::Autosave:
        return Writable() / "save_autosave_full.json";
      case Writer::NamedSave:
        return Writable() / "CustomSave" / "s_Inn.json";
      case Writer::Prefs:
        break;
    }
    return Writable() / engine::Prefs::kFileName;
  }
  // Writes the state of one generation; true when the writer reports success.
  bool Write(int generation) {
    if (GetParam() == Writer::Prefs) {
      GameServices::Prefs().SetInt("Generation", generation);
      return GameServices::Prefs().Save();
    }
    AllSavableModels::I->TavernModelBase->TavernName = "Generation " + std::to_string(generation);
    return AllSavableModels::I->Save(GetParam() == Writer::Autosave, "Inn");
  }
  // The file at generation 2, its backup at generation 1, nothing else beside them.
  void Prepare() {
    // Everything from the previous round is removed, including folders and leftover temporaries,
    // so that each round makes the same sequence of file calls.
    fs::remove_all(Writable() / "CustomSave");
    for (const char* suffix : {"", ".bak", ".tmp", ".bak.tmp"})
      fs::remove_all(File().string() + suffix);
    ASSERT_TRUE(Write(1));
    ASSERT_TRUE(Write(2));
  }
};

TEST_P(FailingWrite, IsReportedAndLeavesThePreviousFileAndABackup) {
  AllSavableModels::NewGame(false);
  const fs::path backup = File().string() + ".bak";
  testsupport::FailingFileBackend backend;
  // File calls go through the counting backend until the end of the test, including those made by
  // Prepare.
  engine::Files::ScopedBackend scope(backend);

  Prepare();
  const std::string first = ReadFile(backup);
  const std::string second = ReadFile(File());
  // A trial write without a failure. It gives the number of file calls to go through and the text
  // that generation 3 should have.
  backend.Reset(0);
  ASSERT_TRUE(Write(3));
  const int calls = backend.calls;
  const std::string third = ReadFile(File());
  // If two generations had the same text, the lookup below could not tell an old file from a new
  // one.
  ASSERT_NE(second, third);

  for (int n = 1; n <= calls; ++n) {
    Prepare();
    engine::LogCapture log;
    backend.Reset(n);
    const bool written = Write(3);
    // Built after the write, when the failed call is known, and before the reset for the checks.
    SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(calls) +
                 " failed: " + backend.FailedCall());
    backend.Reset(0);
    // Text that matches no generation, such as a half-written or missing file, gives 0 and so
    // fails the checks that follow.
    auto generation = [&](const std::string& text) {
      return text == first ? 1 : text == second ? 2 : text == third ? 3 : 0;
    };
    const int main = generation(ReadFile(File()));
    const int kept = generation(ReadFile(backup));
    // The result must match the disk: generation 3 if success was reported, otherwise an untouched
    // generation 2.
    EXPECT_EQ(main, written ? 3 : 2);
    // The backup depends on how far the write got: 1 if the failure came before it was renewed, 2
    // after that.
    EXPECT_TRUE(kept == 1 || kept == 2) << kept;
    if (log.Count(engine::LogType::Error) + log.Count(engine::LogType::Warning) == 0) {
      // A failure nobody hears of must have changed nothing.
      EXPECT_TRUE(written);
      // With no warning and no error the write must have been complete, which includes renewing
      // the backup from 1 to 2.
      EXPECT_EQ(kept, 2);
    }
    if (!written && GetParam() == Writer::Prefs) {
      // The change must still count as unsaved, so that a later save does not skip it.
      EXPECT_TRUE(GameServices::Prefs().HasUnsavedChanges());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, FailingWrite,
                         ::testing::Values(Writer::Autosave, Writer::NamedSave, Writer::Prefs),
                         [](const auto& info) {
                           switch (info.param) {
                             case Writer::Autosave:
                               return std::string("Autosave");
                             case Writer::NamedSave:
                               return std::string("NamedSave");
                             case Writer::Prefs:
                               break;
                           }
                           return std::string("Prefs");
                         });

}  // namespace
