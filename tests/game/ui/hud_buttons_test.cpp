// Every button and toggle of the HUD and of the screens it opens, clicked as the player clicks them
// (pointer through the input backend and the event system): each one does what its screen promises,
// or is hidden or disabled until what it needs is there. A control that is in no table fails the
// walk, so a new button cannot be left dead.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/render/Screen.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/building/PropShopController.h"
#include "game/building/StructureShopController.h"
#include "game/characters/service/KitchenScreens.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/shell/SettingsScreens.h"
#include "game/core/tavern/TavernController.h"
#include "game/staff/HirePopup.h"
#include "game/staff/StaffInfoPopup.h"
#include "game/staff/StaffPortrait.h"
#include "game/ui/GuestsCounterController.h"
#include "game/ui/NotificationCenter.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/SummaryPopup.h"
#include "game/ui/TextFormat.h"
#include "game/ui/UiController.h"
#include "tests/game/ui/TavernUiFixture.h"

namespace {

using Mode = TavernController::CameraMode;

// Tests the HUD and its screens from tables of Control rows. Walk opens a screen through an
// Opener, checks that each control found on it matches a row, then reopens the screen for each row
// and runs that row's check on the first match. Openers start from the HUD in normal mode, so
// popups and modes do not leak between rows. The singleton models are not reset: research, hires
// and settings made by one row are still there for the rows and walks after it, so the order of
// both matters.
class HudButtonsTest : public testsupport::TavernUiTest {};

// One control of a screen and what a click on it does.
struct Control {
  // The control's name, or the end of its path ("Card/AddButton"); a * in a name stands for any
  // text (the rows of a list).
  std::string path;
  // Gets the fixture by reference, since the checks are lambdas outside the test body. The control
  // is only the first one that matches the path, so a check for a wildcard row such as
  // "QualityToggle*" ignores it and loops over the numbered controls itself. The control may be
  // hidden when the check starts.
  std::function<void(HudButtonsTest&, engine::Object& control)> check;
};

// "Card/AddButton" gives {"Card", "AddButton"}. A path without a slash, even an empty one, gives
// one segment, so the result has at least one entry.
std::vector<std::string> Segments(const std::string& path) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The step expression searches from `start`, which the body has just moved past the slash. For
  // "a/b/c": the slash at 1 gives "a" and start 2, the slash at 3 gives "b" and start 4, then
  // nothing is found and the loop ends.
  for (std::size_t at = path.find('/'); at != std::string::npos; at = path.find('/', start)) {
    out.push_back(path.substr(start, at - start));
    start = at + 1;
  }
  // What follows the last slash has no slash to end it, so it is added here; this is the name of
  // the control itself.
  out.push_back(path.substr(start));
  return out;
}

// A name with at most one * standing for any text.
bool SegmentMatches(const std::string& pattern, const std::string& name) {
  // Only the first * is a wildcard; a second one would sit in the tail and be compared as a plain
  // character.
  const std::size_t star = pattern.find('*');
  if (star == std::string::npos) return pattern == name;
  const std::string head = pattern.substr(0, star), tail = pattern.substr(star + 1);
  // The length test keeps head and tail from sharing characters: "ab*ba" must not match "aba",
  // which begins with "ab" and ends with "ba" but has 3 characters where 4 are needed. The * may
  // stand for no text at all, so "Stat*" also matches "Stat".
  return name.size() >= head.size() + tail.size() && name.starts_with(head) && name.ends_with(tail);
}

// The pattern's segments match the last segments of the path.
bool Matches(const std::string& pattern, const std::string& path) {
  const std::vector<std::string> want = Segments(pattern), have = Segments(path);
  // Needed before the loop: the sizes are unsigned, so a pattern longer than the path would make
  // the index into `have` wrap round.
  if (want.size() > have.size()) return false;
  for (std::size_t i = 0; i < want.size(); ++i) {
    // Compares from the control upwards. "Card/AddButton" against "Panel/Card/AddButton" checks
    // AddButton first, then Card, and leaves Panel out. A one-name pattern therefore matches at
    // each depth, while "StaffCard(Clone)/AddButton" does not take in an AddButton that lies under
    // a Stat inside the card.
    if (!SegmentMatches(want[want.size() - 1 - i], have[have.size() - 1 - i])) return false;
  }
  return true;
}

// Opens the screen afresh (from the HUD, as the player reaches it) and gives its root.
using Opener = std::function<engine::Object&(HudButtonsTest&)>;

// Every control of the screen is in the table, and each row's check passes. Each row starts from the
// screen freshly opened and runs on the first control it names.
void Walk(HudButtonsTest& t, const Opener& open, const std::vector<Control>& table) {
  // This first opening serves only the coverage pass. The name is copied for the messages further
  // down, because the rows reopen the screen and `screen` is not touched after that.
  engine::Object& screen = open(t);
  const std::string screenName = screen.name();
  // Hidden controls are in this list too; the rows that expect a control to be inactive rely on
  // it. EXPECT rather than ASSERT lets one run report all the unlisted controls together.
  for (engine::Object* control : t.Controls(screen)) {
    const std::string path = testsupport::TavernUiTest::PathOf(screen, *control);
    bool listed = false;
    // One matching row is enough, and rows may overlap: the plain "Background" row of a popup's
    // frame also covers the Background of a card inside it.
    for (const Control& row : table)
      listed = listed || Matches(row.path, path);
    EXPECT_TRUE(listed) << path << " of " << screenName << " is in no table: what does it do?";
  }
  for (const Control& row : table) {
    SCOPED_TRACE(screenName + ": " + row.path);
    // Opening again clears away what the last check left on screen and gives current objects to
    // search. It does not undo changes to the models.
    engine::Object& fresh = open(t);
    engine::Object* first = nullptr;
    for (engine::Object* control : t.Controls(fresh)) {
      // The earliest match in the order of Controls is kept. For overlapping patterns that order
      // decides which control the check receives.
      if (!first && Matches(row.path, testsupport::TavernUiTest::PathOf(fresh, *control))) first = control;
    }
    // A row whose control has gone fails here, so the table cannot keep stale rows. The ASSERT
    // leaves Walk and skips the remaining rows, but the test itself goes on to its next Walk,
    // whose opener closes the popups first.
    ASSERT_NE(first, nullptr) << row.path << " is not in " << screenName;
    // An ASSERT inside a check returns from that check only; the walk then continues with the next
    // row.
    row.check(t, *first);
  }
  t.CloseAll();
}

// The backdrop and the close button of a popup close it.
[[maybe_unused]] std::vector<Control> PopupFrame() {
  return {{"Background",
           [](HudButtonsTest& t, engine::Object& backdrop) {
             // The backdrop lies under the panel: it is clicked in the screen's corner.
             Popup* popup = t.Top();
             // A failed ASSERT here ends the check before anything is clicked.
             ASSERT_NE(popup, nullptr);
             const engine::Vec2 corner(4, 4);
             // Proves two things before the click: the panel does not reach the corner, and the
             // control found first under the name "Background" is the popup's own backdrop and not
             // a card's background that matches the same pattern.
             ASSERT_EQ(t.TopElementAt(corner), &backdrop);
             const int before = t.Popups();
             t.ClickAt(corner);
             t.Settle();
             EXPECT_EQ(t.Popups(), before - 1);
           }},
          {"CloseButton", [](HudButtonsTest& t, engine::Object& control) {
             // The count must fall by exactly one. With the settings open over the pause menu it
             // goes from 2 to 1, so a button that closed the whole stack would fail.
             const int before = t.Popups();
             t.Press(control);
             EXPECT_EQ(t.Popups(), before - 1);
           }}};
}

// `rows` is taken by value and extended, so the caller's table is left alone. The order is kept,
// frame rows first, which lets a table end with a row that has to run last.
[[maybe_unused]] std::vector<Control> With(std::vector<Control> rows, const std::vector<Control>& more) {
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

}  // namespace

namespace {

// Popups go first, then a build or dining mode if one is active. The back handler is called
// directly, so opening a screen does not depend on the BackButton being clickable, which is what
// that button's own row tests. The floor, the research and the settings stay as they are.
engine::Object& HudInNormalMode(HudButtonsTest& t) {
  t.CloseAll();
  if (t.Hub().ActiveMode != Mode::Normal) {
    t.Hub().uiController->OnBackButtonClick();
    t.Settle();
  }
  return t.Hud();
}

// A research done as the research screen would finish it: the HUD hears of it.
void Research(TechTreeResearchType kind) {
  // The model is filled before the event, so a listener that looks at ResearchedTechs finds the
  // new entry. Nothing stops the same kind from being added twice; a check that may run after
  // another one did the research has to test for that itself.
  TechTreeModel::I()->ResearchedTechs.push_back(kind);
  TechTreeModel::I()->OnResearchDone.Invoke(kind, false, false);
}

// `kind` is captured by copy, because the check runs long after this call and its string arguments
// have ended.
Control OpensPopup(const std::string& path, const std::string& kind) {
  return {path, [kind](HudButtonsTest& t, engine::Object& control) {
            t.Press(control);
            EXPECT_EQ(t.TopKind(), kind);
          }};
}

Control SetsSpeed(const std::string& path, int speed) {
  return {path, [speed](HudButtonsTest& t, engine::Object& control) {
            // Starts from a speed other than the expected one, so a button that does nothing
            // cannot pass: the row for speed 1 starts paused at 0, the rows for pause and fast
            // forward start at 1.
            TemporaryModel::I()->GameSpeed = speed == 1 ? 0 : 1;
            t.Press(control);
            EXPECT_EQ(t.Speed(), speed);
          }};
}

// The opener has brought the HUD back to Normal before the check, so finding `mode` active
// afterwards is the work of this click.
Control EntersMode(const std::string& path, Mode mode) {
  return {path, [mode](HudButtonsTest& t, engine::Object& control) {
            t.Press(control);
            EXPECT_EQ(t.Hub().ActiveMode, mode);
          }};
}

// A video reward's button: no ad network on this machine, so no video can come and it never shows.
Control HiddenWithoutAnAdNetwork(const std::string& path) {
  return {path, [](HudButtonsTest& t, engine::Object& control) {
            // One frame passes first, so the HUD has had an update in which it could show the
            // button.
            t.Frame();
            EXPECT_FALSE(control.activeInHierarchy());
          }};
}

TEST_F(HudButtonsTest, EveryControlOfTheHudDoesWhatItShows) {
  OpenTavern();
  // The order of the rows counts. Those that expect a button to be hidden until its research is
  // done must run before another row does the same research, and the FloorDownButton row picks up
  // the floor on which the FloorUpButton row ends.
  const std::vector<Control> hud = {
      HiddenWithoutAnAdNetwork("AddMoneyButton"),
      HiddenWithoutAnAdNetwork("AddSpeedButton"),
      HiddenWithoutAnAdNetwork("HireWaitressButton"),
      HiddenWithoutAnAdNetwork("HireChefButton"),
      HiddenWithoutAnAdNetwork("HireBartenderButton"),
      OpensPopup("GuestsCounter", "GuestsPerDayInfoPopup"),
      SetsSpeed("PauseButton", 0),
      SetsSpeed("PlayButton", 1),
      // No ad network on this machine: fast speed needs no video.
      SetsSpeed("FastForwardButton", TemporaryModel::FastGameSpeed),
      {"SettingsButton",
       [](HudButtonsTest& t, engine::Object& control) {
         t.Press(control);
         EXPECT_EQ(t.TopKind(), "PauseMenuPopup");
         EXPECT_EQ(t.Speed(), 0) << "the game waits behind the pause menu";
       }},
      // Shown once research allows a second floor.
      {"FloorUpButton",
       [](HudButtonsTest& t, engine::Object& control) {
         EXPECT_FALSE(control.activeInHierarchy());
         Research(TechTreeResearchType::Floor2);
         // The HUD needs a frame after the research before the button can be shown and pressed.
         t.Frame();
         t.Press(control);
         // Floors count from 0, so 1 is the second floor. With only Floor2 researched it is also
         // the top one, which is why the button must then refuse clicks.
         EXPECT_EQ(TemporaryModel::I()->CurrentLevel, 1);
         EXPECT_FALSE(control.GetComponent<engine::Button>()->interactable()) << "no floor above";
       }},
      {"FloorDownButton",
       [](HudButtonsTest& t, engine::Object& control) {
         // Researches only when the FloorUpButton row has not already done so, which keeps the row
         // working by itself without adding Floor2 twice.
         if (!control.activeInHierarchy()) Research(TechTreeResearchType::Floor2);
         t.Frame();
         // In table order the row before has left CurrentLevel at 1, so this branch is skipped and
         // the click goes straight down. Starting on the ground floor, it first checks that down
         // is refused and then climbs, to have a floor to leave.
         if (TemporaryModel::I()->CurrentLevel == 0) {
           EXPECT_FALSE(control.GetComponent<engine::Button>()->interactable()) << "no floor below";
           t.PressIn(t.Hud(), "FloorUpButton");
         }
         t.Press(control);
         EXPECT_EQ(TemporaryModel::I()->CurrentLevel, 0);
         EXPECT_FALSE(control.GetComponent<engine::Button>()->interactable()) << "no floor below";
       }},
      // Shown while there are warnings; folds the list to its count.
      {"MinimizeButton",
       [](HudButtonsTest& t, engine::Object& control) {
         // One bar with a single beer entry is the whole cause of the warning. It replaces the
         // list of bars, so the count below is exactly 1 and the label must use the wording for
         // one warning.
         DrinksModel::BarInfo bar;
         bar.Id = 9001;
         bar.DrinkInfos = {{DrinkType::Beer, 0, 10, 0}};
         DrinksModel::I()->BarInfos = {bar};
         t.Frame();
         NotificationCenter& warnings = *t.Hub().uiController->notificationCenter;
         t.Press(control);
         EXPECT_TRUE(warnings.isMinimized);
         EXPECT_EQ(warnings.totalNotifications->text(), TextFormat::Text("notification_oneWarning", 1));
         t.Press(control);
         EXPECT_FALSE(warnings.isMinimized);
         // Takes the cause of the warning away again, so that it does not stay on the HUD for the
         // rows that follow.
         DrinksModel::I()->BarInfos.clear();
       }},
      EntersMode("BuildButton", Mode::Build),
      EntersMode("DinningRoomButton", Mode::DinningRoom),
      // The hotel (rooms, guests, its shop): shown once researched; its shop is not built yet.
      {"HotelButton",
       [](HudButtonsTest&, engine::Object& control) { EXPECT_FALSE(control.activeInHierarchy()); }},
      OpensPopup("QuestsButton", "QuestsPopup"),
      // Leaves a mode; in normal mode it is slid away and not interactable.
      {"BackButton",
       [](HudButtonsTest& t, engine::Object& control) {
         // The walk opens the HUD in normal mode, where there is nothing to go back from. Build
         // mode is then entered through its own button, and the same control must become
         // clickable.
         EXPECT_FALSE(control.GetComponent<engine::Button>()->interactable());
         t.PressIn(t.Hud(), "BuildButton");
         t.Press(control);
         EXPECT_EQ(t.Hub().ActiveMode, Mode::Normal);
       }},
      OpensPopup("StaffButton", "StaffPopup"),
      // The research tree of the tavern type.
      OpensPopup("UpgradeButton", "TechTreePopup"),
      // Shown once the kitchen is researched.
      {"KitchenMenuButton",
       [](HudButtonsTest& t, engine::Object& control) {
         EXPECT_FALSE(control.activeInHierarchy());
         Research(TechTreeResearchType::Kitchen);
         t.Frame();
         // The popup that the research brings up has to go before the press, or it would lie over
         // the HUD.
         t.CloseAll();  // the kitchen's explanation
         t.Press(control);
         EXPECT_EQ(t.TopKind(), "KitchenMenuPopup");
       }},
      // The weekly parties: shown once researched; opens their calendar.
      {"EventButton",
       [](HudButtonsTest& t, engine::Object& control) {
         EXPECT_FALSE(control.activeInHierarchy());
         Research(TechTreeResearchType::Events);
         t.Settle();
         t.CloseAll();  // the parties' explanation
         t.Press(control);
         EXPECT_EQ(t.TopKind(), "WeeklyEventsPopup");
       }},
      {"StatsButton",
       [](HudButtonsTest& t, engine::Object& control) {
         t.Press(control);
         auto* summary = dynamic_cast<SummaryPopup*>(t.Top());
         ASSERT_NE(summary, nullptr);
         EXPECT_EQ(summary->currentlySelectedTab, 0);
         // The summary opens on the newest day, which is the last entry of DayFinancialData. Only
         // ids are compared.
         EXPECT_EQ(summary->selectedData.DateId, StatsModel::I()->DayFinancialData.back().DateId);
       }},
      // Shown while the day waits for the next; starts it.
      {"StartNextDayButton",
       [](HudButtonsTest& t, engine::Object& control) {
         EXPECT_FALSE(control.activeInHierarchy());
         // The three fields together put the clock at the end of a finished day that waits for the
         // player; the test writes them directly instead of playing a day through.
         TimeModel::I()->DayTimer = TimeModel::DayDuration;
         TimeModel::I()->IsDayEnded = true;
         TimeModel::I()->IsWaitingForNewDay = true;
         const int days = TimeModel::I()->DaysPassed;
         t.Frame();
         t.Press(control);
         // The new day need not begin in the frame of the click, so the game runs on until the
         // counter has risen by one, with 300 as the limit. The ASSERT keeps the waiting flag from
         // being read before the day has changed.
         ASSERT_TRUE(t.RunUntil([&] { return TimeModel::I()->DaysPassed == days + 1; }, 300));
         EXPECT_FALSE(TimeModel::I()->IsWaitingForNewDay);
       }},
  };
  Walk(*this, HudInNormalMode, hud);
}

}  // namespace
namespace {

// The system's link opener for the length of a test: a stand-in that ends with `exitCode` (0 when a
// browser took the link), found first on the PATH.
class LinkOpener {
 public:
  // Puts a folder with its own xdg-open in front of the PATH, so a lookup by name finds that one
  // first. The rest of the PATH stays behind it and other commands are still found. The change
  // holds for the whole process and for the programs it starts, until the destructor runs.
  LinkOpener(const std::filesystem::path& folder, int exitCode) : saved_(std::getenv("PATH")) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path script = folder / "xdg-open";
    // The script adds the link it was given as a line to the file "opened" and ends with the
    // chosen code. The stream is a temporary, so the file is written and closed at the end of this
    // statement, before its permissions change.
    std::ofstream(script) << "#!/bin/sh\necho \"$1\" >> \"" << (folder / "opened").string() << "\"\nexit "
                          << exitCode << "\n";
    // Without the execute permission a PATH lookup would pass over the script and go on to the
    // real opener.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    setenv("PATH", (folder.string() + ":" + saved_).c_str(), 1);
  }
  // Restores the PATH for the tests that run later in the same process. The object must therefore
  // live as long as the walks that click links.
  ~LinkOpener() { setenv("PATH", saved_.c_str(), 1); }

 private:
  // A copy of the text, since the pointer from getenv need not stay valid once setenv has replaced
  // the variable.
  std::string saved_;
};

// Opens a screen from the HUD through the given presses, the last popup opened being the screen.
Opener Through(std::vector<std::string> presses, std::string kind) {
  // Both arguments are moved into the closure, which Walk calls once for the coverage pass and
  // once more for each row.
  return [presses = std::move(presses), kind = std::move(kind)](HudButtonsTest& t) -> engine::Object& {
    HudInNormalMode(t);
    engine::Object* from = &t.Hud();
    for (const std::string& press : presses) {
      t.PressIn(*from, press);
      // The next name is looked up in the popup now on top. {"SettingsButton", "SettingsButton"}
      // thus presses the HUD's button first and then the one of the same name in the pause menu.
      // While no popup is open, the search stays on the HUD.
      if (t.Top()) from = &t.Top()->object();
    }
    return t.PopupOf(kind);
  };
}

// The message popup on top, or "" when the top is no message.
std::string Message(HudButtonsTest& t) {
  // The cast gives null both for an empty stack and for another kind of popup. Both end as "", so
  // a comparison with the expected text fails cleanly instead of crashing.
  auto* message = dynamic_cast<MessagePopup*>(t.Top());
  return message && message->messageLabel ? message->messageLabel->text() : std::string();
}

TEST_F(HudButtonsTest, TheGuestsBoxBreaksTheGuestsPerDayDown) {
  OpenTavern();
  const Opener open = Through({"GuestsCounter"}, "GuestsPerDayInfoPopup");
  // Opened once by hand to read the text; Walk then opens the popup anew for its own checks.
  auto* popup = dynamic_cast<GuestsPerDayInfoPopup*>(open(*this).GetComponent<Popup>());
  ASSERT_NE(popup, nullptr);
  const std::string text = popup->messageLabel->text();
  EXPECT_EQ(text, GuestsPerDayInfoPopup::MessageText());
  // Comparing with MessageText alone would accept whatever that function returns, so the sentence
  // with the current guest rate is looked for in the text as well.
  EXPECT_NE(
      text.find(TextFormat::Text("guestsPerDayInfoPopup_message", TavernModel::I()->PeoplePerMinuteString())),
      std::string::npos);
  // The frame's two rows are the whole table, so the walk also proves that this popup has no
  // further controls.
  Walk(*this, open, PopupFrame());
}

TEST_F(HudButtonsTest, TheSummarysTabsBarsAndDaysChooseWhatItShows) {
  OpenTavern();
  // Money moved today and five days ago; the other days had none.
  std::vector<DayFinancialData>& days = StatsModel::I()->DayFinancialData;
  // The indices used below depend on eight entries, the last being today: days[7] is today and
  // days[2] is five days earlier. Income is booked on the first and a bonus on the second, which
  // leaves six days without money.
  ASSERT_EQ(days.size(), 8u);
  TavernModel::I()->ChangeMoney(120, SummaryItem::DrinksSold);
  days[2].FinancialItems.push_back({SummaryItem::Bonuses, 40});
  // Casts the popup on top anew at each call, because every row works on a freshly opened summary.
  auto summary = [](HudButtonsTest& t) { return dynamic_cast<SummaryPopup*>(t.Top()); };
  const std::vector<Control> table = With(
      PopupFrame(),
      {{"TabAngry",
        [summary](HudButtonsTest& t, engine::Object& tab) {
          t.Press(tab);
          EXPECT_EQ(summary(t)->currentlySelectedTab, 1);
          EXPECT_TRUE(summary(t)->angryCustomersContainer->activeSelf());
          EXPECT_FALSE(summary(t)->overallContainer->activeSelf());
        }},
       {"TabOverall",
        [summary](HudButtonsTest& t, engine::Object& tab) {
          // The summary opens on the overall tab, so the other tab is chosen first; otherwise a
          // dead button would pass.
          t.PressIn(t.Top()->object(), "TabAngry");
          t.Press(tab);
          EXPECT_EQ(summary(t)->currentlySelectedTab, 0);
          EXPECT_TRUE(summary(t)->overallContainer->activeSelf());
        }},
       // A day's bar takes clicks only when the day had money moving.
       {"Bar*",
        [summary, &days](HudButtonsTest& t, engine::Object&) {
          engine::Object& popup = t.Top()->object();
          // Checks all the bars, not only the one Walk found: with the money booked above, only
          // Bar2 and Bar7 may take clicks. The index is printed to tell which bar failed.
          for (std::size_t k = 0; k < days.size(); ++k) {
            const bool moved = days[k].TotalIncome() > 0 || days[k].TotalOutcome() > 0;
            EXPECT_EQ(t.In(popup, "Bar" + std::to_string(k)).GetComponent<engine::Button>()->interactable(),
                      moved)
                << k;
          }
          // The summary opens on the last day, so choosing day 2 is a visible change.
          t.PressIn(popup, "Bar2");
          EXPECT_EQ(summary(t)->selectedData.DateId, days[2].DateId);
        }},
       {"Day*", [summary, &days](HudButtonsTest& t, engine::Object&) {
          // Unlike a bar, a day's label can be chosen without money: day 4 had none. Day 7 then
          // shows that the selection can come back to today.
          t.PressIn(t.Top()->object(), "Day4");
          EXPECT_EQ(summary(t)->selectedData.DateId, days[4].DateId);
          t.PressIn(t.Top()->object(), "Day7");
          EXPECT_EQ(summary(t)->selectedData.DateId, days[7].DateId);
        }}});
  Walk(*this, Through({"StatsButton"}, "SummaryPopup"), table);
}

// Clicks the slider a quarter of its way from the left: its value follows.
Control SliderSets(const std::string& path, float SettingsModel::*setting) {
  // The setting comes as a pointer to member, so one helper serves both volumes and reads the
  // model, not the slider.
  return {path, [setting](HudButtonsTest& t, engine::Object& control) {
            const engine::Rect box = control.GetComponent<engine::RectTransform>()->worldRect();
            // For a slider that starts at x 100 and is 200 wide, the click lands at 150. The
            // result may lie between 0.17 and 0.33, as the slider's value need not follow its
            // outer box exactly.
            t.ClickAt(engine::Vec2(box.xMin() + 0.25f * box.width, box.center().y));
            EXPECT_NEAR(SettingsModel::I()->*setting, 0.25f, 0.08f);
          }};
}

// Opens the dropdown and chooses option k from its list.
void Choose(HudButtonsTest& t, engine::Object& dropdown, int k) {
  // The list must be open before its item buttons are read. The option is an index, so callers
  // that pass an enum value rely on the list having the order of the enum. A failed ASSERT leaves
  // only this helper; the caller's own expectations then run against the unchanged setting.
  t.Press(dropdown);
  auto* d = dropdown.GetComponent<engine::Dropdown>();
  ASSERT_TRUE(d->IsExpanded());
  const std::vector<engine::Button*> items = d->itemButtons();
  ASSERT_LT(static_cast<std::size_t>(k), items.size());
  t.Press(items[static_cast<std::size_t>(k)]->object());
}

TEST_F(HudButtonsTest, ThePauseMenuAndItsScreensDoWhatTheyName) {
  OpenTavern();
  // Must come before the walks: without a save on disk the save and load lists have no
  // SaveFileButton(Clone), and the rows for it would fail as missing.
  TavernController::SaveGame();  // the autosave the lists show
  // A code other than 0 means that no browser took the link. It is declared in the test body, so
  // it stays in force through all the walks below.
  LinkOpener noBrowser(services.writable() / "bin", 3);
  const std::vector<Control> pause = With(
      PopupFrame(),
      {{"ResumeButton",
        [](HudButtonsTest& t, engine::Object& control) {
          t.Press(control);
          EXPECT_EQ(t.Popups(), 0);
          EXPECT_EQ(t.Speed(), 1) << "the speed from before the pause";
        }},
       OpensPopup("SettingsButton", "SettingsPopup"),
       OpensPopup("SaveGameButton", "SaveGamePopup"),
       OpensPopup("LoadGameButton", "LoadGamePopup"),
       // Shown only while the tutorial runs.
       {"SkipTutorialButton",
        [](HudButtonsTest&, engine::Object& control) { EXPECT_FALSE(control.activeInHierarchy()); }},
       // No browser starts here: the player is told where the page is.
       {"DiscordButton",
        [](HudButtonsTest& t, engine::Object& control) {
          t.Press(control);
          // The message is waited for, not read at once: the opener is a separate program and its
          // failure is known only when it has ended.
          EXPECT_EQ(t.WaitForMessage(),
                    TextFormat::Text("messagePopup_noBrowser", PopupUtility::DiscordLink));
        }},
       {"QQButton",
        [](HudButtonsTest& t, engine::Object& control) {
          t.Press(control);
          EXPECT_EQ(t.WaitForMessage(), TextFormat::Text("messagePopup_noBrowser", PopupUtility::QQLink));
        }},
       // Last: it leaves the tavern.
       {"ExitGameButton", [](HudButtonsTest& t, engine::Object& control) {
          t.Press(control);
          // The change of scene takes some frames after the click, so the index is read only after
          // five of them.
          t.Frames(5);
          EXPECT_EQ(t.scene().buildIndex, SceneIndices::MainMenu);
        }}});
  const std::vector<Control> settings = With(
      PopupFrame(), {{"TabControls",
                      [](HudButtonsTest& t, engine::Object& control) {
                        t.Press(control);
                        auto* popup = dynamic_cast<SettingsPopup*>(t.Top());
                        EXPECT_TRUE(popup->holderControls->activeSelf());
                        EXPECT_FALSE(popup->holderGeneral->activeSelf());
                      }},
                     {"TabGeneral",
                      [](HudButtonsTest& t, engine::Object& control) {
                        // The popup opens on the general tab, so the other one is shown first to
                        // give this press something to change.
                        t.PressIn(t.Top()->object(), "TabControls");
                        t.Press(control);
                        EXPECT_TRUE(dynamic_cast<SettingsPopup*>(t.Top())->holderGeneral->activeSelf());
                      }},
                     SliderSets("MusicVolumeSlider", &SettingsModel::MusicVolume),
                     SliderSets("SfxVolumeSlider", &SettingsModel::SfxVolume),
                     {"QualityToggle*",
                      [](HudButtonsTest& t, engine::Object&) {
                        // Walk passes only the first toggle, so the check finds all three by
                        // number and compares the model after each press.
                        for (int level : {0, 1, 2}) {
                          t.PressIn(t.Top()->object(), "QualityToggle" + std::to_string(level));
                          EXPECT_EQ(SettingsModel::I()->ChosenQualityLevel, level);
                        }
                      }},
                     {"FullscreenToggle",
                      [](HudButtonsTest& t, engine::Object& control) {
                        const bool before = SettingsModel::I()->IsFullscreen;
                        // Only a change is asked for, whatever the starting value. The setting
                        // stays flipped for the rows after this one.
                        t.Press(control);
                        EXPECT_NE(SettingsModel::I()->IsFullscreen, before);
                      }},
                     {"ResolutionsDropdown",
                      [](HudButtonsTest& t, engine::Object& control) {
                        const auto& list = t.runtime.screen().resolutions();
                        ASSERT_FALSE(list.empty());
                        Choose(t, control, 0);
                        // The first option stands for the last entry of the screen's resolutions,
                        // hence back() and not front(). The list is tested for being empty before
                        // that.
                        EXPECT_EQ(SettingsModel::I()->ChosenResolutionWidth, list.back().width);
                      }},
                     // In the tavern a new language asks first; No keeps the language.
                     {"LanguageDropdown",
                      [](HudButtonsTest& t, engine::Object& control) {
                        Choose(t, control, static_cast<int>(LanguageType::German));
                        ASSERT_EQ(t.TopKind(), "AreYouSurePopup");
                        t.PressIn(t.Top()->object(), "NoButton");
                        EXPECT_EQ(SettingsModel::I()->ChosenLanguage, LanguageType::English);
                        // The dropdown has already moved to German when the question appears.
                        // After No it must go back to English as well, or it would show a language
                        // that is not in use.
                        EXPECT_EQ(control.GetComponent<engine::Dropdown>()->value(),
                                  static_cast<int>(LanguageType::English));
                      }},
                     {"KeyboardTypeDropdown",
                      [](HudButtonsTest& t, engine::Object& control) {
                        Choose(t, control, static_cast<int>(KeyboardType::Azerty));
                        EXPECT_EQ(SettingsModel::I()->KeyboardType, KeyboardType::Azerty);
                        // Puts the layout back, because the setting outlives this row.
                        Choose(t, control, static_cast<int>(KeyboardType::Qwerty));
                      }},
                     {"TimeFormatDropdown", [](HudButtonsTest& t, engine::Object& control) {
                        Choose(t, control, static_cast<int>(SettingsModel::TimeFormatType::European));
                        EXPECT_EQ(SettingsModel::I()->TimeFormat, SettingsModel::TimeFormatType::European);
                      }}});
  const std::vector<Control> save = With(
      PopupFrame(), {OpensPopup("NewSaveButton/RowButton", "EnterSaveFileNamePopup"),
                     // The autosave is never overwritten from here: a warning says so.
                     {"SaveFileButton(Clone)/RowButton", [](HudButtonsTest& t, engine::Object& control) {
                        t.Press(control);
                        // The parent's name tells this row from the NewSaveButton one, as both
                        // buttons are called RowButton.
                        EXPECT_EQ(Message(t),
                                  TextFormat::Text("enterSaveFileNamePopup_overwriteAutosave", "autosave"));
                      }}});
  const std::vector<Control> name =
      With(PopupFrame(),
           {{"InputField",
             [](HudButtonsTest& t, engine::Object& control) {
               t.Press(control);
               EXPECT_TRUE(control.GetComponent<engine::InputField>()->isFocused());
             }},
            {"DoneButton", [](HudButtonsTest& t, engine::Object& control) {
               // Nothing typed: a warning; a name typed: the save is written and the screens close.
               t.Press(control);
               EXPECT_EQ(Message(t), LocalizationModel::GetText("enterSaveFileNamePopup_warning"));
               // The warning lies over the name screen. It is closed through its own method, and
               // after it settles the top popup is the name screen again, which is where the input
               // field is looked up.
               t.PopupOf("MessagePopup").GetComponent<Popup>()->Close();
               t.Settle();
               t.PressIn(t.Top()->object(), "InputField");
               t.Type("Cellar");
               t.Press(control);
               // The typed name becomes the file "s_<name>.json" in the CustomSave folder, here
               // s_Cellar.json.
               EXPECT_TRUE(std::filesystem::exists(t.services.writable() / "CustomSave" / "s_Cellar.json"));
               // Both the name screen and the save list under it must have closed, which leaves
               // the pause menu on top.
               EXPECT_EQ(t.TopKind(), "PauseMenuPopup");
             }}});
  const std::vector<Control> load =
      With(PopupFrame(), {{"SaveFileButton(Clone)/RowButton", [](HudButtonsTest& t, engine::Object& control) {
                             // Loading from the game asks first.
                             t.Press(control);
                             ASSERT_EQ(t.TopKind(), "AreYouSurePopup");
                             t.PressIn(t.Top()->object(), "NoButton");
                             EXPECT_EQ(t.TopKind(), "LoadGamePopup");
                           }}});
  // The order matters: the save list is walked while the autosave is the only save this test has
  // made, before the name walk adds "Cellar". The pause menu comes last, since its final row
  // leaves the tavern and the HUD from which the other screens are opened.
  Walk(*this, Through({"SettingsButton", "SettingsButton"}, "SettingsPopup"), settings);
  Walk(*this, Through({"SettingsButton", "SaveGameButton"}, "SaveGamePopup"), save);
  Walk(*this,
       Through({"SettingsButton", "SaveGameButton", "NewSaveButton/RowButton"}, "EnterSaveFileNamePopup"),
       name);
  Walk(*this, Through({"SettingsButton", "LoadGameButton"}, "LoadGamePopup"), load);
  Walk(*this, Through({"SettingsButton"}, "PauseMenuPopup"), pause);
}

// Looks at the control as the opener leaves it, without running another frame.
Control Hidden(const std::string& path) {
  return {path, [](HudButtonsTest&, engine::Object& control) { EXPECT_FALSE(control.activeInHierarchy()); }};
}

Control Disabled(const std::string& path) {
  return {path, [](HudButtonsTest&, engine::Object& control) {
            auto* selectable = control.GetComponent<engine::Selectable>();
            // Passes for a hidden control as well as for one that is shown but refuses clicks; it
            // fails only when both are true. The selectable is read only if the control is active.
            EXPECT_FALSE(control.activeInHierarchy() && selectable->IsInteractable())
                << "takes no click here";
          }};
}

TEST_F(HudButtonsTest, TheStaffScreensHireAndShowTheStaff) {
  OpenTavern();
  // Taken before the first hire, so the staff table can tell whether the hire walk has already
  // added someone.
  const std::size_t hiredBefore = StaffModel::I()->StaffInfos.size();
  const std::vector<Control> hire =
      With(PopupFrame(),
           {// The day's four candidates are shown again: the same four all day.
            {"RefreshButton",
             [](HudButtonsTest& t, engine::Object& control) {
               auto* popup = dynamic_cast<HirePopup*>(t.Top());
               // A copy, to compare with after the refresh has had the chance to rebuild the
               // candidates.
               const std::string name = popup->candidates.at(0).Name;
               engine::InputField& shown = *popup->portraits[0]->nameField;
               // The mark "?" is put in place of the name without telling the field's listeners.
               // If the button did nothing, it would still be there after the press; the name
               // coming back shows that the card was filled again.
               shown.SetTextWithoutNotify("?");
               t.Press(control);
               EXPECT_EQ(popup->candidates.at(0).Name, name);
               EXPECT_EQ(shown.text(), name);
             }},
            {"HireButton",
             [](HudButtonsTest& t, engine::Object& control) {
               // The hire is real and stays: the staff walk and the employee's screen after it use
               // this waitress.
               const std::size_t before = StaffModel::I()->StaffInfos.size();
               t.Press(control);
               EXPECT_EQ(StaffModel::I()->StaffInfos.size(), before + 1);
               EXPECT_EQ(t.TopKind(), "StaffPopup") << "the hire screen closed on the hire";
             }},
            // A candidate's card only shows them: no click, no editing, no points to give.
            Disabled("StaffCard(Clone)/Background"),
            {"StaffCard(Clone)/NameField",
             [](HudButtonsTest&, engine::Object& control) {
               EXPECT_TRUE(control.GetComponent<engine::InputField>()->readOnly());
             }},
            Hidden("StaffCard(Clone)/MoodButton"),
            Hidden("StaffCard(Clone)/AddButton"),
            Hidden("Stat*/AddButton")});
  // Columns of the staff screen: bartenders, waitresses, chefs, scientists.
  const std::vector<Control> staff =
      With(PopupFrame(), {OpensPopup("StaffCard(Clone)/AddButton", "HirePopup"),
                          // An empty place takes no click; a hired employee's card opens their screen.
                          {"StaffCard(Clone)/Background",
                           [hiredBefore](HudButtonsTest& t, engine::Object& control) {
                             // The control passed in is the first card's background, an empty
                             // place. The hired waitress is in Column1, so her card is searched
                             // for below.
                             EXPECT_FALSE(control.GetComponent<engine::Selectable>()->IsInteractable());
                             // Hires the first candidate only if nobody has been hired yet. After
                             // the hire walk the count is already one higher and this is skipped.
                             if (StaffModel::I()->StaffInfos.size() == hiredBefore) {
                               t.PressIn(t.Top()->object(), "Column1/Cards/StaffCard(Clone)/AddButton");
                               t.PressIn(t.Top()->object(), "Slot0/HireButton");
                             }
                             engine::Object& screen = t.PopupOf("StaffPopup");
                             engine::Object* hired = nullptr;
                             for (engine::Object* card : t.Controls(screen)) {
                               // The popup's backdrop has the same name as a card's background.
                               // The loop has no break, so the last match wins and a card further
                               // on replaces a backdrop that passed the test too.
                               auto* button = card->GetComponent<engine::Button>();
                               if (card->name() == "Background" && card->activeInHierarchy() && button &&
                                   button->IsInteractable())
                                 hired = card;
                             }
                             ASSERT_NE(hired, nullptr) << "the hired waitress's card";
                             t.Press(*hired);
                             EXPECT_EQ(t.TopKind(), "StaffInfoPopup");
                           }},
                          // The staff screen shows names; they are changed on the employee's own screen.
                          {"StaffCard(Clone)/NameField",
                           [](HudButtonsTest&, engine::Object& control) {
                             // A place without a visible name field is fine; a visible one must be
                             // read-only.
                             EXPECT_TRUE(!control.activeInHierarchy() ||
                                         control.GetComponent<engine::InputField>()->readOnly());
                           }},
                          Hidden("StaffCard(Clone)/MoodButton")});
  // Hiring is walked first, as the walks after it need someone on the staff.
  Walk(*this, Through({"StaffButton", "Column1/Cards/StaffCard(Clone)/AddButton"}, "HirePopup"), hire);
  Walk(*this, Through({"StaffButton"}, "StaffPopup"), staff);

  // The screen of the first employee, from the staff screen's card.
  const Opener employee = [](HudButtonsTest& t) -> engine::Object& {
    engine::Object& roster = Through({"StaffButton"}, "StaffPopup")(t);
    for (engine::Object* o : t.Controls(roster)) {
      auto* button = o->GetComponent<engine::Button>();
      // The parent's name separates a card from the popup's backdrop, and the interactable test
      // separates a hired employee from an empty place.
      if (o->name() == "Background" && o->transform().parent()->object().name() == "StaffCard(Clone)" &&
          button && button->IsInteractable()) {
        t.Press(*o);
        // The press has opened another screen over the roster, so the search stops there; going on
        // would press further cards beneath it.
        break;
      }
    }
    return t.PopupOf("StaffInfoPopup");
  };
  // The record of the employee whose screen is open, wherever that screen is on the stack.
  auto shown = [](HudButtonsTest&) -> StaffInfo& {
    // Looks through the whole stack, because a message or a question may lie over the employee's
    // screen. Of several such screens the last in the stack is taken.
    StaffInfoPopup* screen = nullptr;
    for (const auto& popup : PopupOpener::I->popupHolder->PopupStack)
      if (auto* s = dynamic_cast<StaffInfoPopup*>(popup.get())) screen = s;
    // An exception and not an ASSERT, since ASSERT may only be used in functions that return void
    // and this one returns a reference.
    if (!screen) throw std::runtime_error("no employee screen is open");
    // The record is fetched from the model by its id, so checks read what was really stored, and
    // writes such as FreePoints reach the model.
    return *StaffModel::I()->GetStaffInfo(screen->staffInfo.Id);
  };
  const std::vector<Control> info = With(
      PopupFrame(),
      {Disabled("StaffCard(Clone)/Background"),
       Disabled("StaffCard(Clone)/MoodButton"),
       Hidden("StaffCard(Clone)/AddButton"),
       // The name is changed here.
       {"StaffCard(Clone)/NameField",
        [shown](HudButtonsTest& t, engine::Object& control) {
          t.Press(control);
          ASSERT_TRUE(control.GetComponent<engine::InputField>()->isFocused());
          // Empties the field first, so the typed text is the whole name and is not joined to the
          // old one. Return then confirms the entry, and the model is read.
          control.GetComponent<engine::InputField>()->SetTextWithoutNotify("");
          t.Type("Wenna");
          t.TapKey(engine::KeyCode::Return);
          EXPECT_EQ(shown(t).Name, "Wenna");
        }},
       {"SalaryDown",
        [shown](HudButtonsTest& t, engine::Object& control) {
          // Copied into an int, because shown returns a reference to the record that the press
          // changes. Only the direction is checked, not the size of the step.
          const int salary = shown(t).Salary;
          t.Press(control);
          EXPECT_LT(shown(t).Salary, salary);
        }},
       {"SalaryUp",
        [shown](HudButtonsTest& t, engine::Object& control) {
          const int salary = shown(t).Salary;
          t.Press(control);
          EXPECT_GT(shown(t).Salary, salary);
        }},
       // Levels up only with a full experience bar.
       Disabled("LevelUpButton"),
       // No ad network here: no video can level anyone up, and the player is told so.
       {"WatchLevelUpButton",
        [shown](HudButtonsTest& t, engine::Object& control) {
          const int level = shown(t).Level;
          t.Press(control);
          EXPECT_EQ(Message(t), LocalizationModel::GetText("watchVideo_noVideo"));
          // Lets 30 frames pass after the message, so a level granted late would be noticed too.
          t.Frames(30);
          EXPECT_EQ(shown(t).Level, level);
        }},
       {"FireButton",
        [shown](HudButtonsTest& t, engine::Object& control) {
          t.Press(control);
          ASSERT_EQ(t.TopKind(), "AreYouSurePopup");
          // Answering No also keeps the employee for the remaining rows, each of which opens this
          // screen again.
          t.PressIn(t.Top()->object(), "NoButton");
          EXPECT_EQ(t.TopKind(), "StaffInfoPopup") << "No keeps the employee";
        }},
       // A stat takes a point only while the employee has one to give.
       {"Stat*/AddButton",
        [shown](HudButtonsTest& t, engine::Object& control) {
          EXPECT_FALSE(control.GetComponent<engine::Selectable>()->IsInteractable());
          // Gives the point directly in the model and then announces it, so the open screen can
          // enable the button in the next frame. One press must spend it, from 1 to 0, which shows
          // that the click counted once.
          shown(t).FreePoints = 1;
          StaffModel::I()->OnStaffUpdated();
          t.Frame();
          ASSERT_TRUE(control.GetComponent<engine::Selectable>()->IsInteractable());
          t.Press(control);
          EXPECT_EQ(shown(t).FreePoints, 0);
        }},
       // Each row of toggles sets one duty's priority: Low, Medium, High.
       {"Responsibilities/Row*/Toggle*",
        [shown](HudButtonsTest& t, engine::Object&) {
          engine::Object& screen = t.Top()->object();
          for (int row = 0; row < 4; ++row) {
            // In this order each press after the first asks for a priority other than the one just
            // set, so a toggle that does nothing is caught. The row ends on 1, Medium.
            for (int priority : {2, 0, 1}) {
              engine::Object* toggle =
                  t.Find(screen, "Row" + std::to_string(row) + "/Toggle" + std::to_string(priority));
              // Find may return null, and such rows are skipped, so the loop may count to four
              // whatever the number of duties. Walk has already made sure that at least one toggle
              // exists.
              if (!toggle) continue;
              t.Press(*toggle);
              const auto& duties = shown(t).ResponsibilitiesNew;
              // The row number is also the index into the duties, so the size is checked before
              // the entry is read.
              ASSERT_GT(duties.size(), static_cast<std::size_t>(row));
              EXPECT_EQ(static_cast<int>(duties[static_cast<std::size_t>(row)].Priority), priority) << row;
            }
          }
        }},
       // Shown once research gives a second floor.
       Hidden("FloorToServe/Dropdown")});
  Walk(*this, employee, info);
}

TEST_F(HudButtonsTest, TheKitchenMenuChoosesTheDishes) {
  OpenTavern();
  // Done once, before the walk: the opener presses the HUD's kitchen button, which stays hidden
  // without this research. The popup it brings up is closed before the walk begins.
  Research(TechTreeResearchType::Kitchen);
  Settle();
  CloseAll();  // the kitchen's explanation
  // A crate and a stove are owned: the dishes they make are on offer, the others stay locked.
  int id = 90001;
  // The props go straight into the model's list, each with its own id and the prefab that the
  // settings name for its kind; nothing is placed by pointer.
  for (KitchenPropType kind : {KitchenPropType::Crate, KitchenPropType::Stove}) {
    PropState owned;
    owned.Id = id++;
    owned.PrefabId = VisualSettings::I()->GetKitchenPropInfo(kind).PrefabId;
    TavernModel::I()->PropStates.push_back(owned);
  }
  auto menu = [](HudButtonsTest& t) { return dynamic_cast<KitchenMenuPopup*>(t.Top()); };
  // The dishes a column offers now.
  auto unlocked = [menu](HudButtonsTest& t, int column) {
    std::vector<FoodType> foods;
    KitchenMenuPopup* popup = menu(t);
    // Column numbers follow those of the SelectAll and SelectNone buttons: 0 desserts, 1 main
    // courses, 2 soups.
    auto& cards = column == 0   ? popup->dessertPortraits
                  : column == 1 ? popup->mainCoursePortraits
                                : popup->soupPortraits;
    // Leaves out empty handles, cards that are switched off and locked dishes. The list is read
    // from the cards at each call, so it fits the popup now open.
    for (auto& card : cards)
      if (card && card->object().activeSelf() && !card->isLocked) foods.push_back(card->GetFoodType());
    return foods;
  };
  // Asks the model and not the card, so a card that only looks chosen does not pass.
  auto selected = [](FoodType food) {
    const auto& list = FoodsModel::I()->FoodSelected;
    return std::find(list.begin(), list.end(), food) != list.end();
  };
  const std::vector<Control> kitchen = With(
      PopupFrame(), {{"Tab1",
                      [menu](HudButtonsTest& t, engine::Object& control) {
                        t.Press(control);
                        EXPECT_EQ(menu(t)->currentTab, 1);
                      }},
                     {"Tab0",
                      [menu](HudButtonsTest& t, engine::Object& control) {
                        t.PressIn(t.Top()->object(), "Tab1");
                        t.Press(control);
                        EXPECT_EQ(menu(t)->currentTab, 0);
                      }},
                     {"SelectAll*",
                      [unlocked, selected](HudButtonsTest& t, engine::Object&) {
                        for (int column = 0; column < 3; ++column) {
                          t.PressIn(t.Top()->object(), "SelectAll" + std::to_string(column));
                          // A column with no unlocked dish has nothing to compare; its button must
                          // still take the press.
                          for (FoodType food : unlocked(t, column))
                            EXPECT_TRUE(selected(food)) << column;
                        }
                      }},
                     {"SelectNone*",
                      [unlocked, selected](HudButtonsTest& t, engine::Object&) {
                        for (int column = 0; column < 3; ++column) {
                          // Everything is selected first, so that SelectNone has something to
                          // clear even if the column was empty.
                          t.PressIn(t.Top()->object(), "SelectAll" + std::to_string(column));
                          t.PressIn(t.Top()->object(), "SelectNone" + std::to_string(column));
                          for (FoodType food : unlocked(t, column))
                            EXPECT_FALSE(selected(food)) << column;
                        }
                      }},
                     // A dish's card puts it on the menu or takes it off; a locked dish says why.
                     {"Card*/Background",
                      [menu, selected](HudButtonsTest& t, engine::Object&) {
                        bool sawUnlocked = false, sawLocked = false;
                        KitchenMenuPopup* popup = menu(t);
                        // Joins the cards of the three columns into one list of its own, so the
                        // first unlocked and the first locked dish are found wherever they are.
                        std::vector<engine::Handle<FoodPortrait>> cards = popup->dessertPortraits;
                        cards.insert(cards.end(), popup->mainCoursePortraits.begin(),
                                     popup->mainCoursePortraits.end());
                        cards.insert(cards.end(), popup->soupPortraits.begin(), popup->soupPortraits.end());
                        for (auto& card : cards) {
                          // Only cards that are really on screen can be pressed, so those under a
                          // hidden parent are passed over too.
                          if (!card || !card->object().activeInHierarchy()) continue;
                          engine::Object& face = t.In(card->object(), "Background");
                          if (!card->isLocked && !sawUnlocked) {
                            sawUnlocked = true;
                            const bool before = selected(card->GetFoodType());
                            t.Press(face);
                            // The press must flip the choice, whichever way it stood; the rows
                            // above may have left it selected or not.
                            EXPECT_NE(selected(card->GetFoodType()), before);
                          } else if (card->isLocked && !sawLocked) {
                            sawLocked = true;
                            t.Press(face);
                            EXPECT_FALSE(Message(t).empty());
                            // The message would cover the cards still to be pressed, so it is
                            // closed before the loop goes on.
                            t.Top()->Close();
                            t.Settle();
                          }
                        }
                        // An unlocked dish is required, since the props added above should offer
                        // one. A locked one is checked only if it is met.
                        EXPECT_TRUE(sawUnlocked);
                      }},
                     // Buys the next star only with a full experience bar.
                     Disabled("LevelUpButton")});
  Walk(*this, Through({"KitchenMenuButton"}, "KitchenMenuPopup"), kitchen);
}

TEST_F(HudButtonsTest, TheShopsOfTheModesChooseWhatIsBuilt) {
  OpenTavern();
  // Builds an opener for a shop that belongs to a mode and is no popup: back to normal mode, then
  // the mode's HUD button, then the shop by its object name. The captured pointers are to string
  // literals, which live as long as the program.
  auto inMode = [](const char* button, const char* shop) {
    return [button, shop](HudButtonsTest& t) -> engine::Object& {
      HudInNormalMode(t);
      t.PressIn(t.Hud(), button);
      return t.Named(shop);
    };
  };
  const std::vector<Control> props = {
      {"Tab*",
       [](HudButtonsTest& t, engine::Object&) {
         // Tab 0 comes last, so each press after the first moves to a different tab. The shop is
         // looked up by name for each step.
         for (int tab : {1, 3, 0}) {
           t.PressIn(t.Named("PropShop"), "Tab" + std::to_string(tab));
           EXPECT_EQ(t.Named("PropShop").GetComponent<PropShopController>()->TabSelected, tab);
         }
       }},
      {"PropItem",
       [](HudButtonsTest& t, engine::Object& item) {
         t.Press(item);
         EXPECT_NE(t.Hub().FakePropBeingMovedProp, nullptr) << "the chosen prop follows the pointer";
       }},
      {"ShowLightsToggle",
       [](HudButtonsTest& t, engine::Object& control) {
         t.Press(control);
         EXPECT_TRUE(SettingsModel::I()->ShowLightsInEditMode);
         EXPECT_FALSE(SettingsModel::I()->ShowHeatingInEditMode);
       }},
      {"ShowHeatingToggle", [](HudButtonsTest& t, engine::Object& control) {
         // Whatever this first press does to the lights, the second must end with heating on and
         // lights off, so the two overlays cannot both stay on.
         t.PressIn(t.Named("PropShop"), "ShowLightsToggle");
         t.Press(control);
         EXPECT_TRUE(SettingsModel::I()->ShowHeatingInEditMode);
         EXPECT_FALSE(SettingsModel::I()->ShowLightsInEditMode) << "one overlay at a time";
       }}};
  const std::vector<Control> structures = {
      {"Tab*",
       [](HudButtonsTest& t, engine::Object&) {
         for (int tab : {1, 2, 0}) {
           t.PressIn(t.Named("StructureShop"), "Tab" + std::to_string(tab));
           EXPECT_EQ(t.Named("StructureShop").GetComponent<StructureShopController>()->TabSelected, tab);
         }
       }},
      {"StructureItem(Clone)/Button", [](HudButtonsTest& t, engine::Object& item) {
         t.Press(item);
         auto* shop = t.Named("StructureShop").GetComponent<StructureShopController>();
         // Must hold before the comparison, which reads through selectedItem. The clicked control
         // is the Button inside the item, so the selected item has to be the button's parent
         // object.
         ASSERT_NE(shop->selectedItem, nullptr);
         EXPECT_EQ(&shop->selectedItem->object(),
                   item.transform().parent() ? &item.transform().parent()->object() : nullptr);
       }}};
  // Each opener returns to normal mode first, so the second walk does not start from the dining
  // room that the first one used.
  Walk(*this, inMode("DinningRoomButton", "PropShop"), props);
  Walk(*this, inMode("BuildButton", "StructureShop"), structures);
}

}  // namespace
