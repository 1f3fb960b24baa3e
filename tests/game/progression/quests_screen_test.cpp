// The quests screen opened from the HUD with a seeded board and reward track, and clicked through as
// the player clicks: the reward rows' states and claims, the task rows' points flying into the bar,
// and the one-time pointer hint.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/LocalizationModel.h"
#include "game/core/QuestTaskData.h"
#include "game/core/QuestsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/progression/QuestItemRenderer.h"
#include "game/progression/QuestsPopup.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/TutorialController.h"
#include "tests/game/ui/TavernUiFixture.h"
#include "tests/support/GameTestServices.h"
#include "tests/support/TextFit.h"

namespace {

using QuestsData::QuestRewardId;

// What a reward row shows, read from its parts. Mixed stands for any combination that fits none of
// the other three, so a half-updated row fails the comparison and is not taken for a valid state.
enum class RowState { Waiting, Claimable, Claimed, Mixed };

// Gives a failed comparison readable words where an enum value would print as a number.
const char* Name(RowState s) {
  switch (s) {
    case RowState::Waiting:
      return "waiting";
    case RowState::Claimable:
      return "claimable";
    case RowState::Claimed:
      return "claimed";
    default:
      return "mixed";
  }
}

// The target is 10, so a finished task stands at 10 of 10 and an open one at 3 of 10. The
// completed flag is set by hand to match, since nothing here evaluates the progress.
std::unique_ptr<QuestTaskData> Task(int points, bool completed) {
  auto task = std::make_unique<QuestTaskDataCustomersServed>("quest_task_CustomersServed", points, 10);
  task->VariableCurrent = completed ? 10 : 3;
  task->IsCompleted = completed;
  return task;
}

// A test seeds the board and the track first and then calls Open, because the rows are checked
// against what the model held at opening. To try other data, it closes the screen, seeds again and
// opens again.
class QuestsScreenTest : public testsupport::TavernUiTest {
 protected:
  void SetUp() override {
    OpenTavern();
    // Marks the pointer hint as seen, so it does not appear in the other tests. The test of the
    // first opening sets this back to false.
    TutorialModel::I()->HasSeenQuestsTutorial = true;
  }

  QuestsModel& Quests() { return *QuestsModel::I(); }

  // The board, in row order: the points of each task and whether it is completed.
  void SeedBoard(const std::vector<std::pair<int, bool>>& tasks) {
    // The new board replaces the old one whole and destroys the tasks in it, so this is called
    // while the screen is closed. The position in the list is the row number on the screen.
    std::vector<std::unique_ptr<QuestTaskData>> board;
    for (auto [points, completed] : tasks)
      board.push_back(Task(points, completed));
    Quests().ActiveQuests = std::move(board);
  }
  // The points collected and the rewards claimed before the screen opens.
  void SeedTrack(int points, std::vector<QuestRewardId> claimed = {}) {
    // The points and claims are in place before the track is built from them. Leaving out the
    // second argument means nothing has been claimed.
    Quests().QuestPoints = points;
    Quests().ClaimedRewards = std::move(claimed);
    Quests().PopulateQuestRewards();
  }
  // Every reward below `points` claimed, so that the strip opens at the first one from there.
  void ClaimAllBelow(int points) {
    // The ids are collected first and SeedTrack is called after the loop, because it rebuilds the
    // very list being walked. The comparison is strict: with 240, a reward that needs exactly 240
    // points stays unclaimed and, as 240 points are held, can be claimed.
    std::vector<QuestRewardId> claimed;
    for (const auto& reward : Quests().QuestRewards())
      if (reward->QuestPointsNeeded < points) claimed.push_back(reward->Id);
    SeedTrack(points, claimed);
  }

  QuestsPopup& Open() {
    PressIn(Hud(), "QuestsButton");
    auto* popup = dynamic_cast<QuestsPopup*>(Top());
    // Throws because the function returns a reference and has nothing to return. The message names
    // the popup that is on top instead, which usually explains the failure.
    if (!popup) throw std::runtime_error("The quests screen did not open (" + TopKind() + " is on top)");
    return *popup;
  }
  // Finds the row by the reward's id and not by position, so the tests don't depend on the order
  // of the strip. Empty handles are passed over.
  QuestItemRenderer& Row(QuestsPopup& popup, QuestRewardId id) {
    for (auto& handle : popup.questRewards)
      if (QuestItemRenderer* row = handle.get(); row && row->questReward->Id == id) return *row;
    throw std::runtime_error("No row for reward " + std::to_string(static_cast<int>(id)));
  }
  // Judges the row by what the player sees: the claim button, the points label and the opacity.
  // Exactly one sign has to fit: button for claimable, label for waiting, neither plus a dimmed
  // row for claimed. A row with neither but at full opacity comes out as Mixed.
  static RowState StateOf(QuestItemRenderer& row) {
    const bool button = row.clickButton->object().activeInHierarchy();
    const bool label = row.pointsNeededLabel->object().activeInHierarchy();
    const float alpha = row.canvasGroup->alpha();
    if (!button && !label && alpha < 0.5f) return RowState::Claimed;
    if (button && !label && alpha == 1) return RowState::Claimable;
    if (!button && label && alpha == 1) return RowState::Waiting;
    return RowState::Mixed;
  }
  int Money() const { return TavernModel::I()->money; }
  // Gives an empty string when the top popup is no message, so the comparison fails with a
  // readable difference and no null is followed.
  std::string MessageOnTop() {
    auto* message = dynamic_cast<MessagePopup*>(Top());
    return message && message->messageLabel ? message->messageLabel->text() : std::string();
  }
};

TEST_F(QuestsScreenTest, RowsAreWaitingClaimableOrClaimedByThePointsCollected) {
  struct Case {
    int points;
    std::vector<QuestRewardId> claimed;
    std::vector<std::pair<QuestRewardId, RowState>> expected;
  };
  const std::vector<Case> cases = {
      {0, {}, {{QuestRewardId::Money1, RowState::Waiting}, {QuestRewardId::Venus, RowState::Waiting}}},
      // 100 points: up to 100 claimable, from 110 on waiting; a claimed one dimmed.
      {100,
       {QuestRewardId::Money1},
       {{QuestRewardId::Money1, RowState::Claimed},
        {QuestRewardId::FloorTile1, RowState::Claimable},
        {QuestRewardId::DutchShips, RowState::Claimable},
        {QuestRewardId::Cheese, RowState::Claimable},
        {QuestRewardId::GreenPeasStew, RowState::Claimable},
        {QuestRewardId::Money6, RowState::Waiting},
        {QuestRewardId::EliteWaitress1, RowState::Waiting}}},
      // Far past the track: everything reached.
      {5000,
       {QuestRewardId::Venus},
       {{QuestRewardId::Money21, RowState::Claimable}, {QuestRewardId::Venus, RowState::Claimed}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    // Four open tasks fill the four rows but have nothing to collect, so the points come from
    // SeedTrack alone.
    SeedBoard({{1, false}, {1, false}, {1, false}, {1, false}});
    SeedTrack(c.points, c.claimed);
    QuestsPopup& popup = Open();
    // Each reward of the track must have its row. The cases below name only some of them, so a
    // missing row would otherwise go unnoticed.
    ASSERT_EQ(popup.questRewards.size(), Quests().QuestRewards().size());
    // One side is made a std::string on purpose: two plain char pointers would be compared by
    // address, not by their text.
    for (auto [id, state] : c.expected)
      EXPECT_EQ(Name(StateOf(Row(popup, id))), std::string(Name(state))) << static_cast<int>(id);
    CloseAll();
  }
}

TEST_F(QuestsScreenTest, AClaimableRowPulsesInRealTimeWhileTheGameIsPaused) {
  SeedBoard({{1, false}, {1, false}, {1, false}, {1, false}});
  // Ten points are just enough for Money1 and too few for FloorTile1, which gives one pulsing and
  // one still row on the same screen.
  SeedTrack(10);
  QuestsPopup& popup = Open();
  QuestItemRenderer& claimable = Row(popup, QuestRewardId::Money1);
  QuestItemRenderer& waiting = Row(popup, QuestRewardId::FloorTile1);
  // With the time scale at zero, scaled time stands still, so a pulse that shows up below must run
  // on real time.
  runtime.time().set_timeScale(0);
  // Starts at 1, the brightness of a row at rest, so a row that never pulses leaves it at 1 and
  // fails the lower bound of 1.9.
  float brightest = 1;
  for (int i = 0; i < 60; ++i) {
    Frame();
    brightest = std::max(brightest, claimable.bgImage->brightness());
    EXPECT_EQ(waiting.bgImage->brightness(), 1);
  }
  EXPECT_GT(brightest, 1.9f);
  EXPECT_LE(brightest, 2.0f);
}

TEST_F(QuestsScreenTest, TheBarAndItsMarkerStopAtTheEndsOfTheTrack) {
  struct Case {
    int points;
    float trackPoints;
  };
  // The track ends at 420 points. With 9999 points the label still shows 9999, while the fill and
  // the marker stop where they would be at 420.
  for (const Case c : {Case{0, 0}, Case{125, 125}, Case{420, 420}, Case{9999, 420}}) {
    SCOPED_TRACE(c.points);
    SeedBoard({{1, false}, {1, false}, {1, false}, {1, false}});
    SeedTrack(c.points);
    QuestsPopup& popup = Open();
    EXPECT_EQ(popup.pointsLabel->text(), std::to_string(c.points));
    EXPECT_FLOAT_EQ(popup.barFill->rectTransform().sizeDelta().x, c.trackPoints * QuestsPopup::OnePointWidth);
    EXPECT_FLOAT_EQ(popup.pointsParent->anchoredPosition().x,
                    c.trackPoints * QuestsPopup::OnePointWidth + QuestsPopup::LeftPadding);
    // The width of the strip follows from the length of the track plus both paddings, so it is the
    // same in all four cases.
    EXPECT_FLOAT_EQ(popup.contentPanel->sizeDelta().x,
                    420 * QuestsPopup::OnePointWidth + QuestsPopup::LeftPadding + QuestsPopup::RightPadding);
    CloseAll();
  }
}

TEST_F(QuestsScreenTest, ACoinRewardPaysOnceAndShowsClaimedWhenOpenedAgain) {
  SeedBoard({{1, false}, {1, false}, {1, false}, {1, false}});
  SeedTrack(10);
  const int before = Money();
  QuestsPopup& popup = Open();
  QuestItemRenderer& coin = Row(popup, QuestRewardId::Money1);
  // The position is taken before the press, because a claimed row no longer shows its button and
  // the second click needs the same spot.
  const engine::Vec2 at = ScreenOf(coin.clickButton->object());
  Press(coin.clickButton->object());
  EXPECT_EQ(Money(), before + 100);
  EXPECT_TRUE(Quests().IsClaimed(QuestRewardId::Money1));
  EXPECT_EQ(StateOf(coin), RowState::Claimed);
  // The same spot clicked again pays nothing.
  ClickAt(at);
  Settle();
  EXPECT_EQ(Money(), before + 100);
  CloseAll();

  // A new opening builds the row from the model, so this shows that the claim was stored and not
  // just drawn on the old row.
  QuestsPopup& again = Open();
  QuestItemRenderer& shown = Row(again, QuestRewardId::Money1);
  EXPECT_EQ(StateOf(shown), RowState::Claimed);
  // The static cast is not checked at run time. It holds because Money1 is a coin reward. After
  // the claim, the label that belongs to the coins reads as claimed.
  EXPECT_EQ(static_cast<QuestItemCoinRenderer&>(shown).coinLabel->text(),
            LocalizationModel::GetText("questsPopup_claimed"));
}

TEST_F(QuestsScreenTest, AnEliteChefWithTheChefPlacesFullWarnsAndStaysClaimable) {
  SeedBoard({{1, false}, {1, false}, {1, false}, {1, false}});
  // Leaves EliteChef1 as the first reward to claim, so the strip opens scrolled to it and its
  // button can be pressed.
  ClaimAllBelow(240);
  // The warning under test needs the chef places to be full. If the starting staff or the limit
  // changes, this line fails first and points to the cause.
  ASSERT_EQ(TechTreeModel::I()->MaxChefs(), StaffModel::I()->NumberOfStaffHired(StaffType::Chef));
  const int hiredEver = StaffModel::I()->PeopleHiredEver;
  QuestsPopup& popup = Open();
  QuestItemRenderer& chef = Row(popup, QuestRewardId::EliteChef1);
  ASSERT_EQ(StateOf(chef), RowState::Claimable);
  Press(chef.clickButton->object());
  EXPECT_EQ(MessageOnTop(), LocalizationModel::GetText("messagePopup_questStaffNoSpaceChef"));
  EXPECT_EQ(dynamic_cast<MessagePopup*>(Top())->titleLabel->text(),
            LocalizationModel::GetText("messagePopup_warningTitle"));
  // Closes just the warning. The quests screen must still be there underneath, as the same object,
  // with the reward unclaimed and nobody hired.
  PopupOpener::I->ClosePopupOnTop();
  Settle();
  EXPECT_EQ(Top(), &popup);
  EXPECT_EQ(StateOf(chef), RowState::Claimable);
  EXPECT_FALSE(Quests().IsClaimed(QuestRewardId::EliteChef1));
  EXPECT_EQ(StaffModel::I()->PeopleHiredEver, hiredEver);
}

TEST_F(QuestsScreenTest, AnEliteWaitressIsHiredAndTheRowClaimed) {
  SeedBoard({{1, false}, {1, false}, {1, false}, {1, false}});
  ClaimAllBelow(120);
  const int waitresses = StaffModel::I()->NumberOfStaffHired(StaffType::Waitress);
  // The counterpart of the chef test: one place must be free, otherwise the press would end in a
  // warning. Finding the quests screen on top at the end shows that no message came up.
  ASSERT_LT(waitresses, TechTreeModel::I()->MaxWaitresses());
  QuestsPopup& popup = Open();
  QuestItemRenderer& waitress = Row(popup, QuestRewardId::EliteWaitress1);
  Press(waitress.clickButton->object());
  EXPECT_EQ(StaffModel::I()->NumberOfStaffHired(StaffType::Waitress), waitresses + 1);
  EXPECT_TRUE(Quests().IsClaimed(QuestRewardId::EliteWaitress1));
  EXPECT_EQ(StateOf(waitress), RowState::Claimed);
  EXPECT_EQ(Top(), &popup);
}

// Tokens leave the button one after another, the last one made first, and the bar moves after them.
TEST_F(QuestsScreenTest, CollectedPointsAreInTheModelAtOnceAndFlyIntoTheBar) {
  struct Case {
    int amount;
    double barDuration;
  };
  // The bar's time fits (amount - 1) * 0.2 s with a minimum of 0.2 s: one and two points take 0.2
  // s, five take 0.8 s.
  for (const Case c : {Case{1, 0.2}, Case{2, 0.2}, Case{5, 0.8}}) {
    SCOPED_TRACE(c.amount);
    SeedBoard({{1, false}, {c.amount, true}, {1, false}, {1, false}});
    SeedTrack(0);
    QuestsPopup& popup = Open();
    QuestTaskRenderer& row = *popup.questTaskRenderers[1];
    const float markerBefore = popup.pointsParent->anchoredPosition().x;
    const float markerAfter = markerBefore + static_cast<float>(c.amount) * QuestsPopup::OnePointWidth;
    Click(row.pointButton->object());
    // Checked before any waiting, so the points and the claim can't depend on the tokens arriving.
    // Closing the screen in mid-flight would not cost the player points.
    EXPECT_EQ(Quests().QuestPoints, c.amount);
    EXPECT_TRUE(Quests().Quests()[1]->IsClaimed);
    EXPECT_FALSE(row.pointButton->object().activeSelf());
    ASSERT_EQ(popup.Tokens().size(), static_cast<std::size_t>(c.amount));
    std::vector<engine::Vec2> start;
    // The starting places are stored, since later a token is taken to have left once it is away
    // from its own start.
    for (const auto& token : popup.Tokens())
      start.push_back(token->rectTransform().anchoredPosition());

    // Token i leaves (amount - 1 - i) * 0.2 s after the click.
    for (int step = 0; step < c.amount; ++step) {
      RunSeconds(0.1);
      for (int i = 0; i < c.amount; ++i) {
        const bool left = c.amount - 1 - i <= step;
        engine::Image& token = *popup.Tokens()[static_cast<std::size_t>(i)];
        const bool moved = token.rectTransform().anchoredPosition() != start[static_cast<std::size_t>(i)];
        // A token that has already arrived is switched off, so inactive counts as having left. The
        // comparison also fails for a token that leaves too early.
        EXPECT_EQ(moved || !token.object().activeSelf(), left) << "token " << i << " at step " << step;
      }
      RunSeconds(0.1);
    }
    // The bar should stop 0.5 s plus its duration after the click. The loop has used 0.2 s per
    // point, and this runs to 0.1 s before the end. For five points that is 0.5 + 0.8 - 1.0 - 0.1
    // = 0.2 s, reaching 1.2 s of 1.3 s.
    RunSeconds(0.5 + c.barDuration - 0.2 * c.amount - 0.1);
    EXPECT_LT(popup.pointsParent->anchoredPosition().x, markerAfter - 0.01f) << "the bar is still moving";
    RunSeconds(0.2);
    EXPECT_FLOAT_EQ(popup.pointsParent->anchoredPosition().x, markerAfter);
    EXPECT_EQ(popup.pointsLabel->text(), std::to_string(c.amount));
    // Extra time for the tokens still in flight, as the last of them to leave starts well after
    // the click.
    RunSeconds(0.5);
    for (const auto& token : popup.Tokens())
      EXPECT_FALSE(token->object().activeSelf()) << "every token arrived";
    // A second click where the button was gives nothing more.
    ClickAt(ScreenOf(row.pointsAmount->object()));
    Settle();
    EXPECT_EQ(Quests().QuestPoints, c.amount);
    CloseAll();
  }
}

TEST_F(QuestsScreenTest, CollectedPointsWakeTheRewardsTheyReach) {
  SeedBoard({{1, false}, {1, false}, {1, false}, {3, true}});
  // 8 + 3 = 11 points pass the 10 that Money1 needs but do not reach FloorTile1. Both rows are
  // read on the screen that is already open, so the change has to reach them without a new
  // opening.
  SeedTrack(8);
  QuestsPopup& popup = Open();
  ASSERT_EQ(StateOf(Row(popup, QuestRewardId::Money1)), RowState::Waiting);
  Click(popup.questTaskRenderers[3]->pointButton->object());
  EXPECT_EQ(StateOf(Row(popup, QuestRewardId::Money1)), RowState::Claimable);
  EXPECT_EQ(StateOf(Row(popup, QuestRewardId::FloorTile1)), RowState::Waiting);
}

TEST_F(QuestsScreenTest, ADamagedBoardWithFewerTasksShowsOnlyItsTasks) {
  // Two tasks for four rows. The rows without a task must be hidden, and the first row must still
  // pay its two points.
  SeedBoard({{2, true}, {1, false}});
  SeedTrack(0);
  QuestsPopup& popup = Open();
  EXPECT_TRUE(popup.questTaskRenderers[0]->object().activeInHierarchy());
  EXPECT_TRUE(popup.questTaskRenderers[1]->object().activeInHierarchy());
  EXPECT_FALSE(popup.questTaskRenderers[2]->object().activeInHierarchy());
  EXPECT_FALSE(popup.questTaskRenderers[3]->object().activeInHierarchy());
  Click(popup.questTaskRenderers[0]->pointButton->object());
  EXPECT_EQ(Quests().QuestPoints, 2);
}

TEST_F(QuestsScreenTest, TheFirstOpeningPointsAtTheCompletedTasksOncePerGame) {
  TutorialModel::I()->HasSeenQuestsTutorial = false;
  SeedBoard({{1, false}, {2, true}, {1, false}, {3, true}});
  SeedTrack(0);
  // Nine tasks so far and four of them seen: opening the screen has to bring the seen number up to
  // nine.
  Quests().NumberOfQuestsEver = 9;
  Quests().HighestQuestNumberSeen = 4;
  QuestsPopup& popup = Open();
  EXPECT_TRUE(TutorialModel::I()->HasSeenQuestsTutorial);
  EXPECT_EQ(Quests().HighestQuestNumberSeen, 9);
  TutorialController* tutorial = Hub().tutorialController.get();
  ASSERT_NE(tutorial, nullptr);
  // One hint is asked for each completed task, here rows 1 and 3. The counter runs on, so finding
  // it still at 2 after the second opening shows that no further hint was asked.
  EXPECT_EQ(tutorial->QuestsHintsAsked(), 2);
  RunSeconds(0.6);
  // Both hints point; the last one to point stays.
  EXPECT_EQ(tutorial->PopupHandTarget(), popup.questTaskRenderers[3]->PointsButton());
  CloseAll();
  EXPECT_EQ(tutorial->PopupHandTarget(), nullptr) << "hidden once no popup is open";

  Open();
  RunSeconds(0.6);
  EXPECT_EQ(tutorial->QuestsHintsAsked(), 2);
  EXPECT_EQ(tutorial->PopupHandTarget(), nullptr);
}

TEST_F(QuestsScreenTest, ANewTaskSweepsItsGlowTheFirstTimeItIsShownOnly) {
  SeedBoard({{1, false}, {1, false}, {1, false}, {1, false}});
  // Set after SeedBoard, because Task leaves this flag alone. Opening the screen clears it, and
  // that is what keeps the glow from sweeping at the second opening.
  Quests().Quests()[2]->IsNew = true;
  SeedTrack(0);
  QuestsPopup& popup = Open();
  EXPECT_FALSE(Quests().Quests()[2]->IsNew);
  auto glowX = [&popup](std::size_t row) {
    return popup.questTaskRenderers[row]->glowImage->anchoredPosition().x;
  };
  // At rest the glow lies one full width to the left, at -width. The two extremes below start at
  // the opposite ends, so the first frame already replaces them.
  const float width = popup.questTaskRenderers[2]->glowImage->rect().width;
  // The opening's frames are past the 0.4 s wait: the sweep runs twice over 0.4 s each.
  float least = width, most = -width;
  for (int i = 0; i < 60; ++i) {
    Frame();
    least = std::min(least, glowX(2));
    most = std::max(most, glowX(2));
    EXPECT_EQ(glowX(1), -width) << "an old task does not glow";
  }
  // Half a width is enough on each side, since the frames only sample the sweep and need not catch
  // its exact ends.
  EXPECT_LT(least, -width / 2);
  EXPECT_GT(most, width / 2);
  CloseAll();
  QuestsPopup& again = Open();
  RunSeconds(1.0);
  EXPECT_EQ(again.questTaskRenderers[2]->glowImage->anchoredPosition().x, -width);
}

TEST_F(QuestsScreenTest, OpeningScrollsToTheFirstClaimableRewardElseToThePoints) {
  struct Case {
    int points;
    std::vector<QuestRewardId> claimed;
    float expected;
  };
  // The expected value is a place on the track divided by its 420 points. With 95 points and the
  // first two rewards claimed, the next one lies at 30. With none claimed, it is the one at 10.
  // With no points nothing can be claimed, so the strip stays at the points, which is 0.
  const std::vector<Case> cases = {
      {95, {QuestRewardId::Money1, QuestRewardId::FloorTile1}, 30.0f / 420},
      {95, {}, 10.0f / 420},
      {0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    SeedBoard({{1, false}, {1, false}, {1, false}, {1, false}});
    SeedTrack(c.points, c.claimed);
    QuestsPopup& popup = Open();
    EXPECT_NEAR(popup.scrollView->horizontalNormalizedPosition(), c.expected, 1e-3f);
    CloseAll();
  }
}

// Every text of the screen fits in all twelve languages, with the board's longest task texts, claimed,
// claimable and waiting rewards of every kind, and the staff rows' cards.
class QuestsScreenTextFitTest : public QuestsScreenTest, public testing::WithParamInterface<LanguageType> {
 protected:
  // English comes back in the destructor, which runs even when a failed assertion ends the test
  // early.
  ~QuestsScreenTextFitTest() override { testsupport::UseLanguage(LanguageType::English); }
};

TEST_P(QuestsScreenTextFitTest, EveryTextOfTheQuestsScreenFits) {
  // Comes before the screen is opened, so that its texts are built in the language of this run.
  testsupport::UseLanguage(GetParam());
  std::vector<std::unique_ptr<QuestTaskData>> board;
  board.push_back(
      std::make_unique<QuestTaskDataServeRoyalCustomers>("quest_task_ServeRoyalCustomers", 5, 20));
  board.push_back(std::make_unique<QuestTaskDataChangeTavernName>("quest_task_ChangeTavernName", 3));
  board.push_back(
      std::make_unique<QuestTaskDataEarnMoreThanXInDay>("quest_task_EarnMoreThanXInDay", 10, 25000));
  board.push_back(std::make_unique<QuestTaskDataSpendMoneyInDay>("quest_task_SpendMoneyInDay", 4, 12000));
  // Together with the two untouched tasks, these flags put a collectable, a claimed and an open
  // row on the board, each with its own texts to measure.
  board[0]->IsCompleted = true;
  board[2]->IsClaimed = true;
  Quests().ActiveQuests = std::move(board);
  SeedTrack(250, {QuestRewardId::Money1, QuestRewardId::FloorTile1, QuestRewardId::DutchShips,
                  QuestRewardId::Cheese, QuestRewardId::EliteWaitress1});
  QuestsPopup& popup = Open();
  // The window changes while the screen stays open, so its layout has to adapt to each size and
  // not just be right when it is built.
  for (const testsupport::WindowSize size : testsupport::WindowSizes()) {
    testsupport::UseWindowSize(runtime, size);
    EXPECT_THAT(testsupport::ScreenProblems(popup.object()), testing::IsEmpty()) << size.name;
  }
  // The rows off the strip's visible part are checked as well: the check sees every label.
  int checked = 0;
  for (engine::Text* text : popup.GetComponentsInChildren<engine::Text>()) {
    // Empty or hidden labels have nothing that could overflow. They are left out of the count as
    // well, so the count stands for texts that were really measured.
    if (text->text().empty() || !text->object().activeInHierarchy()) continue;
    ++checked;
    EXPECT_EQ(testsupport::FitProblem(*text), "") << text->object().name() << ": " << text->text();
  }
  // Without this, the loop would pass if it found no labels at all.
  EXPECT_GT(checked, 50);
}

INSTANTIATE_TEST_SUITE_P(Languages, QuestsScreenTextFitTest, testing::ValuesIn(testsupport::AllLanguages()),
                         [](const testing::TestParamInfo<LanguageType>& info) {
                           // Names each run by its language. Googletest accepts only letters,
                           // digits and underscores here, and the names must differ.
                           return std::string(engine::EnumName(info.param));
                         });

}  // namespace

TEST(QuestTrack, AQuestPropMissingFromTheCatalogueFailsWhenTheTrackIsBuilt) {
  // Provides the settings that the track is built from, without opening a tavern. Declared before
  // the model, so it is destroyed after it.
  testsupport::GameTestServices services;
  QuestsModel quests;
  // The full catalogue must work first. Otherwise the exception below could come from something
  // other than the removed entry.
  ASSERT_NO_THROW(quests.PopulateQuestRewards());
  std::erase_if(VisualSettings::I()->QuestPropInfos,
                [](const auto& info) { return info.RequiredQuest == QuestRewardId::MonaLisa; });
  EXPECT_THROW(quests.PopulateQuestRewards(), std::runtime_error);
  // Drops the catalogue that was changed above, so that no later test finds the entry missing.
  VisualSettings::SetInstance(nullptr);
}
