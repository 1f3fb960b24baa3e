// The pause menu as the player meets it: the game waits behind it, its column of buttons has no gap,
// skipping the tutorial goes on with the first day, a link that opens says nothing more, and a load
// that had to use a save's backup says so once the tavern is open.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Time.h"
#include "engine/io/Files.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/AllSavableModels.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/TextFormat.h"
#include "tests/game/ui/TavernUiFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyCode;

class PauseMenuTest : public testsupport::TavernUiTest {
 protected:
  engine::Object& OpenPauseMenu() {
    PressIn(Hud(), "SettingsButton");
    return PopupOf("PauseMenuPopup");
  }
  // The next tavern scene's HUD is then the one named "HUD".
  void MarkTheHudAsOld() { Hud().set_name("OldHud"); }
  // The menu's buttons that show, top to bottom, with their rectangles on the screen.
  std::vector<engine::Rect> ShownButtons(engine::Object& menu) {
    std::vector<engine::Rect> rects;
    for (const char* name : {"ResumeButton", "SettingsButton", "SaveGameButton", "LoadGameButton",
                             "SkipTutorialButton", "ExitGameButton", "DiscordButton"}) {
      if (engine::Object* b = Find(menu, name))
        rects.push_back(b->GetComponent<engine::RectTransform>()->worldRect());
    }
    return rects;
  }
};

TEST_F(PauseMenuTest, TheGameWaitsBehindThePauseMenuAlsoWhileTheDayWaitsForTheNext) {
  struct Case {
    const char* what;
    bool dayOver;
  };
  for (const Case c : {Case{"in the day", false}, Case{"waiting for the next day", true}}) {
    SCOPED_TRACE(c.what);
    OpenTavern();
    TimeModel& clock = *TimeModel::I();
    if (c.dayOver) {
      clock.DayTimer = TimeModel::DayDuration;
      clock.IsDayEnded = true;
      clock.IsWaitingForNewDay = true;
    }
    Frame();
    ASSERT_EQ(Speed(), 1);
    OpenPauseMenu();
    const float timer = clock.DayTimer;
    const int money = TavernModel::I()->GetMoney();
    // The speed keys do nothing behind it.
    for (KeyCode key : {KeyCode::Space, KeyCode::Alpha2, KeyCode::Alpha3})
      TapKey(key);
    Frames(120);
    EXPECT_EQ(Speed(), 0);
    EXPECT_FLOAT_EQ(runtime.time().timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(clock.DayTimer, timer);
    EXPECT_EQ(TavernModel::I()->GetMoney(), money);
    PressIn(PopupOf("PauseMenuPopup"), "ResumeButton");
    EXPECT_EQ(Speed(), 1) << "the speed it had";
  }
}

TEST_F(PauseMenuTest, TheButtonsStandInOneColumnWithoutAGapWhereTheSkipButtonHides) {
  for (const bool tutorialRuns : {false, true}) {
    SCOPED_TRACE(tutorialRuns ? "the tutorial runs" : "the tutorial is over");
    OpenTavern();
    TutorialModel::I()->IsFinished = !tutorialRuns;
    engine::Object& menu = OpenPauseMenu();
    EXPECT_EQ(Find(menu, "SkipTutorialButton") != nullptr, tutorialRuns);
    const std::vector<engine::Rect> rows = ShownButtons(menu);
    ASSERT_EQ(rows.size(), tutorialRuns ? 7u : 6u);
    // The same step from each button down to the next, the community links last.
    const float step = rows[0].yMin() - rows[1].yMin();
    EXPECT_GT(step, 0.0f);
    for (std::size_t i = 1; i + 1 < rows.size() - 1; ++i)
      EXPECT_NEAR(rows[i].yMin() - rows[i + 1].yMin(), step, 1.0f) << i;
    // The panel ends a small margin below the links: no empty row at its foot either.
    const engine::Rect panel = Top()->holderRectTransform->worldRect();
    EXPECT_GT(rows.back().yMin(), panel.yMin());
    EXPECT_LT(rows.back().yMin() - panel.yMin(), step / 2);
    CloseAll();
  }
}

TEST_F(PauseMenuTest, SkippingTheTutorialGoesOnWithTheFirstDayWhereItsClockStood) {
  AllSavableModels::NewGame(false);
  runtime.LoadSceneNow(SceneIndices::Tavern);
  Settle();
  ASSERT_FALSE(TutorialModel::I()->IsFinished);
  const float stood = TimeModel::I()->DayTimer;
  engine::Object& menu = OpenPauseMenu();
  MarkTheHudAsOld();
  PressIn(menu, "SkipTutorialButton");
  ASSERT_TRUE(RunUntil([&] { return runtime.Find("HUD") != nullptr; }, 300)) << "the tavern reloads";
  Settle();
  ASSERT_TRUE(TutorialModel::I()->IsFinished);
  const TimeModel& clock = *TimeModel::I();
  EXPECT_FALSE(clock.IsWaitingForNewDay);
  EXPECT_FALSE(clock.IsDayEnded);
  EXPECT_EQ(Find(Hud(), "StartNextDayButton"), nullptr) << "no new-day button: the first day has not run";
  EXPECT_GE(clock.DayTimer, stood);
  EXPECT_LT(clock.DayTimer, stood + 5.0f);
  const float now = clock.DayTimer;
  Frames(60);
  EXPECT_GT(clock.DayTimer, now) << "the day goes on";
  EXPECT_EQ(Find(OpenPauseMenu(), "SkipTutorialButton"), nullptr);
}

TEST_F(PauseMenuTest, ACommunityLinkThatABrowserTookSaysNothingMore) {
  OpenTavern();
  const fs::path bin = services.writable() / "bin";
  fs::create_directories(bin);
  {
    std::ofstream script(bin / "xdg-open");
    script << "#!/bin/sh\necho \"$1\" > \"" << (bin / "opened").string() << "\"\nexit 0\n";
  }
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const std::string path = std::getenv("PATH");
  setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
  PressIn(OpenPauseMenu(), "DiscordButton");
  for (int i = 0; i < 300 && !fs::exists(bin / "opened"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Frames(30);
  setenv("PATH", path.c_str(), 1);
  std::ifstream opened(bin / "opened");
  std::string link;
  std::getline(opened, link);
  EXPECT_EQ(link, PopupUtility::DiscordLink);
  EXPECT_EQ(TopKind(), "PauseMenuPopup") << "no message over the menu";
}

// Two saves of the same game: the second write keeps the first as the backup; then the save itself
// is damaged.
void SaveWithDamagedFile(const std::string& customName) {
  AllSavableModels& root = *AllSavableModels::I;
  ASSERT_TRUE(root.Save(customName.empty(), customName));
  ASSERT_TRUE(root.Save(customName.empty(), customName));
  const fs::path file = customName.empty() ? fs::path(AllSavableModels::AutoSavePath())
                                           : fs::path(AllSavableModels::CustomSavePath(customName));
  ASSERT_TRUE(fs::exists(engine::Files::BackupPath(file)));
  std::ofstream(file, std::ios::trunc) << "{ not a save";
}

TEST_F(PauseMenuTest, ALoadFromTheSavesBackupSaysSoInTheTavern) {
  struct Case {
    const char* from;
    const char* save;
  };
  for (const Case c : {Case{"the main menu's continue", ""}, Case{"the pause menu's load list", "Cellar"}}) {
    SCOPED_TRACE(c.from);
    OpenTavern();
    if (std::string(c.save).empty()) {
      // Leaving the tavern writes the autosave: it is damaged afterwards.
      runtime.LoadSceneNow(SceneIndices::MainMenu);
      Settle();
      SaveWithDamagedFile(c.save);
      runtime.LoadSceneNow(SceneIndices::MainMenu);
      Settle();
      Press(Named("ContinueButton"));
    } else {
      SaveWithDamagedFile(c.save);
      PressIn(OpenPauseMenu(), "LoadGameButton");
      engine::Object* row = nullptr;
      for (engine::Object* o : Controls(PopupOf("LoadGamePopup")))
        if (o->name() == "RowButton" &&
            o->transform().parent()->object().GetComponentInChildren<engine::Text>()->text() == c.save)
          row = o;
      ASSERT_NE(row, nullptr);
      Press(*row);
      engine::Object& yes = In(PopupOf("AreYouSurePopup"), "YesButton");
      MarkTheHudAsOld();
      Press(yes);
    }
    ASSERT_TRUE(RunUntil([&] { return runtime.Find("HUD") != nullptr; }, 300)) << "the tavern opens";
    Settle();
    EXPECT_EQ(WaitForMessage(), TextFormat::Text("messagePopup_loadedFromBackup",
                                                 std::string(c.save).empty() ? "autosave" : c.save));
  }
}

}  // namespace
