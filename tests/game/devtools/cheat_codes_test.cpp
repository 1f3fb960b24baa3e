/*
 * Presses the developer function keys in a running tavern and checks their effect on the game
 * models, the popups and the log viewer. The fixture starts a new game with or without the tools
 * and feeds scripted key events into coming frames, so each press passes through the input
 * handling. Several tests press a key without Left Shift first and expect no change, then repeat
 * it with Shift held. Results are read from the shared models, so amounts are compared before and
 * after.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/FoodsModel.h"
#include "game/core/QuestsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TimeModel.h"
#include "game/devtools/CheatCodes.h"
#include "game/devtools/DevTools.h"
#include "game/devtools/PathCellsView.h"
#include "game/ui/PopupUtility.h"
#include "tests/game/building/BuildModeFixture.h"

namespace {

using engine::KeyCode;

class CheatCodesTest : public buildmode::BuildModeTest {
 protected:
  // The tavern of a new game, with the developer tools when `dev`.
  void Start(bool dev = true) {
    // The tools are created before the tavern starts, so they are in place when it is set up. The
    // hook merely counts, which lets a test see that the log viewer was asked for without opening
    // one.
    if (dev) tools.emplace(runtime, DevTools::Hooks{[this] { ++logViewerOpened; }, false});
    StartTavern(false);
  }
  // The key pressed in one frame, with Left Shift held around it when `shift`.
  void Press(KeyCode key, bool shift = true) {
    // Shift goes down in the first frame, the key is tapped in the second and Shift is released in
    // the third, so Shift is held throughout the tap. All three frames are run before returning,
    // also without Shift, so both variants take equally long.
    const std::int64_t frame = NextFrame();
    if (shift) script->At(frame).KeyDown(KeyCode::LeftShift);
    script->At(frame + 1).Tap(key);
    if (shift) script->At(frame + 2).KeyUp(KeyCode::LeftShift);
    Frames(3);
  }
  Popup* Top() const {
    // Null when there is no popup opener yet or nothing is open; asking for the top of an empty
    // stack is avoided.
    return PopupOpener::I && PopupOpener::I->NumberOfPopups() > 0 ? PopupOpener::I->GetPopupOnTop() : nullptr;
  }
  // A popup that is closing can still be on the stack, so it is left out of the count. Otherwise a
  // message just dismissed would still look open.
  int OpenMessagePopups() const {
    int n = 0;
    if (PopupOpener::I)
      for (const auto& p : PopupOpener::I->popupHolder->PopupStack)
        if (dynamic_cast<MessagePopup*>(p.get()) && !p->isClosing) ++n;
    return n;
  }

  // Stays empty when a test starts without the developer tools.
  std::optional<DevTools> tools;
  int logViewerOpened = 0;
};

int SumOf(const std::vector<int>& values) {
  int sum = 0;
  for (int v : values)
    sum += v;
  return sum;
}

struct KeyCase {
  const char* name;
  KeyCode key;
  // Reads the current value when called, so the same case can be measured before and after each
  // press.
  std::function<int()> measure;
  int change;  // with Left Shift held; without it nothing changes
};

TEST_F(CheatCodesTest, FunctionKeysChangeTheTavernOnlyWithLeftShiftHeld) {
  Start();
  const int foods = static_cast<int>(FoodsModel::I()->XpKeys.size());
  // The expected food gain is 5 per food, summed over all of them. With no foods it would be 0,
  // and the test would pass without proving anything.
  ASSERT_GT(foods, 0);
  const std::vector<KeyCase> cases = {
      {"money", KeyCode::F5, [] { return TavernModel::I()->GetMoney(); }, 1000},
      {"quest points", KeyCode::F11, [] { return QuestsModel::I()->QuestPoints; }, 100},
      {"food xp", KeyCode::F8, [] { return SumOf(FoodsModel::I()->XpValues); }, 5 * foods},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = c.measure();
    Press(c.key, false);
    EXPECT_EQ(c.measure(), before);
    Press(c.key, true);
    EXPECT_EQ(c.measure(), before + c.change);
  }
}

TEST_F(CheatCodesTest, StaffGainAtMostTheirNextLevelAndTheHighestAreLeftAlone) {
  Start();
  StaffInfo low;
  low.Id = 901, low.Level = 2, low.Xp = 0;
  // Copied from the first employee, so both start with 0 xp and differ in level and id. That makes
  // the level the reason for the different outcome.
  StaffInfo top = low;
  top.Id = 902, top.Level = 9;
  StaffModel::I()->StaffInfos.push_back(low);
  StaffModel::I()->StaffInfos.push_back(top);
  Press(KeyCode::F6, false);
  EXPECT_EQ(StaffModel::I()->GetStaffInfo(901)->Xp, 0);
  Press(KeyCode::F6);
  // The gain is 1000 xp, cut to what level 2 needs for the next level if that is less.
  EXPECT_EQ(StaffModel::I()->GetStaffInfo(901)->Xp, std::min(1000, StaffModel::GetXpNeededForLevelUp(2)));
  EXPECT_EQ(StaffModel::I()->GetStaffInfo(902)->Xp, 0);
}

TEST_F(CheatCodesTest, TheDayEndsAtTheClocksNextTick) {
  Start();
  ASSERT_FALSE(TimeModel::I()->IsDayEnded);
  Press(KeyCode::F7, false);
  EXPECT_FALSE(TimeModel::I()->IsDayEnded);
  Press(KeyCode::F7);
  // The key does not have to end the day within the press itself; the clock may notice on a later
  // tick, so the test runs on until the flag is set.
  EXPECT_TRUE(RunUntil([] { return TimeModel::I()->IsDayEnded; }, 10));
}

TEST_F(CheatCodesTest, FinishingResearchesRaisesEveryKindWithOneSound) {
  Start();
  std::vector<std::pair<TechTreeModel::TechTreeResearchType, bool>> raised;
  engine::Subscription s = TechTreeModel::I()->OnResearchDone.Subscribe(
      [&](TechTreeModel::TechTreeResearchType kind, bool sound, bool popup) {
        EXPECT_FALSE(popup);
        // Keeps the order of the events and their sound flag, both of which are compared below.
        raised.emplace_back(kind, sound);
      });
  const auto kinds = TechTreeModel::GetAllTechTypesInUse();
  ASSERT_FALSE(kinds.empty());
  // Twice: a tree already done is raised whole again.
  for (int round = 0; round < 2; ++round) {
    // Cleared so that the second round is judged on its own events and not on those left from the
    // first.
    raised.clear();
    Press(KeyCode::F9);
    EXPECT_FALSE(TechTreeModel::I()->TechResearchInProgress.has_value());
    EXPECT_EQ(TechTreeModel::I()->ResearchedTechs, kinds);
    ASSERT_EQ(raised.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      EXPECT_EQ(raised[i].first, kinds[i]);
      // Just the first event asks for a sound, so finishing many researches in one go does not
      // play one for each of them.
      EXPECT_EQ(raised[i].second, i == 0);
    }
  }
}

TEST_F(CheatCodesTest, HelpOpensAndClosesAndClosesOtherMessagesFirst) {
  Start();
  Press(KeyCode::F2, false);
  EXPECT_EQ(OpenMessagePopups(), 0);
  Press(KeyCode::F2);
  ASSERT_EQ(OpenMessagePopups(), 1);
  auto* help = dynamic_cast<MessagePopup*>(Top());
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->titleLabel->text(), "Cheat codes");
  // The same key works as a toggle: with the help already open, the second press closes it.
  Press(KeyCode::F2);
  EXPECT_EQ(OpenMessagePopups(), 0);

  // Another message on top is closed instead of the help opening.
  PopupUtility::OpenMessagePopup("Title", "Some news", true);
  Frames(2);
  ASSERT_EQ(OpenMessagePopups(), 1);
  // A message of any origin takes precedence, so the count falls to 0. Had the help opened as
  // well, it would be 1.
  Press(KeyCode::F2);
  EXPECT_EQ(OpenMessagePopups(), 0);
}

TEST_F(CheatCodesTest, HelpListsEveryKeyInOrderWithoutATrailingBreak) {
  Start();
  const CheatCodes* cheats = runtime.FindObjectOfType<CheatCodes>();
  ASSERT_NE(cheats, nullptr);
  // Entries run from F5 to F11 with a line break between them and none after the last. The help
  // and log keys, F2 and F3, are not part of the list.
  EXPECT_EQ(cheats->GetAllCheatsDescriptions(),
            "<color=#FFCF00>F5</color> gives 1000 coins\n"
            "<color=#FFCF00>F6</color> upgrades all staff by 1 level\n"
            "<color=#FFCF00>F7</color> skips to the end of the day\n"
            "<color=#FFCF00>F8</color> gives 5 xp to food\n"
            "<color=#FFCF00>F9</color> finish all researches\n"
            "<color=#FFCF00>F10</color> add 10 customer for research\n"
            "<color=#FFCF00>F11</color> add 100 quest points");
  // Before its start the list is empty.
  const CheatCodes& empty = runtime.CreateObject("Empty").AddComponent<CheatCodes>();
  // The component was just added and no frame has run since, so its list has not been filled yet.
  EXPECT_EQ(empty.GetAllCheatsDescriptions(), "");
}

TEST_F(CheatCodesTest, TheLogKeyOpensTheViewer) {
  Start();
  Press(KeyCode::F3, false);
  EXPECT_EQ(logViewerOpened, 0);
  Press(KeyCode::F3);
  EXPECT_EQ(logViewerOpened, 1);
}

TEST_F(CheatCodesTest, WithoutDevToolsTheTavernHasNone) {
  Start(false);
  EXPECT_EQ(runtime.FindObjectOfType<CheatCodes>(true), nullptr);
  EXPECT_EQ(runtime.FindObjectOfType<PathCellsView>(true), nullptr);
  const int money = TavernModel::I()->GetMoney();
  // With the tools this press adds 1000 coins, so an unchanged amount shows that nothing is
  // listening for the key.
  Press(KeyCode::F5);
  EXPECT_EQ(TavernModel::I()->GetMoney(), money);
}

}  // namespace
