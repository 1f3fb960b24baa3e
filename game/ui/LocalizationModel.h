#pragma once

#include <string>
#include <string_view>

#include "engine/core/Event.h"

// Text lookup by key in the current language. The enumerations are shared with the settings, which
// store the chosen language and keyboard layout.
class LocalizationModel {
 public:
  enum class LanguageType {
    English = 0,
    Russian = 1,
    Spanish = 2,
    French = 3,
    German = 4,
    Italian = 5,
    Portuguese = 6,
    Turkish = 7,
    ChineseSimplified = 8,
    ChineseTraditional = 9,
    Japanese = 10,
    Korean = 11,
  };
  enum class KeyboardType { Qwerty = 0, Azerty = 1, Qwertz = 2 };

  static constexpr int LanguageCount = 12;

  // The language of every lookup. The boot and the settings popup set it directly and reload the
  // scene; ChangeLanguage also tells the labels that listen.
  LanguageType Language = LanguageType::English;
  engine::Event<> OnLanguageChanged;

  // Made on first use, with English.
  static LocalizationModel* I();

  // Sets Language and raises OnLanguageChanged.
  void ChangeLanguage(LanguageType lang);

  // The text of `key` in the current language, placeholders and tags unfilled. When the current
  // table lacks the key, the English text, with the error log line "Key could not be found: " + key
  // (also for a Language value that is no language). When English lacks it too: std::runtime_error
  // "No translation for {0} in {1}" with the key and the language's name. The text is the table's
  // own string, which stays valid for the whole run; a lookup allocates nothing.
  static const std::string& GetText(std::string_view key);

  // The enumeration name ("English", "ChineseTraditional"), or the number for a value that is no
  // language.
  static std::string LanguageName(LanguageType language);
};
