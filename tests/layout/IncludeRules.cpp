/*
 * Judges the quoted include lines of a source tree by the table in its README and returns what
 * breaks it as a list of breaches. CheckIncludes first picks the tree's sources, then ReadTable
 * turns the README's text into rows, using ReadCell for the permissions of each row. If reading
 * leaves a fault, the faults are the whole result and no include is looked at. Otherwise each
 * source is matched to the row of the longest folder that contains it, and its include lines are
 * tested against that row. Apart from ReadSources, which loads files from disk, the functions work
 * on text passed in, so a check can run on made-up files.
 */
#include "IncludeRules.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

namespace layout {

namespace {

// The roots whose include lines are judged; includes of anything else (system, tests) are not ours.
const std::vector<std::string> kCheckedRoots = {"engine", "game"};

// What one row permits besides the file's own folder. The four fields add to each other: an
// include passes if one of them covers it. A default Allowance permits nothing, which is how a
// cell saying "nothing" ends up.
struct Allowance {
  bool everything = false;
  std::set<std::string> folders;  // files directly in the folder
  std::set<std::string> trees;    // the folder and every folder under it
  std::set<std::string> files;    // one file, as "folder/File.h"
};

struct Row {
  std::string folder;  // "characters/pathfinding", without the slash
  int line = 0;
  Allowance allows;
};

// The rows may be used only while faults is empty. An entry that names an unknown folder is still
// added to its row, so a table with faults can hold permissions that mean nothing.
struct Table {
  std::vector<Row> rows;
  // Counts from 1 and stays 0 when no table was found. Folders without a row are reported at this
  // line, since they have no line of their own.
  int headerLine = 0;
  std::vector<Breach> faults;
};

// Strips '\r' too, so a README with Windows line endings still has '|' as the last character of
// its table lines.
std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes outside ASCII.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The entry at index i is line i + 1 of the text. A newline at the end adds no empty last line,
// but blank lines in between are kept, so line numbers hold.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// The cells of a table line "| a | b |"; none when the line is not a table line.
std::vector<std::string> Cells(const std::string& line) {
  const std::string trimmed = Trim(line);
  if (trimmed.size() < 2 || trimmed.front() != '|' || trimmed.back() != '|') return {};
  std::vector<std::string> cells;
  std::size_t start = 1;
  // Each bar closes the cell before it. For "| a | b |" the bars at 4 and 8 give "a" and "b", and
  // the search from 9 finds nothing more. A blank cell is kept as an empty string, so the later
  // cells keep their column index.
  for (std::size_t bar = trimmed.find('|', start); bar != std::string::npos; bar = trimmed.find('|', start)) {
    cells.push_back(Trim(std::string_view(trimmed).substr(start, bar - start)));
    start = bar + 1;
  }
  return cells;
}

// A path of plain names such as "characters/pathfinding" or "building/ITavernScene.h".
bool IsName(std::string_view name) {
  for (std::size_t start = 0;;) {
    const auto slash = name.find('/', start);
    const auto part = name.substr(start, slash == std::string_view::npos ? slash : slash - start);
    // An empty part comes from a leading, trailing or doubled slash. Refusing "." and ".." as well
    // leaves one spelling for each folder, which matters because folders are compared as plain
    // strings.
    if (part.empty() || part == "." || part == ".." ||
        !std::all_of(part.begin(), part.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-' || c == '.'; }))
      return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

// "core/tavern/Hub.h" gives "core/tavern". A path without a slash gives the empty string, which
// stands for the top of the tree.
std::string FolderOf(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// The slash after the prefix has to be checked: "staff/cooks" lies within "staff", but "staffroom"
// does not, although it begins with the same letters.
bool Within(std::string_view path, std::string_view folder) {
  return path == folder || (path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
                            path[folder.size()] == '/');
}

// Reads one "may include" cell into its entries as written ("core", "characters/*",
// "building/ITavernScene.h"); the error says what could not be read.
std::optional<std::vector<std::string>> ReadCell(const std::string& cell, bool& everything,
                                                 std::string& error) {
  everything = false;
  std::vector<std::string> entries;
  bool word = false;  // "nothing" or "every folder", which stand alone
  // Counts words and backticked entries alike, so that "nothing, `core`" comes to 2 and is refused
  // at the end.
  int items = 0;
  std::size_t at = 0;
  const auto skipSpace = [&] {
    while (at < cell.size() && std::isspace(static_cast<unsigned char>(cell[at])))
      ++at;
  };
  // Ignores case, and needs the word to end there: "Nothing (stands alone)" matches "nothing",
  // while "nothingness" does not. The argument must be in lower case, because only the cell's text
  // is lowered.
  const auto startsWith = [&](std::string_view what) {
    return Lower(cell.substr(at, what.size())) == what &&
           (at + what.size() == cell.size() ||
            !std::isalnum(static_cast<unsigned char>(cell[at + what.size()])));
  };
  skipSpace();
  if (at == cell.size()) {
    error = "the cell is empty (write \"nothing\" for a folder that includes only itself)";
    return std::nullopt;
  }
  // Each turn reads one entry, its optional reason, and then either the end of the cell or a comma
  // that must be followed by another entry.
  while (true) {
    skipSpace();
    ++items;
    if (at < cell.size() && cell[at] == '`') {
      const auto close = cell.find('`', at + 1);
      if (close == std::string::npos) {
        error = "a backtick is not closed";
        return std::nullopt;
      }
      std::string name = cell.substr(at + 1, close - at - 1);
      // Makes `core/` and `core` the same entry. A lone "/" is left as it is and then fails
      // IsName.
      if (name.size() > 1 && name.back() == '/') name.pop_back();
      const std::string bare =
          name.size() > 2 && name.ends_with("/*") ? name.substr(0, name.size() - 2) : name;
      if (!IsName(bare)) {
        error = "`" + name + "` is not a folder, folder/*, or folder/File.h";
        return std::nullopt;
      }
      entries.push_back(name);
      at = close + 1;
    } else if (startsWith("nothing")) {
      word = true;
      at += 7;
    } else if (startsWith("every folder")) {
      word = everything = true;
      at += 12;
    } else {
      error = "expected a backticked entry at \"" + cell.substr(at) + "\"";
      return std::nullopt;
    }
    skipSpace();
    // Skips the reason, counting nested parentheses so that commas and brackets inside it do not
    // end the entry. In "(for its names (and titles), and a comma)" the depth goes 1, 2, 1, 0, and
    // the loop stops on the last bracket. Reaching the end of the cell first means a bracket was
    // left open.
    if (at < cell.size() && cell[at] == '(') {
      int depth = 0;
      for (; at < cell.size(); ++at) {
        if (cell[at] == '(') ++depth;
        if (cell[at] == ')' && --depth == 0) break;
      }
      if (at == cell.size()) {
        error = "a parenthesis is not closed";
        return std::nullopt;
      }
      ++at;
      skipSpace();
    }
    if (at == cell.size()) break;
    if (cell[at] != ',') {
      error = "expected a comma or the end at \"" + cell.substr(at) + "\"";
      return std::nullopt;
    }
    ++at;
    skipSpace();
    if (at == cell.size()) {
      error = "the cell ends with a comma";
      return std::nullopt;
    }
  }
  // Checked after the whole cell is read, so the order of the entries does not matter. By then the
  // caller's flag may already be set, so the caller must drop the row when nothing is returned.
  if (word && items > 1) {
    error = "\"nothing\" and \"every folder\" stand alone in their cell";
    return std::nullopt;
  }
  return entries;
}

// Reads the first table that has a "may include" column, in two passes: rows are parsed first,
// then their entries are checked against all the folders found. Reading goes on after a faulty
// row, so one run can report several mistakes.
Table ReadTable(const Tree& tree, const std::set<std::string>& sourcePaths) {
  Table table;
  const auto fault = [&](int line, std::string message) {
    table.faults.push_back({tree.readmePath, line, {}, std::move(message)});
  };
  const std::vector<std::string> lines = Lines(tree.readmeText);
  std::size_t header = 0;
  std::size_t column = 0;
  for (; header < lines.size(); ++header) {
    const auto cells = Cells(lines[header]);
    const auto found = std::find_if(cells.begin(), cells.end(), [](const std::string& cell) {
      return Lower(cell).starts_with("may include");
    });
    if (found != cells.end()) {
      column = static_cast<std::size_t>(found - cells.begin());
      break;
    }
  }
  // Column 0 is refused because the first cell of a row must be its folder.
  if (header == lines.size() || column == 0) {
    fault(0, "no table with a \"may include\" column after a folder column");
    return table;
  }
  table.headerLine = static_cast<int>(header) + 1;
  const std::size_t columns = Cells(lines[header]).size();

  // The rows as written; their entries are checked once every folder of the table is known.
  std::vector<std::pair<Row, std::vector<std::string>>> read;
  // Starts two lines below the header to pass over the "|---|---|" line. The first line that is
  // not a table line ends the table, so later tables in the README are not read.
  for (std::size_t i = header + 2; i < lines.size(); ++i) {
    const auto cells = Cells(lines[i]);
    if (cells.empty()) break;
    const int line = static_cast<int>(i) + 1;
    // A row with another number of cells must not go further, since cells[column] could lie
    // outside it or belong to another column.
    if (cells.size() != columns) {
      fault(line,
            "the row has " + std::to_string(cells.size()) + " cells, the header " + std::to_string(columns));
      continue;
    }
    const std::string& first = cells[0];
    // The shortest valid cell is four characters, such as "`a/`". Dots are refused because a dot
    // in the last part of an entry marks a file. Taking size - 3 characters from index 1 drops the
    // backticks and the slash: "`core/`" becomes "core".
    if (first.size() < 4 || first.front() != '`' || first.back() != '`' || first[first.size() - 2] != '/' ||
        !IsName(first.substr(1, first.size() - 3)) || first.find('.') != std::string::npos) {
      fault(line, "the first cell " + first + " is not one backticked folder such as `core/`");
      continue;
    }
    Row row{first.substr(1, first.size() - 3), line, {}};
    std::string error;
    auto entries = ReadCell(cells[column], row.allows.everything, error);
    if (!entries) {
      fault(line, "cannot read the row of `" + row.folder + "/`: " + error);
      continue;
    }
    read.emplace_back(std::move(row), std::move(*entries));
  }

  // Filled before an entry is checked, so that a row can name a folder whose own row comes further
  // down.
  std::set<std::string> folders;
  for (const auto& [row, entries] : read)
    if (!folders.insert(row.folder).second) fault(row.line, "a second row of `" + row.folder + "/`");
  for (auto& [row, entries] : read) {
    for (const std::string& name : entries) {
      const std::string where = "the row of `" + row.folder + "/` names `" + name + "`, ";
      if (name.ends_with("/*")) {
        const std::string folder = name.substr(0, name.size() - 2);
        if (!folders.contains(folder))
          fault(row.line, where + "but the table has no row of `" + folder + "/`");
        row.allows.trees.insert(folder);
      } else if (name.substr(name.rfind('/') + 1).find('.') != std::string::npos) {
        if (!sourcePaths.contains(tree.root + "/" + name))
          fault(row.line, where + "but there is no " + tree.root + "/" + name);
        row.allows.files.insert(name);
      } else {
        if (!folders.contains(name)) fault(row.line, where + "but the table has no row of `" + name + "/`");
        row.allows.folders.insert(name);
      }
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

bool IsSource(std::string_view path) {
  for (std::string_view extension : {".h", ".hpp", ".cpp", ".cc", ".inl", ".ipp"})
    if (path.ends_with(extension)) return true;
  return false;
}

// The path named by an include line with quotes, or nothing.
std::optional<std::string> QuotedInclude(std::string_view line) {
  // Blanks are skipped before '#', after it and before the quote, so "  #  include  \"a/b.h\"" is
  // read. A line that starts with "//" fails at the first test, and one with '<' at the quote.
  // Text after the closing quote is ignored.
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string_view::npos || line[at] != '#') return std::nullopt;
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string_view::npos || line.substr(at, 7) != "include") return std::nullopt;
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string_view::npos || line[at] != '"') return std::nullopt;
  const auto close = line.find('"', at + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return std::string(line.substr(at + 1, close - at - 1));
}

bool Allows(const Allowance& allows, const std::string& path) {
  const std::string folder = FolderOf(path);
  if (allows.everything || allows.folders.contains(folder) || allows.files.contains(path)) return true;
  return std::any_of(allows.trees.begin(), allows.trees.end(),
                     [&](const std::string& tree) { return Within(folder, tree); });
}

}  // namespace

std::string ToString(const Breach& breach) {
  std::string text = breach.file;
  if (breach.line > 0) text += ":" + std::to_string(breach.line);
  return text + ": " + breach.message;
}

std::vector<Breach> CheckIncludes(const Tree& tree, const std::vector<SourceFile>& files) {
  // The slash keeps a path such as "gameplay/Cook.h" from counting as part of "game".
  const std::string prefix = tree.root + "/";
  // Points into the caller's vector, which stays unchanged during the call.
  std::vector<const SourceFile*> sources;
  std::set<std::string> sourcePaths;
  for (const SourceFile& file : files) {
    if (!file.path.starts_with(prefix) || !IsSource(file.path)) continue;
    sources.push_back(&file);
    sourcePaths.insert(file.path);
  }
  Table table = ReadTable(tree, sourcePaths);
  if (!table.faults.empty()) return table.faults;

  std::vector<Breach> breaches;
  std::set<std::string> folders;
  for (const Row& row : table.rows)
    folders.insert(row.folder);
  // A set, so a folder with many sources is reported once. The folders come out sorted, with the
  // top of the tree first because its name is empty.
  std::set<std::string> withoutRow;
  for (const SourceFile* file : sources) {
    const std::string folder = FolderOf(std::string_view(file->path).substr(prefix.size()));
    if (!folders.contains(folder)) withoutRow.insert(folder);
  }
  for (const std::string& folder : withoutRow)
    breaches.push_back({tree.readmePath,
                        table.headerLine,
                        {},
                        (folder.empty() ? "the top of " + prefix : "`" + folder + "/`") +
                            " holds sources but the table has no row of it"});

  for (const SourceFile* file : sources) {
    const std::string folder = FolderOf(std::string_view(file->path).substr(prefix.size()));
    // The longest matching folder wins: a file in core/tavern/ gets that row and not the one of
    // core/. There can be no tie, since a second row of the same folder is already a fault. A
    // folder without a row falls back to the nearest one above it.
    const Row* room = nullptr;
    for (const Row& row : table.rows)
      if (Within(folder, row.folder) && (!room || row.folder.size() > room->folder.size())) room = &row;
    if (!room) continue;  // reported above
    const std::vector<std::string> lines = Lines(file->text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto include = QuotedInclude(lines[i]);
      if (!include) continue;
      // The part before the first slash. Without a slash it is the whole include, which the size
      // comparison below skips, so "Cook.h" is not judged.
      const std::string root = include->substr(0, include->find('/'));
      if (std::find(kCheckedRoots.begin(), kCheckedRoots.end(), root) == kCheckedRoots.end() ||
          root.size() == include->size())
        continue;
      const int line = static_cast<int>(i) + 1;
      // Includes of another checked root depend on alsoAllowed alone. The rows have no say, so
      // even "every folder" does not open the game to the engine.
      if (root != tree.root) {
        if (std::find(tree.alsoAllowed.begin(), tree.alsoAllowed.end(), root) == tree.alsoAllowed.end())
          breaches.push_back({file->path, line, *include,
                              "includes \"" + *include + "\": " + prefix + " never includes " + root + "/"});
        continue;
      }
      const std::string path = include->substr(prefix.size());
      // Compares with the file's real folder, not with the folder of its row. A file in
      // staff/waiters/ ruled by the row of staff/ may include its neighbours, but needs that row's
      // permission for files directly in staff/.
      if (FolderOf(path) == folder || Allows(room->allows, path)) continue;
      breaches.push_back({file->path, line, *include,
                          "includes \"" + *include + "\", which the row of `" + room->folder + "/` in " +
                              tree.readmePath + " does not allow"});
    }
  }
  return breaches;
}

std::vector<SourceFile> ReadSources(const std::string& repository, const std::string& root) {
  namespace fs = std::filesystem;
  std::vector<SourceFile> files;
  const fs::path base(repository);
  // Throws std::filesystem::filesystem_error when the folder cannot be opened, so a wrong
  // repository path does not pass as an empty tree.
  for (const auto& entry : fs::recursive_directory_iterator(base / root)) {
    if (!entry.is_regular_file() || !IsSource(entry.path().string())) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    // generic_string writes '/' on every platform, which the prefix and folder comparisons of
    // CheckIncludes rely on.
    files.push_back({fs::relative(entry.path(), base).generic_string(),
                     {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
  }
  // Directory iteration has no fixed order. Sorting makes the breaches come out in the same order
  // on each run.
  std::sort(files.begin(), files.end(),
            [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
  return files;
}

}  // namespace layout
