#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// File access for saves, preferences and caches. Nothing here throws for an ordinary failure (missing
// file, full disk, refused access, a file too big to read): the call returns false or std::nullopt and
// logs one error.
//
// Every call reaches the operating system through one Backend. It is the system's own unless a test
// or a fuzzer installs another for a while with ScopedBackend (for example one that fails the n-th
// call); the game never replaces it.
namespace engine::Files {

enum class FileType { Regular, Directory, Symlink, Other };

struct FileInfo {
  FileType type = FileType::Other;
  std::uint64_t size = 0;
  std::chrono::system_clock::time_point writeTime{};
};

// The system calls Files is made of. Each returns 0 or an errno value; `flags` and `mode` of Open
// are those of open(2). Implementations must be safe to call from any thread.
class Backend {
 public:
  virtual ~Backend() = default;

  virtual int Open(const std::filesystem::path& path, int flags, unsigned mode, int& fd) = 0;
  // One read(2) or write(2): `done` may be less than `size`; 0 read means the end of the file.
  virtual int Read(int fd, void* buffer, std::size_t size, std::size_t& done) = 0;
  virtual int Write(int fd, const void* data, std::size_t size, std::size_t& done) = 0;
  virtual int Sync(int fd) = 0;
  // The descriptor is gone afterwards even when an error is returned.
  virtual int Close(int fd) = 0;
  virtual int FileStatus(int fd, FileInfo& info) = 0;
  // Status follows links; LinkStatus describes a link itself.
  virtual int Status(const std::filesystem::path& path, FileInfo& info) = 0;
  virtual int LinkStatus(const std::filesystem::path& path, FileInfo& info) = 0;
  virtual int Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // A second name for `existing` (a hard link).
  virtual int Link(const std::filesystem::path& existing, const std::filesystem::path& name) = 0;
  virtual int Unlink(const std::filesystem::path& path) = 0;
  virtual int MakeDirectory(const std::filesystem::path& path) = 0;
  virtual int RemoveDirectory(const std::filesystem::path& path) = 0;
  // The names in `dir` without "." and "..", in no particular order.
  virtual int ListDirectory(const std::filesystem::path& dir, std::vector<std::string>& names) = 0;
  virtual int SetWriteTime(const std::filesystem::path& path, std::chrono::system_clock::time_point time) = 0;
};

// The operating system's backend.
Backend& SystemBackend();
// The backend the calls below use now.
Backend& CurrentBackend();

// Makes `backend` current until destroyed, then restores the previous one. Scopes nest; install and
// remove them from one thread while no other thread uses Files.
class ScopedBackend {
 public:
  explicit ScopedBackend(Backend& backend);
  ~ScopedBackend();
  ScopedBackend(const ScopedBackend&) = delete;
  ScopedBackend& operator=(const ScopedBackend&) = delete;

 private:
  Backend* previous_;
};

// The most ReadAllText and ReadAllBytes read by default. No save, preference or data file comes near
// it; a bigger file is refused instead of exhausting memory.
inline constexpr std::size_t kMaxReadSize = std::size_t{64} << 20;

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

// The whole content of a regular file (after following links) of at most `maxBytes` bytes. Anything
// else is refused without reading it: folders, devices, pipes (opened without waiting for a writer)
// and bigger files.
std::optional<std::string> ReadAllText(const std::filesystem::path& path,
                                       std::size_t maxBytes = kMaxReadSize);
std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::filesystem::path& path,
                                                      std::size_t maxBytes = kMaxReadSize);

// Replaces the file's content in place: a crash part way leaves a broken file. For caches and
// exports; saves and preferences use WriteAllTextAtomic.
bool WriteAllText(const std::filesystem::path& path, std::string_view text);

struct AtomicWriteHooks {
  // Called when the new text is safely in `path.tmp` and nothing else has changed yet, just before
  // the backup is refreshed and the rename. A test throws from it to stand for a crash; the
  // exception is not caught.
  std::function<void()> beforeRename;
};

// Writes `path.tmp`, flushes it to disk, keeps the current file as `path.bak`, renames the temporary
// over `path` and flushes the folder. At every moment a complete file is at `path`: the old one until
// the rename, the new one after it.
//
// Whatever a crash or anyone else left at `path.tmp` (a file, a link, a folder) is removed first and
// the temporary is created anew, never through a link. The backup is made as `path.bak.tmp` and
// renamed over `path.bak`, so an older backup stays until a newer one is complete.
//
// On failure returns false and `path` is as it was. A failure to refresh the backup (the older one
// stays) or to flush the folder after the rename is only a warning: the new text is in place.
bool WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text,
                        const AtomicWriteHooks& hooks = {});

// The names WriteAllTextAtomic uses beside `path`: "<path>.tmp", "<path>.bak", "<path>.bak.tmp".
std::filesystem::path TemporaryPath(const std::filesystem::path& path);
std::filesystem::path BackupPath(const std::filesystem::path& path);
std::filesystem::path BackupTemporaryPath(const std::filesystem::path& path);

// Removes what a crash may have left of WriteAllTextAtomic beside `path` (its two temporaries, even
// when they are folders). True when nothing is left.
bool RemoveTemporariesOf(const std::filesystem::path& path);
// The same for every entry whose name ends in ".tmp" directly inside `dir`, for a folder that holds
// only files written with WriteAllTextAtomic. Returns how many were removed.
int RemoveTemporariesIn(const std::filesystem::path& dir);

}  // namespace engine::Files
