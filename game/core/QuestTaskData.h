/*
 * Gives each task one polymorphic object whose whole state sits in the base fields. A task comes
 * about in two ways: QuestsModel's rules call the constructor that takes text key, points and
 * target, or a loaded record is turned back into its kind with CreateOfType and the fields are
 * copied in afterwards. From then on Update runs with the placed props, the hooks raise
 * VariableCurrent or set IsCompleted, and the board reads the two texts. PlacedPropsView stands
 * between the tasks and the scene, so the same counting works on live props and on saved records.
 */
#pragma once

// A task of the quest board: a goal, the quest points it pays and its progress. QuestTaskData is the
// saved record (base fields only) and the base of one class per kind; each kind measures its own
// progress in Update (every frame, from the game state) or through the board's hooks (counters).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/io/Json.h"
#include "game/core/FoodTypes.h"
#include "game/core/TavernData.h"

// A new kind whose task carries a target also needs a case in the switch of
// QuestsModel::RecreateActiveTasks; without one the loaded task keeps the target of its default
// constructor.
BRIMWOLD_ENUM(QuestTaskType, None = 0, TablesOwned = 1, SeatsOwned = 2, CustomersServed = 3,
              PrepareXFoodYTimes = 4, OrganizeEvent = 5, HaveHotelRooms = 6, HaveAverageStars = 7,
              OwnCarpets = 8, OwnDecoration = 9, AllStaffHappy = 10, ServeRareCustomers = 11,
              ServeGoldCustomers = 12, ServeRoyalCustomers = 13, OwnTablesFor8 = 14, EarnMoreThanXInDay = 15,
              ServeMoreThanXCustomersInDay = 16, FinishResearch = 17, HaveStarHotelRoom = 18,
              HaveStarMeal = 19, ServeOnlyDessertsWholeDay = 20, ServeOnlyMainCoursesWholeDay = 21,
              ServeOnlySoupsWholeDay = 22, LevelUpEmployee = 23, SendAdventurers = 24, BuyIngredients = 25,
              RefillLitersOfDrinks = 26, OwnDecorationsOfType = 27, SpendMoneyInDay = 28,
              ReachCustomersPerDay = 29, DefendAgainstThieves = 30, BuyBarrel = 31, BuyAdventurerTable = 32,
              BuyProp = 33, HireMusicians = 34, HireChef = 35, ChangeTavernName = 36)

// What the tasks and the quest generator read of the tavern scene's hub: the props placed in the
// scene, without the shop's preview prop. The hub implements it over its prop controllers;
// PropStatesView reads the saved prop records.
class PlacedPropsView {
 public:
  virtual ~PlacedPropsView() = default;
  virtual int CountPlacedProps(TavernData::PropType type) const = 0;
  virtual int CountPlacedPropsWithPrefabId(int prefabId) const = 0;
  virtual int CountPlacedKitchenProps(TavernData::KitchenPropType kind) const = 0;
};

// Holds the saved records by reference, so the vector must outlive the view.
class PropStatesView : public PlacedPropsView {
 public:
  // The kitchen kind of a catalogue id, nothing for an id that is not a kitchen prop.
  using KitchenKindOf = std::function<std::optional<TavernData::KitchenPropType>(int prefabId)>;

  // Takes the lookup from outside, so a caller can count kitchen props without the catalogue being
  // loaded.
  PropStatesView(const std::vector<PropState>& props, KitchenKindOf kitchenKindOf);
  // The kitchen kinds from the catalogue (VisualSettings).
  explicit PropStatesView(const std::vector<PropState>& props);

  int CountPlacedProps(TavernData::PropType type) const override;
  int CountPlacedPropsWithPrefabId(int prefabId) const override;
  int CountPlacedKitchenProps(TavernData::KitchenPropType kind) const override;

 private:
  const std::vector<PropState>& props_;
  KitchenKindOf kitchenKindOf_;
};

// Concrete on purpose, since saved records are read as this class. The kinds below add no fields
// of their own, which is why copying the base fields is enough to rebuild any of them.
class QuestTaskData {
 public:
  QuestTaskType Type = QuestTaskType::None;
  // A claimed task keeps its row until QuestsModel::RefillQuests replaces it, and it no longer
  // stops a new task of the same kind from being drawn.
  bool IsClaimed = false;
  // Most kinds reach this through Update, but the hooks for an employee's level-up and a repelled
  // thief set it directly, without going through a counter.
  bool IsCompleted = false;
  int Points = 0;
  std::string TextKey;
  // The integer target, in the unit of the kind: tables, customers, money, liters or stars. For
  // ownership kinds it is a total to reach, not an increase over what is placed now.
  int VariableNeeded = 0;
  // Target of HaveAverageStars, whose steps are smaller than one star: an average of 2.5 on L = 1
  // asks for 2.6, which an int would lose.
  float VariableNeededFloat = 0;
  // For the kinds counted by hooks this is the one record of progress so far, so it has to survive
  // saving and rebuilding. The hooks add without a cap, so it can pass the target.
  int VariableCurrent = 0;
  ::FoodType FoodType = ::FoodType::None;
  // Catalogue id for BuyProp and OwnDecorationsOfType. For BuyProp it is also part of the task's
  // identity on the board: two open tasks may differ in this id alone.
  int PrefabIdNeeded = 0;
  bool IsNew = false;

  QuestTaskData() = default;
  virtual ~QuestTaskData() = default;
  // Copying through the base class keeps all the data but turns the copy into a plain
  // QuestTaskData, whose Update is no longer that of its kind.
  QuestTaskData(const QuestTaskData&) = default;
  QuestTaskData& operator=(const QuestTaskData&) = default;

  // Measures progress; tavernController may be null (nothing placed). The kinds that the hooks count
  // only complete at their target here; the others measure in their own Update.
  virtual void Update(const PlacedPropsView* tavernController);
  // The board's texts, in the form of the kind's row (QuestTaskData.cpp: one row per kind gives its
  // class, progress form, text form and icon).
  std::string GetProgressText() const;
  // Not virtual: a new kind gets its wording from its row in the table, not from an override.
  std::string GetTaskText() const;

  // A task of the kind's class with default fields; nothing for None and SendAdventurers.
  static std::unique_ptr<QuestTaskData> CreateOfType(QuestTaskType type);

  // A new field needs an entry here and a copy in QuestsModel::RecreateActiveTasks, which builds a
  // fresh object and carries over just the fields it names.
  BRIMWOLD_FIELDS(QuestTaskData, Type, IsClaimed, IsCompleted, Points, TextKey, VariableNeeded,
                  VariableNeededFloat, VariableCurrent, FoodType, PrefabIdNeeded, IsNew)

 protected:
  // Protected so that each kind passes its own type; Type and class then agree for every task made
  // by a kind's constructor.
  QuestTaskData(QuestTaskType type, std::string textKey, int points);
  // Progress forms of the screen: A "{0}/{1}" clamped; B with icons, clamped; C unclamped; D "1/1" or
  // "0/1".
  std::string ProgressTextA() const;
  std::string ProgressTextB(std::string_view icon) const;
  // With 120 counted of 100, this form shows "120/100" where A shows "100/100".
  std::string ProgressTextC() const;
  std::string ProgressTextD() const;
  // The text of TextKey formatted with the target (and an icon).
  std::string TaskTextWithTarget() const;
  std::string TaskTextWithTargetAndIcon(std::string_view icon) const;
  std::string TaskTextPlain() const;
  // Props counted from 0 each frame, no further than the target.
  void CountUpToTarget(int count);
  // Counters raised by hooks.
  void CompleteWhenTargetReached();
};

// ---- The kinds -------------------------------------------------------------------------------------

class QuestTaskDataTablesOwned : public QuestTaskData {
 public:
  // The default constructor of each kind serves CreateOfType; the target is filled in afterwards
  // from the saved record.
  QuestTaskDataTablesOwned();
  // The generator passes the tables already placed plus a step, so the task cannot be complete at
  // the moment it is made.
  QuestTaskDataTablesOwned(std::string textKey, int points, int tablesNeeded);
  void Update(const PlacedPropsView* tavernController) override;
};

class QuestTaskDataSeatsOwned : public QuestTaskData {
 public:
  QuestTaskDataSeatsOwned();
  QuestTaskDataSeatsOwned(std::string textKey, int points, int seatsNeeded);
  void Update(const PlacedPropsView* tavernController) override;
};

// Has no Update of its own: QuestsModel::OnCustomerServed counts from the day the task appears,
// and the base Update completes it at the target.
class QuestTaskDataCustomersServed : public QuestTaskData {
 public:
  QuestTaskDataCustomersServed();
  QuestTaskDataCustomersServed(std::string textKey, int points, int customersNeeded);
};

// OnFoodPrepared counts a dish for this task when its food equals FoodType; other dishes leave the
// counter alone.
class QuestTaskDataPrepareXFoodYTimes : public QuestTaskData {
 public:
  QuestTaskDataPrepareXFoodYTimes();
  QuestTaskDataPrepareXFoodYTimes(std::string textKey, int points, ::FoodType foodNeeded, int amountNeeded);
};

// Takes no target; on load QuestsModel sets VariableNeeded to 1 whatever the save holds.
class QuestTaskDataOrganizeEvent : public QuestTaskData {
 public:
  QuestTaskDataOrganizeEvent();
  QuestTaskDataOrganizeEvent(std::string textKey, int points);
  void Update(const PlacedPropsView* tavernController) override;
};

class QuestTaskDataHaveHotelRooms : public QuestTaskData {
 public:
  QuestTaskDataHaveHotelRooms();
  QuestTaskDataHaveHotelRooms(std::string textKey, int points, int roomsNeeded);
  void Update(const PlacedPropsView* tavernController) override;
};

class QuestTaskDataHaveAverageStars : public QuestTaskData {
 public:
  QuestTaskDataHaveAverageStars();
  QuestTaskDataHaveAverageStars(std::string textKey, int points, float starsNeeded);
  void Update(const PlacedPropsView* tavernController) override;
};

class QuestTaskDataOwnCarpets : public QuestTaskData {
 public:
  QuestTaskDataOwnCarpets();
  QuestTaskDataOwnCarpets(std::string textKey, int points, int carpetsNeeded);
  void Update(const PlacedPropsView* tavernController) override;
};

// Its target is built on the count of all placed decorations, unlike OwnDecorationsOfType, which
// is about a single catalogue id.
class QuestTaskDataOwnDecoration : public QuestTaskData {
 public:
  QuestTaskDataOwnDecoration();
  QuestTaskDataOwnDecoration(std::string textKey, int points, int decorationNeeded);
  void Update(const PlacedPropsView* tavernController) override;
};

class QuestTaskDataAllStaffHappy : public QuestTaskData {
 public:
  QuestTaskDataAllStaffHappy();
  QuestTaskDataAllStaffHappy(std::string textKey, int points);
  void Update(const PlacedPropsView* tavernController) override;
};

// The rare, gold and royal kinds each count exactly one customer class: a gold customer does not
// advance a rare task.
class QuestTaskDataServeRareCustomers : public QuestTaskData {
 public:
  QuestTaskDataServeRareCustomers();
  QuestTaskDataServeRareCustomers(std::string textKey, int points, int customersNeeded);
};

class QuestTaskDataServeGoldCustomers : public QuestTaskData {
 public:
  QuestTaskDataServeGoldCustomers();
  QuestTaskDataServeGoldCustomers(std::string textKey, int points, int customersNeeded);
};

class QuestTaskDataServeRoyalCustomers : public QuestTaskData {
 public:
  QuestTaskDataServeRoyalCustomers();
  QuestTaskDataServeRoyalCustomers(std::string textKey, int points, int customersNeeded);
};

class QuestTaskDataOwnTablesFor8 : public QuestTaskData {
 public:
  QuestTaskDataOwnTablesFor8();
  QuestTaskDataOwnTablesFor8(std::string textKey, int points, int tablesNeeded);
  void Update(const PlacedPropsView* tavernController) override;
};

class QuestTaskDataEarnMoreThanXInDay : public QuestTaskData {
 public:
  QuestTaskDataEarnMoreThanXInDay();
  QuestTaskDataEarnMoreThanXInDay(std::string textKey, int points, int moneyNeeded);
  void Update(const PlacedPropsView* tavernController) override;
};

class QuestTaskDataServeMoreThanXCustomersInDay : public QuestTaskData {
 public:
  QuestTaskDataServeMoreThanXCustomersInDay();
  QuestTaskDataServeMoreThanXCustomersInDay(std::string textKey, int points, int customersNeeded);
  void Update(const PlacedPropsView* tavernController) override;
};

class QuestTaskDataFinishResearch : public QuestTaskData {
 public:
  QuestTaskDataFinishResearch();
  // The last argument is the number of techs already researched when the task is made, a baseline
  // to get past and not a target.
  QuestTaskDataFinishResearch(std::string textKey, int points, int currentResearches);
  void Update(const PlacedPropsView* tavernController) override;
};

class QuestTaskDataHaveStarHotelRoom : public QuestTaskData {
 public:
  QuestTaskDataHaveStarHotelRoom();
  QuestTaskDataHaveStarHotelRoom(std::string textKey, int points, int starsNeeded);
  void Update(const PlacedPropsView* tavernController) override;
};

class QuestTaskDataHaveStarMeal : public QuestTaskData {
 public:
  QuestTaskDataHaveStarMeal();
  QuestTaskDataHaveStarMeal(std::string textKey, int points, int starsNeeded);
  void Update(const PlacedPropsView* tavernController) override;
};

class QuestTaskDataServeOnlyDessertsWholeDay : public QuestTaskData {
 public:
  QuestTaskDataServeOnlyDessertsWholeDay();
  QuestTaskDataServeOnlyDessertsWholeDay(std::string textKey, int points);
  void Update(const PlacedPropsView* tavernController) override;
};

class QuestTaskDataServeOnlyMainCoursesWholeDay : public QuestTaskData {
 public:
  QuestTaskDataServeOnlyMainCoursesWholeDay();
  QuestTaskDataServeOnlyMainCoursesWholeDay(std::string textKey, int points);
  void Update(const PlacedPropsView* tavernController) override;
};

class QuestTaskDataServeOnlySoupsWholeDay : public QuestTaskData {
 public:
  QuestTaskDataServeOnlySoupsWholeDay();
  QuestTaskDataServeOnlySoupsWholeDay(std::string textKey, int points);
  void Update(const PlacedPropsView* tavernController) override;
};

// The hook sets IsCompleted straight away, so Update must leave a flag that is already true alone.
class QuestTaskDataLevelUpEmployee : public QuestTaskData {
 public:
  QuestTaskDataLevelUpEmployee();
  QuestTaskDataLevelUpEmployee(std::string textKey, int points);
  void Update(const PlacedPropsView* tavernController) override;
};

// The hook adds the whole amount of a purchase, so one large purchase can carry the counter past
// the target.
class QuestTaskDataBuyIngredients : public QuestTaskData {
 public:
  QuestTaskDataBuyIngredients();
  QuestTaskDataBuyIngredients(std::string textKey, int points, int ingredientsNeeded);
};

class QuestTaskDataRefillLitersOfDrinks : public QuestTaskData {
 public:
  QuestTaskDataRefillLitersOfDrinks();
  QuestTaskDataRefillLitersOfDrinks(std::string textKey, int points, int litersNeeded);
};

class QuestTaskDataOwnDecorationsOfType : public QuestTaskData {
 public:
  QuestTaskDataOwnDecorationsOfType();
  // The catalogue id comes before the count; both are int, so swapped arguments would compile.
  QuestTaskDataOwnDecorationsOfType(std::string textKey, int points, int prefabIdNeeded,
                                    int decorationNeeded);
  void Update(const PlacedPropsView* tavernController) override;
};

class QuestTaskDataSpendMoneyInDay : public QuestTaskData {
 public:
  QuestTaskDataSpendMoneyInDay();
  QuestTaskDataSpendMoneyInDay(std::string textKey, int points, int moneyNeeded);
  void Update(const PlacedPropsView* tavernController) override;
};

// Its target starts from the guest rate of the tavern, while ServeMoreThanXCustomersInDay starts
// from the customers served on recent days.
class QuestTaskDataReachCustomersPerDay : public QuestTaskData {
 public:
  QuestTaskDataReachCustomersPerDay();
  QuestTaskDataReachCustomersPerDay(std::string textKey, int points, int customersPerDayNeeded);
  void Update(const PlacedPropsView* tavernController) override;
};

// Completed by QuestsModel::OnDefendedAgainstThief through the flag, like LevelUpEmployee, with no
// counter to reach.
class QuestTaskDataDefendAgainstThieves : public QuestTaskData {
 public:
  QuestTaskDataDefendAgainstThieves();
  QuestTaskDataDefendAgainstThieves(std::string textKey, int points);
  void Update(const PlacedPropsView* tavernController) override;
};

class QuestTaskDataBuyBarrel : public QuestTaskData {
 public:
  QuestTaskDataBuyBarrel();
  // The drink is passed as the integer value of DrinkType, so renumbering that enum would change
  // what a saved task asks for.
  QuestTaskDataBuyBarrel(std::string textKey, int points, int drinkTypeNeeded);
  void Update(const PlacedPropsView* tavernController) override;
};

class QuestTaskDataBuyAdventurerTable : public QuestTaskData {
 public:
  QuestTaskDataBuyAdventurerTable();
  QuestTaskDataBuyAdventurerTable(std::string textKey, int points);
  void Update(const PlacedPropsView* tavernController) override;
};

// The one kind that may stand on the board several times unclaimed, once for each catalogue id.
class QuestTaskDataBuyProp : public QuestTaskData {
 public:
  QuestTaskDataBuyProp();
  QuestTaskDataBuyProp(std::string textKey, int points, int prefabIdNeeded);
  void Update(const PlacedPropsView* tavernController) override;
};

class QuestTaskDataHireMusicians : public QuestTaskData {
 public:
  QuestTaskDataHireMusicians();
  QuestTaskDataHireMusicians(std::string textKey, int points);
  void Update(const PlacedPropsView* tavernController) override;
};

class QuestTaskDataHireChef : public QuestTaskData {
 public:
  QuestTaskDataHireChef();
  QuestTaskDataHireChef(std::string textKey, int points);
  void Update(const PlacedPropsView* tavernController) override;
};

class QuestTaskDataChangeTavernName : public QuestTaskData {
 public:
  QuestTaskDataChangeTavernName();
  QuestTaskDataChangeTavernName(std::string textKey, int points);
  void Update(const PlacedPropsView* tavernController) override;
};
