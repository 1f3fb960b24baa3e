#pragma once

// The player's settings, shared by every game on the device, stored as one JSON text in the
// preferences under "SettingsModel".

#include <string_view>

#include "engine/core/EnumInfo.h"
#include "engine/core/Event.h"
#include "engine/io/Json.h"
#include "game/localisation/Language.h"

class SettingsModel {
 public:
  BRIMWOLD_MEMBER_ENUM(TimeFormatType, American = 0, European = 1)

  static constexpr const char* PrefsKey = "SettingsModel";
  // The developer tools' cheat keys need Left Shift while this is true.
  static inline bool RequireLeftShift = true;

  // Saved, in this order. A new record holds zero values; SetInitialState gives the defaults.
  float MusicVolume = 0;
  float SfxVolume = 0;
  int ChosenQualityLevel = 0;
  bool ShowLightsInEditMode = false;
  bool ShowHeatingInEditMode = false;
  bool IsFullscreen = false;
  int ChosenResolutionWidth = 0;
  int ChosenResolutionHeight = 0;
  int ChosenRefreshRate = 0;
  ::LanguageType ChosenLanguage = ::LanguageType::English;
  ::KeyboardType KeyboardType = ::KeyboardType::Qwerty;
  TimeFormatType TimeFormat = TimeFormatType::American;

  // Raised by the settings screen after it changed the resolution.
  engine::Event<> OnScreenResolutionChanged;

  // Made on first use: the stored text when the preferences hold one (its missing keys keep the
  // zero values; values out of range are clamped with one logged error), else the defaults. A
  // stored text that cannot be read is logged and replaced by the defaults.
  static SettingsModel* I();

  // The defaults; applies the default quality level at once.
  void SetInitialState();
  // Stores the level and applies it.
  void SetQuality(int level);
  // Once the window knows its renderer: one that shades every pixel on the CPU starts at the lowest
  // level, unless the level came from a stored record.
  void StartLowOnSoftwareRenderer(bool softwareRenderer);
  // Writes the record to the preferences and the preference file (atomically).
  void Save() const;

  // The default language for a device language name ("French", "ChineseTraditional", ...).
  static ::LanguageType LanguageFromSystemLanguage(std::string_view systemLanguage);
  static ::KeyboardType KeyboardFromSystemLanguage(std::string_view systemLanguage);

  BRIMWOLD_FIELDS(SettingsModel, MusicVolume, SfxVolume, ChosenQualityLevel, ShowLightsInEditMode,
                  ShowHeatingInEditMode, IsFullscreen, ChosenResolutionWidth, ChosenResolutionHeight,
                  ChosenRefreshRate, ChosenLanguage, KeyboardType, TimeFormat)

 private:
  void ClampLoaded();

  bool fromDefaults_ = false;
};
