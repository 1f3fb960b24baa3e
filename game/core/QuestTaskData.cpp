/*
 * Tracks quest tasks of many kinds: it decides when each is completed and builds its progress and
 * task texts. A table with one row per QuestTaskType ties a kind to its class, its text forms and
 * its icon, so the base class can format texts without overrides. Progress arrives in two ways:
 * some kinds poll the models or the placed props in their own Update, while others have
 * VariableCurrent raised by hooks and leave the base Update to compare it with the target.
 * Completion is one way here, because the polling methods return at once when IsCompleted is set.
 * The texts read the stored fields, so they show the state of the last Update or hook, except for
 * the star average, which is read afresh.
 */
#include "game/core/QuestTaskData.h"

#include <algorithm>
#include <utility>

#include "engine/io/Format.h"
#include "engine/math/Mathf.h"
#include "game/core/DrinksModel.h"
#include "game/core/EventsModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/GuestRate.h"
#include "game/core/LocalizationModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TimeModel.h"
#include "game/core/VisualSettings.h"

namespace {

// These tags are inserted into the formatted texts as they stand. They are views of string
// literals, which live as long as the program, so the constexpr table below can hold them.
constexpr std::string_view kMoneyIcon = "<sprite index=0>";
constexpr std::string_view kGoldIcon = "<sprite index=2>";
constexpr std::string_view kRoyalIcon = "<sprite index=3>";
constexpr std::string_view kGuestsPerDayIcon = "<sprite index=4>";
constexpr std::string_view kRareIcon = "<sprite index=5>";
constexpr std::string_view kStarIcon = "<sprite index=7>";

// Without a view the count is 0, so prop tasks can be updated when no tavern is at hand.
int CountProps(const PlacedPropsView* props, PropType type) {
  return props ? props->CountPlacedProps(type) : 0;
}

// Takes the last record as the current day and returns null when there is no model or no record
// yet. The pointer leads into the list of StatsModel, so use it at once and don't store it.
const DayFinancialData* Today() {
  const StatsModel* stats = StatsModel::I();
  if (!stats || stats->DayFinancialData.empty()) return nullptr;
  return &stats->DayFinancialData.back();
}

// Today's record once the day is over; nothing before.
const DayFinancialData* DayEndedRecord() {
  const TimeModel* time = TimeModel::I();
  // The whole-day tasks depend on this wait: at midday a day with desserts alone would already
  // look complete, though a soup could still be served later.
  return time && time->IsDayEnded ? Today() : nullptr;
}

// Adds up the separate counters per guest kind; a new kind of guest has to be added here to count
// towards the daily task.
int ServedCustomers(const DayFinancialData& day) {
  return day.CustomersServedCommon + day.CustomersServedRare + day.CustomersServedGold +
         day.CustomersServedRoyal;
}

// Shared by the progress text and the completion check of the star task, so both work from the
// same figure.
float AverageStars() {
  const FoodsModel* foods = FoodsModel::I();
  return foods ? foods->GetAverageStars() : 0.0f;
}

int GuestsPerDay() {
  return GuestRate::RoundedGuestsPerDay(TavernModel::I());
}

// The catalogue id of the first table for 8 people, -1 when the catalogue has none.
int TableFor8PrefabId() {
  // When several tables seat 8, the order of the catalogue decides which one is meant.
  // VisualSettings must be loaded before this runs.
  for (const VisualSettings::PropInfo& table : VisualSettings::I()->TablePropInfos)
    if (table.NumberOfPeople == 8) return table.PrefabId;
  return -1;
}

// How a task shows its progress on the board (Count "{0}/{1}" clamped to the target, CountWithIcon
// the same with the icon after both numbers, CountUnclamped, Done "1/1" or "0/1") ...
enum class Progress { None, Count, CountWithIcon, CountUnclamped, Done, AverageStars };
// ... and its text: the key's text plain, or filled with the target (and the icon, the dish's name,
// the stars with two decimals, or the drink's coloured name).
enum class Text { None, Plain, Target, TargetWithIcon, FoodAndTarget, StarsWithIcon, ColoredDrink };

// Describes how the base class treats one kind. The make pointer is a plain function pointer and
// the icon a string_view, which lets the whole table be built at compile time.
struct TaskKindRow {
  std::unique_ptr<QuestTaskData> (*make)();  // the kind's class; none for kinds without one
  Progress progress;
  Text text;
  std::string_view icon;
  // The hooks raise VariableCurrent; Update only completes the task at its target.
  bool countedByHooks;
};

using P = Progress;
using T = Text;

// Gives each class a function of the same signature, so that its address fits TaskKindRow::make.
// The class needs a default constructor and must derive from QuestTaskData for the returned
// pointer to convert.
template <class Task>
std::unique_ptr<QuestTaskData> Make() {
  return std::make_unique<Task>();
}

// One row per QuestTaskType, in order: the class, the progress and text forms, the icon, counted by
// hooks.
// clang-format off
constexpr TaskKindRow kTaskKinds[] = {
    {nullptr,                                         P::None,           T::None,           {},                false},  // None
    {Make<QuestTaskDataTablesOwned>,                  P::Count,          T::Target,         {},                false},
    {Make<QuestTaskDataSeatsOwned>,                   P::Count,          T::Target,         {},                false},
    {Make<QuestTaskDataCustomersServed>,              P::Count,          T::Target,         {},                true },
    {Make<QuestTaskDataPrepareXFoodYTimes>,           P::Count,          T::FoodAndTarget,  {},                true },
    {Make<QuestTaskDataOrganizeEvent>,                P::Count,          T::Plain,          {},                false},
    {Make<QuestTaskDataHaveHotelRooms>,               P::Count,          T::Target,         {},                false},
    {Make<QuestTaskDataHaveAverageStars>,             P::AverageStars,   T::StarsWithIcon,  kStarIcon,         false},
    {Make<QuestTaskDataOwnCarpets>,                   P::Count,          T::Target,         {},                false},
    {Make<QuestTaskDataOwnDecoration>,                P::Count,          T::Target,         {},                false},
    {Make<QuestTaskDataAllStaffHappy>,                P::None,           T::Plain,          {},                false},
    {Make<QuestTaskDataServeRareCustomers>,           P::CountWithIcon,  T::TargetWithIcon, kRareIcon,         true },
    {Make<QuestTaskDataServeGoldCustomers>,           P::CountWithIcon,  T::TargetWithIcon, kGoldIcon,         true },
    {Make<QuestTaskDataServeRoyalCustomers>,          P::CountWithIcon,  T::TargetWithIcon, kRoyalIcon,        true },
    {Make<QuestTaskDataOwnTablesFor8>,                P::Count,          T::Target,         {},                false},
    {Make<QuestTaskDataEarnMoreThanXInDay>,           P::CountWithIcon,  T::TargetWithIcon, kMoneyIcon,        false},
    {Make<QuestTaskDataServeMoreThanXCustomersInDay>, P::Count,          T::Target,         {},                false},
    {Make<QuestTaskDataFinishResearch>,               P::None,           T::Plain,          {},                false},
    {Make<QuestTaskDataHaveStarHotelRoom>,            P::CountUnclamped, T::Target,         {},                false},
    {Make<QuestTaskDataHaveStarMeal>,                 P::CountUnclamped, T::Target,         {},                false},
    {Make<QuestTaskDataServeOnlyDessertsWholeDay>,    P::None,           T::Plain,          {},                false},
    {Make<QuestTaskDataServeOnlyMainCoursesWholeDay>, P::None,           T::Plain,          {},                false},
    {Make<QuestTaskDataServeOnlySoupsWholeDay>,       P::None,           T::Plain,          {},                false},
    {Make<QuestTaskDataLevelUpEmployee>,              P::None,           T::Plain,          {},                false},
    {nullptr,                                         P::None,           T::None,           {},                false},  // SendAdventurers
    {Make<QuestTaskDataBuyIngredients>,               P::Count,          T::Target,         {},                true },
    {Make<QuestTaskDataRefillLitersOfDrinks>,         P::Count,          T::Target,         {},                true },
    {Make<QuestTaskDataOwnDecorationsOfType>,         P::Count,          T::Target,         {},                false},
    {Make<QuestTaskDataSpendMoneyInDay>,              P::CountWithIcon,  T::TargetWithIcon, kMoneyIcon,        false},
    {Make<QuestTaskDataReachCustomersPerDay>,         P::CountWithIcon,  T::TargetWithIcon, kGuestsPerDayIcon, false},
    {Make<QuestTaskDataDefendAgainstThieves>,         P::None,           T::Plain,          {},                false},
    {Make<QuestTaskDataBuyBarrel>,                    P::Done,           T::ColoredDrink,   {},                false},
    {Make<QuestTaskDataBuyAdventurerTable>,           P::Done,           T::Plain,          {},                false},
    {Make<QuestTaskDataBuyProp>,                      P::Done,           T::Plain,          {},                false},
    {Make<QuestTaskDataHireMusicians>,                P::None,           T::Plain,          {},                false},
    {Make<QuestTaskDataHireChef>,                     P::None,           T::Plain,          {},                false},
    {Make<QuestTaskDataChangeTavernName>,             P::None,           T::Plain,          {},                false},
};
// clang-format on

const TaskKindRow* FindKind(QuestTaskType type) {
  // The lookup goes by the enum value, so a row inserted or moved without the same change in
  // QuestTaskType would give the later kinds a wrong class and wrong texts. Callers handle a null
  // result as a kind that has nothing to show or create.
  return engine::EnumRow(kTaskKinds, type);
}

}  // namespace

// ---- PropStatesView ------------------------------------------------------------------------------------

PropStatesView::PropStatesView(const std::vector<PropState>& props, KitchenKindOf kitchenKindOf)
    : props_(props), kitchenKindOf_(std::move(kitchenKindOf)) {}

// Delegates to the constructor above with a lookup in the VisualSettings catalogue. Passing
// another function there lets the counting work without that catalogue.
PropStatesView::PropStatesView(const std::vector<PropState>& props)
    : PropStatesView(props, [](int prefabId) -> std::optional<TavernData::KitchenPropType> {
        // Searched when a kitchen prop is counted, not when the view is built, so the catalogue
        // has to be available at that time.
        for (const VisualSettings::KitchenPropInfo& info : VisualSettings::I()->KitchenPropInfos)
          if (info.PrefabId == prefabId) return info.KitchenPropType;
        // An empty result equals no KitchenPropType in the comparison below, so a prefab missing
        // from the catalogue is simply not counted.
        return std::nullopt;
      }) {}

// Entries with FakePropId are left out here and in the two counts below; keep the three conditions
// in step, or tasks on types and tasks on prefabs would disagree about what is placed.
int PropStatesView::CountPlacedProps(TavernData::PropType type) const {
  return static_cast<int>(std::count_if(props_.begin(), props_.end(), [type](const PropState& p) {
    return p.Id != TavernModel::FakePropId && p.PropType == type;
  }));
}

int PropStatesView::CountPlacedPropsWithPrefabId(int prefabId) const {
  return static_cast<int>(std::count_if(props_.begin(), props_.end(), [prefabId](const PropState& p) {
    return p.Id != TavernModel::FakePropId && p.PrefabId == prefabId;
  }));
}

int PropStatesView::CountPlacedKitchenProps(TavernData::KitchenPropType kind) const {
  return static_cast<int>(std::count_if(props_.begin(), props_.end(), [&](const PropState& p) {
    // The prop type is tested before the catalogue lookup, so the linear search runs for kitchen
    // props and is skipped for everything else.
    return p.Id != TavernModel::FakePropId && p.PropType == TavernData::PropType::KitchenProp &&
           kitchenKindOf_(p.PrefabId) == kind;
  }));
}

// ---- Base --------------------------------------------------------------------------------------------

QuestTaskData::QuestTaskData(QuestTaskType type, std::string textKey, int points)
    : Type(type), Points(points), TextKey(std::move(textKey)) {}

// Serves the kinds whose row has countedByHooks set. For other kinds this does nothing, so a new
// polling kind needs its own Update, and a new hook-counted kind needs the flag in its row.
void QuestTaskData::Update(const PlacedPropsView* /*tavernController*/) {
  const TaskKindRow* row = FindKind(Type);
  if (row && row->countedByHooks) CompleteWhenTargetReached();
}

// Picks the form from the kind's row; a type without a row is treated like Progress::None and
// gives no text.
std::string QuestTaskData::GetProgressText() const {
  const TaskKindRow* row = FindKind(Type);
  switch (row ? row->progress : Progress::None) {
    case Progress::None:
      return {};
    case Progress::Count:
      return ProgressTextA();
    case Progress::CountWithIcon:
      return ProgressTextB(row->icon);
    case Progress::CountUnclamped:
      return ProgressTextC();
    case Progress::Done:
      return ProgressTextD();
    case Progress::AverageStars:
      // Reads the average at the time of the call instead of a stored value. An average of 3.5
      // with a target of 4 gives 3.50 and 4.00, each followed by the icon.
      return engine::Format("{0:F2}{1}/{2:F2}{3}", AverageStars(), row->icon, VariableNeededFloat, row->icon);
  }
  // Reached only if progress holds a value outside the cases above.
  return {};
}

// Works like GetProgressText but from the text column. The number and order of the arguments must
// suit the placeholders of the localized string behind TextKey, so changing a kind's form means
// checking its translations too.
std::string QuestTaskData::GetTaskText() const {
  const TaskKindRow* row = FindKind(Type);
  switch (row ? row->text : Text::None) {
    case Text::None:
      return {};
    case Text::Plain:
      return TaskTextPlain();
    case Text::Target:
      return TaskTextWithTarget();
    case Text::TargetWithIcon:
      return TaskTextWithTargetAndIcon(row->icon);
    case Text::FoodAndTarget:
      // The dish name fills the first placeholder and the amount the second, the reverse of what
      // the name PrepareXFoodYTimes might lead one to expect of a target text.
      return engine::Format(LocalizationModel::GetText(TextKey), FoodsModel::FoodTypeToName(FoodType, true),
                            VariableNeeded);
    case Text::StarsWithIcon:
      // Formats the float target to two decimals here, the same precision that the progress text
      // and the completion check use.
      return engine::Format(LocalizationModel::GetText(TextKey), engine::ToStringF(VariableNeededFloat, 2),
                            row->icon);
    case Text::ColoredDrink:
      // For this form VariableNeeded is no amount but the number of a DrinkType, hence the cast.
      return engine::Format(LocalizationModel::GetText(TextKey),
                            DrinksModel::GetColoredDrinkName(static_cast<::DrinkType>(VariableNeeded), true));
  }
  return {};
}

// The clamp matters for hook-counted kinds and for those that store an uncapped value: 12 of 10 is
// shown as 10/10, while VariableCurrent stays 12.
std::string QuestTaskData::ProgressTextA() const {
  return engine::Format("{0}/{1}", engine::Mathf::Clamp(VariableCurrent, 0, VariableNeeded), VariableNeeded);
}

std::string QuestTaskData::ProgressTextB(std::string_view icon) const {
  return engine::Format("{0}{1}/{2}{3}", engine::Mathf::Clamp(VariableCurrent, 0, VariableNeeded), icon,
                        VariableNeeded, icon);
}

// Shows VariableCurrent as stored. The two kinds that use this form cap the value in their own
// Update, so the left number doesn't pass the target there.
std::string QuestTaskData::ProgressTextC() const {
  return engine::Format("{0}/{1}", VariableCurrent, VariableNeeded);
}

// Goes by IsCompleted alone, for kinds that keep no usable counter; in BuyBarrel, for example,
// VariableNeeded holds a drink type.
std::string QuestTaskData::ProgressTextD() const {
  return IsCompleted ? "1/1" : "0/1";
}

std::string QuestTaskData::TaskTextWithTarget() const {
  return engine::Format(LocalizationModel::GetText(TextKey), VariableNeeded);
}

// The target is the first argument and the icon the second, so the localized string decides where
// the icon stands.
std::string QuestTaskData::TaskTextWithTargetAndIcon(std::string_view icon) const {
  return engine::Format(LocalizationModel::GetText(TextKey), VariableNeeded, icon);
}

std::string QuestTaskData::TaskTextPlain() const {
  return LocalizationModel::GetText(TextKey);
}

// Stores the count capped at the target: with a target of 5, a count of 3 leaves the task open at
// 3, and a count of 7 stores 5 and completes it. The count replaces the old value, so progress can
// also fall while the task is open.
void QuestTaskData::CountUpToTarget(int count) {
  VariableCurrent = std::min(count, VariableNeeded);
  if (VariableCurrent >= VariableNeeded) IsCompleted = true;
}

// Compares without capping, so a hook that overshoots the target still completes the task. It
// never clears IsCompleted.
void QuestTaskData::CompleteWhenTargetReached() {
  if (VariableCurrent >= VariableNeeded) IsCompleted = true;
}

// ---- The kinds ---------------------------------------------------------------------------------------

QuestTaskDataTablesOwned::QuestTaskDataTablesOwned() : QuestTaskData(QuestTaskType::TablesOwned, {}, 0) {}
// The two constructors of a kind serve different callers: the default one fixes the type for
// CreateOfType, and this one builds a ready task with its target.
QuestTaskDataTablesOwned::QuestTaskDataTablesOwned(std::string textKey, int points, int tablesNeeded)
    : QuestTaskData(QuestTaskType::TablesOwned, std::move(textKey), points) {
  VariableNeeded = tablesNeeded;
}
void QuestTaskDataTablesOwned::Update(const PlacedPropsView* tavernController) {
  // Keeps a finished task finished: without this return, removing a table later would lower
  // VariableCurrent again beneath a completed flag. The other polling kinds start the same way.
  if (IsCompleted) return;
  CountUpToTarget(CountProps(tavernController, PropType::Table));
}

QuestTaskDataSeatsOwned::QuestTaskDataSeatsOwned() : QuestTaskData(QuestTaskType::SeatsOwned, {}, 0) {}
QuestTaskDataSeatsOwned::QuestTaskDataSeatsOwned(std::string textKey, int points, int seatsNeeded)
    : QuestTaskData(QuestTaskType::SeatsOwned, std::move(textKey), points) {
  VariableNeeded = seatsNeeded;
}
void QuestTaskDataSeatsOwned::Update(const PlacedPropsView* tavernController) {
  if (IsCompleted) return;
  // Counts placed props of type Seat; the places a table offers in the catalogue play no part.
  CountUpToTarget(CountProps(tavernController, PropType::Seat));
}

QuestTaskDataCustomersServed::QuestTaskDataCustomersServed()
    : QuestTaskData(QuestTaskType::CustomersServed, {}, 0) {}
// Sets the target alone. VariableCurrent is raised by hooks, and the base Update then completes
// the task.
QuestTaskDataCustomersServed::QuestTaskDataCustomersServed(std::string textKey, int points,
                                                           int customersNeeded)
    : QuestTaskData(QuestTaskType::CustomersServed, std::move(textKey), points) {
  VariableNeeded = customersNeeded;
}

QuestTaskDataPrepareXFoodYTimes::QuestTaskDataPrepareXFoodYTimes()
    : QuestTaskData(QuestTaskType::PrepareXFoodYTimes, {}, 0) {}
QuestTaskDataPrepareXFoodYTimes::QuestTaskDataPrepareXFoodYTimes(std::string textKey, int points,
                                                                 ::FoodType foodNeeded, int amountNeeded)
    : QuestTaskData(QuestTaskType::PrepareXFoodYTimes, std::move(textKey), points) {
  // Both the dish and the amount are part of the goal: FoodType names the dish in the task text,
  // and VariableNeeded is the number of times.
  FoodType = foodNeeded;
  VariableNeeded = amountNeeded;
}

QuestTaskDataOrganizeEvent::QuestTaskDataOrganizeEvent()
    : QuestTaskData(QuestTaskType::OrganizeEvent, {}, 0) {}
QuestTaskDataOrganizeEvent::QuestTaskDataOrganizeEvent(std::string textKey, int points)
    : QuestTaskData(QuestTaskType::OrganizeEvent, std::move(textKey), points) {
  // A yes-or-no goal written as a count of one, so that the ordinary count form can show 0/1 and
  // 1/1.
  VariableNeeded = 1;
}
void QuestTaskDataOrganizeEvent::Update(const PlacedPropsView* /*tavernController*/) {
  if (IsCompleted) return;
  const EventsModel* events = EventsModel::I();
  // An event in progress is enough; the task doesn't wait for its end. Since this polls, an Update
  // has to run while the event is going on.
  if (events && events->IsEventInProgress()) {
    IsCompleted = true;
    VariableCurrent = 1;
  }
}

QuestTaskDataHaveHotelRooms::QuestTaskDataHaveHotelRooms()
    : QuestTaskData(QuestTaskType::HaveHotelRooms, {}, 0) {}
QuestTaskDataHaveHotelRooms::QuestTaskDataHaveHotelRooms(std::string textKey, int points, int roomsNeeded)
    : QuestTaskData(QuestTaskType::HaveHotelRooms, std::move(textKey), points) {
  VariableNeeded = roomsNeeded;
}
void QuestTaskDataHaveHotelRooms::Update(const PlacedPropsView* /*tavernController*/) {
  if (IsCompleted) return;
  const TemporaryModel* temporary = TemporaryModel::I();
  // Takes the number of entries in AllRoomData, or 0 without the model. The value isn't capped,
  // which ProgressTextA makes up for when showing it.
  VariableCurrent = temporary ? static_cast<int>(temporary->AllRoomData.size()) : 0;
  if (VariableCurrent >= VariableNeeded) IsCompleted = true;
}

QuestTaskDataHaveAverageStars::QuestTaskDataHaveAverageStars()
    : QuestTaskData(QuestTaskType::HaveAverageStars, {}, 0) {}
QuestTaskDataHaveAverageStars::QuestTaskDataHaveAverageStars(std::string textKey, int points,
                                                             float starsNeeded)
    : QuestTaskData(QuestTaskType::HaveAverageStars, std::move(textKey), points) {
  // The star goal is fractional and so lives in VariableNeededFloat; the integer target takes no
  // part in this kind.
  VariableNeededFloat = starsNeeded;
}
void QuestTaskDataHaveAverageStars::Update(const PlacedPropsView* /*tavernController*/) {
  if (IsCompleted) return;
  const float average = AverageStars();
  // The second test compares what the player sees. An average of 3.996 is below a target of 4 but
  // both print as 4.00, and without it the board would show a reached target on an open task.
  if (average >= VariableNeededFloat ||
      engine::ToStringF(average, 2) == engine::ToStringF(VariableNeededFloat, 2))
    IsCompleted = true;
}

QuestTaskDataOwnCarpets::QuestTaskDataOwnCarpets() : QuestTaskData(QuestTaskType::OwnCarpets, {}, 0) {}
QuestTaskDataOwnCarpets::QuestTaskDataOwnCarpets(std::string textKey, int points, int carpetsNeeded)
    : QuestTaskData(QuestTaskType::OwnCarpets, std::move(textKey), points) {
  VariableNeeded = carpetsNeeded;
}
void QuestTaskDataOwnCarpets::Update(const PlacedPropsView* tavernController) {
  if (IsCompleted) return;
  CountUpToTarget(CountProps(tavernController, PropType::Carpet));
}

QuestTaskDataOwnDecoration::QuestTaskDataOwnDecoration()
    : QuestTaskData(QuestTaskType::OwnDecoration, {}, 0) {}
QuestTaskDataOwnDecoration::QuestTaskDataOwnDecoration(std::string textKey, int points, int decorationNeeded)
    : QuestTaskData(QuestTaskType::OwnDecoration, std::move(textKey), points) {
  VariableNeeded = decorationNeeded;
}
void QuestTaskDataOwnDecoration::Update(const PlacedPropsView* tavernController) {
  if (IsCompleted) return;
  CountUpToTarget(CountProps(tavernController, PropType::Decoration));
}

QuestTaskDataAllStaffHappy::QuestTaskDataAllStaffHappy()
    : QuestTaskData(QuestTaskType::AllStaffHappy, {}, 0) {}
QuestTaskDataAllStaffHappy::QuestTaskDataAllStaffHappy(std::string textKey, int points)
    : QuestTaskData(QuestTaskType::AllStaffHappy, std::move(textKey), points) {}
void QuestTaskDataAllStaffHappy::Update(const PlacedPropsView* /*tavernController*/) {
  if (IsCompleted) return;
  const StaffModel* staff = StaffModel::I();
  // Without the model the staff can't be judged, so the task stays open.
  if (!staff) return;
  // The limit is strict: a mood of 80 is not enough and 81 is. One member at or below it keeps the
  // task open, while an empty list passes, as std::all_of is true for no elements.
  if (std::all_of(staff->StaffInfos.begin(), staff->StaffInfos.end(),
                  [](const StaffInfo& s) { return s.Mood > 80; }))
    IsCompleted = true;
}

QuestTaskDataServeRareCustomers::QuestTaskDataServeRareCustomers()
    : QuestTaskData(QuestTaskType::ServeRareCustomers, {}, 0) {}
// The three guest tasks from here on differ in type and icon; their counts come from hooks, as
// with CustomersServed.
QuestTaskDataServeRareCustomers::QuestTaskDataServeRareCustomers(std::string textKey, int points,
                                                                 int customersNeeded)
    : QuestTaskData(QuestTaskType::ServeRareCustomers, std::move(textKey), points) {
  VariableNeeded = customersNeeded;
}

QuestTaskDataServeGoldCustomers::QuestTaskDataServeGoldCustomers()
    : QuestTaskData(QuestTaskType::ServeGoldCustomers, {}, 0) {}
QuestTaskDataServeGoldCustomers::QuestTaskDataServeGoldCustomers(std::string textKey, int points,
                                                                 int customersNeeded)
    : QuestTaskData(QuestTaskType::ServeGoldCustomers, std::move(textKey), points) {
  VariableNeeded = customersNeeded;
}

QuestTaskDataServeRoyalCustomers::QuestTaskDataServeRoyalCustomers()
    : QuestTaskData(QuestTaskType::ServeRoyalCustomers, {}, 0) {}
QuestTaskDataServeRoyalCustomers::QuestTaskDataServeRoyalCustomers(std::string textKey, int points,
                                                                   int customersNeeded)
    : QuestTaskData(QuestTaskType::ServeRoyalCustomers, std::move(textKey), points) {
  VariableNeeded = customersNeeded;
}

QuestTaskDataOwnTablesFor8::QuestTaskDataOwnTablesFor8()
    : QuestTaskData(QuestTaskType::OwnTablesFor8, {}, 0) {}
QuestTaskDataOwnTablesFor8::QuestTaskDataOwnTablesFor8(std::string textKey, int points, int tablesNeeded)
    : QuestTaskData(QuestTaskType::OwnTablesFor8, std::move(textKey), points) {
  VariableNeeded = tablesNeeded;
}
void QuestTaskDataOwnTablesFor8::Update(const PlacedPropsView* tavernController) {
  if (IsCompleted) return;
  const int prefabId = TableFor8PrefabId();
  // A catalogue without such a table and a missing view both count as 0. Testing for the negative
  // id first keeps -1 from being looked up as if it were a prefab.
  CountUpToTarget(
      prefabId < 0 || !tavernController ? 0 : tavernController->CountPlacedPropsWithPrefabId(prefabId));
}

QuestTaskDataEarnMoreThanXInDay::QuestTaskDataEarnMoreThanXInDay()
    : QuestTaskData(QuestTaskType::EarnMoreThanXInDay, {}, 0) {}
QuestTaskDataEarnMoreThanXInDay::QuestTaskDataEarnMoreThanXInDay(std::string textKey, int points,
                                                                 int moneyNeeded)
    : QuestTaskData(QuestTaskType::EarnMoreThanXInDay, std::move(textKey), points) {
  VariableNeeded = moneyNeeded;
}
void QuestTaskDataEarnMoreThanXInDay::Update(const PlacedPropsView* /*tavernController*/) {
  if (IsCompleted) return;
  const DayFinancialData* today = Today();
  // Income is read from the latest record, so progress starts over when a new day's record is
  // added and the goal has to be met within one day.
  VariableCurrent = today ? today->TotalIncome() : 0;
  // Reaching the target exactly is enough, despite the name: 500 of 500 completes the task.
  if (VariableCurrent >= VariableNeeded) IsCompleted = true;
}

QuestTaskDataServeMoreThanXCustomersInDay::QuestTaskDataServeMoreThanXCustomersInDay()
    : QuestTaskData(QuestTaskType::ServeMoreThanXCustomersInDay, {}, 0) {}
QuestTaskDataServeMoreThanXCustomersInDay::QuestTaskDataServeMoreThanXCustomersInDay(std::string textKey,
                                                                                     int points,
                                                                                     int customersNeeded)
    : QuestTaskData(QuestTaskType::ServeMoreThanXCustomersInDay, std::move(textKey), points) {
  VariableNeeded = customersNeeded;
}
void QuestTaskDataServeMoreThanXCustomersInDay::Update(const PlacedPropsView* /*tavernController*/) {
  if (IsCompleted) return;
  const DayFinancialData* today = Today();
  // The sum covers common, rare, gold and royal guests of the latest record, and as with the
  // income task an equal count completes it.
  VariableCurrent = today ? ServedCustomers(*today) : 0;
  if (VariableCurrent >= VariableNeeded) IsCompleted = true;
}

QuestTaskDataFinishResearch::QuestTaskDataFinishResearch()
    : QuestTaskData(QuestTaskType::FinishResearch, {}, 0) {}
QuestTaskDataFinishResearch::QuestTaskDataFinishResearch(std::string textKey, int points,
                                                         int currentResearches)
    : QuestTaskData(QuestTaskType::FinishResearch, std::move(textKey), points) {
  // Here VariableCurrent is a baseline, not progress: it keeps how many technologies were
  // researched when the task was made. That is why the kind's row shows no progress text.
  VariableCurrent = currentResearches;
}
void QuestTaskDataFinishResearch::Update(const PlacedPropsView* /*tavernController*/) {
  if (IsCompleted) return;
  const TechTreeModel* research = TechTreeModel::I();
  // Needs at least one more than the baseline: with 4 researched at the start, 4 leaves the task
  // open and 5 completes it. VariableCurrent must stay untouched, or the comparison would lose its
  // starting point.
  if (research && static_cast<int>(research->ResearchedTechs.size()) > VariableCurrent) IsCompleted = true;
}

QuestTaskDataHaveStarHotelRoom::QuestTaskDataHaveStarHotelRoom()
    : QuestTaskData(QuestTaskType::HaveStarHotelRoom, {}, 0) {}
QuestTaskDataHaveStarHotelRoom::QuestTaskDataHaveStarHotelRoom(std::string textKey, int points,
                                                               int starsNeeded)
    : QuestTaskData(QuestTaskType::HaveStarHotelRoom, std::move(textKey), points) {
  VariableNeeded = starsNeeded;
}
void QuestTaskDataHaveStarHotelRoom::Update(const PlacedPropsView* /*tavernController*/) {
  if (IsCompleted) return;
  // Starts at 0, so having no model or no rooms counts as no stars.
  int best = 0;
  if (const TemporaryModel* temporary = TemporaryModel::I())
    for (const RoomData& room : temporary->AllRoomData)
      best = std::max(best, room.NumberOfStars());
  // The cap is needed because this kind's progress form doesn't clamp: with a best room of 5 stars
  // and a target of 3, the board shows 3/3 and not 5/3.
  VariableCurrent = std::min(best, VariableNeeded);
  if (best >= VariableNeeded) IsCompleted = true;
}

QuestTaskDataHaveStarMeal::QuestTaskDataHaveStarMeal() : QuestTaskData(QuestTaskType::HaveStarMeal, {}, 0) {}
QuestTaskDataHaveStarMeal::QuestTaskDataHaveStarMeal(std::string textKey, int points, int starsNeeded)
    : QuestTaskData(QuestTaskType::HaveStarMeal, std::move(textKey), points) {
  VariableNeeded = starsNeeded;
}
// Looks for the highest value in LevelValues and compares that one dish with the target; several
// lower dishes don't add up. Capping works as for the hotel room.
void QuestTaskDataHaveStarMeal::Update(const PlacedPropsView* /*tavernController*/) {
  if (IsCompleted) return;
  int best = 0;
  if (const FoodsModel* foods = FoodsModel::I())
    for (int level : foods->LevelValues)
      best = std::max(best, level);
  VariableCurrent = std::min(best, VariableNeeded);
  if (best >= VariableNeeded) IsCompleted = true;
}

QuestTaskDataServeOnlyDessertsWholeDay::QuestTaskDataServeOnlyDessertsWholeDay()
    : QuestTaskData(QuestTaskType::ServeOnlyDessertsWholeDay, {}, 0) {}
QuestTaskDataServeOnlyDessertsWholeDay::QuestTaskDataServeOnlyDessertsWholeDay(std::string textKey,
                                                                               int points)
    : QuestTaskData(QuestTaskType::ServeOnlyDessertsWholeDay, std::move(textKey), points) {}
void QuestTaskDataServeOnlyDessertsWholeDay::Update(const PlacedPropsView* /*tavernController*/) {
  if (IsCompleted) return;
  // The check waits for the ended day, so an Update must run between the end of the day and the
  // next record. At least one dessert is required, which keeps a day without any meals from
  // counting.
  if (const DayFinancialData* today = DayEndedRecord())
    IsCompleted = today->DessertsServed > 0 && today->MainCoursesServed == 0 && today->SoupsServed == 0;
}

QuestTaskDataServeOnlyMainCoursesWholeDay::QuestTaskDataServeOnlyMainCoursesWholeDay()
    : QuestTaskData(QuestTaskType::ServeOnlyMainCoursesWholeDay, {}, 0) {}
QuestTaskDataServeOnlyMainCoursesWholeDay::QuestTaskDataServeOnlyMainCoursesWholeDay(std::string textKey,
                                                                                     int points)
    : QuestTaskData(QuestTaskType::ServeOnlyMainCoursesWholeDay, std::move(textKey), points) {}
void QuestTaskDataServeOnlyMainCoursesWholeDay::Update(const PlacedPropsView* /*tavernController*/) {
  if (IsCompleted) return;
  if (const DayFinancialData* today = DayEndedRecord())
    IsCompleted = today->MainCoursesServed > 0 && today->DessertsServed == 0 && today->SoupsServed == 0;
}

QuestTaskDataServeOnlySoupsWholeDay::QuestTaskDataServeOnlySoupsWholeDay()
    : QuestTaskData(QuestTaskType::ServeOnlySoupsWholeDay, {}, 0) {}
QuestTaskDataServeOnlySoupsWholeDay::QuestTaskDataServeOnlySoupsWholeDay(std::string textKey, int points)
    : QuestTaskData(QuestTaskType::ServeOnlySoupsWholeDay, std::move(textKey), points) {}
void QuestTaskDataServeOnlySoupsWholeDay::Update(const PlacedPropsView* /*tavernController*/) {
  if (IsCompleted) return;
  // Same rule for soups. A failed day leaves IsCompleted false, so the task can still be met on a
  // later day.
  if (const DayFinancialData* today = DayEndedRecord())
    IsCompleted = today->SoupsServed > 0 && today->DessertsServed == 0 && today->MainCoursesServed == 0;
}

QuestTaskDataLevelUpEmployee::QuestTaskDataLevelUpEmployee()
    : QuestTaskData(QuestTaskType::LevelUpEmployee, {}, 0) {}
QuestTaskDataLevelUpEmployee::QuestTaskDataLevelUpEmployee(std::string textKey, int points)
    : QuestTaskData(QuestTaskType::LevelUpEmployee, std::move(textKey), points) {
  VariableNeeded = 1;
}
// Overrides the base with nothing to poll: an Update leaves the task as it is, and completion has
// to be set by other code.
void QuestTaskDataLevelUpEmployee::Update(const PlacedPropsView* /*tavernController*/) {}

QuestTaskDataBuyIngredients::QuestTaskDataBuyIngredients()
    : QuestTaskData(QuestTaskType::BuyIngredients, {}, 0) {}
// Counted by hooks, so only the target is set; the base Update does the comparison.
QuestTaskDataBuyIngredients::QuestTaskDataBuyIngredients(std::string textKey, int points,
                                                         int ingredientsNeeded)
    : QuestTaskData(QuestTaskType::BuyIngredients, std::move(textKey), points) {
  VariableNeeded = ingredientsNeeded;
}

QuestTaskDataRefillLitersOfDrinks::QuestTaskDataRefillLitersOfDrinks()
    : QuestTaskData(QuestTaskType::RefillLitersOfDrinks, {}, 0) {}
QuestTaskDataRefillLitersOfDrinks::QuestTaskDataRefillLitersOfDrinks(std::string textKey, int points,
                                                                     int litersNeeded)
    : QuestTaskData(QuestTaskType::RefillLitersOfDrinks, std::move(textKey), points) {
  // The target is a whole number of litres, as VariableNeeded is an integer.
  VariableNeeded = litersNeeded;
}

QuestTaskDataOwnDecorationsOfType::QuestTaskDataOwnDecorationsOfType()
    : QuestTaskData(QuestTaskType::OwnDecorationsOfType, {}, 0) {}
QuestTaskDataOwnDecorationsOfType::QuestTaskDataOwnDecorationsOfType(std::string textKey, int points,
                                                                     int prefabIdNeeded, int decorationNeeded)
    : QuestTaskData(QuestTaskType::OwnDecorationsOfType, std::move(textKey), points) {
  // The goal is one particular prefab, and two values describe it: PrefabIdNeeded says which and
  // VariableNeeded how many.
  PrefabIdNeeded = prefabIdNeeded;
  VariableNeeded = decorationNeeded;
}
void QuestTaskDataOwnDecorationsOfType::Update(const PlacedPropsView* tavernController) {
  if (IsCompleted) return;
  // Counts by prefab id alone, without looking at the prop type, so the id decides what qualifies.
  CountUpToTarget(tavernController ? tavernController->CountPlacedPropsWithPrefabId(PrefabIdNeeded) : 0);
}

QuestTaskDataSpendMoneyInDay::QuestTaskDataSpendMoneyInDay()
    : QuestTaskData(QuestTaskType::SpendMoneyInDay, {}, 0) {}
QuestTaskDataSpendMoneyInDay::QuestTaskDataSpendMoneyInDay(std::string textKey, int points, int moneyNeeded)
    : QuestTaskData(QuestTaskType::SpendMoneyInDay, std::move(textKey), points) {
  VariableNeeded = moneyNeeded;
}
void QuestTaskDataSpendMoneyInDay::Update(const PlacedPropsView* /*tavernController*/) {
  if (IsCompleted) return;
  const DayFinancialData* today = Today();
  // Mirrors the income task with the day's expenses; it too starts from 0 when a new record
  // begins.
  VariableCurrent = today ? today->TotalOutcome() : 0;
  if (VariableCurrent >= VariableNeeded) IsCompleted = true;
}

QuestTaskDataReachCustomersPerDay::QuestTaskDataReachCustomersPerDay()
    : QuestTaskData(QuestTaskType::ReachCustomersPerDay, {}, 0) {}
QuestTaskDataReachCustomersPerDay::QuestTaskDataReachCustomersPerDay(std::string textKey, int points,
                                                                     int customersPerDayNeeded)
    : QuestTaskData(QuestTaskType::ReachCustomersPerDay, std::move(textKey), points) {
  VariableNeeded = customersPerDayNeeded;
}
void QuestTaskDataReachCustomersPerDay::Update(const PlacedPropsView* /*tavernController*/) {
  if (IsCompleted) return;
  // This is a rate taken at the moment of the Update, not a number of guests served. It may rise
  // and fall while the task is open, and reaching the target once is enough.
  VariableCurrent = GuestsPerDay();
  if (VariableCurrent >= VariableNeeded) IsCompleted = true;
}

QuestTaskDataDefendAgainstThieves::QuestTaskDataDefendAgainstThieves()
    : QuestTaskData(QuestTaskType::DefendAgainstThieves, {}, 0) {}
QuestTaskDataDefendAgainstThieves::QuestTaskDataDefendAgainstThieves(std::string textKey, int points)
    : QuestTaskData(QuestTaskType::DefendAgainstThieves, std::move(textKey), points) {}
// Nothing is polled for this kind either, so an Update never completes it.
void QuestTaskDataDefendAgainstThieves::Update(const PlacedPropsView* /*tavernController*/) {}

QuestTaskDataBuyBarrel::QuestTaskDataBuyBarrel() : QuestTaskData(QuestTaskType::BuyBarrel, {}, 0) {}
QuestTaskDataBuyBarrel::QuestTaskDataBuyBarrel(std::string textKey, int points, int drinkTypeNeeded)
    : QuestTaskData(QuestTaskType::BuyBarrel, std::move(textKey), points) {
  // Stores which drink is wanted, not an amount. Comparing VariableCurrent with it would be
  // meaningless, so this kind must not be marked as counted by hooks.
  VariableNeeded = drinkTypeNeeded;
}
void QuestTaskDataBuyBarrel::Update(const PlacedPropsView* /*tavernController*/) {
  if (IsCompleted) return;
  const DrinksModel* drinks = DrinksModel::I();
  // Asks for the unlocked state and not for the purchase itself, so a barrel unlocked before the
  // task was given completes it on the first Update.
  if (drinks && drinks->IsBarrelUnlocked(static_cast<::DrinkType>(VariableNeeded))) IsCompleted = true;
}

QuestTaskDataBuyAdventurerTable::QuestTaskDataBuyAdventurerTable()
    : QuestTaskData(QuestTaskType::BuyAdventurerTable, {}, 0) {}
QuestTaskDataBuyAdventurerTable::QuestTaskDataBuyAdventurerTable(std::string textKey, int points)
    : QuestTaskData(QuestTaskType::BuyAdventurerTable, std::move(textKey), points) {}
void QuestTaskDataBuyAdventurerTable::Update(const PlacedPropsView* tavernController) {
  if (IsCompleted) return;
  // One placed table is enough, and no counter is kept, since the Done form reads IsCompleted.
  if (CountProps(tavernController, PropType::AdventurersTable) > 0) IsCompleted = true;
}

QuestTaskDataBuyProp::QuestTaskDataBuyProp() : QuestTaskData(QuestTaskType::BuyProp, {}, 0) {}
QuestTaskDataBuyProp::QuestTaskDataBuyProp(std::string textKey, int points, int prefabIdNeeded)
    : QuestTaskData(QuestTaskType::BuyProp, std::move(textKey), points) {
  // The prefab id goes into its own field, as the goal is one piece and needs no target number.
  PrefabIdNeeded = prefabIdNeeded;
}
void QuestTaskDataBuyProp::Update(const PlacedPropsView* tavernController) {
  if (IsCompleted) return;
  // A missing view leaves the task open. Otherwise a single placed prop with this prefab id
  // completes it, including one that stood there before the task began.
  if (tavernController && tavernController->CountPlacedPropsWithPrefabId(PrefabIdNeeded) > 0)
    IsCompleted = true;
}

QuestTaskDataHireMusicians::QuestTaskDataHireMusicians()
    : QuestTaskData(QuestTaskType::HireMusicians, {}, 0) {}
QuestTaskDataHireMusicians::QuestTaskDataHireMusicians(std::string textKey, int points)
    : QuestTaskData(QuestTaskType::HireMusicians, std::move(textKey), points) {}
void QuestTaskDataHireMusicians::Update(const PlacedPropsView* /*tavernController*/) {
  if (IsCompleted) return;
  const TavernModel* tavern = TavernModel::I();
  // An entry in the schedule is enough; the musicians need not have played yet.
  if (tavern && !tavern->ScheduledMusicians.empty()) IsCompleted = true;
}

QuestTaskDataHireChef::QuestTaskDataHireChef() : QuestTaskData(QuestTaskType::HireChef, {}, 0) {}
QuestTaskDataHireChef::QuestTaskDataHireChef(std::string textKey, int points)
    : QuestTaskData(QuestTaskType::HireChef, std::move(textKey), points) {}
void QuestTaskDataHireChef::Update(const PlacedPropsView* /*tavernController*/) {
  if (IsCompleted) return;
  const StaffModel* staff = StaffModel::I();
  // Checks the number of chefs hired rather than the act of hiring, so the task doesn't need a new
  // chef if one already counts.
  if (staff && staff->NumberOfStaffHired(StaffType::Chef) >= 1) IsCompleted = true;
}

QuestTaskDataChangeTavernName::QuestTaskDataChangeTavernName()
    : QuestTaskData(QuestTaskType::ChangeTavernName, {}, 0) {}
QuestTaskDataChangeTavernName::QuestTaskDataChangeTavernName(std::string textKey, int points)
    : QuestTaskData(QuestTaskType::ChangeTavernName, std::move(textKey), points) {}
void QuestTaskDataChangeTavernName::Update(const PlacedPropsView* /*tavernController*/) {
  if (IsCompleted) return;
  const TavernModel* tavern = TavernModel::I();
  // Any name that differs from the default completes the task, even one chosen before it was
  // given. Typing the default name again doesn't count.
  if (tavern && tavern->TavernName != TavernModel::DefaultTavernName) IsCompleted = true;
}

// Returns null for a type without a row and for kinds whose row has no class, such as None and
// SendAdventurers, so callers must check the result. The caller owns the new task, which comes
// from the default constructor: its type is set, and the text key, points and targets are still to
// be filled in.
std::unique_ptr<QuestTaskData> QuestTaskData::CreateOfType(QuestTaskType type) {
  const TaskKindRow* row = FindKind(type);
  return row && row->make ? row->make() : nullptr;
}
