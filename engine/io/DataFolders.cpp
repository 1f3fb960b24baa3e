/*
 * Chooses the folder the game writes to and the folder it reads its assets from. For each, a
 * command-line flag comes first and a folder beside the executable last, with the environment in
 * between for the writable one. Resolve takes the environment and executable folder as arguments,
 * and ResolveForProcess passes the real ones. Both paths are normalised before use.
 */
#include "engine/io/DataFolders.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/io/Files.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The value of `--name DIR` or `--name=DIR`; the last one given wins.
std::optional<std::string> FlagValue(std::span<const std::string> args, std::string_view name) {
  std::optional<std::string> value;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == name) {
      if (i + 1 < args.size()) {
        // Steps over the value so that it is not read as a flag itself.
        value = args[++i];
      } else {
        Log::Error("Command line: " + std::string(name) + " needs a folder");
      }
    } else if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
      // The '=' test keeps longer flags that merely begin with this name from matching.
      value = std::string(arg.substr(name.size() + 1));
    }
  }
  // An empty value counts as not given, so Resolve goes on to its next choice.
  if (value && value->empty()) {
    Log::Error("Command line: " + std::string(name) + " was given an empty folder");
    value.reset();
  }
  return value;
}

fs::path Normalise(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) absolute = path;
  // Works on the text alone: symbolic links are not followed and the folder need not exist.
  absolute = absolute.lexically_normal();
  // "a/b/" keeps an empty last element; drop it so the text has no trailing slash.
  if (!absolute.has_filename() && absolute.has_relative_path()) absolute = absolute.parent_path();
  return absolute;
}

std::string WithoutTrailingSlash(const fs::path& path) {
  std::string text = path.string();
  while (!text.empty() && text.back() == '/')
    text.pop_back();
  return text;
}

}  // namespace

DataFolders DataFolders::Resolve(std::span<const std::string> args, const GetEnv& getEnv,
                                 const fs::path& exeDir) {
  DataFolders folders;

  // A folder given by flag is used as it is, without the game's subfolder that the environment
  // choices add.
  if (auto dir = FlagValue(args, "--data-dir")) {
    folders.writable = *dir;
  } else if (auto xdg = getEnv("XDG_DATA_HOME"); xdg && !xdg->empty() && fs::path(*xdg).is_absolute()) {
    // The base-directory rules ignore relative values.
    folders.writable = fs::path(*xdg) / "brimwold";
  } else if (auto home = getEnv("HOME"); home && !home->empty()) {
    folders.writable = fs::path(*home) / ".local" / "share" / "brimwold";
  } else {
    folders.writable = exeDir / "userdata";
    Log::Warning("Data folders: neither XDG_DATA_HOME nor HOME is set; writing to " +
                 folders.writable.string());
  }

  if (auto dir = FlagValue(args, "--assets")) {
    folders.readOnly = *dir;
  } else {
    folders.readOnly = exeDir / "data";
  }

  folders.writable = Normalise(folders.writable);
  folders.readOnly = Normalise(folders.readOnly);
  // Only the writable folder is created; the assets folder is left as found.
  if (!Files::DirectoryExists(folders.writable)) Files::CreateDirectory(folders.writable);
  return folders;
}

DataFolders DataFolders::ResolveForProcess(std::span<const std::string> args) {
  return Resolve(args, &ProcessEnv, ExecutableDir());
}

// Copies the text, because a later change to the environment may invalidate getenv's pointer. Set
// but empty stays distinct from unset.
std::optional<std::string> DataFolders::ProcessEnv(const char* name) {
  if (const char* value = std::getenv(name)) return std::string(value);
  return std::nullopt;
}

fs::path DataFolders::ExecutableDir() {
  std::error_code ec;
  // On Linux this link names the running program's file, whatever the working directory is.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    Log::Error("Data folders: cannot find the running executable: " + ec.message());
    return fs::current_path(ec);
  }
  return exe.parent_path();
}

std::string DataFolders::persistentDataPath() const {
  return WithoutTrailingSlash(writable);
}

std::string DataFolders::streamingAssetsPath() const {
  return WithoutTrailingSlash(readOnly);
}

}  // namespace engine
