#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "game/core/LocalizationModel.h"
#include "game/core/SingleInstances.h"
#include "game/localisation/TextTables.h"

namespace localisationtest {

// The repository root: ctest names its data folder, a direct run falls back to this file's place.
inline std::filesystem::path SourceRoot() {
  if (const char* data = std::getenv("BRIMWOLD_TEST_DATA"); data != nullptr && *data != '\0') {
    return std::filesystem::path(data).parent_path();
  }
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

inline nlohmann::ordered_json ReadJson(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::ordered_json::parse(text.str());
}

inline nlohmann::ordered_json EnglishReference() {
  return ReadJson(SourceRoot() / "tests/game/localisation/data/english_reference.json");
}

inline nlohmann::ordered_json LanguageManifest() {
  return ReadJson(SourceRoot() / "data/localisation/languages.json");
}

// Every test starts in English with no table built, and leaves it so.
class FreshTables : public ::testing::Test {
 protected:
  void SetUp() override { Forget(); }
  void TearDown() override { Forget(); }
  static void Forget() {
    SingleInstances::ResetAll();
    TextTables::Unload();
  }
  static void Use(LanguageType language) { LocalizationModel::I()->Language = language; }

  // A copy of the English table without `key`: a translation that has not caught up with a new key.
  static TextTable EnglishWithout(std::string_view key) {
    TextTable table;
    for (const TextTable::Entry* entry : KeysEnglish::Dict().Entries()) {
      if (entry->first != key) table.Add(entry->first, entry->second);
    }
    return table;
  }
};

}  // namespace localisationtest
