#pragma once

// The save files from the player's side: the list rows, the save popup (new named save or overwrite),
// the load popup with its list, and the popup that asks for a save name.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/core/AllSavableModels.h"
#include "game/ui/Popup.h"

namespace engine {
class Button;
class InputField;
class Object;
class RectTransform;
class Runtime;
class Text;
struct Prefab;
}  // namespace engine
class TransitionController;

// One row of a save list.
class SaveFileButton : public engine::Component {
 public:
  using ClickCallback = std::function<void(const std::string& fileName, bool isAutosave)>;

  engine::Handle<engine::Text> fileNameLabel;
  engine::Handle<engine::Text> timeLabel;
  engine::Handle<engine::RectTransform> rectTransform;
  ClickCallback onClick;
  std::string fileName;
  bool IsAutosave = false;

  engine::RectTransform* RectTransform() const { return rectTransform.get(); }
  void Setup(ClickCallback onClick, const std::string& fileName, const std::string& time, bool isAutosave);
  // Bound to the row's button.
  void OnClick();
};

// Fills a list of save rows: the autosave first, then the named saves newest first. Returns the rows.
std::vector<SaveFileButton*> FillSaveList(engine::Object& container, const engine::Prefab& saveButtonPrefab,
                                          const SaveFileButton::ClickCallback& onClick);

class SaveGamePopup : public Popup {
 public:
  engine::Handle<SaveFileButton> newSaveButton;
  const engine::Prefab* saveButtonPrefab = nullptr;
  engine::Handle<engine::RectTransform> container;

  void Setup();
  void RefreshList();
  void OnCreateNewSaveFile(const std::string& name, bool isAutosave);
  void OnSaveConfirmed(const std::string& fileName);
  void Overwrite(const std::string& fileName, bool isAutosave);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscription languageChanged_;
};

class LoadGameListController : public engine::Component {
 public:
  const engine::Prefab* saveButtonPrefab = nullptr;
  engine::Handle<engine::RectTransform> container;
  engine::Handle<TransitionController> transitionController;
  bool isMainMenu = false;

  void Setup(TransitionController* transitionController, bool isMainMenu);
  void RefreshList();
  void LoadGame(const std::string& fileName, bool isAutosave);
  // Covers the screen, then loads the save. A save that cannot be read leaves the game as it was and
  // says why.
  void LoadImpl(const std::string& fileName, bool isAutosave);
  // The save's name for AllSavableModels::Load.
  static std::string LoadName(const std::string& fileName, bool isAutosave);

 private:
  bool loading_ = false;
};

class LoadGamePopup : public Popup {
 public:
  engine::Handle<LoadGameListController> loadGameList;

  void Setup(TransitionController* transitionController, bool isMainMenu);
};

class EnterSaveFileNamePopup : public Popup {
 public:
  engine::Handle<engine::InputField> inputField;
  std::function<void(const std::string&)> onConfirm;

  void Setup(std::function<void(const std::string&)> onConfirm);
  // Bound to the done button; Return and keypad Enter do the same.
  void OnDoneClick();

 protected:
  void Update() override;
};

namespace SaveLoadScreens {
// Covers the screen (when there is a transition), loads the save and opens the tavern on it;
// `onLoaded` runs on the loaded game just before the tavern opens. A save that cannot be read leaves
// the game as it was: the screen is uncovered, the error is logged under `what` and shown to the
// player, and `onFailure` runs. A save read from its backup tells the player so in the tavern.
void LoadAndOpenTavern(engine::Runtime& runtime, TransitionController* transition,
                       const std::string& saveName, const std::string& what,
                       std::function<void()> onFailure = {}, std::function<void()> onLoaded = {});
// The name the player knows a save by: "autosave", or the name they typed.
std::string SaveDisplayName(const std::string& saveName);
// What the player is told after `result` came from the backup of `saveName`; empty otherwise.
std::string BackupNotice(const AllSavableModels::LoadResult& result, const std::string& saveName);
// The templates.
const engine::Prefab& SaveFileButtonTemplate();
const engine::Prefab& SaveGamePopupTemplate();
const engine::Prefab& LoadGamePopupTemplate();
const engine::Prefab& EnterSaveFileNamePopupTemplate();
}  // namespace SaveLoadScreens
