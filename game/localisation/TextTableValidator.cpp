#include "game/localisation/TextTableValidator.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <unordered_map>

#include "engine/io/Format.h"

namespace {

constexpr std::string_view kColorOpen = "<color=";
constexpr std::string_view kColorClose = "</color>";
constexpr std::string_view kIconOpen = "<sprite index=";
// The save name that code compares and stores: it stays in Latin letters in every language.
constexpr std::string_view kReservedWord = "autosave";

bool IsUpperHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

bool IsColorValue(std::string_view value) {
  if (value.size() != 7 && value.size() != 9) return false;
  if (value[0] != '#') return false;
  return std::all_of(value.begin() + 1, value.end(), IsUpperHex);
}

// "{n}" with n from 0 to MaxPlaceholder at `text[i]`, else -1.
int PlaceholderAt(std::string_view text, std::size_t i) {
  if (i + 2 >= text.size() || text[i] != '{' || text[i + 2] != '}') return -1;
  const char digit = text[i + 1];
  if (digit < '0' || digit > '0' + TextTableValidator::MaxPlaceholder) return -1;
  return digit - '0';
}

std::string Visible(std::string_view text, std::size_t at, std::size_t length = 12) {
  std::string out(text.substr(at, length));
  for (char& c : out)
    if (c == '\n') c = ' ';
  return out;
}

void AddPlaceholder(TextTableValidator::Markup& markup, int number) {
  if (std::find(markup.placeholders.begin(), markup.placeholders.end(), number) !=
      markup.placeholders.end()) {
    markup.problems.push_back(engine::Format("{{{0}}} appears more than once", number));
  }
  markup.placeholders.push_back(number);
}

template <typename T>
std::vector<T> Sorted(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values;
}

std::string Join(const std::vector<std::string>& values) {
  std::string out;
  for (const std::string& v : values) {
    if (!out.empty()) out += ' ';
    out += v;
  }
  return out.empty() ? "none" : out;
}

std::string PlaceholderList(const std::vector<int>& numbers) {
  std::vector<std::string> names;
  for (int n : Sorted(numbers))
    names.push_back(engine::Format("{{{0}}}", n));
  return Join(names);
}

std::vector<std::string> IconList(const std::vector<int>& icons) {
  std::vector<std::string> names;
  for (int n : Sorted(icons))
    names.push_back(engine::Format("<sprite index={0}>", n));
  return names;
}

bool Contains(const std::vector<std::string>& keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string TextTableProblem::ToString() const {
  if (key.empty()) return engine::Format("{0}: {1}", language, message);
  return engine::Format("{0}, {1}: {2}", language, key, message);
}

TextTableValidator::Markup TextTableValidator::Analyse(std::string_view text) {
  Markup markup;
  if (text.empty()) markup.problems.push_back("the text is empty");
  int openColors = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '{') {
      const int number = PlaceholderAt(text, i);
      if (number < 0) {
        markup.problems.push_back(engine::Format("stray brace at \"{0}\"", Visible(text, i)));
        ++i;
      } else {
        AddPlaceholder(markup, number);
        i += 3;
      }
    } else if (c == '}') {
      markup.problems.push_back(engine::Format("stray brace at \"{0}\"", Visible(text, i)));
      ++i;
    } else if (c == '\r' || c == '\t') {
      markup.problems.push_back(c == '\r' ? "carriage return (line breaks are a single line feed)" : "tab");
      ++i;
    } else if (c == '\n') {
      ++markup.lineBreaks;
      ++i;
    } else if (text.substr(i).starts_with(kColorOpen)) {
      const std::size_t start = i + kColorOpen.size();
      const std::size_t end = text.find('>', start);
      if (end == std::string_view::npos) {
        markup.problems.push_back(engine::Format("unfinished colour tag at \"{0}\"", Visible(text, i)));
        break;
      }
      const std::string_view value = text.substr(start, end - start);
      if (const int number = PlaceholderAt(value, 0); number >= 0 && value.size() == 3) {
        AddPlaceholder(markup, number);
      } else if (!IsColorValue(value)) {
        markup.problems.push_back(engine::Format(
            "colour \"{0}\" is not # and six or eight upper-case hexadecimal digits, nor a placeholder",
            value));
      }
      markup.colors.emplace_back(value);
      ++openColors;
      i = end + 1;
    } else if (text.substr(i).starts_with(kColorClose)) {
      if (openColors == 0) markup.problems.push_back("</color> closes no colour tag");
      openColors = std::max(0, openColors - 1);
      i += kColorClose.size();
    } else if (text.substr(i).starts_with(kIconOpen)) {
      std::size_t end = i + kIconOpen.size();
      int index = 0;
      bool digits = false;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) && index < 1000) {
        index = index * 10 + (text[end] - '0');
        digits = true;
        ++end;
      }
      if (!digits || end >= text.size() || text[end] != '>' || index >= IconCount) {
        markup.problems.push_back(engine::Format("bad icon tag at \"{0}\"", Visible(text, i, 20)));
        ++i;
      } else {
        markup.icons.push_back(index);
        i = end + 1;
      }
    } else if (c == '<' && i + 1 < text.size() &&
               (std::isalpha(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '/')) {
      // Sizes, bold and the like come from the code that shows a text, never from a table.
      markup.problems.push_back(engine::Format("unknown tag at \"{0}\"", Visible(text, i)));
      ++i;
    } else {
      ++i;
    }
  }
  if (openColors > 0) markup.problems.push_back("a colour tag is not closed by </color>");

  // Numbered from {0} without gaps: every number up to the highest one occurs.
  const std::vector<int> numbers = Sorted(markup.placeholders);
  for (int expected = 0; !numbers.empty() && expected < numbers.back(); ++expected) {
    if (!std::binary_search(numbers.begin(), numbers.end(), expected)) {
      markup.problems.push_back(engine::Format("placeholders skip {{{0}}}", expected));
      break;
    }
  }
  return markup;
}

std::vector<TextTableProblem> TextTableValidator::CheckReference(const TextTable& english) {
  const std::string language = "English";
  std::vector<TextTableProblem> problems;
  std::unordered_map<std::string, std::string> byLowerCase;
  for (const TextTable::Entry* entry : english.Entries()) {
    const std::string& key = entry->first;
    const bool syntax = !key.empty() && std::islower(static_cast<unsigned char>(key[0])) &&
                        std::all_of(key.begin(), key.end(), [](char c) {
                          return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                        });
    if (!syntax)
      problems.push_back({language, key, "a key is a lower-case letter, then ASCII letters, digits, _"});
    if (key.size() > MaxKeyLength) {
      problems.push_back(
          {language, key, engine::Format("the key is longer than {0} characters", MaxKeyLength)});
    }
    auto [it, inserted] = byLowerCase.try_emplace(LowerAscii(key), key);
    if (!inserted)
      problems.push_back({language, key, "differs from the key " + it->second + " only in case"});
    for (std::string& problem : Analyse(entry->second).problems)
      problems.push_back({language, key, std::move(problem)});
  }
  return problems;
}

std::vector<TextTableProblem> TextTableValidator::CheckTable(const TextTable& english, const TextTable& table,
                                                             const TextTableRules& rules) {
  const std::string& language = rules.language;
  std::vector<TextTableProblem> problems;
  for (const TextTable::Entry* entry : table.Entries()) {
    if (!english.Contains(entry->first))
      problems.push_back({language, entry->first, "no such key in English"});
  }
  for (const auto* list : {&rules.sameAsEnglish, &rules.markupMayDiffer}) {
    for (const std::string& key : *list) {
      if (!english.Contains(key))
        problems.push_back({language, key, "languages.json names a key that English lacks"});
    }
  }

  for (const TextTable::Entry* entry : english.Entries()) {
    const std::string& key = entry->first;
    const std::string& reference = entry->second;
    const std::string* text = table.Find(key);
    if (text == nullptr) {
      problems.push_back({language, key, "missing"});
      continue;
    }
    Markup markup = Analyse(*text);
    for (std::string& problem : markup.problems)
      problems.push_back({language, key, std::move(problem)});

    const Markup expected = Analyse(reference);
    if (Sorted(markup.placeholders) != Sorted(expected.placeholders)) {
      problems.push_back(
          {language, key,
           engine::Format("placeholders {0}, English has {1}", PlaceholderList(markup.placeholders),
                          PlaceholderList(expected.placeholders))});
    }
    if (!Contains(rules.markupMayDiffer, key)) {
      if (Sorted(markup.colors) != Sorted(expected.colors)) {
        problems.push_back({language, key,
                            engine::Format("colour tags {0}, English has {1}", Join(Sorted(markup.colors)),
                                           Join(Sorted(expected.colors)))});
      }
      if (Sorted(markup.icons) != Sorted(expected.icons)) {
        problems.push_back({language, key,
                            engine::Format("icon tags {0}, English has {1}", Join(IconList(markup.icons)),
                                           Join(IconList(expected.icons)))});
      }
      if (markup.lineBreaks != expected.lineBreaks) {
        problems.push_back(
            {language, key,
             engine::Format("{0} line breaks, English has {1}", markup.lineBreaks, expected.lineBreaks)});
      }
    }
    if (reference.find(kReservedWord) != std::string::npos &&
        text->find(kReservedWord) == std::string::npos) {
      problems.push_back(
          {language, key, engine::Format("must keep the word \"{0}\" as it is", kReservedWord)});
    }
    if (rules.complete && language != "English") {
      const bool equal = *text == reference;
      const bool listed = Contains(rules.sameAsEnglish, key);
      if (equal && !listed) problems.push_back({language, key, "still the English text"});
      if (!equal && listed) problems.push_back({language, key, "languages.json keeps this text English"});
    }
  }
  return problems;
}

std::vector<std::string> TextTableValidator::KeysEqualToEnglish(const TextTable& english,
                                                                const TextTable& table) {
  std::vector<std::string> keys;
  for (const TextTable::Entry* entry : table.Entries()) {
    const std::string* reference = english.Find(entry->first);
    if (reference != nullptr && *reference == entry->second) keys.push_back(entry->first);
  }
  return keys;
}
