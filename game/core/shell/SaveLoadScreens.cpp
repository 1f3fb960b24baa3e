/*
 * Lets the player save, overwrite and load games through popups that share one kind of row list.
 * FillSaveList turns the save files into rows, and a click travels through the row to the callback
 * its owner supplied. A new name goes from EnterSaveFileNamePopup back to
 * SaveGamePopup::OnSaveConfirmed, while a picked load ends in LoadAndOpenTavern, which changes the
 * scene only after the load succeeds. Callbacks that wait on another popup hold handles, so an
 * owner destroyed in the meantime is skipped. The templates at the end build the objects and fill
 * the fields that these methods read.
 */
#include "game/core/shell/SaveLoadScreens.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiControls.h"
#include "game/characters/service/OrdersModel.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DateTimeUtil.h"
#include "game/core/LocalizationModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/ui/LocalizedLabel.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/ScreenLayout.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TextFormat.h"
#include "game/ui/TransitionController.h"

namespace {

using engine::Vec2;
namespace L = ScreenLayout;

// Shared by the row template and by FillSaveList, which multiplies it by the row count; the two
// must agree or the list would scroll too far or not far enough.
constexpr float kRowHeight = 96.0f;
constexpr const char* kAutosaveLabel = "autosave";

// Gives an empty string when the file has no readable write time, which leaves the row's time
// label blank.
std::string LastWriteText(const std::string& path) {
  const auto written = engine::Files::GetLastWriteTime(path);
  return written ? DateTimeUtil::DateTimeToHumanReadable(*written) : std::string();
}

// The text is run through Format only when a parameter is given, so a plain message is shown
// exactly as it is translated.
void ShowWarning(std::string_view textKey, const std::string& parameter = {}) {
  const std::string& text = LocalizationModel::GetText(textKey);
  PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_warningTitle"),
                                 parameter.empty() ? text : engine::Format(text, parameter), true);
}

// Returns null when there is no popup opener or the opened popup is of another type. The callers
// then do nothing, so an overwrite or a load that needs a yes does not go ahead without one.
AreYouSurePopup* OpenConfirmation() {
  if (!PopupOpener::I) return nullptr;
  return dynamic_cast<AreYouSurePopup*>(PopupOpener::I->OpenPopup(PopupTemplates::AreYouSurePopup()));
}

// The scroll list of a save popup, its rows stacked without gaps.
engine::RectTransform& BuildList(engine::Object& panel, float top, float height) {
  engine::ScrollRect& scroll = engine::UiControls::CreateScrollView(L::Context(), panel, "SaveList");
  L::Place(L::RectOf(scroll.object()), 60, top, 840, height);
  engine::RectTransform& content = *scroll.content();
  // FillSaveList sets the content height to rows times kRowHeight, with no allowance for spacing
  // or padding, so both are zeroed here.
  if (auto* column = content.GetComponent<engine::VerticalLayoutGroup>()) {
    column->set_spacing(0);
    column->set_padding(engine::RectOffset{0, 0, 0, 0});
  }
  return content;
}

}  // namespace

// ---- SaveFileButton -----------------------------------------------------------------------------

void SaveFileButton::Setup(ClickCallback callback, const std::string& name, const std::string& time,
                           bool isAutosave) {
  onClick = std::move(callback);
  fileName = name;
  IsAutosave = isAutosave;
  if (auto* label = fileNameLabel.get()) label->set_text(name);
  if (auto* label = timeLabel.get()) label->set_text(time);
}

// The autosave row shows a label rather than its file name, so the real name is put in here; other
// rows pass on the name they were set up with. A row without a callback ignores the click.
void SaveFileButton::OnClick() {
  if (!onClick) return;
  if (IsAutosave) {
    onClick(AllSavableModels::AutoSaveFileName, true);
  } else {
    onClick(fileName, false);
  }
}

// Rebuilds the list from scratch, so it can be called again after a save. Rows keep the order in
// which GetAllSaveFiles returns the names.
std::vector<SaveFileButton*> FillSaveList(engine::Object& container, const engine::Prefab& saveButtonPrefab,
                                          const SaveFileButton::ClickCallback& onClick) {
  engine::Runtime& runtime = container.runtime();
  const auto listed = container.transform().children();
  // Destroying a row changes the container's children, so the loop walks a copy of the list.
  for (engine::Transform* child : std::vector<engine::Transform*>(listed.begin(), listed.end()))
    runtime.DestroyImmediate(child->object());
  std::vector<SaveFileButton*> rows;
  for (const std::string& name : AllSavableModels::GetAllSaveFiles()) {
    auto& row = runtime.InstantiateAs<SaveFileButton>(saveButtonPrefab, &container);
    if (name == AllSavableModels::AutoSaveFileName) {
      row.Setup(onClick, kAutosaveLabel, LastWriteText(AllSavableModels::AutoSavePath()), true);
    } else {
      // The typed name is everything after the first underscore of "s_<name>".
      const std::size_t underscore = name.find('_');
      // Only the first underscore splits the name, so "s_my_inn" gives "my_inn" and underscores
      // typed by the player survive. A name without one is used whole.
      const std::string typed = underscore == std::string::npos ? name : name.substr(underscore + 1);
      row.Setup(onClick, typed, LastWriteText(AllSavableModels::CustomSavePath(typed)), false);
    }
    rows.push_back(&row);
  }
  auto& rect = L::RectOf(container);
  // The content is made exactly as tall as its rows, so 3 rows give 288 and an empty list gives 0;
  // the width is left alone.
  rect.set_sizeDelta(Vec2(rect.sizeDelta().x, kRowHeight * static_cast<float>(rows.size())));
  return rows;
}

// ---- SaveGamePopup ------------------------------------------------------------------------------

void SaveGamePopup::Setup() {
  // The fixed row on top is an ordinary SaveFileButton whose name is a translated caption. That
  // caption reaches OnCreateNewSaveFile as the file name, which is why that method ignores both of
  // its arguments.
  engine::Handle<SaveGamePopup> self(this);
  if (auto* row = newSaveButton.get()) {
    row->Setup(
        [self](const std::string& name, bool isAutosave) {
          if (auto* p = self.get()) p->OnCreateNewSaveFile(name, isAutosave);
        },
        LocalizationModel::GetText("saveGamePopup_newSaveButton"), "", false);
  }
  RefreshList();
}

void SaveGamePopup::Awake() {
  // Only the fixed row needs new text when the language changes, since the other rows show names,
  // not translations. The handler captures this directly, so OnDestroy has to drop the
  // subscription before the popup goes away.
  languageChanged_ = LocalizationModel::I()->OnLanguageChanged.Subscribe([this] {
    if (auto* row = newSaveButton.get(); row && row->fileNameLabel)
      row->fileNameLabel->set_text(LocalizationModel::GetText("saveGamePopup_newSaveButton"));
  });
}

void SaveGamePopup::OnDestroy() {
  languageChanged_.Reset();
  Popup::OnDestroy();
}

void SaveGamePopup::RefreshList() {
  engine::RectTransform* box = container.get();
  if (!box || !saveButtonPrefab) return;
  engine::Handle<SaveGamePopup> self(this);
  FillSaveList(box->object(), *saveButtonPrefab, [self](const std::string& name, bool isAutosave) {
    if (auto* p = self.get()) p->Overwrite(name, isAutosave);
  });
}

void SaveGamePopup::OnCreateNewSaveFile(const std::string&, bool) {
  engine::Handle<SaveGamePopup> self(this);
  PopupUtility::OpenEnterSaveFileNamePopup([self](const std::string& fileName) {
    if (auto* p = self.get()) p->OnSaveConfirmed(fileName);
  });
}

// Runs after the name popup has closed. A failed save leaves this popup open so that the player
// can try again; otherwise the list is refreshed and the popup closes.
void SaveGamePopup::OnSaveConfirmed(const std::string& fileName) {
  if (AllSavableModels::I && !AllSavableModels::I->Save(false, fileName)) {
    ShowWarning("enterSaveFileNamePopup_warning");
    return;
  }
  RefreshList();
  Close();
}

void SaveGamePopup::Overwrite(const std::string& fileName, bool isAutosave) {
  // The autosave cannot be overwritten by hand: its row gets a warning instead of the question.
  if (isAutosave) {
    ShowWarning("enterSaveFileNamePopup_overwriteAutosave", kAutosaveLabel);
    return;
  }
  if (AreYouSurePopup* confirm = OpenConfirmation()) {
    engine::Handle<SaveGamePopup> self(this);
    // The name is captured by value because the answer comes later, after this call has returned.
    // The save does not depend on the popup still being there; only the refresh does.
    confirm->Setup(LocalizationModel::GetText("enterSaveFileNamePopup_confirmOverwrite"), [self, fileName] {
      if (AllSavableModels::I) AllSavableModels::I->Save(false, fileName);
      if (auto* p = self.get()) p->RefreshList();
    });
  }
}

// ---- Loading ------------------------------------------------------------------------------------

void LoadGameListController::Setup(TransitionController* transition, bool mainMenu) {
  transitionController = engine::Handle<TransitionController>(transition);
  isMainMenu = mainMenu;
  RefreshList();
}

void LoadGameListController::RefreshList() {
  engine::RectTransform* box = container.get();
  if (!box || !saveButtonPrefab) return;
  engine::Handle<LoadGameListController> self(this);
  FillSaveList(box->object(), *saveButtonPrefab, [self](const std::string& name, bool isAutosave) {
    if (auto* p = self.get()) p->LoadGame(name, isAutosave);
  });
}

void LoadGameListController::LoadGame(const std::string& fileName, bool isAutosave) {
  // From the main menu the pick loads at once; elsewhere a running game would be replaced, so the
  // player is asked first.
  if (isMainMenu) {
    LoadImpl(fileName, isAutosave);
    return;
  }
  if (AreYouSurePopup* confirm = OpenConfirmation()) {
    engine::Handle<LoadGameListController> self(this);
    confirm->Setup(LocalizationModel::GetText("loadGamePopup_areYouSure"), [self, fileName, isAutosave] {
      if (auto* p = self.get()) p->LoadImpl(fileName, isAutosave);
    });
  }
}

std::string LoadGameListController::LoadName(const std::string& fileName, bool isAutosave) {
  return isAutosave ? std::string(AllSavableModels::AutoSaveFileName)
                    : AllSavableModels::CustomSaveLoadName(fileName);
}

void LoadGameListController::LoadImpl(const std::string& fileName, bool isAutosave) {
  // One load at a time: a second pick while the screen covers is ignored.
  if (loading_) return;
  // Set before the call, because without a transition the load runs inside it and a failure clears
  // the flag straight away; setting it afterwards would block later picks. On success it stays
  // set, since the tavern scene is then on its way.
  loading_ = true;
  engine::Handle<LoadGameListController> self(this);
  auto failed = [self] {
    if (LoadGameListController* list = self.get()) list->loading_ = false;
  };
  SaveLoadScreens::LoadAndOpenTavern(runtime(), transitionController.get(), LoadName(fileName, isAutosave),
                                     "Load", failed);
}

std::string SaveLoadScreens::SaveDisplayName(const std::string& saveName) {
  if (saveName == AllSavableModels::AutoSaveFileName) return kAutosaveLabel;
  // "CustomSave/s_<name>": the typed name is everything after the first underscore of the file.
  const std::size_t slash = saveName.rfind('/');
  // The folder is cut off first, so an underscore in it could not be mistaken for the prefix:
  // "CustomSave/s_my_inn" becomes "s_my_inn", then "my_inn".
  const std::string file = slash == std::string::npos ? saveName : saveName.substr(slash + 1);
  const std::size_t underscore = file.find('_');
  return underscore == std::string::npos ? file : file.substr(underscore + 1);
}

std::string SaveLoadScreens::BackupNotice(const AllSavableModels::LoadResult& result,
                                          const std::string& saveName) {
  if (!result.fromBackup) return {};
  return engine::Format(LocalizationModel::GetText("messagePopup_loadedFromBackup"),
                        SaveDisplayName(saveName));
}

void SaveLoadScreens::LoadAndOpenTavern(engine::Runtime& runtime, TransitionController* transition,
                                        const std::string& saveName, const std::string& what,
                                        std::function<void()> onFailure, std::function<void()> onLoaded) {
  engine::Runtime* rt = &runtime;
  engine::Handle<TransitionController> fade(transition);
  // The work is packed into one callable because it may run later, once the screen is covered. It
  // owns copies of the names and callbacks, and it holds the transition by handle, as that may be
  // gone by then; the runtime is a plain pointer and must outlive it.
  auto load = [rt, fade, saveName, what, onFailure = std::move(onFailure), onLoaded = std::move(onLoaded)] {
    AllSavableModels::LoadResult result = AllSavableModels::Load(saveName);
    if (!result) {
      // Called before the message is shown, so the load list already accepts a new pick when the
      // player reads the error.
      if (onFailure) onFailure();
      // The running game and the menu stay as they were; the player is told why.
      engine::Log::Error(what + ": " + result.error);
      if (TransitionController* t = fade.get()) t->DoTransition({}, false, false);
      PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_warningTitle"), result.error,
                                     true);
      return;
    }
    if (onLoaded) onLoaded();
    // Both models are cleared only once the load has succeeded, so a failed one does not disturb
    // the running game.
    OrdersModel::Clear();
    TemporaryModel::Clear();
    // Has to follow Clear, which would otherwise discard the notice. It is empty unless the backup
    // was used.
    TemporaryModel::I()->LoadNotice = BackupNotice(result, saveName);
    rt->scenes().LoadScene(SceneIndices::Tavern);
  };
  if (transition) {
    // With a transition the load waits for DoTransition to call it; with none it runs before this
    // function returns.
    transition->DoTransition(load, true, true);
  } else {
    load();
  }
}

void LoadGamePopup::Setup(TransitionController* transitionController, bool isMainMenu) {
  if (auto* list = loadGameList.get()) list->Setup(transitionController, isMainMenu);
}

// ---- EnterSaveFileNamePopup ---------------------------------------------------------------------

void EnterSaveFileNamePopup::Setup(std::function<void(const std::string&)> callback) {
  onConfirm = std::move(callback);
  if (auto* field = inputField.get()) field->ActivateInputField();
}

void EnterSaveFileNamePopup::OnDoneClick() {
  // A second click or a Return key press during closing must not run the callback again.
  if (isClosing) return;
  SoundManager::PlayButtonClick();
  const std::string text = inputField ? inputField->text() : std::string();
  // all_of is true for an empty range, so an empty field and a missing one count as blank too. The
  // unsigned char parameter matters, as isspace is undefined for negative values, which bytes of
  // non-ASCII text can be.
  const bool blank = std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
  if (blank) {
    ShowWarning("enterSaveFileNamePopup_warning");
    return;
  }
  // These names are kept for the autosave, whose row is labelled "autosave". The comparison is
  // exact, so "Autosave" passes this check and goes on to ValidateSaveName.
  if (text == "autosave" || text == AllSavableModels::AutoSaveFileNameOld) {
    ShowWarning("enterSaveFileNamePopup_autosave");
    return;
  }
  // Only names that make a safe file name are taken.
  const std::optional<std::string> name = AllSavableModels::ValidateSaveName(text);
  if (!name) {
    ShowWarning("enterSaveFileNamePopup_warning");
    return;
  }
  engine::Handle<EnterSaveFileNamePopup> self(this);
  // Shared by both paths below: called directly for a new name, or by the confirmation for an
  // existing one. The validated name is used from here on, not the raw text.
  auto confirm = [self, chosen = *name] {
    EnterSaveFileNamePopup* popup = self.get();
    if (!popup) return;
    // The callback is copied out before Close, so calling it afterwards does not depend on the
    // popup. Closing first also means that a warning from the callback appears without this popup
    // in the way.
    auto callback = popup->onConfirm;
    popup->Close();
    if (callback) callback(chosen);
  };
  if (engine::Files::Exists(AllSavableModels::CustomSavePath(*name))) {
    if (AreYouSurePopup* ask = OpenConfirmation()) {
      ask->Setup(LocalizationModel::GetText("enterSaveFileNamePopup_fileExists"), confirm);
    }
    // The name popup stays open beneath the question, so a refusal leaves the typed name in place.
    return;
  }
  confirm();
}

void EnterSaveFileNamePopup::Update() {
  // Return counts only while this popup is on top. Without that check, the key would press Done
  // again underneath a warning or an overwrite question.
  if (isClosing || !PopupOpener::I || PopupOpener::I->GetPopupOnTop() != this) return;
  const engine::Input& input = runtime().input();
  if (input.GetKeyDown(engine::KeyCode::Return) || input.GetKeyDown(engine::KeyCode::KeypadEnter))
    OnDoneClick();
}

// ---- Openers and templates ----------------------------------------------------------------------

Popup* PopupUtility::OpenSaveGamePopup() {
  if (!PopupOpener::I) return nullptr;
  Popup* opened = PopupOpener::I->OpenPopup(SaveLoadScreens::SaveGamePopupTemplate());
  // Setup runs after opening, because the template must first have created the row and container
  // it fills. The cast gives null when nothing opened, and Setup is then skipped.
  if (auto* popup = dynamic_cast<SaveGamePopup*>(opened)) popup->Setup();
  return opened;
}

Popup* PopupUtility::OpenLoadGamePopup(TransitionController* transitionController, bool isMainMenu) {
  if (!PopupOpener::I) return nullptr;
  Popup* opened = PopupOpener::I->OpenPopup(SaveLoadScreens::LoadGamePopupTemplate());
  if (auto* popup = dynamic_cast<LoadGamePopup*>(opened)) popup->Setup(transitionController, isMainMenu);
  return opened;
}

Popup* PopupUtility::OpenEnterSaveFileNamePopup(std::function<void(const std::string&)> onConfirm) {
  if (!PopupOpener::I) return nullptr;
  Popup* opened = PopupOpener::I->OpenPopup(SaveLoadScreens::EnterSaveFileNamePopupTemplate());
  if (auto* popup = dynamic_cast<EnterSaveFileNamePopup*>(opened)) popup->Setup(std::move(onConfirm));
  return opened;
}

namespace SaveLoadScreens {

namespace {

void BuildRow(engine::Object& root, SaveFileButton& row, float width) {
  engine::Button& button = engine::UiControls::CreateButton(L::Context(), root, "", "RowButton");
  // The inset of 4 on each side leaves a visible gap of 8 between neighbouring buttons, although
  // the rows themselves touch.
  button.rectTransform().Stretch(Vec2(4, 4), Vec2(-4, -4));
  if (engine::Text* unused = L::ButtonLabel(button)) unused->object().SetActive(false);
  // The name gets 55 percent of the width and the time begins where that share ends: at a width of
  // 800, the name box is 440 wide and the time box starts at 440 and is 320 wide.
  row.fileNameLabel =
      engine::Handle<engine::Text>(&L::Label(button.object(), "FileName", "", 32, 24, 10, width * 0.55f,
                                             kRowHeight - 28, engine::TextAnchor::MiddleLeft));
  row.timeLabel = engine::Handle<engine::Text>(&L::Label(button.object(), "Time", "", 24, width * 0.55f, 10,
                                                         width * 0.45f - 40, kRowHeight - 28,
                                                         engine::TextAnchor::MiddleRight));
  row.fileNameLabel->set_color(engine::UiControls::kCream);
  row.timeLabel->set_color(engine::UiControls::kCream);
  L::OnClick(button, row, &SaveFileButton::OnClick);
}

}  // namespace

const engine::Prefab& SaveFileButtonTemplate() {
  // Static, because the popups keep a pointer to this prefab and instantiate rows from it long
  // after the call.
  static const engine::Prefab prefab{"SaveFileButton", [](engine::Object& root) {
                                       auto& rect = L::RectOf(root);
                                       rect.set_sizeDelta(Vec2(800, kRowHeight));
                                       auto& row = root.AddComponent<SaveFileButton>();
                                       row.rectTransform = engine::Handle<engine::RectTransform>(&rect);
                                       BuildRow(root, row, 800);
                                     }};
  return prefab;
}

const engine::Prefab& SaveGamePopupTemplate() {
  return PopupTemplates::Register<SaveGamePopup>(
      PopupTemplates::SaveGamePopup(), Vec2(960, 860),
      [](engine::Object& root, SaveGamePopup& popup, engine::Object& panel) {
        L::Label(panel, "Title", "saveGamePopup_title", 46, 100, 36, 760, 70);
        // The new-save row sits in the panel, outside the scroll content, so FillSaveList does not
        // destroy it and it stays put while the list scrolls. It spans 130 to 226 from the top,
        // and the list below it 250 to 810.
        engine::Object& fixed = root.runtime().CreateObject("NewSaveButton", &panel);
        L::Place(L::RectOf(fixed), 80, 130, 800, kRowHeight);
        auto& newRow = fixed.AddComponent<SaveFileButton>();
        newRow.rectTransform = engine::Handle<engine::RectTransform>(&L::RectOf(fixed));
        BuildRow(fixed, newRow, 800);
        popup.newSaveButton = engine::Handle<SaveFileButton>(&newRow);
        popup.saveButtonPrefab = &SaveFileButtonTemplate();
        popup.container = engine::Handle<engine::RectTransform>(&BuildList(panel, 250, 560));
      });
}

const engine::Prefab& LoadGamePopupTemplate() {
  return PopupTemplates::Register<LoadGamePopup>(
      PopupTemplates::LoadGamePopup(), Vec2(960, 860),
      [](engine::Object&, LoadGamePopup& popup, engine::Object& panel) {
        L::Label(panel, "Title", "loadGamePopup_title", 46, 100, 36, 760, 70);
        // With no fixed row above it, the list starts at 130 and still ends at 810, as in the save
        // popup.
        engine::RectTransform& content = BuildList(panel, 130, 680);
        auto& list = panel.AddComponent<LoadGameListController>();
        list.saveButtonPrefab = &SaveFileButtonTemplate();
        list.container = engine::Handle<engine::RectTransform>(&content);
        popup.loadGameList = engine::Handle<LoadGameListController>(&list);
      });
}

const engine::Prefab& EnterSaveFileNamePopupTemplate() {
  return PopupTemplates::Register<EnterSaveFileNamePopup>(
      PopupTemplates::EnterSaveFileNamePopup(), Vec2(900, 520),
      [](engine::Object&, EnterSaveFileNamePopup& popup, engine::Object& panel) {
        L::Label(panel, "Title", "enterSaveFileNamePopup_title", 44, 100, 36, 700, 70);
        L::Label(panel, "Message", "enterSaveFileNamePopup_message", 30, 80, 120, 740, 80);
        engine::InputField& field =
            engine::UiControls::CreateInputField(L::Context(), panel, "", "InputField");
        L::Place(field.rectTransform(), 120, 220, 660, 84);
        // A save name is one line, and Return is wanted as the confirm key that Update listens
        // for.
        field.set_lineType(engine::InputField::LineType::SingleLine);
        if (auto* placeholder = dynamic_cast<engine::Text*>(field.placeholder()))
          placeholder->object().AddComponent<LocalizedLabel>("enterSaveFileNamePopup_placeholder");
        popup.inputField = engine::Handle<engine::InputField>(&field);
        engine::Button& done =
            L::Button(panel, "DoneButton", "enterSaveFileNamePopup_done", 300, 370, 300, 90);
        L::OnClick(done, popup, &EnterSaveFileNamePopup::OnDoneClick);
      });
}

}  // namespace SaveLoadScreens
