#pragma once

// The settings popup (general and controls tabs), the key list of the controls tab, the pause menu
// and the unused upgrade popup kind.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/localisation/Language.h"
#include "game/ui/Popup.h"

namespace engine {
class Button;
class Dropdown;
class Object;
class Slider;
class Text;
class Toggle;
struct Prefab;
}  // namespace engine
class TransitionController;

class ControlSchemeRenderer : public engine::Component {
 public:
  engine::Handle<engine::Text> cameraW;
  engine::Handle<engine::Text> cameraA;
  engine::Handle<engine::Text> cameraS;
  engine::Handle<engine::Text> cameraD;
  engine::Handle<engine::Text> objectRotateLeft;
  engine::Handle<engine::Text> objectRotateRight;
  engine::Handle<engine::Text> cameraRotateLeft;
  engine::Handle<engine::Text> cameraRotateRight;

  // The key names of the chosen keyboard layout.
  void Refresh();
};

class SettingsPopup : public Popup {
 public:
  engine::Handle<engine::Slider> musicVolumeSlider;
  engine::Handle<engine::Slider> sfxVolumeSlider;
  std::vector<engine::Handle<engine::Toggle>> qualityToggles;
  engine::Handle<engine::Toggle> fullscreenToggle;
  engine::Handle<engine::Dropdown> resolutionsDropdown;
  engine::Handle<engine::Dropdown> languageDropdown;
  engine::Handle<engine::Dropdown> keyboardTypeDropdown;
  engine::Handle<engine::Dropdown> timeFormatDropdown;
  engine::Handle<engine::Object> holderGeneral;
  engine::Handle<engine::Object> holderControls;
  engine::Handle<engine::Text> tabTextGeneral;
  engine::Handle<engine::Text> tabTextControls;
  engine::Handle<ControlSchemeRenderer> controlSchemeRenderer;

  bool isMainMenu = false;
  int selectedTab = 0;

  // Shows the settings without firing any control's change.
  void Setup(bool isMainMenu);

  void OnMusicVolumeProgressChanged();
  void OnSfxVolumeProgressChanged();
  void OnQualityValueChanged(int qualityLevel);
  void OnFullscreenToggleChange();
  void OnResolutionChange();
  void OnLanguageChange();
  void OnKeyboardTypeChange();
  void OnTimeFormatTypeChange();
  void OnTabClick(int index);
  void HandleTabChange(int index);
  // Sets the screen to the chosen resolution, or to the current one when none is chosen.
  void RefreshScreen();

  // The language names of the dropdown, in LanguageType order, each in its own language.
  static const char* LanguageName(LanguageType language);

 protected:
  void OnDestroy() override;

 private:
  void ApplyLanguage(LanguageType language);
  std::vector<engine::Subscription> controls_;
};

class PauseMenuPopup : public Popup {
 public:
  engine::Handle<engine::Button> skipTutorialButton;
  engine::Handle<engine::Button> discordButton;
  engine::Handle<engine::Button> qqButton;
  engine::Handle<TransitionController> transitionController;
  // The column of menu buttons, top to bottom; a hidden one leaves no gap.
  std::vector<engine::Handle<engine::Button>> menuButtons;

  void Setup(TransitionController* transitionController);
  // Stacks the shown menu buttons, the community links under them, and fits the panel around them.
  void LayOutButtons();

  void ResumeClick();
  void OpenSettingsPopup();
  void OpenSaveGamePopup();
  void OpenLoadGamePopup();
  void SkipTutorial();
  void ExitGame();
  void OnDiscordClick();
  void OnQQClick();
};

// A popup kind with nothing of its own; nothing opens it.
class UpgradePopup : public Popup {};

namespace SettingsScreens {
const engine::Prefab& SettingsPopupTemplate();
const engine::Prefab& PauseMenuPopupTemplate();
}  // namespace SettingsScreens
