// The HUD in the tavern scene with scripted input: speed buttons and keys, popups opened and closed by
// button and Escape, the popups that pause, the warning list, the tooltips and the sounds of events.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "engine/platform/SimBridgeHost.h"
#include "engine/render/Screen.h"
#include "game/publisher/KozerilLoginMgr.h"
#include "game/publisher/PublisherPlatform.h"

#include <span>
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/math/AnimationCurve.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/text/Utf8.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/EventsModel.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/TavernController.h"
#include "game/core/tavern/TavernNameBoard.h"
#include "game/publisher/PublisherPlatform.h"
#include "game/staff/StaffPortrait.h"
#include "game/ui/ClickHandler.h"
#include "game/ui/MusicAndAmbience.h"
#include "game/ui/NotificationCenter.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/SoundManager.h"
#include "game/ui/SummaryPopup.h"
#include "game/ui/TextFormat.h"
#include "game/ui/Tooltips.h"
#include "game/ui/UiController.h"
#include "tests/support/SceneTestFixture.h"

namespace {

using engine::KeyCode;

// The pause menu's template stands in for the screen of its own, so its pause can be tested.
class TemplateStandIn {
 public:
  // Keeps a copy of the prefab's build function before the body overwrites it. The prefab itself
  // is held by reference, so it is changed in place and must outlive this object.
  explicit TemplateStandIn(engine::Prefab& prefab) : prefab_(prefab), saved_(prefab.build) {
    prefab.build = [](engine::Object& root) {
      auto& popup = root.AddComponent<Popup>();
      PopupTemplates::BuildFrame(root, popup, engine::Vec2(600, 400));
    };
  }
  // Puts the real build function back. The replacement sits in the prefab itself, so without this
  // it would stay in place after the test's scope has ended.
  ~TemplateStandIn() { prefab_.build = saved_; }

 private:
  engine::Prefab& prefab_;
  std::function<void(engine::Object&)> saved_;
};

// Builds a running tavern scene for each test: clip library, new game, the two sound objects, then
// the scene load. The tests drive it through scripted input and read results from the models, the
// components and the recorded audio calls. The order in the constructor matters, because the scene
// comes up with whatever models and services exist when it is loaded.
class HudTest : public testsupport::SceneTest {
 protected:
  HudTest() {
    // Every event's clip, named as the sound list names it.
    for (const char* name :
         {"click",         "researchDone", "weaponBuy",   "helmetBuy",      "armorBuy",      "buyCoins",
          "sold",          "newDay",       "refillDrink", "assignStat",     "levelUp",       "doorOrWindow",
          "placeWall",     "newProp",      "hire",        "wallDestroy",    "paint1",        "questReward",
          "scheduleEvent", "dayEnded",     "openBar",     "openAdventures", "openMusicians", "questPoint",
          "music",         "crowd",        "ambience"})
      clips.Add(std::make_shared<engine::AudioClip>(name, 0.5f));
    // The services get a plain pointer to this fixture's own member. It is set before the sound
    // objects and the scene are created, so that clips can be looked up while those start.
    services.services().clips = &clips;
    AllSavableModels::NewGame(false);
    // What the boot keeps across scenes.
    engine::Object& sound = runtime.CreateObject("SoundManager");
    sound.AddComponent<SoundManager>();
    // The scene load below would otherwise take the object away, and the tests still need it: its
    // name is the source they expect for recorded one-shots.
    runtime.DontDestroyOnLoad(sound);
    engine::Object& music = runtime.CreateObject("BackgroundMusic");
    SetUpBackgroundMusic(music);
    runtime.DontDestroyOnLoad(music);
    TutorialModel::I()->IsFinished = true;
    runtime.LoadSceneNow(SceneIndices::Tavern);
    Frames(40);  // the scene's uncover is over
    // Both pointers are read after the load, since the HUD and the popup opener they refer to
    // belong to the loaded scene.
    hud = UiController::I;
    opener = PopupOpener::I;
  }
  // The clips member is destroyed right after this body and before the base fixture, so the
  // services must let go of the pointer first or the teardown of the base could follow it to a
  // dead library.
  ~HudTest() override { services.services().clips = nullptr; }

  int Speed() const { return TemporaryModel::I()->GameSpeed; }
  // The tests tell a lit speed button from a dimmed one by this alpha: 1.0 is lit, 0.2 is dimmed.
  float Alpha(const char* button) { return Named(button).GetComponent<engine::Button>()->image()->color().a; }
  // The tap is scheduled for the frame after the current one, and that frame is then run. It has
  // to be scripted first; after Frame() the number would already lie in the past.
  void Key(KeyCode key) {
    script->At(runtime.time().frameCount() + 1).Tap(key);
    Frame();
  }
  // The canvases are refreshed before the rectangle is read, so that the centre comes from the
  // current layout and not from one that is still waiting to be updated.
  engine::Vec2 CentreOf(const char* name) {
    for (engine::Canvas* c : testsupport::SharedUiContext().canvases())
      c->Refresh();
    const engine::Rect r = Named(name).GetComponent<engine::RectTransform>()->worldRect();
    return r.center();
  }
  // Takes exactly one frame, in which the pointer arrives. The tooltip tests count on this,
  // because a frame with movement and a frame at rest have different effects there.
  void MoveTo(engine::Vec2 p) {
    script->At(runtime.time().frameCount() + 1).MouseMove(p);
    Frame();
  }
  // The cast is to a reference, so a runtime with another kind of backend throws std::bad_cast
  // here instead of handing back a null pointer.
  engine::NullAudioBackend& Audio() { return dynamic_cast<engine::NullAudioBackend&>(runtime.audio()); }
  // Returns the clip names alone. Call Audio().ClearCalls() before the action under test, or
  // sounds from earlier steps are in the list too.
  std::vector<std::string> OneShots() {
    std::vector<std::string> out;
    for (const engine::AudioCall& call : Audio().CallsOf("OneShot"))
      out.push_back(call.clip);
    return out;
  }

  engine::AudioClipLibrary clips;
  UiController* hud = nullptr;
  PopupOpener* opener = nullptr;
};

// Checks three things that have to agree after a click: the speed in the model, the engine's time
// scale and the alpha of the buttons.
TEST_F(HudTest, SpeedButtonsSetTheTimeScaleAndLightTheirButton) {
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(Speed(), 1);
  EXPECT_FLOAT_EQ(runtime.time().timeScale(), 1.0f);
  Press("PauseButton");
  EXPECT_EQ(Speed(), 0);
  EXPECT_FLOAT_EQ(runtime.time().timeScale(), 0.0f);
  EXPECT_FLOAT_EQ(Alpha("PauseButton"), 1.0f);
  EXPECT_FLOAT_EQ(Alpha("PlayButton"), 0.2f);
  Press("PlayButton");
  EXPECT_EQ(Speed(), 1);
  EXPECT_FLOAT_EQ(runtime.time().timeScale(), 1.0f);

  // With an ad network, fast speed is locked until a rewarded video unlocked it: the question opens,
  // nothing changes.
  PublisherPlatform ads(PublisherPlatform::Ads::Simulated);
  ads.Install(runtime);
  Press("FastForwardButton");
  EXPECT_EQ(Speed(), 1);
  ASSERT_NE(dynamic_cast<AreYouSurePopup*>(opener->GetPopupOnTop()), nullptr);
  opener->ClosePopupOnTop();
  // Despite its name, the value 1 means that fast speed is available: the same click that opened
  // the question above now goes straight to speed 3.
  services.prefs().SetInt("LockQuick", 1);
  Press("FastForwardButton");
  EXPECT_EQ(Speed(), 3);
  EXPECT_FLOAT_EQ(runtime.time().timeScale(), 3.0f);
  EXPECT_FLOAT_EQ(Alpha("FastForwardButton"), 1.0f);
  EXPECT_FLOAT_EQ(Alpha("PlayButton"), 0.2f);

  // This speed belongs to none of the three buttons, so the one lit before must go dim and no
  // other may light up.
  hud->QuickGame();
  for (const char* b : {"PauseButton", "PlayButton", "FastForwardButton"})
    EXPECT_FLOAT_EQ(Alpha(b), 0.2f) << b;
}

TEST_F(HudTest, SpaceResumesTheSpeedItPausedAndTheNumberKeysChooseOne) {
  // Speed 3 must be available from the start, so that the question about the rewarded video cannot
  // come in between.
  services.prefs().SetInt("LockQuick", 1);
  struct Case {
    int from;
    int afterSecondSpace;
  };
  // The speeds 1 and 3 come back after the second Space. From 20 the first Space pauses as well,
  // but the second leaves the speed at 0: that speed is not resumed.
  for (const Case c : {Case{1, 1}, Case{3, 3}, Case{20, 0}}) {
    SCOPED_TRACE(c.from);
    // Written straight into the model, without a button, so Space has to work from the speed found
    // there. This is also how the test reaches 20, which no button here offers.
    TemporaryModel::I()->GameSpeed = c.from;
    Key(KeyCode::Space);
    EXPECT_EQ(Speed(), 0);
    Key(KeyCode::Space);
    EXPECT_EQ(Speed(), c.afterSecondSpace);
  }
  // The keys stand for the buttons from left to right, not for speeds: 1 pauses, 2 is normal and 3
  // is fast. In this order each press changes something, from 0 to 3, to 0, to 1.
  Key(KeyCode::Alpha3);
  EXPECT_EQ(Speed(), 3);
  Key(KeyCode::Alpha1);
  EXPECT_EQ(Speed(), 0);
  Key(KeyCode::Alpha2);
  EXPECT_EQ(Speed(), 1);
}

TEST_F(HudTest, TheNewDayWaitHoldsNormalSpeedAndShowsItsButton) {
  TimeModel::I()->IsWaitingForNewDay = true;
  // The click may pause for a moment, but after the next frame the speed has to be 1 again,
  // because the wait for the new day overrides it.
  Press("PauseButton");
  Frame();
  EXPECT_EQ(Speed(), 1);
  EXPECT_TRUE(Named("StartNextDayButton").activeInHierarchy());
  TimeModel::I()->IsWaitingForNewDay = false;
  Frame();
  // Named throws when it finds no such object, so the exception is the proof that the button went
  // away together with the wait.
  EXPECT_THROW(Named("StartNextDayButton"), std::runtime_error);
}

// Follows the popup stack through opening, a repeated click, a second kind on top, and closing
// from the top down. The count drops as soon as a popup starts to close, while its object lives on
// until the closing has run out.
TEST_F(HudTest, PopupsOpenByButtonAndCloseByEscapeOneAtATimeFromTheTop) {
  Press("StatsButton");
  Frames(2);
  ASSERT_EQ(opener->NumberOfPopups(), 1);
  Popup* summary = opener->GetPopupOnTop();
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->kindName, "SummaryPopup");
  Press("StatsButton");  // one popup per kind
  EXPECT_EQ(opener->NumberOfPopups(), 1);

  // A message is another kind than the summary, so it is stacked on top instead of being turned
  // away like the second click on the statistics button.
  PopupUtility::OpenMessagePopup("t", "m", true);
  ASSERT_EQ(opener->NumberOfPopups(), 2);
  Key(KeyCode::Escape);
  EXPECT_EQ(opener->NumberOfPopups(), 1);
  EXPECT_EQ(opener->GetPopupOnTop(), summary);
  // Escape during the closing acts on the next popup: the closing one has left the stack.
  Key(KeyCode::Escape);
  EXPECT_EQ(opener->NumberOfPopups(), 0);
  EXPECT_TRUE(summary->isClosing);
  // Lets the closing run to its end. The count must not change a second time, for the popup was
  // already taken off the stack when it began to close.
  Frames(40);
  EXPECT_EQ(opener->NumberOfPopups(), 0);
  // With no popup, Escape in normal mode asks for the pause menu, which is a screen of its own.
  TemplateStandIn pause(PopupTemplates::PauseMenuPopup());
  Key(KeyCode::Escape);
  ASSERT_NE(opener->GetPopupOnTop(), nullptr);
  EXPECT_EQ(opener->GetPopupOnTop()->kindName, "PauseMenuPopup");
}

TEST_F(HudTest, EveryEscapeAlsoAsksForTheStoresExitDialog) {
  PublisherPlatform store(PublisherPlatform::Ads::Simulated);
  store.Install(runtime);
  runtime.CreateObject("KozerilLoginMgr").AddComponent<KozerilLoginMgr>();
  PopupUtility::OpenMessagePopup("t", "m", true);
  Key(KeyCode::Escape);
  // This first Escape does two jobs in the same frame: it asks the store for its dialog and closes
  // the message. The popup must not swallow the key.
  EXPECT_EQ(store.sim()->CountCalls(engine::SimBridgeHost::kKozerilStoreBridge, "setExitClickListener"), 1);
  EXPECT_EQ(opener->NumberOfPopups(), 0) << "the popup closes as before";
  // The closing message is given time to finish, so the second Escape arrives with no popup open
  // and still has to raise the count to 2.
  Frames(40);
  Key(KeyCode::Escape);
  EXPECT_EQ(store.sim()->CountCalls(engine::SimBridgeHost::kKozerilStoreBridge, "setExitClickListener"), 2);
  store.Uninstall();
}

TEST_F(HudTest, ThePauseMenuPausesAndItsClosingResumesTheSpeedBefore) {
  TemplateStandIn pause(PopupTemplates::PauseMenuPopup());
  services.prefs().SetInt("LockQuick", 1);
  // Starts from 3 and not from normal speed, so that a true return to the earlier speed can be
  // told from a plain reset to 1.
  Press("FastForwardButton");
  ASSERT_EQ(Speed(), 3);
  Popup* menu = PopupUtility::OpenPauseMenuPopup(nullptr);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Speed(), 0);
  // No frame is run between opening, closing and the checks: the pause and the resumed speed take
  // effect within the calls themselves.
  menu->Close();
  EXPECT_EQ(Speed(), 3);
  // Other popups leave the speed alone.
  PopupUtility::OpenMessagePopup("t", "m", true);
  EXPECT_EQ(Speed(), 3);
}

TEST_F(HudTest, ClockInBothFormats) {
  struct Case {
    float hour;
    bool american;
    const char* text;
  };
  // The American format rounds to the nearest hour and drops the minutes: 23.6 becomes 24 and so
  // "12am", where cutting off would give 11pm. The other format keeps minutes, as 17.25 has 0.25 *
  // 60 = 15 of them, and wraps 24.0 round to "0:00".
  for (const Case c : {Case{12.4f, true, "12pm"}, Case{0.2f, true, "12am"}, Case{23.6f, true, "12am"},
                       Case{13.0f, true, "1pm"}, Case{24.0f, false, "0:00"}, Case{9.5f, false, "9:30"},
                       Case{17.25f, false, "17:15"}}) {
    EXPECT_EQ(UiController::ClockText(c.hour, c.american), c.text) << c.hour;
  }
}

TEST_F(HudTest, MoneyLabelFollowsTheMoneyAndSandboxShowsInfinity) {
  TavernModel::I()->ChangeMoney(234, SummaryItem::Bonuses);
  Frame();
  // The expected sum is read back from the model, so the test does not depend on how much money a
  // new game starts with.
  const std::string money = std::to_string(TavernModel::I()->GetMoney());
  EXPECT_EQ(
      Named("Money").GetComponentInChildren<engine::Text>()->text(),
      "<size=18>" + LocalizationModel::GetText("header_money") + "</size>\n" + money + "<sprite index=0>");
  TavernModel::I()->IsSandbox = true;
  Frame();
  EXPECT_NE(Named("Money").GetComponentInChildren<engine::Text>()->text().find(
                LocalizationModel::GetText("money_infinity")),
            std::string::npos);
}

TEST_F(HudTest, WarningsAppearWithTheirConditionsAndClearWhenTheyGo) {
  NotificationCenter* center = hud->notificationCenter.get();
  ASSERT_NE(center, nullptr);
  // The row index is not checked here, and the list has a fixed number of rows, so look at Count()
  // before asking for a row.
  auto rowText = [&](int i) {
    return center->notificationRenderers[static_cast<std::size_t>(i)]->label->text();
  };
  // Takes away the bars of the new game, so that the warnings counted from here on are those the
  // test sets up.
  DrinksModel::I()->BarInfos.clear();
  Frame();
  EXPECT_EQ(center->Count(), 0);
  EXPECT_FLOAT_EQ(center->holder->sizeDelta().y, 0.0f);

  // Two bars with empty barrels, one with three of them: one warning per bar.
  DrinksModel::BarInfo bar;
  bar.Id = 9001;
  bar.DrinkInfos = {{DrinkType::Beer, 0, 10, 0}, {DrinkType::Ale, 0, 10, 1}, {DrinkType::Wine, 0, 10, 2}};
  // Both entries carry the same Id and still give two warnings, so the list goes by entries and
  // does not merge equal Ids. Three empty barrels in one bar do not multiply its warning.
  DrinksModel::I()->BarInfos = {bar, bar};
  Frame();
  EXPECT_EQ(center->Count(), 2);
  EXPECT_EQ(rowText(0), TextFormat::Text("notification_barEmpty", 1));
  EXPECT_FLOAT_EQ(center->holder->sizeDelta().y, 100.0f);

  // An unhappy employee comes after the bars.
  StaffInfo unhappy;
  unhappy.Name = "Mira";
  unhappy.Type = StaffType::Waitress;
  unhappy.Mood = 0;
  unhappy.Salary = 0;
  unhappy.SalaryAtStartOfDay = 0;
  // Added at the end of the list on purpose: further down the test reaches this employee again
  // through back().
  StaffModel::I()->StaffInfos.push_back(unhappy);
  Frame();
  ASSERT_EQ(center->Count(), 3);
  EXPECT_EQ(rowText(2), TextFormat::Text("notification_staffUnhappy", "Mira"));

  // Beyond the five rows: the "more" line counts the rest and the panel is full height.
  DrinksModel::I()->BarInfos = std::vector<DrinksModel::BarInfo>(6, bar);
  Frame();
  EXPECT_EQ(center->Count(), 7);
  EXPECT_EQ(center->bonusNotificationsCount->text(), TextFormat::Text("notification_extraNotifications", 2));
  EXPECT_FLOAT_EQ(center->holder->sizeDelta().y, 280.0f);

  // Folded, the count line shows them all.
  Press("MinimizeButton");
  // Folding is animated, so the height is checked after the slide has ended; unfolding below needs
  // the same wait.
  Frames(30);
  EXPECT_FLOAT_EQ(center->holder->sizeDelta().y, 0.0f);
  EXPECT_EQ(center->totalNotifications->text(), TextFormat::Text("notification_numberOfWarnings", 7));
  Press("MinimizeButton");
  Frames(30);
  EXPECT_FLOAT_EQ(center->holder->sizeDelta().y, 280.0f);

  // Filled barrels and a content employee clear them; outside normal mode nothing is listed.
  for (auto& b : DrinksModel::I()->BarInfos)
    for (auto& d : b.DrinkInfos)
      d.Amount = 5;
  // Mood is left at 0. The higher salary alone has to clear the warning by the next frame.
  StaffModel::I()->StaffInfos.back().Salary = 100000;
  Frame();
  EXPECT_EQ(center->Count(), 0);
  EXPECT_EQ(center->bonusNotificationsCount->text(), "");
  // Barrels are emptied again so that warnings would be due in normal mode. The count of 0 after
  // the switch to Bar mode then comes from the mode and not from full barrels.
  for (auto& b : DrinksModel::I()->BarInfos)
    b.DrinkInfos[0].Amount = 0;
  TavernController::tavernController->ActiveMode = TavernController::CameraMode::Bar;
  Frame();
  EXPECT_EQ(center->Count(), 0);
  EXPECT_FALSE(center->minimizeButton->image()->object().activeSelf());
}

// The tooltip waits for the pointer to rest. The frame of arrival does not count, each further
// movement over the button starts the wait again, and two still frames are enough to show it.
TEST_F(HudTest, ATooltipShowsOnlyAfterThePointerRestsAndHidesWhenItLeaves) {
  QNController* panel = TooltipSingleton::I ? TooltipSingleton::I->Quillnote() : nullptr;
  ASSERT_NE(panel, nullptr);
  const engine::Vec2 stats = CentreOf("StatsButton");
  MoveTo(stats);
  EXPECT_FALSE(panel->showNow) << "not while the pointer has just arrived";
  // Moving on over the button never places it.
  for (int i = 1; i <= 5; ++i) {
    MoveTo(stats + engine::Vec2(static_cast<float>(i), 0));
    EXPECT_FALSE(panel->showNow) << i;
  }
  Frame();
  Frame();
  EXPECT_TRUE(panel->showNow);
  EXPECT_TRUE(panel->object().activeSelf());
  EXPECT_EQ(
      panel->toolTipTextLeft->text(),
      QNController::StyledText(LocalizationModel::GetText("summaryPopup_title"), QuillnoteStyle::Brimwold()));
  // Near the right edge the panel lies left of the pointer.
  EXPECT_FLOAT_EQ(panel->rect->pivot().x, 1.0f);
  MoveTo(engine::Vec2(640, 360));
  EXPECT_FALSE(panel->showNow);
  EXPECT_FALSE(panel->object().activeSelf());
}

TEST_F(HudTest, ATooltipIsAsWideAsItsTextNeedsAndWrapsOnlyPastTheWidestPanel) {
  QNController* panel = TooltipSingleton::I ? TooltipSingleton::I->Quillnote() : nullptr;
  ASSERT_NE(panel, nullptr);
  // Returns the width of the panel once the tooltip of the given button shows. One frame goes to
  // the move and three to resting, more than the two still frames a tooltip needs.
  const auto widthAfterResting = [&](const char* button) {
    MoveTo(CentreOf(button));
    Frames(3);
    EXPECT_TRUE(panel->showNow) << button;
    return panel->rect->sizeDelta().x;
  };
  for (const char* button : {"BuildButton", "StaffButton", "StatsButton", "QuestsButton"}) {
    const float width = widthAfterResting(button);
    const float text = panel->toolTipTextLeft->preferredWidth();
    EXPECT_GT(width, text) << button;
    // 14 is the margin on each side, and the extra 1 leaves room for rounding.
    EXPECT_LE(width, text + 2 * 14 + 1) << button << ": no wider than its words and the margins";
    EXPECT_EQ(panel->toolTipTextLeft->layout()->lineCount(), 1u) << button;
    // Leaves the button so that its tooltip hides; the next button then has to open and measure
    // its own.
    MoveTo(engine::Vec2(640, 360));
  }
  // A long text stops at the widest panel and wraps there.
  Named("StatsButton").GetComponent<Quillnote>()->infoLocalizationKey = "guestsToGo_popupExplanation";
  EXPECT_FLOAT_EQ(widthAfterResting("StatsButton"), 420);
  EXPECT_GT(panel->toolTipTextLeft->layout()->lineCount(), 1u);
}

// What a player typed shows as it stands wherever the game shows it, never as markup: the warning
// about an unhappy employee, the angry customer's story, the roster card and the tavern name field.
TEST_F(HudTest, EveryLabelShowingATypedNameShowsItAsPlainText) {
  // Holds a paired tag and a sprite tag. If either were read as markup, the label would show bold
  // letters or an icon instead of these characters.
  const std::string typed = "<b>x</b><sprite index=3>";
  // The characters a label shows, a sprite as U+FFFC.
  const auto shown = [](engine::Text& label) {
    // Elements with a negative line are left out, as they stand on no line of the label. A label
    // without a layout gives an empty string, so the search for the name fails instead of the test
    // crashing.
    std::string out;
    const engine::TextLayout* layout = label.layout();
    if (!layout) return out;
    for (const auto& e : layout->elements()) {
      if (e.line >= 0) engine::utf8::Append(out, e.sprite ? U'\uFFFC' : e.codepoint);
    }
    return out;
  };
  StaffInfo unhappy;
  unhappy.Id = 4242;
  unhappy.Name = typed;
  unhappy.Type = StaffType::Waitress;
  unhappy.Mood = 0;
  unhappy.Salary = 0;
  unhappy.SalaryAtStartOfDay = 0;
  StaffModel::I()->StaffInfos.push_back(unhappy);
  // With no bars there are no bar warnings ahead of the employee, whose warning therefore stands
  // in row 0, where the first case looks for it.
  DrinksModel::I()->BarInfos.clear();
  TavernModel::I()->TavernName = typed;
  // This is a copy of the day, so the made-up log goes into the summary popup and leaves the
  // running statistics as they are.
  DayFinancialData day = StatsModel::I()->Today();
  LogData log;
  log.CustomerId = 7;
  log.HasCustomerLeftAngry = true;
  LogEntry took;
  took.Reason = LogReason::WaitressTookDrink;
  // The log entry carries the name itself, so the story reaches the typed text by this way and not
  // through the staff list.
  took.StaffName = typed;
  LogEntry left;
  left.Reason = LogReason::CustomerLeftAngryWaitedTooLong;
  log.Entries = {took, left};
  day.Logs = {log};
  Frame();

  struct Case {
    const char* where;
    // Opens the place and returns its label. It is a function because the label exists once its
    // popup is open, and the popup of one case is closed before the next case runs.
    std::function<engine::Text*()> open;
  };
  const Case cases[] = {
      {"warning row", [&] { return hud->notificationCenter->notificationRenderers[0]->label.get(); }},
      {"angry customer's story",
       [&]() -> engine::Text* {
         PopupUtility::OpenSummaryPopup({day}, 1, 7, true);
         Frames(35);
         auto rows = Named("AngryRows").GetComponentsInChildren<AngryListItem>();
         return rows.empty() ? nullptr : rows[0]->label.get();
       }},
      {"roster card",
       [&]() -> engine::Text* {
         PopupUtility::OpenStaffPopup(TavernController::tavernController->staffScene);
         Frames(35);
         for (StaffPortrait* card : runtime.FindObjectsOfType<StaffPortrait>()) {
           // The card is found by Id, since the name is what is being tested. Cards without an
           // employee or a name field are passed over.
           if (card->staffInfo && card->staffInfo->Id == 4242 && card->nameField)
             return card->nameField->textComponent();
         }
         return nullptr;
       }},
      {"tavern name field",
       [&]() -> engine::Text* {
         PopupUtility::OpenTavernNamePopup();
         Frames(35);
         auto* popup = runtime.FindObjectsOfType<TavernNamePopup>().empty()
                           ? nullptr
                           : runtime.FindObjectsOfType<TavernNamePopup>()[0];
         // Each of the openers that has to search returns null when it finds nothing, and the
         // assertion in the loop below then names the place.
         return popup && popup->inputField ? popup->inputField->textComponent() : nullptr;
       }},
  };
  for (const Case& c : cases) {
    engine::Text* label = c.open();
    ASSERT_NE(label, nullptr) << c.where;
    for (engine::Canvas* canvas : testsupport::SharedUiContext().canvases())
      canvas->Refresh();
    // The tags stand as characters (a narrow field may show only the start of the name), and none of
    // them took effect: nothing bold, no icon.
    const std::string text = shown(*label);
    EXPECT_NE(text.find("<b>x"), std::string::npos) << c.where << " shows \"" << text << "\"";
    EXPECT_EQ(text.find("\uFFFC"), std::string::npos) << c.where;
    // A bold letter is a fault if the label's own style is normal; where the whole label is styled
    // otherwise, bold letters prove nothing about the tag.
    for (const auto& e : label->layout()->elements())
      EXPECT_FALSE(e.bold && label->fontStyle() == engine::FontStyle::Normal) << c.where;
    // This loop ends because a popup leaves the stack as soon as it starts to close. The frames
    // after it let the closing run out, so the next case does not meet leftovers.
    while (opener->GetPopupOnTop())
      opener->ClosePopupOnTop();
    Frames(35);
  }
}

TEST_F(HudTest, TooltipStylesAndColours) {
  QuillnoteStyle style;
  style.fontStyles.push_back({"~", engine::Color(1, 0, 0, 1), true, false, false, false});
  // The marker itself vanishes. In its place come the closing tags for all four styles, whether or
  // not they were open, then the colour and bold of the new style. Nothing is closed at the end of
  // the text.
  EXPECT_EQ(QNController::StyledText("a~b", style), "a</b></i></u></s><color=#FF0000><b>b");
  EXPECT_EQ(QNController::ColorToHex(engine::Color(1, 1, 1, 0)), "FFFFFF");
  // Channels are cut off, not rounded: 0.5 * 255 = 127.5 gives 7F and 0.25 * 255 = 63.75 gives 3F,
  // where rounding would give 80 and 40. Alpha is left out, as the line above shows with an alpha
  // of 0.
  EXPECT_EQ(QNController::ColorToHex(engine::Color(0.5f, 0.0f, 0.25f, 1)), "7F003F");
}

TEST_F(HudTest, EachEventPlaysItsSoundOnce) {
  struct Case {
    // A plain function pointer is enough because the play functions are static; they find the
    // sound manager on their own.
    void (*play)();
    const char* clip;
    // The loudness passed along with the one-shot. Most events use 1, the click uses half, and
    // refilling a drink and a new prop use double.
    float scale;
  };
  const Case cases[] = {{&SoundManager::PlayButtonClick, "click", 0.5f},
                        {&SoundManager::PlayWeaponSelect, "weaponBuy", 1},
                        {&SoundManager::PlayHelmetSelect, "helmetBuy", 1},
                        {&SoundManager::PlayArmorSelect, "armorBuy", 1},
                        {&SoundManager::PlayBuyCoins, "buyCoins", 1},
                        {&SoundManager::PlaySold, "sold", 1},
                        {&SoundManager::PlayNewDay, "newDay", 1},
                        {&SoundManager::PlayRefillDrink, "refillDrink", 2},
                        {&SoundManager::PlayAssignStat, "assignStat", 1},
                        {&SoundManager::PlayLevelUp, "levelUp", 1},
                        {&SoundManager::PlayDoorOrWindow, "doorOrWindow", 1},
                        {&SoundManager::PlayWallBuy, "placeWall", 1},
                        {&SoundManager::PlayNewProp, "newProp", 2},
                        {&SoundManager::PlayHire, "hire", 1},
                        {&SoundManager::PlayWallDestroy, "wallDestroy", 1},
                        {&SoundManager::PlayPaint, "paint1", 1},
                        {&SoundManager::PlayQuestReward, "questReward", 1},
                        {&SoundManager::PlayScheduleEvent, "scheduleEvent", 1},
                        {&SoundManager::PlayDayEnded, "dayEnded", 1},
                        {&SoundManager::PlayOpenBar, "openBar", 1},
                        {&SoundManager::PlayOpenAdventures, "openAdventures", 1},
                        {&SoundManager::PlayOpenMusicians, "openMusicians", 1},
                        {&SoundManager::PlayQuestPoint, "questPoint", 1}};
  for (const Case& c : cases) {
    Audio().ClearCalls();
    c.play();
    const auto calls = Audio().CallsOf("OneShot");
    // Stops the test here when nothing or too much was played, since the next lines read the first
    // call.
    ASSERT_EQ(calls.size(), 1u) << c.clip;
    EXPECT_EQ(calls[0].clip, c.clip);
    EXPECT_FLOAT_EQ(calls[0].scale, c.scale) << c.clip;
    EXPECT_EQ(calls[0].source, "SoundManager");
  }
  // The research sound only when asked for.
  Audio().ClearCalls();
  // The two calls differ in the second argument alone, so that flag is what decides about the
  // sound.
  TechTreeModel::I()->OnResearchDone.Invoke(TechTreeModel::TechTreeResearchType::Kitchen, false, false);
  EXPECT_TRUE(OneShots().empty());
  TechTreeModel::I()->OnResearchDone.Invoke(TechTreeModel::TechTreeResearchType::Kitchen, true, false);
  EXPECT_EQ(OneShots(), std::vector<std::string>{"researchDone"});
  // A HUD button clicks once; the new-day button plays its own sound.
  Audio().ClearCalls();
  Press("StatsButton");
  EXPECT_EQ(OneShots(), std::vector<std::string>{"click"});
}

TEST_F(HudTest, EffectsFollowTheEffectsVolumeAndTheMusicItsOwn) {
  SettingsModel::I()->SfxVolume = 0;
  SettingsModel::I()->MusicVolume = 0.5f;
  // The new settings are taken over while frames run, not at the moment they are written.
  Frames(2);
  ASSERT_NE(SoundManager::I, nullptr);
  EXPECT_FLOAT_EQ(SoundManager::I->aSource->volume(), 0.0f);
  for (engine::Object* o : {&Named("Crowd 0"), &Named("AmbientSounds")}) {
    EXPECT_FLOAT_EQ(o->GetComponent<engine::AudioSource>()->volume(), 0.0f) << o->name();
  }
  // The source does not get the setting as it is: 0.5 arrives as 0.35, which is 0.7 of it. The
  // muted effects must not touch it.
  EXPECT_FLOAT_EQ(Named("BackgroundMusic").GetComponent<engine::AudioSource>()->volume(), 0.35f);
}

}  // namespace

namespace {

// Goes into build mode and back, checking mode, time and the sliding bars at each end, and then
// the tavern types that refuse a screen. Mode and time scale change at once, while the bars need
// frames to arrive.
TEST_F(HudTest, ModeButtonsStopTimeAndTheBackButtonRestoresIt) {
  TavernController* hub = TavernController::tavernController.get();
  ASSERT_NE(hub, nullptr);
  Press("BuildButton");
  EXPECT_EQ(hub->ActiveMode, TavernController::CameraMode::Build);
  EXPECT_FLOAT_EQ(runtime.time().timeScale(), 0.0f);
  EXPECT_FALSE(Named("PlayButton").GetComponent<engine::Button>()->interactable());
  Frames(20);  // the bar slides down, the back button up
  // The bar rests at 5 and is moved to -130 while a mode is active; the back button takes the
  // resting height of 5 in the meantime.
  EXPECT_FLOAT_EQ(hud->launchPadRectTransform->anchoredPosition().y, -130.0f);
  EXPECT_FLOAT_EQ(hud->backButton->rectTransform().anchoredPosition().y, 5.0f);
  EXPECT_EQ(hud->notificationCenter->Count(), 0) << "no warnings outside normal mode";
  Key(KeyCode::Escape);  // Escape in a mode goes back
  EXPECT_EQ(hub->ActiveMode, TavernController::CameraMode::Normal);
  EXPECT_FLOAT_EQ(runtime.time().timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(Alpha("PlayButton"), 1.0f);
  Frames(20);
  EXPECT_FLOAT_EQ(hud->launchPadRectTransform->anchoredPosition().y, 5.0f);
  EXPECT_FLOAT_EQ(hud->lowerRightGroup->anchoredPosition().y, 5.0f);

  // No walls on the beach: a message and no mode change.
  AllSavableModels::I->SelectedTavernType = AllSavableModels::TavernType::Beach;
  Press("BuildButton");
  EXPECT_EQ(hub->ActiveMode, TavernController::CameraMode::Normal);
  ASSERT_NE(dynamic_cast<MessagePopup*>(opener->GetPopupOnTop()), nullptr);
  // A tavern type without a research tree screen is a fault of the caller.
  AllSavableModels::I->SelectedTavernType = AllSavableModels::TavernType::Town;
  EXPECT_THROW(PopupUtility::OpenTechTreePopup(), std::invalid_argument);
  AllSavableModels::I->SelectedTavernType = AllSavableModels::TavernType::Base;
  // A screen whose template is not registered opens nothing.
  EXPECT_EQ(PopupUtility::OpenAutoRefillPopup(), nullptr);
}

// Replaces both curves and the guest count with simple ones, so that each expected volume can be
// worked out by hand, and calls Step directly instead of running frames.
TEST_F(HudTest, TheCrowdIsLoudestOnTheFloorShownAndSilentAbove) {
  CrowdSoundManager* crowd = Named("CrowdSounds").GetComponent<CrowdSoundManager>();
  ASSERT_NE(crowd, nullptr);
  ASSERT_EQ(crowd->crowdMixers.size(), 6u);
  // Ten guests give full intensity, so 3 guests come out as 0.3 and 5 as 0.5.
  crowd->numberOfGuestsToIntensity = engine::AnimationCurve::Linear(0, 0, 10, 1);
  crowd->levelDiffToVolumeMultiplier = engine::AnimationCurve::Linear(0, 0.1f, 2, 0.5f);
  // Three guests on the ground floor and five on the second; hotel guests are not counted.
  crowd->countCustomers = [](std::span<int> perFloor) {
    perFloor[0] += 3;
    perFloor[2] += 5;
  };
  SettingsModel::I()->SfxVolume = 0.8f;
  TemporaryModel::I()->CurrentLevel = 2;
  crowd->Step(0.5f);
  auto multiplier = [&](int i) {
    return crowd->crowdMixers[static_cast<std::size_t>(i)]->Crowd().volumeMultiplier;
  };
  // The second curve gives the loss, which is taken from 1. On the shown floor 0.1 is lost: 0.9 *
  // 0.8 = 0.72. Two floors below 0.5 is lost: 0.5 * 0.8 = 0.4. Floors above the shown one are
  // silent whatever the curve says.
  EXPECT_NEAR(multiplier(2), 1.0f * 0.9f * 0.8f, 1e-5);
  EXPECT_NEAR(multiplier(0), 1.0f * 0.5f * 0.8f, 1e-5);
  EXPECT_FLOAT_EQ(multiplier(3), 0.0f);
  EXPECT_NEAR(crowd->crowdMixers[0]->Crowd().intensity, 0.3f, 1e-5);
  EXPECT_NEAR(crowd->crowdMixers[2]->Crowd().intensity, 0.5f, 1e-5);
  // Zoomed out to the low end halves it; furnishing halves it again.
  TavernController::tavernController->ActiveMode = TavernController::CameraMode::DinningRoom;
  // No time passes in this step, yet the volume is already at its new value: two halvings take
  // 0.72 down to 0.18.
  crowd->Step(0.0f);
  EXPECT_NEAR(multiplier(2), 0.5f * 0.9f * 0.5f * 0.8f, 1e-5);
  // Muted effects silence every channel.
  SettingsModel::I()->SfxVolume = 0;
  crowd->Step(0.5f);
  for (int i = 0; i < 6; ++i)
    EXPECT_FLOAT_EQ(multiplier(i), 0.0f) << i;
}

TEST_F(HudTest, TheMusicPlaysOnAndTheThiefAlarmReplacesItForTheNight) {
  AudioListPlay* music = AudioListPlay::I;
  ASSERT_NE(music, nullptr);
  music->tracks = {std::make_shared<engine::AudioClip>("a", 0.2f),
                   std::make_shared<engine::AudioClip>("b", 0.2f)};
  music->thiefLoop = std::make_shared<engine::AudioClip>("alarm", 0.2f);
  // Stops what is playing, so that the player goes on to the short clips just put in the list.
  music->aSource->Stop();
  Audio().ClearCalls();
  // Each track lasts 0.2 s, so at least two have to start in this time.
  Frames(30);  // 0.5 s: the tracks follow each other
  std::vector<std::string> played;
  for (const engine::AudioCall& call : Audio().CallsOf("Play"))
    played.push_back(call.clip);
  ASSERT_GE(played.size(), 2u);
  EXPECT_NE(played[0], played[1]);
  // Remembered before the alarm starts, because the playlist has to return to this very track.
  const int track = music->currentTrack;
  Audio().ClearCalls();
  music->PlayThiefMusic();
  Frames(30);
  auto plays = Audio().CallsOf("Play");
  ASSERT_EQ(plays.size(), 1u) << "the alarm loops; the playlist waits";
  EXPECT_EQ(plays[0].clip, "alarm");
  EXPECT_TRUE(plays[0].loop);
  Audio().ClearCalls();
  // No frame is run before the check, so the track has to start again within this call.
  music->StopThiefMusic();
  plays = Audio().CallsOf("Play");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].clip, music->tracks[static_cast<std::size_t>(track)]->name())
      << "the interrupted track again";
}

}  // namespace

namespace {

TEST_F(HudTest, TheGuestsHeaderCountsThePartysGuestsAndExplainsItself) {
  // Read before a party is set up, so this is the label of an ordinary day with its own heading
  // and icon.
  const std::string perDay = Named("GuestsCounter").GetComponentInChildren<engine::Text>()->text();
  EXPECT_NE(perDay.find(LocalizationModel::GetText("header_guestsPerMinute")), std::string::npos);
  EXPECT_NE(perDay.find("<sprite index=4>"), std::string::npos);
  // 0 rare, 3 gold and 1 royal guest, one gold guest come.
  EventsModel& events = *EventsModel::I();
  events.OngoingParty = PartyData(PartyType::Regular, 0, 3, 1, {}, 5, 100, 0, {}, 0, FoodType::None, 0);
  // One gold guest fewer remains than the party has, so one has come and the label starts with
  // "1/". The one royal guest is still to come, which gives "0/1".
  events.GoldCustomersRemainingToday = events.OngoingParty.NumberOfGoldGuests() - 1;
  events.RoyalCustomersRemainingToday = 1;
  Frame();
  // The total is asked of the party instead of being written as 3, so the label is compared with
  // the same count the model works with.
  const int gold = events.OngoingParty.NumberOfGoldGuests();
  EXPECT_EQ(Named("GuestsCounter").GetComponentInChildren<engine::Text>()->text(),
            "<size=18>" + LocalizationModel::GetText("header_guestsToGo") + "</size>\n1/" +
                std::to_string(gold) + "<sprite index=2> 0/1<sprite index=3>");
  // The counter is a button as well: clicking it during a party opens the explanation as a
  // message.
  Press("GuestsCounter");
  auto* message = dynamic_cast<MessagePopup*>(opener->GetPopupOnTop());
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->messageLabel->text(), LocalizationModel::GetText("guestsToGo_popupExplanation"));
}

}  // namespace
