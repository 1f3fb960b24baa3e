#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/localisation/TextTable.h"

// One mechanical rule that a language's translation keeps beyond what every table obeys: a mark it
// writes, a space it sets, a word it keeps, a count of texts of some form.
struct TextRule {
  enum class Kind {
    Matches,        // the text of each key holds `pattern`
    Lacks,          // the text of each key does not hold `pattern`
    SameCount,      // the text of each key holds the plain string `pattern` as often as `other`
    StartsCapital,  // the text of each key begins with a capital letter
    CountTexts,     // exactly `count` texts of the table hold `pattern`
    OnlyKeys,       // the texts that hold `pattern` are those of `keys`: no more, no fewer
  };
  static constexpr std::string_view EveryKey = "*";

  Kind kind = Kind::Matches;
  std::vector<std::string> keys;  // EveryKey stands for all keys of the reference
  std::string pattern;            // an ECMAScript regular expression over the UTF-8 bytes
  std::string other;
  int count = 0;
  std::string why;  // what the rule is for, said with every fault
};

// What is known of one table beyond the rules every table obeys: the translators' manifest
// (data/localisation/languages.json) and the translation rules of the language.
struct TextTableRules {
  std::string language;
  // Translated through. Only then must the texts equal to English be exactly `sameAsEnglish`, and
  // only then do the rules that count texts apply.
  bool complete = false;
  // Keys whose translated text is the English one on purpose.
  std::vector<std::string> sameAsEnglish;
  // Keys whose colour values, icon tags or line breaks may differ from English in this language.
  std::vector<std::string> markupMayDiffer;
  // Keys whose placeholders appear in another order than in English, with that order. Every other
  // key keeps the English order.
  std::map<std::string, std::vector<int>> placeholderOrder;
  // A rule of one key applies once the key's text is no longer the English one, or once the table
  // is complete; a rule that counts the table's texts applies once the table is complete.
  std::vector<TextRule> textRules;
};

struct TextTableProblem {
  std::string language;
  std::string key;  // empty for a problem of the whole table
  std::string message;

  std::string ToString() const;
};

// The rules every text table obeys, so that a caller that fits English fits every language: the same
// keys, the same placeholders per key, well-formed markup, and no brace that composite formatting
// would trip over. On top of them, each language's own rules.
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

  // A table against the reference: the same keys, the same placeholders per key in the order the
  // rules want, well-formed texts, the reference's colour values, icon tags and line breaks unless the
  // key may differ, the reserved word "autosave" where English has it, the language's text rules, and
  // for a complete table the texts left equal to English.
  static std::vector<TextTableProblem> CheckTable(const TextTable& english, const TextTable& table,
                                                  const TextTableRules& rules);

  // The manifest's lists of a language against the ones its translation rules give: the keys kept
  // English and the keys whose markup may differ.
  static std::vector<TextTableProblem> CompareLists(const TextTableRules& manifest,
                                                    const TextTableRules& expected);

  // The keys whose text is the English one, in the table's order: an incomplete table's work left.
  static std::vector<std::string> KeysEqualToEnglish(const TextTable& english, const TextTable& table);
};
