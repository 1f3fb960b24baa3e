/*
 * Runs the main menu, from the notices at its start to the load of the tavern scene. New game,
 * sandbox and continue all end in StartWithFade, which covers the screen, runs the given build
 * step and then calls StartGame or brings the menu back with the error. A build step reports by
 * its text, where empty means success. `startingGame_` holds off a second choice meanwhile, and
 * `loadNotice_` carries a message from the autosave load into the tavern. Callbacks hold a handle
 * to the menu, so one that fires after the menu is gone does nothing.
 */
#include "game/core/shell/MainMenuController.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/io/Prefs.h"
#include "engine/render/Cursor.h"
#include "engine/render/RenderScene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/characters/service/OrdersModel.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DataFileError.h"
#include "game/core/GameServices.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/shell/SaveLoadScreens.h"
#include "game/core/shell/SceneIndices.h"
#include "game/publisher/AdMgrHelper.h"
#include "game/publisher/KozerilLoginMgr.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TransitionController.h"

// Both notices are checked independently, so one start can open two popups. The salvage runs
// before AutoSaveExists is asked, so an autosave it has just recreated already counts for the
// continue button.
void MainMenuController::Start() {
  if (SalvageQuenfarSaveFile()) {
    PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_infoTitle"),
                                   LocalizationModel::GetText("messagePopup_recreatedQuenfar"), true);
  }
  // The tavern just left could not be saved: its progress since the last save is not in the autosave.
  if (AllSavableModels::I && AllSavableModels::I->lastAutoSaveFailed()) {
    PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_warningTitle"),
                                   LocalizationModel::GetText("messagePopup_autosaveFailed"), true);
  }
  // The time scale belongs to the runtime and not to a scene, so a pause or speed set during play
  // would otherwise carry over into the menu.
  runtime().time().set_timeScale(1.0f);
  const bool hasAutosave = AllSavableModels::AutoSaveExists();
  if (engine::Button* button = continueButton.get()) button->set_interactable(hasAutosave);
  if (engine::Text* label = continueButtonLabel.get()) {
    // Only the alpha changes, 1.0 or 0.3, so the label keeps the colour the scene gave it.
    engine::Color c = label->color();
    c.a = hasAutosave ? 1.0f : 0.3f;
    label->set_color(c);
  }
  runtime().renderScene().cursor().SetCursor(defaultCursorIcon, engine::Vec2(0.0f, 0.0f));
  if (engine::Image* image = logo.get(); image && logoNormal) image->set_sprite(logoNormal);
}

void MainMenuController::Update() {
  if (runtime().input().GetKeyDown(engine::KeyCode::Escape)) {
    KozerilLoginMgr::QuitThroughStore();
    if (PopupOpener* opener = PopupOpener::I) opener->ClosePopupOnTop();
  }
}

void MainMenuController::OnApplicationQuit() {
  SettingsModel::I()->Save();
}

// The new game, sandbox, continue and load handlers call this first, before a confirmation is
// asked or a game is built.
void MainMenuController::ShowAds() {
  AdMgrHelper::ShowADS(1);
  AdMgrHelper::ShowADS(2);
}

void MainMenuController::ResetHirePreferences() {
  // Without installed services or a preference store there is nothing to reset, and the new game
  // goes on regardless.
  if (!GameServices::Installed() || !GameServices::Current().prefs) return;
  for (const char* key : HirePreferenceKeys)
    GameServices::Prefs().SetInt(key, 0);
}

// Asks for confirmation only when there is an autosave to lose and a popup opener to ask with;
// otherwise the game starts at once. The popup gets its own copy of the callback, which may run
// long after this method has returned.
void MainMenuController::OnNewGameClicked() {
  ShowAds();
  engine::Handle<MainMenuController> self(this);
  auto startNewGame = [self] {
    if (auto* menu = self.get()) {
      // Only a confirmed new game (or one without an autosave to lose) resets the hire unlocks.
      ResetHirePreferences();
      menu->StartNewGame();
    }
  };
  if (AllSavableModels::AutoSaveExists() && PopupOpener::I) {
    if (auto* popup =
            dynamic_cast<AreYouSurePopup*>(PopupOpener::I->OpenPopup(PopupTemplates::AreYouSurePopup()))) {
      popup->Setup(LocalizationModel::GetText("areYouSure_newGame"), startNewGame);
    }
  } else {
    startNewGame();
  }
  SoundManager::PlayButtonClick();
}

// Unlike a new game, the sandbox asks even when no autosave exists, and without a popup opener it
// does not start.
void MainMenuController::OnSandboxClicked() {
  ShowAds();
  engine::Handle<MainMenuController> self(this);
  if (PopupOpener::I) {
    if (auto* popup =
            dynamic_cast<AreYouSurePopup*>(PopupOpener::I->OpenPopup(PopupTemplates::AreYouSurePopup()))) {
      popup->Setup(LocalizationModel::GetText("messagePopup_sandbox"), [self] {
        if (auto* menu = self.get()) {
          ResetHirePreferences();
          menu->StartSandbox();
        }
      });
    }
  }
  SoundManager::PlayButtonClick();
}

namespace {

// A new game, or why none could start.
std::string MakeNewGame(bool isSandbox) {
  // DataFileError is caught first because it has a separate text for the player; other exceptions
  // show their `what()` after a fixed English opening. Nothing derived from std::exception gets
  // out into the transition's callback.
  try {
    AllSavableModels::NewGame(isSandbox);
    return std::string();
  } catch (const DataFileError& e) {
    engine::Log::Error(e.what());
    return e.PlayerMessage();
  } catch (const std::exception& e) {
    return std::string("A new game could not be started: ") + e.what();
  }
}

}  // namespace

void MainMenuController::StartNewGame() {
  StartWithFade([] { return MakeNewGame(false); });
}

void MainMenuController::StartSandbox() {
  StartWithFade([] { return MakeNewGame(true); });
}

void MainMenuController::ContinueGame() {
  ShowAds();
  engine::Handle<MainMenuController> self(this);
  // The load runs once the screen is covered, not at the click. The notice is kept in the menu
  // because StartGame, which passes it on, runs only after this step has returned.
  StartWithFade([self] {
    AllSavableModels::LoadResult result = AllSavableModels::Load(AllSavableModels::AutoSaveFileName);
    if (MainMenuController* menu = self.get())
      menu->loadNotice_ = SaveLoadScreens::BackupNotice(result, AllSavableModels::AutoSaveFileName);
    // A failed load has to bring a text, since StartWithFade takes an empty one for success.
    return result ? std::string() : result.error;
  });
  SoundManager::PlayButtonClick();
}

void MainMenuController::StartWithFade(std::function<std::string()> build) {
  // The flag is set before the transition begins, so a second press during the fade ends here.
  // Without a transition controller the flag stays false and `build` never runs.
  if (startingGame_) return;
  TransitionController* transition = transitionController.get();
  if (!transition) return;
  startingGame_ = true;
  engine::Handle<MainMenuController> self(this);
  transition->DoTransition(
      [self, build = std::move(build)] {
        MainMenuController* menu = self.get();
        if (!menu) return;
        const std::string error = build();
        // On success `startingGame_` stays true, which keeps the menu locked until the tavern
        // scene replaces it.
        if (error.empty()) {
          menu->StartGame();
          return;
        }
        // No game could be made: the menu stays as it was and says why.
        engine::Log::Error("Main menu: " + error);
        // Released so that the player can choose again. The second transition has no step to run
        // and only uncovers the menu.
        menu->startingGame_ = false;
        if (TransitionController* t = menu->transitionController.get()) t->DoTransition({}, false, false);
        PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_warningTitle"), error, true);
      },
      true, true);
}

// The popup gets the transition controller itself, so this path does not pass through
// StartWithFade and this handler leaves `startingGame_` alone.
void MainMenuController::OnLoadGameClick() {
  ShowAds();
  PopupUtility::OpenLoadGamePopup(transitionController.get(), true);
  SoundManager::PlayButtonClick();
}

void MainMenuController::OnSettingsClick() {
  PopupUtility::OpenSettingsPopup(true);
  SoundManager::PlayButtonClick();
}

void MainMenuController::ExitGame() {
  SoundManager::PlayButtonClick();
  runtime().Quit();
}

void MainMenuController::CloseJoinCommunity() {
  if (engine::Object* panel = joinCommunityMessage.get()) panel->SetActive(false);
}

// The notice is stored after the clear, because TemporaryModel::Clear would drop one written
// earlier. The scene load comes last, when the old orders and play state are already gone.
void MainMenuController::StartGame() {
  OrdersModel::Clear();
  TemporaryModel::Clear();
  TemporaryModel::I()->LoadNotice = std::move(loadNotice_);
  runtime().scenes().LoadScene(SceneIndices::Tavern);
}

bool MainMenuController::SalvageQuenfarSaveFile() {
  return AllSavableModels::SalvageQuenfarSaveFile();
}
