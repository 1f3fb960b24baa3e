#pragma once

#include "game/localisation/EmbeddedTextTables.h"
#include "game/localisation/Language.h"
#include "game/localisation/TextTable.h"

// The twelve text tables, one per language. A table is built from its compiled language file the
// first time it is read and is then kept unchanged; a table that is never read is never built.
// Main thread only.
class TextTables {
 public:
  // The table of `language`, built now if it is not yet. Throws std::out_of_range for a value that is
  // no language, and std::runtime_error when the compiled file cannot be read as a table.
  static const TextTable& Get(LanguageType language);
  // As Get, or nullptr for a value that is no language (the lookup then falls back to English).
  static const TextTable* Find(LanguageType language);
  static bool IsBuilt(LanguageType language);

  // The compiled language file of `language` (std::out_of_range for a value that is no language).
  static const EmbeddedTextTable& Source(LanguageType language);

  // Puts `table` in place of the language's table, built or not: for tests, and for previewing a
  // translation file before it is compiled in. The game itself never replaces a table.
  static void Replace(LanguageType language, TextTable table);
  // Forgets every built or replaced table, so that the next read builds it again from the compiled
  // file. For tests only; texts handed out before are gone with their table.
  static void Unload();
};

// The table class of a language, with the one static member of the family; one alias per language.
template <LanguageType Language>
class Keys {
 public:
  Keys() = delete;
  static const TextTable& Dict() { return TextTables::Get(Language); }
};

using KeysEnglish = Keys<LanguageType::English>;
using KeysRussian = Keys<LanguageType::Russian>;
using KeysSpanish = Keys<LanguageType::Spanish>;
using KeysFrench = Keys<LanguageType::French>;
using KeysGerman = Keys<LanguageType::German>;
using KeysItalian = Keys<LanguageType::Italian>;
using KeysPortuguese = Keys<LanguageType::Portuguese>;
using KeysTurkish = Keys<LanguageType::Turkish>;
using KeysChineseSimplified = Keys<LanguageType::ChineseSimplified>;
using KeysChineseTraditional = Keys<LanguageType::ChineseTraditional>;
using KeysJapanese = Keys<LanguageType::Japanese>;
using KeysKorean = Keys<LanguageType::Korean>;
