// The save and load screens, the settings and pause menu and the tavern name board, driven through
// their buttons and fields as the player would.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/Files.h"
#include "engine/io/Format.h"
#include "engine/render/Screen.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/AllSavableModels.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/shell/SaveLoadScreens.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/shell/SettingsScreens.h"
#include "game/core/tavern/TavernNameBoard.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SceneInterface.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/TransitionController.h"
#include "tests/support/SceneTestFixture.h"

namespace {

namespace fs = std::filesystem;

// These tests drive the save, load, settings, pause and name board screens over an interface built
// straight into the test's runtime, without opening a game scene first. A test opens a popup
// through PopupUtility or a button press, acts on the popup that lies on top, then checks the
// models, the files on disk and the popup stack. That stack is shared by all helpers, so each step
// relies on the one before it having left the expected popup on top. Loads run over several frames
// behind the fade, so their results are waited for rather than read at once.
class ScreensTest : public testsupport::SceneTest {
 protected:
  ScreensTest() {
    AllSavableModels& root = AllSavableModels::NewGame(false);
    // A finished tutorial hides the pause menu's skip button; the tests about skipping set this
    // back to false before they open the menu.
    root.TutorialModel->IsFinished = true;
    // The name serves as the mark of this root: a test changes it after saving, and reading
    // "Marked" again later shows that the saved state came back or was never replaced.
    root.TavernModel()->TavernName = "Marked";
    ui = SceneInterface::Create(runtime, "");
    opener = ui.popupOpener;
    Frame();
  }
  template <typename T>
  T* Top() {
    // Looks at the top popup alone. The cast gives null for a popup of another type, so the same
    // call also proves that a screen is not on top, even if it still lies further down.
    return dynamic_cast<T*>(opener->GetPopupOnTop());
  }
  // The text of the message popup on top, or "" when the top is no message.
  std::string Message() {
    auto* message = Top<MessagePopup>();
    return message && message->messageLabel ? message->messageLabel->text() : std::string();
  }
  std::vector<std::string> NamedSaves() {
    std::vector<std::string> names;
    const fs::path folder = services.writable() / "CustomSave";
    // directory_iterator throws on a missing folder, so a folder that does not exist yet counts as
    // no saves.
    if (!fs::exists(folder)) return names;
    // The order of directory entries is unspecified; a test that expects more than one name has to
    // sort the result first.
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".json") names.push_back(entry.path().filename().string());
    return names;
  }
  // Keeps the order of the container's children, which the tests rely on when they take a row by
  // index. Children without a SaveFileButton are skipped.
  std::vector<SaveFileButton*> Rows(engine::RectTransform* container) {
    std::vector<SaveFileButton*> rows;
    for (engine::Transform* child : container->object().transform().children())
      if (auto* row = child->object().GetComponent<SaveFileButton>()) rows.push_back(row);
    return rows;
  }
  SaveFileButton* RowNamed(engine::RectTransform* container, const std::string& label) {
    for (SaveFileButton* row : Rows(container))
      if (row->fileNameLabel->text() == label) return row;
    return nullptr;
  }
  // Types `name` into the name popup and presses done.
  void TypeSaveName(const std::string& name) {
    auto* popup = Top<EnterSaveFileNamePopup>();
    // A fatal assertion returns from this helper alone and the calling test runs on, so callers
    // still check the outcome. It also requires the helper to return void.
    ASSERT_NE(popup, nullptr);
    popup->inputField->set_text(name);
    popup->OnDoneClick();
  }
  // Goes through the pause menu as a player would, which leaves that menu on the stack under the
  // save popup. Returns null when the save popup did not come out on top.
  SaveGamePopup* OpenSavePopup() {
    PopupUtility::OpenPauseMenuPopup(ui.transition);
    Press("SaveGameButton");
    return Top<SaveGamePopup>();
  }

  SceneInterface ui;
  // Belongs to the interface built in the constructor. The tests stop asking it once another scene
  // has opened, because a tavern scene brings a popup opener of its own.
  PopupOpener* opener = nullptr;
};

TEST_F(ScreensTest, SaveUnderATypedNameAndLoadItFromTheList) {
  SaveGamePopup* save = OpenSavePopup();
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->newSaveButton->fileNameLabel->text(),
            LocalizationModel::GetText("saveGamePopup_newSaveButton"));
  save->newSaveButton->OnClick();
  // The underscore and the space are there on purpose: the file becomes "s_my_best tavern.json",
  // and the list must drop just the leading "s_" and the extension, not cut at the second
  // underscore.
  TypeSaveName("my_best tavern");
  EXPECT_EQ(NamedSaves(), std::vector<std::string>{"s_my_best tavern.json"});
  EXPECT_EQ(Top<PauseMenuPopup>() != nullptr, true)
      << "the name and save popups closed, the pause menu stays";

  // The tavern changes after the save; loading the save brings the saved one back.
  AllSavableModels::I->TavernModel()->TavernName = "Changed";
  // Kept for comparing addresses only. A load puts a new root in AllSavableModels::I, so this
  // pointer must not be followed afterwards.
  AllSavableModels* before = AllSavableModels::I;
  Press("LoadGameButton");
  auto* load = Top<LoadGamePopup>();
  ASSERT_NE(load, nullptr);
  engine::RectTransform* list = load->loadGameList->container.get();
  ASSERT_EQ(Rows(list).size(), 1u);
  SaveFileButton* row = RowNamed(list, "my_best tavern");
  ASSERT_NE(row, nullptr) << "listed under the whole typed name";
  EXPECT_FALSE(row->timeLabel->text().empty());
  row->OnClick();
  auto* confirm = Top<AreYouSurePopup>();
  ASSERT_NE(confirm, nullptr) << "loading from the pause menu asks first";
  EXPECT_EQ(confirm->messageLabel->text(), LocalizationModel::GetText("loadGamePopup_areYouSure"));
  confirm->OnConfirmClick(true);
  // Confirming only starts the load; the models are checked after the tavern scene has opened.
  ASSERT_TRUE(RunUntil([&] { return scene().buildIndex == SceneIndices::Tavern; }, 120));
  // Together with the name below this tells a real load from a leftover: the old root says
  // "Changed", while the file was written when the name was still "Marked".
  ASSERT_NE(AllSavableModels::I, before);
  EXPECT_EQ(AllSavableModels::I->TavernModel()->TavernName, "Marked");
}

TEST_F(ScreensTest, TypedNamesThatAreRefusedSaveNothing) {
  struct Case {
    std::string typed;
    const char* warningKey;
  };
  // Two kinds of refusal: blank names, names with a slash and a name of 41 characters get the
  // general warning, while the two spellings of the autosave get a warning of their own. The 41
  // shows one length that is too long, not where the limit lies.
  const Case cases[] = {
      {"", "enterSaveFileNamePopup_warning"},
      {"   ", "enterSaveFileNamePopup_warning"},
      {"autosave", "enterSaveFileNamePopup_autosave"},
      {"save_autosave", "enterSaveFileNamePopup_autosave"},
      {"../escape", "enterSaveFileNamePopup_warning"},
      {"a/b", "enterSaveFileNamePopup_warning"},
      {std::string(41, 'x'), "enterSaveFileNamePopup_warning"},
  };
  SaveGamePopup* save = OpenSavePopup();
  ASSERT_NE(save, nullptr);
  for (const Case& c : cases) {
    // Each round puts the name popup and then the warning on top of the save popup and takes both
    // off again, so every name starts from the same stack.
    save->OnCreateNewSaveFile("", false);
    auto* name = Top<EnterSaveFileNamePopup>();
    ASSERT_NE(name, nullptr);
    TypeSaveName(c.typed);
    EXPECT_EQ(Message(), LocalizationModel::GetText(c.warningKey)) << "'" << c.typed << "'";
    opener->ClosePopupOnTop();  // the warning
    EXPECT_EQ(Top<EnterSaveFileNamePopup>(), name) << "the name popup stays open";
    opener->ClosePopupOnTop();
  }
  EXPECT_TRUE(NamedSaves().empty());

  // Another case is another name; an accepted name in another script too.
  save->OnCreateNewSaveFile("", false);
  TypeSaveName("Autosave");
  // An accepted name closes the save popup along with the name popup, so the old pointer is of no
  // more use and the screen is opened anew.
  save = OpenSavePopup();
  save->OnCreateNewSaveFile("", false);
  TypeSaveName("Таверна 2");
  EXPECT_EQ(Message(), "");
  auto names = NamedSaves();
  // Strings compare by unsigned bytes, so the ASCII "A" (0x41) comes before the Cyrillic letter,
  // whose first UTF-8 byte is 0xD0.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"s_Autosave.json", "s_Таверна 2.json"}));
}

TEST_F(ScreensTest, AnExistingNameAsksBeforeOverwritingAndTheAutosaveRowNeverWrites) {
  ASSERT_TRUE(AllSavableModels::I->Save(true));
  ASSERT_TRUE(AllSavableModels::I->Save(false, "Old"));
  // Taken after both saves are written, so any later difference could only come from the click on
  // the autosave row.
  const auto autosaveTime = engine::Files::GetLastWriteTime(AllSavableModels::AutoSavePath());

  SaveGamePopup* save = OpenSavePopup();
  ASSERT_NE(save, nullptr);
  const auto rows = Rows(save->container.get());
  // Two saves give two rows; the button for a new save is not in this container.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->fileNameLabel->text(), "autosave") << "the autosave comes first";
  EXPECT_TRUE(rows[0]->IsAutosave);
  EXPECT_EQ(rows[1]->fileNameLabel->text(), "Old");

  rows[0]->OnClick();
  EXPECT_EQ(Message(), engine::Format(LocalizationModel::GetText("enterSaveFileNamePopup_overwriteAutosave"),
                                      "autosave"));
  opener->ClosePopupOnTop();
  EXPECT_EQ(engine::Files::GetLastWriteTime(AllSavableModels::AutoSavePath()), autosaveTime);

  // Typing the existing name asks; No keeps the old save.
  AllSavableModels::I->TavernModel()->TavernName = "Newer";
  save->OnCreateNewSaveFile("", false);
  TypeSaveName("Old");
  auto* ask = Top<AreYouSurePopup>();
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->messageLabel->text(), LocalizationModel::GetText("enterSaveFileNamePopup_fileExists"));
  // No closes just the question. The name popup is still open beneath it and is closed by hand on
  // the next line.
  ask->OnConfirmClick(false);
  opener->ClosePopupOnTop();  // the name popup
  // The model in memory says "Newer", so the file has to be read back to see what it holds. This
  // load also replaces the current root, which is why the next name is set after it.
  ASSERT_TRUE(AllSavableModels::Load(AllSavableModels::CustomSaveLoadName("Old")));
  EXPECT_EQ(AllSavableModels::I->TavernModel()->TavernName, "Marked");

  // The row of a named save overwrites it after a yes, and the popup stays.
  AllSavableModels::I->TavernModel()->TavernName = "Newest";
  // Index 1 is "Old", since the autosave holds index 0. The row asks before writing, just as
  // typing the name does, but with a different question.
  Rows(save->container.get())[1]->OnClick();
  ask = Top<AreYouSurePopup>();
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->messageLabel->text(), LocalizationModel::GetText("enterSaveFileNamePopup_confirmOverwrite"));
  ask->OnConfirmClick(true);
  Frame();
  EXPECT_EQ(Top<SaveGamePopup>(), save);
  ASSERT_TRUE(AllSavableModels::Load(AllSavableModels::CustomSaveLoadName("Old")));
  EXPECT_EQ(AllSavableModels::I->TavernModel()->TavernName, "Newest");
}

TEST_F(ScreensTest, ADamagedSaveShowsWhyAndTheGameStaysAsItWas) {
  fs::create_directories(services.writable() / "CustomSave");
  {
    // The inner scope closes the stream, so the text is on disk before the list reads the folder.
    // The "s_" prefix and the extension make the file appear in the list as "broken".
    std::ofstream out(services.writable() / "CustomSave" / "s_broken.json");
    out << "{ not json";
  }
  AllSavableModels* before = AllSavableModels::I;
  // From the main menu a load does not ask.
  PopupUtility::OpenLoadGamePopup(ui.transition, true);
  auto* load = Top<LoadGamePopup>();
  ASSERT_NE(load, nullptr);
  SaveFileButton* row = RowNamed(load->loadGameList->container.get(), "broken");
  ASSERT_NE(row, nullptr);
  row->OnClick();
  EXPECT_EQ(Top<AreYouSurePopup>(), nullptr);
  // The failure is reported some frames after the click, so the message is waited for; the checks
  // below then run on the state the failed load left behind.
  ASSERT_TRUE(RunUntil([&] { return Top<MessagePopup>() != nullptr; }, 120));
  EXPECT_FALSE(Message().empty());
  EXPECT_EQ(AllSavableModels::I, before);
  EXPECT_EQ(AllSavableModels::I->TavernModel()->TavernName, "Marked");
  EXPECT_NE(scene().buildIndex, SceneIndices::Tavern);
  EXPECT_TRUE(fs::exists(services.writable() / "CustomSave" / "s_broken.json")) << "nothing is deleted";
}

// ---- Settings -----------------------------------------------------------------------------------

class SettingsScreenTest : public ScreensTest {
 protected:
  SettingsScreenTest() {
    // A fixed list of modes makes the dropdown's entries independent of the machine that runs the
    // test. The window takes the middle mode, which is index 1 in the reversed list as well.
    runtime.screen().SetAvailableResolutions({{800, 600, 60}, {1280, 720, 60}, {1920, 1080, 60}});
    runtime.screen().OnWindowResized(1280, 720);
    // Subscribed after the resize above, so the count starts at zero for the test itself, and kept
    // in a member so that counting lasts as long as the fixture.
    requests = runtime.screen().modeRequested().Subscribe([this] { ++modeRequests; });
  }
  // With true the popup behaves as in the main menu, where a language takes effect at once; with
  // false it behaves as in a running game, where the language asks first.
  SettingsPopup* Open(bool mainMenu) {
    PopupUtility::OpenSettingsPopup(mainMenu);
    return Top<SettingsPopup>();
  }
  int modeRequests = 0;
  engine::Subscription requests;
};

TEST_F(SettingsScreenTest, OpeningShowsTheSettingsAndChangesNothing) {
  SettingsModel& settings = *SettingsModel::I();
  settings.MusicVolume = 0.25f;
  settings.SfxVolume = 0.75f;
  settings.SetQuality(2);
  settings.KeyboardType = KeyboardType::Qwerty;
  SettingsPopup* popup = Open(true);
  ASSERT_NE(popup, nullptr);
  EXPECT_FLOAT_EQ(popup->musicVolumeSlider->value(), 0.25f);
  EXPECT_FLOAT_EQ(popup->sfxVolumeSlider->value(), 0.75f);
  ASSERT_EQ(popup->qualityToggles.size(), 3u);
  EXPECT_FALSE(popup->qualityToggles[0]->isOn());
  EXPECT_TRUE(popup->qualityToggles[2]->isOn());
  // The display's list backwards: option 1 is 1280x720, the current one.
  const auto& options = popup->resolutionsDropdown->options();
  ASSERT_EQ(options.size(), 3u);
  EXPECT_EQ(options[0].text, "1920x1080 60Hz");
  EXPECT_EQ(popup->resolutionsDropdown->value(), 1);
  EXPECT_EQ(popup->languageDropdown->value(), static_cast<int>(LanguageType::English));
  // Filling in the controls must not act like a player's choice: no screen mode is requested and
  // the volume keeps the value set above.
  EXPECT_EQ(modeRequests, 0) << "the screen mode is not applied by opening";
  EXPECT_FLOAT_EQ(settings.MusicVolume, 0.25f);
  EXPECT_TRUE(popup->holderGeneral->activeSelf());
  EXPECT_FALSE(popup->holderControls->activeSelf());
  EXPECT_EQ(popup->controlSchemeRenderer->cameraW->text(), "W");
}

TEST_F(SettingsScreenTest, ModesOfAnUnknownRateShowNoHertzAndAreStillApplied) {
  // A virtual display (Xvfb) tells no refresh rate.
  runtime.screen().SetAvailableResolutions({{1024, 768, 0}, {1280, 720, 0}, {1920, 1080, 0}});
  SettingsPopup* popup = Open(false);
  ASSERT_NE(popup, nullptr);
  std::vector<std::string> texts;
  for (const auto& option : popup->resolutionsDropdown->options())
    texts.push_back(option.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"1920x1080", "1280x720", "1024x768"}));
  EXPECT_EQ(popup->resolutionsDropdown->value(), 1) << "the current size is chosen";
  // Option 0 of the reversed list is the display's last mode, 1920x1080. A rate of 0 must not stop
  // it from being applied, and one choice makes one request.
  popup->resolutionsDropdown->set_value(0);
  EXPECT_EQ(runtime.screen().width(), 1920);
  EXPECT_EQ(runtime.screen().height(), 1080);
  EXPECT_EQ(modeRequests, 1);
}

TEST_F(SettingsScreenTest, EachControlChangesItsSettingAtOnce) {
  std::vector<int> appliedLevels;
  // Records the levels in place of the real hook, so the test can see that a quality choice
  // reaches the engine and not just the settings.
  services.services().applyQualityLevel = [&](int level) { appliedLevels.push_back(level); };
  SettingsModel& settings = *SettingsModel::I();
  // Starts windowed so that switching the toggle on further down is a real change.
  settings.IsFullscreen = false;
  SettingsPopup* popup = Open(false);
  ASSERT_NE(popup, nullptr);
  popup->musicVolumeSlider->set_value(0.4f);
  popup->sfxVolumeSlider->set_value(0.6f);
  EXPECT_FLOAT_EQ(settings.MusicVolume, 0.4f);
  EXPECT_FLOAT_EQ(settings.SfxVolume, 0.6f);
  popup->qualityToggles[0]->set_isOn(true);
  EXPECT_EQ(settings.ChosenQualityLevel, 0);
  // Stops here when nothing was recorded, since back() on an empty vector is undefined.
  ASSERT_FALSE(appliedLevels.empty());
  EXPECT_EQ(appliedLevels.back(), 0) << "the engine's level follows";

  int resolutionEvents = 0;
  auto sub = settings.OnScreenResolutionChanged.Subscribe([&] { ++resolutionEvents; });
  popup->resolutionsDropdown->set_value(2);  // 800x600, the list's first entry
  EXPECT_EQ(settings.ChosenResolutionWidth, 800);
  EXPECT_EQ(settings.ChosenResolutionHeight, 600);
  EXPECT_EQ(resolutionEvents, 1);
  EXPECT_EQ(modeRequests, 1);
  popup->fullscreenToggle->set_isOn(true);
  EXPECT_TRUE(settings.IsFullscreen);
  // Fullscreen raises the same event as a new size, so the count goes from 1 to 2.
  EXPECT_EQ(resolutionEvents, 2);
  EXPECT_TRUE(runtime.screen().fullScreen());

  popup->OnTabClick(1);
  EXPECT_FALSE(popup->holderGeneral->activeSelf());
  EXPECT_TRUE(popup->holderControls->activeSelf());
  EXPECT_EQ(popup->tabTextControls->color(), VisualSettings::I()->BuyGoldColor);
  popup->keyboardTypeDropdown->set_value(static_cast<int>(KeyboardType::Azerty));
  EXPECT_EQ(settings.KeyboardType, KeyboardType::Azerty);
  const ControlSchemeRenderer& keys = *popup->controlSchemeRenderer;
  // AZERTY swaps W with Z and A with Q, so the keys in the same places now carry other letters:
  // the camera's W reads Z and its A reads Q.
  EXPECT_EQ(keys.cameraW->text(), "Z");
  EXPECT_EQ(keys.cameraA->text(), "Q");
  EXPECT_EQ(keys.cameraRotateLeft->text(), "A");
  EXPECT_EQ(keys.objectRotateLeft->text(), "W");
  popup->timeFormatDropdown->set_value(1);
  EXPECT_EQ(settings.TimeFormat, SettingsModel::TimeFormatType::European);

  // Closing the popup stores the choices.
  EXPECT_FALSE(services.prefs().HasKey(SettingsModel::PrefsKey));
  popup->Close();
  // Closing takes some frames, and the choices are looked for after it has finished. Before the
  // close the key did not exist, although each setting had already changed in memory.
  Frames(60);
  ASSERT_TRUE(services.prefs().HasKey(SettingsModel::PrefsKey));
  // The keyboard is stored as the number of its enum value, 1 for Azerty. Searching for this piece
  // alone keeps the check independent of the other settings in the text.
  EXPECT_NE(services.prefs().GetString(SettingsModel::PrefsKey, "").find("\"KeyboardType\":1"),
            std::string::npos);
}

TEST_F(SettingsScreenTest, ALanguageChosenInTheMenuRedrawsTheOpenScreensAtOnce) {
  // Left open under the settings, so the test covers a screen that is not on top when the language
  // changes.
  SaveGamePopup* save = OpenSavePopup();
  ASSERT_NE(save, nullptr);
  SettingsPopup* popup = Open(true);
  ASSERT_NE(popup, nullptr);
  // The same label object is read before and after the choice, so the new text must arrive without
  // the popup being built again.
  engine::Text& title = *popup->tabTextGeneral;
  EXPECT_EQ(title.text(), LocalizationModel::GetText("settingsPopup_tab_general"));
  popup->languageDropdown->set_value(static_cast<int>(LanguageType::French));
  EXPECT_EQ(SettingsModel::I()->ChosenLanguage, LanguageType::French);
  EXPECT_EQ(LocalizationModel::I()->Language, LanguageType::French);
  EXPECT_EQ(title.text(), LocalizationModel::GetText("settingsPopup_tab_general"));
  // The comparison above would also hold if both sides had stayed English; this line rules that
  // out.
  EXPECT_NE(title.text(), "General");
  EXPECT_EQ(save->newSaveButton->fileNameLabel->text(),
            LocalizationModel::GetText("saveGamePopup_newSaveButton"));
  EXPECT_EQ(Top<SettingsPopup>(), popup) << "the screen stays open";
}

TEST_F(SettingsScreenTest, InTheGameTheLanguageAsksAndNoChangesNothing) {
  SettingsPopup* popup = Open(false);
  ASSERT_NE(popup, nullptr);
  popup->languageDropdown->set_value(static_cast<int>(LanguageType::Japanese));
  auto* ask = Top<AreYouSurePopup>();
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->messageLabel->text(), LocalizationModel::GetText("settingsPopup_languageChangeQuestion"));
  ask->OnConfirmClick(false);
  // No has to put the dropdown back too, or it would show a language the game does not use. It
  // also makes choosing Japanese again below a change that asks once more.
  EXPECT_EQ(popup->languageDropdown->value(), static_cast<int>(LanguageType::English));
  EXPECT_EQ(SettingsModel::I()->ChosenLanguage, LanguageType::English);
  EXPECT_EQ(LocalizationModel::I()->Language, LanguageType::English);

  popup->languageDropdown->set_value(static_cast<int>(LanguageType::Japanese));
  Top<AreYouSurePopup>()->OnConfirmClick(true);
  EXPECT_EQ(LocalizationModel::I()->Language, LanguageType::Japanese);
  // The language, the autosave and the stored settings are checked straight after the yes; only
  // the change to the main menu needs waiting for.
  EXPECT_TRUE(AllSavableModels::AutoSaveExists()) << "the game was saved first";
  EXPECT_TRUE(services.prefs().HasKey(SettingsModel::PrefsKey));
  ASSERT_TRUE(RunUntil([&] { return scene().buildIndex == SceneIndices::MainMenu; }, 10));
}

TEST_F(ScreensTest, PauseMenuShowsSkipTutorialOnlyDuringTheTutorialAndExitSavesToTheMenu) {
  PopupUtility::OpenPauseMenuPopup(ui.transition);
  auto* pause = Top<PauseMenuPopup>();
  ASSERT_NE(pause, nullptr);
  EXPECT_FALSE(pause->skipTutorialButton->object().activeSelf());
  Press("SettingsButton");
  EXPECT_NE(Top<SettingsPopup>(), nullptr);
  EXPECT_EQ(opener->NumberOfPopups(), 2) << "the pause menu stays under the settings";
  opener->ClosePopupOnTop();
  Press("ResumeButton");
  // Gives the resumed menu time to close before the stack is counted.
  Frames(60);
  EXPECT_EQ(opener->NumberOfPopups(), 0);

  TutorialModel::I()->IsFinished = false;
  PopupUtility::OpenPauseMenuPopup(ui.transition);
  pause = Top<PauseMenuPopup>();
  ASSERT_NE(pause, nullptr);
  EXPECT_TRUE(pause->skipTutorialButton->object().activeSelf());
  Press("SkipTutorialButton");
  ASSERT_TRUE(RunUntil([&] { return scene().buildIndex == SceneIndices::Tavern; }, 120));
  // The model is fetched again through I, because the reload replaced the root. The flag was false
  // before the press, so true here was set by skipping and came through the save file.
  EXPECT_TRUE(TutorialModel::I()->IsFinished) << "reloaded from the autosave with the tutorial done";
}

TEST_F(ScreensTest, ASkippedTutorialWhoseAutosaveDoesNotLoadShowsWhyOnAnUncoveredScreen) {
  // Nothing can be written or read where the autosave goes.
  fs::create_directories(AllSavableModels::AutoSavePath());
  AllSavableModels* before = AllSavableModels::I;
  TutorialModel::I()->IsFinished = false;
  PopupUtility::OpenPauseMenuPopup(ui.transition);
  Press("SkipTutorialButton");
  ASSERT_TRUE(RunUntil([&] { return Top<MessagePopup>() != nullptr; }, 120));
  EXPECT_FALSE(Message().empty());
  // The message and the uncovering are waited for separately, since the message alone does not
  // show that the fade has gone.
  EXPECT_TRUE(RunUntil([&] { return !ui.transition->fade->enabled(); }, 120))
      << "the game is not left covered";
  EXPECT_EQ(AllSavableModels::I, before) << "the running game stays";
}

TEST_F(ScreensTest, ExitGameSavesAndGoesToTheMainMenu) {
  PopupUtility::OpenPauseMenuPopup(ui.transition);
  Press("ExitGameButton");
  // Checked right after the press, before the wait for the menu scene.
  EXPECT_TRUE(AllSavableModels::AutoSaveExists());
  ASSERT_TRUE(RunUntil([&] { return scene().buildIndex == SceneIndices::MainMenu; }, 10));
}

// ---- Name board ---------------------------------------------------------------------------------

TEST_F(ScreensTest, TypingANameShowsItOnEveryBoardLetterByLetter) {
  TavernNameBoardController& board = TavernNameBoard::Create(runtime, nullptr, engine::Vec3(0, 0, 8), 0);
  // A second board at another place shows that the name goes to every board, not just to one.
  TavernNameBoardController& second = TavernNameBoard::Create(runtime, nullptr, engine::Vec3(6, 0, 8), 0);
  EXPECT_EQ(board.Id, TavernModel::TavernNameBoardId);
  EXPECT_EQ(board.textFront->text(), "Marked");
  EXPECT_EQ(board.textBack->text(), "Marked");
  PopupUtility::OpenTavernNamePopup();
  auto* popup = Top<TavernNamePopup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->inputField->text(), "Marked");
  // Each set_text stands for one keystroke. The model and the boards are read straight after it,
  // with no frame run and no button pressed, so the change has to pass through at once.
  popup->inputField->set_text("G");
  EXPECT_EQ(TavernModel::I()->TavernName, "G");
  EXPECT_EQ(board.textFront->text(), "G");
  popup->inputField->set_text("Gi");
  EXPECT_EQ(board.textBack->text(), "Gi");
  EXPECT_EQ(second.textFront->text(), "Gi");
  popup->inputField->set_text("");
  // Unlike a save name, where an empty text is refused with a warning, an empty tavern name is
  // stored as it is.
  EXPECT_EQ(TavernModel::I()->TavernName, "") << "an empty name is taken";
}

TEST_F(ScreensTest, TheLetteringFollowsTheDayInTenthsWithFullAlpha) {
  TavernNameBoardController& board = TavernNameBoard::Create(runtime, nullptr, engine::Vec3(0, 0, 8), 0);
  // The alpha of 0.4 differs from the expected 1.0, so the check shows that full alpha is forced
  // and not copied from this colour.
  board.originalTextColor = engine::Color(1.0f, 0.5f, 0.2f, 0.4f);
  // A straight line from 0 to 1 makes the brightness equal to the share of the day that has
  // passed, before rounding.
  board.lightIntensity = engine::AnimationCurve::Linear(0, 0, 1, 1);
  struct Case {
    float dayTimer;
    float brightness;
  };
  // Halves go to the even tenth: 0.25 shows 0.2, 0.75 shows 0.8.
  for (const Case c : {Case{0, 0}, Case{105, 0.2f}, Case{210, 0.5f}, Case{315, 0.8f}, Case{420, 1.0f}}) {
    // The clock is measured against a day of 420: 105 / 420 = 0.25 is 2.5 tenths and goes down to
    // 2, while 315 / 420 = 0.75 is 7.5 tenths and goes up to 8.
    TimeModel::I()->DayTimer = c.dayTimer;
    // The board takes its colour from the clock as frames run, so one has to pass before it is
    // read.
    Frame();
    const engine::Color shown = board.textFront->color();
    EXPECT_NEAR(shown.r, c.brightness, 1e-5f) << c.dayTimer;
    // Green starts at 0.5 and is scaled like red: at 315 the brightness of 0.8 gives 0.4.
    EXPECT_NEAR(shown.g, 0.5f * c.brightness, 1e-5f);
    EXPECT_FLOAT_EQ(shown.a, 1.0f);
    EXPECT_EQ(board.textBack->color(), shown);
  }
}

}  // namespace
