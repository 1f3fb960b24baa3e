#pragma once

#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "game/localisation/Language.h"

// Text lookup by key in the current language. The languages themselves are described in
// game/localisation/Language.h.
class LocalizationModel {
 public:
  using LanguageType = ::LanguageType;
  using KeyboardType = ::KeyboardType;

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
};
