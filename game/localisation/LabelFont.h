#pragma once

#include <string_view>

#include "game/localisation/Language.h"

// The font of a plain label in `language`; the regular font for a value that is no language.
constexpr LabelFont LabelFontFor(LanguageType language) {
  const LanguageInfo* info = FindLanguageInfo(language);
  return info ? info->labelFont : LabelFont::RegularFont;
}

// The catalogue's font fields are named as the interface's fonts, with "Font" at the end.
constexpr std::string_view InterfaceFontName(LabelFont font) {
  switch (font) {
    case LabelFont::ChineseSimplifiedFont:
      return "ChineseSimplified";
    case LabelFont::JapaneseTraditionalFont:
      return "JapaneseTraditional";
    case LabelFont::JapaneseFont:
      return "Japanese";
    case LabelFont::RegularFont:
      break;
  }
  return "Regular";
}
