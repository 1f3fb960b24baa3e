/*
 * Checks that the per-language translation rules catch faulty texts, first on a six-text table and
 * then on the tables the game ships. The small tests build an English reference, replace chosen
 * texts, attach rules to a language and compare the problems that TextTableValidator::CheckTable
 * returns, joined into one string. The shipped tests take their rules from the rule book and
 * compare them with the language manifest. A recurring theme is the complete flag: while it is
 * off, a text still equal to English is not held to the text rules.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/localisation/Language.h"
#include "game/localisation/TextTableValidator.h"
#include "game/localisation/TextTables.h"
#include "tests/game/localisation/LocalisationTestData.h"
#include "tests/game/localisation/TranslationRuleBook.h"

using Kind = TextRule::Kind;

namespace {

// Gives one line per problem in the order the validator returned them, and an empty string when
// there are none. Tests can therefore expect "" for a table without problems and see the full list
// in a failure message.
std::string Joined(const std::vector<TextTableProblem>& problems) {
  std::string out;
  for (const TextTableProblem& p : problems)
    out += p.ToString() + "\n";
  return out;
}

// The parameters do not follow the field order: `why` comes before `other` and `count` because
// only some kinds need those two. SameCount compares `pattern` with `other`, and CountTexts
// compares the number of matching texts with `count`. The strings are taken by value and moved
// into the rule.
TextRule Rule(Kind kind, std::vector<std::string> keys, std::string pattern, std::string why,
              std::string other = "", int count = 0) {
  TextRule rule;
  rule.kind = kind;
  rule.keys = std::move(keys);
  rule.pattern = std::move(pattern);
  rule.other = std::move(other);
  rule.count = count;
  rule.why = std::move(why);
  return rule;
}

// A small reference, and a translation of it in which `changes` replace English texts.
class SmallTables : public ::testing::Test {
 protected:
  // The texts are chosen so that rules have something to find: a percent sign beside a
  // placeholder, an exclamation mark, a name with a capital, and two placeholders in a fixed
  // order. Several tests quote these texts or their placeholder order, so a change here must be
  // carried into their expected messages.
  const TextTable english = TextTable::FromJson(R"({
    "a_mood": "This employee is {0}% happy",
    "a_title": "Not enough!",
    "a_name": "Cheese",
    "a_plain": "Bar",
    "a_tip": "Price is low. {0}",
    "a_chef": "Chef {0} on floor {1} started"
  })",
                                                "en");

  // Walks the English entries, so the result holds exactly the English keys. With no changes it is
  // a plain copy of English. A change whose key English lacks is dropped without notice, and if a
  // key is given twice the last text wins.
  TextTable Translated(const std::vector<std::pair<std::string, std::string>>& changes) const {
    TextTable table;
    for (const TextTable::Entry* entry : english.Entries()) {
      std::string text = entry->second;
      for (const auto& [key, changed] : changes) {
        if (key == entry->first) text = changed;
      }
      table.Add(entry->first, text);
    }
    return table;
  }

  // Leaves sameAsEnglish, markupMayDiffer and placeholderOrder empty. With `complete` set, each
  // text left unchanged is therefore also reported as still English, which is why tests of
  // complete tables search for a message instead of comparing the whole output.
  static TextTableRules With(std::string language, std::vector<TextRule> textRules, bool complete = false) {
    TextTableRules rules;
    rules.language = std::move(language);
    rules.complete = complete;
    rules.textRules = std::move(textRules);
    return rules;
  }
};

}  // namespace

// Runs one rule against one changed text per case. The expected problem is a part of the output,
// so a case can quote the whole line with language and key or just the words that matter.
TEST_F(SmallTables, EachKindOfRuleNamesItsFault) {
  struct Case {
    const char* name;
    const char* key;
    const char* text;
    TextRule rule;
    bool complete;
    const char* problem;  // nullptr: no problem
  };
  const TextRule percentFirst = Rule(Kind::Matches, {"a_mood"}, "%\\{0\\}", "percent before the number");
  // The key "*" applies the rule to the whole table. The other small texts are still English and
  // the table is incomplete, so they are passed over even though "Not enough!" holds a forbidden
  // mark.
  const TextRule fullWidth = Rule(Kind::Lacks, {"*"}, "[,!?.]", "full-width marks");
  // SameCount wants `pattern` and `other` equally often in a text. "No alcanza!" has 0 of "¡" and
  // 1 of "!", so it fails, while "¡No alcanza!" has one of each and passes.
  const TextRule inverted = Rule(Kind::SameCount, {"*"}, "¡", "an exclamation opens with ¡", "!");
  // StartsCapital needs no pattern. The cases use Cyrillic and Turkish letters, which take more
  // than one byte in UTF-8, so a check of the first byte alone would not be enough. A leading
  // digit counts as a fault.
  const TextRule capital = Rule(Kind::StartsCapital, {"a_name"}, "", "a name begins with a capital");
  const Case cases[] = {
      {"holds what it must", "a_mood", "Bu çalışan %{0} mutlu", percentFirst, false, nullptr},
      {"lacks what it must hold", "a_mood", "Bu çalışan {0}% mutlu", percentFirst, false,
       "Turkish, a_mood: percent before the number (the text should hold /%\\{0\\}/)"},
      {"an English text of an incomplete table waits", "a_mood", "This employee is {0}% happy", percentFirst,
       false, nullptr},
      {"an English text of a complete table does not", "a_mood", "This employee is {0}% happy", percentFirst,
       true, "a_mood: percent before the number"},
      {"holds what it must not", "a_title", "足りない!", fullWidth, false,
       "a_title: full-width marks (the text should not hold /[,!?.]/, found \"!\")"},
      {"every key", "a_tip", "価格が低い。{0}", fullWidth, false, nullptr},
      {"unmatched marks", "a_title", "No alcanza!", inverted, false,
       "a_title: an exclamation opens with ¡ (0 \"¡\" but 1 \"!\")"},
      {"matched marks", "a_title", "¡No alcanza!", inverted, false, nullptr},
      {"Cyrillic lower case", "a_name", "сыр", capital, false,
       "a_name: a name begins with a capital (begins with \"сыр\")"},
      {"Cyrillic capital", "a_name", "Сыр", capital, false, nullptr},
      {"Turkish dotted capital", "a_name", "İnek peyniri", capital, false, nullptr},
      {"Turkish lower case", "a_name", "çökelek", capital, false, "begins with \"çökelek\""},
      {"a digit is no capital", "a_name", "3 peynir", capital, false, "a name begins with a capital"},
  };
  for (const Case& c : cases) {
    const TextTable table = Translated({{c.key, c.text}});
    const std::string problems =
        Joined(TextTableValidator::CheckTable(english, table, With("Turkish", {c.rule}, c.complete)));
    // A case without a fault only asks that its own key is not named. The colon after the key ties
    // the search to the place where a problem line ends its key.
    if (c.problem == nullptr) {
      EXPECT_EQ(problems.find(std::string(c.key) + ":"), std::string::npos) << c.name << "\n" << problems;
    } else {
      EXPECT_NE(problems.find(c.problem), std::string::npos) << c.name << "\n" << problems;
    }
  }
}

// OnlyKeys works in both directions: a listed text must hold the pattern and an unlisted one must
// not. Here only a_tip may, and must, begin with a space.
TEST_F(SmallTables, OnlyTheListedTextsMayHoldAPattern) {
  const TextRule leading = Rule(Kind::OnlyKeys, {"a_tip"}, "^ ", "only the bonus rows begin with a space");
  const auto rules = With("ChineseSimplified", {leading});
  EXPECT_EQ(Joined(TextTableValidator::CheckTable(english, Translated({{"a_tip", " 价格低。{0}"}}), rules)),
            "");

  // Both directions fail at once: a_tip has lost its leading space and a_plain has gained one.
  // Each gives its own problem, and the one for a_plain comes first.
  const auto both = TextTableValidator::CheckTable(
      english, Translated({{"a_tip", "价格低。{0}"}, {"a_plain", " 酒吧"}}), rules);
  // Stops the test when the count is wrong, because the lines below index both problems.
  ASSERT_EQ(both.size(), 2u) << Joined(both);
  EXPECT_EQ(both[0].key, "a_plain");
  EXPECT_NE(both[0].message.find("only the listed texts hold /^ /"), std::string::npos) << both[0].message;
  EXPECT_EQ(both[1].key, "a_tip");
  EXPECT_NE(both[1].message.find("should hold /^ /"), std::string::npos) << both[1].message;

  // A listed key still in English is not yet held to the rule.
  EXPECT_EQ(Joined(TextTableValidator::CheckTable(english, Translated({}), rules)), "");
}

// A count over the whole table means little while texts are still untranslated, so CountTexts
// stays silent until the table is marked complete. The same table is checked both ways to show
// that the flag alone makes the difference.
TEST_F(SmallTables, CountsApplyOnceTheTableIsComplete) {
  const TextRule spaced =
      Rule(Kind::CountTexts, {}, " (!|\\?|:|;)", "a space before the mark in one text", "", 1);
  const TextTable table = Translated({{"a_title", "Pas assez !"}, {"a_tip", "Prix bas : {0}"}});
  EXPECT_EQ(Joined(TextTableValidator::CheckTable(english, table, With("French", {spaced}))), "");
  const auto problems = TextTableValidator::CheckTable(english, table, With("French", {spaced}, true));
  // A count belongs to no single text, so its problem has an empty key. The filter drops the
  // problems of the four texts that are still English. What remains is the count: "Pas assez !"
  // and "Prix bas : {0}" make 2 matching texts where the rule wants 1.
  std::string counted;
  for (const TextTableProblem& p : problems) {
    if (p.key.empty()) counted += p.message;
  }
  EXPECT_EQ(
      counted,
      "a space before the mark in one text: 2 texts hold / (!|\\?|:|;)/, the rules want 1 (a_title a_tip)");
}

// Mistakes in the rules are reported as problems too, even though the table is plain English and
// incomplete. An unknown key is named directly, and the lone "(" is an unclosed group, which must
// come back as a problem and not as an exception.
TEST_F(SmallTables, FaultsOfTheRulesThemselvesAreNamed) {
  const auto rules = With("French", {Rule(Kind::Matches, {"a_missing"}, "x", "a key that is none"),
                                     Rule(Kind::Lacks, {"a_plain"}, "(", "a pattern that does not read")});
  const std::string problems = Joined(TextTableValidator::CheckTable(english, Translated({}), rules));
  EXPECT_NE(problems.find("French, a_missing: the translation rules name a key that English lacks"),
            std::string::npos)
      << problems;
  EXPECT_NE(problems.find("the rule \"a pattern that does not read\" has a pattern that does not read: /(/"),
            std::string::npos)
      << problems;
}

// Follows one text with two placeholders through three states of the rules: no order given, the
// order {1} {0}, and an order that does not fit English.
TEST_F(SmallTables, PlaceholdersKeepTheEnglishOrderUnlessTheLanguageMovesThem) {
  TextTableRules rules = With("Japanese", {});
  const TextTable moved = Translated({{"a_chef", "{1}階でシェフ{0}が調理を始めた"}});
  const TextTable kept = Translated({{"a_chef", "シェフ{0}が{1}階で調理を始めた"}});
  EXPECT_EQ(Joined(TextTableValidator::CheckTable(english, moved, rules)),
            "Japanese, a_chef: placeholders in the order {1} {0}, they keep the English order {0} {1}\n");
  EXPECT_EQ(Joined(TextTableValidator::CheckTable(english, kept, rules)), "");

  // The list gives the placeholder numbers in the order the language wants them. It replaces the
  // English order and does not merely allow a second one: the moved text now passes and the kept
  // one fails.
  rules.placeholderOrder["a_chef"] = {1, 0};
  EXPECT_EQ(Joined(TextTableValidator::CheckTable(english, moved, rules)), "");
  EXPECT_EQ(Joined(TextTableValidator::CheckTable(english, kept, rules)),
            "Japanese, a_chef: placeholders in the order {0} {1}, this language puts them {1} {0}\n");
  // Still English: waits for the translation, unless the table claims to be complete.
  EXPECT_EQ(Joined(TextTableValidator::CheckTable(english, Translated({}), rules)), "");
  // The English text has {0} {1}, so a complete table breaks the order {1} {0}. The unchanged
  // texts are reported as well, hence the search for a part of the output.
  rules.complete = true;
  EXPECT_NE(
      Joined(TextTableValidator::CheckTable(english, Translated({}), rules)).find("this language puts them"),
      std::string::npos);

  // The table must be incomplete again for the exact comparison below. The order {2} {0} names a
  // placeholder that English lacks, so only the rules are blamed and the order of the text itself
  // adds no second problem.
  rules.complete = false;
  rules.placeholderOrder["a_chef"] = {2, 0};
  EXPECT_EQ(Joined(TextTableValidator::CheckTable(english, moved, rules)),
            "Japanese, a_chef: the translation rules order the placeholders {2} {0}, English has {0} {1}\n");
}

// Each list differs in its own way: okayButton is only in the manifest, drink_rum only in the
// rules, and drink_gin in both, so it is not mentioned. The expected string also fixes the order
// of the problems, with the markup lists after the texts kept English.
TEST(TranslationLists, ManifestAndRulesMustAgree) {
  TextTableRules manifest;
  manifest.language = "Portuguese";
  manifest.sameAsEnglish = {"okayButton", "drink_gin"};
  manifest.markupMayDiffer = {"guestsPerDayInfoPopup_message"};
  TextTableRules expected;
  expected.language = "Portuguese";
  expected.sameAsEnglish = {"drink_gin", "drink_rum"};
  EXPECT_EQ(
      Joined(TextTableValidator::CompareLists(manifest, expected)),
      "Portuguese, okayButton: languages.json keeps this text English, the translation rules do not\n"
      "Portuguese, drink_rum: the translation rules keep this text English, languages.json does not list it\n"
      "Portuguese, guestsPerDayInfoPopup_message: languages.json lets the markup of this text differ, the "
      "translation rules do not\n");
  EXPECT_EQ(Joined(TextTableValidator::CompareLists(expected, expected)), "");
}

// The shipped rules: they name real keys, their patterns read, languages.json agrees with them, and
// they catch a table that claims to be translated while it is not.
class ShippedRules : public localisationtest::FreshTables {};

TEST_F(ShippedRules, NameRealKeysAndRead) {
  const auto book = localisationtest::RuleBook();
  // One language has no entry in the book: English, the reference the others are measured against.
  ASSERT_EQ(book.size(), static_cast<std::size_t>(engine::EnumCount<LanguageType> - 1));
  const TextTable& english = KeysEnglish::Dict();
  for (const auto& [language, rules] : book) {
    EXPECT_FALSE(rules.textRules.empty()) << language;
    // English against itself, not complete: only a fault of the rules could show.
    EXPECT_EQ(Joined(TextTableValidator::CheckTable(english, english, rules)), "") << language;
  }
}

TEST_F(ShippedRules, ManifestListsAgreeWithThem) {
  const auto book = localisationtest::RuleBook();
  const auto manifest = localisationtest::LanguageManifest();
  for (const auto& entry : manifest) {
    const TextTableRules listed = localisationtest::ManifestRules(entry);
    // English must be skipped before the lookup, since the book has no rules for it and the
    // assertion below would fail.
    if (listed.language == "English") continue;
    const auto it = book.find(listed.language);
    ASSERT_NE(it, book.end()) << listed.language;
    EXPECT_EQ(Joined(TextTableValidator::CompareLists(listed, it->second)), "") << listed.language;
  }
}

// Passes English off as each finished translation, so a rule proves itself by failing on the
// English text. Rules that English happens to satisfy cannot be tested this way.
TEST_F(ShippedRules, CatchAnEnglishTableMarkedComplete) {
  const auto book = localisationtest::RuleBook();
  const TextTable& english = KeysEnglish::Dict();
  struct Case {
    const char* language;
    const char* problem;
  };
  // Each case quotes the start of a problem line. The French one has no key after the language
  // because it is a count over the table: the rules want 78 texts with the space and English has
  // 0.
  const Case cases[] = {
      {"Russian", "Russian, liter_short: still the English text"},
      {"Russian", "Russian, mainMenu_joinCommunity: the game's name is translated"},
      {"Spanish", "Spanish, mainMenu_joinCommunity: a Spanish exclamation opens with ¡"},
      {"French", "French: French sets a space before ! ? : or ; in 78 texts: 0 texts hold"},
      {"German", "German, prop_decoration_painting_starryNight: the German table keeps the English title"},
      {"Italian", "Italian, guestsPerDayInfoPopup_message: the Italian white is written with eight digits"},
      {"Turkish", "Turkish, tooltip_mood: the Turkish percent sign stands before the number"},
      {"Turkish",
       "Turkish, kitchenMenuPopup_chanceForSpecialGuests: placeholders in the order {0} {1}, this "
       "language puts them {1} {0}"},
      {"ChineseSimplified",
       "ChineseSimplified, techTree_bar: the research bonus rows and six guest-rate rows "
       "begin with a space"},
      {"ChineseTraditional", "ChineseTraditional, header_money: a header label ends in the full-width colon"},
      {"Japanese", "Japanese, loadingText: an ellipsis is the single character …"},
      {"Japanese", "Japanese, bandRenderer_benefits: the Japanese band benefits are one line"},
      {"Korean", "Korean, header_guestsPerMinute: the Korean guests-per-day header has no colon"},
  };
  for (const Case& c : cases) {
    // A copy, so marking it complete does not touch the book. A language missing from the book
    // makes `at` throw, which fails the test.
    TextTableRules rules = book.at(c.language);
    rules.complete = true;
    const std::string problems = Joined(TextTableValidator::CheckTable(english, english, rules));
    EXPECT_NE(problems.find(c.problem), std::string::npos) << c.problem;
  }
}
