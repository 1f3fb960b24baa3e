#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
class Image;
class Text;
struct Image2D;
struct Sprite;
}  // namespace engine
class TransitionController;

// The main menu: converts the earlier edition's autosave once, offers continue only when an autosave
// exists, and turns the player's choice into a new save root and a load of the tavern scene.
class MainMenuController : public engine::Component {
 public:
  engine::Handle<engine::Button> continueButton;
  engine::Handle<engine::Text> continueButtonLabel;
  engine::Handle<TransitionController> transitionController;
  const engine::Image2D* defaultCursorIcon = nullptr;  // none: the system arrow
  engine::Handle<engine::Image> logo;
  const engine::Sprite* logoNormal = nullptr;
  engine::Handle<engine::Object> joinCommunityMessage;

  // The six preferences of the publisher's hire unlocks that a new game resets.
  static constexpr const char* HirePreferenceKeys[] = {"Hire1",     "HireTime1", "Hire2",
                                                       "HireTime2", "Hire3",     "HireTime3"};

  void OnNewGameClicked();
  void OnSandboxClicked();
  void ContinueGame();
  void OnLoadGameClick();
  void OnSettingsClick();
  void ExitGame();
  void CloseJoinCommunity();
  // Drops the order queue, clears the unsaved play state and loads the tavern scene.
  void StartGame();
  static bool SalvageQuenfarSaveFile();

  // True once a choice has started building a game (later presses are ignored until the scene goes).
  bool IsStartingGame() const { return startingGame_; }

 protected:
  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;

 private:
  void StartNewGame();
  void StartSandbox();
  // Covers the screen, then runs `build`, which makes the root or gives the player's text of why it
  // could not (a broken save, a broken data file); then the menu uncovers and says so.
  void StartWithFade(std::function<std::string()> build);
  static void ResetHirePreferences();
  void ShowAds();

  bool startingGame_ = false;
  // Told in the tavern: the autosave was read from its backup.
  std::string loadNotice_;
};
