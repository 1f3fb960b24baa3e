#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/io/Json.h"
#include "engine/math/Random.h"
#include "game/core/TavernData.h"

// The scene's searches for a free work place that can be reached from the entrance. The tavern
// scene hub answers them; each gives (prop id, dock index), or (-1, -1) when there is none.
class StaffDockSearch {
 public:
  virtual ~StaffDockSearch() = default;
  virtual std::pair<int, int> GetFirstEmptyAccessibleBar(StaffType staffTypeNeeded) = 0;
  virtual std::pair<int, int> GetFirstEmptyAccessibleKitchenCounter(StaffType staffTypeNeeded) = 0;
  virtual std::pair<int, int> GetFirstEmptyAccessibleResearchDesk(StaffType staffTypeNeeded) = 0;
};

// The saved roster of one tavern and the rules on it: hiring, experience and levels, salaries and
// mood, traits, quitting at the start of a day and the daily salary payment.
class StaffModel {
 public:
  static constexpr int MaxStaffLevel = 9;
  static constexpr int SalaryIncrement = 7;
  static constexpr int DrinkTip = 1;
  static constexpr int FoodTip = 5;
  static constexpr int WaitressDrinksWithUpgrade = 8;
  static constexpr int BartenderDrinksWithUpgrade = 8;
  static constexpr int MoodDropPercentage = 20;
  static constexpr int FoodBonusFromTrait = 2;
  static constexpr float BonusPeoplePerMinuteFromTrait = 1.0f;
  static constexpr int LevelUpMoodBonus = 35;
  static constexpr int MoodPerSalaryCoin = 5;
  static constexpr int MaxMood = 100;

  static const std::array<TraitEnum, 7> WaitressTraits;
  static const std::array<TraitEnum, 4> BartenderTraits;
  static const std::array<TraitEnum, 8> ChefTraits;
  static const std::array<TraitEnum, 3> ScientistTraits;

  std::vector<StaffInfo> StaffInfos;
  int PeopleHiredEver = 0;
  int LastSeenMaxStaffNumber = 0;
  std::vector<GuardInfo> GuardInfos;
  std::vector<int> WaitressesHiredToday;
  std::vector<int> BartendersHiredToday;
  std::vector<int> ChefsHiredToday;
  std::vector<int> ScientistsHiredToday;

  // Not saved. Raised after any change of the roster or of a record.
  engine::Event<> OnStaffUpdated;
  // Not saved. Raised once by StartNewDay when employees quit, with how many; the interface shows
  // its warning from it.
  engine::Event<int> OnStaffLeft;
  // Not saved. Raised when a hire finds no work place, with the text key of the warning to show.
  engine::Event<std::string_view> OnHireFailed;

  StaffModel() = default;
  StaffModel(StaffModel&&) noexcept = default;
  StaffModel& operator=(StaffModel&&) noexcept = default;

  // The model of the selected tavern type of the current save root, or nullptr.
  static StaffModel* I();

  // ---- Queries -----------------------------------------------------------------------------------
  StaffInfo* GetStaffInfo(int staffId);
  const StaffInfo* GetStaffInfo(int staffId) const;
  bool IsStaffHired(StaffType type, int amount) const;
  int NumberOfStaffHired(StaffType type) const;
  // floor -1 counts the employees serving all floors.
  int NumberOfStaffHiredServingFloor(StaffType type, int floor) const;
  int NumberOfStaffAtProp(StaffType staffType, int propId) const;
  bool HasTrait(int id, TraitEnum trait) const;
  // Throws "Level {0} is too high for level up!" outside 0..9.
  static int GetXpNeededForLevelUp(int currentLevel);
  // Throws "Staff type {0} doesn't have responsibility {1}".
  static ResponsibilityPriority GetResponsibilityPriority(const StaffInfo& staff,
                                                          ResponsibilityEnum responsibility);
  // The day's mood change of an employee from salary and work done.
  static int CalculateMoodDiff(const StaffInfo& staffInfo);
  bool IsStaffInDangerOfLeaving(int id) const;
  static bool IsStaffInDangerOfLeaving(const StaffInfo& staffInfo);
  bool IsAnyStaffInDangerOfLeaving() const;
  int TotalSalaries() const;
  float GetPeoplePerMinuteBonusFromStaff() const;
  // The pool of a staff type; empty for a guard.
  static std::span<const TraitEnum> TraitPool(StaffType staffType);
  // The traits text of the employee screens in the interface language.
  static std::string GetTraitsString(const std::vector<TraitEnum>& traits);
  // The text key of a trait's line in that text; empty for the traits without one.
  static std::string_view TraitTextKey(TraitEnum trait);
  // traitsToAvoid may be null. None for a type without a pool, or when the pool has nothing else.
  static TraitEnum GetRandomTrait(engine::SystemRandom& rnd, StaffType staffType,
                                  const std::vector<TraitEnum>* traitsToAvoid);

  // ---- Changes -----------------------------------------------------------------------------------
  void Init(bool isFirstTime);
  void AddNewStaff(const StaffInfo& info);
  void AddNewStaff(const GuardInfo& info);
  // Finds a work place, assigns it and hires. orderIndex is the hire-screen slot, -1 for a hire
  // that dims no slot.
  bool HirePerson(StaffInfo staffInfo, int orderIndex, StaffDockSearch& docks);
  // The text key of the warning for a hire of that type that found no work place.
  static std::string_view NoDockMessageKey(StaffType type);
  void UpdateXp(int id, int amount);
  void IncreaseStuffServed(int id, int amount);
  void LevelUpEmployee(int id);
  // The level-up of a rewarded video: the experience stays.
  void NewLevelUpEmployee(int id);
  void ChangeSalary(int id, int amount);
  void ChangeResponsibilityPriority(int id, ResponsibilityEnum responsibility,
                                    ResponsibilityPriority priority);
  void StartNewDay();
  // Returns the total paid.
  int PaySalaries();
  // The hire-screen slots already hired today for a type; nullptr for a guard.
  std::vector<int>* HiredTodayList(StaffType type);

  BRIMWOLD_FIELDS(StaffModel, StaffInfos, PeopleHiredEver, LastSeenMaxStaffNumber, GuardInfos,
                  WaitressesHiredToday, BartendersHiredToday, ChefsHiredToday, ScientistsHiredToday)

 private:
  void LevelUp(int id, bool spendXp);
  void RecalculateMood();
  void RecalculateSalaryAtStartOfDay();
  void ValidateLoaded();
};
