#pragma once

#include <span>
#include <string_view>

// One language file of data/localisation as the build compiled it into the program.
struct EmbeddedTextTable {
  std::string_view language;  // the LanguageType name, e.g. "English"
  std::string_view table;     // the table class, e.g. "KeysEnglish"
  std::string_view file;      // e.g. "en.json"
  std::string_view data;      // the file's bytes: one JSON object from text key to text
};

// In the order of languages.json, which is the order of LanguageType. Defined in
// the source that cmake/EmbedTextTables.cmake generates.
std::span<const EmbeddedTextTable> EmbeddedTextTables();
