// The adventurers in the tavern scene with the real path finding, and the adventure screens reached by
// clicks on their table: walking in and sitting, being sent, leaving at the day's end or when the table
// is moved, the start screen's chance and refusals, and the claims.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/characters/pathfinding/PathfindingMaster.h"
#include "game/core/AdventuresModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/TimeModel.h"
#include "game/progression/AdventureRenderer.h"
#include "game/progression/AdventurerController.h"
#include "game/progression/AdventurerSpawner.h"
#include "game/progression/AdventurerTableController.h"
#include "game/progression/AdventuresPopup.h"
#include "tests/game/core/tavern/TavernClickFixture.h"

namespace {

using clicks::TavernClickTest;

// Starts a clickable tavern with the adventurers' table in place and enough money to send them
// out. The helpers go through real clicks and then return the popup on top, so a test fails if the
// click path breaks even when the model is right.
class AdventurersSceneTest : public TavernClickTest {
 protected:
  void SetUp() override {
    TavernClickTest::SetUp();
    StartClickableTavern();
    // The cast gives null if the prefab carries another controller. The assertions stop the set-up
    // there, before a test can use the pointer.
    table = dynamic_cast<AdventurerTableController*>(Place(AdventuresModel::AdventurerTablePrefabId));
    ASSERT_NE(table, nullptr) << "the table spawns as the adventurers' table";
    ASSERT_EQ(tavern->InstantiatedAdventurerTable, table);
    spawner = tavern->adventurerSpawner.get();
    ASSERT_NE(spawner, nullptr);
    TavernModel::I()->ChangeMoney(100000, TavernData::SummaryItem::Bonuses);
  }

  AdventuresModel& Model() { return *AdventuresModel::I(); }

  // A new day with these adventurers (ids 0..n-1 with the powers) and the model's six offers.
  void NewDayWith(const std::vector<int>& powers) {
    // The order matters. StartNextDay brings the day's offers and its own adventurers, the list is
    // then replaced, and the spawner is told of the new day so that its figures match the replaced
    // list. An adventurer's id equals its place in `powers`, which tests use to tell who was sent.
    tavern->StartNextDay();
    Model().Adventurers.clear();
    for (std::size_t i = 0; i < powers.size(); ++i)
      Model().Adventurers.push_back({static_cast<int>(i), 11, powers[i], true});
    spawner->OnNewDayStarted();
    Frame();
  }

  // Returns plain pointers to figures that the spawner owns and skips empty entries. Figures go
  // away once they have walked out, so tests ask again after running frames instead of keeping the
  // result.
  std::vector<AdventurerController*> Figures() {
    std::vector<AdventurerController*> out;
    for (const auto& f : spawner->InstantiatedAdventurers)
      if (f) out.push_back(f.get());
    return out;
  }

  bool AllSeated() {
    const auto figures = Figures();
    // all_of is true for an empty range. Without the first condition, a wait for seated
    // adventurers would end at once when none had appeared.
    return !figures.empty() &&
           std::all_of(figures.begin(), figures.end(), [](AdventurerController* f) { return f->isSitting; });
  }

  template <class P>
  P* Top() {
    // Null covers three cases: no popup opener, no popup open, or one of another type on top.
    // Callers check the result before using it.
    return PopupOpener::I ? dynamic_cast<P*>(PopupOpener::I->GetPopupOnTop()) : nullptr;
  }

  AdventuresPopup* OpenAdventures() {
    // Uses EXPECT because GoogleTest's ASSERT macros need a function returning void. After a
    // failed click the caller still gets whatever Top finds, usually null. The frames give the
    // popup time to open.
    EXPECT_TRUE(ClickOn(table->object()));
    Frames(30);
    return Top<AdventuresPopup>();
  }

  // The adventures screen, then the start screen of the first offer, by clicks.
  AdventureStartPopup* OpenStart() {
    AdventuresPopup* screen = OpenAdventures();
    if (!screen) return nullptr;
    // Only the first offer is ever opened, so tests that need a certain cost or power change
    // AvailableAdventures[0] beforehand.
    Click(screen->adventuresAvailable[0]->clickButton->object());
    Frames(30);
    return Top<AdventureStartPopup>();
  }

  // A button of the popup by name (other screens have buttons of the same names).
  static const engine::Object& ButtonOf(const Popup& popup, const std::string& name) {
    // The argument true includes inactive buttons in the search, so finding a button does not mean
    // that it can be clicked.
    for (const engine::Button* b : popup.object().GetComponentsInChildren<engine::Button>(true))
      if (b->object().name() == name) return b->object();
    // A reference has to refer to something, so after recording the failure the popup's own object
    // is returned and the test can run on.
    ADD_FAILURE() << "no " << name;
    return popup.object();
  }

  // Takes places in the row of portraits, not ids. After NewDayWith the two agree as long as
  // nobody has left.
  void Pick(AdventureStartPopup& start, std::initializer_list<int> portraits) {
    for (int i : portraits)
      Click(start.adventurerRenderers[static_cast<std::size_t>(i)]->portraitButton->object());
    Frame();
  }

  // Neither pointer is owned here. The table must not be used once a test has sold it.
  AdventurerTableController* table = nullptr;
  AdventurerSpawner* spawner = nullptr;
};

TEST_F(AdventurersSceneTest, TheDaysAdventurersWalkInAndSitOneToAChairWithTheTablesIconShown) {
  NewDayWith({10, 11, 12, 13, 14});
  ASSERT_EQ(Figures().size(), 5u);
  ASSERT_TRUE(UntilWalked([&] { return AllSeated(); })) << "every adventurer reaches a chair";
  // A set drops repeated chair numbers, so five entries for five figures prove that no chair is
  // shared. The table's own count of taken chairs must agree.
  std::set<int> chairs;
  for (AdventurerController* f : Figures())
    chairs.insert(f->chairIndex);
  EXPECT_EQ(chairs.size(), 5u) << "one adventurer to a chair";
  EXPECT_EQ(std::count(table->IsTaken.begin(), table->IsTaken.end(), true), 5);
  for (AdventurerController* f : Figures()) {
    const engine::Object& chair = *f->chair;
    // The seat lies 0.4 in front of the chair's origin, along the direction the chair faces.
    // Comparing with the chair's position alone would be off by that much, far more than the
    // tolerance of 0.05.
    const engine::Vec3 seat = chair.transform().position() + 0.4f * chair.transform().forward();
    EXPECT_LT(engine::Vector3::Distance(f->transform().position(), seat), 0.05f) << "seated on its stool";
    EXPECT_FALSE(f->angryFace->activeSelf());
  }
  EXPECT_TRUE(table->notificationIcon->activeSelf()) << "adventurers wait and no adventure is under way";
}

// Ten adventurers stay in the model but only eight get a figure and a portrait. Both limits are
// checked, since the scene and the screen apply them separately.
TEST_F(AdventurersSceneTest, MoreAdventurersThanChairsAndPortraitsAreClampedToEight) {
  NewDayWith({10, 10, 10, 10, 10, 10, 10, 10, 10, 10});
  EXPECT_EQ(Figures().size(), 8u) << "no figure without a chair";
  AdventuresPopup* screen = OpenAdventures();
  ASSERT_NE(screen, nullptr);
  int shown = 0;
  for (const auto& p : screen->adventurerRenderers)
    shown += p->object().activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 8);
}

// Follows a successful start through the money, the model, the figures and the screen.
TEST_F(AdventurersSceneTest, TheTwoSentOnAnAdventureLeaveAndTheOthersStaySeated) {
  NewDayWith({20, 20, 20, 20, 20});
  ASSERT_TRUE(UntilWalked([&] { return AllSeated(); }));
  AdventureStartPopup* start = OpenStart();
  ASSERT_NE(start, nullptr);
  // Copied before the start, because the offer then leaves the list of available adventures and
  // its cost and id are still needed below.
  const AdventureData offer = start->adventureData;
  const int money = TavernModel::I()->GetMoney();
  Pick(*start, {1, 3});
  Click(ButtonOf(*start, "StartButton"));
  Frames(30);
  EXPECT_EQ(TavernModel::I()->GetMoney(), money - offer.Cost);
  ASSERT_EQ(Model().AdventuresInProgress.size(), 1u);
  EXPECT_EQ(Model().AdventuresInProgress[0].Id, offer.Id);
  EXPECT_EQ(Model().AdventuresInProgress[0].TimeRemaining, 2);
  // One of the day's six offers has been used, and two of the five adventurers have gone.
  EXPECT_EQ(Model().AvailableAdventures.size(), 5u);
  EXPECT_EQ(Model().Adventurers.size(), 3u);
  for (AdventurerController* f : Figures()) {
    // hasLeft is set as soon as they are sent, while the figures are still on their way out. They
    // disappear from the list only after the walk, which the wait below covers.
    const bool sent = f->Id() == 1 || f->Id() == 3;
    EXPECT_EQ(f->hasLeft, sent) << "adventurer " << f->Id();
    EXPECT_FALSE(f->angryFace->activeSelf()) << "sent, not forced";
  }
  ASSERT_TRUE(UntilWalked([&] { return Figures().size() == 3u; })) << "the two reach the road";
  for (AdventurerController* f : Figures())
    EXPECT_TRUE(f->isSitting);
  // The screen shows the adventure under way and three adventurers.
  AdventuresPopup* screen = Top<AdventuresPopup>();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->adventuresInProgress[0]->object().activeSelf());
  EXPECT_FALSE(screen->adventuresInProgress[0]->clickButton->object().activeSelf()) << "days remain";
  // Three adventurers fill the portraits 0 to 2, so portrait 3 is the first that must be hidden.
  EXPECT_FALSE(screen->adventurerRenderers[3]->object().activeSelf());
}

// Moving the table drives the adventurers off for the day: the model's list empties at once, and
// the figures show the angry face while they walk out.
TEST_F(AdventurersSceneTest, MovingTheTableInBuildModeSendsEveryoneAwayAngryAndEmptiesTheDay) {
  NewDayWith({10, 11, 12});
  ASSERT_TRUE(UntilWalked([&] { return AllSeated(); }));
  Press("DinningRoomButton");
  Frame();
  const auto spot = FreeSpot(4, 4);
  ASSERT_TRUE(spot);
  Drag(ScreenOf(table->transform().position()), ScreenOfCell(spot->x, spot->y, 3, 3));
  Click("BackButton");
  Frames(40);
  // The results are read only after build mode has been left. The next test takes the same way in
  // and out without the drag, so the two together show that the move is the cause.
  ASSERT_EQ(tavern->ActiveMode, TavernController::CameraMode::Normal);
  EXPECT_TRUE(Model().Adventurers.empty());
  for (AdventurerController* f : Figures()) {
    EXPECT_TRUE(f->hasLeft);
    EXPECT_TRUE(f->angryFace->activeSelf()) << "forced away";
  }
  EXPECT_TRUE(UntilWalked([&] { return Figures().empty(); }));
}

TEST_F(AdventurersSceneTest, LeavingBuildModeWithoutMovingTheTableChangesNothing) {
  NewDayWith({10, 11, 12});
  ASSERT_TRUE(UntilWalked([&] { return AllSeated(); }));
  Press("DinningRoomButton");
  Frame();
  Click("BackButton");
  Frames(40);
  EXPECT_EQ(Model().Adventurers.size(), 3u);
  for (AdventurerController* f : Figures())
    EXPECT_FALSE(f->hasLeft);
}

// An ordinary departure differs from a forced one by the face: hasLeft is set but no one is angry.
// The table's icon must go out as well, since nobody is waiting any more.
TEST_F(AdventurersSceneTest, AtTheDaysEndEveryoneGoesHomeNotAngryAndNoneComeAfterIt) {
  NewDayWith({10, 11, 12});
  ASSERT_TRUE(UntilWalked([&] { return AllSeated(); }));
  TimeModel::I()->IsDayEnded = true;
  Frame();
  for (AdventurerController* f : Figures()) {
    EXPECT_TRUE(f->hasLeft);
    EXPECT_FALSE(f->angryFace->activeSelf());
  }
  EXPECT_TRUE(UntilWalked([&] { return Figures().empty(); }));
  EXPECT_FALSE(table->notificationIcon->activeSelf());
  // IsDayEnded is still true here, and that alone must keep the spawner from bringing anyone, even
  // though it is told of a new day.
  spawner->OnNewDayStarted();
  EXPECT_TRUE(Figures().empty()) << "a day that starts after its end brings nobody";
  // The screen shows no adventurers and an offer says they have left.
  CloseAllPopups();
  AdventuresPopup* screen = OpenAdventures();
  ASSERT_NE(screen, nullptr);
  for (const auto& p : screen->adventurerRenderers)
    EXPECT_FALSE(p->object().activeSelf());
  Click(screen->adventuresAvailable[0]->clickButton->object());
  Frames(30);
  EXPECT_EQ(TopMessage(), LocalizationModel::GetText("messagePopup_allAdventurersLeft"));
}

TEST_F(AdventurersSceneTest, WithTheWayOutWalledOffSeatedAdventurersWaitAndLeaveOnceItOpens) {
  NewDayWith({10, 11});
  ASSERT_TRUE(UntilWalked([&] { return AllSeated(); }));
  // A fence round the table and its stools.
  PathfindingMaster& paths = *tavern->pathfindingMaster;
  const engine::Vec3 c = table->transform().position();
  // Four walls, each centred 2.8 from the table, 0.4 thick and 6 long. A wall covers 2.6 to 3.0
  // outwards and -3 to 3 along its length, so the ends overlap at the corners and leave no gap.
  for (const auto& [offset, size] :
       {std::pair{engine::Vec3(2.8f, 0.5f, 0.0f), engine::Vec3(0.4f, 1.0f, 6.0f)},
        std::pair{engine::Vec3(-2.8f, 0.5f, 0.0f), engine::Vec3(0.4f, 1.0f, 6.0f)},
        std::pair{engine::Vec3(0.0f, 0.5f, 2.8f), engine::Vec3(6.0f, 1.0f, 0.4f)},
        std::pair{engine::Vec3(0.0f, 0.5f, -2.8f), engine::Vec3(6.0f, 1.0f, 0.4f)}})
    paths.SetNonWalkable(0, engine::Bounds(c + offset, size));
  paths.UpdateColors(0);
  TimeModel::I()->IsDayEnded = true;
  RunSeconds(6.0f);  // past a whole stand-up (2.3 s and the 1.5 s side step)
  for (AdventurerController* f : Figures()) {
    // hasLeft records that the adventurer is going, not that it has gone. Here it is set while the
    // figure still sits, because there is no path to walk.
    EXPECT_TRUE(f->hasLeft);
    EXPECT_TRUE(f->isSitting) << "no way out: it keeps its seat";
  }
  // The fence was written only into the path finding, not built in the scene. Scanning the tavern
  // again therefore removes it, and the waiting adventurers find their way.
  tavern->ScanWholeTavern();
  EXPECT_TRUE(UntilWalked([&] { return Figures().empty(); })) << "the way opens and they leave";
}

// Five frames are enough for the figures to set out but not to sit down, so this covers
// adventurers who lose their table on the way to it.
TEST_F(AdventurersSceneTest, SellingTheTableWhileTheyWalkInSendsThemAwayAngry) {
  NewDayWith({10, 11});
  Frames(5);
  tavern->SellProp(table->Id);
  Frame();
  EXPECT_TRUE(Model().Adventurers.empty());
  for (AdventurerController* f : Figures())
    EXPECT_TRUE(f->hasLeft && f->angryFace->activeSelf());
  EXPECT_TRUE(UntilWalked([&] { return Figures().empty(); }));
}

// The chance is the summed power of the picked adventurers over the power needed, held at 100%.
// With a need of 40, power 30 gives 75%, 30 + 10 gives 100%, 30 + 50 would give 200% and shows
// 100%, and 10 gives 25%.
TEST_F(AdventurersSceneTest, TheStartScreenShowsTheChanceOfThePickedAdventurers) {
  NewDayWith({30, 10, 20, 50});
  struct Case {
    const char* what;
    std::vector<int> picked;
    std::string expected;
  };
  const std::vector<Case> cases{
      {"none picked", {}, LocalizationModel::GetText("adventuresPopup_noAdventurersChosen")},
      {"30 of 40", {0}, "75%"},
      {"30 + 10 of 40", {0, 1}, "100%"},
      {"above the need", {0, 3}, "100%"},
      {"10 of 40", {1}, "25%"},
  };
  for (const Case& c : cases) {
    // Closing the popups drops the picks of the previous case. The needed power is set before the
    // screen opens, so the screen is built with it.
    CloseAllPopups();
    Model().AvailableAdventures[0].PowerNeededFor100 = 40;
    AdventureStartPopup* start = OpenStart();
    ASSERT_NE(start, nullptr) << c.what;
    for (int i : c.picked)
      Click(start->adventurerRenderers[static_cast<std::size_t>(i)]->portraitButton->object());
    Frame();
    EXPECT_EQ(start->chanceText->text(), c.expected) << c.what;
    for (int i : c.picked)
      EXPECT_TRUE(start->adventurerRenderers[static_cast<std::size_t>(i)]->checkmark->object().activeSelf());
  }
}

// Each case breaks one condition for a start. The message must name that condition, and the money,
// the lists and the figures must stay as they were.
TEST_F(AdventurersSceneTest, RefusedStartsWarnAndChangeNothing) {
  NewDayWith({10, 11, 12});
  struct Case {
    const char* what;
    int money;
    int underWay;
    std::vector<int> picked;
    std::string message;
  };
  const std::vector<Case> cases{
      {"too little money", 0, 0, {0}, LocalizationModel::GetText("messagePopup_notEnoughMoney")},
      {"six under way, one of them completed",
       100000,
       6,
       {0},
       LocalizationModel::GetText("messagePopup_moreThan6Adventures")},
      {"nobody picked", 100000, 0, {}, LocalizationModel::GetText("messagePopup_adventure0adventurers")},
  };
  for (const Case& c : cases) {
    CloseAllPopups();
    TavernModel& tavernModel = *TavernModel::I();
    // ChangeMoney adds to the balance, so the difference is passed to reach an exact sum. With
    // 100000 in hand and 0 wanted, it adds -100000.
    tavernModel.ChangeMoney(c.money - tavernModel.GetMoney(), TavernData::SummaryItem::Bonuses);
    Model().AdventuresInProgress.clear();
    for (int i = 0; i < c.underWay; ++i) {
      AdventureData a = Model().AvailableAdventures[0];
      a.Id = 1000 + i;
      a.HasStarted = true;
      // The first adventure is finished but not claimed, the others have a day left. The start is
      // still refused, so an unclaimed adventure keeps its place among the six.
      a.TimeRemaining = i == 0 ? 0 : 1;
      Model().AdventuresInProgress.push_back(a);
    }
    // Sizes are taken after the case is set up and before the screen opens, so the comparison
    // covers only what the refused start did.
    const auto adventurers = Model().Adventurers.size();
    const auto offers = Model().AvailableAdventures.size();
    AdventureStartPopup* start = OpenStart();
    ASSERT_NE(start, nullptr) << c.what;
    for (int i : c.picked)
      Click(start->adventurerRenderers[static_cast<std::size_t>(i)]->portraitButton->object());
    Click(ButtonOf(*start, "StartButton"));
    Frames(30);
    EXPECT_EQ(TopMessage(), c.message) << c.what;
    EXPECT_EQ(Model().Adventurers.size(), adventurers) << c.what;
    EXPECT_EQ(Model().AvailableAdventures.size(), offers) << c.what;
    EXPECT_EQ(Model().AdventuresInProgress.size(), static_cast<std::size_t>(c.underWay)) << c.what;
    EXPECT_EQ(tavernModel.GetMoney(), c.money) << c.what;
    for (AdventurerController* f : Figures())
      EXPECT_FALSE(f->hasLeft) << c.what;
  }
}

// The crate's slot of an ingredient.
FoodsModel::IngredientInfo* Slot(IngredientType type) {
  // Returns a pointer into the model so that the caller can change the amount directly, or null if
  // no crate has the ingredient. It becomes invalid when CrateInfos is assigned again, so each
  // case looks the slot up anew.
  for (FoodsModel::CrateInfo& crate : FoodsModel::I()->CrateInfos)
    for (FoodsModel::IngredientInfo& i : crate.Ingredients)
      if (i.Type == type) return &i;
  return nullptr;
}

// Walks through the outcomes of a claim. `added` is what reaches the crate and `removed` tells
// whether the adventure leaves the list; a declined claim or one without crates keeps it for
// later.
TEST_F(AdventurersSceneTest, ClaimsOfCompletedAdventures) {
  NewDayWith({10});
  struct Case {
    const char* what;
    bool successful;
    bool crates;
    int room;  // free units in the crates for the ingredient
    // Matters only when the screen asks whether to accept a partial load.
    bool confirm;
    std::string message;
    int added;
    bool removed;
  };
  // Each adventure brings 20 units. A failed one adds nothing yet is cleared. With room for 12,
  // accepting stores 12 and gives up the other 8, while declining stores 0 and keeps the
  // adventure. With room for 50, all 20 go in without a question.
  const std::vector<Case> cases{
      {"failed", false, true, 50, false, LocalizationModel::GetText("adventure_failureText"), 0, true},
      {"no crates", true, false, 0, false, LocalizationModel::GetText("messagePopup_noCrates"), 0, false},
      {"room for 12 of 20, confirmed", true, true, 12, true, "", 12, true},
      {"room for 12 of 20, declined", true, true, 12, false, "", 0, false},
      {"room for all", true, true, 50, false, "", 20, true},
  };
  // One crate with a slot for the adventure's cheese.
  FoodsModel::CrateInfo crate;
  crate.Id = 999;
  FoodsModel::IngredientInfo cheese;
  cheese.Type = IngredientType::Cheese;
  cheese.Max = FoodsModel::CrateSlotCapacity;
  crate.Ingredients.push_back(cheese);
  // A template that each case copies into the model, so amounts stored by one case do not reach
  // the next.
  const std::vector<FoodsModel::CrateInfo> crates{crate};
  for (const Case& c : cases) {
    CloseAllPopups();
    FoodsModel::I()->CrateInfos = c.crates ? crates : std::vector<FoodsModel::CrateInfo>{};
    AdventureData a = Model().AvailableAdventures[0];
    a.Ingredient = IngredientType::Cheese;
    a.TypeIndex = 0;
    a.Amount = 20;
    a.HasStarted = true;
    a.TimeRemaining = 0;
    a.IsSuccessful = c.successful;
    Model().AdventuresInProgress = {a};
    int before = 0;
    if (c.crates) {
      FoodsModel::IngredientInfo* slot = Slot(IngredientType::Cheese);
      ASSERT_NE(slot, nullptr);
      // Fills the slot until just `room` units are free; for room 12 it starts 12 below its
      // maximum. The lower bound of 0 keeps the amount from going negative if the slot is smaller
      // than the room asked for.
      slot->Amount = std::max(0, slot->Max - c.room);
      before = slot->Amount;
    }
    AdventuresPopup* screen = OpenAdventures();
    ASSERT_NE(screen, nullptr) << c.what;
    AdventureRenderer& view = *screen->adventuresInProgress[0];
    EXPECT_TRUE(view.readyForClaimAnimation.running()) << c.what << ": a completed adventure pulses";
    Click(view.clickButton->object());
    Frames(30);
    // Only a successful adventure with crates and less than 20 units of room leads to the
    // question. Its text must name the 12 units that fit, and the answer decides whether they are
    // stored.
    if (c.room < 20 && c.successful && c.crates) {
      auto* sure = Top<AreYouSurePopup>();
      ASSERT_NE(sure, nullptr) << c.what;
      EXPECT_NE(sure->messageLabel->text().find("12"), std::string::npos) << sure->messageLabel->text();
      Click(ButtonOf(*sure, c.confirm ? "YesButton" : "NoButton"));
      Frames(30);
    } else if (!c.message.empty()) {
      EXPECT_EQ(TopMessage(), c.message) << c.what;
    } else {
      // Reached only by the case with room for all, whose message must name the full 20 units.
      EXPECT_NE(TopMessage().find("20"), std::string::npos) << c.what << ": " << TopMessage();
    }
    if (c.crates) {
      // Compares with the amount before the click, so the check does not depend on the size of the
      // slot. Without crates there is no slot to read.
      EXPECT_EQ(Slot(IngredientType::Cheese)->Amount, before + c.added) << c.what;
    }
    EXPECT_EQ(Model().AdventuresInProgress.empty(), c.removed) << c.what;
  }
}

TEST_F(AdventurersSceneTest, ACompletedAdventurePulsesInRealTimeUntilItIsNoLongerCompleted) {
  NewDayWith({10});
  AdventureData done = Model().AvailableAdventures[0];
  done.HasStarted = true;
  done.TimeRemaining = 0;
  Model().AdventuresInProgress = {done};
  AdventuresPopup* screen = OpenAdventures();
  ASSERT_NE(screen, nullptr);
  AdventureRenderer& view = *screen->adventuresInProgress[0];
  // Paused game time does not stop the pulse.
  runtime.time().set_timeScale(0.0f);
  // The starting values lie outside the expected range of 1 to 2 for the brightness and below 1.1
  // for the scale, so the first frame replaces them and they cannot pass for a measurement.
  float lowest = 3.0f, highest = 0.0f, largest = 0.0f;
  // The 90 frames must cover both ends of the pulse, because the highest and the lowest brightness
  // are both checked.
  for (int i = 0; i < 90; ++i) {
    Frame();
    lowest = std::min(lowest, view.bgImage->brightness());
    highest = std::max(highest, view.bgImage->brightness());
    largest = std::max(largest, view.container->transform().localScale().x);
  }
  // Game time runs again before the second half, which is about the change of state and not about
  // the pause.
  runtime.time().set_timeScale(1.0f);
  EXPECT_NEAR(highest, 2.0f, 0.05f);
  EXPECT_NEAR(lowest, 1.0f, 0.05f);
  EXPECT_NEAR(largest, 1.1f, 0.01f);
  EXPECT_TRUE(view.clickButton->object().activeSelf()) << "a completed adventure can be claimed";
  // Shown again as under way, it stops and rests.
  done.TimeRemaining = 1;
  Model().AdventuresInProgress = {done};
  // The model has changed under an open screen, and Refresh makes the same card show it. The card
  // is reused, so the pulse has to be stopped and not just left unstarted.
  screen->Refresh(false);
  Frame();
  EXPECT_FALSE(view.readyForClaimAnimation.running());
  // Compared exactly, unlike the peaks above: a stopped pulse must put brightness and scale back
  // to 1 and not leave them wherever the animation was.
  EXPECT_EQ(view.bgImage->brightness(), 1.0f);
  EXPECT_EQ(view.container->transform().localScale().x, 1.0f);
  EXPECT_FALSE(view.clickButton->object().activeSelf());
}

TEST(AdventureKinds, TheKindOfAnAdventureComesFromItsIngredientsList) {
  struct Case {
    IngredientType ingredient;
    int typeIndex;
    const char* key;  // nullptr: outside the list
  };
  // Turkey has a kind at index 2, while Trout has just the one at 0, so the valid range depends on
  // the ingredient. An index of -1 must be refused as well as one past the end.
  const Case cases[] = {
      {IngredientType::Turkey, 0, "adventure_hunt"},   {IngredientType::Turkey, 2, "adventure_roads"},
      {IngredientType::Trout, 0, "adventure_fishing"}, {IngredientType::Trout, 1, nullptr},
      {IngredientType::Cheese, -1, nullptr},
  };
  for (const Case& c : cases) {
    AdventureData a;
    a.Ingredient = c.ingredient;
    a.TypeIndex = c.typeIndex;
    if (c.key) {
      EXPECT_EQ(GetAdventureType(a).Key, c.key);
    } else {
      EXPECT_THROW(GetAdventureType(a), std::out_of_range) << c.typeIndex;
    }
  }
}

}  // namespace
