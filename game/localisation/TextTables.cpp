/*
 * Keeps one lazily built text table per language in a shared array of slots. Get finds the slot
 * through CheckedIndex and, if it is empty, has Source pick the compiled file and
 * TextTable::FromJson parse it. Replace and Unload change the same slots, which ends the life of
 * the tables they held.
 */
#include "game/localisation/TextTables.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <utility>

#include "engine/io/Format.h"

namespace {

constexpr int kLanguageCount = engine::EnumCount<LanguageType>;

std::array<std::unique_ptr<TextTable>, kLanguageCount>& Tables() {
  static std::array<std::unique_ptr<TextTable>, kLanguageCount> tables;
  return tables;
}

int IndexOf(LanguageType language) {
  return engine::IsValidEnum(language) ? static_cast<int>(language) : -1;
}

int CheckedIndex(LanguageType language) {
  const int index = IndexOf(language);
  if (index < 0) {
    throw std::out_of_range(engine::Format("No text table for language {0}", static_cast<int>(language)));
  }
  return index;
}

}  // namespace

const EmbeddedTextTable& TextTables::Source(LanguageType language) {
  const int index = CheckedIndex(language);
  const auto sources = EmbeddedTextTables();
  const std::string name = engine::EnumName(language);
  // languages.json decides the order of the compiled files; it must be the order of the enum.
  if (static_cast<int>(sources.size()) != kLanguageCount || sources[index].language != name) {
    throw std::logic_error(
        engine::Format("The compiled text tables do not list {0} as language {1}; check "
                       "data/localisation/languages.json",
                       name, index));
  }
  return sources[index];
}

const TextTable& TextTables::Get(LanguageType language) {
  std::unique_ptr<TextTable>& slot = Tables()[CheckedIndex(language)];
  if (!slot) {
    const EmbeddedTextTable& source = Source(language);
    // If parsing throws, the slot stays empty and the next Get tries again.
    slot = std::make_unique<TextTable>(TextTable::FromJson(source.data, source.file));
  }
  return *slot;
}

const TextTable* TextTables::Find(LanguageType language) {
  // A null result means an invalid language; a compiled file that cannot be read still throws.
  return IndexOf(language) < 0 ? nullptr : &Get(language);
}

bool TextTables::IsBuilt(LanguageType language) {
  const int index = IndexOf(language);
  return index >= 0 && Tables()[index] != nullptr;
}

void TextTables::Replace(LanguageType language, TextTable table) {
  Tables()[CheckedIndex(language)] = std::make_unique<TextTable>(std::move(table));
}

void TextTables::Unload() {
  for (auto& table : Tables())
    table.reset();
}
