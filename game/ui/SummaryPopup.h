#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "game/core/StatsModel.h"
#include "game/ui/Popup.h"

namespace engine {
class Button;
class Image;
class Object;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine
class Quillnote;

// One day of the summary's chart: income above the middle, spending below, the day and its result.
class ChartBarRenderer : public engine::Component {
 public:
  engine::Handle<engine::RectTransform> rectTransform;
  engine::Handle<engine::Image> positiveBar;
  engine::Handle<engine::Image> negativeBar;
  engine::Handle<engine::Text> dateAndIncomeText;
  engine::Handle<engine::Button> button;
  std::function<void(const DayFinancialData&)> onClickHandler;
  DayFinancialData Data;

  void Init(const DayFinancialData& data, int maxIncome, int maxOutcome,
            std::function<void(const DayFinancialData&)> handler, bool isSelected);
  void RefreshBarAlpha(bool isSelected);
  void OnClick();
};

// One customer who left angry, with the story of the wait.
class AngryListItem : public engine::Component {
 public:
  static constexpr float HeightPadding = 5;

  engine::Handle<engine::RectTransform> rectTransform;
  engine::Handle<engine::Text> label;

  float Height() const;
  void Setup(const LogData& log, bool shouldBeHighlighted);

  // The customer's patience on a floor, in seconds, for a food or a drink order.
  static float FoodWaitingTime(int floor);
  static float DrinkWaitingTime(int floor);
};

// The statistics of the last days: a chart of income and spending, the bookings of the chosen day, the
// customers served, seats, occupancy and service times, and on a second tab the customers who left
// angry.
class SummaryPopup : public Popup {
 public:
  static constexpr int NumberOfDays = StatsModel::NumberOfDays;

  engine::Handle<engine::Text> positiveIncomeNames, positiveIncomeValues, negativeIncomeNames,
      negativeIncomeValues;
  std::array<engine::Handle<ChartBarRenderer>, NumberOfDays> chartBars;
  std::array<engine::Handle<engine::Text>, 5> chartValues;
  engine::Handle<engine::Text> totalIncomeForDayLabel, commonCustomersLabel, rareCustomersLabel,
      goldCustomersLabel, royalCustomersLabel;
  engine::Handle<Quillnote> customersTooltip;
  engine::Handle<engine::Text> totalSeatsLabel, averageOccupancyLabel, averageTimeDrinkServe,
      averageTimeTakeFoodOrder, averageTimePrepareFood, averageTimeFoodServe;
  std::array<engine::Handle<engine::Text>, NumberOfDays> dayButtonLabels;
  std::array<engine::Handle<engine::Text>, 2> tabLabels;
  engine::Handle<engine::Object> overallContainer, angryCustomersContainer;
  engine::Handle<engine::RectTransform> angryReasonsContainer;
  engine::Handle<engine::Text> totalAngryLabel;
  const engine::Prefab* angryListItemTemplate = nullptr;
  engine::Handle<engine::ScrollRect> angryReasonScrollRect;
  engine::Handle<engine::RectTransform> angryReasonScrollRectTransform;

  DayFinancialData selectedData;
  std::vector<DayFinancialData> dataList;
  int currentlySelectedTab = 0;
  int customerIdSelected = -1;
  bool IsOpenBulid = false;

  void Setup(const std::vector<DayFinancialData>& dataList, int tabToOpen, int customerId);
  void ChangeTab(int index);
  void OnDayButtonClicked(int index);
  void OnBarRendererClicked(const DayFinancialData& data);
  void Refresh();
  void GenerateAngryReasons();
  // The publisher's timer: placement 31 every interval while open.
  engine::Routine StartTimeBulid();

  // The booking's name by reason; throws std::invalid_argument "No name for financial item type {0}".
  static std::string FinancialItemName(SummaryItem type, const DayFinancialData& day);
  // The axis labels top to bottom for the larger of the two maxima.
  static std::array<std::string, 5> AxisLabels(int maxValue);
  // The day's result line.
  static std::string TotalIncomeLine(const DayFinancialData& day);

 protected:
  void Start() override;

 private:
  void ColourTabs();
  std::vector<engine::Object*> rows_;
};
