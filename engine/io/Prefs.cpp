/*
 * Keeps typed key-value pairs in a sorted map and mirrors them to one JSON file. Load rebuilds the
 * map from disk, the getters and setters work on memory alone, and Save writes the whole map back.
 * Set and the two delete calls raise dirty_ only when the map really changes, and Save returns
 * early without that flag. Load throws away unsaved changes, so it belongs before the first Set.
 */
#include "engine/io/Prefs.h"

#include <cmath>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"

namespace engine {

namespace {

// The value of a stored entry, or nothing when its shape is not one Prefs writes.
std::optional<std::variant<int, float, std::string>> EntryValue(const ordered_json& entry) {
  if (entry.is_string()) return entry.get<std::string>();
  // The unsigned test must come first, because is_number_integer also holds for unsigned numbers
  // and reading a huge one as int64 would wrap. 3000000000 arrives here, exceeds 2147483647 and
  // yields nothing rather than a truncated int.
  if (entry.is_number_unsigned()) {
    auto value = entry.get<std::uint64_t>();
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(value);
    return std::nullopt;
  }
  if (entry.is_number_integer()) {
    auto value = entry.get<std::int64_t>();
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
      return static_cast<int>(value);
    }
    return std::nullopt;
  }
  if (entry.is_number_float()) {
    if (auto value = NumberAsFloat(entry.get<double>())) return *value;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)) {}

bool Prefs::Load() {
  // Clearing before the first early return means that every failure leaves an empty map with
  // nothing pending.
  values_.clear();
  dirty_ = false;
  if (!Files::Exists(file_)) return true;

  std::optional<std::string> text = Files::ReadAllText(file_);
  // A file that exists but cannot be read stays in place; only content that was read and rejected
  // is moved aside.
  if (!text) return false;

  std::string error;
  std::optional<ordered_json> document = ParseJson(*text, &error);
  if (!document || !document->is_object()) {
    std::filesystem::path aside = file_;
    aside += ".corrupt";
    std::error_code ec;
    // Moving the file keeps a later Save from replacing its content. The error_code overload
    // reports a failed move in ec instead of throwing, and that only changes the wording of the
    // log line.
    std::filesystem::rename(file_, aside, ec);
    std::string reason = document ? "not a JSON object" : error;
    std::string where = ec ? "could not move it aside: " + ec.message() : "moved to " + aside.string();
    Log::Error("Prefs: " + file_.string() + " is unreadable (" + reason +
               "); starting with empty preferences, " + where);
    return false;
  }

  std::vector<std::string> dropped;
  for (const auto& [key, entry] : document->items()) {
    if (auto value = EntryValue(entry)) {
      values_.insert_or_assign(key, std::move(*value));
    } else {
      dropped.push_back(key);
    }
  }
  if (!dropped.empty()) {
    std::string names;
    for (const auto& key : dropped) {
      if (!names.empty()) names += ", ";
      names += key;
    }
    Log::Warning("Prefs: dropped " + std::to_string(dropped.size()) + " entries of an unknown shape from " +
                 file_.string() + ": " + names);
    dirty_ = true;  // the next Save writes the file without them
  }
  return true;
}

// The pointer refers into the map, so it must not be kept across Load, DeleteKey or DeleteAll. The
// map's std::less<> comparator lets find take the string_view without building a std::string.
const Prefs::Value* Prefs::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

bool Prefs::HasKey(std::string_view key) const {
  return Find(key) != nullptr;
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
  const Value* value = Find(key);
  // A missing key and a value of another kind both end in a null pointer here and so give the
  // default.
  if (const int* stored = value ? std::get_if<int>(value) : nullptr) return *stored;
  return defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
  const Value* value = Find(key);
  if (const float* stored = value ? std::get_if<float>(value) : nullptr) return *stored;
  return defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
  const Value* value = Find(key);
  if (const std::string* stored = value ? std::get_if<std::string>(value) : nullptr) return *stored;
  return std::string(defaultValue);
}

// Variants compare their kind before their value, so replacing int 1 with float 1.0 counts as a
// change, while storing an equal value leaves dirty_ alone.
void Prefs::Set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
    dirty_ = true;
  } else if (it->second != value) {
    it->second = std::move(value);
    dirty_ = true;
  }
}

void Prefs::SetInt(std::string_view key, int value) {
  Set(key, value);
}

void Prefs::SetFloat(std::string_view key, float value) {
  // JSON has no notation for NaN or infinity. NaN also differs from itself, so Set would see a
  // change each time. The previously stored value stays.
  if (!std::isfinite(value)) {
    Log::Warning("Prefs: refused a non-finite value for " + std::string(key));
    return;
  }
  Set(key, value);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}

void Prefs::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void Prefs::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

bool Prefs::Save() {
  if (!dirty_) return true;
  std::string text = "{";
  for (const auto& [key, value] : values_) {
    // The text starts as the single character "{", so a longer one already holds an entry and
    // needs a separator.
    if (text.size() > 1) text += ',';
    AppendJson(text, key);
    text += ':';
    std::visit([&text](const auto& v) { AppendJson(text, v); }, value);
  }
  text += "}\n";
  if (!Files::WriteAllTextAtomic(file_, text)) return false;
  dirty_ = false;
  return true;
}

}  // namespace engine
