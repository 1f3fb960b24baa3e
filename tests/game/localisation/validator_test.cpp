/*
 * Checks the text table validator from its smallest part up to the shipped tables. Analyse reads
 * the markup of a single text, CheckReference judges the English keys and texts, and CheckTable
 * compares a translation with English under a language's rules. The middle tests build small
 * tables with one deliberate fault each and look for the message that names it. The last tests tie
 * the manifest, the language enumeration and the compiled tables together by index and then run
 * the validator over each shipped table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/localisation/Language.h"
#include "game/localisation/TextTableValidator.h"
#include "game/localisation/TextTables.h"
#include "tests/game/localisation/LocalisationTestData.h"
#include "tests/game/localisation/TranslationRuleBook.h"

using Language = LanguageType;
using Markup = TextTableValidator::Markup;

namespace {

// Prints at most `limit` problems, so a badly broken table does not flood the log. With 30
// problems and the default limit it prints 25 lines and then "... and 5 more". No problems give an
// empty string, which the tests compare with.
std::string Problems(const std::vector<TextTableProblem>& problems, std::size_t limit = 25) {
  std::string out;
  for (std::size_t i = 0; i < problems.size() && i < limit; ++i)
    out += problems[i].ToString() + "\n";
  if (problems.size() > limit) out += "... and " + std::to_string(problems.size() - limit) + " more\n";
  return out;
}

// An incomplete table's rules: no key listed.
TextTableRules Loose(std::string language) {
  TextTableRules rules;
  rules.language = std::move(language);
  return rules;
}

// Adds the completeness flag and both exception lists to the bare rules. sameAsEnglish holds keys
// that must keep the English text, and markupMayDiffer holds keys whose colours and line breaks
// may depart from it.
TextTableRules Listing(std::string language, bool complete, std::vector<std::string> sameAsEnglish,
                       std::vector<std::string> markupMayDiffer) {
  TextTableRules rules = Loose(std::move(language));
  rules.complete = complete;
  rules.sameAsEnglish = std::move(sameAsEnglish);
  rules.markupMayDiffer = std::move(markupMayDiffer);
  return rules;
}

}  // namespace

// One text carries each sort of markup at once, together with two faults, to show that a fault
// does not stop the reading of what follows it.
TEST(TextMarkup, ReadsPlaceholdersTagsAndLineBreaks) {
  const Markup m = TextTableValidator::Analyse(
      "+{0}{1} from prestige ({2}{3} * {4})\n<color=#FF1111>{5x}</color><color={1}>a</color><sprite "
      "index=23>");
  // Placeholders are listed in the order they stand, repeats included. The final 1 comes from
  // inside the tag <color={1}>, so a placeholder used as a colour counts in both lists. "{5x}" is
  // not a placeholder and leaves no entry.
  EXPECT_EQ(m.placeholders, (std::vector<int>{0, 1, 2, 3, 4, 1}));
  EXPECT_EQ(m.colors, (std::vector<std::string>{"#FF1111", "{1}"}));
  EXPECT_EQ(m.icons, (std::vector<int>{23}));
  EXPECT_EQ(m.lineBreaks, 1);
  // "{5x}" is two stray braces, and {1} stands twice.
  EXPECT_EQ(m.problems.size(), 3u) << ::testing::PrintToString(m.problems);
}

// Only the first problem of a text is compared, so each faulty text is built to make the expected
// fault come first.
TEST(TextMarkup, FindsWhatFormattingOrTheRendererWouldTripOver) {
  struct Case {
    const char* text;
    const char* problem;  // nullptr: no problem
  };
  // The cases mark the limits of what is accepted. A placeholder is a single plain number in
  // braces: {4} is read elsewhere in these tests, but {5} is refused, and so are format suffixes
  // such as {0:F2}. Icon 23 is read and 24 is not. Colour digits must be upper case, and a "<" or
  // ">" used as a comparison sign is not taken for a tag.
  const Case cases[] = {
      {"Total cost: {0}{1}", nullptr},
      {"<color=#FFFFFFFF>{0}</color> guests", nullptr},
      {"Average occupancy:\n{0}%", nullptr},
      {"a < b and 3 > 2", nullptr},
      {"", "the text is empty"},
      {"{0:F2}", "stray brace"},
      {"{{0}}", "stray brace"},
      {"{5}", "stray brace"},
      {"{0,5}", "stray brace"},
      {"close }", "stray brace"},
      {"{1} alone", "placeholders skip {0}"},
      {"{0} and {2}", "placeholders skip {1}"},
      {"{0} and {0}", "{0} appears more than once"},
      {"<color=#FF1111>open", "a colour tag is not closed by </color>"},
      {"text</color>", "</color> closes no colour tag"},
      {"<color=#ff1111>x</color>", "is not # and six or eight upper-case hexadecimal digits"},
      {"<color=red>x</color>", "is not # and six or eight upper-case hexadecimal digits"},
      {"<color=#FF1111", "unfinished colour tag"},
      {"<sprite index=24>", "bad icon tag"},
      {"<sprite index=>", "bad icon tag"},
      {"<size=14>big</size>", "unknown tag"},
      {"<b>bold</b>", "unknown tag"},
      {"line\r\nbreak", "carriage return"},
      {"tab\there", "tab"},
  };
  for (const Case& c : cases) {
    const Markup m = TextTableValidator::Analyse(c.text);
    if (c.problem == nullptr) {
      EXPECT_TRUE(m.problems.empty()) << c.text << ": " << (m.problems.empty() ? "" : m.problems[0]);
    } else {
      ASSERT_FALSE(m.problems.empty()) << c.text;
      EXPECT_NE(m.problems[0].find(c.problem), std::string::npos) << c.text << ": " << m.problems[0];
    }
  }
}

// The keys are added in the order in which their problems are expected. The first one is valid and
// must give none, which leaves five problems for five faulty entries.
TEST(TextTableValidatorReference, RefusesKeysOfAnotherForm) {
  TextTable english;
  english.Add("mainMenu_continue", "Continue");
  english.Add("MainMenu_exit", "Exit");
  // Differs from the first key only in its last letter, so it clashes when case is ignored. The
  // later of the two keys is the one reported.
  english.Add("mainMenu_continuE", "Continue");
  // The key has 48 characters: 8 up to the underscore, then 26 and 14 letters. That is above the
  // limit of 45.
  english.Add("tooLong_abcdefghijklmnopqrstuvwxyzabcdefghijklmn", "x");
  english.Add("bad-key", "x");
  // The key is valid here and the fault lies in the text, since {1} without {0} skips a number.
  // CheckReference thus judges the texts as well as the keys.
  english.Add("fine_key", "{1}");
  std::vector<std::string> seen;
  for (const TextTableProblem& p : TextTableValidator::CheckReference(english))
    seen.push_back(p.key + ": " + p.message);
  ASSERT_EQ(seen.size(), 5u) << ::testing::PrintToString(seen);
  EXPECT_NE(seen[0].find("MainMenu_exit: a key is a lower-case letter"), std::string::npos);
  EXPECT_NE(seen[1].find("mainMenu_continuE: differs from the key mainMenu_continue only in case"),
            std::string::npos);
  EXPECT_NE(seen[2].find("longer than 45"), std::string::npos);
  EXPECT_NE(seen[3].find("bad-key: a key is"), std::string::npos);
  EXPECT_NE(seen[4].find("fine_key: placeholders skip {0}"), std::string::npos);
}

// A small reference and one faulty translation per case: the validator must name the fault.
TEST(TextTableValidatorTranslation, NamesEachFault) {
  // Each text stands for one thing that a translation must carry over: a placeholder, a pair of
  // them, a colour, an icon, a line break and a quoted word that must stay as it is. The plain
  // text is for missing, empty and added content.
  const TextTable english = TextTable::FromJson(R"({
    "a_count": "Serve {0} customers",
    "a_pair": "{0}{1} per day",
    "a_colour": "Chance against <color=#FF0000>high threat</color>: {0}",
    "a_icon": "All beds are {0}<sprite index=7> or more",
    "a_lines": "Total seats:\n{0}",
    "a_reserved": "You cannot name a save file \"autosave\".",
    "a_plain": "Bar"
  })",
                                                "en");
  struct Case {
    const char* name;
    const char* key;
    const char* text;  // replaces the English text of `key`; nullptr drops the key
    const char* problem;
  };
  // The expected messages give both sides, what the translation has and what English has, with
  // "none" for an empty list. Renumbering {0}{1} to {1}{2} is a fault even though the number of
  // placeholders is the same.
  const Case cases[] = {
      {"missing key", "a_plain", nullptr, "a_plain: missing"},
      {"placeholder lost", "a_count", "Servir clientes", "placeholders none, English has {0}"},
      {"placeholder added", "a_plain", "Bar {0}", "placeholders {0}, English has none"},
      {"placeholder renumbered", "a_pair", "{1}{2} por día", "placeholders {1} {2}, English has {0} {1}"},
      {"placeholders swapped are fine, one lost is not", "a_pair", "{1} por día",
       "placeholders {1}, English has {0} {1}"},
      {"stray brace", "a_count", "Servir {0} clientes}", "stray brace"},
      {"colour changed", "a_colour", "Chance <color=#FFFFFF>menace</color> : {0}",
       "colour tags #FFFFFF, English has #FF0000"},
      {"colour unbalanced", "a_colour", "Chance <color=#FF0000>menace : {0}", "not closed"},
      {"icon lost", "a_icon", "Tous les lits {0} ou plus", "icon tags none, English has <sprite index=7>"},
      {"line break lost", "a_lines", "Sièges : {0}", "0 line breaks, English has 1"},
      {"reserved word translated", "a_reserved", "Nom interdit : « sauvegarde auto ».", "\"autosave\""},
      {"empty text", "a_plain", "", "the text is empty"},
  };
  for (const Case& c : cases) {
    // Rebuilds the table with one entry altered. A null text leaves the key out, while an empty
    // string adds the key with an empty text; the two must stay apart because they give different
    // problems.
    TextTable table;
    for (const TextTable::Entry* entry : english.Entries()) {
      if (entry->first != c.key)
        table.Add(entry->first, entry->second);
      else if (c.text != nullptr)
        table.Add(entry->first, c.text);
    }
    // The rules are for an incomplete table, so the entries copied from English raise no problem
    // of their own.
    const std::string problems = Problems(TextTableValidator::CheckTable(english, table, Loose("French")));
    EXPECT_NE(problems.find(std::string("French, ") + c.key), std::string::npos) << c.name << "\n"
                                                                                 << problems;
    EXPECT_NE(problems.find(c.problem), std::string::npos) << c.name << "\n" << problems;
  }

  // The unknown key goes in first and all the English entries follow, so nothing is missing and
  // the one extra key is the only possible problem.
  TextTable extra = TextTable::FromJson(R"({"a_unknown": "x"})", "fr");
  for (const TextTable::Entry* entry : english.Entries())
    extra.Add(entry->first, entry->second);
  const auto problems = TextTableValidator::CheckTable(english, extra, Loose("French"));
  ASSERT_EQ(problems.size(), 1u) << Problems(problems);
  EXPECT_EQ(problems[0].ToString(), "French, a_unknown: no such key in English");
}

// Checks the same two Chinese texts without and with an entry in markupMayDiffer, then shows where
// that allowance ends.
TEST(TextTableValidatorTranslation, MarkupMayDifferWhereTheManifestSaysSo) {
  const TextTable english = TextTable::FromJson(R"({"a_colour": "<color=#FF0000>high</color>: {0}",
                                                    "a_lines": "+{0}{1}\nguests wait {2}s more"})",
                                                "en");
  const TextTable chinese = TextTable::FromJson(R"({"a_colour": "<color=#FFFFFF>高</color>：{0}",
                                                    "a_lines": "+{0}{1}，客人多等待{2}秒"})",
                                                "zh");
  // One problem per text: the colour is #FFFFFF instead of #FF0000, and the second text has no
  // line break where English has one.
  EXPECT_EQ(TextTableValidator::CheckTable(english, chinese, Loose("ChineseSimplified")).size(), 2u);
  const TextTableRules rules = Listing("ChineseSimplified", false, {}, {"a_colour", "a_lines"});
  EXPECT_EQ(Problems(TextTableValidator::CheckTable(english, chinese, rules)), "");
  // Placeholders never may differ.
  const TextTable lost = TextTable::FromJson(R"({"a_colour": "<color=#FFFFFF>高</color>",
                                                 "a_lines": "+{0}{1}，客人多等待{2}秒"})",
                                             "zh");
  // The colour still differs but is allowed. The single problem is the missing {0} in a_colour,
  // which the list does not excuse.
  EXPECT_EQ(TextTableValidator::CheckTable(english, lost, rules).size(), 1u);
}

// Takes one set of rules through an unfinished table, a finished one, one with too little
// translated and one with too much.
TEST(TextTableValidatorTranslation, CompleteTableKeepsEnglishOnlyWhereListed) {
  const TextTable english =
      TextTable::FromJson(R"({"a_bar": "Bar", "a_tables": "Tables", "a_hotel": "Hotel"})", "en");
  const TextTable spanish =
      TextTable::FromJson(R"({"a_bar": "Bar", "a_tables": "Tables", "a_hotel": "Hotel"})", "es");
  TextTableRules rules = Listing("Spanish", false, {"a_bar", "a_hotel"}, {});
  EXPECT_EQ(Problems(TextTableValidator::CheckTable(english, spanish, rules)), "");  // not complete yet
  // KeysEqualToEnglish compares texts only and knows nothing of the rules, so the two listed keys
  // count along with a_tables.
  EXPECT_EQ(TextTableValidator::KeysEqualToEnglish(english, spanish).size(), 3u);

  rules.complete = true;
  const TextTable done =
      TextTable::FromJson(R"({"a_bar": "Bar", "a_tables": "Mesas", "a_hotel": "Hotel"})", "es");
  EXPECT_EQ(Problems(TextTableValidator::CheckTable(english, done, rules)), "");
  // Now that the table claims to be complete, a_tables is a fault because it is not listed. The
  // equal texts a_bar and a_hotel are listed and stay silent.
  auto problems = TextTableValidator::CheckTable(english, spanish, rules);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].ToString(), "Spanish, a_tables: still the English text");
  // The list binds in the other direction too: a_bar is listed as English, so translating it to
  // "Barra" is a fault.
  const TextTable over =
      TextTable::FromJson(R"({"a_bar": "Barra", "a_tables": "Mesas", "a_hotel": "Hotel"})", "es");
  problems = TextTableValidator::CheckTable(english, over, rules);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].ToString(), "Spanish, a_bar: languages.json keeps this text English");

  // The finished table passed with the earlier list, so the first problem can only come from this
  // added key.
  rules.sameAsEnglish.push_back("a_typo");
  EXPECT_EQ(TextTableValidator::CheckTable(english, done, rules)[0].ToString(),
            "Spanish, a_typo: languages.json names a key that English lacks");
}

// Other code here reaches a manifest entry through the number of its language, so the order of the
// manifest is part of its contract. A language put in the wrong place would be checked under
// another language's rules.
TEST(CompiledTables, ManifestListsTheLanguagesInEnumerationOrder) {
  const auto manifest = localisationtest::LanguageManifest();
  // Must hold before the loop, which indexes the manifest by enumeration value.
  ASSERT_EQ(manifest.size(), static_cast<std::size_t>(engine::EnumCount<LanguageType>));
  for (int i = 0; i < engine::EnumCount<LanguageType>; ++i) {
    const auto language = static_cast<Language>(i);
    const std::string name = engine::EnumName(language);
    EXPECT_EQ(manifest[i]["language"], name);
    EXPECT_EQ(manifest[i]["table"], "Keys" + name);
    const EmbeddedTextTable& source = TextTables::Source(language);
    EXPECT_EQ(source.language, name);
    EXPECT_EQ(source.table, "Keys" + name);
    EXPECT_EQ(source.file, manifest[i]["file"].get<std::string>());
  }
  EXPECT_TRUE(manifest[0]["complete"].get<bool>());
}

// The shipped tables: every one holds the English keys with the English placeholders, and well-formed
// markup; a table the manifest marks complete keeps English only where it says so.
TEST(CompiledTables, EveryTablePassesTheValidator) {
  const auto manifest = localisationtest::LanguageManifest();
  const auto book = localisationtest::RuleBook();
  const TextTable& english = KeysEnglish::Dict();
  // The reference is checked first, because the translations are measured against it and a fault
  // in English would cloud their results.
  EXPECT_EQ(Problems(TextTableValidator::CheckReference(english)), "");
  for (int i = 0; i < engine::EnumCount<LanguageType>; ++i) {
    const auto language = static_cast<Language>(i);
    // The manifest entry is taken by enumeration value, and the book adds the text rules for that
    // language.
    const TextTableRules rules = localisationtest::ShippedRules(manifest[i], book);
    const TextTable& table = TextTables::Get(language);
    // The exact number of texts. Adding or removing a key in the game's tables means changing it
    // here as well.
    EXPECT_EQ(table.size(), 768u) << rules.language;
    EXPECT_EQ(Problems(TextTableValidator::CheckTable(english, table, rules)), "") << rules.language;
    // Not a check: the number of texts equal to English goes into the test report, so progress on
    // an unfinished table can be followed. It includes texts that are meant to stay English.
    if (!rules.complete) {
      RecordProperty(rules.language + "_textsStillEnglish",
                     static_cast<int>(TextTableValidator::KeysEqualToEnglish(english, table).size()));
    }
  }
}
