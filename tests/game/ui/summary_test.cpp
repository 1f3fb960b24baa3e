// The end-of-day summary: the figures of the day's statistics, the chart, the day and tab buttons and
// the list of angry customers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/AllSavableModels.h"
#include "game/core/LocalizationModel.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernModel.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SceneInterface.h"
#include "game/ui/SoundManager.h"
#include "game/ui/SummaryPopup.h"
#include "game/ui/TextFormat.h"
#include "game/ui/Tooltips.h"
#include "tests/support/SceneTestFixture.h"

namespace {

// Each test gets a new game and an interface created without loading the tavern scene. Popups are
// opened through PopupUtility and reached through ui.popupOpener.
class SummaryTest : public testsupport::SceneTest {
 protected:
  SummaryTest() {
    AllSavableModels::NewGame(false);
    ui = SceneInterface::Create(runtime, "");
    Frame();
  }
  // Opens the summary at once, so it can be taken from the top of the opener before a frame has
  // passed. The cast gives null when another kind of popup is on top, which is why callers assert
  // the result before using it. The defaults show the first tab with no customer chosen.
  SummaryPopup* Open(std::vector<DayFinancialData> days, int tab = 0, int customer = -1) {
    PopupUtility::OpenSummaryPopup(std::move(days), tab, customer, true);
    auto* popup = dynamic_cast<SummaryPopup*>(ui.popupOpener->GetPopupOnTop());
    Frames(35);  // opened
    return popup;
  }
  static std::string Text(const engine::Handle<engine::Text>& label) {
    return label ? label->text() : "<none>";
  }

  SceneInterface ui;
};

TEST_F(SummaryTest, ShowsExactlyTheDaysFiguresOfTheStatistics) {
  TavernModel& tavern = *TavernModel::I();
  tavern.ChangeMoney(120, SummaryItem::DrinksSold);
  tavern.ChangeMoney(45, SummaryItem::FoodSold);
  tavern.ChangeMoney(-200, SummaryItem::Purchases);
  tavern.ChangeMoney(-30, SummaryItem::Salaries);
  // A reference into the model: the figures written here are the ones the popup receives below.
  // The copy taken afterwards is what the labels are compared with.
  DayFinancialData& today = StatsModel::I()->Today();
  today.TotalDrinksServedToday = 12;
  // 87 seconds over 12 drinks average exactly 7.25. A float holds that value exactly, so one
  // decimal is a true tie, and the expected "7.2" pins the rounding to the even digit.
  today.TotalTimeForDrinksServeToday = 12 * 7.25f;
  // Three meals are served but no time is recorded for them. The count still appears beside the
  // food income, while the label for the average serving time stays empty.
  today.TotalFoodServedToday = 3;
  today.CustomersServedCommon = 9;
  today.CustomersServedRare = 2;
  today.CustomersServedGold = 1;
  today.TotalSeats = 14;
  today.AverageOccupancy = 0.4567f;
  const DayFinancialData day = today;

  SummaryPopup* popup = Open(StatsModel::I()->DayFinancialData);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->selectedData.DateId, day.DateId);
  // 120 + 45 - 200 - 30 = -65, and a loss is written in red.
  EXPECT_EQ(Text(popup->totalIncomeForDayLabel),
            TextFormat::Text("summaryPopup_totalIncomeForDate", day.HumanReadableDate()) +
                ": <color=#FF1111>-65</color><sprite index=0>");
  // The counts in the names, 12 and 3, come from the served totals and not from the money booked.
  EXPECT_EQ(Text(popup->positiveIncomeNames), "-" + TextFormat::Text("summaryPopup_reason_drinksSold", 12) +
                                                  "\n-" +
                                                  TextFormat::Text("summaryPopup_reason_foodSold", 3) + "\n");
  // Names and values are two separate labels. Both end each entry with a line break, so an amount
  // stays level with its name only while both list the same items in the same order.
  EXPECT_EQ(Text(popup->positiveIncomeValues), "+120<sprite index=0>\n+45<sprite index=0>\n");
  EXPECT_EQ(Text(popup->negativeIncomeNames),
            "-" + LocalizationModel::GetText("summaryPopup_reason_purchases") + "\n-" +
                LocalizationModel::GetText("summaryPopup_reason_salaries") + "\n");
  EXPECT_EQ(Text(popup->negativeIncomeValues), "-200<sprite index=0>\n-30<sprite index=0>\n");
  EXPECT_EQ(Text(popup->commonCustomersLabel), "<sprite index=1> - 9");
  EXPECT_EQ(Text(popup->rareCustomersLabel), "<sprite index=5> - 2");
  EXPECT_EQ(Text(popup->goldCustomersLabel), "<sprite index=2> - 1");
  // No royal guest was set, and the line still shows a zero instead of disappearing.
  EXPECT_EQ(Text(popup->royalCustomersLabel), "<sprite index=3> - 0");
  EXPECT_EQ(Text(popup->totalSeatsLabel), TextFormat::Text("summaryPopup_totalSeats", 14));
  EXPECT_EQ(Text(popup->averageOccupancyLabel), TextFormat::Text("summaryPopup_averageOccupancy", "45.7"));
  EXPECT_EQ(Text(popup->averageTimeDrinkServe), TextFormat::Text("summaryPopup_serveDrinks", "7.2"));
  // Food figures without any time show nothing.
  EXPECT_EQ(Text(popup->averageTimeTakeFoodOrder), "");
  EXPECT_EQ(Text(popup->averageTimePrepareFood), "");
  EXPECT_EQ(Text(popup->averageTimeFoodServe), "");
  // The chart: eight days, today selected, the axis from the largest day.
  EXPECT_EQ(Text(popup->chartValues[0]), "230");
  // Income adds up to 165 and expenses to 230. The larger side sets the scale for both directions,
  // so the axis runs from 230 through 115 down to -230.
  EXPECT_EQ(Text(popup->chartValues[1]), "115");
  EXPECT_EQ(Text(popup->chartValues[4]), "-230");
  ChartBarRenderer* last = popup->chartBars[7].get();
  ASSERT_NE(last, nullptr);
  // Both bars share one scale: income fills 165 / 230, about 0.72, while the expenses that set the
  // scale fill their bar completely.
  EXPECT_NEAR(last->positiveBar->fillAmount(), 165.0f / 230.0f, 1e-5);
  EXPECT_FLOAT_EQ(last->negativeBar->fillAmount(), 1.0f);
  EXPECT_FLOAT_EQ(last->positiveBar->color().a, 1.0f);
  EXPECT_FLOAT_EQ(popup->chartBars[0]->positiveBar->color().a, 0.2f);
  EXPECT_FALSE(popup->chartBars[0]->button->interactable()) << "a day without bookings";
  // A day without bookings has its zero in red here, whereas TotalIncomeLine writes a zero in
  // grey.
  EXPECT_EQ(Text(popup->chartBars[0]->dateAndIncomeText),
            popup->dataList[0].HumanReadableDate() + "\n<color=#FF1111>0</color><sprite index=0>");
  EXPECT_EQ(Text(popup->dayButtonLabels[7]), day.HumanReadableDate());
  EXPECT_NE(popup->customersTooltip->infoLeft.find("<sprite index=5>"), std::string::npos);
}

// Compares rectangles instead of texts: in each of the chart's columns the label has to lie wholly
// above or wholly below both bars.
TEST_F(SummaryTest, EachDaysLabelStandsClearOfItsBarsSoTheSelectedDayStaysReadable) {
  // The selected day (today) earns and spends the most: both its bars are full and opaque.
  TavernModel::I()->ChangeMoney(900, SummaryItem::DrinksSold);
  TavernModel::I()->ChangeMoney(-900, SummaryItem::Purchases);
  SummaryPopup* popup = Open(StatsModel::I()->DayFinancialData);
  ASSERT_NE(popup, nullptr);
  for (engine::Canvas* c : testsupport::SharedUiContext().canvases())
    c->Refresh();
  for (const auto& handle : popup->chartBars) {
    ChartBarRenderer* bar = handle.get();
    ASSERT_NE(bar, nullptr);
    const engine::Rect label = bar->dateAndIncomeText->rectTransform().worldRect();
    for (const engine::Image* fill : {bar->positiveBar.get(), bar->negativeBar.get()}) {
      const engine::Rect r = fill->rectTransform().worldRect();
      // Half a unit of overlap is tolerated. With a bar from 10 to 50, a label may start at 49.5
      // or end at 10.5.
      EXPECT_TRUE(label.yMin() >= r.yMax() - 0.5f || label.yMax() <= r.yMin() + 0.5f)
          << "label " << label.yMin() << ".." << label.yMax() << ", bar " << r.yMin() << ".." << r.yMax();
    }
  }
  // Confirms the setup: 900 earned against a scale of 900 fills the bar, so the selected day was
  // tested at full height.
  EXPECT_FLOAT_EQ(popup->chartBars.back()->positiveBar->fillAmount(), 1.0f);
}

TEST_F(SummaryTest, AxisLabelsRoundHalvesToEven) {
  using Axis = std::array<std::string, 5>;
  // Half of 5 is 2.5, which goes to the even 2. Half of 7 is 3.5, which goes to the even 4.
  // Rounding halves upwards would give 3 in the first case.
  EXPECT_EQ(SummaryPopup::AxisLabels(5), (Axis{"5", "2", "0", "-2", "-5"}));
  EXPECT_EQ(SummaryPopup::AxisLabels(7), (Axis{"7", "4", "0", "-4", "-7"}));
  // Never "-0", not even without any money booked.
  EXPECT_EQ(SummaryPopup::AxisLabels(0), (Axis{"0", "0", "0", "0", "0"}));
  // Half of 1 rounds to 0, and its negative counterpart must lose the minus sign too.
  EXPECT_EQ(SummaryPopup::AxisLabels(1), (Axis{"1", "0", "0", "0", "-1"}));
  DayFinancialData day;
  // None is not a booking and has no name, so asking for one throws instead of returning an empty
  // text.
  EXPECT_THROW(SummaryPopup::FinancialItemName(SummaryItem::None, day), std::invalid_argument);
  day.FinancialItems = {{SummaryItem::Bonuses, 300}};
  // A gain gets a plus sign and its own colour. Together with the grey zero below and the red loss
  // in the first test, this covers all three signs.
  EXPECT_NE(SummaryPopup::TotalIncomeLine(day).find("<color=#C6F000>+300</color>"), std::string::npos);
  day.FinancialItems.clear();
  EXPECT_NE(SummaryPopup::TotalIncomeLine(day).find("<color=#B0B0B0>0</color>"), std::string::npos);
}

TEST_F(SummaryTest, DayAndTabButtonsChangeWhatIsShown) {
  std::vector<DayFinancialData> days = StatsModel::I()->DayFinancialData;
  // Only this local copy gets the tax. The popup has to show the list it was handed and not read
  // the statistics again.
  days[2].FinancialItems = {{SummaryItem::Taxes, -40}};
  SummaryPopup* popup = Open(days);
  ASSERT_NE(popup, nullptr);
  // The sound manager may be absent, so the clicks are counted from wherever they stand now and
  // compared only if it exists.
  const int clicks = SoundManager::I ? SoundManager::I->buttonClicks : 0;
  Press("Day2");
  EXPECT_EQ(popup->selectedData.DateId, days[2].DateId);
  EXPECT_EQ(Text(popup->negativeIncomeValues), "-40<sprite index=0>\n");
  // Selecting a day moves the full opacity to its bars and fades those of the day selected before,
  // here today in the last column.
  EXPECT_FLOAT_EQ(popup->chartBars[2]->negativeBar->color().a, 1.0f);
  EXPECT_FLOAT_EQ(popup->chartBars[7]->negativeBar->color().a, 0.2f);
  Press("TabAngry");
  EXPECT_EQ(popup->currentlySelectedTab, 1);
  EXPECT_FALSE(popup->overallContainer->activeSelf());
  EXPECT_TRUE(popup->angryCustomersContainer->activeSelf());
  if (SoundManager::I) {
    EXPECT_EQ(SoundManager::I->buttonClicks, clicks + 2);
  }
}

TEST_F(SummaryTest, AngryCustomersTellTheirWaitAndTheChosenOneIsHighlighted) {
  std::vector<DayFinancialData> days = StatsModel::I()->DayFinancialData;
  // Customer 7 on floor index 1. Floors are stored from zero and shown from one, so the row below
  // names floor 2, as it does for Bram.
  LogData waited(7, 1);
  waited.HasCustomerLeftAngry = true;
  waited.Entries = {
      LogEntry(100.4f, LogReason::OrderedDrink, "", 0, DrinkType::Beer, FoodType::None),
      LogEntry(130.6f, LogReason::BartenderStart, "Bram", 1, DrinkType::None, FoodType::None),
      LogEntry(281.0f, LogReason::CustomerLeftAngryWaitedTooLong, "", 0, DrinkType::None, FoodType::None)};
  LogData bench(8, 0);
  bench.HasCustomerLeftAngry = true;
  bench.Entries = {
      LogEntry(5, LogReason::CustomerLeftAngryDeletedBench, "", 0, DrinkType::None, FoodType::None)};
  // This customer did not leave angry. Placed between the other two, the entry must add neither a
  // row nor one to the total.
  LogData content(9, 0);
  days.back().Logs = {waited, content, bench};
  SummaryPopup* popup = Open(days, 1, 8);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Text(popup->totalAngryLabel), TextFormat::Text("angryReason_totalAngry", 2));
  auto rows = popup->angryReasonsContainer->object().GetComponentsInChildren<AngryListItem>();
  ASSERT_EQ(rows.size(), 2u);
  // Ordering at 100.4 and being attended to at 130.6 are 30.2 apart and read 31, while leaving at
  // 281.0 is 180.6 after the order and reads 180. The two figures do not round alike, so sharing
  // one rounding between them would change a text.
  EXPECT_EQ(rows[0]->label->text(), TextFormat::Text("angryReason_waitedTooLong", 7, 2) + "\n    - " +
                                        TextFormat::Text("angryReason_orderedDrink", "beer") + "\n    - " +
                                        TextFormat::Text("angryReason_waitTime", 31) + " " +
                                        TextFormat::Text("angryReason_bartenderStart", "Bram", 2) +
                                        "\n    - " + TextFormat::Text("angryReason_customerLeft", 180));
  EXPECT_EQ(rows[1]->label->text(), TextFormat::Text("angryReason_deletedBench", 8));
  // The row height follows the text: the first customer's story has several lines, the second only
  // one.
  EXPECT_GT(rows[0]->Height(), rows[1]->Height());
  EXPECT_NE(rows[1]->label->color(), rows[0]->label->color()) << "the chosen customer stands out";
}

TEST_F(SummaryTest, TheDayEndOpeningWaitsForOpenPopups) {
  PopupUtility::OpenMessagePopup("t", "m", true);
  // With false as the last argument the popup is scheduled instead of opened, so the message
  // remains the only one counted.
  PopupUtility::OpenSummaryPopup(StatsModel::I()->DayFinancialData, 0, -1, false);
  EXPECT_TRUE(ui.popupOpener->HasScheduledPopup());
  EXPECT_EQ(ui.popupOpener->NumberOfPopups(), 1);
  ui.popupOpener->ClosePopupOnTop();
  Frames(30);
  // The summary does not appear the moment the message is gone. There is a gap without any popup,
  // and the scheduled one opens within the next 40 frames.
  EXPECT_EQ(ui.popupOpener->NumberOfPopups(), 0);
  Frames(40);
  ASSERT_EQ(ui.popupOpener->NumberOfPopups(), 1);
  EXPECT_EQ(ui.popupOpener->GetPopupOnTop()->kindName, "SummaryPopup");
}

}  // namespace
