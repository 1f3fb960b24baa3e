/*
 * Gives the process one temporary folder, made at first use and removed at exit, which inputs
 * empty and fill, and turns a failed check or write into a thrown Finding.
 */
#include "fuzz/FuzzSupport.h"

#include <stdlib.h>

#include <cstdlib>
#include <system_error>

#include "engine/io/Files.h"
#include "fuzz/FuzzTargets.h"

namespace fuzz {

namespace fs = std::filesystem;

void Fail(const std::string& what) {
  throw Finding(what);
}

fs::path DataFolder() {
  if (const char* env = std::getenv("BRIMWOLD_TEST_DATA")) return env;
  return BRIMWOLD_FUZZ_DATA_DIR;
}

const fs::path& WritableFolder() {
  static const fs::path folder = [] {
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    // mkdtemp replaces the six X's in place, so the pattern must be a writable string and holds
    // the real name afterwards.
    std::string pattern = (base / "brimwold-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot make a writable folder under " + base.string());
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(WritableFolder(), ignored);
    });
    return fs::path(pattern);
  }();
  return folder;
}

void ClearWritableFolder() {
  std::error_code ec;
  // Only the entries go; the folder itself stays, so its path remains good.
  for (const auto& entry : fs::directory_iterator(WritableFolder(), ec))
    fs::remove_all(entry.path(), ec);
}

void Put(const fs::path& path, std::string_view text) {
  if (!engine::Files::WriteAllText(path, text)) Fail("cannot write " + path.string());
}

}  // namespace fuzz
