/*
 * Holds the one settings record, from first use through to its writing back to the preferences.
 * The first call of I() reads the stored JSON and repairs it, or falls back on defaults drawn from
 * the device's language and screen. It also remembers which of the two happened, because a slow
 * renderer may lower the default quality but not a stored choice. Changes stay in memory until
 * Save is called.
 */
#include "game/core/SettingsModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Prefs.h"
#include "engine/render/Screen.h"
#include "game/core/GameServices.h"
#include "game/core/SingleInstances.h"

namespace {

using Language = LanguageType;
using Keyboard = KeyboardType;

// The holder's address doubles as the key for SingleInstances, so it has to stay the same for the
// whole run; a function-local static gives that.
std::unique_ptr<SettingsModel>& Instance() {
  static std::unique_ptr<SettingsModel> instance;
  return instance;
}

// "Chinese Traditional" and "chinesetraditional" name the same language.
std::string Normalized(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == ' ' || c == '_' || c == '-') continue;
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII text,
    // hence the cast to unsigned char first.
    out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return out;
}

// Does nothing when no services or no quality callback are installed, so the record can be made
// without a renderer.
void ApplyQuality(int level) {
  if (GameServices::Installed() && GameServices::Current().applyQualityLevel) {
    GameServices::Current().applyQualityLevel(level);
  }
}

}  // namespace

SettingsModel* SettingsModel::I() {
  auto& instance = Instance();
  if (instance) return instance.get();
  auto settings = std::make_unique<SettingsModel>();
  engine::Prefs& prefs = GameServices::Prefs();
  bool loaded = false;
  if (prefs.HasKey(PrefsKey)) {
    std::string error;
    // Parsed into a separate record, so a text that fails halfway leaves no stray values among the
    // defaults.
    SettingsModel stored;
    if (engine::TryFromJson(prefs.GetString(PrefsKey), stored, &error)) {
      *settings = std::move(stored);
      settings->ClampLoaded();
      loaded = true;
    } else {
      engine::Log::Error("The stored settings cannot be read, using the defaults: " + error);
    }
  }
  if (!loaded) settings->SetInitialState();
  // Set after the record is filled, because StartLowOnSoftwareRenderer relies on it to tell a
  // default level from a stored one.
  settings->fromDefaults_ = !loaded;
  instance = std::move(settings);
  // The reset empties the holder, so the next I() reads the preferences again. Pointers from
  // earlier calls dangle after that.
  SingleInstances::Register(&Instance(), [] { Instance().reset(); });
  return instance.get();
}

void SettingsModel::SetInitialState() {
  const std::string systemLanguage = GameServices::Installed() ? GameServices::Current().systemLanguage : "";
  MusicVolume = 1;
  SfxVolume = 1;
  // Only a macOS desktop player starts at level 0; this build never runs as one.
  ChosenQualityLevel = 1;
  ShowLightsInEditMode = false;
  ShowHeatingInEditMode = false;
  IsFullscreen = true;
  // The current display mode becomes the chosen one; without a runtime, 1920 x 1080 at 60 stands
  // in.
  engine::Runtime* runtime = GameServices::Installed() ? GameServices::Current().runtime : nullptr;
  if (runtime) {
    const auto resolution = runtime->screen().currentResolution();
    ChosenResolutionWidth = resolution.width;
    ChosenResolutionHeight = resolution.height;
    ChosenRefreshRate = resolution.refreshRate;
  } else {
    ChosenResolutionWidth = 1920;
    ChosenResolutionHeight = 1080;
    ChosenRefreshRate = 60;
  }
  ChosenLanguage = LanguageFromSystemLanguage(systemLanguage);
  KeyboardType = KeyboardFromSystemLanguage(systemLanguage);
  TimeFormat = TimeFormatType::American;
  ApplyQuality(ChosenQualityLevel);
}

void SettingsModel::SetQuality(int level) {
  ChosenQualityLevel = level;
  ApplyQuality(level);
}

void SettingsModel::StartLowOnSoftwareRenderer(bool softwareRenderer) {
  if (softwareRenderer && fromDefaults_) SetQuality(0);
}

void SettingsModel::Save() const {
  engine::Prefs& prefs = GameServices::Prefs();
  prefs.SetString(PrefsKey, engine::ToJson(*this));
  if (!prefs.Save()) engine::Log::Error("The settings could not be written");
}

// Compares the normalized name, so "Chinese-Simplified" and plain "Chinese" both give
// ChineseSimplified. An empty or unlisted name gives English.
LanguageType SettingsModel::LanguageFromSystemLanguage(std::string_view systemLanguage) {
  const std::string name = Normalized(systemLanguage);
  if (name == "chinese" || name == "chinesesimplified") return Language::ChineseSimplified;
  if (name == "chinesetraditional") return Language::ChineseTraditional;
  if (name == "korean") return Language::Korean;
  if (name == "japanese") return Language::Japanese;
  if (name == "french") return Language::French;
  if (name == "german") return Language::German;
  if (name == "spanish") return Language::Spanish;
  if (name == "italian") return Language::Italian;
  if (name == "turkish") return Language::Turkish;
  if (name == "russian") return Language::Russian;
  if (name == "portuguese") return Language::Portuguese;
  return Language::English;
}

KeyboardType SettingsModel::KeyboardFromSystemLanguage(std::string_view systemLanguage) {
  return Normalized(systemLanguage) == "french" ? Keyboard::Azerty : Keyboard::Qwerty;
}

void SettingsModel::ClampLoaded() {
  bool clamped = false;
  auto volume = [&clamped](float& v) {
    // Tested before the range, since NaN fails both comparisons below and would slip through.
    // Infinity also becomes 0 here, not 1.
    if (!std::isfinite(v)) {
      v = 0;
      clamped = true;
    } else if (v < 0 || v > 1) {
      v = std::clamp(v, 0.0f, 1.0f);
      clamped = true;
    }
  };
  volume(MusicVolume);
  volume(SfxVolume);
  auto atLeast0 = [&clamped](int& v) {
    if (v < 0) {
      v = 0;
      clamped = true;
    }
  };
  atLeast0(ChosenQualityLevel);
  atLeast0(ChosenResolutionWidth);
  atLeast0(ChosenResolutionHeight);
  atLeast0(ChosenRefreshRate);
  // An enum read from the text may hold a number with no matching name; such a value gets the
  // fallback.
  auto known = [&clamped](auto& value, auto fallback) {
    if (engine::IsValidEnum(value)) return;
    value = fallback;
    clamped = true;
  };
  known(ChosenLanguage, Language::English);
  known(KeyboardType, Keyboard::Qwerty);
  known(TimeFormat, TimeFormatType::American);
  // One message covers the whole record, however many values were replaced.
  if (clamped) engine::Log::Error("The stored settings held values out of range; they were replaced");
}
