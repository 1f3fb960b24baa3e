// Boot, the main menu's choices and the way to the tavern scene and back, headless.
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/io/Json.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/AllSavableModels.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StaffSettings.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/shell/MainMenuController.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/TavernController.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/SmallPopups.h"
#include "tests/support/SceneTestFixture.h"
#include "tests/support/TextFit.h"

namespace {

class MainMenuTest : public testsupport::SceneTest {
 protected:
  void Boot() {
    services.prefs().SetString("Privacy", "Agreement");  // accepted on an earlier start
    runtime.LoadSceneNow(SceneIndices::Consent);
    ASSERT_TRUE(RunUntil([&] { return scene().name == "MainMenu"; }, 10));
    Frames(2);  // the menu's Start
  }
  void WriteAutosave(const std::string& tavernName) {
    AllSavableModels& root = AllSavableModels::NewGame(false);
    root.TavernModel()->TavernName = tavernName;
    root.TutorialModel->IsFinished = true;  // a save with an unfinished tutorial is never resumed
    ASSERT_TRUE(root.Save(true));
  }
  void SetHirePreferences(int value) {
    for (const char* key : MainMenuController::HirePreferenceKeys)
      services.prefs().SetInt(key, value);
  }
  void ExpectHirePreferences(int value) {
    for (const char* key : MainMenuController::HirePreferenceKeys)
      EXPECT_EQ(services.prefs().GetInt(key, -1), value) << key;
  }
  bool ReachTavern() {
    return RunUntil([&] { return scene().buildIndex == SceneIndices::Tavern; }, 120);
  }
  MainMenuController& Menu() { return *Named("MainMenuController").GetComponent<MainMenuController>(); }
  AreYouSurePopup* Confirmation() {
    return PopupOpener::I ? dynamic_cast<AreYouSurePopup*>(PopupOpener::I->GetPopupOnTop()) : nullptr;
  }
};

TEST_F(MainMenuTest, BootSetsTheLanguageFromTheSettingsAndReachesTheMenu) {
  SettingsModel::I()->ChosenLanguage = LanguageType::French;
  services.prefs().SetString("Privacy", "Agreement");
  runtime.LoadSceneNow(SceneIndices::Consent);
  EXPECT_EQ(scene().buildIndex, SceneIndices::Consent);
  ASSERT_TRUE(RunUntil([&] { return scene().name == "MainMenu"; }, 10));
  EXPECT_EQ(scene().buildIndex, SceneIndices::MainMenu);
  EXPECT_EQ(LocalizationModel::I()->Language, LanguageType::French);
  // The sound manager was kept across the loads.
  EXPECT_NE(runtime.Find("SoundManager"), nullptr);
  Frames(2);
  EXPECT_EQ(runtime.time().timeScale(), 1.0f);
}

TEST_F(MainMenuTest, WithoutAnAutosaveContinueIsOffAndNewGameStartsAtOnce) {
  Boot();
  SetHirePreferences(3);  // earned in this run: the boot clears those of the run before
  engine::Button* continueButton = Menu().continueButton.get();
  ASSERT_NE(continueButton, nullptr);
  EXPECT_FALSE(continueButton->interactable());
  EXPECT_FLOAT_EQ(Menu().continueButtonLabel->color().a, 0.3f);
  Press("ContinueButton");  // not interactable: nothing happens
  Frames(60);
  EXPECT_EQ(scene().name, "MainMenu");

  TemporaryModel::I()->CurrentLevel = 4;
  Press("NewGameButton");
  EXPECT_EQ(PopupOpener::I->NumberOfPopups(), 0);
  ExpectHirePreferences(0);
  ASSERT_TRUE(ReachTavern());
  ASSERT_NE(AllSavableModels::I, nullptr);
  EXPECT_FALSE(AllSavableModels::I->TavernModel()->IsSandbox);
  EXPECT_EQ(TemporaryModel::I()->CurrentLevel, 0);  // cleared before the tavern loads
}

TEST_F(MainMenuTest, ContinueLoadsTheAutosave) {
  WriteAutosave("Marked");
  AllSavableModels::MakeCurrent(std::make_unique<AllSavableModels>());
  Boot();
  EXPECT_TRUE(Menu().continueButton->interactable());
  EXPECT_FLOAT_EQ(Menu().continueButtonLabel->color().a, 1.0f);
  Press("ContinueButton");
  Press("ContinueButton");  // a second press changes nothing
  ASSERT_TRUE(ReachTavern());
  ASSERT_NE(AllSavableModels::I, nullptr);
  EXPECT_EQ(AllSavableModels::I->TavernModel()->TavernName, "Marked");
}

TEST_F(MainMenuTest, ADamagedAutosaveKeepsTheMenuAndSaysWhy) {
  {
    std::ofstream out(services.writable() / "save_autosave_full.json");
    out << "{ not json";
  }
  Boot();
  Press("ContinueButton");
  Frames(120);
  EXPECT_EQ(scene().name, "MainMenu");
  ASSERT_NE(PopupOpener::I->GetPopupOnTop(), nullptr);
  EXPECT_NE(dynamic_cast<MessagePopup*>(PopupOpener::I->GetPopupOnTop()), nullptr);
  EXPECT_FALSE(Menu().IsStartingGame());
  // The menu can still start a game.
  PopupOpener::I->ClosePopupOnTop();
  Press("NewGameButton");
  EXPECT_NE(Confirmation(), nullptr);  // the damaged file is still an autosave to lose
}

TEST_F(MainMenuTest, NewGameOverAnAutosaveAsksFirstAndResetsHiresOnlyOnYes) {
  WriteAutosave("Marked");
  Boot();
  SetHirePreferences(7);  // earned in this run: the boot clears those of the run before
  Press("NewGameButton");
  AreYouSurePopup* confirmation = Confirmation();
  ASSERT_NE(confirmation, nullptr);
  EXPECT_EQ(confirmation->messageLabel->text(), LocalizationModel::GetText("areYouSure_newGame"));
  ExpectHirePreferences(7);

  Frames(40);
  Press("NoButton");
  Frames(60);
  EXPECT_EQ(scene().name, "MainMenu");
  EXPECT_EQ(PopupOpener::I->NumberOfPopups(), 0);
  ExpectHirePreferences(7);

  Press("NewGameButton");
  Frames(40);
  Press("YesButton");
  ExpectHirePreferences(0);
  ASSERT_TRUE(ReachTavern());
  EXPECT_NE(AllSavableModels::I->TavernModel()->TavernName, "Marked");
}

TEST_F(MainMenuTest, SandboxAlwaysAsksAndStartsASandboxGame) {
  Boot();
  SetHirePreferences(2);  // earned in this run: the boot clears those of the run before
  Press("SandboxButton");
  AreYouSurePopup* confirmation = Confirmation();
  ASSERT_NE(confirmation, nullptr);
  EXPECT_EQ(confirmation->messageLabel->text(), LocalizationModel::GetText("messagePopup_sandbox"));
  ExpectHirePreferences(2);
  Frames(40);
  script->At(runtime.time().frameCount() + 1).Tap(engine::KeyCode::Return);  // Return answers yes
  Frame();
  ExpectHirePreferences(0);
  ASSERT_TRUE(ReachTavern());
  EXPECT_TRUE(AllSavableModels::I->TavernModel()->IsSandbox);
}

TEST_F(MainMenuTest, TheEarlierEditionsAutosaveIsConvertedAndAnnouncedOnce) {
  {
    engine::ordered_json document =
        engine::ordered_json::parse(AllSavableModels::NewGame(false).ToDocument());
    engine::ordered_json old;
    for (const char* member : {"TavernModel", "DrinksModel", "FoodsModel", "EventsModel", "TechTreeModel",
                               "StructureModel", "StaffModel", "StatsModel"})
      old[member] = document[std::string(member) + "Base"];
    old["TutorialModel"] = document["TutorialModel"];
    old["TutorialModel"]["IsFinished"] = true;
    old["TimeModel"] = document["TimeModel"];
    std::ofstream(services.writable() / "save_autosave.json") << engine::DumpJson(old) << "\n";
  }
  Boot();
  auto* message = dynamic_cast<MessagePopup*>(PopupOpener::I->GetPopupOnTop());
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->titleLabel->text(), LocalizationModel::GetText("messagePopup_infoTitle"));
  EXPECT_EQ(message->messageLabel->text(), LocalizationModel::GetText("messagePopup_recreatedQuenfar"));
  EXPECT_TRUE(std::filesystem::exists(services.writable() / "CustomSave" / "s_Quenfar.json"));

  runtime.scenes().LoadScene(SceneIndices::MainMenuName);
  Frames(3);
  EXPECT_EQ(PopupOpener::I->NumberOfPopups(), 0);
}

TEST_F(MainMenuTest, EscapeClosesThePopupOnTop) {
  Boot();
  Press("SandboxButton");
  ASSERT_EQ(PopupOpener::I->NumberOfPopups(), 1);
  script->At(runtime.time().frameCount() + 1).Tap(engine::KeyCode::Escape);
  Frame();
  EXPECT_EQ(PopupOpener::I->NumberOfPopups(), 0);
  Frames(40);
  EXPECT_EQ(scene().name, "MainMenu");
}

TEST_F(MainMenuTest, LeavingToTheMenuAndComingBackLeaksNothing) {
  Boot();
  const std::size_t listeners = LocalizationModel::I()->OnLanguageChanged.size();
  std::size_t objects = 0;
  Press("NewGameButton");
  ASSERT_TRUE(ReachTavern());
  Frames(5);
  ASSERT_EQ(runtime.FindObjectsOfType<TavernController>().size(), 1u);
  const std::size_t propListeners = TavernModel::I()->PropStateChanged.size();
  const std::size_t staffListeners = StaffModel::I()->OnStaffUpdated.size();

  for (int round = 0; round < 3; ++round) {
    runtime.scenes().LoadScene(SceneIndices::MainMenuName);
    Frames(3);
    // The first visit made the run's ad managers, which live on (the configuration is in force).
    if (round == 0) objects = runtime.objectCount();
    ASSERT_EQ(scene().name, "MainMenu");
    EXPECT_EQ(runtime.FindObjectsOfType<MainMenuController>().size(), 1u);
    EXPECT_EQ(runtime.FindObjectsOfType<PopupOpener>().size(), 1u);
    EXPECT_EQ(PopupOpener::I, runtime.FindObjectOfType<PopupOpener>());
    EXPECT_EQ(LocalizationModel::I()->OnLanguageChanged.size(), listeners);
    EXPECT_EQ(runtime.objectCount(), objects);
    // The labels of the new menu follow a language change once each.
    LocalizationModel::I()->ChangeLanguage(LanguageType::German);
    EXPECT_EQ(Named("NewGameButton").GetComponentInChildren<engine::Text>()->text(),
              LocalizationModel::GetText("mainMenu_newGame"));
    LocalizationModel::I()->ChangeLanguage(LanguageType::English);

    Press("NewGameButton");
    if (Confirmation()) {
      Frames(40);
      Press("YesButton");
    }
    ASSERT_TRUE(ReachTavern());
    Frames(5);
    // The old scene's controller is gone and the new one hears each model event once.
    ASSERT_EQ(runtime.FindObjectsOfType<TavernController>().size(), 1u);
    EXPECT_EQ(TavernController::tavernController.get(), runtime.FindObjectOfType<TavernController>());
    EXPECT_EQ(TavernModel::I()->PropStateChanged.size(), propListeners);
    EXPECT_EQ(StaffModel::I()->OnStaffUpdated.size(), staffListeners);
  }
}

// A message popup with that text is open, wherever it is in the stack.
bool MessageShown(const std::string& text) {
  if (!PopupOpener::I || !PopupOpener::I->popupHolder) return false;
  for (const engine::Handle<Popup>& popup : PopupOpener::I->popupHolder->PopupStack) {
    auto* message = dynamic_cast<MessagePopup*>(popup.get());
    if (message && message->messageLabel->text() == text) return true;
  }
  return false;
}

TEST_F(MainMenuTest, AFailedAutosaveIsToldInTheTavernAndAgainInTheMenuAfterLeavingIt) {
  const std::string failed = LocalizationModel::GetText("messagePopup_autosaveFailed");
  // Nothing can be written where the autosave goes while a folder stands there.
  auto blockAutosave = [] {
    std::filesystem::remove(AllSavableModels::AutoSavePath());
    std::filesystem::create_directories(AllSavableModels::AutoSavePath());
  };
  auto continueGame = [&] {
    Frames(40);  // the menu uncovers
    Click("ContinueButton");
    ASSERT_TRUE(ReachTavern());
    Frames(40);
  };
  auto leaveThroughThePauseMenu = [&] {
    TapKey(engine::KeyCode::Escape);
    Frames(40);
    Click("ExitGameButton");
    ASSERT_TRUE(RunUntil([&] { return scene().name == "MainMenu"; }, 120));
    Frames(2);
  };
  WriteAutosave("Marked");
  Boot();
  continueGame();

  // The day's end saves, and the player is told at once that it failed.
  blockAutosave();
  TimeModel& clock = *TimeModel::I();
  clock.IsWaitingForNewDay = false;
  clock.IsDayEnded = false;
  clock.DayTimer = static_cast<float>(TimeModel::DayDuration);
  ASSERT_TRUE(RunUntil([&] { return MessageShown(failed); }, 60));
  while (PopupOpener::I->NumberOfPopups() > 0) {
    PopupOpener::I->ClosePopupOnTop();
    Frames(40);
  }
  // Written again on leaving, the menu has nothing to tell.
  std::filesystem::remove(AllSavableModels::AutoSavePath());
  leaveThroughThePauseMenu();
  EXPECT_FALSE(MessageShown(failed));
  ASSERT_TRUE(AllSavableModels::AutoSaveExists());

  // A save that fails on leaving is told by the menu.
  continueGame();
  blockAutosave();
  leaveThroughThePauseMenu();
  EXPECT_TRUE(MessageShown(failed));
}

// Makes the read-only data folder a copy in which `file` is broken, and forgets what was read from
// the good one, as at a start with the broken copy.
void BreakDataFile(testsupport::GameTestServices& services, const char* file) {
  const auto folder = services.writable() / "assets";
  std::filesystem::copy(services.services().folders.readOnly, folder,
                        std::filesystem::copy_options::recursive);
  std::ofstream(folder / file) << "{ \"broken\": ";
  services.services().folders.readOnly = folder;
  VisualSettings::SetInstance(nullptr);
  StaffSettings::SetInstance(nullptr);
  TechTreeModel::SetAllTechs({});
}

MessagePopup* Message() {
  return PopupOpener::I ? dynamic_cast<MessagePopup*>(PopupOpener::I->GetPopupOnTop()) : nullptr;
}

// The broken data file's message, and the failed autosave's in the same box.
TEST_F(MainMenuTest, TheMessagesOfBrokenFilesFitInEveryLanguage) {
  BreakDataFile(services, "catalogue.json");
  Boot();
  Frames(40);
  for (LanguageType language : testsupport::AllLanguages()) {
    SCOPED_TRACE(static_cast<int>(language));
    testsupport::UseLanguage(language);
    Click("NewGameButton");
    ASSERT_TRUE(RunUntil([&] { return Message() != nullptr; }, 120));
    EXPECT_THAT(testsupport::LabelsThatDoNotFit(Message()->object()), ::testing::IsEmpty());
    EXPECT_EQ(testsupport::FitProblemWith(*Message()->messageLabel,
                                          LocalizationModel::GetText("messagePopup_autosaveFailed")),
              "");
    PopupOpener::I->ClosePopupOnTop();
    Frames(40);
  }
}

// The files no game goes without, one broken at a time.
class BrokenDataFileTest : public MainMenuTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BrokenDataFileTest, ContinueAndNewGameSayWhichFileIsBrokenAndTheMenuStays) {
  WriteAutosave("Marked");
  BreakDataFile(services, GetParam());
  SettingsModel::I()->ChosenLanguage = LanguageType::German;
  Boot();
  Frames(40);  // the menu uncovers
  EXPECT_EQ(LocalizationModel::I()->Language, LanguageType::German) << "the boot sets the language first";
  for (const char* button : {"ContinueButton", "NewGameButton", "SandboxButton"}) {
    SCOPED_TRACE(button);
    Click(button);
    if (Confirmation()) {
      Frames(40);
      Click("YesButton");
    }
    ASSERT_TRUE(RunUntil([&] { return Message() != nullptr; }, 120));
    EXPECT_EQ(Message()->titleLabel->text(), LocalizationModel::GetText("messagePopup_warningTitle"));
    const std::string text = Message()->messageLabel->text();
    EXPECT_NE(text.find(GetParam()), std::string::npos) << text;
    Frames(60);
    EXPECT_EQ(scene().name, "MainMenu");
    EXPECT_FALSE(Menu().IsStartingGame());
    PopupOpener::I->ClosePopupOnTop();
    Frames(40);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenDataFileTest,
                         ::testing::Values("catalogue.json", "techTreeConfig.json", "staff_settings.json"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
