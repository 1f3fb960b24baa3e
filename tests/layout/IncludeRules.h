#pragma once

// Holds engine/ and game/ to the "may include" table of their README.md.
//
// The table has one row per folder (first column, `core/`, `characters/pathfinding/`) and a column
// whose header starts with "may include". Its cells follow the grammar stated above each table:
// a comma-separated list of backticked entries, each with an optional reason in parentheses, where
// `folder` allows the files directly in that folder, `folder/*` that folder and every folder under
// it, `folder/File.h` that one file; or the single word "nothing", or "every folder". A file belongs
// to the longest folder of the table that contains it; includes of its own folder are always
// allowed. Only include lines naming "engine/..." or "game/..." are checked.

#include <string>
#include <vector>

namespace layout {

struct SourceFile {
  std::string path;  // from the repository's root, with '/': "game/core/TavernModel.h"
  std::string text;
};

// One tree of the repository and the README that rules it.
struct Tree {
  std::string root;        // "game"
  std::string readmePath;  // "game/README.md", for the messages
  std::string readmeText;
  std::vector<std::string> alsoAllowed;  // other roots every folder may include: game/ may include engine/
};

// A rule broken, or a table that cannot be read. `file` is the source (or the README for the table's
// own faults), `line` counts from 1, `include` is the included path when a line broke a rule.
struct Breach {
  std::string file;
  int line = 0;
  std::string include;
  std::string message;
};

std::string ToString(const Breach& breach);

// Checks every source of `files` under `tree.root`. When the table cannot be read, only the table's
// faults are returned: no include is judged by a table that may be mistyped.
std::vector<Breach> CheckIncludes(const Tree& tree, const std::vector<SourceFile>& files);

// The C++ sources under `repository`/`root`, in path order.
std::vector<SourceFile> ReadSources(const std::string& repository, const std::string& root);

}  // namespace layout
