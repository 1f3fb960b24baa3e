#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// File access for saves, preferences and caches. Nothing here throws for an ordinary failure (missing
// file, full disk, refused access): the call returns false or std::nullopt and logs one error.
namespace engine::Files {

// A regular file (after following links) is there.
bool Exists(const std::filesystem::path& path);
bool DirectoryExists(const std::filesystem::path& path);

// Creates the folder and its missing parents. True when the folder exists afterwards.
bool CreateDirectory(const std::filesystem::path& path);

// Removes a file. True when no file is left there, also when there was none; a folder is refused.
bool Delete(const std::filesystem::path& path);

// The regular files directly inside `dir`, as dir / name, sorted by name.
std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& dir);

std::optional<std::chrono::system_clock::time_point> GetLastWriteTime(const std::filesystem::path& path);
bool SetLastWriteTime(const std::filesystem::path& path, std::chrono::system_clock::time_point time);

// "CustomSave/s_Inn.json" -> "s_Inn". Only the last extension goes.
std::string FileNameWithoutExtension(const std::filesystem::path& path);

std::optional<std::string> ReadAllText(const std::filesystem::path& path);
std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::filesystem::path& path);

// Replaces the file's content in place: a crash part way leaves a broken file. For caches and
// exports; saves and preferences use WriteAllTextAtomic.
bool WriteAllText(const std::filesystem::path& path, std::string_view text);

struct AtomicWriteHooks {
  // Called when the new text is safely in `path.tmp` and nothing else has changed yet, just before
  // the backup is refreshed and the rename. A test throws from it to stand for a crash; the
  // exception is not caught.
  std::function<void()> beforeRename;
};

// Writes `path.tmp`, flushes it to disk, keeps the current file as `path.bak` (replacing an older one),
// renames the temporary over `path` and flushes the folder. At every moment a complete file is at
// `path`: the old one until the rename, the new one after it. On failure returns false and `path` is
// as it was. A failure to refresh the backup is only a warning: the new text still replaces the old.
bool WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text,
                        const AtomicWriteHooks& hooks = {});

}  // namespace engine::Files
