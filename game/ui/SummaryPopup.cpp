/*
 * Fills the popup with daily money, customers and service times, and builds the list of guests who
 * left angry. Setup comes first: it stores the days, selects the last one, gives the bars one
 * common scale, then runs Refresh and GenerateAngryReasons, which both read selectedData. Choosing
 * a day replaces selectedData and redraws from it, while changing the tab only switches which
 * container is active. Widgets are reached through handles tested before use, so a layout lacking
 * one is filled without it. A routine begun in Start runs beside this until the popup is closing.
 */
#include "game/ui/SummaryPopup.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/EnumInfo.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/io/Culture.h"
#include "engine/io/Format.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiControls.h"
#include "game/characters/CustomerController.h"
#include "game/core/DrinksModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/LocalizationModel.h"
#include "game/core/VisualSettings.h"
#include "game/publisher/AdMgrHelper.h"
#include "game/publisher/RunForever.h"
#include "game/ui/ClickBinding.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TextFormat.h"
#include "game/ui/Tooltips.h"
#include "game/ui/UiBuild.h"

namespace {

using engine::Vec2;

// Whole numbers are taken to the nearest integer, halves to the even neighbour.
int Nearest(double value) {
  // 2.5 gives 2 and 3.5 gives 4. The cast to int also drops the sign of a negative zero, so -0.5
  // prints as "0".
  return static_cast<int>(std::nearbyint(value));
}

engine::Color Gold() {
  return VisualSettings::I() ? VisualSettings::I()->BuyGoldColor : engine::UiControls::kGold;
}

engine::Color Gray() {
  return VisualSettings::I() ? VisualSettings::I()->BoboGray : engine::Color(0.45f, 0.42f, 0.4f, 1);
}

std::string OneDecimal(double value) {
  return engine::ToStringF(value, 1);
}

// A language without an entry counts as lowercasing; LowerName then falls back to the en-US
// culture.
bool LowercasesNames() {
  const LanguageInfo* info = FindLanguageInfo(LocalizationModel::I()->Language);
  return !info || info->lowercasesNames;
}

std::string LowerName(const std::string& name) {
  if (!LowercasesNames()) return name;
  const LanguageInfo* info = FindLanguageInfo(LocalizationModel::I()->Language);
  return engine::Culture(info ? info->culture : "en-US").ToLower(name);
}

}  // namespace

// ---- ChartBarRenderer ------------------------------------------------------------------------------

void ChartBarRenderer::Init(const DayFinancialData& data, int maxIncome, int maxOutcome,
                            std::function<void(const DayFinancialData&)> handler, bool isSelected) {
  // The handler and a copy of the day are kept because OnClick needs both later.
  onClickHandler = std::move(handler);
  Data = data;
  const int income = data.TotalIncome(), outcome = data.TotalOutcome();
  // A day with neither income nor spending has an empty bar, so its button is disabled.
  if (auto* b = button.get()) b->set_interactable(income != 0 || outcome != 0);
  const int d = income - outcome;
  if (auto* label = dateAndIncomeText.get()) {
    label->set_text(data.HumanReadableDate() + "\n" + (d > 0 ? "<color=#C6F000>+" : "<color=#FF1111>") +
                    std::to_string(d) + "</color><sprite index=0>");
  }
  // Each bar gets half the height, so a completely filled one spans exactly one side of the
  // chart's middle.
  const float half = rectTransform ? rectTransform->sizeDelta().y / 2.0f : 0.0f;
  const int m = std::max(maxIncome, maxOutcome);
  for (auto* bar : {positiveBar.get(), negativeBar.get()}) {
    if (!bar) continue;
    auto& r = bar->rectTransform();
    r.set_sizeDelta(Vec2(r.sizeDelta().x, half));
    r.set_anchoredPosition(Vec2(0, 0));
  }
  // Both bars divide by the same maximum, which keeps heights comparable between income and
  // spending and between days: with maxima 400 and 250, an income of 300 fills 0.75 and an outcome
  // of 100 fills 0.25. The zero test avoids dividing by zero when no day has money.
  if (auto* bar = positiveBar.get()) bar->set_fillAmount(m == 0 ? 0.0f : static_cast<float>(income) / m);
  if (auto* bar = negativeBar.get()) bar->set_fillAmount(m == 0 ? 0.0f : static_cast<float>(outcome) / m);
  RefreshBarAlpha(isSelected);
}

// Only the alpha changes, so the colours set in the layout survive. Refresh calls this for every
// bar whenever the selection changes.
void ChartBarRenderer::RefreshBarAlpha(bool isSelected) {
  for (auto* bar : {positiveBar.get(), negativeBar.get()}) {
    if (!bar) continue;
    engine::Color c = bar->color();
    c.a = isSelected ? 1.0f : 0.2f;
    bar->set_color(c);
  }
}

void ChartBarRenderer::OnClick() {
  if (onClickHandler) onClickHandler(Data);
}

// ---- AngryListItem ---------------------------------------------------------------------------------

float AngryListItem::FoodWaitingTime(int floor) {
  // Taken from CustomerController rather than kept here, so the time quoted in the story follows
  // the value held there.
  return CustomerController::FoodWaitingTime(floor);
}

float AngryListItem::DrinkWaitingTime(int floor) {
  return CustomerController::DrinkWaitingTime(floor);
}

float AngryListItem::Height() const {
  return rectTransform ? rectTransform->sizeDelta().y : 0.0f;
}

// The last log entry decides the text: the furniture and bed reasons give one sentence, while
// waiting too long gives a heading and a line per logged step. The row's width must already be
// set, because the height is computed from it at the end.
void AngryListItem::Setup(const LogData& log, bool shouldBeHighlighted) {
  engine::Text* text = label.get();
  // An empty log becomes None, which lands in the default case and leaves the label's text alone.
  const LogReason last = log.Entries.empty() ? LogReason::None : log.Entries.back().Reason;
  std::string result;
  bool set = true;
  switch (last) {
    case LogReason::CustomerLeftAngryDeletedBench:
      result = TextFormat::Text("angryReason_deletedBench", log.CustomerId);
      break;
    case LogReason::CustomerLeftAngryDeletedBed:
      result = TextFormat::Text("angryReason_deletedBed", log.CustomerId);
      break;
    case LogReason::CustomerLeftAngryMovedTableOrBench:
      result = TextFormat::Text("angryReason_movedFurniture", log.CustomerId);
      break;
    case LogReason::BedWasMessy:
      result = TextFormat::Text("angryReason_bedWasMessy", log.CustomerId);
      break;
    case LogReason::CustomerLeftAngryWaitedTooLong: {
      // The floor is shown one higher than it is stored, so floor 0 reads as 1.
      result = TextFormat::Text("angryReason_waitedTooLong", log.CustomerId, log.CustomerFloor + 1);
      // Time of the latest order in whole seconds; the waits in the later lines are counted from
      // it.
      int t0 = 0;
      bool isFood = false;
      for (const LogEntry& e : log.Entries) {
        result += "\n    - ";
        const int t = Nearest(e.Time);
        // Gives the time since the order, not since the previous step. With an order at 12.4 and
        // the chef starting at 40.6, t0 is 12, t is 41 and the line says 29.
        const auto waited = [&] { return TextFormat::Text("angryReason_waitTime", t - t0) + " "; };
        switch (e.Reason) {
          case LogReason::OrderedDrink:
            // Moving the origin here makes the steps after a new order count from that order.
            t0 = t;
            result += TextFormat::Text("angryReason_orderedDrink",
                                       LowerName(DrinksModel::DrinkTypeToName(e.DrinkType)));
            break;
          case LogReason::OrderedFood:
            t0 = t;
            isFood = true;
            result += LocalizationModel::GetText("angryReason_orderedFood");
            break;
          case LogReason::BartenderStart:
            // Plain keeps a '<' in a staff name from being read as the start of a text tag.
            result += waited() + TextFormat::Text("angryReason_bartenderStart",
                                                  TextFormat::Plain(e.StaffName), e.StaffFloor + 1);
            break;
          case LogReason::BartenderFinish:
            result += waited() + LocalizationModel::GetText("angryReason_bartenderFinish");
            break;
          case LogReason::FoodOrderTaken:
            result +=
                waited() + TextFormat::Text("angryReason_foodOrderTaken", TextFormat::Plain(e.StaffName),
                                            FoodsModel::FoodTypeToName(e.FoodType, true));
            break;
          case LogReason::OrderReportedToChef:
            result += waited() + LocalizationModel::GetText("angryReason_orderReportedToChef");
            break;
          case LogReason::ChefStart:
            result += waited() + TextFormat::Text("angryReason_chefStart", TextFormat::Plain(e.StaffName),
                                                  e.StaffFloor + 1);
            break;
          case LogReason::ChefFinished:
            result += waited() + LocalizationModel::GetText("angryReason_chefFinish");
            break;
          case LogReason::WaitressTookDrink:
            result +=
                waited() + TextFormat::Text("angryReason_waitressTookDrink", TextFormat::Plain(e.StaffName));
            break;
          case LogReason::WaitressTookFood:
            result +=
                waited() + TextFormat::Text("angryReason_waitressTookFood", TextFormat::Plain(e.StaffName));
            break;
          case LogReason::CustomerLeftAngryWaitedTooLong:
            // The closing line quotes the patience limit for the customer's floor instead of a
            // measured wait, choosing the food limit once a food order has been seen.
            result += TextFormat::Text(
                "angryReason_customerLeft",
                Nearest(isFood ? FoodWaitingTime(log.CustomerFloor) : DrinkWaitingTime(log.CustomerFloor)));
            break;
          default:
            break;
        }
      }
      break;
    }
    default:
      set = false;
      break;
  }
  if (!text) return;
  if (set) text->set_text(result);
  // Colour and height are applied even when the reason had no text of its own.
  text->set_color(shouldBeHighlighted ? Gold() : Gray());
  // Wrapping depends on the width, so the preferred height is asked for at the row's present
  // width; 10 units are added around the text.
  if (auto* r = rectTransform.get()) {
    r->set_sizeDelta(Vec2(r->sizeDelta().x, text->GetPreferredHeight(r->rect().width) + 10));
  }
}

// ---- SummaryPopup ----------------------------------------------------------------------------------

std::string SummaryPopup::FinancialItemName(SummaryItem type, const DayFinancialData& day) {
  switch (type) {
    case SummaryItem::DrinksSold:
      return TextFormat::Text("summaryPopup_reason_drinksSold", day.TotalDrinksServedToday);
    case SummaryItem::FoodSold:
      return TextFormat::Text("summaryPopup_reason_foodSold", day.TotalFoodServedToday);
    case SummaryItem::Bonuses:
      return LocalizationModel::GetText("summaryPopup_reason_bonuses");
    case SummaryItem::Purchases:
      return LocalizationModel::GetText("summaryPopup_reason_purchases");
    case SummaryItem::Refills:
      return LocalizationModel::GetText("summaryPopup_reason_refills");
    case SummaryItem::Salaries:
      return LocalizationModel::GetText("summaryPopup_reason_salaries");
    case SummaryItem::Taxes:
      return LocalizationModel::GetText("summaryPopup_reason_taxes");
    case SummaryItem::RoomProfit:
      return LocalizationModel::GetText("summaryPopup_reason_hotel");
    case SummaryItem::Adventures:
      return LocalizationModel::GetText("summaryPopup_reason_adventures");
    default:
      throw std::invalid_argument("No name for financial item type " + std::string(engine::EnumName(type)));
  }
}

// For 5 the labels are 5, 2, 0, -2 and -5, since the halves 2.5 and -2.5 round to the even
// neighbour. For 0 all five read "0".
std::array<std::string, 5> SummaryPopup::AxisLabels(int m) {
  // The lowest is -m itself: a "-" before m would read "-0" on a day list without money.
  return {std::to_string(m), std::to_string(Nearest(m * 0.5)), "0", std::to_string(Nearest(-m * 0.5)),
          std::to_string(-m)};
}

// A gain is green with an added plus, a loss is red with the minus the number already has, and a
// zero result is gray without a sign.
std::string SummaryPopup::TotalIncomeLine(const DayFinancialData& day) {
  const int d = day.TotalIncome() - day.TotalOutcome();
  return engine::Format("{0}: <color={1}>{2}{3}</color>{4}",
                        TextFormat::Text("summaryPopup_totalIncomeForDate", day.HumanReadableDate()),
                        d > 0 ? "#C6F000" : (d == 0 ? "#B0B0B0" : "#FF1111"), d > 0 ? "+" : "", d,
                        "<sprite index=0>");
}

void SummaryPopup::Start() {
  StartRoutine(StartTimeBulid());
}

engine::Routine SummaryPopup::StartTimeBulid() {
  IsOpenBulid = true;
  // The wait comes before the call, so nothing is shown at the moment of opening. The interval is
  // read again each round, so a changed value takes effect from the next wait.
  while (!isClosing) {
    co_await engine::WaitForSecondsRealtime{RunForever::MoveWait()};
    // The popup may have begun closing during the wait; without this second test a placement would
    // still be shown.
    if (isClosing) break;
    AdMgrHelper::ShowADS(31);
  }
  IsOpenBulid = false;
}

// Colours the labels and activates the container matching currentlySelectedTab. An index other
// than 0 or 1 hides both containers.
void SummaryPopup::ColourTabs() {
  for (std::size_t i = 0; i < tabLabels.size(); ++i) {
    if (auto* l = tabLabels[i].get())
      l->set_color(static_cast<int>(i) == currentlySelectedTab ? Gold() : Gray());
  }
  if (auto* o = overallContainer.get()) o->SetActive(currentlySelectedTab == 0);
  if (auto* o = angryCustomersContainer.get()) o->SetActive(currentlySelectedTab == 1);
}

void SummaryPopup::Setup(const std::vector<DayFinancialData>& list, int tabToOpen, int customerId) {
  dataList = list;
  // With an empty list selectedData keeps its earlier value, and the calls below still draw from
  // it.
  if (!dataList.empty()) selectedData = dataList.back();
  currentlySelectedTab = tabToOpen;
  customerIdSelected = customerId;
  ColourTabs();
  // The maxima cover the whole list and must be complete before the first bar is initialised, as
  // they set the common scale.
  int maxIncome = 0, maxOutcome = 0;
  for (const DayFinancialData& d : dataList) {
    maxIncome = std::max(maxIncome, d.TotalIncome());
    maxOutcome = std::max(maxOutcome, d.TotalOutcome());
  }
  // Bounds both the bars and the day labels, whose arrays have the same length. With fewer days
  // than bars, the remaining ones are left as they are.
  const std::size_t days = std::min(dataList.size(), chartBars.size());
  for (std::size_t k = 0; k < days; ++k) {
    if (auto* bar = chartBars[k].get()) {
      // The handler captures this popup by pointer, so the popup has to outlive the bars' clicks.
      bar->Init(
          dataList[k], maxIncome, maxOutcome, [this](const DayFinancialData& d) { OnBarRendererClicked(d); },
          k + 1 == dataList.size());
    }
    if (auto* l = dayButtonLabels[k].get()) l->set_text(dataList[k].HumanReadableDate());
  }
  // The same larger maximum that scales the bars, so the top and bottom labels match a full bar.
  const auto axis = AxisLabels(std::max(maxIncome, maxOutcome));
  for (std::size_t i = 0; i < chartValues.size(); ++i) {
    if (auto* l = chartValues[i].get()) l->set_text(axis[i]);
  }
  if (auto* tip = customersTooltip.get()) {
    // The icons follow the order of the counters in Refresh: common, rare, gold, royal.
    tip->infoLeft = TextFormat::Text("tooltip_customers", "<sprite index=1>", "<sprite index=5>",
                                     "<sprite index=2>", "<sprite index=3>");
  }
  // Runs after the bars are initialised because it compares the day stored in each bar with the
  // selected one.
  Refresh();
  GenerateAngryReasons();
}

// Redraws everything that depends on selectedData except the angry list, which
// GenerateAngryReasons builds.
void SummaryPopup::Refresh() {
  const DayFinancialData& day = selectedData;
  if (auto* l = totalIncomeForDayLabel.get()) l->set_text(TotalIncomeLine(day));
  // Names and values go to separate labels, one line per booking in each, so both strings must
  // grow together to stay aligned. Amounts of 120 and -45 give "+120" in the first pair and "-45"
  // in the second.
  std::string posNames, posValues, negNames, negValues;
  for (const FinancialItem& item : day.FinancialItems) {
    if (item.Value == 0) continue;
    const std::string name = "-" + FinancialItemName(item.ItemType, day) + "\n";
    if (item.Value > 0) {
      posNames += name;
      posValues += "+" + std::to_string(item.Value) + "<sprite index=0>\n";
    } else {
      negNames += name;
      negValues += std::to_string(item.Value) + "<sprite index=0>\n";
    }
  }
  // Set even when empty, which clears the lines of the day shown before.
  if (auto* l = positiveIncomeNames.get()) l->set_text(posNames);
  if (auto* l = positiveIncomeValues.get()) l->set_text(posValues);
  if (auto* l = negativeIncomeNames.get()) l->set_text(negNames);
  if (auto* l = negativeIncomeValues.get()) l->set_text(negValues);
  // Days are matched by DateId, since selectedData is a copy and not a reference into the list.
  for (auto& h : chartBars) {
    if (auto* bar = h.get()) bar->RefreshBarAlpha(bar->Data.DateId == day.DateId);
  }
  if (auto* l = commonCustomersLabel.get())
    l->set_text("<sprite index=1> - " + std::to_string(day.CustomersServedCommon));
  if (auto* l = rareCustomersLabel.get())
    l->set_text("<sprite index=5> - " + std::to_string(day.CustomersServedRare));
  if (auto* l = goldCustomersLabel.get())
    l->set_text("<sprite index=2> - " + std::to_string(day.CustomersServedGold));
  if (auto* l = royalCustomersLabel.get())
    l->set_text("<sprite index=3> - " + std::to_string(day.CustomersServedRoyal));
  if (auto* l = totalSeatsLabel.get())
    l->set_text(TextFormat::Text("summaryPopup_totalSeats", day.TotalSeats));
  // The occupancy is stored as a fraction: 0.5 is shown as 50.0.
  if (auto* l = averageOccupancyLabel.get())
    l->set_text(TextFormat::Text("summaryPopup_averageOccupancy", OneDecimal(day.AverageOccupancy * 100.0)));
  if (auto* l = averageTimeDrinkServe.get())
    l->set_text(TextFormat::Text("summaryPopup_serveDrinks", OneDecimal(day.AverageDrinkServeTime())));
  // An average that is not above zero blanks its label, so a day without food service shows no
  // food times.
  const auto optional = [](engine::Text* l, const char* key, float value) {
    if (l) l->set_text(value > 0 ? TextFormat::Text(key, OneDecimal(value)) : std::string());
  };
  optional(averageTimeTakeFoodOrder.get(), "summaryPopup_takeFoodOrder", day.AverageTakeFoodOrderTime());
  optional(averageTimePrepareFood.get(), "summaryPopup_prepareFood", day.AverageFoodPrepareTime());
  optional(averageTimeFoodServe.get(), "summaryPopup_serveFood", day.AverageFoodServeTime());
  for (std::size_t k = 0; k < dayButtonLabels.size() && k < dataList.size(); ++k) {
    if (auto* l = dayButtonLabels[k].get()) l->set_color(dataList[k].DateId == day.DateId ? Gold() : Gray());
  }
}

// Replaces the rows with one for each log of the selected day whose customer left angry, then
// sizes the container and scrolls to the highlighted customer. Without a container or template no
// rows are made and the total shown is 0.
void SummaryPopup::GenerateAngryReasons() {
  // The old rows are destroyed before the list is cleared, because rows_ is the record used to
  // find them.
  for (engine::Object* row : rows_)
    runtime().DestroyImmediate(*row);
  rows_.clear();
  engine::RectTransform* container = angryReasonsContainer.get();
  int count = 0;
  float total = 0, offset = 0, highlightedHeight = 0;
  bool highlightMet = false;
  if (container && angryListItemTemplate) {
    float y = 5;
    for (const LogData& log : selectedData.Logs) {
      if (!log.HasCustomerLeftAngry) continue;
      engine::Object& row = runtime().Instantiate(*angryListItemTemplate, &container->object());
      // Recorded before the component test, so that a row without an AngryListItem is still
      // removed next time.
      rows_.push_back(&row);
      auto* item = row.GetComponent<AngryListItem>();
      if (!item) continue;
      const bool highlighted = log.CustomerId == customerIdSelected;
      // Placement fixes the width that Setup wraps the text to; the height of 40 is provisional
      // and is replaced by Setup when there is a label.
      if (item->rectTransform)
        UiBuild::PlaceTopLeft(*item->rectTransform, 10, y, container->rect().width - 20, 40);
      item->Setup(log, highlighted);
      ++count;
      total += item->Height();
      y += item->Height() + AngryListItem::HeightPadding;
      // If a customer has several rows, all are highlighted but the first sets the scroll target.
      // Until it is met, offset adds up the heights and gaps of the rows above.
      if (highlighted && !highlightMet) {
        highlightMet = true;
        highlightedHeight = item->Height();
      }
      if (!highlightMet) offset += item->Height() + AngryListItem::HeightPadding;
    }
    // Gaps lie only between rows, and the 10 covers a margin of 5 at each end. Rows of 40 and 60
    // start at 5 and 50 and need 100 + 5 + 10 = 115.
    const float height =
        total + static_cast<float>(std::max(0, count - 1)) * AngryListItem::HeightPadding + 10;
    container->set_sizeDelta(Vec2(container->sizeDelta().x, height));
  }
  if (auto* l = totalAngryLabel.get()) l->set_text(TextFormat::Text("angryReason_totalAngry", count));
  if (highlightMet && container && angryReasonScrollRect && angryReasonScrollRectTransform) {
    const float y = offset + highlightedHeight / 2.0f;
    const float hv = angryReasonScrollRectTransform->rect().height;
    const float hc = container->sizeDelta().y;
    // Centres the row in the view, clamped at the ends of the list. With its middle at 330, a view
    // of 200 and content of 700, t is (330 - 100) / 500 = 0.46 and the position becomes 0.54, as
    // the scroll position runs from 1 at the top to 0. Equal heights would divide by zero, so they
    // give 0.
    const float t = hc - hv == 0 ? 0.0f : std::clamp((y - hv / 2.0f) / (hc - hv), 0.0f, 1.0f);
    angryReasonScrollRect->set_verticalNormalizedPosition(1.0f - t);
  }
}

void SummaryPopup::ChangeTab(int index) {
  currentlySelectedTab = index;
  ColourTabs();
  SoundManager::PlayButtonClick();
}

void SummaryPopup::OnDayButtonClicked(int index) {
  // There can be more buttons than days; a click on a surplus one is ignored without a sound.
  if (index < 0 || index >= static_cast<int>(dataList.size())) return;
  selectedData = dataList[static_cast<std::size_t>(index)];
  Refresh();
  // customerIdSelected stays as Setup stored it, so that customer is highlighted on other days
  // too.
  GenerateAngryReasons();
  SoundManager::PlayButtonClick();
}

void SummaryPopup::OnBarRendererClicked(const DayFinancialData& data) {
  selectedData = data;
  Refresh();
  SoundManager::PlayButtonClick();
}
