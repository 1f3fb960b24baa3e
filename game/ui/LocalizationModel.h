#pragma once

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
};
