// The staff screens in the tavern scene, headless: opened from their openers and cards, driven by
// clicks, checked against the roster, the bookings and the money.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/characters/service/BarController.h"
#include "game/core/AllSavableModels.h"
#include "game/core/GameDate.h"
#include "game/core/LocalizationModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StaffSettings.h"
#include "game/core/StaffUtil.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/TavernController.h"
#include "game/progression/GuardPortrait.h"
#include "game/staff/HirePopup.h"
#include "game/staff/MusiciansPopup.h"
#include "game/staff/StaffBase.h"
#include "game/staff/StaffInfoPopup.h"
#include "game/staff/StaffPopup.h"
#include "game/staff/StaffPortrait.h"
#include "game/staff/StaffScreenText.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/TextFormat.h"
#include "game/ui/Tooltips.h"
#include "tests/support/SceneTestFixture.h"
#include "tests/support/TextFit.h"

namespace {

using Research = TechTreeModel::TechTreeResearchType;

// Work places as a test wants them: a free bar place, or none at all.
class Docks : public StaffDockSearch {
 public:
  // Set to false to make the bar search fail, as in a tavern with no free place.
  bool bar = true;
  // Ignores the staff type, so a waitress gets a place here too. Each successful search hands out
  // the next index at prop 4, (4, 0) then (4, 1), which keeps two hires from sharing a dock.
  std::pair<int, int> GetFirstEmptyAccessibleBar(StaffType) override {
    return bar ? std::make_pair(4, next++) : std::make_pair(-1, -1);
  }
  std::pair<int, int> GetFirstEmptyAccessibleKitchenCounter(StaffType) override { return {-1, -1}; }
  std::pair<int, int> GetFirstEmptyAccessibleResearchDesk(StaffType) override { return {-1, -1}; }
  int next = 0;
};

// Loads the real tavern scene for each test and drives it with scripted input. The helpers open
// screens, click elements and hire staff, so a test can stay close to what a player does.
class StaffScreensTest : public testsupport::SceneTest {
 protected:
  // The new game comes before the scene is loaded, so the scene starts on fresh models. The
  // tutorial is marked as finished because its steps block buttons that the tests click.
  StaffScreensTest() {
    AllSavableModels::NewGame(false);
    TutorialModel::I()->IsFinished = true;
    runtime.LoadSceneNow(SceneIndices::Tavern);
    Frames(2);
    // Read after the scene has loaded and run two frames, when the tavern's controller exists.
    hub = TavernController::tavernController.get();
    runtime.time().set_timeScale(0.0f);  // popups run on real time; the clock stands still
  }
  // The language is put back here and not at the end of a test, since a failed ASSERT leaves the
  // test body early while the destructor still runs.
  ~StaffScreensTest() override { LocalizationModel::I()->Language = LanguageType::English; }

  // Gives null when no popup is open or the top one is of another type. Callers use this both to
  // find a screen and to check which one is in front.
  template <class T>
  T* Top() {
    return dynamic_cast<T*>(PopupOpener::I->GetPopupOnTop());
  }
  // Past the opening animation, so the panel stands where it will be clicked.
  void Settle() { Frames(40); }
  // A left click in the middle of the element, through the event system.
  void ClickOn(engine::Component& element) { ClickOn(element.object()); }
  // The canvases are refreshed first, so the rectangle reflects the latest layout. The click is
  // scripted for the coming frame and that frame is then run: a rectangle at x 100 with width 60
  // is clicked at x 130. The element must have a RectTransform. Anything lying over its middle
  // takes the click instead, which is why tests let a screen settle first.
  void ClickOn(engine::Object& element) {
    for (engine::Canvas* c : testsupport::SharedUiContext().canvases())
      c->Refresh();
    const engine::Rect r = element.GetComponent<engine::RectTransform>()->worldRect();
    script->At(runtime.time().frameCount() + 1).Click(0, engine::Vec2(r.x + r.width / 2, r.y + r.height / 2));
    Frame();
  }
  // Returns a copy of the stored record, with the id it received. Later changes in the model don't
  // reach this copy, so tests look the record up again by its id.
  StaffInfo HireBartender(int salary = 30) {
    StaffInfo candidate = StaffUtil::GenerateDayCandidates(StaffType::Bartender)[3];
    candidate.Salary = salary;
    EXPECT_TRUE(StaffModel::I()->HirePerson(candidate, -1, docks));
    return StaffModel::I()->StaffInfos.back();
  }
  // Swaps the screen's dock search for the fixture's stub, so the outcome of a hire depends on
  // `docks.bar` and not on the furniture in the scene. Gives null if the hire screen did not open
  // on top.
  HirePopup* OpenHire(StaffType type) {
    PopupUtility::OpenHirePopup(type, hub->staffScene);
    HirePopup* popup = Top<HirePopup>();
    if (popup) popup->dockSearch = &docks;
    return popup;
  }

  TavernController* hub = nullptr;
  Docks docks;
};

// ---- Roster --------------------------------------------------------------------------------------

TEST_F(StaffScreensTest, TheRosterShowsOneCardPerEmployeeAnAddCardBelowTheCapAndTheTitlesCounts) {
  StaffModel& roster = *StaffModel::I();
  const int bartenderCap = StaffPopup::Cap(StaffType::Bartender);
  ASSERT_GE(bartenderCap, 1);
  HireBartender(30);
  PopupUtility::OpenStaffPopup(hub->staffScene);
  StaffPopup* popup = Top<StaffPopup>();
  ASSERT_NE(popup, nullptr);

  const std::vector<StaffPortrait*> bartenders = popup->Cards(StaffType::Bartender);
  // With one employee, a cap of 1 leaves one card and a higher cap adds the add card as a second.
  ASSERT_EQ(static_cast<int>(bartenders.size()), 1 + (1 < bartenderCap ? 1 : 0));
  EXPECT_EQ(bartenders[0]->staffInfo->Id, roster.StaffInfos[0].Id);
  EXPECT_TRUE(bartenders[0]->nameField->object().activeSelf());
  EXPECT_FALSE(bartenders[0]->addButton->object().activeSelf());
  EXPECT_EQ(bartenders[0]->nameField->text(), roster.StaffInfos[0].Name);
  // Levels are stored from 0 and shown from 1.
  EXPECT_EQ(bartenders[0]->levelLabel->text(),
            TextFormat::Text("staff_level", roster.StaffInfos[0].Level + 1));
  EXPECT_NE(bartenders[0]->PortraitTexture(), nullptr) << "the figure is drawn into the card's texture";
  // The mood tooltip is looked at after one more frame.
  Frame();
  ASSERT_NE(bartenders[0]->moodTooltip.get(), nullptr);
  EXPECT_EQ(bartenders[0]->moodTooltip->infoLeft,
            TextFormat::Text("tooltip_mood", roster.StaffInfos[0].Mood));
  // The titles, containers and panels share one order of columns; index 0 is the bartenders'
  // column.
  EXPECT_EQ(popup->titles[0]->text(), LocalizationModel::GetText("staffPopup_bartenders") + " " +
                                          TextFormat::Fraction(1, bartenderCap));
  EXPECT_EQ(popup->totalSalariesLabel->text(),
            TextFormat::Text("staffPopup_totalSalaries", TextFormat::NumberWithIcon(30, "<sprite index=0>")));
  const TechTreeModel& tree = *TechTreeModel::I();
  // Opening the roster stores the sum of these three caps as the number last seen.
  EXPECT_EQ(roster.LastSeenMaxStaffNumber, tree.MaxWaitresses() + tree.MaxBartenders() + tree.MaxChefs());

  // A role with a cap of 0 has no card and the least height.
  for (std::size_t c = 0; c < StaffPopup::Roles.size(); ++c) {
    const StaffType role = StaffPopup::Roles[c];
    // Walks over each column with whatever cap it has. A card takes 100 units and the container is
    // at least 130 high: no card or one card gives 130, two give 200. The panel around it adds 30,
    // so 160 and 230.
    const int count = roster.NumberOfStaffHired(role);
    const auto cards = popup->Cards(role);
    EXPECT_EQ(static_cast<int>(cards.size()), count + (count < StaffPopup::Cap(role) ? 1 : 0)) << c;
    EXPECT_FLOAT_EQ(popup->cardContainers[c]->sizeDelta().y, std::max(100.0f * cards.size(), 130.0f)) << c;
    EXPECT_FLOAT_EQ(popup->columnPanels[c]->sizeDelta().y, popup->cardContainers[c]->sizeDelta().y + 30) << c;
  }
  EXPECT_EQ(popup->guardTitle->text(), LocalizationModel::GetText("staffPopup_guards") + " 0/1");
}

TEST_F(StaffScreensTest, TheGuardColumnShowsAfterTheFirstThiefNightWithItsDotAndCount) {
  PopupUtility::OpenStaffPopup(hub->staffScene);
  EXPECT_FALSE(Top<StaffPopup>()->guardPanel->object().activeSelf());
  // The roster is closed and given time to go before the flag is set, so the second opening builds
  // a new screen that reads the flag.
  Top<StaffPopup>()->Close();
  Frames(40);
  TavernModel::I()->HasSeenOneFullThiefSequence = true;
  PopupUtility::OpenStaffPopup(hub->staffScene);
  StaffPopup* popup = Top<StaffPopup>();
  ASSERT_TRUE(popup->guardPanel->object().activeSelf());
  GuardPortrait* tile = popup->GuardCard();
  ASSERT_NE(tile, nullptr);
  EXPECT_FALSE(tile->guardInfo.has_value());
  EXPECT_TRUE(tile->notificationIcon->object().activeSelf()) << "a guard needs no work place";
  // The guard column follows the same measures as the others: 130 for a single tile and 30 more
  // for the panel.
  EXPECT_FLOAT_EQ(popup->guardContainer->sizeDelta().y, 130.0f);
  EXPECT_FLOAT_EQ(popup->guardPanel->sizeDelta().y, 160.0f);
  GuardInfo guard;
  guard.Type = StaffType::Guard;
  guard.Name = "Gerd";
  // Adding to the list directly tells nobody, so OnStaffUpdated has to be called for the open
  // roster to redraw.
  StaffModel::I()->GuardInfos.push_back(guard);
  StaffModel::I()->OnStaffUpdated();
  EXPECT_EQ(popup->guardTitle->text(), LocalizationModel::GetText("staffPopup_guards") + " 1/1");
  // The card is fetched again rather than read through `tile`, as the redraw may have replaced it.
  EXPECT_EQ(popup->GuardCard()->guardInfo->Name, "Gerd");
}

TEST_F(StaffScreensTest, UnlimitedResearchHidesOnlyThatRolesCountAndTheRosterFollowsChanges) {
  // The research is added before the roster opens, so its titles are built with it.
  TechTreeModel::I()->ResearchedTechs.push_back(Research::UnlimitedChef);
  PopupUtility::OpenStaffPopup(hub->staffScene);
  StaffPopup* popup = Top<StaffPopup>();
  ASSERT_NE(popup, nullptr);
  // Without a cap the title is the role's name and a space, with no count after it.
  EXPECT_EQ(popup->titles[2]->text(), LocalizationModel::GetText("staffPopup_chefs") + " ");
  EXPECT_NE(popup->titles[1]->text(), LocalizationModel::GetText("staffPopup_waitresses") + " ");

  // With nobody hired the column holds just its add card. At a cap of 3 the hire brings it from 1
  // card to 2; at a cap of 1 the employee's card takes the add card's place and the count stays at
  // 1.
  const std::size_t before = popup->Cards(StaffType::Bartender).size();
  HireBartender();
  Frame();
  EXPECT_EQ(
      popup->Cards(StaffType::Bartender).size(),
      std::min<std::size_t>(before + 1, static_cast<std::size_t>(StaffPopup::Cap(StaffType::Bartender))) +
          (1 < StaffPopup::Cap(StaffType::Bartender) ? 0 : 0));
  EXPECT_EQ(popup->Cards(StaffType::Bartender).front()->staffInfo->Id, StaffModel::I()->StaffInfos[0].Id);
}

TEST_F(StaffScreensTest, AnAddCardOpensTheHireScreenAndTheTutorialLetsOnlyItsRoleThrough) {
  PopupUtility::OpenStaffPopup(hub->staffScene);
  StaffPopup* roster = Top<StaffPopup>();
  ASSERT_NE(roster, nullptr);
  Settle();
  // The add card comes after the employees' cards, so the last card is the one to click; its empty
  // staffInfo confirms this.
  StaffPortrait* waitressAdd = roster->Cards(StaffType::Waitress).back();
  StaffPortrait* bartenderAdd = roster->Cards(StaffType::Bartender).back();
  ASSERT_FALSE(waitressAdd->staffInfo.has_value());

  // The tutorial is switched on while the roster is already open, so the restriction has to be
  // read at the click and not fixed when the cards are built.
  TutorialModel::I()->IsFinished = false;
  TutorialModel::I()->CurrentStep = TutorialModel::Step::ClickToHireBartender;
  // The waitress card is clicked first: had it worked, a hire screen would now cover the roster.
  ClickOn(*waitressAdd->addButton);
  EXPECT_EQ(Top<StaffPopup>(), roster) << "the tutorial asks for a bartender";
  EXPECT_FALSE(roster->CloseButton()->interactable());
  ClickOn(*bartenderAdd->addButton);
  HirePopup* hire = Top<HirePopup>();
  ASSERT_NE(hire, nullptr);
  EXPECT_EQ(hire->staffType, StaffType::Bartender);
  // The step is moved on by hand, and one frame lets the open screen take it up and lock its close
  // button.
  TutorialModel::I()->CurrentStep = TutorialModel::Step::HireBartender;
  Frame();
  EXPECT_FALSE(hire->CloseButton()->interactable()) << "closed only once a bartender is hired";
}

// ---- Hiring --------------------------------------------------------------------------------------

// As a player would: the HUD's staff button, the bartenders' add card, a candidate's hire button; the
// new bartender takes a place at the tavern's bar and walks in the scene.
TEST_F(StaffScreensTest, APlayerHiresABartenderFromTheHudAtTheTavernsBar) {
  ASSERT_GE(StaffPopup::Cap(StaffType::Bartender), 1) << "a new tavern has its bar";
  Frames(120);  // the scene's uncover is over
  ClickOn(Named("StaffButton"));
  StaffPopup* roster = Top<StaffPopup>();
  ASSERT_NE(roster, nullptr);
  Settle();
  StaffPortrait* add = roster->Cards(StaffType::Bartender).back();
  ASSERT_FALSE(add->staffInfo.has_value());
  EXPECT_TRUE(add->notificationIcon->object().activeSelf()) << "the bar has a free place";
  ClickOn(*add->addButton);
  HirePopup* hire = Top<HirePopup>();
  ASSERT_NE(hire, nullptr);
  // The cast makes both sides the same pointer type. Opened by a player, the screen searches the
  // real tavern, unlike in OpenHire, where the stub is put in its place.
  EXPECT_EQ(hire->dockSearch, static_cast<StaffDockSearch*>(hub));
  Settle();
  // The second candidate is taken, so a screen that hired the first one regardless of the button
  // would be caught.
  ClickOn(*hire->hireButtons[1]);
  ASSERT_EQ(StaffModel::I()->StaffInfos.size(), 1u);
  EXPECT_EQ(StaffModel::I()->StaffInfos[0].Name, hire->candidates[1].Name);
  // The place comes from the scene's own bar, so the id is read from the hub and not fixed at 4.
  EXPECT_EQ(StaffModel::I()->StaffInfos[0].DockPropId, hub->InstantiatedBars.front()->Id);
  // The hire screen closes itself after a hire; these frames let it go, so the roster is on top
  // again.
  Frames(40);
  EXPECT_EQ(Top<StaffPopup>(), roster);
  EXPECT_EQ(roster->Cards(StaffType::Bartender).front()->staffInfo->Name,
            StaffModel::I()->StaffInfos[0].Name);
  EXPECT_EQ(hub->InstantiatedStaff.size(), 1u) << "the scene has the new employee";
}

TEST_F(StaffScreensTest, AHireAddsTheCandidateDimsItsSlotForTheDayAndClosesTheScreen) {
  HirePopup* popup = OpenHire(StaffType::Bartender);
  ASSERT_NE(popup, nullptr);
  // Generating the list again on the same day gives the same people, so this copy can be compared
  // with what the screen shows and with the record after the hire.
  const std::vector<StaffInfo> expected = StaffUtil::GenerateDayCandidates(StaffType::Bartender);
  ASSERT_EQ(popup->candidates.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(popup->candidates[i].Name, expected[i].Name);
    EXPECT_EQ(popup->portraits[i]->nameField->text(), expected[i].Name);
    EXPECT_EQ(popup->salaryLabels[i]->text(), "<color=#B0B0B0>" + LocalizationModel::GetText("staff_salary") +
                                                  " </color>" + std::to_string(expected[i].Salary) +
                                                  "<sprite index=0>");
    EXPECT_EQ(popup->traitsLabels[i]->text(), StaffModel::GetTraitsString(expected[i].Traits));
    EXPECT_FALSE(popup->portraits[i]->backgroundButton->interactable()) << "a candidate's card is no button";
    EXPECT_FALSE(popup->portraits[i]->xpBackground->object().activeSelf());
    // Each slot has a fixed number of skill rows. The rows beyond the candidate's skills are
    // hidden rather than missing, and the shown ones have no add button, since points are given to
    // employees and not to candidates.
    for (std::size_t r = 0; r < HirePopup::StatRowsPerSlot; ++r) {
      StatRenderer* row = popup->statRows[i][r].get();
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->object().activeSelf(), r < expected[i].Stats.size());
      if (r < expected[i].Stats.size()) {
        EXPECT_FALSE(row->addButton->object().activeSelf());
      }
    }
  }
  Settle();
  const int moneyBefore = TavernModel::I()->GetMoney();
  ClickOn(*popup->hireButtons[2]);
  ASSERT_EQ(StaffModel::I()->StaffInfos.size(), 1u);
  const StaffInfo& hired = StaffModel::I()->StaffInfos[0];
  EXPECT_EQ(hired.Name, expected[2].Name);
  EXPECT_EQ(hired.DockPropId, 4);
  // The clock stands still, so the time read now equals the time at the click. This offset is what
  // later reduces the first salary and the charge for firing.
  EXPECT_FLOAT_EQ(hired.TimeOfWeekPassedBeforeEmployment, TimeModel::I()->TimePassedInThisWeek());
  // The list holds the index of the slot, 2, and not the employee's id.
  EXPECT_EQ(StaffModel::I()->BartendersHiredToday, (std::vector<int>{2}));
  EXPECT_TRUE(popup->isClosing);
  EXPECT_EQ(TavernModel::I()->GetMoney(), moneyBefore) << "a hire costs nothing at once";

  // The first screen must be gone before the next one opens, so that what is read afterwards
  // belongs to the new screen.
  Frames(40);
  HirePopup* again = OpenHire(StaffType::Bartender);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->candidates[2].Name, expected[2].Name) << "the same four all day";
  EXPECT_FLOAT_EQ(again->slotGroups[2]->alpha(), 0.2f);
  EXPECT_FALSE(again->slotGroups[2]->interactable());
  EXPECT_FLOAT_EQ(again->slotGroups[1]->alpha(), 1.0f);
  // Called directly, past the dimmed button, to show that the screen's own check refuses the slot.
  // The model would accept the same slot again, so this check is what prevents a double hire.
  again->HirePerson(2);
  EXPECT_EQ(StaffModel::I()->StaffInfos.size(), 1u) << "a slot hired today is not hired twice";
  EXPECT_FALSE(again->isClosing);

  // Another type keeps its own list.
  again->Close();
  Frames(40);
  HirePopup* waitresses = OpenHire(StaffType::Waitress);
  ASSERT_NE(waitresses, nullptr);
  EXPECT_FLOAT_EQ(waitresses->slotGroups[2]->alpha(), 1.0f);
}

TEST_F(StaffScreensTest, AHireWithoutAFreeWorkPlaceShowsTheMessageAndChangesNothing) {
  // Set before the hire is tried, as the search runs at that moment.
  docks.bar = false;
  HirePopup* popup = OpenHire(StaffType::Bartender);
  ASSERT_NE(popup, nullptr);
  popup->HirePerson(0);
  EXPECT_TRUE(StaffModel::I()->StaffInfos.empty());
  // A failed hire must not use up the slot, so the candidate can still be taken once a bar is
  // free.
  EXPECT_TRUE(StaffModel::I()->BartendersHiredToday.empty());
  EXPECT_FALSE(popup->isClosing);
  // The message lies over the hire screen, which stays open beneath it so the player can go on
  // from there.
  auto* message = Top<MessagePopup>();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->messageLabel->text(), LocalizationModel::GetText("messagePopup_noAccessibleBar"));
}

TEST_F(StaffScreensTest, TheRewardScreenPutsAGoldLevelNineCandidateInTheFirstSlotOnly) {
  // Without the unlock's hand-over the screen holds no gold candidate.
  PopupUtility::OpenHirePopups(StaffType::Chef, hub->staffScene);
  ASSERT_NE(Top<HirePopup>(), nullptr);
  EXPECT_FALSE(Top<HirePopup>()->Chef);
  EXPECT_FALSE(Top<HirePopup>()->candidates[0].IsGold);
  PopupOpener::I->ClosePopupOnTop();
  Frames(40);

  // The flag passes the reward from the unlock to the next hire screen. Opening the screen clears
  // it, so the gold candidate is offered once and a later opening is ordinary again.
  GameDate::IsChef = true;
  PopupUtility::OpenHirePopups(StaffType::Chef, hub->staffScene);
  HirePopup* popup = Top<HirePopup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(GameDate::IsChef) << "the screen took the hand-over";
  EXPECT_TRUE(popup->Chef);
  const StaffInfo& gold = popup->candidates[0];
  EXPECT_TRUE(gold.IsGold);
  EXPECT_EQ(gold.Level, StaffModel::MaxStaffLevel);
  EXPECT_EQ(gold.Salary, StaffSettings::I()->ChefTemplate.Salary + 63);
  // A gold candidate's skills are all full, whatever the template gave.
  for (const Stat& stat : gold.Stats)
    EXPECT_EQ(stat.Points, stat.MaxPoints);
  EXPECT_EQ(popup->portraits[0]->background->color(), VisualSettings::I()->BuyGoldColor);
  // The gold one replaces slot 0, and slots 1 to 3 keep the day's usual candidates by name.
  const std::vector<StaffInfo> ordinary = StaffUtil::GenerateDayCandidates(StaffType::Chef);
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_FALSE(popup->candidates[i].IsGold);
    EXPECT_EQ(popup->candidates[i].Name, ordinary[i].Name);
  }
}

// ---- Employee screen -----------------------------------------------------------------------------

TEST_F(StaffScreensTest, ClickingAnEmployeeInTheTavernOpensTheirScreen) {
  // Hired through the hub itself, so the employee belongs to a real bar and an agent appears in
  // the scene.
  ASSERT_TRUE(
      StaffModel::I()->HirePerson(StaffUtil::GenerateDayCandidates(StaffType::Bartender)[0], -1, *hub));
  // The clock has to run for the agent to walk in. It is stopped again before the agent is placed,
  // so that it does not walk away from under the pointer.
  runtime.time().set_timeScale(1.0f);
  Frames(240);  // the new bartender walks in to the bar
  runtime.time().set_timeScale(0.0f);
  ASSERT_EQ(hub->InstantiatedStaff.size(), 1u);
  const engine::Camera* camera = runtime.renderScene().mainCamera();
  ASSERT_NE(camera, nullptr);
  // Stood where the middle of the screen meets the ground, clear of the HUD.
  const engine::Vec2 middle(runtime.screen().width() / 2.0f, runtime.screen().height() / 2.0f);
  const engine::Ray ray = camera->ScreenPointToRay(middle);
  // Solves origin.y + t * direction.y = 0 for the point where the ray meets the ground. An origin
  // 20 units up with a direction y of -0.8 gives t = 25. The camera must look downwards, or t
  // would be negative or undefined.
  const float t = -ray.origin().y / ray.direction().y;
  StaffBase& agent = *hub->InstantiatedStaff[0];
  agent.transform().set_position(ray.origin() + ray.direction() * t);
  // Aims one unit above the ground point, at the body rather than at the feet.
  const engine::Vec3 screen =
      camera->WorldToScreenPoint(agent.transform().position() + engine::Vec3(0, 1.0f, 0));
  // The move, the press and the release each get a frame of their own, so the game sees the
  // pointer over the agent before the button goes down, and a press before the release.
  script->At(runtime.time().frameCount() + 1).MouseMove(engine::Vec2(screen.x, screen.y));
  Frame();
  script->At(runtime.time().frameCount() + 1).MouseDown(0);
  Frame();
  script->At(runtime.time().frameCount() + 1).MouseUp(0);
  Frame();
  Frame();
  StaffInfoPopup* popup = Top<StaffInfoPopup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->staffInfo.Id, StaffModel::I()->StaffInfos[0].Id);
}

TEST_F(StaffScreensTest, ACardOpensTheEmployeeScreenWithTheSalaryLevelUpAndSkills) {
  StaffInfo info = HireBartender(30);
  // A reference into the roster and not the copy from the hire, so the changes below and those
  // made by clicks are seen through it.
  StaffInfo& record = *StaffModel::I()->GetStaffInfo(info.Id);
  record.Level = 3;
  // Exactly the experience that level 3 needs, which is enough for the button to be enabled.
  record.Xp = StaffModel::GetXpNeededForLevelUp(3);
  PopupUtility::OpenStaffPopup(hub->staffScene);
  Settle();
  ClickOn(*Top<StaffPopup>()->Cards(StaffType::Bartender)[0]->backgroundButton);
  StaffInfoPopup* popup = Top<StaffInfoPopup>();
  ASSERT_NE(popup, nullptr);
  const std::string salary = "<color=#B0B0B0>" + LocalizationModel::GetText("staff_salary") + " </color>30";
  // While a level-up is available the label shows the raise it will cost: 30 with +7. After the
  // click the raise is part of the salary, 37, and the addition disappears.
  EXPECT_EQ(popup->salaryLabel->text(), salary + "<color=#C6F000>+7</color><sprite index=0>");
  EXPECT_TRUE(popup->levelUpButton->interactable());
  EXPECT_FALSE(popup->responsibilitiesBlock->object().activeSelf()) << "a bartender has none";
  EXPECT_FALSE(popup->staffPortrait->nameField->readOnly()) << "renamed here";
  // With no free point the label is empty and does not show a zero.
  EXPECT_EQ(
      popup->pointsRemainingLabel->text(),
      record.FreePoints ? TextFormat::Text("staffInfoPopup_stat_pointsRemaining", record.FreePoints) : "");
  // Kept before the click, because the record gains a point with the level-up: the label then
  // shows points + 1, and spending that point brings the record back to this number.
  const int points = record.FreePoints;
  Settle();
  ClickOn(*popup->levelUpButton);
  EXPECT_EQ(record.Level, 4);
  EXPECT_EQ(popup->salaryLabel->text(),
            "<color=#B0B0B0>" + LocalizationModel::GetText("staff_salary") + " </color>37<sprite index=0>");
  // The level-up uses up the experience or leaves it below what level 4 needs, so the button
  // cannot be pressed twice in a row.
  EXPECT_FALSE(popup->levelUpButton->interactable());
  EXPECT_EQ(popup->pointsRemainingLabel->text(),
            TextFormat::Text("staffInfoPopup_stat_pointsRemaining", points + 1));

  // A free point goes into the first skill that has room.
  std::size_t row = 0;
  // Skips the skills that are already full. If all of them were, row would reach the size of the
  // list and the assertion below would stop the test before it reads past the end.
  while (row < record.Stats.size() && record.Stats[row].Points >= record.Stats[row].MaxPoints)
    ++row;
  ASSERT_LT(row, record.Stats.size());
  const int before = record.Stats[row].Points;
  ASSERT_TRUE(popup->statRows[row]->addButton->interactable());
  ClickOn(*popup->statRows[row]->addButton);
  EXPECT_EQ(record.Stats[row].Points, before + 1);
  EXPECT_EQ(record.FreePoints, points);
  EXPECT_EQ(popup->statRows[row]->nameLabel->text(), StatRenderer::LabelText(record, record.Stats[row].Type));
}

TEST_F(StaffScreensTest, StatRowsShowTheDishTraitsTwoExtraPipsAndTheirLabels) {
  // The row functions work on a record alone, so a candidate can be changed here without a hire or
  // an open screen.
  StaffInfo chef = StaffUtil::GenerateDayCandidates(StaffType::Chef)[0];
  chef.Traits = {TraitEnum::SoupExtra};
  Stat* soup = chef.FindStat(StatType::SoupMaking);
  ASSERT_NE(soup, nullptr);
  // The trait adds two pips to both counts: 3 points fill 5 pips, and the row shows the maximum
  // plus 2. Filled and shown must grow together, or a full skill would have more filled pips than
  // places.
  soup->Points = 3;
  EXPECT_EQ(StatRenderer::FilledPips(chef, *soup), 5);
  EXPECT_EQ(StatRenderer::ShownPips(chef, *soup), soup->MaxPoints + 2);
  EXPECT_EQ(StatRenderer::LabelText(chef, StatType::SoupMaking),
            TextFormat::Text("staffInfoPopup_stat_soupMaking", chef.SoupBonus(), "<sprite index=0>"));
  // The label shows a fifth of the reading speed, rounded: a speed of 27 gives 5.4 and so 5.
  StaffInfo scientist = StaffUtil::GenerateDayCandidates(StaffType::Scientist)[0];
  EXPECT_EQ(
      StatRenderer::LabelText(scientist, StatType::ReadingSpeed),
      TextFormat::Text("staffInfoPopup_stat_readingSpeed",
                       engine::Mathf::RoundToInt(scientist.ReadingSpeed() / 5.0f), "<sprite index=12>"));
}

TEST_F(StaffScreensTest, HoldingASalaryButtonRepeatsAfterHalfASecondThenFasterAndControlStepsByTen) {
  StaffInfo info = HireBartender(100);
  PopupUtility::OpenStaffInfoPopup(info);
  StaffInfoPopup* popup = Top<StaffInfoPopup>();
  ASSERT_NE(popup, nullptr);
  Settle();
  auto* up = Named("SalaryUp").GetComponent<SalaryChangeButton>();
  ASSERT_NE(up, nullptr);
  const StaffInfo& record = *StaffModel::I()->GetStaffInfo(info.Id);
  // The handlers are called directly with an empty event, which keeps the button held for as long
  // as the test wants without a scripted pointer.
  engine::PointerEventData press(nullptr);
  up->OnPointerDown(press);
  EXPECT_EQ(record.Salary, 101) << "one step at once";
  // The frames (of 1/60 s) at which the salary went up while held.
  std::vector<int> steps;
  for (int frame = 1; frame <= 150; ++frame) {
    const int before = record.Salary;
    Frame();
    if (record.Salary != before) steps.push_back(frame);
  }
  // Fourteen entries are the least that reach both ranges below: the slow repeats end at index 11
  // and the fast ones start at 12.
  ASSERT_GE(steps.size(), 14u);
  EXPECT_NEAR(steps[0], 30, 1) << "the first repeat after 0.5 s";
  // 0.1 s is 6 frames of 1/60 s. One frame of tolerance is allowed, since adding up frame times
  // may cross the limit a frame early or late.
  for (std::size_t i = 1; i <= 11; ++i)
    EXPECT_NEAR(steps[i] - steps[i - 1], 6, 1) << "every 0.1 s: " << i;
  // 0.03 s is 1.8 frames, and as a step can happen only on a frame it takes 2. With the first
  // repeat near frame 30 and eleven gaps of 6, this pace starts near frame 96.
  for (std::size_t i = 12; i < steps.size(); ++i)
    EXPECT_EQ(steps[i] - steps[i - 1], 2) << "every 0.03 s: " << i;
  up->OnPointerUp(press);
  const int held = record.Salary;
  // Thirty frames are the half second after which a held button would repeat, so a button still
  // counted as held would show here.
  Frames(30);
  EXPECT_EQ(record.Salary, held);

  auto* down = Named("SalaryDown").GetComponent<SalaryChangeButton>();
  // The key is pressed and not released, so Control is still down when the button is used. Press
  // and release follow without a frame between them, which leaves the single immediate step of 10.
  script->At(runtime.time().frameCount() + 1).KeyDown(engine::KeyCode::LeftControl);
  Frame();
  down->OnPointerDown(press);
  down->OnPointerUp(press);
  EXPECT_EQ(record.Salary, held - 10);
}

TEST_F(StaffScreensTest, FiringChargesTheWeeksShareAfterTheConfirmationAndRemovesTheRecord) {
  StaffInfo info = HireBartender(100);
  StaffInfo& record = *StaffModel::I()->GetStaffInfo(info.Id);
  // Employed since the start of the week, so the whole time passed so far is owed.
  record.TimeOfWeekPassedBeforeEmployment = 0;
  // The fourth day of the week at noon: half the week has passed.
  TimeModel::I()->DaysPassed = 3;
  TimeModel::I()->DayTimer = TimeModel::DayDuration / 2.0f;
  EXPECT_EQ(StaffInfoPopup::RemainingSalary(record), 50);
  // The share counts from the moment of employment; with both times equal nothing is owed.
  record.TimeOfWeekPassedBeforeEmployment = TimeModel::I()->TimePassedInThisWeek();
  EXPECT_EQ(StaffInfoPopup::RemainingSalary(record), 0) << "fired right after the hire";
  // An employment time 500 ahead of now would give a negative share. It is cut off at 0, so firing
  // cannot bring in money.
  record.TimeOfWeekPassedBeforeEmployment = TimeModel::I()->TimePassedInThisWeek() + 500;
  EXPECT_EQ(StaffInfoPopup::RemainingSalary(record), 0) << "never a payment to the player";
  record.TimeOfWeekPassedBeforeEmployment = 0;

  // The roster is opened first and the employee's screen above it, so the end of the test can
  // check what is left when the upper screen closes.
  PopupUtility::OpenStaffPopup(hub->staffScene);
  PopupUtility::OpenStaffInfoPopup(record);
  StaffInfoPopup* popup = Top<StaffInfoPopup>();
  ASSERT_NE(popup, nullptr);
  Settle();
  const int money = TavernModel::I()->GetMoney();
  ClickOn(Named("FireButton"));
  auto* confirmation = Top<AreYouSurePopup>();
  ASSERT_NE(confirmation, nullptr);
  EXPECT_EQ(confirmation->messageLabel->text(), TextFormat::Text("alertPopup_staffFire", 50));
  EXPECT_EQ(StaffModel::I()->StaffInfos.size(), 1u) << "nothing before the answer";
  Settle();
  // Declining closes the question alone: the employee, the money and the employee's screen stay,
  // and the fire button can be used again.
  ClickOn(Named("NoButton"));
  EXPECT_EQ(StaffModel::I()->StaffInfos.size(), 1u);
  EXPECT_EQ(TavernModel::I()->GetMoney(), money);
  Settle();
  ClickOn(Named("FireButton"));
  Settle();
  ClickOn(Named("YesButton"));
  // The record is gone from the list now, so `record` must not be read any more; the checks from
  // here on go through the models and the screens.
  EXPECT_TRUE(StaffModel::I()->StaffInfos.empty());
  EXPECT_EQ(TavernModel::I()->GetMoney(), money - 50);
  EXPECT_TRUE(popup->isClosing);
  EXPECT_NE(Top<StaffPopup>(), nullptr) << "the roster stays open beneath";
  Frame();
  EXPECT_EQ(Top<StaffPopup>()->Cards(StaffType::Bartender).front()->staffInfo, std::nullopt)
      << "an add card in the fired one's place";
}

TEST_F(StaffScreensTest, AWaitressSetsHerPrioritiesAndTheFloorsAreOfferedOnceResearched) {
  StaffInfo waitress = StaffUtil::GenerateDayCandidates(StaffType::Waitress)[0];
  // The stub places a waitress at the bar just as it does a bartender. The local copy is then
  // replaced by the stored record to get its id.
  ASSERT_TRUE(StaffModel::I()->HirePerson(waitress, -1, docks));
  waitress = StaffModel::I()->StaffInfos.back();
  // Researched before the screen opens, so the choice of floors is there from the start.
  TechTreeModel::I()->ResearchedTechs.push_back(Research::Floor2);
  PopupUtility::OpenStaffInfoPopup(waitress);
  StaffInfoPopup* popup = Top<StaffInfoPopup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->responsibilitiesBlock->object().activeSelf());
  // The first index is the task, with 1 for cleaning, and the second the priority, from 0 for Low
  // to 2 for High.
  EXPECT_TRUE(popup->responsibilityToggles[1][2]->isOn()) << "a new waitress does all at High";
  Settle();
  ClickOn(*popup->responsibilityToggles[1][0]);
  EXPECT_EQ(StaffModel::GetResponsibilityPriority(*StaffModel::I()->GetStaffInfo(waitress.Id),
                                                  ResponsibilityEnum::Cleaning),
            ResponsibilityPriority::Low);

  ASSERT_TRUE(popup->floorToServeBlock->object().activeSelf());
  engine::Dropdown& floors = *popup->floorToServeDropdown;
  // With one extra floor there are three entries: all floors, then one entry for each of the two
  // floors.
  ASSERT_EQ(floors.options().size(), 3u);
  EXPECT_EQ(floors.options()[0].text, LocalizationModel::GetText("staffInfoPopup_serveFloorAll"));
  EXPECT_EQ(floors.options()[2].text, LocalizationModel::GetText("staffInfoPopup_serveFloor1"));
  // Setting the value has to have the same effect as a choice by the player: index 2 is stored as
  // the second floor in the employee's record.
  floors.set_value(2);
  EXPECT_EQ(StaffModel::I()->GetStaffInfo(waitress.Id)->FloorToServe, FloorToServeEnum::Second);
}

TEST_F(StaffScreensTest, ARenameKeepsATrimmedNameAndRefusesAnEmptyOrOverlongOne) {
  StaffInfo info = HireBartender();
  PopupUtility::OpenStaffInfoPopup(info);
  StaffInfoPopup* popup = Top<StaffInfoPopup>();
  ASSERT_NE(popup, nullptr);
  StaffPortrait& card = *popup->staffPortrait;
  // One text as typed and the name that must be stored and shown afterwards.
  struct Case {
    std::string typed;
    std::string kept;
  };
  const std::string original = info.Name;
  // The cases run in order on the same employee, so a refused text must leave the name of the case
  // before it. The first is trimmed to Brom; blanks, thirty letters and a colour tag are refused
  // and leave Brom; the last one shows that names outside the Latin alphabet are taken.
  for (const Case& c : std::vector<Case>{{"  Brom  ", "Brom"},
                                         {"   ", "Brom"},
                                         {std::string(30, 'x'), "Brom"},
                                         {"a<color=#FF0000>b", "Brom"},
                                         {"ブロム", "ブロム"}}) {
    card.OnEndEdit(c.typed);
    EXPECT_EQ(StaffModel::I()->GetStaffInfo(info.Id)->Name, c.kept) << c.typed;
    // The field is checked as well as the record, since after a refusal it must go back to the
    // stored name and not keep the typed text.
    EXPECT_EQ(card.nameField->text(), c.kept) << c.typed;
  }
}

// ---- Band booking --------------------------------------------------------------------------------

TEST_F(StaffScreensTest, ThePodiumScreenBooksABandFromTomorrowAndWarnsUntilThen) {
  // The podium is known to the screen by its id alone, and 77 returns in the booking below.
  PopupUtility::OpenMusiciansPopup(hub->staffScene, 77);
  MusiciansPopup* popup = Top<MusiciansPopup>();
  ASSERT_NE(popup, nullptr);
  // Collects all rows marked as selected and not just the first, so a selection left behind on an
  // old row would make the comparison fail. Row 0 is no band and the others follow the number of
  // members.
  auto selected = [&] {
    std::vector<int> rows;
    for (int i = 0; i < 5; ++i)
      if (popup->bandRenderers[static_cast<std::size_t>(i)]->selectedLabel->object().activeSelf())
        rows.push_back(i);
    return rows;
  };
  EXPECT_EQ(selected(), std::vector<int>{0});
  EXPECT_FALSE(popup->warningText->object().activeSelf());
  BandRenderer& none = *popup->bandRenderers[0];
  EXPECT_EQ(none.numberOfSongsLabel->text(), "");
  EXPECT_FALSE(none.selectButton->object().activeSelf());
  BandRenderer& two = *popup->bandRenderers[2];
  EXPECT_EQ(two.title->text(), LocalizationModel::GetText("bandType_two"));
  // The texts are written out in full here, so a change in the songs, the benefits or the price
  // shows up as a failure. Two members cost 100 a day and four cost 200.
  EXPECT_EQ(two.numberOfSongsLabel->text(), "10 songs");
  EXPECT_EQ(two.benefitsLabel->text(), "+14<sprite index=4>\nguests wait 20s more on this floor");
  EXPECT_EQ(two.costLabel->text(), "100<sprite index=0> per day");
  EXPECT_EQ(popup->bandRenderers[4]->costLabel->text(), "200<sprite index=0> per day");

  const int money = TavernModel::I()->GetMoney();
  Settle();
  ClickOn(*two.selectButton);
  EXPECT_EQ(selected(), std::vector<int>{2});
  // The new band is marked as selected at once although it starts later; the warning is what tells
  // the player about the delay.
  EXPECT_TRUE(popup->warningText->object().activeSelf());
  ASSERT_EQ(TavernModel::I()->ScheduledMusicians.size(), 1u);
  EXPECT_EQ(TavernModel::I()->ScheduledMusicians[0].PodiumId, 77);
  EXPECT_EQ(TavernModel::I()->ScheduledMusicians[0].BandType, BandType::TwoMembers);
  EXPECT_GT(TavernModel::I()->ScheduledMusicians[0].StartDate, TimeModel::I()->CurrentDateId);
  EXPECT_EQ(TavernModel::I()->GetMoney(), money) << "nothing is charged at the booking";
  EXPECT_FALSE(popup->isClosing);

  // The next day the band plays and the warning is gone.
  TimeModel::I()->CurrentDateId = TavernModel::I()->ScheduledMusicians[0].StartDate;
  popup->Refresh();
  EXPECT_EQ(selected(), std::vector<int>{2});
  EXPECT_FALSE(popup->warningText->object().activeSelf());
  // Cancelled from tomorrow: none selected, warned.
  popup->OnBandSelected(BandType::None);
  EXPECT_EQ(selected(), std::vector<int>{0});
  EXPECT_TRUE(popup->warningText->object().activeSelf());
}

// ---- Language ------------------------------------------------------------------------------------

TEST_F(StaffScreensTest, ChangingTheLanguageRedrawsTheOpenScreens) {
  HireBartender(30);
  PopupUtility::OpenStaffPopup(hub->staffScene);
  StaffPopup* roster = Top<StaffPopup>();
  PopupUtility::OpenMusiciansPopup(hub->staffScene, 5);
  MusiciansPopup* band = Top<MusiciansPopup>();
  ASSERT_NE(roster, nullptr);
  ASSERT_NE(band, nullptr);
  // Both screens are open at this point, so the one underneath has to be redrawn too and not just
  // the one on top.
  LocalizationModel::I()->ChangeLanguage(LanguageType::Japanese);
  // A search that may match at position 0 alone, which tests for a beginning; the title goes on
  // with its count, so the whole text would not be equal.
  EXPECT_EQ(roster->titles[0]->text().rfind(LocalizationModel::GetText("staffPopup_bartenders"), 0), 0u);
  EXPECT_EQ(band->bandRenderers[1]->title->text(), LocalizationModel::GetText("bandType_one"));
  EXPECT_EQ(Named("Title").GetComponent<engine::Text>()->text().empty(), false);
  LocalizationModel::I()->ChangeLanguage(LanguageType::English);
  // A written-out English text shows that the redraw really changed the language: the comparisons
  // above would also hold if both sides had stayed the same.
  EXPECT_EQ(band->bandRenderers[1]->title->text(), "Band of 1");
}

}  // namespace

namespace {

// Every text of the four screens fits its box in all twelve languages, with the longest records the
// screens show (a waitress with floors to choose, a chef's dish skills, a full band list).
TEST_F(StaffScreensTest, EveryTextOfTheStaffScreensFitsInAllTwelveLanguages) {
  StaffInfo waitress = StaffUtil::GenerateDayCandidates(StaffType::Waitress)[1];
  ASSERT_TRUE(StaffModel::I()->HirePerson(waitress, -1, docks));
  waitress = StaffModel::I()->StaffInfos.back();
  // Mood 0 and three free points make the employee's screen show its warning side and its line of
  // remaining points, so those texts are measured too.
  StaffModel::I()->GetStaffInfo(waitress.Id)->Mood = 0;
  StaffModel::I()->GetStaffInfo(waitress.Id)->FreePoints = 3;
  TechTreeModel::I()->ResearchedTechs.push_back(Research::Floor2);
  // The count comes from the enum, so a language added later is checked without a change here.
  for (int l = 0; l < static_cast<int>(engine::EnumCount<LanguageType>); ++l) {
    const auto language = static_cast<LanguageType>(l);
    LocalizationModel::I()->ChangeLanguage(language);
    // The four screens are opened over each other and checked together; closed ones would not be
    // found by the searches below.
    PopupUtility::OpenStaffPopup(hub->staffScene);
    PopupUtility::OpenStaffInfoPopup(waitress);
    PopupUtility::OpenHirePopup(StaffType::Chef, hub->staffScene);
    PopupUtility::OpenMusiciansPopup(hub->staffScene, 3);
    // The opening animations must be over, as positions and sizes are measured next.
    Frames(40);
    // The layout is checked at each window size. The last size stays in use for the check of the
    // texts after this loop.
    for (const testsupport::WindowSize size : testsupport::WindowSizes()) {
      testsupport::UseWindowSize(runtime, size);
      for (Popup* popup : runtime.FindObjectsOfType<Popup>())
        EXPECT_THAT(testsupport::ScreenProblems(popup->object()), testing::IsEmpty())
            << popup->name() << " at " << size.name << " in language " << l;
    }
    int checked = 0;
    for (Popup* popup : runtime.FindObjectsOfType<Popup>()) {
      for (engine::Text* text : popup->GetComponentsInChildren<engine::Text>()) {
        // Empty labels fit trivially and are left out, so they don't raise the count either.
        if (text->text().empty()) continue;
        ++checked;
        EXPECT_TRUE(text->fits()) << popup->name() << "/" << text->object().name() << " in language " << l
                                  << ": " << text->text();
      }
    }
    // Guards against a pass without content: if the screens failed to open or had lost their
    // texts, the loop above would find nothing to complain about.
    EXPECT_GT(checked, 80) << l;
    // No frame runs inside this loop, so it ends because closing a popup takes it off the top at
    // once. The frames after it let the closed screens go before the next language opens its own.
    while (PopupOpener::I->GetPopupOnTop())
      PopupOpener::I->ClosePopupOnTop();
    Frames(40);
  }
}

}  // namespace
