// The "may include" tables of engine/README.md and game/README.md, checked against every include line.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "IncludeRules.h"

namespace {

// Switch on once game/README.md's table describes the rooms the game's files are in.
constexpr bool kCheckGameTable = true;

using layout::Breach;
using layout::CheckIncludes;
using layout::SourceFile;
using layout::Tree;

const std::string kHeader =
    "# game/\n"
    "\n"
    "| folder | what it is | may include besides engine/ |\n"
    "|---|---|---|\n";

// Rows on lines 5 to 9.
const std::string kRows =
    "| `core/` | the state | every folder |\n"
    "| `core/tavern/` | the scene | `core`, `staff/*` (the hub drives the staff, cooks too) |\n"
    "| `staff/` | employees | `core` (the save root), `building/ITavernScene.h` |\n"
    "| `staff/cooks/` | the kitchen's staff | `staff` |\n"
    "| `building/` | walls | nothing |\n";

// Has to contain building/ITavernScene.h, which a row of kRows names. Without it the table itself
// would be at fault and no include would be judged. The folders here are the five that have rows,
// so the fixture alone gives no breach.
const std::vector<std::string> kFixturePaths = {
    "game/core/Save.h",
    "game/core/tavern/Hub.h",
    "game/staff/Cook.h",
    "game/staff/cooks/Chef.h",
    "game/building/Wall.h",
    "game/building/Floor.h",
    "game/building/ITavernScene.h",
};

// The files contain no include lines, so a breach in a test comes from the table or from the files
// that test adds.
std::vector<SourceFile> Fixture() {
  std::vector<SourceFile> files;
  for (const std::string& path : kFixturePaths)
    files.push_back({path, "#pragma once\n"});
  return files;
}

// Checks as the game's tree, with the engine as the other root that may be included.
std::vector<Breach> Check(const std::string& readme, const std::vector<SourceFile>& files) {
  return CheckIncludes({"game", "game/README.md", readme, {"engine"}}, files);
}

// Puts each breach on a line of its own for the failure messages, so a failed expectation shows
// what was found.
std::string Listed(const std::vector<Breach>& breaches) {
  std::string text;
  for (const Breach& breach : breaches)
    text += "\n  " + layout::ToString(breach);
  return text;
}

// One include line in one file, judged by kRows. When allowed is false, exactly one breach is
// expected.
struct IncludeCase {
  const char* file;
  const char* line;
  bool allowed;
};

TEST(IncludeRules, EachIncludeLineIsJudgedByTheRowOfItsFilesFolder) {
  const IncludeCase cases[] = {
      // A named folder allows the files directly in it, not its subfolders.
      {"game/staff/Cook.cpp", "#include \"game/core/Save.h\"", true},
      {"game/staff/Cook.cpp", "#include \"game/core/tavern/Hub.h\"", false},
      // folder/* allows the folder and every folder under it.
      {"game/core/tavern/Hub.cpp", "#include \"game/staff/Cook.h\"", true},
      {"game/core/tavern/Hub.cpp", "#include \"game/staff/cooks/Chef.h\"", true},
      // A file of core/tavern/ is ruled by that row, not by the "every folder" of core/.
      {"game/core/tavern/Hub.cpp", "#include \"game/building/Wall.h\"", false},
      {"game/core/Save.cpp", "#include \"game/building/Wall.h\"", true},
      {"game/core/Save.cpp", "#include \"game/core/tavern/Hub.h\"", true},
      // Nor does staff/cooks/ inherit what staff/ may include.
      {"game/staff/cooks/Chef.cpp", "#include \"game/staff/Cook.h\"", true},
      {"game/staff/cooks/Chef.cpp", "#include \"game/core/Save.h\"", false},
      // Its own folder is always allowed, also under "nothing".
      {"game/building/Wall.cpp", "#include \"game/building/Floor.h\"", true},
      {"game/building/Wall.cpp", "#include \"game/core/Save.h\"", false},
      {"game/core/tavern/Hub.cpp", "#include \"game/core/tavern/Hub.h\"", true},
      // A single file allows only itself.
      {"game/staff/Cook.cpp", "#include \"game/building/ITavernScene.h\"", true},
      {"game/staff/Cook.cpp", "#include \"game/building/Wall.h\"", false},
      // Every game folder may include the engine.
      {"game/building/Wall.cpp", "#include \"engine/core/Log.h\"", true},
      // Spacing does not hide an include; lines that are not quoted includes of a root are not judged.
      {"game/building/Wall.cpp", "  #  include  \"game/staff/Cook.h\"  // why", false},
      {"game/building/Wall.cpp", "#include <game/staff/Cook.h>", true},
      {"game/building/Wall.cpp", "// #include \"game/staff/Cook.h\"", true},
      {"game/building/Wall.cpp", "#include \"Cook.h\"", true},
      {"game/building/Wall.cpp", "#include \"gameplay/Cook.h\"", true},
  };
  for (const IncludeCase& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.line);
    // Built anew for each case, so a file added by one case cannot cause a breach in the next.
    auto files = Fixture();
    files.push_back({c.file, std::string("// first line\n") + c.line + "\n"});
    const auto breaches = Check(kHeader + kRows, files);
    if (c.allowed) {
      EXPECT_TRUE(breaches.empty()) << Listed(breaches);
      continue;
    }
    // An assertion and not an expectation, because breaches[0] is read next. A failure here ends
    // the whole test, so the remaining cases do not run.
    ASSERT_EQ(breaches.size(), 1u) << Listed(breaches);
    EXPECT_EQ(breaches[0].file, c.file);
    EXPECT_EQ(breaches[0].line, 2);
    // Tells a refusal by the row from the "never includes" message that another root gets.
    EXPECT_NE(breaches[0].message.find("does not allow"), std::string::npos) << breaches[0].message;
  }
}

TEST(IncludeRules, ABreachNamesFileLineIncludeAndRow) {
  auto files = Fixture();
  files.push_back(
      {"game/staff/cooks/Chef.cpp", "#include \"game/staff/Cook.h\"\n\n#include \"game/core/Save.h\"\n"});
  const auto breaches = Check(kHeader + kRows, files);
  ASSERT_EQ(breaches.size(), 1u) << Listed(breaches);
  EXPECT_EQ(breaches[0].include, "game/core/Save.h");
  EXPECT_EQ(layout::ToString(breaches[0]),
            "game/staff/cooks/Chef.cpp:3: includes \"game/core/Save.h\", which the row of `staff/cooks/` in "
            "game/README.md does not allow");
}

TEST(IncludeRules, TheEngineNeverIncludesTheGame) {
  // The row says "every folder" on purpose: it opens the folders of engine/ only. With no other
  // root allowed, the include of game/ is still a breach, and its message names the two roots
  // instead of a row.
  const std::string readme =
      "| folder | what it is | may include |\n"
      "|---|---|---|\n"
      "| `core/` | objects | every folder |\n";
  const std::vector<SourceFile> files = {{"engine/core/Log.cpp", "#include \"game/core/Save.h\"\n"}};
  const auto breaches = CheckIncludes({"engine", "engine/README.md", readme, {}}, files);
  ASSERT_EQ(breaches.size(), 1u) << Listed(breaches);
  EXPECT_EQ(layout::ToString(breaches[0]),
            "engine/core/Log.cpp:1: includes \"game/core/Save.h\": engine/ never includes game/");
}

// Wall.h is refused because the row of staff/ names only ITavernScene.h from building/. The text
// file is not a source, so publisher/ needs no row. Top.h lies under no row at all, so only its
// missing row is reported.
TEST(IncludeRules, AFolderWithSourcesButNoRowIsReportedAndRuledByTheFolderAboveIt) {
  auto files = Fixture();
  files.push_back({"game/staff/waiters/Waiter.cpp", "#include \"game/building/Wall.h\"\n"});
  files.push_back({"game/Top.h", "#pragma once\n"});
  files.push_back({"game/publisher/notes.txt", "no sources here\n"});
  std::vector<std::string> found;
  for (const Breach& breach : Check(kHeader + kRows, files))
    found.push_back(layout::ToString(breach));
  // Compares the whole list, so the order counts as well: missing rows come first, sorted by
  // folder with the top of the tree in front, and then the breaches of the files.
  EXPECT_EQ(found, (std::vector<std::string>{
                       "game/README.md:3: the top of game/ holds sources but the table has no row of it",
                       "game/README.md:3: `staff/waiters/` holds sources but the table has no row of it",
                       "game/staff/waiters/Waiter.cpp:1: includes \"game/building/Wall.h\", which the row of "
                       "`staff/` in game/README.md does not allow",
                   }));
}

// A README with one mistake, and where and how the first fault must report it.
struct TableCase {
  const char* name;
  std::string readme;
  int line;           // of the README; 0 for the whole file
  const char* words;  // in the message
};

TEST(IncludeRules, ATableItCannotReadFailsAndJudgesNoInclude) {
  const std::string row = "| `publisher/` | dates | ";
  const TableCase cases[] = {
      {"unknown folder", kHeader + kRows + row + "`core`, `cor` |\n", 10, "no row of `cor/`"},
      {"unknown tree", kHeader + kRows + row + "`stuff/*` |\n", 10, "no row of `stuff/`"},
      {"missing file", kHeader + kRows + row + "`building/Nope.h` |\n", 10,
       "there is no game/building/Nope.h"},
      {"missing comma", kHeader + kRows + row + "`core` `building` |\n", 10, "expected a comma"},
      {"decoration", kHeader + kRows + row + "`building/ITavernScene.h` only |\n", 10, "expected a comma"},
      {"prose", kHeader + kRows + row + "the headers of `core` |\n", 10, "expected a backticked entry"},
      {"open reason", kHeader + kRows + row + "`core` (the save root |\n", 10, "parenthesis is not closed"},
      {"open backtick", kHeader + kRows + row + "`core |\n", 10, "backtick is not closed"},
      {"empty cell", kHeader + kRows + row + " |\n", 10, "the cell is empty"},
      {"trailing comma", kHeader + kRows + row + "`core`, |\n", 10, "ends with a comma"},
      {"nothing with more", kHeader + kRows + row + "nothing, `core` |\n", 10, "stand alone"},
      {"every folder with more", kHeader + kRows + row + "`core`, every folder |\n", 10, "stand alone"},
      {"not a name", kHeader + kRows + row + "`../core` |\n", 10, "is not a folder"},
      {"folder without backticks", kHeader + kRows + "| staff/ | employees | `core` |\n", 10,
       "not one backticked folder"},
      {"file as a row", kHeader + kRows + "| `staff/Cook.h/` | employees | `core` |\n", 10,
       "not one backticked folder"},
      {"second row", kHeader + kRows + "| `core/` | again | nothing |\n", 10, "a second row of `core/`"},
      {"cells missing", kHeader + kRows + "| `staff/` | `core` |\n", 10, "the row has 2 cells, the header 3"},
      {"no table", "# game/\n\nNo table here.\n", 0, "no table with a \"may include\" column"},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto files = Fixture();
    // The row of building/ says "nothing", so this include would be a breach if it were judged.
    // The loop below expects breaches of the README only, and so would fail if includes were
    // checked despite a bad table.
    files.push_back({"game/building/Wall.cpp", "#include \"game/core/Save.h\"\n"});
    const auto breaches = Check(c.readme, files);
    ASSERT_FALSE(breaches.empty());
    for (const Breach& breach : breaches)
      EXPECT_EQ(breach.file, "game/README.md") << Listed(breaches);
    // Only the first fault is compared by line and words. Further ones may follow, as long as they
    // concern the README.
    EXPECT_EQ(breaches[0].line, c.line) << Listed(breaches);
    EXPECT_NE(breaches[0].message.find(c.words), std::string::npos) << Listed(breaches);
  }
}

// The rows hold spellings that must be accepted: a slash at the end of an entry, nested brackets
// and a comma inside a reason, a space before the separating comma, a capital "Nothing", and a
// reason after "every folder". The row of core/ also names folders whose rows come later.
TEST(IncludeRules, ReasonsAndTrailingSlashesAreRead) {
  const std::string rows =
      "| `core/` | the state | `staff/` (for its names (and titles), and a comma) , `building/*` |\n"
      "| `core/tavern/` | the scene | every folder (the hub) |\n"
      "| `staff/` | employees | Nothing (stands alone) |\n"
      "| `staff/cooks/` | the kitchen's staff | nothing |\n"
      "| `building/` | walls | nothing |\n";
  auto files = Fixture();
  // Each include needs its own entry of the core/ row: Cook.h the one before the long reason,
  // Wall.h the one after it. If the comma inside the reason ended the entry, the table would be at
  // fault.
  files.push_back(
      {"game/core/Save.cpp", "#include \"game/staff/Cook.h\"\n#include \"game/building/Wall.h\"\n"});
  files.push_back({"game/core/tavern/Hub.cpp", "#include \"game/staff/cooks/Chef.h\"\n"});
  const auto breaches = Check(kHeader + rows, files);
  EXPECT_TRUE(breaches.empty()) << Listed(breaches);
}

// ---------------------------------------------------------------------------------------------------
// The repository itself.

std::string Read(const std::string& path) {
  // A file that cannot be opened gives an empty string. For a README that means no table is found,
  // which is a fault, so the test fails instead of passing with nothing to check.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the same check on the real files. The README is opened by its full path but passed on by
// its path within the repository, so messages name it the way they name the sources.
std::vector<Breach> CheckRepository(const std::string& root, std::vector<std::string> alsoAllowed) {
  // Must be defined when this file is compiled, as the path of the repository's root.
  const std::string repository = BRIMWOLD_SOURCE_ROOT;
  const std::string readme = root + "/README.md";
  return CheckIncludes({root, readme, Read(repository + "/" + readme), std::move(alsoAllowed)},
                       layout::ReadSources(repository, root));
}

TEST(IncludeRules, TheEngineFollowsItsTable) {
  // No other root is passed, so an include of "game/..." in an engine source is a breach whatever
  // the table says.
  const auto breaches = CheckRepository("engine", {});
  EXPECT_TRUE(breaches.empty()) << breaches.size() << " breaches:" << Listed(breaches);
}

TEST(IncludeRules, TheGameFollowsItsTable) {
  // Runs before the switch is tested, so that the skip message can say how many breaches there are
  // while the check is off.
  const auto breaches = CheckRepository("game", {"engine"});
  if (!kCheckGameTable) GTEST_SKIP() << "kCheckGameTable is off; today " << breaches.size() << " breaches";
  EXPECT_TRUE(breaches.empty()) << breaches.size() << " breaches:" << Listed(breaches);
}

}  // namespace
