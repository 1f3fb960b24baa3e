#pragma once

#include "game/ui/LocalizationModel.h"

// The font a plain (legacy) text label takes for a language; rich-text labels keep their own. Each
// value is named as the catalogue field that holds the font.
enum class LabelFont {
  RegularFont,              // every Latin and Cyrillic language, and Korean
  ChineseSimplifiedFont,    // Simplified Chinese
  JapaneseTraditionalFont,  // Traditional Chinese, despite the name
  JapaneseFont,             // Japanese
};

constexpr LabelFont LabelFontFor(LocalizationModel::LanguageType language) {
  switch (language) {
    case LocalizationModel::LanguageType::ChineseSimplified:
      return LabelFont::ChineseSimplifiedFont;
    case LocalizationModel::LanguageType::ChineseTraditional:
      return LabelFont::JapaneseTraditionalFont;
    case LocalizationModel::LanguageType::Japanese:
      return LabelFont::JapaneseFont;
    default:
      return LabelFont::RegularFont;
  }
}
