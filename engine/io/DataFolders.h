#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace engine {

// Where the game reads its shipped data and writes saves, preferences and caches.
struct DataFolders {
  std::filesystem::path writable;  // absolute, created by Resolve
  std::filesystem::path readOnly;  // absolute

  using GetEnv = std::function<std::optional<std::string>(const char*)>;

  // writable: `--data-dir DIR`, else $XDG_DATA_HOME/brimwold (when set to an absolute path), else
  // $HOME/.local/share/brimwold, else exeDir/userdata with a warning.
  // readOnly: `--assets DIR`, else exeDir/data. `--flag=DIR` works too. Relative folders are taken
  // from the current folder.
  static DataFolders Resolve(std::span<const std::string> args, const GetEnv& getEnv,
                             const std::filesystem::path& exeDir);

  // Resolve with the process environment and the running executable's folder.
  static DataFolders ResolveForProcess(std::span<const std::string> args);
  static std::optional<std::string> ProcessEnv(const char* name);
  static std::filesystem::path ExecutableDir();  // from /proc/self/exe; the current folder if unknown

  // The folders as text without a trailing slash; the game appends "/" + name.
  std::string persistentDataPath() const;
  std::string streamingAssetsPath() const;
};

}  // namespace engine
