#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The texts of one language: a map from text key to text with ordinal keys (case-sensitive, no
// trimming or normalisation). Texts are kept exactly as written. Once built it is only read, and
// the strings it hands out stay where they are for as long as the table lives.
class TextTable {
 public:
  using Entry = std::pair<const std::string, std::string>;

  TextTable() = default;
  TextTable(TextTable&&) noexcept = default;
  TextTable& operator=(TextTable&&) noexcept = default;
  TextTable(const TextTable&) = delete;
  TextTable& operator=(const TextTable&) = delete;

  // Reads a language file: one JSON object whose members are text keys with string values. Throws
  // std::runtime_error naming `source` for malformed JSON, a value that is not a string, or a key
  // that is already present.
  static TextTable FromJson(std::string_view json, std::string_view source);

  // Throws std::runtime_error naming `source` when the key is already present.
  void Add(std::string key, std::string text, std::string_view source = "text table");

  // The stored text, or nullptr. One hash probe, no allocation.
  const std::string* Find(std::string_view key) const {
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : &it->second;
  }
  bool Contains(std::string_view key) const { return map_.find(key) != map_.end(); }
  std::size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }

  // The entries in the order they were added.
  const std::vector<const Entry*>& Entries() const { return order_; }

 private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };
  std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>> map_;
  std::vector<const Entry*> order_;
};
