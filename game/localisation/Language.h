#pragma once

// The language vocabulary: the twelve interface languages and what the game knows of each. The
// settings store the chosen language and keyboard layout; LocalizationModel (game/ui) keeps the
// current language and looks texts up.

#include <string_view>

#include "engine/core/EnumInfo.h"

// In the order of data/localisation/languages.json, which the compiled text tables follow. Saved.
BRIMWOLD_ENUM(LanguageType, English = 0, Russian = 1, Spanish = 2, French = 3, German = 4, Italian = 5,
              Portuguese = 6, Turkish = 7, ChineseSimplified = 8, ChineseTraditional = 9, Japanese = 10,
              Korean = 11)

BRIMWOLD_ENUM(KeyboardType, Qwerty = 0, Azerty = 1, Qwertz = 2)

// The font a plain (legacy) text label takes for a language; rich-text labels keep their own. Each
// value is named as the catalogue field that holds the font.
BRIMWOLD_ENUM(LabelFont,
              RegularFont,              // every Latin and Cyrillic language, and Korean
              ChineseSimplifiedFont,    // Simplified Chinese
              JapaneseTraditionalFont,  // Traditional Chinese, despite the name
              JapaneseFont)             // Japanese

struct LanguageInfo {
  // The culture of dates and case mapping (both Chinese scripts use "zh-CN").
  std::string_view culture;
  LabelFont labelFont;
  // Whether names put into running text may be lower-cased; German keeps its capitals.
  bool lowercasesNames;
};

// One row per LanguageType.
inline constexpr LanguageInfo kLanguageInfos[] = {
    {"en-US", LabelFont::RegularFont, true},              // English
    {"ru-RU", LabelFont::RegularFont, true},              // Russian
    {"es-ES", LabelFont::RegularFont, true},              // Spanish
    {"fr-FR", LabelFont::RegularFont, true},              // French
    {"de-DE", LabelFont::RegularFont, false},             // German
    {"it-IT", LabelFont::RegularFont, true},              // Italian
    {"pt-BR", LabelFont::RegularFont, true},              // Portuguese
    {"tr-TR", LabelFont::RegularFont, true},              // Turkish
    {"zh-CN", LabelFont::ChineseSimplifiedFont, true},    // ChineseSimplified
    {"zh-CN", LabelFont::JapaneseTraditionalFont, true},  // ChineseTraditional
    {"ja-JP", LabelFont::JapaneseFont, true},             // Japanese
    {"ko-KR", LabelFont::RegularFont, true},              // Korean
};

// The row of a language; nullptr for a value that is no language.
constexpr const LanguageInfo* FindLanguageInfo(LanguageType language) {
  return engine::EnumRow(kLanguageInfos, language);
}
