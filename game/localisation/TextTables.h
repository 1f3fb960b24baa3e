#pragma once

#include "game/localisation/EmbeddedTextTables.h"
#include "game/localisation/TextTable.h"
#include "game/ui/LocalizationModel.h"

// The twelve text tables, one per language. A table is built from its compiled language file the
// first time it is read and is then kept unchanged; a table that is never read is never built.
// Main thread only.
class TextTables {
 public:
  using LanguageType = LocalizationModel::LanguageType;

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

// The table classes by language, each with the one static member of the family.
class KeysEnglish {
 public:
  KeysEnglish() = delete;
  static const TextTable& Dict() { return TextTables::Get(LocalizationModel::LanguageType::English); }
};
class KeysRussian {
 public:
  KeysRussian() = delete;
  static const TextTable& Dict() { return TextTables::Get(LocalizationModel::LanguageType::Russian); }
};
class KeysSpanish {
 public:
  KeysSpanish() = delete;
  static const TextTable& Dict() { return TextTables::Get(LocalizationModel::LanguageType::Spanish); }
};
class KeysFrench {
 public:
  KeysFrench() = delete;
  static const TextTable& Dict() { return TextTables::Get(LocalizationModel::LanguageType::French); }
};
class KeysGerman {
 public:
  KeysGerman() = delete;
  static const TextTable& Dict() { return TextTables::Get(LocalizationModel::LanguageType::German); }
};
class KeysItalian {
 public:
  KeysItalian() = delete;
  static const TextTable& Dict() { return TextTables::Get(LocalizationModel::LanguageType::Italian); }
};
class KeysPortuguese {
 public:
  KeysPortuguese() = delete;
  static const TextTable& Dict() { return TextTables::Get(LocalizationModel::LanguageType::Portuguese); }
};
class KeysTurkish {
 public:
  KeysTurkish() = delete;
  static const TextTable& Dict() { return TextTables::Get(LocalizationModel::LanguageType::Turkish); }
};
class KeysChineseSimplified {
 public:
  KeysChineseSimplified() = delete;
  static const TextTable& Dict() {
    return TextTables::Get(LocalizationModel::LanguageType::ChineseSimplified);
  }
};
class KeysChineseTraditional {
 public:
  KeysChineseTraditional() = delete;
  static const TextTable& Dict() {
    return TextTables::Get(LocalizationModel::LanguageType::ChineseTraditional);
  }
};
class KeysJapanese {
 public:
  KeysJapanese() = delete;
  static const TextTable& Dict() { return TextTables::Get(LocalizationModel::LanguageType::Japanese); }
};
class KeysKorean {
 public:
  KeysKorean() = delete;
  static const TextTable& Dict() { return TextTables::Get(LocalizationModel::LanguageType::Korean); }
};
