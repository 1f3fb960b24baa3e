// The ad timers of the tavern scene: while a shop, the bar panel, the roster or the day summary is
// open its placement point is asked for once every MoveTime seconds of real time, and the whole game
// asks for points 40 and 41 once every GameDSJTime seconds, whatever the game's speed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/core/TechTreeModel.h"
#include "game/publisher/RunForever.h"
#include "game/ui/UiController.h"
#include "tests/game/ui/TavernUiFixture.h"

namespace {

class AdTimersTest : public testsupport::TavernUiTest {
 protected:
  RunForever& Keeper(int moveTime, int gameTime) {
    RunForever& keeper = runtime.CreateObject("RunForever").AddComponent<RunForever>();
    keeper.MoveTime = moveTime;
    keeper.GameDSJTime = gameTime;
    return keeper;
  }
  double Now() const { return runtime.time().unscaledTimeAsDouble(); }
  // Where the times of AskTimes count from.
  void StartClock() { origin_ = Now(); }
  // Runs `seconds` of real time in steps of `step` and gives the times, counted from StartClock, at
  // which placement `point` was asked for.
  std::vector<double> AskTimes(int point, double seconds, double step = 0.25) {
    engine::LogCapture log;
    const std::string prefix = "ShowADS " + std::to_string(point) + ":";
    const double end = Now() + seconds - 1e-6;
    std::vector<double> times;
    std::size_t seen = 0;
    while (Now() < end) {
      Frame(step);
      const std::vector<engine::LogRecord> records = log.records();
      for (; seen < records.size(); ++seen)
        if (records[seen].message.starts_with(prefix)) times.push_back(Now() - origin_);
    }
    return times;
  }
  // Within a second: the panels take a few frames to open.
  static void ExpectNear(const std::vector<double>& times, const std::vector<double>& expected) {
    ASSERT_EQ(times.size(), expected.size()) << ::testing::PrintToString(times);
    for (std::size_t i = 0; i < times.size(); ++i)
      EXPECT_NEAR(times[i], expected[i], 1.0) << "ask " << i;
  }

 private:
  double origin_ = 0;
};

TEST_F(AdTimersTest, AnOpenPanelAsksForItsPointOncePerWaitAndAPendingAskSurvivesTheClose) {
  struct Case {
    const char* panel;
    int point;
    std::function<void(AdTimersTest&)> open;
    std::function<void(AdTimersTest&)> close;
  };
  const auto back = [](AdTimersTest& t) { t.PressIn(t.Hud(), "BackButton"); };
  const std::vector<Case> cases = {
      {"structure shop", 6, [](AdTimersTest& t) { t.PressIn(t.Hud(), "BuildButton"); }, back},
      {"prop shop", 9, [](AdTimersTest& t) { t.PressIn(t.Hud(), "DinningRoomButton"); }, back},
      {"bar panel", 12,
       [](AdTimersTest& t) {
         t.Hub().uiController->OnBarClick(t.Hub().InstantiatedBars.front());
         t.Settle();
       },
       back},
      {"roster", 15, [](AdTimersTest& t) { t.PressIn(t.Hud(), "StaffButton"); },
       [](AdTimersTest& t) { t.CloseAll(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    RunForever& keeper = Keeper(20, 1000);
    OpenTavern();
    EXPECT_TRUE(AskTimes(c.point, 30).empty()) << "nothing while the panel is closed";
    StartClock();
    c.open(*this);
    // The game paused: the waits count real time.
    Hub().uiController->PauseGame();
    ExpectNear(AskTimes(c.point, 50), {20, 40});
    c.close(*this);
    const std::vector<double> after = AskTimes(c.point, 60);
    if (c.point == 15) {
      EXPECT_TRUE(after.empty()) << "the roster's timer closes with it";
    } else {
      // Closed with the timer of 40 s pending: it still asks at its time, and no other follows.
      ExpectNear(after, {60});
    }
    runtime.DestroyImmediate(keeper.object());
  }
}

TEST_F(AdTimersTest, TheWholeGameTimerWaitsItsOwnTimeNotTheShopsWait) {
  RunForever& keeper = Keeper(20, 7);
  StartClock();
  OpenTavern();
  ExpectNear(AskTimes(40, 22, 0.1), {7, 14, 21});
  keeper.GameDSJTime = 30;
  keeper.MoveTime = 3;
  // The wait is read when a timer starts: the one pending still ends at 28 s.
  ExpectNear(AskTimes(41, 60, 0.1), {28, 58});
  runtime.DestroyImmediate(keeper.object());
}

TEST_F(AdTimersTest, AWaitOfZeroAsksAgainWithinAFrameOrTwo) {
  struct Case {
    const char* what;
    int point;
    int moveTime, gameTime;
    std::function<void(AdTimersTest&)> open, close;
  };
  const auto none = [](AdTimersTest&) {};
  const auto closePopups = [](AdTimersTest& t) { t.CloseAll(); };
  const std::vector<Case> cases = {
      {"whole game", 40, 20, 0, none, none},
      {"prop shop", 9, 0, 1000, [](AdTimersTest& t) { t.PressIn(t.Hud(), "DinningRoomButton"); },
       [](AdTimersTest& t) { t.PressIn(t.Hud(), "BackButton"); }},
      {"research screen", 21, 0, 1000, [](AdTimersTest& t) { t.PressIn(t.Hud(), "UpgradeButton"); },
       closePopups},
      {"quests board", 18, 0, 1000,
       [](AdTimersTest& t) {
         t.PressIn(t.Hud(), "QuestsButton");
         ASSERT_EQ(t.TopKind(), "QuestsPopup");
       },
       closePopups},
      {"kitchen menu", 26, 0, 1000,
       [](AdTimersTest& t) {
         TechTreeModel::I()->ResearchedTechs.push_back(TechTreeModel::TechTreeResearchType::Kitchen);
         TechTreeModel::I()->OnResearchDone.Invoke(TechTreeModel::TechTreeResearchType::Kitchen, false,
                                                   false);
         t.Frame();
         t.CloseAll();  // the kitchen's explanation
         t.PressIn(t.Hud(), "KitchenMenuButton");
         ASSERT_EQ(t.TopKind(), "KitchenMenuPopup");
       },
       closePopups},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunForever& keeper = Keeper(c.moveTime, c.gameTime);
    OpenTavern();
    c.open(*this);
    const std::vector<double> times =
        AskTimes(c.point, 60 * testsupport::FrameStepper::kFrame, testsupport::FrameStepper::kFrame);
    EXPECT_GE(times.size(), 30u) << "60 frames";
    EXPECT_LE(times.size(), 60u) << "never more than once a frame";
    c.close(*this);
    runtime.DestroyImmediate(keeper.object());
  }
}

TEST_F(AdTimersTest, WithoutAConfigurationTheWaitsAreTwentySeconds) {
  RunForever& keeper = runtime.CreateObject("RunForever").AddComponent<RunForever>();
  StartClock();
  OpenTavern();
  ExpectNear(AskTimes(40, 45), {20, 40});
  runtime.DestroyImmediate(keeper.object());
  StartClock();
  OpenTavern();
  ExpectNear(AskTimes(40, 25), {20});
}

TEST_F(AdTimersTest, TheSummaryAsksOnlyWhileItIsOpen) {
  RunForever& keeper = Keeper(20, 1000);
  OpenTavern();
  StartClock();
  PressIn(Hud(), "StatsButton");
  ASSERT_EQ(TopKind(), "SummaryPopup");
  ExpectNear(AskTimes(31, 45), {20, 40});
  AskTimes(31, 10);
  CloseAll();
  EXPECT_TRUE(AskTimes(31, 30).empty()) << "closed 15 s into a wait";
  runtime.DestroyImmediate(keeper.object());
}

}  // namespace
