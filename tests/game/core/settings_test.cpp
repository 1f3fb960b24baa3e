/*
 * Covers how the settings record is created, repaired and stored, and how key bindings follow it.
 * SettingsModel::I() builds the record on first use from the stored preference text or, without
 * one, from the device's language, and then keeps returning the same object. Each test therefore
 * sets up the test services before its first call to I(). Later changes are made on the object
 * itself and reach the preference file through Save. The last two tests create their services
 * themselves instead of using the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "engine/io/Prefs.h"
#include "game/core/KeyBindUtil.h"
#include "game/core/SettingsModel.h"
#include "game/localisation/Language.h"
#include "tests/support/GameTestServices.h"

namespace {

using Language = LanguageType;
using Keyboard = KeyboardType;
using engine::KeyCode;

class Settings : public ::testing::Test {
 protected:
  testsupport::GameTestServices services;
};

struct FirstStartCase {
  const char* systemLanguage;
  Language language;
  Keyboard keyboard;
};

class FirstStart : public Settings, public ::testing::WithParamInterface<FirstStartCase> {};

TEST_P(FirstStart, TakesLanguageAndLayoutFromTheDevice) {
  const FirstStartCase c = GetParam();
  services.services().systemLanguage = c.systemLanguage;
  std::vector<int> applied;
  // Records each level passed on, so the test can check that the default was applied exactly once.
  services.services().applyQualityLevel = [&applied](int level) { applied.push_back(level); };

  const SettingsModel& settings = *SettingsModel::I();
  EXPECT_EQ(settings.ChosenLanguage, c.language);
  EXPECT_EQ(settings.KeyboardType, c.keyboard);
  EXPECT_EQ(settings.TimeFormat, SettingsModel::TimeFormatType::American);
  EXPECT_EQ(settings.MusicVolume, 1.0f);
  EXPECT_EQ(settings.SfxVolume, 1.0f);
  EXPECT_EQ(settings.ChosenQualityLevel, 1);
  EXPECT_TRUE(settings.IsFullscreen);
  EXPECT_FALSE(settings.ShowLightsInEditMode);
  EXPECT_FALSE(settings.ShowHeatingInEditMode);
  EXPECT_GT(settings.ChosenResolutionWidth, 0);
  EXPECT_EQ(applied, std::vector<int>{1}) << "the default quality is applied at once";
  // A second call returns the same object and applies the quality no second time, so references to
  // the record stay usable.
  EXPECT_EQ(SettingsModel::I(), &settings);
}

// French is the one language here that changes the layout; German still starts with Qwerty.
// "Chinese" without a variant counts as simplified, while traditional is expected with a space in
// its name. A language without a translation, such as Dutch, and an empty name both give English.
INSTANTIATE_TEST_SUITE_P(
    Devices, FirstStart,
    ::testing::Values(FirstStartCase{"German", Language::German, Keyboard::Qwerty},
                      FirstStartCase{"French", Language::French, Keyboard::Azerty},
                      FirstStartCase{"Chinese", Language::ChineseSimplified, Keyboard::Qwerty},
                      FirstStartCase{"ChineseSimplified", Language::ChineseSimplified, Keyboard::Qwerty},
                      FirstStartCase{"Chinese Traditional", Language::ChineseTraditional, Keyboard::Qwerty},
                      FirstStartCase{"Korean", Language::Korean, Keyboard::Qwerty},
                      FirstStartCase{"Japanese", Language::Japanese, Keyboard::Qwerty},
                      FirstStartCase{"Spanish", Language::Spanish, Keyboard::Qwerty},
                      FirstStartCase{"Italian", Language::Italian, Keyboard::Qwerty},
                      FirstStartCase{"Turkish", Language::Turkish, Keyboard::Qwerty},
                      FirstStartCase{"Russian", Language::Russian, Keyboard::Qwerty},
                      FirstStartCase{"Portuguese", Language::Portuguese, Keyboard::Qwerty},
                      FirstStartCase{"Dutch", Language::English, Keyboard::Qwerty},
                      FirstStartCase{"", Language::English, Keyboard::Qwerty}));

// Once a text is stored, the first-start defaults no longer fill its gaps. Fullscreen and quality,
// true and 1 on a first start, become false and 0 here, so a newly added setting reads as zero
// from older stored texts.
TEST_F(Settings, AStoredTextWithMissingKeysGivesZeroValues) {
  services.prefs().SetString("SettingsModel", R"({"MusicVolume":0.25})");
  const SettingsModel& settings = *SettingsModel::I();
  EXPECT_EQ(settings.MusicVolume, 0.25f);
  EXPECT_EQ(settings.SfxVolume, 0.0f);
  EXPECT_EQ(settings.ChosenQualityLevel, 0);
  EXPECT_FALSE(settings.IsFullscreen);
  EXPECT_EQ(settings.ChosenResolutionWidth, 0);
  EXPECT_EQ(settings.ChosenLanguage, Language::English);
  EXPECT_EQ(settings.KeyboardType, Keyboard::Qwerty);
}

TEST_F(Settings, SaveWritesTheRecordUnderItsKeyAndReadsBack) {
  services.services().systemLanguage = "French";
  SettingsModel* settings = SettingsModel::I();
  settings->SfxVolume = 0.5f;
  settings->ChosenLanguage = Language::Japanese;
  settings->SetQuality(3);
  settings->Save();

  const std::string stored = services.prefs().GetString("SettingsModel");
  const auto document = engine::ordered_json::parse(stored);
  std::vector<std::string> keys;
  for (const auto& item : document.items())
    keys.push_back(item.key());
  EXPECT_EQ(keys,
            (std::vector<std::string>{"MusicVolume", "SfxVolume", "ChosenQualityLevel",
                                      "ShowLightsInEditMode", "ShowHeatingInEditMode", "IsFullscreen",
                                      "ChosenResolutionWidth", "ChosenResolutionHeight", "ChosenRefreshRate",
                                      "ChosenLanguage", "KeyboardType", "TimeFormat"}));
  EXPECT_EQ(document["SfxVolume"], 0.5);
  EXPECT_EQ(document["ChosenQualityLevel"], 3);
  EXPECT_EQ(document["ChosenLanguage"], 10);
  // Still 1, Azerty, from the French device: choosing Japanese afterwards changes the language but
  // not the layout.
  EXPECT_EQ(document["KeyboardType"], 1);
  EXPECT_FALSE(services.prefs().HasUnsavedChanges()) << "the preference file is written";

  // A separate object on the same file, so the text must come from disk and not from the memory of
  // the first one.
  engine::Prefs reread(services.prefs().file());
  ASSERT_TRUE(reread.Load());
  EXPECT_EQ(reread.GetString("SettingsModel"), stored);
}

TEST_F(Settings, AStoredTextThatIsNotJsonGivesTheDefaults) {
  services.services().systemLanguage = "Italian";
  services.prefs().SetString("SettingsModel", "{not json");
  engine::LogCapture log;
  EXPECT_EQ(SettingsModel::I()->ChosenLanguage, Language::Italian);
  EXPECT_EQ(SettingsModel::I()->MusicVolume, 1.0f);
  // I() was called twice but logged once, so the text is not parsed again after it has failed.
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
}

TEST_F(Settings, StoredValuesOutOfRangeAreClamped) {
  // The volume is cut to its maximum of 1, while the two enum values fall back to English and
  // Qwerty and not to the nearest valid entry. Three bad values together give one error.
  services.prefs().SetString("SettingsModel", R"({"MusicVolume":7,"ChosenLanguage":40,"KeyboardType":-1})");
  engine::LogCapture log;
  const SettingsModel& clamped = *SettingsModel::I();
  EXPECT_EQ(clamped.MusicVolume, 1.0f);
  EXPECT_EQ(clamped.ChosenLanguage, Language::English);
  EXPECT_EQ(clamped.KeyboardType, Keyboard::Qwerty);
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
}

TEST(SettingsQuality, ASoftwareRendererStartsAtLowUnlessALevelWasStored) {
  struct Case {
    const char* stored;  // none: a first start
    bool software;
    int level;
  };
  // A stored level wins over the software renderer, as with 2 in the third case. Text that cannot
  // be parsed holds no level, so it counts as a first start and is lowered to 0.
  const Case cases[] = {
      {nullptr, true, 0},
      {nullptr, false, 1},
      {R"({"ChosenQualityLevel":2})", true, 2},
      {"{not json", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored ? c.stored : "first start") + (c.software ? ", software" : ", GPU"));
    // Created anew for each case, since the settings record is kept after its first use.
    testsupport::GameTestServices fresh;
    if (c.stored) fresh.prefs().SetString("SettingsModel", c.stored);
    std::vector<int> applied;
    fresh.services().applyQualityLevel = [&applied](int level) { applied.push_back(level); };
    engine::LogCapture log;
    SettingsModel* settings = SettingsModel::I();
    // Drops the level applied while the record was created, so that what remains comes from
    // StartLowOnSoftwareRenderer alone.
    applied.clear();
    settings->StartLowOnSoftwareRenderer(c.software);
    EXPECT_EQ(settings->ChosenQualityLevel, c.level);
    // Lowering must also apply level 0 at once. When the level is kept, nothing may be applied
    // again.
    EXPECT_EQ(applied, c.level == 0 ? std::vector<int>{0} : std::vector<int>{});
  }
}

TEST(KeyBindings, FollowTheKeyboardLayout) {
  struct Row {
    Keyboard layout;
    KeyBindUtil::Bindings keys;
  };
  // Each row lists the keys for up, down, left, right, rotate left and right, then prop rotate
  // left and right. The aim is the same position on the keyboard: W for up on Qwerty is Z on
  // Azerty, and Z for turning a prop left is Y on Qwertz.
  const Row rows[] = {
      {Keyboard::Qwerty,
       {KeyCode::W, KeyCode::S, KeyCode::A, KeyCode::D, KeyCode::Q, KeyCode::E, KeyCode::Z, KeyCode::X}},
      {Keyboard::Azerty,
       {KeyCode::Z, KeyCode::S, KeyCode::Q, KeyCode::D, KeyCode::A, KeyCode::E, KeyCode::W, KeyCode::X}},
      {Keyboard::Qwertz,
       {KeyCode::W, KeyCode::S, KeyCode::A, KeyCode::D, KeyCode::Q, KeyCode::E, KeyCode::Y, KeyCode::X}},
  };
  testsupport::GameTestServices services;
  for (const Row& row : rows) {
    // Changed on the shared record without a Save. The bindings are looked up at each call, so the
    // new layout counts at once.
    SettingsModel::I()->KeyboardType = row.layout;
    const auto& k = row.keys;
    EXPECT_EQ(KeyBindUtil::CameraUpKey(), k.CameraUpKey);
    EXPECT_EQ(KeyBindUtil::CameraDownKey(), k.CameraDownKey);
    EXPECT_EQ(KeyBindUtil::CameraLeftKey(), k.CameraLeftKey);
    EXPECT_EQ(KeyBindUtil::CameraRightKey(), k.CameraRightKey);
    EXPECT_EQ(KeyBindUtil::CameraRotateLeftKey(), k.CameraRotateLeftKey);
    EXPECT_EQ(KeyBindUtil::CameraRotateRightKey(), k.CameraRotateRightKey);
    EXPECT_EQ(KeyBindUtil::PropRotateLeftKey(), k.PropRotateLeftKey);
    EXPECT_EQ(KeyBindUtil::PropRotateRightKey(), k.PropRotateRightKey);
  }
}

}  // namespace
