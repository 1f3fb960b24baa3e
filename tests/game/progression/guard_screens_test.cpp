// The guard screens in the tavern scene, headless: reached from the roster's guard tile by clicks,
// checked against the roster, the money and the day's candidates.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/io/Format.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/AllSavableModels.h"
#include "game/core/LocalizationModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StaffSettings.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/TavernController.h"
#include "game/progression/Guard2DRenderer.h"
#include "game/progression/GuardInfoPopup.h"
#include "game/progression/GuardPortrait.h"
#include "game/progression/HireGuardPopup.h"
#include "game/staff/StaffPopup.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SmallPopups.h"
#include "tests/support/SceneTestFixture.h"
#include "tests/support/TextFit.h"

namespace {

using Piece = GuardInfoPopup::Piece;

// Clicks through the roster, the hire screen and the guard's screen without a window and compares
// what they show with the staff, money and time models. The constructor loads the tavern and stops
// game time, so clock values stay put while popups animate. Tests either hire through the screens
// or put a guard from Guard() straight into the model, then open a screen and click. Each click
// depends on a current layout and a settled panel, which ClickOn and Settle provide.
class GuardScreensTest : public testsupport::SceneTest {
 protected:
  GuardScreensTest() {
    AllSavableModels::NewGame(false);
    TutorialModel::I()->IsFinished = true;
    // These flags are set before the load, so the scene starts with the tutorial and the first
    // thief sequence behind it.
    TavernModel::I()->HasSeenOneFullThiefSequence = true;
    runtime.LoadSceneNow(SceneIndices::Tavern);
    Frames(2);
    hub = TavernController::tavernController.get();
    runtime.time().set_timeScale(0.0f);  // popups run on real time; the clock stands still
  }
  // The text fit test walks through all languages; English is put back so the next test does not
  // start in the last one.
  ~GuardScreensTest() override { LocalizationModel::I()->Language = LanguageType::English; }

  template <class T>
  T* Top() {
    // Gives null both when no popup is open and when another kind is on top, so it also tells
    // which screen has the front.
    return dynamic_cast<T*>(PopupOpener::I->GetPopupOnTop());
  }
  // Past the opening animation, so the panel stands where it will be clicked.
  void Settle() { Frames(40); }
  void ClickOn(engine::Component& element) { ClickOn(element.object()); }
  // A click lands where the element's rectangle is, so the layout is refreshed first. The frame
  // afterwards lets the click take effect before the caller checks anything.
  void ClickOn(engine::Object& element) {
    for (engine::Canvas* c : testsupport::SharedUiContext().canvases())
      c->Refresh();
    Click(element);
    Frame();
  }
  // The pointer is taken before the wait and is null if the roster did not come up on top.
  StaffPopup* OpenRoster() {
    PopupUtility::OpenStaffPopup(hub->staffScene);
    StaffPopup* roster = Top<StaffPopup>();
    Settle();
    return roster;
  }
  // A guard hired through the roster's add tile and the hire screen's button of the slot.
  GuardInfo HireThroughTheScreens(int slot) {
    // An open roster is reused, so a test can keep its own pointer to it and compare after the
    // hire.
    StaffPopup* roster = Top<StaffPopup>();
    if (!roster) roster = OpenRoster();
    EXPECT_NE(roster->GuardCard(), nullptr);
    ClickOn(*roster->GuardCard()->addButton);
    HireGuardPopup* hire = Top<HireGuardPopup>();
    EXPECT_NE(hire, nullptr);
    Settle();
    // Copied before the click, because the hire screen closes on it. A slot outside the list
    // throws here instead of reading past the end.
    const GuardInfo candidate = hire->generatedInfos.at(static_cast<std::size_t>(slot));
    ClickOn(*hire->hireButtons[static_cast<std::size_t>(slot)]);
    Settle();
    return candidate;
  }
  // Needs a guard in the model already, since the tile's background leads to that guard's screen;
  // the add button leads to hiring.
  GuardInfoPopup* OpenGuardScreen() {
    StaffPopup* roster = Top<StaffPopup>();
    if (!roster) roster = OpenRoster();
    ClickOn(*roster->GuardCard()->backgroundButton);
    GuardInfoPopup* screen = Top<GuardInfoPopup>();
    Settle();
    return screen;
  }
  // Counts every level up to the equipped one as owned: armour 2 gives true, true, true, false.
  // Level 0 is owned in any case.
  static GuardInfo Guard(int helmet, int armor, int weapon) {
    GuardInfo g;
    g.Type = StaffType::Guard;
    g.Name = "Gerd";
    g.Id = 7;
    g.Helmet = helmet;
    g.BodyArmor = armor;
    g.Weapon = weapon;
    g.IsHelmetBought = {true, helmet >= 1, helmet >= 2, helmet >= 3};
    g.IsBodyArmorBought = {true, armor >= 1, armor >= 2, armor >= 3};
    g.IsWeaponBought = {true, weapon >= 1, weapon >= 2, weapon >= 3};
    return g;
  }
  // Passes the difference to ChangeMoney: from 250 to 2000 adds 1750. It is booked as Bonuses,
  // which keeps it out of the sum of purchases a test makes later.
  void SetMoney(int money) {
    TavernModel::I()->ChangeMoney(money - TavernModel::I()->GetMoney(), SummaryItem::Bonuses);
  }

  TavernController* hub = nullptr;
};

// ---- Hiring ----------------------------------------------------------------------------------------

TEST_F(GuardScreensTest, TheGuardTileHiresACandidateForFreeAndThenShowsTheRenderedGuard) {
  // Game time is stopped, so the time of the week stored at the hire still equals the one read at
  // the end.
  TimeModel::I()->DayTimer = 100.0f;
  const int money = TavernModel::I()->GetMoney();
  // The counter's value before the hire becomes the new guard's Id; the hire then raises it by
  // one.
  const int hiredBefore = StaffModel::I()->PeopleHiredEver;
  Frames(120);  // the scene's uncover is over
  ClickOn(Named("StaffButton"));
  StaffPopup* roster = Top<StaffPopup>();
  ASSERT_NE(roster, nullptr);
  Settle();
  GuardPortrait* tile = roster->GuardCard();
  ASSERT_NE(tile, nullptr);
  EXPECT_TRUE(tile->addButton->object().activeSelf());
  EXPECT_TRUE(tile->notificationIcon->object().activeSelf());
  EXPECT_FALSE(tile->portraitImage->object().activeSelf());

  // Slot 1 instead of 0, so a screen that hired the first candidate whatever was clicked would
  // fail on name or body.
  const GuardInfo candidate = HireThroughTheScreens(1);
  EXPECT_EQ(Top<StaffPopup>(), roster) << "the hire screen closed";
  ASSERT_EQ(StaffModel::I()->GuardInfos.size(), 1u);
  const GuardInfo& hired = StaffModel::I()->GuardInfos[0];
  EXPECT_EQ(hired.Name, candidate.Name);
  EXPECT_EQ(hired.BodyId, candidate.BodyId);
  EXPECT_EQ(hired.Id, hiredBefore);
  EXPECT_FLOAT_EQ(hired.TimeOfWeekPassedBeforeEmployment, TimeModel::I()->TimePassedInThisWeek());
  EXPECT_EQ(StaffModel::I()->PeopleHiredEver, hiredBefore + 1);
  EXPECT_EQ(TavernModel::I()->GetMoney(), money) << "hiring a guard is free";

  EXPECT_EQ(roster->guardTitle->text(), LocalizationModel::GetText("staffPopup_guards") + " 1/1");
  // The card is asked for again after the hire, so the checks hold even if the roster has built a
  // new one.
  tile = roster->GuardCard();
  EXPECT_FALSE(tile->addButton->object().activeSelf());
  EXPECT_FALSE(tile->notificationIcon->object().activeSelf());
  ASSERT_TRUE(tile->portraitImage->object().activeSelf());
  ASSERT_NE(tile->portraitMaterial, nullptr);
  EXPECT_EQ(tile->portraitImage->renderTexture(), tile->portraitMaterial.get());
  // The guard's screen shows the renderer's texture itself. A tile sharing it would change its
  // picture whenever another guard is rendered.
  EXPECT_NE(tile->portraitMaterial.get(), Guard2DRenderer::I->renderTexture.get()) << "the tile's own copy";
  EXPECT_EQ(tile->nameLabel->text(), hired.Name);
  EXPECT_TRUE(tile->nameLabel->readOnly()) << "renamed nowhere the background is clickable";
}

TEST_F(GuardScreensTest, CandidatesAreTheSameAllDayAndNewTheNextEachWithOnePieceOfLevelOne) {
  // The date is fixed because the candidates depend on it: two openings on day 40 must agree and
  // day 41 must differ.
  TimeModel::I()->CurrentDateId = 40;
  PopupUtility::OpenHireGuardPopup(StaffType::Guard, nullptr);
  HireGuardPopup* first = Top<HireGuardPopup>();
  ASSERT_NE(first, nullptr);
  // A copy, since the popup that holds the list is closed before the comparison.
  const std::vector<GuardInfo> morning = first->generatedInfos;
  ASSERT_EQ(morning.size(), first->portraits.size());
  first->Close();
  Settle();
  PopupUtility::OpenHireGuardPopup(StaffType::Guard, nullptr);
  const std::vector<GuardInfo> evening = Top<HireGuardPopup>()->generatedInfos;
  ASSERT_EQ(evening.size(), morning.size());
  for (std::size_t i = 0; i < morning.size(); ++i) {
    EXPECT_EQ(evening[i].Name, morning[i].Name) << i;
    EXPECT_EQ(evening[i].BodyId, morning[i].BodyId) << i;
    EXPECT_EQ(evening[i].GetPower(), 1) << i;
    // The levels add up to 1, so exactly one of the three pieces is at level 1 and the other two
    // are at 0.
    EXPECT_EQ(evening[i].Helmet + evening[i].BodyArmor + evening[i].Weapon, 1) << i;
    EXPECT_EQ(evening[i].Salary, 30);
    // Nobody is hired in between, so all candidates carry the same Id, the one the next hire will
    // take.
    EXPECT_EQ(evening[i].Id, StaffModel::I()->PeopleHiredEver);
    for (const std::vector<bool>* bought :
         {&evening[i].IsHelmetBought, &evening[i].IsBodyArmorBought, &evening[i].IsWeaponBought})
      ASSERT_EQ(bought->size(), 4u);
    // Level 0 is owned from the start and level 1 only if it is the piece worn: a helmet gives
    // true, true, false, false, no helmet true, false, false, false.
    EXPECT_EQ(evening[i].IsHelmetBought, (std::vector<bool>{true, evening[i].Helmet == 1, false, false}));
    EXPECT_EQ(evening[i].IsWeaponBought, (std::vector<bool>{true, evening[i].Weapon == 1, false, false}));
  }
  // The slot's pictures show its equipment.
  HireGuardPopup* shown = Top<HireGuardPopup>();
  for (std::size_t i = 0; i < evening.size(); ++i) {
    EXPECT_EQ(shown->helmets[i]->sprite(),
              testsupport::SharedUiContext().sprite("GuardHelmets/" + std::to_string(evening[i].Helmet)));
    EXPECT_EQ(shown->weapons[i]->sprite(),
              testsupport::SharedUiContext().sprite("GuardWeapons/" + std::to_string(evening[i].Weapon)));
  }

  TimeModel::I()->CurrentDateId = 41;
  const std::vector<GuardInfo> tomorrow =
      HireGuardPopup::GenerateCandidates(static_cast<int>(morning.size()), StaffType::Guard);
  // Counts the slots where name and body both repeat. A name or a body alone may come back the
  // next day.
  int same = 0;
  for (std::size_t i = 0; i < morning.size(); ++i)
    same += tomorrow[i].Name == morning[i].Name && tomorrow[i].BodyId == morning[i].BodyId;
  EXPECT_EQ(same, 0);
}

TEST_F(GuardScreensTest, NoMoreCandidatesAreMadeThanThereAreNames) {
  const std::size_t names = StaffSettings::I()->MaleNames().size();
  // With an empty name list the check below would compare 0 with 0 and prove nothing.
  ASSERT_GT(names, 0u);
  EXPECT_EQ(HireGuardPopup::GenerateCandidates(static_cast<int>(names) + 5, StaffType::Guard).size(), names);
}

// ---- The guard screen --------------------------------------------------------------------------------

TEST_F(GuardScreensTest, TheChancesFollowThePowerAsTheNightIsDecided) {
  struct Case {
    int power;
    int medium;
    int high;
  };
  // The medium chance is a third per point of power, full at 3: 2 gives 66.7, shown as 67. The
  // high chance starts above 3 and is full at 27, so it is (power - 3) / 24: 4 gives 4.2, shown as
  // 4; 15 gives 50; 26 gives 95.8, shown as 96. The half at power 6, 12.5, comes out as 12.
  const Case cases[] = {{0, 0, 0},    {1, 33, 0},    {2, 67, 0},    {3, 100, 0},   {4, 100, 4},
                        {6, 100, 12}, {15, 100, 50}, {26, 100, 96}, {27, 100, 100}};
  for (const Case& c : cases) {
    EXPECT_EQ(GuardInfoPopup::MediumThreatChance(c.power), c.medium) << c.power;
    EXPECT_EQ(GuardInfoPopup::HighThreatChance(c.power), c.high) << c.power;
  }
}

TEST_F(GuardScreensTest, AFreshGuardsScreenShowsItsChancesPricesAndEquippedLevels) {
  HireThroughTheScreens(0);
  SetMoney(250);
  GuardInfoPopup* screen = OpenGuardScreen();
  ASSERT_NE(screen, nullptr);
  // A reference into the model's list, so it shows later changes but holds only while the list
  // itself is not resized.
  const GuardInfo& guard = StaffModel::I()->GuardInfos[0];
  EXPECT_EQ(screen->nameLabel->text(), guard.Name);
  EXPECT_EQ(screen->renderImage->renderTexture(), Guard2DRenderer::I->renderTexture.get());
  EXPECT_EQ(screen->threatLowLabel->text(),
            engine::Format(LocalizationModel::GetText("guardInfoPopup_lowThreat"), "100%"));
  // A new guard has one level-1 piece and so power 1: a third against a medium threat and nothing
  // against a high one.
  EXPECT_EQ(screen->threatMediumLabel->text(),
            engine::Format(LocalizationModel::GetText("guardInfoPopup_mediumThreat"), "33%"));
  EXPECT_EQ(screen->threatHighLabel->text(),
            engine::Format(LocalizationModel::GetText("guardInfoPopup_highThreat"), "0%"));
  // Owned levels show no price; the others their price, red above the money and gold within it.
  const VisualSettings& visuals = *VisualSettings::I();
  EXPECT_FALSE(screen->helmetPrices[0]->object().activeSelf());
  // Which piece the candidate wears is not fixed, so the expectation follows the guard: the
  // level-1 price is hidden only if that helmet is already owned.
  EXPECT_EQ(screen->helmetPrices[1]->object().activeSelf(), guard.Helmet != 1);
  ASSERT_TRUE(screen->armorPrices[2]->object().activeSelf());
  EXPECT_EQ(screen->armorPrices[2]->text(), "600<sprite index=0>");
  EXPECT_EQ(screen->armorPrices[2]->color(), visuals.Red);
  EXPECT_EQ(screen->weaponPrices[3]->text(), "2000<sprite index=0>");
  EXPECT_EQ(screen->helmetPrices[2]->color(), visuals.Red);
  // 250 pays a level-1 helmet or weapon (200), not a level-1 armour (300).
  engine::Text* affordable =
      guard.Weapon == 0 ? screen->weaponPrices[1].get() : screen->helmetPrices[1].get();
  // Without a weapon, the level-1 weapon is still for sale. With one, the weapon is the guard's
  // single piece, so the helmet is at 0 and its level 1 is for sale. Either way the label chosen
  // shows a price.
  EXPECT_EQ(affordable->color(), visuals.BuyGoldColor);
  // A guard wearing the level-1 armour owns it, so there is no price to check.
  if (guard.BodyArmor == 0) {
    EXPECT_EQ(screen->armorPrices[1]->color(), visuals.Red);
  }
  // The screen follows the money while it is open.
  SetMoney(5000);
  // The price of 600 was red at 250 and turns gold without the screen being opened again.
  EXPECT_EQ(screen->armorPrices[2]->color(), visuals.BuyGoldColor);
  // The equipped level's button is opaque, the others half faded.
  EXPECT_FLOAT_EQ(screen->helmets[static_cast<std::size_t>(guard.Helmet)]->colors().normalColor.a, 1.0f);
  EXPECT_FLOAT_EQ(screen->helmets[static_cast<std::size_t>(guard.Helmet)]->colors().highlightedColor.a, 1.0f);
  // 3 minus the level is always another level, since 3 is odd: 0 checks button 3 and 1 checks
  // button 2.
  EXPECT_FLOAT_EQ(screen->helmets[static_cast<std::size_t>(3 - guard.Helmet)]->colors().normalColor.a, 0.5f);
  EXPECT_FLOAT_EQ(screen->helmets[static_cast<std::size_t>(3 - guard.Helmet)]->colors().highlightedColor.a,
                  0.85f);
}

TEST_F(GuardScreensTest, ALevelThreeHelmetIsBoughtFromLevelZeroAndSwitchingBackIsFree) {
  // The level-1 weapon gives a power of 1 that stays the same while the helmet changes.
  StaffModel::I()->AddNewStaff(Guard(0, 0, 1));
  SetMoney(2000);
  GuardInfoPopup* screen = OpenGuardScreen();
  ASSERT_NE(screen, nullptr);
  ClickOn(*screen->helmets[3]);
  const GuardInfo& guard = StaffModel::I()->GuardInfos[0];
  // The level-3 helmet costs 1400 and leaves 600 of the 2000.
  EXPECT_EQ(TavernModel::I()->GetMoney(), 600);
  EXPECT_EQ(guard.Helmet, 3);
  // Levels can be skipped, and the skipped ones stay unowned: 1 and 2 are still false, and the
  // price of 2 still shows.
  EXPECT_EQ(guard.IsHelmetBought, (std::vector<bool>{true, false, false, true}));
  // The level-3 helmet counts 9 and the level-1 weapon 1. The high chance follows as (10 - 3) /
  // 24, or 29 percent.
  EXPECT_EQ(guard.GetPower(), 10);
  EXPECT_FALSE(screen->helmetPrices[3]->object().activeSelf());
  EXPECT_TRUE(screen->helmetPrices[2]->object().activeSelf());
  EXPECT_EQ(screen->threatHighLabel->text(),
            engine::Format(LocalizationModel::GetText("guardInfoPopup_highThreat"), "29%"));
  // Adds up the day's Purchases alone; the money from SetMoney sits under Bonuses. Spending is
  // booked as a negative value.
  int purchases = 0;
  for (const auto& item : StatsModel::I()->Today().FinancialItems)
    if (item.ItemType == SummaryItem::Purchases) purchases += item.Value;
  EXPECT_EQ(purchases, -1400);

  ClickOn(*screen->helmets[0]);
  EXPECT_EQ(TavernModel::I()->GetMoney(), 600) << "owned levels are free";
  EXPECT_EQ(guard.Helmet, 0);
  EXPECT_EQ(guard.GetPower(), 1);
  // Taking the helmet off kept it owned, so putting it on again costs nothing either.
  ClickOn(*screen->helmets[3]);
  EXPECT_EQ(TavernModel::I()->GetMoney(), 600);
  EXPECT_EQ(guard.Helmet, 3);
}

TEST_F(GuardScreensTest, WithoutTheMoneyALevelShowsTheWarningAndNothingChanges) {
  StaffModel::I()->AddNewStaff(Guard(1, 0, 0));
  // One less than the 600 of the level-2 armour, so the test sits right at the limit.
  SetMoney(599);
  GuardInfoPopup* screen = OpenGuardScreen();
  ASSERT_NE(screen, nullptr);
  // A copy, not a reference, or it would change along with the model and the comparison could
  // never fail.
  const GuardInfo before = StaffModel::I()->GuardInfos[0];
  ClickOn(*screen->armors[2]);
  auto* message = Top<MessagePopup>();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->messageLabel->text(), LocalizationModel::GetText("guardInfoPopup_noMoneyForEquipment"));
  EXPECT_EQ(message->titleLabel->text(), LocalizationModel::GetText("messagePopup_warningTitle"));
  const GuardInfo& after = StaffModel::I()->GuardInfos[0];
  EXPECT_EQ(after.BodyArmor, before.BodyArmor);
  EXPECT_EQ(after.IsBodyArmorBought, before.IsBodyArmorBought);
  EXPECT_EQ(TavernModel::I()->GetMoney(), 599);
}

TEST_F(GuardScreensTest, DismissalAsksFirstThenRemovesTheGuardAndTheRosterOffersTheAddTileAgain) {
  StaffModel::I()->AddNewStaff(Guard(2, 0, 0));
  StaffModel::I()->AddNewStaff(Guard(0, 0, 0));
  // Guard() gives both guards the Id 7; the second gets its own so that the one left over can be
  // recognised.
  StaffModel::I()->GuardInfos[1].Id = 8;
  StaffPopup* roster = OpenRoster();
  GuardInfoPopup* screen = OpenGuardScreen();
  ASSERT_NE(screen, nullptr);
  ClickOn(*screen->dismissButton);
  auto* ask = Top<AreYouSurePopup>();
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->messageLabel->text(), LocalizationModel::GetText("guardInfoPopup_fire"));
  Settle();
  ASSERT_NE(ask->transform().Find("Holder/NoButton"), nullptr);
  Click(ask->transform().Find("Holder/NoButton")->object());
  Frame();
  Settle();
  // Answering no keeps both guards and brings back the same guard screen, not a new one.
  EXPECT_EQ(StaffModel::I()->GuardInfos.size(), 2u);
  EXPECT_EQ(Top<GuardInfoPopup>(), screen);

  ClickOn(*screen->dismissButton);
  Settle();
  // The first question was answered and closed, so the second click's popup has to be fetched
  // anew.
  ask = Top<AreYouSurePopup>();
  ASSERT_NE(ask, nullptr);
  ASSERT_NE(ask->transform().Find("Holder/YesButton"), nullptr);
  Click(ask->transform().Find("Holder/YesButton")->object());
  Frame();
  Settle();
  ASSERT_EQ(StaffModel::I()->GuardInfos.size(), 1u);
  EXPECT_EQ(StaffModel::I()->GuardInfos[0].Id, 8) << "only the guard shown goes";
  EXPECT_EQ(Top<StaffPopup>(), roster) << "the guard screen closed";
  StaffModel::I()->GuardInfos.clear();
  // The list was emptied directly, so the open roster has to be told before it shows the add tile.
  StaffModel::I()->OnStaffUpdated();
  EXPECT_TRUE(roster->GuardCard()->addButton->object().activeSelf());
  EXPECT_EQ(roster->guardTitle->text(), LocalizationModel::GetText("staffPopup_guards") + " 0/1");
}

TEST_F(GuardScreensTest, ARenameKeepsATrimmedNameAndRefusesEmptyLongOrControlText) {
  StaffModel::I()->AddNewStaff(Guard(0, 0, 0));
  StaffPopup* roster = OpenRoster();
  GuardPortrait* tile = roster->GuardCard();
  struct Case {
    const char* typed;
    const char* kept;
  };
  // The cases run in order on one guard. The first sets Brann with its spaces trimmed, and each
  // refused text must then leave Brann in place: empty, blank, a control character, markup and 26
  // letters. The accented name comes last because it is accepted and replaces Brann.
  const Case cases[] = {{"  Brann  ", "Brann"},  {"", "Brann"},
                        {"   ", "Brann"},        {"Ulf\x01", "Brann"},
                        {"<b>Ulf</b>", "Brann"}, {"Abcdefghijklmnopqrstuvwxyz", "Brann"},
                        {"Ásgeir", "Ásgeir"}};
  for (const Case& c : cases) {
    // The handler is called directly with the text, without typing. Model and label are both
    // checked, because after a refusal the field has to show the kept name again.
    tile->OnEndEdit(c.typed);
    EXPECT_EQ(StaffModel::I()->GuardInfos[0].Name, c.kept) << c.typed;
    EXPECT_EQ(tile->nameLabel->text(), c.kept) << c.typed;
  }
}

// ---- Text fit --------------------------------------------------------------------------------------

TEST_F(GuardScreensTest, EveryTextOfTheGuardScreensFitsInAllTwelveLanguages) {
  GuardInfo guard = Guard(0, 1, 0);
  // A long name puts the name labels to the test as well as the translated texts.
  guard.Name = "Wolfhardt Eisenbrecher";
  StaffModel::I()->AddNewStaff(guard);
  SetMoney(100000);
  for (LanguageType language : testsupport::AllLanguages()) {
    // The language is switched before the popups open, so they are built with its texts.
    testsupport::UseLanguage(language);
    PopupUtility::OpenStaffPopup(hub->staffScene);
    PopupUtility::OpenHireGuardPopup(StaffType::Guard, nullptr);
    PopupUtility::OpenGuardInfoPopup(StaffModel::I()->GuardInfos[0]);
    Frames(40);
    for (const testsupport::WindowSize size : testsupport::WindowSizes()) {
      testsupport::UseWindowSize(runtime, size);
      // The two screens lie on top of each other, so they are looked up by type; Top would reach
      // only the upper one.
      for (Popup* popup : {static_cast<Popup*>(runtime.FindObjectOfType<HireGuardPopup>()),
                           static_cast<Popup*>(runtime.FindObjectOfType<GuardInfoPopup>())})
        EXPECT_THAT(testsupport::ScreenProblems(popup->object()), testing::IsEmpty())
            << popup->name() << " at " << size.name << " in " << static_cast<int>(language);
    }
    // Takes in every open popup, the roster included, at the last window size set by the loop
    // above.
    for (Popup* popup : runtime.FindObjectsOfType<Popup>())
      EXPECT_THAT(testsupport::LabelsThatDoNotFit(popup->object()), testing::IsEmpty())
          << popup->name() << " in " << static_cast<int>(language);
    while (PopupOpener::I->GetPopupOnTop())
      PopupOpener::I->ClosePopupOnTop();
    // The closing has to be over before the next language, or the searches by type could find the
    // popups of this one.
    Frames(40);
  }
}

}  // namespace
