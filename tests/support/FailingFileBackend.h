#pragma once

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/Files.h"

namespace testsupport {

// Thrown by FailingFileBackend in crash mode: the file call and everything after it never happen, as
// when the process is killed there.
struct SimulatedCrash {};

// Passes every file call to the system, numbering them from 1, except the call numbered `failAt`:
// that one fails with `error` (ENOSPC for writes), or throws SimulatedCrash when `crash` is set. A
// failing Close still releases the descriptor, as close(2) does. Install it with
// engine::Files::ScopedBackend.
class FailingFileBackend : public engine::Files::Backend {
 public:
  int failAt = 0;  // 0: nothing fails
  bool crash = false;
  int error = EIO;
  int calls = 0;
  std::vector<std::string> names;  // of every call so far, for messages

  void Reset(int failAtCall, bool crashThere = false) {
    failAt = failAtCall;
    crash = crashThere;
    calls = 0;
    names.clear();
  }
  // The name of the call that failed, for messages.
  std::string FailedCall() const {
    return failAt > 0 && failAt <= static_cast<int>(names.size())
               ? names[static_cast<std::size_t>(failAt - 1)]
               : "none";
  }

  int Open(const std::filesystem::path& path, int flags, unsigned mode, int& fd) override {
    if (Hit("Open " + path.filename().string())) return error;
    return system().Open(path, flags, mode, fd);
  }
  int Read(int fd, void* buffer, std::size_t size, std::size_t& done) override {
    if (Hit("Read")) return error;
    return system().Read(fd, buffer, size, done);
  }
  int Write(int fd, const void* data, std::size_t size, std::size_t& done) override {
    if (Hit("Write")) return ENOSPC;
    return system().Write(fd, data, size, done);
  }
  int Sync(int fd) override {
    if (Hit("Sync")) return error;
    return system().Sync(fd);
  }
  int Close(int fd) override {
    if (Hit("Close")) {
      system().Close(fd);
      return error;
    }
    return system().Close(fd);
  }
  int FileStatus(int fd, engine::Files::FileInfo& info) override {
    if (Hit("FileStatus")) return error;
    return system().FileStatus(fd, info);
  }
  int Status(const std::filesystem::path& path, engine::Files::FileInfo& info) override {
    if (Hit("Status " + path.filename().string())) return error;
    return system().Status(path, info);
  }
  int LinkStatus(const std::filesystem::path& path, engine::Files::FileInfo& info) override {
    if (Hit("LinkStatus " + path.filename().string())) return error;
    return system().LinkStatus(path, info);
  }
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (Hit("Rename " + from.filename().string() + " " + to.filename().string())) return error;
    return system().Rename(from, to);
  }
  int Link(const std::filesystem::path& existing, const std::filesystem::path& name) override {
    if (Hit("Link " + existing.filename().string() + " " + name.filename().string())) return error;
    return system().Link(existing, name);
  }
  int Unlink(const std::filesystem::path& path) override {
    if (Hit("Unlink " + path.filename().string())) return error;
    return system().Unlink(path);
  }
  int MakeDirectory(const std::filesystem::path& path) override {
    if (Hit("MakeDirectory " + path.filename().string())) return error;
    return system().MakeDirectory(path);
  }
  int RemoveDirectory(const std::filesystem::path& path) override {
    if (Hit("RemoveDirectory " + path.filename().string())) return error;
    return system().RemoveDirectory(path);
  }
  int ListDirectory(const std::filesystem::path& dir, std::vector<std::string>& list) override {
    if (Hit("ListDirectory " + dir.filename().string())) return error;
    return system().ListDirectory(dir, list);
  }
  int SetWriteTime(const std::filesystem::path& path, std::chrono::system_clock::time_point time) override {
    if (Hit("SetWriteTime " + path.filename().string())) return error;
    return system().SetWriteTime(path, time);
  }

 private:
  static engine::Files::Backend& system() { return engine::Files::SystemBackend(); }
  bool Hit(std::string name) {
    names.push_back(std::move(name));
    if (++calls != failAt) return false;
    if (crash) throw SimulatedCrash{};
    return true;
  }
};

}  // namespace testsupport
