#pragma once

#include "game/localisation/Language.h"

// The font of a plain label in `language`; the regular font for a value that is no language.
constexpr LabelFont LabelFontFor(LanguageType language) {
  const LanguageInfo* info = FindLanguageInfo(language);
  return info ? info->labelFont : LabelFont::RegularFont;
}
