/*
 * Exercises the Files functions on real files in a temporary folder, with log capture counting the
 * errors. Failures come back as false, an empty optional or an empty list, with one logged error
 * per failed call where the tests count them. The larger part covers atomic writes: new text goes
 * to a .tmp file beside the target, the old text ends up in .bak, and the target always holds one
 * complete version. That is tested with a throwing hook, with leftovers at the temporary names and
 * with a simulated kill at each file call in turn. The last tests cover what reading refuses.
 */
#include "engine/io/Files.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/io/temp_folder.h"
#include "tests/support/FailingFileBackend.h"

namespace {

namespace Files = engine::Files;
namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  // The marker keeps a failed read apart from an empty file, which reads as "". A failed read also
  // logs an error, so it would upset a test that counts them.
  std::string Read(const fs::path& path) { return Files::ReadAllText(path).value_or("<missing>"); }

  engine::testing::TempFolder dir_;
  engine::LogCapture log_;
};

TEST_F(FilesTest, WritesAndReadsTextAndBytes) {
  fs::path file = dir_ / "a.json";
  EXPECT_FALSE(Files::Exists(file));
  ASSERT_TRUE(Files::WriteAllText(file, "{\"k\":\"ü\"}\n"));
  EXPECT_TRUE(Files::Exists(file));
  EXPECT_EQ(Read(file), "{\"k\":\"ü\"}\n");

  // The length is given because the text contains a zero byte, where a plain C string would end.
  std::string binary("a\0b\xff", 4);
  ASSERT_TRUE(Files::WriteAllText(file, binary));  // shorter: the old tail must go
  auto bytes = Files::ReadAllBytes(file);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{'a', 0, 'b', 0xff}));

  ASSERT_TRUE(Files::WriteAllText(file, ""));
  EXPECT_EQ(Read(file), "");
  EXPECT_EQ(log_.Count(engine::LogType::Error), 0u);
}

TEST_F(FilesTest, FailuresReturnNothingAndLogOneError) {
  EXPECT_FALSE(Files::ReadAllText(dir_ / "missing.json").has_value());
  EXPECT_EQ(log_.Count(engine::LogType::Error), 1u);
  EXPECT_TRUE(log_.Contains("missing.json"));

  EXPECT_FALSE(Files::ReadAllBytes(dir_.path()).has_value());  // a folder
  EXPECT_FALSE(Files::WriteAllText(dir_ / "no" / "such" / "x.json", "x"));
  EXPECT_FALSE(Files::GetLastWriteTime(dir_ / "missing.json").has_value());
  EXPECT_TRUE(Files::ListFiles(dir_ / "nowhere").empty());
  // One from the first read, then one each for reading a folder, writing below a missing folder,
  // asking for a missing file's time and listing a missing folder.
  EXPECT_EQ(log_.Count(engine::LogType::Error), 5u);
}

TEST_F(FilesTest, FoldersAndDeletion) {
  fs::path nested = dir_ / "CustomSave" / "deeper";
  EXPECT_FALSE(Files::DirectoryExists(nested));
  EXPECT_TRUE(Files::CreateDirectory(nested));
  EXPECT_TRUE(Files::CreateDirectory(nested));  // already there
  EXPECT_TRUE(Files::DirectoryExists(nested));
  EXPECT_FALSE(Files::Exists(nested));  // a folder is not a file

  fs::path file = dir_ / "f.json";
  ASSERT_TRUE(Files::WriteAllText(file, "x"));
  EXPECT_FALSE(Files::CreateDirectory(file / "sub"));
  EXPECT_FALSE(Files::CreateDirectory(file));
  // One for a folder below a file and one for a folder in the place of a file. Creating a folder
  // that already exists, as above, is a success and logs nothing.
  EXPECT_EQ(log_.Count(engine::LogType::Error), 2u);

  EXPECT_TRUE(Files::Delete(file));
  EXPECT_FALSE(Files::Exists(file));
  EXPECT_TRUE(Files::Delete(file));  // nothing left to delete is fine
  // Delete is for files: even an empty folder is refused and stays.
  EXPECT_FALSE(Files::Delete(nested));
  EXPECT_TRUE(Files::DirectoryExists(nested));
}

TEST_F(FilesTest, ListsOnlyFilesSortedByName) {
  for (const char* name : {"s_b.json", "s_a.json", "s_C.json", "notes"})
    ASSERT_TRUE(Files::WriteAllText(dir_ / name, name));
  ASSERT_TRUE(Files::CreateDirectory(dir_ / "s_folder.json"));
  std::vector<std::string> names;
  for (const fs::path& file : Files::ListFiles(dir_.path())) {
    EXPECT_EQ(file.parent_path(), dir_.path());
    names.push_back(file.filename().string());
  }
  // Names sort by byte value, so the capital in "s_C.json" comes before "s_a.json". The folder is
  // left out although its name ends in .json.
  EXPECT_EQ(names, (std::vector<std::string>{"notes", "s_C.json", "s_a.json", "s_b.json"}));
}

TEST_F(FilesTest, LastWriteTimeRoundTrips) {
  fs::path file = dir_ / "save.json";
  ASSERT_TRUE(Files::WriteAllText(file, "{}"));
  // The extra 250 microseconds catch a round trip that keeps whole seconds only.
  auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)) +
              std::chrono::microseconds(250);
  ASSERT_TRUE(Files::SetLastWriteTime(file, when));
  EXPECT_EQ(Files::GetLastWriteTime(file), when);

  // The file still carries the old time set above, so the second write must bring it up to now.
  // Five seconds of slack allow for file systems whose clock is coarser than system_clock.
  auto before = std::chrono::system_clock::now() - std::chrono::seconds(5);
  ASSERT_TRUE(Files::WriteAllText(file, "{}"));
  auto now = Files::GetLastWriteTime(file);
  ASSERT_TRUE(now.has_value());
  EXPECT_GT(*now, before);
}

// Only the last extension goes, so "s_My.Inn.json" keeps its inner dot and becomes "s_My.Inn". A
// name without a dot comes back whole.
TEST(FilesNames, FileNameWithoutExtension) {
  struct Case {
    const char* path;
    const char* name;
  };
  for (const Case& c : {Case{"/d/CustomSave/s_Inn.json", "s_Inn"}, Case{"s_My.Inn.json", "s_My.Inn"},
                        Case{"save_autosave_full.json", "save_autosave_full"}, Case{"/d/noext", "noext"},
                        Case{"/d/s_Gasthof Zum Bären.json", "s_Gasthof Zum Bären"}}) {
    EXPECT_EQ(Files::FileNameWithoutExtension(c.path), c.name) << c.path;
  }
}

// ---- Atomic writes --------------------------------------------------------------------------------

class AtomicWriteTest : public FilesTest {
 protected:
  // These initializers can use dir_ because the base class is built first.
  fs::path target_ = dir_ / "save_autosave_full.json";
  fs::path tmp_ = dir_ / "save_autosave_full.json.tmp";
  fs::path bak_ = dir_ / "save_autosave_full.json.bak";
};

TEST_F(AtomicWriteTest, KeepsThePreviousFileAsBackup) {
  ASSERT_TRUE(Files::WriteAllTextAtomic(target_, "one\n"));
  EXPECT_EQ(Read(target_), "one\n");
  EXPECT_FALSE(fs::exists(bak_));  // nothing to keep the first time
  EXPECT_FALSE(fs::exists(tmp_));

  ASSERT_TRUE(Files::WriteAllTextAtomic(target_, "two\n"));
  EXPECT_EQ(Read(target_), "two\n");
  EXPECT_EQ(Read(bak_), "one\n");

  ASSERT_TRUE(Files::WriteAllTextAtomic(target_, "three\n"));
  EXPECT_EQ(Read(target_), "three\n");
  // The backup goes back one version: "one" is gone once "two" has taken its place.
  EXPECT_EQ(Read(bak_), "two\n");
  EXPECT_FALSE(fs::exists(tmp_));
  EXPECT_EQ(Files::ListFiles(dir_.path()).size(), 2u);
  EXPECT_EQ(log_.Count(engine::LogType::Error), 0u);
}

TEST_F(AtomicWriteTest, CrashBeforeTheRenameLeavesTheOldFilesIntact) {
  ASSERT_TRUE(Files::WriteAllTextAtomic(target_, "first\n"));
  ASSERT_TRUE(Files::WriteAllTextAtomic(target_, "second\n"));

  bool called = false;
  // The hook runs when the new text is written but not yet in place. Its exception passes out
  // through WriteAllTextAtomic, which stops the work there as a crash would.
  Files::AtomicWriteHooks crash{.beforeRename = [&] {
    called = true;
    // The new text is already durable beside the target, which has not been touched.
    EXPECT_EQ(Read(tmp_), "third\n");
    EXPECT_EQ(Read(target_), "second\n");
    throw std::runtime_error("power cut");
  }};
  EXPECT_THROW(Files::WriteAllTextAtomic(target_, "third\n", crash), std::runtime_error);
  EXPECT_TRUE(called);
  EXPECT_EQ(Read(target_), "second\n");
  // Still the older version, so the backup itself is not replaced until after the hook.
  EXPECT_EQ(Read(bak_), "first\n");
  EXPECT_TRUE(fs::exists(tmp_));  // left behind as a crash would

  // The .tmp file left above must not stop the next save. The backup is then taken from the
  // target, so it holds "second"; the unfinished "third" is lost.
  ASSERT_TRUE(Files::WriteAllTextAtomic(target_, "fourth\n"));
  EXPECT_EQ(Read(target_), "fourth\n");
  EXPECT_EQ(Read(bak_), "second\n");
  EXPECT_FALSE(fs::exists(tmp_));
}

TEST_F(AtomicWriteTest, FailureLeavesTheTargetAsItWas) {
  // Missing parent folders are an error and are not created.
  EXPECT_FALSE(Files::WriteAllTextAtomic(dir_ / "missing" / "x.json", "x"));
  EXPECT_FALSE(fs::exists(dir_ / "missing"));

  // A folder where the file should be.
  ASSERT_TRUE(Files::CreateDirectory(target_));
  EXPECT_FALSE(Files::WriteAllTextAtomic(target_, "x"));
  EXPECT_TRUE(Files::DirectoryExists(target_));
  EXPECT_FALSE(fs::exists(tmp_));
  EXPECT_FALSE(fs::exists(bak_));

  // A pipe where the file should be is not written through.
  fs::path pipe = dir_ / "prefs.json";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Opening a pipe for writing would wait for a reader, and renaming over it would replace it with
  // a file, so it has to be refused by its type.
  EXPECT_FALSE(Files::WriteAllTextAtomic(pipe, "x"));
  EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
  EXPECT_EQ(log_.Count(engine::LogType::Error), 3u);
}

// What a crash or someone else left at the temporary names must neither block the write nor redirect
// it.
struct Leftover {
  const char* name;
  // A plain function pointer, so the lambdas in the table can't capture; they get both paths as
  // arguments.
  void (*make)(const fs::path& at, const fs::path& outside);
};

// FilesTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class AtomicWriteLeftovers : public AtomicWriteTest, public ::testing::WithParamInterface<Leftover> {};

TEST_P(AtomicWriteLeftovers, AreRemovedAndNeverFollowed) {
  const fs::path outside = dir_ / "outside.txt";
  ASSERT_TRUE(Files::WriteAllText(outside, "not yours\n"));
  ASSERT_TRUE(Files::WriteAllTextAtomic(target_, "one\n"));
  // The backup has a temporary name of its own, so there are two places where something may be in
  // the way.
  const fs::path bakTmp = dir_ / "save_autosave_full.json.bak.tmp";
  // Placed after the first save, so that the second one meets both leftovers and also has an old
  // version to back up.
  GetParam().make(tmp_, outside);
  GetParam().make(bakTmp, outside);

  ASSERT_TRUE(Files::WriteAllTextAtomic(target_, "two\n"));
  EXPECT_EQ(Read(outside), "not yours\n");
  // symlink_status looks at the entry itself. Plain status would follow a link and report the
  // regular file behind it.
  EXPECT_EQ(fs::symlink_status(target_).type(), fs::file_type::regular);
  EXPECT_EQ(Read(target_), "two\n");
  EXPECT_EQ(fs::symlink_status(bak_).type(), fs::file_type::regular);
  EXPECT_EQ(Read(bak_), "one\n");
  // Asked this way, a dangling link still counts as present; fs::exists on the path would follow
  // it and call it missing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(tmp_)));
  EXPECT_FALSE(fs::exists(fs::symlink_status(bakTmp)));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AtomicWriteLeftovers,
    ::testing::Values(Leftover{"File", [](const fs::path& at,
                                          const fs::path&) { ASSERT_TRUE(Files::WriteAllText(at, "half")); }},
                      Leftover{"LinkToAFile",
                               [](const fs::path& at, const fs::path& outside) {
                                 fs::create_symlink(outside, at);
                               }},
                      Leftover{"DanglingLink",
                               [](const fs::path& at, const fs::path& outside) {
                                 // The folder "nowhere" does not exist, so a write that followed
                                 // this link would fail instead of creating a file elsewhere.
                                 fs::create_symlink(outside.parent_path() / "nowhere" / "x", at);
                               }},
                      Leftover{"FolderWithFiles",
                               [](const fs::path& at, const fs::path& outside) {
                                 // A folder with contents can't be removed in one step, so the
                                 // cleanup has to go down into it. The link inside must be removed
                                 // as a link, leaving the outside file alone.
                                 fs::create_directories(at / "inner");
                                 ASSERT_TRUE(Files::WriteAllText(at / "inner" / "f", "x"));
                                 fs::create_symlink(outside, at / "link");
                               }},
                      Leftover{"Pipe", [](const fs::path& at,
                                          const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }}),
    [](const ::testing::TestParamInfo<Leftover>& info) { return std::string(info.param.name); });

TEST_F(AtomicWriteTest, LeftoversAreRemovedOnRequest) {
  ASSERT_TRUE(Files::WriteAllText(dir_ / "a.json.tmp", "x"));
  ASSERT_TRUE(Files::CreateDirectory(dir_ / "b.json.bak.tmp" / "deep"));
  ASSERT_TRUE(Files::WriteAllText(dir_ / "a.json", "kept"));
  ASSERT_TRUE(Files::WriteAllText(dir_ / "a.json.bak", "kept"));
  ASSERT_TRUE(Files::WriteAllText(dir_ / "tmp", "kept"));
  // Two, since the folder counts once with all it holds. "a.json.bak" is a real backup and "tmp"
  // lacks the dot, so both stay.
  EXPECT_EQ(Files::RemoveTemporariesIn(dir_.path()), 2);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_.path()))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"a.json", "a.json.bak", "tmp"}));

  ASSERT_TRUE(Files::WriteAllText(dir_ / "a.json.tmp", "x"));
  ASSERT_TRUE(Files::CreateDirectory(dir_ / "a.json.bak.tmp"));
  EXPECT_TRUE(Files::RemoveTemporariesOf(dir_ / "a.json"));
  EXPECT_EQ(Files::ListFiles(dir_.path()).size(), 3u);
  // A missing folder counts as nothing to remove and, as the next line shows, logs no error.
  EXPECT_EQ(Files::RemoveTemporariesIn(dir_ / "missing"), 0);
  EXPECT_EQ(log_.Count(engine::LogType::Error), 0u);
}

// A kill at any file call of a save leaves a complete file and a backup.
TEST_F(AtomicWriteTest, AKillAtAnyCallLeavesACompleteFileAndABackup) {
  testsupport::FailingFileBackend backend;
  engine::Files::ScopedBackend scope(backend);
  // Clears the folder through std::filesystem, not through Files, then saves twice so that a
  // target and a backup exist. The two saves do go through the backend, so it must not be set to
  // fail when this runs.
  auto prepare = [&] {
    fs::remove_all(dir_.path());
    fs::create_directories(dir_.path());
    ASSERT_TRUE(Files::WriteAllTextAtomic(target_, "one\n"));
    ASSERT_TRUE(Files::WriteAllTextAtomic(target_, "two\n"));
  };
  prepare();
  backend.Reset(0);
  ASSERT_TRUE(Files::WriteAllTextAtomic(target_, "three\n"));
  // A first save without failures tells how many file calls there are to break. The check below
  // guards against a backend that is bypassed, which would leave the loop with almost nothing to
  // do.
  const int calls = backend.calls;
  ASSERT_GT(calls, 8);

  for (int n = 1; n <= calls; ++n) {
    prepare();
    // Set after prepare, so that n counts the calls of the third save alone.
    backend.Reset(n, true);
    EXPECT_THROW(Files::WriteAllTextAtomic(target_, "three\n"), testsupport::SimulatedCrash);
    // Turns the failures off again before the reads, the next save and the next round's prepare.
    backend.Reset(0);
    const std::string main = Read(target_);
    const std::string backup = Read(bak_);
    SCOPED_TRACE("killed at call " + std::to_string(n) + ": " + backend.FailedCall());
    EXPECT_TRUE(main == "two\n" || main == "three\n") << main;
    EXPECT_TRUE(backup == "one\n" || backup == "two\n") << backup;
    // Once the new text is in place the backup must already be "two"; with "one" there, the last
    // good version would be lost. The other way round is fine: "two" in both places just means the
    // kill came before the target was replaced.
    if (main == "three\n") {
      EXPECT_EQ(backup, "two\n");
    }

    // The next save goes through and tidies up.
    ASSERT_TRUE(Files::WriteAllTextAtomic(target_, "four\n"));
    EXPECT_EQ(Read(target_), "four\n");
    // The backup is whichever version survived the kill.
    EXPECT_EQ(Read(bak_), main);
    // Exactly the target and its backup, so no temporary is left over.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 2);
  }
}

// ---- Reading what is not a small regular file ------------------------------------------------------

struct Unreadable {
  const char* name;
  fs::path (*make)(const fs::path& dir);
  const char* reason;
};

class ReadRefusal : public FilesTest, public ::testing::WithParamInterface<Unreadable> {};

// A pipe without a writer would make a plain open wait, and an endless device would never finish,
// so a wrong order of checks shows up here as a hang. Two reads give two errors, one each.
TEST_P(ReadRefusal, GivesNothingAndOneErrorWithoutReadingOrWaiting) {
  const fs::path path = GetParam().make(dir_.path());
  EXPECT_FALSE(Files::ReadAllText(path).has_value());
  EXPECT_FALSE(Files::ReadAllBytes(path).has_value());
  EXPECT_EQ(log_.Count(engine::LogType::Error), 2u);
  EXPECT_TRUE(log_.Contains(GetParam().reason));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReadRefusal,
    ::testing::Values(Unreadable{"Folder", [](const fs::path& dir) { return dir; }, "not a regular file"},
                      Unreadable{"Pipe",
                                 [](const fs::path& dir) {
                                   fs::path pipe = dir / "s_Pipe.json";
                                   EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
                                   return pipe;
                                 },
                                 "not a regular file"},
                      Unreadable{"LinkToAnEndlessDevice",
                                 [](const fs::path& dir) {
                                   fs::path link = dir / "save.json";
                                   // The link is followed and judged by what it points to, here a
                                   // device that never reports an end.
                                   fs::create_symlink("/dev/zero", link);
                                   return link;
                                 },
                                 "not a regular file"},
                      Unreadable{"SparseFileOf64GiB",
                                 [](const fs::path& dir) {
                                   fs::path big = dir / "big.json";
                                   EXPECT_TRUE(Files::WriteAllText(big, "{"));
                                   // Growing the file this way writes no data, so the test needs
                                   // little disk space. The cast comes first because 64 << 30 does
                                   // not fit in an int. The refusal has to come from the size,
                                   // against the default limit of 67108864 bytes, which is 64 MiB.
                                   fs::resize_file(big, std::uintmax_t{64} << 30);
                                   return big;
                                 },
                                 "bigger than the 67108864 bytes"}),
    [](const ::testing::TestParamInfo<Unreadable>& info) { return std::string(info.param.name); });

TEST_F(FilesTest, ReadsUpToTheGivenSizeExactly) {
  const fs::path file = dir_ / "f.json";
  ASSERT_TRUE(Files::WriteAllText(file, std::string(100, 'x')));
  // The limit is inclusive: 100 bytes pass a limit of 100. With 99 the read gives nothing at all,
  // not the first 99 bytes.
  EXPECT_EQ(Files::ReadAllText(file, 100).value_or("").size(), 100u);
  EXPECT_FALSE(Files::ReadAllText(file, 99).has_value());
  EXPECT_TRUE(log_.Contains("bigger than the 99 bytes"));
}

}  // namespace
