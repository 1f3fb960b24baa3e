/*
 * Builds the settings popup and the pause menu, and carries what the player picks in them to the
 * shared settings, the screen and the save. The template functions near the end lay out the
 * widgets and leave handles to them in the popup. The openers open a template and then call Setup,
 * which shows the present state and, in the settings popup, wires the controls. After that a
 * changed control runs a handler that reads the widget and writes SettingsModel; window changes go
 * on through RefreshScreen and language changes through LocalizationModel. Rows in the dropdowns
 * and toggles stand for enum values or list places by number, so their order must match on both
 * sides.
 */
#include "game/core/shell/SettingsScreens.h"

#include <algorithm>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/input/KeyCode.h"
#include "engine/io/Format.h"
#include "engine/render/Screen.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiControls.h"
#include "game/core/AllSavableModels.h"
#include "game/core/KeyBindUtil.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/shell/SaveLoadScreens.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/TavernController.h"
#include "game/ui/LocalizedLabel.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/ScreenLayout.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TransitionController.h"

namespace {

using engine::Vec2;
namespace L = ScreenLayout;

// The pause menu's column of buttons, from the panel's top.
constexpr float kPauseMenuFirstRow = 130;
constexpr float kPauseMenuRowHeight = 86;
// Measured from one button's top to the next: with a height of 86 it leaves a gap of 24. A step
// below the height would make the buttons overlap.
constexpr float kPauseMenuRowStep = 110;

// A label that is missing or already destroyed is passed over, so the other key caps still get
// their names.
void SetKeyName(const engine::Handle<engine::Text>& label, engine::KeyCode key) {
  if (engine::Text* t = label.get()) t->set_text(std::string(engine::KeyCodeName(key)));
}

engine::Color TabColour(bool selected) {
  VisualSettings* catalogue = VisualSettings::I();
  return selected ? catalogue->BuyGoldColor : catalogue->BoboGray;
}

}  // namespace

// ---- ControlSchemeRenderer ----------------------------------------------------------------------

void ControlSchemeRenderer::Refresh() {
  // The layout is read from the settings at each call, so KeyboardType must be written before
  // Refresh, as OnKeyboardTypeChange does.
  const KeyBindUtil::Bindings& keys = KeyBindUtil::ForLayout(SettingsModel::I()->KeyboardType);
  SetKeyName(cameraW, keys.CameraUpKey);
  SetKeyName(cameraA, keys.CameraLeftKey);
  SetKeyName(cameraS, keys.CameraDownKey);
  SetKeyName(cameraD, keys.CameraRightKey);
  SetKeyName(objectRotateLeft, keys.PropRotateLeftKey);
  SetKeyName(objectRotateRight, keys.PropRotateRightKey);
  SetKeyName(cameraRotateLeft, keys.CameraRotateLeftKey);
  SetKeyName(cameraRotateRight, keys.CameraRotateRightKey);
}

// ---- SettingsPopup ------------------------------------------------------------------------------

const char* SettingsPopup::LanguageName(LanguageType language) {
  // The order must follow the LanguageType values. LanguageRows fills the dropdown by this index
  // and OnLanguageChange casts the chosen row straight back to the enum.
  static constexpr const char* names[] = {"English",  "Русский",  "Español",   "Français",
                                          "Deutsch",  "Italiano", "Português", "Türkçe",
                                          "简体中文", "繁體中文", "日本語",    "한국어"};
  const int i = static_cast<int>(language);
  // A value outside the table gives an empty name instead of a read past its end: 11 is the last
  // valid index, 12 gives "".
  return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "";
}

// Needs the widgets' handles, so it runs after the popup has been opened from its template. It
// first shows the stored values without notifying and then subscribes the handlers; the other way
// round, filling in a control could run its handler. The flag is kept for OnLanguageChange, which
// acts differently in the main menu.
void SettingsPopup::Setup(bool mainMenu) {
  isMainMenu = mainMenu;
  SettingsModel& settings = *SettingsModel::I();
  if (auto* s = musicVolumeSlider.get()) s->SetValueWithoutNotify(settings.MusicVolume);
  if (auto* s = sfxVolumeSlider.get()) s->SetValueWithoutNotify(settings.SfxVolume);
  // A toggle's place in the list is its quality level: with ChosenQualityLevel 1, the second
  // toggle is the one set on.
  for (std::size_t i = 0; i < qualityToggles.size(); ++i) {
    if (auto* t = qualityToggles[i].get())
      t->SetIsOnWithoutNotify(static_cast<int>(i) == settings.ChosenQualityLevel);
  }
  if (auto* t = fullscreenToggle.get()) t->SetIsOnWithoutNotify(settings.IsFullscreen);

  if (auto* dropdown = resolutionsDropdown.get()) {
    const engine::Screen& screen = runtime().screen();
    const auto& list = screen.resolutions();
    // The selection starts from what the screen shows now, not from the stored choice, so the
    // dropdown agrees with the display even where the two differ.
    const engine::Screen::Resolution current = screen.currentResolution();
    dropdown->ClearOptions();
    int selected = 0;
    // The list is shown backwards: row k holds entry n - 1 - k, so of three modes row 0 is entry 2
    // and row 2 is entry 0. OnResolutionChange turns the row back with the same sum, and the two
    // must change together.
    for (int k = 0, n = static_cast<int>(list.size()); k < n; ++k) {
      const engine::Screen::Resolution& r = list[static_cast<std::size_t>(n - 1 - k)];
      // Some displays do not tell their rate (0): those modes show their size alone.
      dropdown->AddOption(r.refreshRate > 0
                              ? engine::Format("{0}x{1} {2}Hz", r.width, r.height, r.refreshRate)
                              : engine::Format("{0}x{1}", r.width, r.height));
      // A rate of 0 on either side counts as a match, since it cannot be told apart. If several
      // rows then match, the last one wins: with entries 1920x1080 at 60 and at 144 and an unknown
      // current rate, rows 0 (144) and 1 (60) both match and row 1 stays selected. Without a match
      // the selection is row 0.
      const bool sameRate =
          r.refreshRate <= 0 || current.refreshRate <= 0 || r.refreshRate == current.refreshRate;
      if (r.width == current.width && r.height == current.height && sameRate) selected = k;
    }
    dropdown->SetValueWithoutNotify(selected);
  }
  if (auto* d = languageDropdown.get()) d->SetValueWithoutNotify(static_cast<int>(settings.ChosenLanguage));
  if (auto* d = keyboardTypeDropdown.get()) d->SetValueWithoutNotify(static_cast<int>(settings.KeyboardType));
  if (auto* d = timeFormatDropdown.get()) d->SetValueWithoutNotify(static_cast<int>(settings.TimeFormat));

  // The controls answer only now, so that showing the values changed nothing.
  controls_.clear();
  // The subscriptions hold a handle, not a bare this, so a change that arrives after the popup is
  // gone does nothing.
  engine::Handle<SettingsPopup> self(this);
  // The value sent with the event is ignored; each handler reads its control through the popup's
  // handle instead. A control the popup lacks is skipped.
  auto bind = [&](auto* control, auto handler) {
    if (!control) return;
    controls_.push_back(control->onValueChanged().Subscribe([self, handler](const auto&) {
      if (SettingsPopup* p = self.get()) handler(*p);
    }));
  };
  bind(musicVolumeSlider.get(), [](SettingsPopup& p) { p.OnMusicVolumeProgressChanged(); });
  bind(sfxVolumeSlider.get(), [](SettingsPopup& p) { p.OnSfxVolumeProgressChanged(); });
  for (std::size_t i = 0; i < qualityToggles.size(); ++i) {
    engine::Toggle* toggle = qualityToggles[i].get();
    if (!toggle) continue;
    const int level = static_cast<int>(i);
    // Only a toggle that goes on sets the level. One that goes off is ignored, so a move from low
    // to high asks for level 2 and not for level 0 as well.
    controls_.push_back(toggle->onValueChanged().Subscribe([self, level](bool on) {
      if (SettingsPopup* p = self.get(); p && on) p->OnQualityValueChanged(level);
    }));
  }
  bind(fullscreenToggle.get(), [](SettingsPopup& p) { p.OnFullscreenToggleChange(); });
  bind(resolutionsDropdown.get(), [](SettingsPopup& p) { p.OnResolutionChange(); });
  bind(languageDropdown.get(), [](SettingsPopup& p) { p.OnLanguageChange(); });
  bind(keyboardTypeDropdown.get(), [](SettingsPopup& p) { p.OnKeyboardTypeChange(); });
  bind(timeFormatDropdown.get(), [](SettingsPopup& p) { p.OnTimeFormatTypeChange(); });

  // Brings the tab colours, the visible holder and selectedTab into step, whatever state the
  // template left them in.
  HandleTabChange(0);
  if (auto* r = controlSchemeRenderer.get()) r->Refresh();
}

// The subscriptions are dropped before the base class tears the popup down. The model is checked
// for null here, unlike in the handlers, so that the popup can also be destroyed when the model is
// already gone.
void SettingsPopup::OnDestroy() {
  controls_.clear();
  // Kept on closing too, so that a choice outlives a crash before the next save.
  if (SettingsModel* settings = SettingsModel::I()) settings->Save();
  Popup::OnDestroy();
}

// Index 0 is the general tab and 1 the controls tab. Both holders are switched on every call, so
// one tab never stays open behind the other; a third tab would need its own lines here, as index 2
// hides both.
void SettingsPopup::HandleTabChange(int index) {
  selectedTab = index;
  if (auto* t = tabTextGeneral.get()) t->set_color(TabColour(index == 0));
  if (auto* t = tabTextControls.get()) t->set_color(TabColour(index == 1));
  if (auto* o = holderGeneral.get()) o->SetActive(index == 0);
  if (auto* o = holderControls.get()) o->SetActive(index == 1);
}

void SettingsPopup::OnTabClick(int index) {
  HandleTabChange(index);
}

// Writes the model only. Saving is left to OnDestroy, so dragging the slider does not save at
// every step; the effects volume works the same way.
void SettingsPopup::OnMusicVolumeProgressChanged() {
  if (auto* s = musicVolumeSlider.get()) SettingsModel::I()->MusicVolume = s->value();
}

void SettingsPopup::OnSfxVolumeProgressChanged() {
  if (auto* s = sfxVolumeSlider.get()) SettingsModel::I()->SfxVolume = s->value();
}

void SettingsPopup::OnQualityValueChanged(int qualityLevel) {
  SettingsModel::I()->SetQuality(qualityLevel);
}

// Stores the screen's current mode along with the new flag, so that switching keeps the present
// size. With 1280x720 stored but 1920x1080 on screen, RefreshScreen would otherwise also change
// the size.
void SettingsPopup::OnFullscreenToggleChange() {
  SettingsModel& settings = *SettingsModel::I();
  if (auto* t = fullscreenToggle.get()) settings.IsFullscreen = t->isOn();
  const engine::Screen::Resolution current = runtime().screen().currentResolution();
  settings.ChosenResolutionWidth = current.width;
  settings.ChosenResolutionHeight = current.height;
  settings.ChosenRefreshRate = current.refreshRate;
  // Listeners are told once the settings are complete but before RefreshScreen, so during the
  // event the screen itself has not yet been set to the new mode.
  settings.OnScreenResolutionChanged.Invoke();
  RefreshScreen();
}

void SettingsPopup::OnResolutionChange() {
  engine::Dropdown* dropdown = resolutionsDropdown.get();
  const auto& list = runtime().screen().resolutions();
  if (!dropdown || list.empty()) return;
  const int k = dropdown->value();
  // Undoes the reversed order from Setup: with three modes, row 0 gives entry 2. The list is
  // fetched again here and may have changed length since, so the range check drops a row that no
  // longer fits: row 3 of three gives -1.
  const int entry = static_cast<int>(list.size()) - 1 - k;
  if (entry < 0 || entry >= static_cast<int>(list.size())) return;
  const engine::Screen::Resolution& chosen = list[static_cast<std::size_t>(entry)];
  SettingsModel& settings = *SettingsModel::I();
  settings.ChosenResolutionWidth = chosen.width;
  settings.ChosenResolutionHeight = chosen.height;
  settings.ChosenRefreshRate = chosen.refreshRate;
  settings.OnScreenResolutionChanged.Invoke();
  RefreshScreen();
}

// Applies the stored mode and the fullscreen flag together. A width or height of 0 or less counts
// as no choice: with 0x0 stored on a 1920x1080 screen at 60, that size and rate are kept and only
// the fullscreen flag comes from the settings.
void SettingsPopup::RefreshScreen() {
  const SettingsModel& settings = *SettingsModel::I();
  engine::Screen& screen = runtime().screen();
  // A mode whose rate the display does not tell (0) is still applied, at the current rate.
  if (settings.ChosenResolutionWidth <= 0 || settings.ChosenResolutionHeight <= 0) {
    const engine::Screen::Resolution current = screen.currentResolution();
    screen.SetResolution(current.width, current.height, settings.IsFullscreen, current.refreshRate);
  } else {
    // A negative stored rate is raised to 0 before it reaches the screen.
    screen.SetResolution(settings.ChosenResolutionWidth, settings.ChosenResolutionHeight,
                         settings.IsFullscreen, std::max(0, settings.ChosenRefreshRate));
  }
}

// The model is written first, so whatever reads ChosenLanguage while the labels change already
// finds the new language. Nothing is saved here.
void SettingsPopup::ApplyLanguage(LanguageType language) {
  SettingsModel::I()->ChosenLanguage = language;
  // Every open label follows at once.
  LocalizationModel::I()->ChangeLanguage(language);
}

// In the main menu the language changes at once. During a game the player is asked first, because
// accepting saves the game and leaves for the main menu. Until the answer comes, the dropdown
// shows the new language while the model still holds the old one.
void SettingsPopup::OnLanguageChange() {
  engine::Dropdown* dropdown = languageDropdown.get();
  if (!dropdown) return;
  const auto language = static_cast<LanguageType>(dropdown->value());
  // The row was cast to the enum unchecked, so a value with no language entry is turned away
  // before it can reach the settings.
  if (!FindLanguageInfo(language)) return;
  if (isMainMenu) {
    // The menu redraws in place; the settings reach the preferences when the game quits.
    ApplyLanguage(language);
    return;
  }
  if (!PopupOpener::I) return;
  auto* confirm =
      dynamic_cast<AreYouSurePopup*>(PopupOpener::I->OpenPopup(PopupTemplates::AreYouSurePopup()));
  if (!confirm) return;
  // The settings popup may be gone by the time the question is answered, so both answers reach it
  // through a handle. The runtime is captured on its own, so that accepting can still load the
  // scene without the popup.
  engine::Handle<SettingsPopup> self(this);
  engine::Runtime* rt = &runtime();
  confirm->Setup(
      LocalizationModel::GetText("settingsPopup_languageChangeQuestion"),
      [self, rt, language] {
        // The order matters: the game is saved while the tavern is still loaded, then the language
        // is set and the settings saved, and the scene change comes last.
        TavernController::SaveGame();
        if (SettingsPopup* p = self.get()) {
          p->ApplyLanguage(language);
        } else {
          // Does the work of ApplyLanguage without the popup, so an accepted change is kept even
          // if the settings were closed meanwhile.
          SettingsModel::I()->ChosenLanguage = language;
          LocalizationModel::I()->ChangeLanguage(language);
        }
        SettingsModel::I()->Save();
        rt->scenes().LoadScene(SceneIndices::MainMenu);
      },
      [self] {
        SettingsPopup* p = self.get();
        if (!p) return;
        // On refusal the dropdown returns to the language still in the model. It does so without
        // notifying, since a notified change would run OnLanguageChange and ask again.
        if (auto* d = p->languageDropdown.get())
          d->SetValueWithoutNotify(static_cast<int>(SettingsModel::I()->ChosenLanguage));
      });
}

void SettingsPopup::OnKeyboardTypeChange() {
  if (auto* d = keyboardTypeDropdown.get()) {
    const auto type = static_cast<KeyboardType>(d->value());
    // A row that is no valid KeyboardType leaves the stored layout as it was. The key caps are
    // redrawn either way, from the model and not from the dropdown.
    if (engine::IsValidEnum(type)) SettingsModel::I()->KeyboardType = type;
  }
  if (auto* r = controlSchemeRenderer.get()) r->Refresh();
}

void SettingsPopup::OnTimeFormatTypeChange() {
  if (auto* d = timeFormatDropdown.get()) {
    // The row number is the enum value, so the "12h" and "24h" rows in LanguageRows must keep the
    // order of TimeFormatType.
    const auto format = static_cast<SettingsModel::TimeFormatType>(d->value());
    if (engine::IsValidEnum(format)) SettingsModel::I()->TimeFormat = format;
  }
}

// ---- PauseMenuPopup -----------------------------------------------------------------------------

void PauseMenuPopup::Setup(TransitionController* transition) {
  transitionController = engine::Handle<TransitionController>(transition);
  // Must come before LayOutButtons, which leaves out inactive buttons and so closes the gap where
  // this one would stand.
  if (auto* b = skipTutorialButton.get()) b->object().SetActive(!TutorialModel::I()->IsFinished);
  LayOutButtons();
}

// Stacks the active buttons, puts the two link buttons under them and fits the panel's height.
// With all six buttons y ends at 130 + 6 * 110 = 790, the links stand at 810 and the panel is 920
// high; with the skip button hidden these are 680, 700 and 810. Call it again whenever a button is
// shown or hidden.
void PauseMenuPopup::LayOutButtons() {
  float y = kPauseMenuFirstRow;
  for (const auto& handle : menuButtons) {
    engine::Button* b = handle.get();
    if (!b || !b->object().activeSelf()) continue;
    L::Place(b->rectTransform(), 110, y, 420, kPauseMenuRowHeight);
    y += kPauseMenuRowStep;
  }
  const float links = y + 20;
  if (auto* b = discordButton.get()) L::Place(b->rectTransform(), 110, links, 200, 70);
  if (auto* b = qqButton.get()) L::Place(b->rectTransform(), 330, links, 200, 70);
  if (auto* panel = holderRectTransform.get()) panel->set_sizeDelta(Vec2(640, links + 70 + 40));
}

void PauseMenuPopup::ResumeClick() {
  SoundManager::PlayButtonClick();
  Close();
}

void PauseMenuPopup::OpenSettingsPopup() {
  SoundManager::PlayButtonClick();
  // False marks the popup as opened during a game, so a language change there asks before it
  // leaves the tavern.
  PopupUtility::OpenSettingsPopup(false);
}

void PauseMenuPopup::OpenSaveGamePopup() {
  SoundManager::PlayButtonClick();
  PopupUtility::OpenSaveGamePopup();
}

void PauseMenuPopup::OpenLoadGamePopup() {
  SoundManager::PlayButtonClick();
  PopupUtility::OpenLoadGamePopup(transitionController.get(), false);
}

void PauseMenuPopup::SkipTutorial() {
  SoundManager::PlayButtonClick();
  // Set before SaveGame, so that the save runs with the tutorial already finished; the autosave is
  // loaded only after that.
  TutorialModel::I()->IsFinished = true;
  TavernController::SaveGame();
  // The clock stood still through the tutorial: the reloaded tavern goes on with the day the player
  // skipped into, not at the end of a day that never ran (a loaded game waits for the next day).
  const TimeModel clock = *TimeModel::I();
  // The clock is captured as a copy, because the reload may overwrite the live model before the
  // callback reads it.
  SaveLoadScreens::LoadAndOpenTavern(runtime(), transitionController.get(),
                                     AllSavableModels::AutoSaveFileName, "Skip tutorial", {}, [clock] {
                                       // The model is looked up afresh instead of being held
                                       // across the reload. Only these three day fields are put
                                       // back; the callback leaves the rest of the clock as it
                                       // finds it.
                                       if (TimeModel* time = TimeModel::I()) {
                                         time->DayTimer = clock.DayTimer;
                                         time->IsDayEnded = clock.IsDayEnded;
                                         time->IsWaitingForNewDay = clock.IsWaitingForNewDay;
                                       }
                                     });
}

void PauseMenuPopup::ExitGame() {
  SoundManager::PlayButtonClick();
  // The save has to come before the scene change, while the tavern's state is still there to be
  // written.
  TavernController::SaveGame();
  runtime().scenes().LoadScene(SceneIndices::MainMenu);
}

void PauseMenuPopup::OnDiscordClick() {
  PopupUtility::OpenDiscord();
}

void PauseMenuPopup::OnQQClick() {
  PopupUtility::OpenQQ();
}

// ---- Openers ------------------------------------------------------------------------------------

Popup* PopupUtility::OpenSettingsPopup(bool isMainMenu) {
  // Gives null when there is no popup opener, so callers must allow for it. Setup runs after
  // OpenPopup because it works on the opened popup's own widgets, not on the template.
  if (!PopupOpener::I) return nullptr;
  Popup* opened = PopupOpener::I->OpenPopup(SettingsScreens::SettingsPopupTemplate());
  if (auto* popup = dynamic_cast<SettingsPopup*>(opened)) popup->Setup(isMainMenu);
  return opened;
}

Popup* PopupUtility::OpenPauseMenuPopup(TransitionController* transitionController) {
  if (!PopupOpener::I) return nullptr;
  Popup* opened = PopupOpener::I->OpenPopup(SettingsScreens::PauseMenuPopupTemplate());
  // Setup hides the skip button if need be and lays the column out again for this opening; the
  // template's own layout counts all the buttons.
  if (auto* popup = dynamic_cast<PauseMenuPopup*>(opened)) popup->Setup(transitionController);
  return opened;
}

// ---- Templates ----------------------------------------------------------------------------------

namespace SettingsScreens {

namespace {

// Every settings dropdown gets the same 420 by 60 box; the caller must keep the returned reference
// in a handle if the popup is to reach it later.
engine::Dropdown& Dropdown(engine::Object& parent, const char* name, std::vector<std::string> options,
                           float x, float y) {
  engine::Dropdown& d = engine::UiControls::CreateDropdown(L::Context(), parent, options, name);
  L::Place(L::RectOf(d.object()), x, y, 420, 60);
  return d;
}

// A description label on the left of a settings row.
void RowLabel(engine::Object& parent, const char* name, const char* key, float y) {
  // The label spans 40 to 420, which leaves 20 before the controls that start at 440.
  L::Label(parent, name, key, 30, 40, y, 380, 60, engine::TextAnchor::MiddleLeft);
}

// Makes the cap image with the text as its child and returns the text, not the cap. The name is
// filled in afterwards, by SetKeyName for layout keys or by FixedKey for the others.
engine::Text& KeyCap(engine::Object& parent, const char* name, float x, float y) {
  engine::Image& cap =
      engine::UiControls::CreateImage(L::Context(), parent, "ui/button", std::string(name) + "Cap");
  cap.set_type(engine::Image::Type::Sliced);
  // The cap is only a picture of a key, so it must not catch the pointer.
  cap.set_raycastTarget(false);
  L::Place(cap.rectTransform(), x, y, 70, 56);
  engine::Text& text = L::Label(cap.object(), name, "", 28, 0, 0, 70, 56);
  text.set_color(engine::UiControls::kCream);
  return text;
}

void FixedKey(engine::Object& parent, const char* name, const char* keyName, float x, float y, float w = 70) {
  engine::Text& t = KeyCap(parent, name, x, y);
  t.set_text(keyName);
  // Relies on KeyCap making the text a direct child of the cap. Cap and text are both widened to
  // w: "Space" at 150 would otherwise keep a text box of 70 inside the wider cap.
  L::Place(L::RectOf(*t.object().parent()), x, y, w, 56);
  L::Place(t.rectTransform(), 0, 0, w, 56);
}

// ---- The settings popup's sections ----

void SettingsTabs(engine::Object& panel, SettingsPopup& popup) {
  engine::Button& tabGeneral = L::Button(panel, "TabGeneral", "settingsPopup_tab_general", 250, 110, 280, 70);
  engine::Button& tabControls =
      L::Button(panel, "TabControls", "settingsPopup_tab_controls", 570, 110, 280, 70);
  // The labels are kept, not the buttons, because HandleTabChange shows the selected tab by its
  // text colour alone.
  popup.tabTextGeneral = engine::Handle<engine::Text>(L::ButtonLabel(tabGeneral));
  popup.tabTextControls = engine::Handle<engine::Text>(L::ButtonLabel(tabControls));
  engine::Handle<SettingsPopup> self(&popup);
  L::OnClick(tabGeneral, [self] {
    if (auto* p = self.get()) p->OnTabClick(0);
  });
  L::OnClick(tabControls, [self] {
    if (auto* p = self.get()) p->OnTabClick(1);
  });
}

// A tab's rows, under the tab plaques.
engine::Object& SettingsTab(engine::Object& panel, const char* name) {
  engine::Object& tab = panel.runtime().CreateObject(name, &panel);
  // Both tabs take the same rectangle, so only one may be active at a time. Rows are placed
  // relative to it: a row at 560 with a height of 60 ends at 620 and still fits the 660.
  L::Place(L::RectOf(tab), 40, 200, 1020, 660);
  return tab;
}

void VolumeRows(engine::Object& general, SettingsPopup& popup) {
  engine::UiContext& ui = L::Context();
  // Rows in this tab step by 70, from 0 here to 490 for the time format, so the next free row is
  // at 560.
  RowLabel(general, "MusicVolumeLabel", "settingsPopup_musicVolume", 0);
  engine::Slider& music = engine::UiControls::CreateSlider(ui, general, "MusicVolumeSlider");
  L::Place(L::RectOf(music.object()), 440, 14, 420, 36);
  popup.musicVolumeSlider = engine::Handle<engine::Slider>(&music);
  RowLabel(general, "SfxVolumeLabel", "settingsPopup_sfxVolume", 70);
  engine::Slider& sfx = engine::UiControls::CreateSlider(ui, general, "SfxVolumeSlider");
  L::Place(L::RectOf(sfx.object()), 440, 84, 420, 36);
  popup.sfxVolumeSlider = engine::Handle<engine::Slider>(&sfx);
}

void QualityRow(engine::Object& general, SettingsPopup& popup) {
  RowLabel(general, "QualityLabel", "settingsPopup_quality", 140);
  auto& group = general.AddComponent<engine::ToggleGroup>();
  // The order of the keys sets the level: toggle 0 is low and 2 is high, and Setup and
  // OnQualityValueChanged count on the same order in qualityToggles.
  const char* qualityKeys[] = {"settingsPopup_low", "settingsPopup_medium", "settingsPopup_high"};
  for (int i = 0; i < 3; ++i) {
    engine::Toggle& t =
        engine::UiControls::CreateToggle(L::Context(), general, "", "QualityToggle" + std::to_string(i));
    // The toggles start at 440, 630 and 820; the last ends at 1000, inside the tab's 1020.
    L::Place(L::RectOf(t.object()), 440.0f + 190.0f * static_cast<float>(i), 146, 180, 48);
    if (engine::Text* label = t.GetComponentInChildren<engine::Text>(true))
      label->object().AddComponent<LocalizedLabel>(qualityKeys[i]);
    t.set_group(&group);
    popup.qualityToggles.emplace_back(&t);
  }
}

void WindowRows(engine::Object& general, SettingsPopup& popup) {
  RowLabel(general, "FullscreenLabel", "settingsPopup_fullscreen", 210);
  engine::Toggle& fullscreen =
      engine::UiControls::CreateToggle(L::Context(), general, "", "FullscreenToggle");
  L::Place(L::RectOf(fullscreen.object()), 440, 216, 80, 48);
  popup.fullscreenToggle = engine::Handle<engine::Toggle>(&fullscreen);

  RowLabel(general, "ResolutionLabel", "settingsPopup_resolution", 280);
  // Created without options, since Setup fills in the modes of the display each time the popup
  // opens.
  popup.resolutionsDropdown =
      engine::Handle<engine::Dropdown>(&Dropdown(general, "ResolutionsDropdown", {}, 440, 280));
}

void LanguageRows(engine::Object& general, SettingsPopup& popup) {
  RowLabel(general, "LanguageLabel", "settingsPopup_language", 350);
  std::vector<std::string> languages;
  // The count must equal the number of names in LanguageName: a higher one would add blank rows, a
  // lower one would leave the last languages out of reach.
  for (int i = 0; i < 12; ++i)
    languages.emplace_back(SettingsPopup::LanguageName(static_cast<LanguageType>(i)));
  popup.languageDropdown =
      engine::Handle<engine::Dropdown>(&Dropdown(general, "LanguageDropdown", languages, 440, 350));

  RowLabel(general, "KeyboardTypeLabel", "settingsPopup_keyboardType", 420);
  // The rows must follow the KeyboardType values, as the chosen row is cast to that type.
  popup.keyboardTypeDropdown = engine::Handle<engine::Dropdown>(
      &Dropdown(general, "KeyboardTypeDropdown", {"QWERTY", "AZERTY", "QWERTZ"}, 440, 420));

  RowLabel(general, "TimeFormatLabel", "settingsPopup_timeFormat", 490);
  popup.timeFormatDropdown =
      engine::Handle<engine::Dropdown>(&Dropdown(general, "TimeFormatDropdown", {"12h", "24h"}, 440, 490));
}

// The keys that follow the keyboard's layout: the scheme renderer names them.
void LayoutKeyRows(engine::Object& controls, ControlSchemeRenderer& scheme) {
  RowLabel(controls, "MoveCameraLabel", "controlSchemeRenderer_moveCamera", 0);
  // The caps stand like the keys on a keyboard, one above three. Their names mark the place only;
  // the letter shown comes from the bindings when ControlSchemeRenderer refreshes.
  scheme.cameraW = engine::Handle<engine::Text>(&KeyCap(controls, "CameraW", 520, 0));
  scheme.cameraA = engine::Handle<engine::Text>(&KeyCap(controls, "CameraA", 440, 62));
  scheme.cameraS = engine::Handle<engine::Text>(&KeyCap(controls, "CameraS", 520, 62));
  scheme.cameraD = engine::Handle<engine::Text>(&KeyCap(controls, "CameraD", 600, 62));
  RowLabel(controls, "RotateCameraLabel", "controlSchemeRenderer_rotateCamera", 140);
  scheme.cameraRotateLeft = engine::Handle<engine::Text>(&KeyCap(controls, "CameraRotateLeft", 440, 142));
  scheme.cameraRotateRight = engine::Handle<engine::Text>(&KeyCap(controls, "CameraRotateRight", 520, 142));
  RowLabel(controls, "RotateObjectLabel", "controlSchemeRenderer_rotateObject", 210);
  scheme.objectRotateLeft = engine::Handle<engine::Text>(&KeyCap(controls, "ObjectRotateLeft", 440, 212));
  scheme.objectRotateRight = engine::Handle<engine::Text>(&KeyCap(controls, "ObjectRotateRight", 520, 212));
}

// These key names are written here as plain text and do not come from KeyBindUtil, so a changed
// binding must be changed here by hand. The rows go on from LayoutKeyRows, which ends with the row
// at 210.
void FixedKeyRows(engine::Object& controls) {
  RowLabel(controls, "ChangeFloorLabel", "controlSchemeRenderer_changeFloor", 280);
  FixedKey(controls, "FloorUp", "R", 440, 282);
  FixedKey(controls, "FloorDown", "F", 520, 282);
  RowLabel(controls, "ControlTimeLabel", "controlSchemeRenderer_controlTime", 350);
  FixedKey(controls, "TimeKeys", "1 2 3", 440, 352, 150);
  RowLabel(controls, "QuickPauseLabel", "controlSchemeRenderer_quickPause", 420);
  FixedKey(controls, "QuickPause", "Space", 440, 422, 150);
  RowLabel(controls, "PauseMenuLabel", "controlSchemeRenderer_pauseMenu", 490);
  FixedKey(controls, "PauseMenuKey", "Esc", 440, 492, 110);
  RowLabel(controls, "DeleteObjectLabel", "controlSchemeRenderer_deleteObject", 560);
  FixedKey(controls, "DeleteKey", "Delete", 440, 562, 150);
}

// ---- The pause menu's sections ----

// The column of menu plaques; LayOutButtons stacks them.
void PauseMenuButtons(engine::Object& panel, PauseMenuPopup& popup) {
  struct Entry {
    const char* name;
    const char* key;
    void (PauseMenuPopup::*handler)();
  };
  // The order of this table is the order on screen, because LayOutButtons walks menuButtons from
  // first to last.
  const Entry entries[] = {
      {"ResumeButton", "pauseMenuPopup_resume", &PauseMenuPopup::ResumeClick},
      {"SettingsButton", "pauseMenuPopup_settings", &PauseMenuPopup::OpenSettingsPopup},
      {"SaveGameButton", "pauseMenuPopup_saveGame", &PauseMenuPopup::OpenSaveGamePopup},
      {"LoadGameButton", "pauseMenuPopup_loadGame", &PauseMenuPopup::OpenLoadGamePopup},
      {"SkipTutorialButton", "pauseMenuPopup_skipTutorial", &PauseMenuPopup::SkipTutorial},
      {"ExitGameButton", "pauseMenuPopup_exitGame", &PauseMenuPopup::ExitGame},
  };
  for (const Entry& e : entries) {
    // The y of 0 is only a start; LayOutButtons gives each button its row.
    engine::Button& b = L::Button(panel, e.name, e.key, 110, 0, 420, kPauseMenuRowHeight, 34);
    L::OnClick(b, popup, e.handler);
    // The skip button is also kept on its own, so that Setup can hide it once the tutorial is
    // finished. It stays in menuButtons too, or it would get no row.
    if (e.handler == &PauseMenuPopup::SkipTutorial)
      popup.skipTutorialButton = engine::Handle<engine::Button>(&b);
    popup.menuButtons.emplace_back(&b);
  }
}

void CommunityButtons(engine::Object& panel, PauseMenuPopup& popup) {
  // Two buttons of 200 with a gap of 20 span 110 to 530, the same width as the menu column. Their
  // height on the panel is set by LayOutButtons.
  engine::Button& discord = L::Button(panel, "DiscordButton", "", 110, 0, 200, 70, 26);
  engine::Button& qq = L::Button(panel, "QQButton", "", 330, 0, 200, 70, 26);
  if (engine::Text* t = L::ButtonLabel(discord)) t->set_text("Discord");
  if (engine::Text* t = L::ButtonLabel(qq)) t->set_text("QQ");
  L::OnClick(discord, popup, &PauseMenuPopup::OnDiscordClick);
  L::OnClick(qq, popup, &PauseMenuPopup::OnQQClick);
  popup.discordButton = engine::Handle<engine::Button>(&discord);
  popup.qqButton = engine::Handle<engine::Button>(&qq);
}

}  // namespace

// The builder makes the widgets and stores their handles but sets no values; those come from
// Setup.
const engine::Prefab& SettingsPopupTemplate() {
  return PopupTemplates::Register<SettingsPopup>(
      PopupTemplates::SettingsPopup(), Vec2(1100, 900),
      [](engine::Object&, SettingsPopup& popup, engine::Object& panel) {
        L::Label(panel, "Title", "settingsPopup_title", 46, 150, 30, 800, 70);
        SettingsTabs(panel, popup);

        engine::Object& general = SettingsTab(panel, "HolderGeneral");
        popup.holderGeneral = general.handle();
        VolumeRows(general, popup);
        QualityRow(general, popup);
        WindowRows(general, popup);
        LanguageRows(general, popup);

        engine::Object& controls = SettingsTab(panel, "HolderControls");
        popup.holderControls = controls.handle();
        // The renderer sits on the holder that starts hidden. Refresh is called directly through
        // the handle, so the caps can be named before the tab is ever shown.
        auto& scheme = controls.AddComponent<ControlSchemeRenderer>();
        popup.controlSchemeRenderer = engine::Handle<ControlSchemeRenderer>(&scheme);
        LayoutKeyRows(controls, scheme);
        FixedKeyRows(controls);
        // Leaves just the general tab visible, which agrees with the tab 0 that Setup selects.
        controls.SetActive(false);
      });
}

const engine::Prefab& PauseMenuPopupTemplate() {
  return PopupTemplates::Register<PauseMenuPopup>(
      PopupTemplates::PauseMenuPopup(), Vec2(640, 920),
      [](engine::Object&, PauseMenuPopup& popup, engine::Object& panel) {
        L::Label(panel, "Title", "pauseMenuPopup_title", 46, 80, 36, 480, 70);
        PauseMenuButtons(panel, popup);
        CommunityButtons(panel, popup);
        // Needs both groups of buttons in place, as it also positions the links. With all six menu
        // buttons active it arrives at the 920 given above as the panel's height.
        popup.LayOutButtons();
      });
}

}  // namespace SettingsScreens
