/*
 * Checks the texts of a language table and gathers what is wrong as a list of problems, so one run
 * reports many faults together. Analyse scans a single text and extracts its placeholders,
 * colours, icons and line breaks; CheckReference uses it on the English table alone, while
 * CheckTable runs it on both texts of a key and compares the results. CheckTable compiles the
 * language's rules first and applies them after the comparison of keys, pairing rule and pattern
 * by index. Nothing is kept between calls.
 */
#include "game/localisation/TextTableValidator.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <regex>
#include <set>
#include <unordered_map>

#include "engine/io/Format.h"

namespace {

// Tags are matched byte for byte, so "<Color=" is not a colour tag and ends up as an unknown tag
// in Analyse.
constexpr std::string_view kColorOpen = "<color=";
constexpr std::string_view kColorClose = "</color>";
constexpr std::string_view kIconOpen = "<sprite index=";
// The save name that code compares and stores: it stays in Latin letters in every language.
constexpr std::string_view kReservedWord = "autosave";

bool IsUpperHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The size test comes first, so value[0] exists. "#FF1111" has 7 bytes and passes; "#ff1111" fails
// because lower-case digits are refused.
bool IsColorValue(std::string_view value) {
  if (value.size() != 7 && value.size() != 9) return false;
  if (value[0] != '#') return false;
  return std::all_of(value.begin() + 1, value.end(), IsUpperHex);
}

// "{n}" with n from 0 to MaxPlaceholder at `text[i]`, else -1.
int PlaceholderAt(std::string_view text, std::size_t i) {
  // Three bytes must remain from i. "{10}" fails here because its third byte is '0', and "{5}"
  // fails on the digit range below; Analyse then reports their braces as stray.
  if (i + 2 >= text.size() || text[i] != '{' || text[i + 2] != '}') return -1;
  const char digit = text[i + 1];
  if (digit < '0' || digit > '0' + TextTableValidator::MaxPlaceholder) return -1;
  return digit - '0';
}

// Quotes the spot of a fault on a single line. `length` counts bytes and is clipped at the end of
// the text; `at` must not lie beyond that end, or substr throws.
std::string Visible(std::string_view text, std::size_t at, std::size_t length = 12) {
  std::string out(text.substr(at, length));
  for (char& c : out)
    if (c == '\n') c = ' ';
  return out;
}

// A repeated number is reported but still recorded, so comparing sorted lists also compares how
// often each number occurs: {0} {0} differs from {0}.
void AddPlaceholder(TextTableValidator::Markup& markup, int number) {
  if (std::find(markup.placeholders.begin(), markup.placeholders.end(), number) !=
      markup.placeholders.end()) {
    markup.problems.push_back(engine::Format("{{{0}}} appears more than once", number));
  }
  markup.placeholders.push_back(number);
}

// Works on a copy, so the order of appearance in the caller's Markup survives for
// CheckPlaceholderOrder.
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

// Sorted, for messages about which placeholders a text has; OrderList keeps the given order, for
// messages about their sequence.
std::string PlaceholderList(const std::vector<int>& numbers) {
  std::vector<std::string> names;
  for (int n : Sorted(numbers))
    names.push_back(engine::Format("{{{0}}}", n));
  return Join(names);
}

// Sorting happens on the numbers, before they become text, so index 2 is listed ahead of index 10.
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
  // Bytes of a UTF-8 character can be negative as char, and std::tolower is undefined for such
  // values, hence the cast.
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string OrderList(const std::vector<int>& numbers) {
  std::vector<std::string> names;
  for (int n : numbers)
    names.push_back(engine::Format("{{{0}}}", n));
  return Join(names);
}

// A short piece of text as a fault names it: at most `limit` characters, line breaks shown as \n.
std::string Shown(std::string_view text, std::size_t limit = 40) {
  std::string out;
  std::size_t characters = 0;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool continuation = (byte & 0xC0) == 0x80;
    // Continuation bytes are not counted, so the cut falls just before the first byte of a
    // character and does not split one. With a limit of 8 the ninth character ends the loop.
    if (!continuation && characters++ == limit) break;
    if (text[i] == '\n')
      out += "\\n";
    else
      out += text[i];
  }
  // i stops short of the end only when the limit broke the loop, so a text of exactly `limit`
  // characters gets no dots.
  if (i < text.size()) out += "...";
  return out;
}

// Counts occurrences that do not overlap: "aa" is found once in "aaa", as the search resumes at
// index 2. An empty part must return early, because it would match at the same position forever.
int CountOf(std::string_view text, std::string_view part) {
  if (part.empty()) return 0;
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
    ++n;
  return n;
}

// Looks at the first code point only, so a text that opens with a tag, a quotation mark or a
// placeholder does not count. U8_NEXT gives a negative value for malformed UTF-8, which also
// yields false. Title-case letters are accepted beside upper-case ones.
bool StartsWithCapital(std::string_view text) {
  if (text.empty()) return false;
  int32_t at = 0;
  UChar32 c = 0;
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), at, static_cast<int32_t>(text.size()), c);
  return c >= 0 && (u_isupper(c) || u_istitle(c));
}

// The first part of `text` that `pattern` finds, if any.
std::optional<std::string> Search(const std::regex& pattern, const std::string& text) {
  std::smatch match;
  if (!std::regex_search(text, match, pattern)) return std::nullopt;
  return match.str();
}

using Problems = std::vector<TextTableProblem>;

// The keys a rule names, with EveryKey spelt out in the reference's order.
std::vector<std::string> RuleKeys(const TextRule& rule, const TextTable& english) {
  // EveryKey anywhere in the list replaces the whole list, including keys named next to it.
  if (std::find(rule.keys.begin(), rule.keys.end(), TextRule::EveryKey) == rule.keys.end()) return rule.keys;
  std::vector<std::string> keys;
  for (const TextTable::Entry* entry : english.Entries())
    keys.push_back(entry->first);
  return keys;
}

// The placeholder order that the rules want for `key`, and faults of the rules themselves.
void CheckPlaceholderOrder(const std::string& key, const std::string& text, const std::string& reference,
                           const TextTableValidator::Markup& markup,
                           const TextTableValidator::Markup& expected, const TextTableRules& rules,
                           Problems& problems) {
  if (Sorted(markup.placeholders) != Sorted(expected.placeholders)) return;  // reported as a set already
  const auto listed = rules.placeholderOrder.find(key);
  // Without an entry for the key, the English order is required whether or not the table is
  // complete; a text still equal to English passes by itself.
  if (listed == rules.placeholderOrder.end()) {
    if (markup.placeholders != expected.placeholders) {
      problems.push_back({rules.language, key,
                          engine::Format("placeholders in the order {0}, they keep the English order {1}",
                                         OrderList(markup.placeholders), OrderList(expected.placeholders))});
    }
    return;
  }
  // The listed order must be a rearrangement of the English placeholders. If it is not, the rule
  // is at fault and the text is not measured against it.
  if (Sorted(listed->second) != Sorted(expected.placeholders)) {
    problems.push_back({rules.language, key,
                        engine::Format("the translation rules order the placeholders {0}, English has {1}",
                                       OrderList(listed->second), PlaceholderList(expected.placeholders))});
    return;
  }
  // An untranslated text in an incomplete table is let off. With English "{0} of {1}" and a listed
  // order of 1, 0, the copied English text passes until the table is marked complete; a changed
  // text must already read {1} before {0}.
  if ((rules.complete || text != reference) && markup.placeholders != listed->second) {
    problems.push_back({rules.language, key,
                        engine::Format("placeholders in the order {0}, this language puts them {1}",
                                       OrderList(markup.placeholders), OrderList(listed->second))});
  }
}

// Applies one rule to the table. CountTexts and OnlyKeys look across many texts and return early;
// the other kinds judge one key at a time in the loop at the end. SameCount and StartsCapital do
// not read `pattern`, so CheckTable may pass an empty regex for them.
void CheckTextRule(const TextRule& rule, const std::regex& pattern, const TextTable& english,
                   const TextTable& table, const TextTableRules& rules, Problems& problems) {
  const std::string& language = rules.language;
  if (rule.kind == TextRule::Kind::CountTexts) {
    // Untranslated texts would distort the count, so it waits for a complete table.
    if (!rules.complete) return;
    std::vector<std::string> holding;
    for (const TextTable::Entry* entry : table.Entries()) {
      if (std::regex_search(entry->second, pattern)) holding.push_back(entry->first);
    }
    if (static_cast<int>(holding.size()) != rule.count) {
      // The empty key marks a problem of the whole table; the message lists the keys that matched
      // so the surplus or gap can be traced.
      problems.push_back({language, "",
                          engine::Format("{0}: {1} texts hold /{2}/, the rules want {3} ({4})", rule.why,
                                         holding.size(), rule.pattern, rule.count, Join(holding))});
    }
    return;
  }

  const std::vector<std::string> keys = RuleKeys(rule, english);
  if (rule.kind == TextRule::Kind::OnlyKeys) {
    const std::set<std::string> listed(keys.begin(), keys.end());
    // Walks all English keys, not just the listed ones, because a match in an unlisted text is a
    // fault too.
    for (const TextTable::Entry* entry : english.Entries()) {
      const std::string* text = table.Find(entry->first);
      // A missing text is already reported by CheckTable. The null test must come before the text
      // is dereferenced.
      if (text == nullptr || (!rules.complete && *text == entry->second)) continue;
      const std::optional<std::string> found = Search(pattern, *text);
      if (listed.contains(entry->first) && !found) {
        problems.push_back({language, entry->first,
                            engine::Format("{0} (the text should hold /{1}/)", rule.why, rule.pattern)});
      } else if (!listed.contains(entry->first) && found) {
        problems.push_back({language, entry->first,
                            engine::Format("{0} (only the listed texts hold /{1}/, this one at \"{2}\")",
                                           rule.why, rule.pattern, Shown(*found))});
      }
    }
    return;
  }

  for (const std::string& key : keys) {
    const std::string* text = table.Find(key);
    const std::string* reference = english.Find(key);
    // Keys absent from the table or from English have their own problems from CheckTable and
    // CompileRules, so they are passed over here, as are untranslated texts of an incomplete
    // table.
    if (text == nullptr || reference == nullptr || (!rules.complete && *text == *reference)) continue;
    switch (rule.kind) {
      case TextRule::Kind::Matches:
        if (!std::regex_search(*text, pattern)) {
          problems.push_back(
              {language, key, engine::Format("{0} (the text should hold /{1}/)", rule.why, rule.pattern)});
        }
        break;
      case TextRule::Kind::Lacks:
        if (const std::optional<std::string> found = Search(pattern, *text)) {
          problems.push_back({language, key,
                              engine::Format("{0} (the text should not hold /{1}/, found \"{2}\")", rule.why,
                                             rule.pattern, Shown(*found))});
        }
        break;
      case TextRule::Kind::SameCount: {
        // Here rule.pattern is a plain string, not a regular expression, so marks such as "(" and
        // ")" need no escaping. Two of one and one of the other is a fault.
        const int a = CountOf(*text, rule.pattern);
        const int b = CountOf(*text, rule.other);
        if (a != b) {
          problems.push_back({language, key,
                              engine::Format("{0} ({1} \"{2}\" but {3} \"{4}\")", rule.why, a, rule.pattern,
                                             b, rule.other)});
        }
        break;
      }
      case TextRule::Kind::StartsCapital:
        if (!StartsWithCapital(*text)) {
          problems.push_back(
              {language, key, engine::Format("{0} (begins with \"{1}\")", rule.why, Shown(*text, 8))});
        }
        break;
      // CountTexts and OnlyKeys have returned above and do not get this far.
      default:
        break;
    }
  }
}

// The rules themselves: every key they name is a key of the reference, every pattern reads.
std::vector<std::optional<std::regex>> CompileRules(const TextTable& english, const TextTableRules& rules,
                                                    Problems& problems) {
  for (const auto& [key, order] : rules.placeholderOrder) {
    if (!english.Contains(key))
      problems.push_back({rules.language, key, "the translation rules name a key that English lacks"});
  }
  std::vector<std::optional<std::regex>> patterns;
  for (const TextRule& rule : rules.textRules) {
    for (const std::string& key : rule.keys) {
      if (key != TextRule::EveryKey && !english.Contains(key))
        problems.push_back({rules.language, key, "the translation rules name a key that English lacks"});
    }
    // The slot is added before anything can skip or fail, which keeps patterns[i] in step with
    // textRules[i].
    patterns.emplace_back();
    if (rule.kind == TextRule::Kind::SameCount || rule.kind == TextRule::Kind::StartsCapital) continue;
    // A pattern that does not compile becomes a problem and leaves its slot empty, so the
    // remaining rules are still checked.
    try {
      patterns.back().emplace(rule.pattern, std::regex::ECMAScript);
    } catch (const std::regex_error& error) {
      problems.push_back({rules.language, "",
                          engine::Format("the rule \"{0}\" has a pattern that does not read: /{1}/ ({2})",
                                         rule.why, rule.pattern, error.what())});
    }
  }
  return patterns;
}

}  // namespace

std::string TextTableProblem::ToString() const {
  if (key.empty()) return engine::Format("{0}: {1}", language, message);
  return engine::Format("{0}, {1}: {2}", language, key, message);
}

// One pass from left to right in which each branch moves i forward or ends the scan. Most faults
// are noted and stepped over, so later ones in the same text are found too. The tests for known
// tags must stay ahead of the one for unknown tags, which would match them as well.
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
        // Only the brace is skipped; what follows is scanned as ordinary text and may hold further
        // markup.
        ++i;
      } else {
        AddPlaceholder(markup, number);
        i += 3;
      }
    } else if (c == '}') {
      markup.problems.push_back(engine::Format("stray brace at \"{0}\"", Visible(text, i)));
      ++i;
    } else if (c == '\r' || c == '\t') {
      // A "\r\n" pair gives this problem and, from its second character, one counted line break.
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
        // Without a '>' there is no place to resume, so the scan ends; the checks after the loop
        // still run on what was gathered.
        break;
      }
      const std::string_view value = text.substr(start, end - start);
      // A colour may be supplied by a placeholder: "<color={0}>" records 0 as a placeholder and
      // "{0}" as a colour. The size test refuses a value with more behind it, such as "{0}FF".
      if (const int number = PlaceholderAt(value, 0); number >= 0 && value.size() == 3) {
        AddPlaceholder(markup, number);
      } else if (!IsColorValue(value)) {
        markup.problems.push_back(engine::Format(
            "colour \"{0}\" is not # and six or eight upper-case hexadecimal digits, nor a placeholder",
            value));
      }
      // A malformed value still opens a tag, otherwise its </color> would be reported as a second
      // fault.
      markup.colors.emplace_back(value);
      ++openColors;
      i = end + 1;
    } else if (text.substr(i).starts_with(kColorClose)) {
      if (openColors == 0) markup.problems.push_back("</color> closes no colour tag");
      // Held at zero so that a surplus closing tag cannot cancel a later opening one:
      // "</color><color=#FF1111>" yields both a closing and an unclosed problem.
      openColors = std::max(0, openColors - 1);
      i += kColorClose.size();
    } else if (text.substr(i).starts_with(kIconOpen)) {
      std::size_t end = i + kIconOpen.size();
      int index = 0;
      bool digits = false;
      // The bound on index ends a long run of digits before the number can overflow: it stays
      // below 10000, and the digit left over then fails the '>' test.
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) && index < 1000) {
        index = index * 10 + (text[end] - '0');
        digits = true;
        ++end;
      }
      // "23" is the highest index accepted with an IconCount of 24. Leading zeros do not matter,
      // so "07" is read as 7.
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
      // Also reached by a '<' with no letter or slash after it, so "3 < 5" is plain text.
      ++i;
    }
  }
  // Reported once, however many tags are left open.
  if (openColors > 0) markup.problems.push_back("a colour tag is not closed by </color>");

  // Numbered from {0} without gaps: every number up to the highest one occurs.
  const std::vector<int> numbers = Sorted(markup.placeholders);
  // For {0} and {2} the loop finds 1 missing and stops, so one problem is given for the first gap.
  // A text without placeholders never enters the loop, which guards the call to back().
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
    // The test for an empty key must come first, since key[0] is read right after it.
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
    // The first key with a given lower-case form stays in the map, and later ones are reported
    // against it: "menuTitle" followed by "menutitle" gives a problem for the second.
    auto [it, inserted] = byLowerCase.try_emplace(LowerAscii(key), key);
    if (!inserted)
      problems.push_back({language, key, "differs from the key " + it->second + " only in case"});
    // The loop's range keeps the temporary Markup alive, so its messages can be moved out.
    for (std::string& problem : Analyse(entry->second).problems)
      problems.push_back({language, key, std::move(problem)});
  }
  return problems;
}

std::vector<TextTableProblem> TextTableValidator::CheckTable(const TextTable& english, const TextTable& table,
                                                             const TextTableRules& rules) {
  const std::string& language = rules.language;
  std::vector<TextTableProblem> problems;
  // Faults of the rules come first in the result, and the patterns are reused once the keys have
  // been compared.
  const std::vector<std::optional<std::regex>> patterns = CompileRules(english, rules, problems);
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
      // The comparisons below need a text, so a missing key gets this one problem from the loop.
      continue;
    }
    // Not const, because its messages are moved into the result; the lists compared below are left
    // intact.
    Markup markup = Analyse(*text);
    for (std::string& problem : markup.problems)
      problems.push_back({language, key, std::move(problem)});

    // Problems inside the English text are not repeated here for each language; CheckReference
    // reports them.
    const Markup expected = Analyse(reference);
    if (Sorted(markup.placeholders) != Sorted(expected.placeholders)) {
      problems.push_back(
          {language, key,
           engine::Format("placeholders {0}, English has {1}", PlaceholderList(markup.placeholders),
                          PlaceholderList(expected.placeholders))});
    }
    CheckPlaceholderOrder(key, *text, reference, markup, expected, rules, problems);
    if (!Contains(rules.markupMayDiffer, key)) {
      // Compared after sorting, so a translation may move coloured parts around but must use each
      // colour value as often as English does.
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
    // The English table is exempt, as its texts all equal the reference. For other languages the
    // list works both ways: an equal text must be listed, and a listed text must be equal.
    if (rules.complete && language != "English") {
      const bool equal = *text == reference;
      const bool listed = Contains(rules.sameAsEnglish, key);
      if (equal && !listed) problems.push_back({language, key, "still the English text"});
      if (!equal && listed) problems.push_back({language, key, "languages.json keeps this text English"});
    }
  }
  for (std::size_t i = 0; i < rules.textRules.size(); ++i) {
    // An empty slot means either a pattern that failed to compile, whose rule is skipped, or a
    // kind that needs no pattern, which runs with a default regex.
    if (patterns[i].has_value() || rules.textRules[i].kind == TextRule::Kind::SameCount ||
        rules.textRules[i].kind == TextRule::Kind::StartsCapital) {
      CheckTextRule(rules.textRules[i], patterns[i].value_or(std::regex()), english, table, rules, problems);
    }
  }
  return problems;
}

std::vector<TextTableProblem> TextTableValidator::CompareLists(const TextTableRules& manifest,
                                                               const TextTableRules& expected) {
  std::vector<TextTableProblem> problems;
  const auto compare = [&](const std::vector<std::string>& have, const std::vector<std::string>& want,
                           std::string_view extra, std::string_view lacking) {
    // Sets ignore order and repeated keys in the lists and give the problems in sorted order. With
    // a, b in the manifest and b, c expected, a is reported as extra and then c as lacking.
    const std::set<std::string> haveSet(have.begin(), have.end());
    const std::set<std::string> wantSet(want.begin(), want.end());
    for (const std::string& key : haveSet) {
      if (!wantSet.contains(key)) problems.push_back({manifest.language, key, std::string(extra)});
    }
    for (const std::string& key : wantSet) {
      if (!haveSet.contains(key)) problems.push_back({manifest.language, key, std::string(lacking)});
    }
  };
  compare(manifest.sameAsEnglish, expected.sameAsEnglish,
          "languages.json keeps this text English, the translation rules do not",
          "the translation rules keep this text English, languages.json does not list it");
  compare(manifest.markupMayDiffer, expected.markupMayDiffer,
          "languages.json lets the markup of this text differ, the translation rules do not",
          "the translation rules let the markup of this text differ, languages.json does not list it");
  return problems;
}

std::vector<std::string> TextTableValidator::KeysEqualToEnglish(const TextTable& english,
                                                                const TextTable& table) {
  std::vector<std::string> keys;
  for (const TextTable::Entry* entry : table.Entries()) {
    const std::string* reference = english.Find(entry->first);
    // Keys that English lacks have nothing to be equal to and are left out; CheckTable reports
    // those.
    if (reference != nullptr && *reference == entry->second) keys.push_back(entry->first);
  }
  return keys;
}
