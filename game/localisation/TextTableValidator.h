#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/localisation/TextTable.h"

// What the translators' manifest (data/localisation/languages.json) says of one table.
struct TextTableRules {
  std::string language;
  // Translated through. Only then must the texts equal to English be exactly `sameAsEnglish`.
  bool complete = false;
  // Keys whose translated text is the English one on purpose.
  std::vector<std::string> sameAsEnglish;
  // Keys whose colour values, icon tags or line breaks may differ from English in this language.
  std::vector<std::string> markupMayDiffer;
};

struct TextTableProblem {
  std::string language;
  std::string key;  // empty for a problem of the whole table
  std::string message;

  std::string ToString() const;
};

// The rules every text table obeys, so that a caller that fits English fits every language: the same
// keys, the same placeholders per key, well-formed markup, and no brace that composite formatting
// would trip over.
class TextTableValidator {
 public:
  // The markup of one text as the formatter and the label renderer will read it.
  struct Markup {
    std::vector<int> placeholders;    // the numbers of {0} to {4}, in order of appearance
    std::vector<std::string> colors;  // the values of the opening colour tags ("#FF1111", "{0}")
    std::vector<int> icons;           // the indices of the icon tags
    int lineBreaks = 0;
    std::vector<std::string> problems;
  };

  static constexpr std::size_t MaxKeyLength = 45;
  static constexpr int MaxPlaceholder = 4;
  static constexpr int IconCount = 24;

  static Markup Analyse(std::string_view text);

  // The reference (English) table alone: key syntax, keys that differ only in case, every text.
  static std::vector<TextTableProblem> CheckReference(const TextTable& english);

  // A table against the reference: the same keys, the same placeholders per key, well-formed texts,
  // the reference's colour values, icon tags and line breaks unless the key may differ, the reserved
  // word "autosave" where English has it, and for a complete table the texts left equal to English.
  static std::vector<TextTableProblem> CheckTable(const TextTable& english, const TextTable& table,
                                                  const TextTableRules& rules);

  // The keys whose text is the English one, in the table's order: an incomplete table's work left.
  static std::vector<std::string> KeysEqualToEnglish(const TextTable& english, const TextTable& table);
};
