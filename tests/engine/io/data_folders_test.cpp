/*
 * Checks how DataFolders::Resolve picks the writable and read-only folders from the command line,
 * the environment and the executable's folder. For writable data a flag comes first, then a
 * non-empty absolute XDG_DATA_HOME, then HOME, and last a folder beside the executable. Each table
 * row has its placeholders expanded to a fresh temporary folder and its environment served by a
 * lambda, so the machine's real variables play no part.
 */
#include "engine/io/DataFolders.h"

#include <map>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "tests/engine/io/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::DataFolders;

struct FolderCase {
  const char* name;
  std::vector<std::string> args;
  std::map<std::string, std::string> env;  // "{T}" stands for the test's temporary folder
  std::string writable;                    // relative to the temporary folder
  std::string readOnly;
};

class DataFoldersTest : public ::testing::TestWithParam<FolderCase> {
 protected:
  std::string Expand(const std::string& text) const {
    std::string out = text;
    // Searches from the start after each replacement, so it ends only because the folder's own
    // path does not contain "{T}".
    for (auto at = out.find("{T}"); at != std::string::npos; at = out.find("{T}"))
      out.replace(at, 3, dir_.path().string());
    return out;
  }

  engine::testing::TempFolder dir_;
  engine::LogCapture log_;
};

TEST_P(DataFoldersTest, Resolves) {
  const FolderCase& c = GetParam();
  std::vector<std::string> args;
  for (const auto& arg : c.args)
    args.push_back(Expand(arg));
  // A variable absent from the row gives nullopt, while one set to "" comes through as an empty
  // string, so the two cases stay apart.
  auto getEnv = [&](const char* name) -> std::optional<std::string> {
    auto it = c.env.find(name);
    if (it == c.env.end()) return std::nullopt;
    return Expand(it->second);
  };

  DataFolders folders = DataFolders::Resolve(args, getEnv, dir_ / "bin");
  EXPECT_EQ(folders.writable, dir_.path() / c.writable);
  EXPECT_EQ(folders.readOnly, dir_.path() / c.readOnly);
  // Resolve has to create the writable folder itself, parents included, as for
  // "home/.local/share/brimwold". The read-only folder gets no such check.
  EXPECT_TRUE(engine::Files::DirectoryExists(folders.writable));
  EXPECT_EQ(folders.persistentDataPath(), (dir_.path() / c.writable).string());
  EXPECT_EQ(folders.streamingAssetsPath(), (dir_.path() / c.readOnly).string());
  // Matters for "{T}/mine/": the slash at the end is dropped, so callers can add "/name" without
  // doubling it.
  EXPECT_NE(folders.persistentDataPath().back(), '/');
}

// Paths from flags are tidied as well: "{T}/assets/./x/.." comes out as "assets". Arguments
// Resolve does not know, such as "--dev", are passed over, and a "--data-dir" at the end with no
// value counts as not given.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataFoldersTest,
    ::testing::Values(
        FolderCase{"flag_beats_environment",
                   {"brimwold", "--data-dir", "{T}/mine/", "--dev"},
                   {{"XDG_DATA_HOME", "{T}/xdg"}, {"HOME", "{T}/home"}},
                   "mine",
                   "bin/data"},
        FolderCase{"flag_with_equals", {"--data-dir={T}/eq", "--assets={T}/shipped"}, {}, "eq", "shipped"},
        FolderCase{"xdg",
                   {"brimwold"},
                   {{"XDG_DATA_HOME", "{T}/xdg"}, {"HOME", "{T}/home"}},
                   "xdg/brimwold",
                   "bin/data"},
        FolderCase{"relative_xdg_is_ignored",
                   {},
                   {{"XDG_DATA_HOME", "relative/xdg"}, {"HOME", "{T}/home"}},
                   "home/.local/share/brimwold",
                   "bin/data"},
        FolderCase{"empty_xdg_is_ignored",
                   {},
                   {{"XDG_DATA_HOME", ""}, {"HOME", "{T}/home"}},
                   "home/.local/share/brimwold",
                   "bin/data"},
        FolderCase{"home", {}, {{"HOME", "{T}/home"}}, "home/.local/share/brimwold", "bin/data"},
        FolderCase{"nothing_set", {}, {}, "bin/userdata", "bin/data"},
        FolderCase{"assets_flag",
                   {"--assets", "{T}/assets/./x/.."},
                   {{"HOME", "{T}/h"}},
                   "h/.local/share/brimwold",
                   "assets"},
        FolderCase{"flag_without_value_falls_back",
                   {"--data-dir"},
                   {{"HOME", "{T}/h"}},
                   "h/.local/share/brimwold",
                   "bin/data"}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

TEST(DataFolders, RelativeFlagIsTakenFromTheCurrentFolder) {
  engine::testing::TempFolder dir;
  fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  std::vector<std::string> args{"--data-dir", "rel"};
  DataFolders folders = DataFolders::Resolve(
      args, [](const char*) { return std::nullopt; }, dir / "bin");
  // The current folder belongs to the whole process, so it is put back before any check. The
  // result must already be absolute by then, or it would point somewhere else.
  fs::current_path(previous);
  // The system reports the current folder with links resolved, so the expected path needs
  // canonical in case the temporary folder is reached through a link.
  EXPECT_EQ(folders.writable, fs::canonical(dir.path()) / "rel");
  EXPECT_TRUE(fs::is_directory(dir / "rel"));
}

TEST(DataFolders, ExecutableDirIsTheTestBinarysFolder) {
  fs::path dir = DataFolders::ExecutableDir();
  // The name must match the test program's file name in the build; renaming that program breaks
  // this check.
  EXPECT_TRUE(fs::exists(dir / "test_engine_io")) << dir;
}

}  // namespace
