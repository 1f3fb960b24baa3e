/*
 * Fixes what each language brings with it besides its texts: the font of plain labels, the culture
 * for dates and case mapping, and whether names are lower-cased in running text. The culture and
 * lower-casing tests go through all languages, so a new one has to be given its values here. Both
 * also try a value outside the enumeration, which one lookup answers with an exception and the
 * other with null.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/EnumInfo.h"
#include "game/core/DateTimeUtil.h"
#include "game/localisation/LabelFont.h"
#include "game/localisation/Language.h"

using Language = LanguageType;

// Korean shares the regular font with the Latin and Cyrillic languages, while the two Chinese
// scripts each take a different one.
TEST(LabelFonts, PlainLabelsTakeTheFontOfTheirScript) {
  EXPECT_EQ(LabelFontFor(Language::Korean), LabelFont::RegularFont);
  EXPECT_EQ(LabelFontFor(Language::English), LabelFont::RegularFont);
  EXPECT_EQ(LabelFontFor(Language::Russian), LabelFont::RegularFont);
  EXPECT_EQ(LabelFontFor(Language::Turkish), LabelFont::RegularFont);
  EXPECT_EQ(LabelFontFor(Language::ChineseSimplified), LabelFont::ChineseSimplifiedFont);
  EXPECT_EQ(LabelFontFor(Language::ChineseTraditional), LabelFont::JapaneseTraditionalFont);
  EXPECT_EQ(LabelFontFor(Language::Japanese), LabelFont::JapaneseFont);
}

TEST(Languages, EachTakesTheCultureOfItsDatesAndCaseMapping) {
  struct Case {
    Language language;
    const char* culture;
  };
  // Both Chinese scripts expect the same culture, zh-CN.
  const Case cases[] = {
      {Language::English, "en-US"},
      {Language::Russian, "ru-RU"},
      {Language::Spanish, "es-ES"},
      {Language::French, "fr-FR"},
      {Language::German, "de-DE"},
      {Language::Italian, "it-IT"},
      {Language::Portuguese, "pt-BR"},
      {Language::Turkish, "tr-TR"},
      {Language::ChineseSimplified, "zh-CN"},
      {Language::ChineseTraditional, "zh-CN"},
      {Language::Japanese, "ja-JP"},
      {Language::Korean, "ko-KR"},
  };
  // Fails when a language is added without a row in the table above.
  ASSERT_EQ(std::size(cases), static_cast<std::size_t>(engine::EnumCount<Language>));
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::EnumName(c.language));
    EXPECT_EQ(DateTimeUtil::CultureFor(c.language).Name(), c.culture);
  }
  // The twelve languages have the values 0 to 11, so 12 is the first that is none.
  EXPECT_THROW(DateTimeUtil::CultureFor(static_cast<Language>(12)), std::logic_error);
}

TEST(Languages, OnlyGermanKeepsTheCapitalsOfNamesInRunningText) {
  // The result is dereferenced unchecked, so every language must have an entry.
  for (Language language : engine::EnumValues<Language>())
    EXPECT_EQ(FindLanguageInfo(language)->lowercasesNames, language != Language::German)
        << engine::EnumName(language);
  EXPECT_EQ(FindLanguageInfo(static_cast<Language>(-1)), nullptr);
}
