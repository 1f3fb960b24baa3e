#include "engine/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "engine/core/Log.h"

namespace engine::Files {
namespace fs = std::filesystem;

namespace {

void LogError(std::string_view action, const fs::path& path, const std::error_code& ec) {
  std::string message = "Files: cannot ";
  message += action;
  message += " '";
  message += path.string();
  message += "': ";
  message += ec.message();
  Log::Error(message);
}

void LogError(std::string_view action, const fs::path& path, int error) {
  LogError(action, path, std::error_code(error, std::generic_category()));
}

// Closes on scope exit unless released; close errors on the success path are checked by Close().
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Returns 0 or the errno of close.
  int Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

int WriteAll(int fd, std::string_view text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

template <class Buffer>
bool ReadWhole(const fs::path& path, Buffer& out) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    LogError("read", path, errno);
    return false;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    out.reserve(static_cast<std::size_t>(info.st_size));
  }
  char chunk[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      LogError("read", path, errno);
      return false;
    }
    if (n == 0) break;
    out.insert(out.end(), chunk, chunk + n);
  }
  return true;
}

// Writes and optionally fsyncs a whole file. Returns 0 or the errno of the step that failed.
int WriteFile(const fs::path& path, std::string_view text, bool sync) {
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!fd.valid()) return errno;
  if (int error = WriteAll(fd.get(), text)) return error;
  if (sync && ::fsync(fd.get()) != 0) return errno;
  return fd.Close();
}

int SyncDirectory(const fs::path& dir) {
  Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return errno;
  if (::fsync(fd.get()) != 0) return errno;
  return fd.Close();
}

// Makes `backup` a copy of `current`: a hard link where the file system has them, else a copy.
bool RefreshBackup(const fs::path& current, const fs::path& backup) {
  if (::unlink(backup.c_str()) != 0 && errno != ENOENT) {
    LogError("replace the backup", backup, errno);
    return false;
  }
  if (::link(current.c_str(), backup.c_str()) == 0) return true;
  std::error_code ec;
  fs::copy_file(current, backup, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    LogError("keep a backup as", backup, ec);
    return false;
  }
  return true;
}

}  // namespace

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool DirectoryExists(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool CreateDirectory(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec || !fs::is_directory(path)) {
    LogError("create the folder", path, ec ? ec : std::make_error_code(std::errc::not_a_directory));
    return false;
  }
  return true;
}

bool Delete(const fs::path& path) {
  std::error_code ec;
  auto status = fs::symlink_status(path, ec);
  if (status.type() == fs::file_type::not_found) return true;
  if (ec) {
    LogError("delete", path, ec);
    return false;
  }
  if (status.type() == fs::file_type::directory) {
    LogError("delete", path, std::make_error_code(std::errc::is_a_directory));
    return false;
  }
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    LogError("delete", path, errno);
    return false;
  }
  return true;
}

std::vector<fs::path> ListFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) {
    LogError("list the folder", dir, ec);
    return files;
  }
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError)) files.push_back(it->path());
  }
  if (ec) {
    LogError("list the folder", dir, ec);
    files.clear();
    return files;
  }
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    return a.filename().native() < b.filename().native();
  });
  return files;
}

std::optional<std::chrono::system_clock::time_point> GetLastWriteTime(const fs::path& path) {
  std::error_code ec;
  auto time = fs::last_write_time(path, ec);
  if (ec) {
    LogError("read the write time of", path, ec);
    return std::nullopt;
  }
  return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
      std::chrono::file_clock::to_sys(time));
}

bool SetLastWriteTime(const fs::path& path, std::chrono::system_clock::time_point time) {
  std::error_code ec;
  fs::last_write_time(path, std::chrono::file_clock::from_sys(time), ec);
  if (ec) {
    LogError("set the write time of", path, ec);
    return false;
  }
  return true;
}

std::string FileNameWithoutExtension(const fs::path& path) {
  return path.stem().string();
}

std::optional<std::string> ReadAllText(const fs::path& path) {
  std::string text;
  if (!ReadWhole(path, text)) return std::nullopt;
  return text;
}

std::optional<std::vector<std::uint8_t>> ReadAllBytes(const fs::path& path) {
  std::vector<std::uint8_t> bytes;
  if (!ReadWhole(path, bytes)) return std::nullopt;
  return bytes;
}

bool WriteAllText(const fs::path& path, std::string_view text) {
  if (int error = WriteFile(path, text, false)) {
    LogError("write", path, error);
    return false;
  }
  return true;
}

bool WriteAllTextAtomic(const fs::path& path, std::string_view text, const AtomicWriteHooks& hooks) {
  std::error_code ec;
  auto status = fs::status(path, ec);
  bool hasCurrent = status.type() == fs::file_type::regular;
  if (status.type() != fs::file_type::not_found && !hasCurrent && !ec) {
    LogError("write", path, std::make_error_code(std::errc::is_a_directory));
    return false;
  }

  fs::path temporary = path;
  temporary += ".tmp";
  if (int error = WriteFile(temporary, text, true)) {
    LogError("write", temporary, error);
    ::unlink(temporary.c_str());
    return false;
  }

  if (hooks.beforeRename) hooks.beforeRename();

  if (hasCurrent) {
    fs::path backup = path;
    backup += ".bak";
    if (!RefreshBackup(path, backup)) Log::Warning("Files: writing '" + path.string() + "' without a backup");
  }

  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    LogError("replace", path, errno);
    ::unlink(temporary.c_str());
    return false;
  }

  fs::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  if (int error = SyncDirectory(dir)) {
    // The new file is in place; only its durability across a power cut is in doubt.
    Log::Warning("Files: cannot flush the folder '" + dir.string() +
                 "': " + std::error_code(error, std::generic_category()).message());
  }
  return true;
}

}  // namespace engine::Files
