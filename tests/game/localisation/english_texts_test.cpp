/*
 * Holds the English table to a reference file and to fixed totals. The first two tests compare
 * single texts with the reference, the next two count key families, placeholders, tags and line
 * breaks over the whole table, and the last checks the capitals of names. They read
 * KeysEnglish::Dict() directly, so the current language plays no part. A deliberate change to the
 * English texts can therefore need a matching change in the reference data or in the totals here.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>

#include "game/localisation/TextTables.h"
#include "tests/game/localisation/LocalisationTestData.h"

using localisationtest::EnglishReference;

namespace {

// Counts hits that do not overlap, as the search resumes behind each one: "aa" occurs twice in
// "aaaa". `part` must not be empty, or the search would never move on.
int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    ++n;
  return n;
}

}  // namespace

TEST(EnglishTexts, QuotedTextsAreWordForWord) {
  const auto reference = EnglishReference();
  const TextTable& english = KeysEnglish::Dict();
  // Guards the loop below, which would pass without checking anything if the list were empty.
  ASSERT_GT(reference["exact"].size(), 350u);
  for (const auto& [key, expected] : reference["exact"].items()) {
    const std::string* text = english.Find(key);
    // Has to be an ASSERT, as the next line dereferences the pointer.
    ASSERT_NE(text, nullptr) << key;
    EXPECT_EQ(*text, expected.get<std::string>()) << key;
  }
}

TEST(EnglishTexts, FixedFragmentsStandWhereTheCallersNeedThem) {
  const TextTable& english = KeysEnglish::Dict();
  const auto reference = EnglishReference();
  for (const auto& fragment : reference["fragments"]) {
    const std::string key = fragment["key"];
    const std::string* text = english.Find(key);
    ASSERT_NE(text, nullptr) << key;
    if (fragment.contains("startsWith")) {
      EXPECT_TRUE(text->starts_with(fragment["startsWith"].get<std::string>())) << key << ": " << *text;
    } else if (fragment.contains("endsWith")) {
      EXPECT_TRUE(text->ends_with(fragment["endsWith"].get<std::string>())) << key << ": " << *text;
    } else {
      // Reached when a fragment has neither of the other two fields. Here "contains" is a field of
      // the reference file, while the calls above ask the JSON object whether a field exists.
      EXPECT_NE(text->find(fragment["contains"].get<std::string>()), std::string::npos)
          << key << ": " << *text;
    }
  }
}

TEST(EnglishTexts, KeySetHasEveryFamilyWithItsCount) {
  const TextTable& english = KeysEnglish::Dict();
  EXPECT_EQ(english.size(), 768u);
  std::map<std::string, int> families;
  // The family is the part before the first underscore, so mainMenu_continue counts under
  // mainMenu. A key without one, such as okayButton, is a family of its own, because `substr` with
  // npos takes the whole key.
  for (const TextTable::Entry* entry : english.Entries())
    ++families[entry->first.substr(0, entry->first.find('_'))];
  std::map<std::string, int> expected;
  const auto reference = EnglishReference();
  for (const auto& [family, count] : reference["families"].items())
    expected[family] = count.get<int>();
  // Comparing whole maps catches a missing family, an extra one and a wrong count alike.
  EXPECT_EQ(families, expected);
  EXPECT_EQ(families.size(), 74u);
}

// The shape of the English table that callers and translators rely on: which placeholders, tags and
// line breaks occur, and how often. A stray tag or placeholder in a written text shows here.
TEST(EnglishTexts, PlaceholdersTagsAndLineBreaksAddUp) {
  const TextTable& english = KeysEnglish::Dict();
  std::map<int, int> withPlaceholder;
  int withoutPlaceholder = 0, colorTexts = 0, colorTags = 0, colorFromPlaceholder = 0, lineBreakTexts = 0;
  std::map<std::string, int> iconKeys;
  std::set<std::string> distinct;
  for (const TextTable::Entry* entry : english.Entries()) {
    const std::string& text = entry->second;
    // A set, so that a number repeated within one text counts once: "{0} of {0}" adds one to
    // withPlaceholder[0].
    std::set<int> numbers;
    // Adding to `i` instead of subtracting from the size keeps the unsigned arithmetic from
    // wrapping on texts shorter than three characters.
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
      if (text[i] == '{' && text[i + 1] >= '0' && text[i + 1] <= '4' && text[i + 2] == '}') {
        numbers.insert(text[i + 1] - '0');
      }
    }
    for (int n : numbers)
      ++withPlaceholder[n];
    if (numbers.empty()) ++withoutPlaceholder;
    const int tags = CountOf(text, "<color=");
    colorTexts += tags > 0 ? 1 : 0;
    colorTags += tags;
    colorFromPlaceholder += CountOf(text, "<color={");
    // Texts without icons stay out of the map, so the comparison below fixes which keys have icons
    // as well as how many.
    if (const int icons = CountOf(text, "<sprite index="); icons > 0) iconKeys[entry->first] = icons;
    lineBreakTexts += text.find('\n') != std::string::npos ? 1 : 0;
    distinct.insert(text);
  }
  EXPECT_EQ(withPlaceholder, (std::map<int, int>{{0, 143}, {1, 46}, {2, 4}, {3, 2}, {4, 1}}));
  // 768 texts less these 625 leave 143, the same number as hold {0}. So no text uses a higher
  // placeholder without {0}.
  EXPECT_EQ(withoutPlaceholder, 625);
  EXPECT_EQ(colorTexts, 27);
  EXPECT_EQ(colorTags, 30);
  EXPECT_EQ(colorFromPlaceholder, 4);
  EXPECT_EQ(iconKeys, (std::map<std::string, int>{{"alertPopup_staffFire", 1},
                                                  {"roomInfoPopup_bedStars", 1},
                                                  {"roomInfoPopup_previous", 1},
                                                  {"roomInfoPopup_wardrobeStars", 1}}));
  EXPECT_EQ(lineBreakTexts, 6);
  // 31 fewer than the 768 keys, since some keys share the same text.
  EXPECT_EQ(distinct.size(), 737u);
}

TEST(EnglishTexts, DishAndDrinkNamesAreCapitalisedAndNeverEmpty) {
  // Code lower-cases these names for sentences; the tables keep the capital.
  for (const TextTable::Entry* entry : KeysEnglish::Dict().Entries()) {
    const std::string& key = entry->first;
    if (!key.starts_with("food_") && !key.starts_with("drink_") && !key.starts_with("ingredient_")) continue;
    // This key has the prefix but is held to neither check.
    if (key == "ingredient_doAdventures") continue;
    ASSERT_FALSE(entry->second.empty()) << key;
    // The cast is needed because `isupper` is undefined for negative values, which bytes of UTF-8
    // can be where char is signed. Only the first byte is looked at.
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(entry->second[0]))) << key;
  }
}
