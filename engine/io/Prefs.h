#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// Persistent key-value preferences in one JSON file, normally `prefs.json` in the writable data
// folder. Each value keeps its kind: a key set with SetInt reads as the default through GetFloat or
// GetString. The app owns one instance and hands it to whoever needs it.
class Prefs {
 public:
  static constexpr const char* kFileName = "prefs.json";

  explicit Prefs(std::filesystem::path file);

  // Replaces the values in memory with the file's. A missing file gives empty preferences. A file
  // that is not a JSON object is moved aside to `<file>.corrupt` and logged; entries of another shape
  // than integer, number or string are dropped with one log line. False when the file could not be
  // used as it was.
  bool Load();

  bool HasKey(std::string_view key) const;
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);  // non-finite values are refused with a warning
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the file atomically when something changed since the last Load or Save. False when the
  // write failed (the changes stay pending).
  bool Save();

  bool HasUnsavedChanges() const { return dirty_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  using Value = std::variant<int, float, std::string>;

  void Set(std::string_view key, Value value);
  const Value* Find(std::string_view key) const;

  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
};

}  // namespace engine
