// Every label of the HUD and of the popups built here, filled with its texts, fits its box in each of
// the twelve languages (tests/support/TextFit.h measures with the text layout).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/building/PropShopController.h"
#include "game/building/StructureShopController.h"
#include "game/characters/service/BarShop.h"
#include "game/core/AllSavableModels.h"
#include "game/core/LocalizationModel.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/TavernController.h"
#include "game/publisher/PublisherPlatform.h"
#include "game/ui/NotificationCenter.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/TextFormat.h"
#include "game/ui/UiController.h"
#include "tests/support/SceneTestFixture.h"
#include "tests/support/TextFit.h"

namespace {

using testing::IsEmpty;

// The parameter is the language, so each test below runs once per language and every failure
// belongs to a single one.
class TextFitTest : public testsupport::SceneTest, public testing::WithParamInterface<LanguageType> {
 protected:
  // Loads the tavern in the tested language. Finished tutorial, language and money are all set
  // after the new game and before the scene loads, so the labels start out with them.
  void ShowTavern() {
    AllSavableModels::NewGame(false);
    TutorialModel::I()->IsFinished = true;
    testsupport::UseLanguage(GetParam());
    // The largest figures the header shows.
    TavernModel::I()->ChangeMoney(987654, SummaryItem::Bonuses);
    runtime.LoadSceneNow(SceneIndices::Tavern);
    // Tests that open a shop or the bar panel set this back to false before they click.
    TimeModel::I()->IsWaitingForNewDay = true;
    Frames(40);
  }
  // Null when there is no opener, so callers assert the result before they measure it.
  Popup* Top() { return PopupOpener::I ? PopupOpener::I->GetPopupOnTop() : nullptr; }
};

TEST_P(TextFitTest, TheHudAndItsWarnings) {
  ShowTavern();
  ASSERT_NE(UiController::I, nullptr);
  for (const testsupport::WindowSize size : testsupport::WindowSizes()) {
    testsupport::UseWindowSize(runtime, size);
    // The problems come back as a list, and the matcher prints its contents on failure. The
    // message only has to add the window size.
    EXPECT_THAT(testsupport::ScreenProblems(Named("HUD")), IsEmpty()) << size.name;
  }
  // A window taller than 4:3 shrinks the interface rather than crowding the top row.
  testsupport::UseWindowSize(runtime, {1024, 1366, "1024x1366"});
  EXPECT_THAT(testsupport::ScreenProblems(Named("HUD")), IsEmpty()) << "1024x1366";
  // Leaves the tall window again, so the plaques and warnings below are measured at one of the
  // regular sizes.
  testsupport::UseWindowSize(runtime, testsupport::WindowSizes()[1]);

  // The header plaques keep their text on the parchment, inside the wooden frame (20 units), also
  // for the longest money text, a sandbox's "infinity".
  TavernModel::I()->IsSandbox = true;
  // The sandbox flag was set directly on the model, so the label is given its new text by hand
  // before the plaques are measured.
  UiController::I->moneyLabel->set_text(UiController::MoneyText());
  Frame();
  for (const char* plaque : {"Money", "Prestige", "Clock", "GuestsCounter"}) {
    const engine::Rect panel = Named(plaque).GetComponent<engine::RectTransform>()->worldRect();
    engine::Text* label = Named(plaque).GetComponentInChildren<engine::Text>();
    ASSERT_NE(label, nullptr) << plaque;
    const engine::Rect box = label->rectTransform().worldRect();
    // The frame is 20 units in the panel's own coordinates, while the boxes are in world
    // coordinates. World width over own width converts between them: a panel 200 wide that covers
    // 100 has a frame of 10. The 0.01 taken off absorbs float error.
    const float frame =
        20 * (panel.width / Named(plaque).GetComponent<engine::RectTransform>()->rect().width) - 0.01f;
    EXPECT_GE(box.xMin() - panel.xMin(), frame) << plaque;
    EXPECT_GE(panel.xMax() - box.xMax(), frame) << plaque;
    EXPECT_GE(box.yMin() - panel.yMin(), frame) << plaque;
    EXPECT_GE(panel.yMax() - box.yMax(), frame) << plaque;
    // FitProblem describes what is wrong and returns an empty text when the label fits. Comparing
    // with "" puts that description into the failure output.
    EXPECT_EQ(testsupport::FitProblem(*label), "") << plaque;
  }
  // Ends the sandbox, so the checks that follow run on an ordinary game again.
  TavernModel::I()->IsSandbox = false;

  // Each warning with its longest argument in a row; the count lines.
  NotificationCenter* center = UiController::I->notificationCenter.get();
  ASSERT_NE(center, nullptr);
  // One row stands in for all of them: each warning is measured in this label without having to
  // bring about its cause in the tavern.
  engine::Text& row = *center->notificationRenderers[0]->label;
  row.object().SetActive(true);
  const std::string name = "Bartholomew Fitzgerald";
  const std::vector<std::string> warnings = {TextFormat::Text("notification_barEmpty", 6),
                                             TextFormat::Text("notification_staffUnhappy", name),
                                             TextFormat::Text("notification_crateEmpty", 6),
                                             LocalizationModel::GetText("notification_noBookshelf"),
                                             LocalizationModel::GetText("notification_menuEmpty"),
                                             LocalizationModel::GetText("notification_noKitchenCounter"),
                                             LocalizationModel::GetText("notification_noPlateShelf"),
                                             LocalizationModel::GetText("notification_noCrate")};
  for (const std::string& text : warnings)
    EXPECT_EQ(testsupport::FitProblemWith(row, text), "");
  EXPECT_EQ(testsupport::FitProblemWith(*center->bonusNotificationsCount,
                                        TextFormat::Text("notification_extraNotifications", 99)),
            "");
  EXPECT_EQ(testsupport::FitProblemWith(*center->totalNotifications,
                                        TextFormat::Text("notification_numberOfWarnings", 99)),
            "");
  // The guests header during a party and at the cap.
  engine::Text& guests = *UiController::I->peoplePerMinuteLabel;
  // The text is put together here because no party is running. All three kinds of guest are at
  // their cap, which makes the second line as wide as the counters get.
  EXPECT_EQ(
      testsupport::FitProblemWith(guests, "<size=18>" + LocalizationModel::GetText("header_guestsToGo") +
                                              "</size>\n12/12<sprite index=5> 12/12<sprite index=2> "
                                              "3/3<sprite index=3>"),
      "");
  // The thief night's skip button.
  engine::Object* skip = UiController::I->SkipButton();
  ASSERT_NE(skip, nullptr);
  // No thief night is played, so the button is switched on by hand for the measurement and off
  // again afterwards.
  skip->SetActive(true);
  Frame();
  engine::Text* skipLabel = skip->GetComponentInChildren<engine::Text>();
  ASSERT_NE(skipLabel, nullptr);
  // Makes sure the button carries the text of the tested language. Otherwise the fit check could
  // pass on a text in another one.
  EXPECT_EQ(skipLabel->text(), LocalizationModel::GetText("thief_skip"));
  EXPECT_EQ(testsupport::FitProblem(*skipLabel), "");
  skip->SetActive(false);
}

// Puts the hire button and the coin button on screen together with the message, because they have
// to share the window with it and with the HUD.
TEST_P(TextFitTest, TheVideoRewardButtonsAndTheCoinButtonBesideTheMessage) {
  PublisherPlatform ads(PublisherPlatform::Ads::Simulated);
  ads.Install(runtime);
  // The preference and the simulated ads are in place before the tavern loads. The assertion on
  // the hire button then proves that it shows, so the measurements cannot pass on a hidden one.
  services.prefs().SetInt("HireTime1", 2);
  ShowTavern();
  Frame();
  ASSERT_TRUE(Named("HireWaitressButton").activeInHierarchy());
  PopupUtility::OpenNotEnoughMoneyPopup();
  Frames(35);
  ASSERT_TRUE(Named("AddMoneyVideoButton").activeInHierarchy());
  for (const testsupport::WindowSize size : testsupport::WindowSizes()) {
    testsupport::UseWindowSize(runtime, size);
    EXPECT_THAT(testsupport::ScreenProblems(Named("HUD")), IsEmpty()) << size.name;
    EXPECT_THAT(testsupport::ScreenProblems(Named("RewardButtons")), IsEmpty()) << size.name;
    // The reward canvas is checked for two things only: labels that do not fit and parts cut off
    // by the window edge.
    EXPECT_THAT(testsupport::LabelsThatDoNotFit(Named("RewardCanvas")), IsEmpty()) << size.name;
    EXPECT_THAT(testsupport::PartsCutByTheWindow(Named("RewardCanvas")), IsEmpty()) << size.name;
  }
}

// Goes through the HUD button as a player would and measures only after the camera has travelled.
// The assertion that the shop is active keeps a shop that failed to open from passing as free of
// problems.
TEST_P(TextFitTest, ThePropShopWithItsTabsItemsAndOverlayToggles) {
  ShowTavern();
  TimeModel::I()->IsWaitingForNewDay = false;
  UiController::I->OnDinningRoomButtonClick();
  Frames(90);  // the camera has arrived, the shop is open
  engine::Object& shop = Named("PropShop");
  ASSERT_TRUE(shop.activeInHierarchy());
  // A sample of the tabs, each measured at every window size.
  for (int tab : {0, 2, 4}) {
    shop.GetComponent<PropShopController>()->SelectTab(tab);
    for (const testsupport::WindowSize size : testsupport::WindowSizes()) {
      testsupport::UseWindowSize(runtime, size);
      EXPECT_THAT(testsupport::ScreenProblems(shop), IsEmpty()) << size.name << ", tab " << tab;
    }
  }
}

TEST_P(TextFitTest, TheStructureShopWithEveryTab) {
  ShowTavern();
  TimeModel::I()->IsWaitingForNewDay = false;
  UiController::I->OnBuildButtonClick();
  Frames(90);  // the camera has arrived, the shop is open
  engine::Object& shop = Named("StructureShop");
  ASSERT_TRUE(shop.activeInHierarchy());
  // The controller is looked up through the shop's children, and its absence fails the test before
  // a tab is selected.
  auto* structures = shop.GetComponentInChildren<StructureShopController>(true);
  ASSERT_NE(structures, nullptr);
  for (int tab : {0, 1, 2}) {
    structures->SelectTab(tab);
    Frame();
    for (const testsupport::WindowSize size : testsupport::WindowSizes()) {
      testsupport::UseWindowSize(runtime, size);
      EXPECT_THAT(testsupport::ScreenProblems(shop), IsEmpty()) << size.name << ", tab " << tab;
    }
  }
}

TEST_P(TextFitTest, TheBarPanel) {
  ShowTavern();
  TimeModel::I()->IsWaitingForNewDay = false;
  TavernController* tavern = TavernController::tavernController.get();
  ASSERT_NE(tavern, nullptr);
  // The panel belongs to a bar, so the new game has to come with at least one. Calling front() on
  // an empty list would be undefined.
  ASSERT_FALSE(tavern->InstantiatedBars.empty());
  UiController::I->OnBarClick(tavern->InstantiatedBars.front());
  Frames(90);  // the camera has arrived, the panel is open
  engine::Object& panel = Named("BarShop");
  ASSERT_TRUE(panel.activeInHierarchy());
  for (const testsupport::WindowSize size : testsupport::WindowSizes()) {
    testsupport::UseWindowSize(runtime, size);
    EXPECT_THAT(testsupport::ScreenProblems(panel), IsEmpty()) << size.name;
    // Each barrel row is also measured on its own, in addition to the check of the whole panel.
    for (auto* row : panel.GetComponentsInChildren<BarrelItemRenderer>())
      EXPECT_THAT(testsupport::LabelsThatDoNotFit(row->object()), IsEmpty()) << size.name;
  }
}

// Does not use ShowTavern, since the menu is a scene of its own. The save has to exist and the
// language has to be set before that scene loads.
TEST_P(TextFitTest, TheMainMenu) {
  AllSavableModels::NewGame(false);
  EXPECT_TRUE(AllSavableModels::I->Save(true));  // Continue shows
  testsupport::UseLanguage(GetParam());
  runtime.LoadSceneNow(SceneIndices::MainMenuName);
  Frames(40);
  for (const testsupport::WindowSize size : testsupport::WindowSizes()) {
    testsupport::UseWindowSize(runtime, size);
    EXPECT_THAT(testsupport::ScreenProblems(Named("Canvas")), IsEmpty()) << size.name;
  }
}

// Fills the summary with one booking of each kind and with large figures, then measures the small
// popups one after another in the same tavern.
TEST_P(TextFitTest, TheSummaryWithEveryBookingAndTheSmallPopups) {
  ShowTavern();
  std::vector<DayFinancialData> days = StatsModel::I()->DayFinancialData;
  DayFinancialData& today = days.back();
  today.FinancialItems.clear();
  for (SummaryItem item : engine::EnumValues<SummaryItem>()) {
    // None has no display name, and asking for it throws, so it must not reach the popup.
    if (item == SummaryItem::None) continue;
    // This list decides the sign and with it the column. A new kind of booking is picked up by the
    // loop automatically but counts as an expense until it is added here.
    const bool income = item == SummaryItem::DrinksSold || item == SummaryItem::FoodSold ||
                        item == SummaryItem::Bonuses || item == SummaryItem::RoomProfit ||
                        item == SummaryItem::Adventures;
    today.FinancialItems.emplace_back(item, income ? 12345 : -6789);
  }
  today.TotalDrinksServedToday = 999;
  // Count and time are set together because an average without any time shows nothing. Dividing by
  // the same 999 brings back 123.4, a figure with three digits before the point.
  today.TotalTimeForDrinksServeToday = 999 * 123.4f;
  today.TotalFoodServedToday = 999;
  today.TotalTimeForFoodServeToday = 999 * 123.4f;
  today.TotalTakeFoodOrderToday = 999;
  today.TotalTimeForTakeFoodOrderToday = 999 * 123.4f;
  today.TotalFoodPreparedToday = 999;
  today.TotalTimeForFoodPrepareToday = 999 * 123.4f;
  today.CustomersServedCommon = 9999;
  today.CustomersServedRare = 999;
  today.CustomersServedGold = 999;
  today.CustomersServedRoyal = 999;
  today.TotalSeats = 999;
  // The occupancy is a share of one, so this is a full house, the widest percentage.
  today.AverageOccupancy = 1;
  PopupUtility::OpenSummaryPopup(days, 0, -1, true);
  Frames(35);
  Popup* summary = Top();
  ASSERT_NE(summary, nullptr);
  for (const testsupport::WindowSize size : testsupport::WindowSizes()) {
    testsupport::UseWindowSize(runtime, size);
    EXPECT_THAT(testsupport::ScreenProblems(summary->object()), IsEmpty()) << size.name;
  }
  // Closed before the messages open, so that Top() gives the message in the loop below.
  summary->Close();

  struct Message {
    const char* title;
    const char* text;
  };
  for (const Message m : {Message{"messagePopup_notEnoughTitle", "messagePopup_notEnoughMoney"},
                          Message{"messagePopup_infoTitle", "messagePopup_beachNoWalls"},
                          Message{"messagePopup_infoTitle", "guestsToGo_popupExplanation"}}) {
    // The last argument opens the message at once. The frames after it let the opening finish
    // before anything is measured.
    PopupUtility::OpenMessagePopup(LocalizationModel::GetText(m.title), LocalizationModel::GetText(m.text),
                                   true);
    Frames(35);
    ASSERT_NE(Top(), nullptr);
    for (const testsupport::WindowSize size : testsupport::WindowSizes()) {
      testsupport::UseWindowSize(runtime, size);
      EXPECT_THAT(testsupport::ScreenProblems(Top()->object()), IsEmpty()) << m.text << " at " << size.name;
    }
    Top()->Close();
  }
  auto* confirm =
      dynamic_cast<AreYouSurePopup*>(PopupOpener::I->OpenPopup(PopupTemplates::AreYouSurePopup()));
  ASSERT_NE(confirm, nullptr);
  // The action stays empty because the test never confirms; only the text matters here.
  confirm->Setup(LocalizationModel::GetText("messagePopup_beachNoWalls"), {});
  // Opened on top of the question, so one wait serves both popups. The question is then measured
  // through its own pointer and the help through Top(), both at the last window size used above.
  PopupUtility::OpenHelpPopup();
  Frames(35);
  EXPECT_THAT(testsupport::LabelsThatDoNotFit(confirm->object()), IsEmpty());
  ASSERT_NE(Top(), nullptr);
  EXPECT_THAT(testsupport::LabelsThatDoNotFit(Top()->object()), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, TextFitTest, testing::ValuesIn(testsupport::AllLanguages()),
                         [](const testing::TestParamInfo<LanguageType>& info) {
                           // Names each run after its language instead of an index, so a failure
                           // in Korean, for example, would end in "/Korean".
                           return std::string(engine::EnumName(info.param));
                         });

}  // namespace
