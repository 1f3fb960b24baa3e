/*
 * Wraps POSIX file calls behind an exchangeable backend and builds whole-file reads, in-place
 * writes and crash-tolerant replacement on top of them. Backend calls hand back errno values; the
 * public functions turn these into a log entry plus false, an empty optional or an empty list. A
 * pointer shared by the process selects the backend, and functions fetch it on entry and pass it
 * to their helpers. Replacing a file runs in a fixed order: clear the temporary, write and flush
 * it, refresh the backup, rename, flush the folder. Descriptors are owned by a small scope guard,
 * so an early return does not leak them.
 */
#include "engine/io/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <new>
#include <system_error>

#include "engine/core/Log.h"

namespace engine::Files {
namespace fs = std::filesystem;

namespace {

// ---- The operating system -------------------------------------------------------------------------

FileInfo InfoOf(const struct stat& st) {
  // Shared by the three status calls, so stat, lstat and fstat results are classified alike.
  // Symlink can come only from lstat, since the other two look at what a link leads to.
  FileInfo info;
  if (S_ISREG(st.st_mode)) {
    info.type = FileType::Regular;
  } else if (S_ISDIR(st.st_mode)) {
    info.type = FileType::Directory;
  } else if (S_ISLNK(st.st_mode)) {
    info.type = FileType::Symlink;
  } else {
    info.type = FileType::Other;
  }
  // The system's size is signed; a negative one would turn into a huge unsigned number and trip
  // the size limit in ReadWhole, so it becomes 0.
  info.size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  // Seconds and nanoseconds are added before the cast, so the fraction survives as far as the
  // system clock's tick can hold it.
  info.writeTime =
      std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
  return info;
}

// The argument is evaluated before the body runs, so errno is read straight after the call it
// belongs to. Nothing may come between the two, or another call could overwrite it.
int ErrnoOf(int result) {
  return result == 0 ? 0 : errno;
}

class PosixBackend final : public Backend {
 public:
  int Open(const fs::path& path, int flags, unsigned mode, int& fd) override {
    for (;;) {
      // A signal can interrupt open, read or write before anything was done. The loops here repeat
      // the call on EINTR, so callers need not treat a signal as a failure.
      fd = ::open(path.c_str(), flags, static_cast<mode_t>(mode));
      if (fd >= 0) return 0;
      if (errno != EINTR) return errno;
    }
  }
  int Read(int fd, void* buffer, std::size_t size, std::size_t& done) override {
    for (;;) {
      ssize_t n = ::read(fd, buffer, size);
      if (n >= 0) {
        // A short count is passed on as success; WriteAll and ReadWhole do the looping.
        done = static_cast<std::size_t>(n);
        return 0;
      }
      if (errno != EINTR) return errno;
    }
  }
  int Write(int fd, const void* data, std::size_t size, std::size_t& done) override {
    for (;;) {
      ssize_t n = ::write(fd, data, size);
      if (n >= 0) {
        done = static_cast<std::size_t>(n);
        return 0;
      }
      if (errno != EINTR) return errno;
    }
  }
  // fsync is not repeated on EINTR, unlike open, read and write: an interrupted flush reaches the
  // caller as an error.
  int Sync(int fd) override { return ErrnoOf(::fsync(fd)); }
  int Close(int fd) override {
    // On Linux the descriptor is released even when close is interrupted.
    if (::close(fd) == 0 || errno == EINTR) return 0;
    return errno;
  }
  int FileStatus(int fd, FileInfo& info) override {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    info = InfoOf(st);
    return 0;
  }
  int Status(const fs::path& path, FileInfo& info) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno;
    info = InfoOf(st);
    return 0;
  }
  int LinkStatus(const fs::path& path, FileInfo& info) override {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno;
    info = InfoOf(st);
    return 0;
  }
  int Rename(const fs::path& from, const fs::path& to) override {
    return ErrnoOf(::rename(from.c_str(), to.c_str()));
  }
  int Link(const fs::path& existing, const fs::path& name) override {
    // Without AT_SYMLINK_FOLLOW a link gets a second name itself; its target is not touched.
    return ErrnoOf(::linkat(AT_FDCWD, existing.c_str(), AT_FDCWD, name.c_str(), 0));
  }
  int Unlink(const fs::path& path) override { return ErrnoOf(::unlink(path.c_str())); }
  // 0777 is only the upper bound of the permissions; the process umask takes bits away. The 0666
  // given to Open for new files works the same way.
  int MakeDirectory(const fs::path& path) override { return ErrnoOf(::mkdir(path.c_str(), 0777)); }
  int RemoveDirectory(const fs::path& path) override { return ErrnoOf(::rmdir(path.c_str())); }
  int ListDirectory(const fs::path& dir, std::vector<std::string>& names) override {
    DIR* stream = ::opendir(dir.c_str());
    if (stream == nullptr) return errno;
    int error = 0;
    for (;;) {
      // readdir returns null both at the end and on an error, and leaves errno alone at the end.
      // Clearing it before each call is what tells the two apart.
      errno = 0;
      const dirent* entry = ::readdir(stream);
      if (entry == nullptr) {
        // Saved before closedir, which may change errno. Names gathered before an error stay in
        // `names`, so callers check the result first.
        error = errno;
        break;
      }
      std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      // Copied at once, because the entry's memory may be reused by the next readdir.
      names.emplace_back(name);
    }
    ::closedir(stream);
    return error;
  }
  int SetWriteTime(const fs::path& path, std::chrono::system_clock::time_point time) override {
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch());
    // Rounds down rather than towards zero, since tv_nsec must not be negative. A time 0.25 s
    // before the epoch becomes -1 s plus 750000000 ns.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    struct timespec times[2]{};
    // Element 0 is the access time, which stays as it is; element 1 is the write time.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(seconds.count());
    times[1].tv_nsec = static_cast<long>((since - seconds).count());
    return ErrnoOf(::utimensat(AT_FDCWD, path.c_str(), times, 0));
  }
};

// Null stands for the system backend, so Files works before anything was installed. It is not
// owned here: whoever installs a backend keeps it alive until it is replaced.
std::atomic<Backend*> installed{nullptr};

// ---- Helpers --------------------------------------------------------------------------------------

void LogError(std::string_view action, const fs::path& path, std::string_view reason) {
  // Gives lines such as "Files: cannot delete 'a.json': Is a directory", so `action` has to read
  // on from "cannot".
  std::string message = "Files: cannot ";
  message += action;
  message += " '";
  message += path.string();
  message += "': ";
  message += reason;
  Log::Error(message);
}

std::string ErrorText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

void LogError(std::string_view action, const fs::path& path, int error) {
  LogError(action, path, ErrorText(error));
}

void LogWarning(std::string_view action, const fs::path& path, int error) {
  Log::Warning("Files: cannot " + std::string(action) + " '" + path.string() + "': " + ErrorText(error));
}

// Closes on scope exit unless already closed; Close() reports the error of the success path.
class Fd {
 public:
  Fd(Backend& backend, int fd) : backend_(backend), fd_(fd) {}
  ~Fd() {
    // An error here is dropped. This path serves early returns, where an earlier error is already
    // being reported.
    if (fd_ >= 0) backend_.Close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int Close() {
    int fd = fd_;
    // Cleared before the call so that the destructor does not close the number again; by then it
    // might belong to a file opened elsewhere. Call Close at most once, as a second call would
    // pass -1 to the backend.
    fd_ = -1;
    return backend_.Close(fd);
  }

 private:
  Backend& backend_;
  int fd_;
};

int WriteAll(Backend& backend, int fd, std::string_view text) {
  const char* data = text.data();
  std::size_t left = text.size();
  // Continues after short writes: if 10 bytes are asked for and 4 are taken, the next turn offers
  // the remaining 6. Empty text makes no call and succeeds.
  while (left > 0) {
    std::size_t done = 0;
    if (int error = backend.Write(fd, data, left, done)) return error;
    if (done == 0) return EIO;  // would loop for ever
    data += done;
    left -= done;
  }
  return 0;
}

// Reads a whole regular file into `out`; the reason for a refusal, or empty.
template <class Buffer>
std::string ReadWhole(const fs::path& path, std::size_t maxBytes, Buffer& out) {
  Backend& backend = CurrentBackend();
  int raw = -1;
  // Without O_NONBLOCK, opening a pipe waits for a writer that may never come.
  if (int error = backend.Open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0, raw))
    return ErrorText(error);
  Fd fd(backend, raw);
  FileInfo info;
  // Asks about the open descriptor, not the path, so the type and size belong to the very file
  // that is read even if the path is replaced meanwhile.
  if (int error = backend.FileStatus(fd.get(), info)) return ErrorText(error);
  if (info.type != FileType::Regular) return "not a regular file";
  auto tooBig = [maxBytes] {
    return "bigger than the " + std::to_string(maxBytes) + " bytes a file may have";
  };
  // Refuses before reserving memory. The size is only a first hint, as the loop below reads to the
  // end of the file whatever it said.
  if (info.size > maxBytes) return tooBig();
  try {
    out.reserve(static_cast<std::size_t>(info.size));
    char chunk[64 * 1024];
    for (;;) {
      std::size_t n = 0;
      if (int error = backend.Read(fd.get(), chunk, sizeof chunk, n)) return ErrorText(error);
      if (n == 0) break;
      // `out` never holds more than maxBytes, so the subtraction cannot wrap. With a limit of 100
      // and 90 bytes held, a read of 11 is refused and one of 10 is kept.
      if (n > maxBytes - out.size()) return tooBig();  // it grew while we read
      out.insert(out.end(), chunk, chunk + n);
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory becomes an ordinary reason text, so the callers' single error path
    // covers it too.
    return ErrorText(ENOMEM);
  } catch (const std::length_error&) {
    return ErrorText(ENOMEM);
  }
  return {};
}

// Creates `path` (never through a link, never over an existing entry), writes `text` and flushes it.
int WriteNewFile(Backend& backend, const fs::path& path, std::string_view text) {
  int raw = -1;
  if (int error = backend.Open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666, raw))
    return error;
  Fd fd(backend, raw);
  // On failure the file stays behind half written. The callers remove it, except
  // WriteAllTextAtomic on EEXIST, where the open itself was refused.
  if (int error = WriteAll(backend, fd.get(), text)) return error;
  if (int error = backend.Sync(fd.get())) return error;
  // Closed by hand because a file system may report a failed write only at close; the destructor
  // would lose that error.
  return fd.Close();
}

// Flushing a file does not flush its name. After a rename the folder itself needs an fsync before
// the new entry can be relied on to survive a power cut.
int SyncDirectory(Backend& backend, const fs::path& dir) {
  int raw = -1;
  if (int error = backend.Open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0, raw)) return error;
  Fd fd(backend, raw);
  if (int error = backend.Sync(fd.get())) return error;
  return fd.Close();
}

// Removes a folder with everything in it, without following links out of it.
int RemoveTree(Backend& backend, const fs::path& dir) {
  // An explicit stack instead of recursion, so deep nesting cannot exhaust the call stack.
  std::vector<fs::path> pending{dir};
  std::vector<fs::path> folders;
  while (!pending.empty()) {
    fs::path folder = std::move(pending.back());
    pending.pop_back();
    std::vector<std::string> names;
    if (int error = backend.ListDirectory(folder, names)) return error;
    for (const std::string& name : names) {
      fs::path entry = folder / name;
      FileInfo info;
      // Looks at the entry itself, so a link to a folder is unlinked below like a file and its
      // target is never entered. An entry that vanished since the listing is fine.
      if (int error = backend.LinkStatus(entry, info)) {
        if (error == ENOENT) continue;
        return error;
      }
      if (info.type == FileType::Directory) {
        pending.push_back(std::move(entry));
      } else if (int error = backend.Unlink(entry); error != 0 && error != ENOENT) {
        return error;
      }
    }
    // A folder is recorded before its children are visited. Walking the list backwards therefore
    // meets children first, as rmdir needs empty folders: a, a/b, a/b/c are removed as a/b/c, a/b,
    // a.
    folders.push_back(std::move(folder));
  }
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    if (int error = backend.RemoveDirectory(*it); error != 0 && error != ENOENT) return error;
  }
  return 0;
}

// Removes whatever is at `path`, a folder with its content. 0 when nothing is left.
int RemoveEntry(Backend& backend, const fs::path& path) {
  // Decides by the link status, so a link to a folder loses only the link. Something already gone
  // counts as success, here and when it disappears before the unlink.
  FileInfo info;
  if (int error = backend.LinkStatus(path, info)) return error == ENOENT ? 0 : error;
  if (info.type == FileType::Directory) return RemoveTree(backend, path);
  int error = backend.Unlink(path);
  return error == ENOENT ? 0 : error;
}

// Makes `backup` a copy of `current` through `staging`: a hard link where the file system has them,
// else a copy; then one rename puts it in place, so some backup is there at every moment.
bool RefreshBackup(Backend& backend, const fs::path& current, const fs::path& backup,
                   const fs::path& staging) {
  // Both ways of filling `staging` need the name to be free: link refuses an existing name, and
  // WriteNewFile opens with O_EXCL.
  if (int error = RemoveEntry(backend, staging)) {
    LogWarning("clear the way for a backup at", staging, error);
    return false;
  }
  // A hard link costs no copying and is enough, because the save later renames a new file over
  // `current` instead of writing into it, so the linked content stays untouched. On any link error
  // the copy is tried.
  if (backend.Link(current, staging) != 0) {
    std::string text;
    // The copy obeys the default read limit, so without hard links a bigger file gets no new
    // backup.
    if (std::string reason = ReadWhole(current, kMaxReadSize, text); !reason.empty()) {
      Log::Warning("Files: cannot copy '" + current.string() + "' for a backup: " + reason);
      return false;
    }
    if (int error = WriteNewFile(backend, staging, text)) {
      LogWarning("keep a backup as", staging, error);
      backend.Unlink(staging);
      return false;
    }
  }
  // Up to here `backup` was not touched, so each failure above leaves the older one as it was.
  if (int error = backend.Rename(staging, backup)) {
    LogWarning("keep a backup as", backup, error);
    backend.Unlink(staging);
    return false;
  }
  // When the backup already was `current` (a save that stopped after its backup), rename leaves both
  // names in place.
  backend.Unlink(staging);
  return true;
}

}  // namespace

// ---- Backends -------------------------------------------------------------------------------------

Backend& SystemBackend() {
  // Built on first use, so it is ready even when called during the start-up of other globals.
  static PosixBackend backend;
  return backend;
}

Backend& CurrentBackend() {
  Backend* backend = installed.load(std::memory_order_acquire);
  return backend ? *backend : SystemBackend();
}

// Remembers the pointer that was installed, which is null when the system backend was in use.
ScopedBackend::ScopedBackend(Backend& backend)
    : previous_(installed.exchange(&backend, std::memory_order_acq_rel)) {}

ScopedBackend::~ScopedBackend() {
  // Puts back what this scope found, so nested scopes must end in reverse order; otherwise an
  // outer backend that is already destroyed could become current again.
  installed.store(previous_, std::memory_order_release);
}

// ---- Queries and folders --------------------------------------------------------------------------

bool Exists(const fs::path& path) {
  FileInfo info;
  // An error of whatever kind, such as refused access, also reads as "not there", and nothing is
  // logged.
  return CurrentBackend().Status(path, info) == 0 && info.type == FileType::Regular;
}

bool DirectoryExists(const fs::path& path) {
  FileInfo info;
  return CurrentBackend().Status(path, info) == 0 && info.type == FileType::Directory;
}

bool CreateDirectory(const fs::path& path) {
  Backend& backend = CurrentBackend();
  // Collects the path and its parents, innermost first: a/b/c gives a/b/c, a/b, a.
  std::vector<fs::path> chain;
  for (fs::path p = path; !p.empty(); p = p.parent_path()) {
    chain.push_back(p);
    // A root is its own parent, so without this check an absolute path would loop for ever.
    if (p == p.parent_path()) break;
  }
  // From the outermost folder in: each is there or is made.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    FileInfo info;
    int error = backend.Status(*it, info);
    if (error == ENOENT) {
      error = backend.MakeDirectory(*it);
      // Someone else may have created it between the two calls. That is fine if it is a folder, so
      // it is looked at again and judged below.
      if (error == EEXIST)
        error = backend.Status(*it, info);
      else if (error == 0)
        continue;
    }
    // Also catches a file standing where a parent should be. Folders made earlier in the loop are
    // not removed again on failure.
    if (error == 0 && info.type != FileType::Directory) error = ENOTDIR;
    if (error != 0) {
      LogError("create the folder", path, error);
      return false;
    }
  }
  return true;
}

bool Delete(const fs::path& path) {
  Backend& backend = CurrentBackend();
  FileInfo info;
  // Looks at a link itself, so deleting a link leaves its target alone, and a link to a folder is
  // accepted as a file.
  if (int error = backend.LinkStatus(path, info)) {
    if (error == ENOENT) return true;
    LogError("delete", path, error);
    return false;
  }
  if (info.type == FileType::Directory) {
    LogError("delete", path, EISDIR);
    return false;
  }
  if (int error = backend.Unlink(path); error != 0 && error != ENOENT) {
    LogError("delete", path, error);
    return false;
  }
  return true;
}

std::vector<fs::path> ListFiles(const fs::path& dir) {
  Backend& backend = CurrentBackend();
  std::vector<std::string> names;
  std::vector<fs::path> files;
  if (int error = backend.ListDirectory(dir, names)) {
    LogError("list the folder", dir, error);
    return files;
  }
  // Plain byte order, independent of locale: "save10" comes before "save2".
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    fs::path file = dir / name;
    FileInfo info;
    // Follows links, so a link to a regular file is listed. Entries whose status cannot be read,
    // such as dangling links, are left out without a log line.
    if (backend.Status(file, info) == 0 && info.type == FileType::Regular) files.push_back(std::move(file));
  }
  return files;
}

std::optional<std::chrono::system_clock::time_point> GetLastWriteTime(const fs::path& path) {
  FileInfo info;
  if (int error = CurrentBackend().Status(path, info)) {
    LogError("read the write time of", path, error);
    return std::nullopt;
  }
  return info.writeTime;
}

bool SetLastWriteTime(const fs::path& path, std::chrono::system_clock::time_point time) {
  if (int error = CurrentBackend().SetWriteTime(path, time)) {
    LogError("set the write time of", path, error);
    return false;
  }
  return true;
}

std::string FileNameWithoutExtension(const fs::path& path) {
  // Only the last component counts. "a.tar.gz" gives "a.tar", and a name whose only dot comes
  // first, such as ".profile", stays whole.
  return path.stem().string();
}

// ---- Reading and writing --------------------------------------------------------------------------

std::optional<std::string> ReadAllText(const fs::path& path, std::size_t maxBytes) {
  std::string text;
  if (std::string reason = ReadWhole(path, maxBytes, text); !reason.empty()) {
    LogError("read", path, reason);
    return std::nullopt;
  }
  return text;
}

std::optional<std::vector<std::uint8_t>> ReadAllBytes(const fs::path& path, std::size_t maxBytes) {
  std::vector<std::uint8_t> bytes;
  if (std::string reason = ReadWhole(path, maxBytes, bytes); !reason.empty()) {
    LogError("read", path, reason);
    return std::nullopt;
  }
  return bytes;
}

bool WriteAllText(const fs::path& path, std::string_view text) {
  Backend& backend = CurrentBackend();
  int raw = -1;
  // O_TRUNC empties the file before the first new byte is written, so the old text is lost even if
  // the write then fails. An existing link is followed, and nothing is flushed to disk.
  int error = backend.Open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666, raw);
  if (error == 0) {
    Fd fd(backend, raw);
    error = WriteAll(backend, fd.get(), text);
    if (error == 0) error = fd.Close();
  }
  if (error != 0) {
    LogError("write", path, error);
    return false;
  }
  return true;
}

fs::path TemporaryPath(const fs::path& path) {
  fs::path temporary = path;
  // Appended to the whole name, not put in place of the extension, so a.json and a.txt get
  // different temporaries. It stays in the same folder, because rename cannot cross file systems.
  temporary += ".tmp";
  return temporary;
}

fs::path BackupPath(const fs::path& path) {
  fs::path backup = path;
  backup += ".bak";
  return backup;
}

fs::path BackupTemporaryPath(const fs::path& path) {
  fs::path staging = path;
  // Ends in ".tmp" as well, so RemoveTemporariesIn finds it too.
  staging += ".bak.tmp";
  return staging;
}

bool RemoveTemporariesOf(const fs::path& path) {
  Backend& backend = CurrentBackend();
  bool clean = true;
  for (const fs::path& leftover : {TemporaryPath(path), BackupTemporaryPath(path)}) {
    if (int error = RemoveEntry(backend, leftover)) {
      LogError("remove the leftover", leftover, error);
      // Goes on after a failure, so one stubborn leftover does not keep the other in place.
      clean = false;
    }
  }
  return clean;
}

int RemoveTemporariesIn(const fs::path& dir) {
  Backend& backend = CurrentBackend();
  std::vector<std::string> names;
  if (int error = backend.ListDirectory(dir, names)) {
    // A folder that does not exist yet has nothing to clean, so that is not worth an error.
    if (error != ENOENT) LogError("list the folder", dir, error);
    return 0;
  }
  int removed = 0;
  for (const std::string& name : names) {
    // At least one character must come before the suffix: "a.tmp" matches, an entry named just
    // ".tmp" is kept.
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".tmp") != 0) continue;
    if (int error = RemoveEntry(backend, dir / name)) {
      LogError("remove the leftover", dir / name, error);
    } else {
      // An entry that disappeared after the listing is counted too, since RemoveEntry reports
      // success for it.
      ++removed;
    }
  }
  return removed;
}

bool WriteAllTextAtomic(const fs::path& path, std::string_view text, const AtomicWriteHooks& hooks) {
  Backend& backend = CurrentBackend();
  FileInfo current;
  const int statusError = backend.Status(path, current);
  // ENOENT only means a first save, which needs no backup. Other errors stop here, before anything
  // was changed.
  if (statusError != 0 && statusError != ENOENT) {
    LogError("write", path, statusError);
    return false;
  }
  const bool hasCurrent = statusError == 0;
  if (hasCurrent && current.type != FileType::Regular) {
    LogError("write", path, current.type == FileType::Directory ? ErrorText(EISDIR) : "not a regular file");
    return false;
  }

  const fs::path temporary = TemporaryPath(path);
  // Must come before WriteNewFile, whose exclusive create fails on anything left at that name.
  if (int error = RemoveEntry(backend, temporary)) {
    LogError("clear the way for", temporary, error);
    return false;
  }
  if (int error = WriteNewFile(backend, temporary, text)) {
    LogError("write", temporary, error);
    // EEXIST: someone put something there since; it is not ours to remove.
    if (error != EEXIST) backend.Unlink(temporary);
    return false;
  }

  if (hooks.beforeRename) hooks.beforeRename();

  // Has to run before the rename, while `path` still names the old content; afterwards the backup
  // would be a copy of the new text. A failure does not stop the save.
  if (hasCurrent && !RefreshBackup(backend, path, BackupPath(path), BackupTemporaryPath(path)))
    Log::Warning("Files: writing '" + path.string() + "' without refreshing its backup");

  // The moment of replacement. If it fails, `path` keeps the old text, though the backup may
  // already have been refreshed to that same text.
  if (int error = backend.Rename(temporary, path)) {
    LogError("replace", path, error);
    backend.Unlink(temporary);
    return false;
  }

  fs::path dir = path.parent_path();
  // A bare file name has an empty parent, which cannot be opened; the file is then in the current
  // folder.
  if (dir.empty()) dir = ".";
  if (int error = SyncDirectory(backend, dir)) {
    // The new file is in place; only its durability across a power cut is in doubt.
    LogWarning("flush the folder", dir, error);
  }
  return true;
}

}  // namespace engine::Files
