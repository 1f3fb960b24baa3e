#pragma once

// What the fuzz targets share: the input as text, the folders one input runs in, and the way a
// broken property is reported.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Throws Finding.
[[noreturn]] void Fail(const std::string& what);

// The game's read-only data folder (BRIMWOLD_TEST_DATA, else the source tree's data/).
std::filesystem::path DataFolder();
// The writable folder of this process: in memory where there is /dev/shm, removed at exit.
const std::filesystem::path& WritableFolder();
// Empties the writable folder, for an input that must not see what the last one left.
void ClearWritableFolder();
// Writes a file, or fails the run when it cannot.
void Put(const std::filesystem::path& path, std::string_view text);

// Reads the input from the front: numbers first, then the rest as text. Past the end every number
// is 0.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // A text of at most `most` bytes, its length given by the next byte.
  std::string_view Piece(std::size_t most) {
    const std::size_t n = std::min<std::size_t>(Byte() % (most + 1), size_ - std::min(at_, size_));
    const std::string_view piece = Text(data_ + at_, n);
    at_ += n;
    return piece;
  }
  std::string_view Rest() {
    const std::string_view rest = at_ < size_ ? Text(data_ + at_, size_ - at_) : std::string_view();
    at_ = size_;
    return rest;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace fuzz
