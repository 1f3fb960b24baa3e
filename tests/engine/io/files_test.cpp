#include "engine/io/Files.h"

#include <chrono>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/io/temp_folder.h"

namespace {

namespace Files = engine::Files;
namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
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
  EXPECT_EQ(log_.Count(engine::LogType::Error), 2u);

  EXPECT_TRUE(Files::Delete(file));
  EXPECT_FALSE(Files::Exists(file));
  EXPECT_TRUE(Files::Delete(file));  // nothing left to delete is fine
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
  EXPECT_EQ(names, (std::vector<std::string>{"notes", "s_C.json", "s_a.json", "s_b.json"}));
}

TEST_F(FilesTest, LastWriteTimeRoundTrips) {
  fs::path file = dir_ / "save.json";
  ASSERT_TRUE(Files::WriteAllText(file, "{}"));
  auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)) +
              std::chrono::microseconds(250);
  ASSERT_TRUE(Files::SetLastWriteTime(file, when));
  EXPECT_EQ(Files::GetLastWriteTime(file), when);

  auto before = std::chrono::system_clock::now() - std::chrono::seconds(5);
  ASSERT_TRUE(Files::WriteAllText(file, "{}"));
  auto now = Files::GetLastWriteTime(file);
  ASSERT_TRUE(now.has_value());
  EXPECT_GT(*now, before);
}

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
  EXPECT_EQ(Read(bak_), "two\n");
  EXPECT_FALSE(fs::exists(tmp_));
  EXPECT_EQ(Files::ListFiles(dir_.path()).size(), 2u);
  EXPECT_EQ(log_.Count(engine::LogType::Error), 0u);
}

TEST_F(AtomicWriteTest, CrashBeforeTheRenameLeavesTheOldFilesIntact) {
  ASSERT_TRUE(Files::WriteAllTextAtomic(target_, "first\n"));
  ASSERT_TRUE(Files::WriteAllTextAtomic(target_, "second\n"));

  bool called = false;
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
  EXPECT_EQ(Read(bak_), "first\n");
  EXPECT_TRUE(fs::exists(tmp_));  // left behind as a crash would

  ASSERT_TRUE(Files::WriteAllTextAtomic(target_, "fourth\n"));
  EXPECT_EQ(Read(target_), "fourth\n");
  EXPECT_EQ(Read(bak_), "second\n");
  EXPECT_FALSE(fs::exists(tmp_));
}

TEST_F(AtomicWriteTest, FailureLeavesTheTargetAsItWas) {
  EXPECT_FALSE(Files::WriteAllTextAtomic(dir_ / "missing" / "x.json", "x"));
  EXPECT_FALSE(fs::exists(dir_ / "missing"));

  // A folder where the file should be.
  ASSERT_TRUE(Files::CreateDirectory(target_));
  EXPECT_FALSE(Files::WriteAllTextAtomic(target_, "x"));
  EXPECT_TRUE(Files::DirectoryExists(target_));
  EXPECT_FALSE(fs::exists(tmp_));
  EXPECT_FALSE(fs::exists(bak_));

  // The temporary cannot be created: the target keeps its text.
  fs::path other = dir_ / "prefs.json";
  ASSERT_TRUE(Files::WriteAllTextAtomic(other, "old"));
  ASSERT_TRUE(Files::CreateDirectory(dir_ / "prefs.json.tmp"));
  EXPECT_FALSE(Files::WriteAllTextAtomic(other, "new"));
  EXPECT_EQ(Read(other), "old");
  EXPECT_EQ(log_.Count(engine::LogType::Error), 3u);
}

}  // namespace
