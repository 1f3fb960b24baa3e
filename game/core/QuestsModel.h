#pragma once

// The quest board of a game: four tasks worked on at any time, the quest points collected, and the
// reward track of 42 rewards that unlock as the points add up. Other models and the scene report
// game events through the hooks; each task measures its own progress.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "game/core/FoodTypes.h"
#include "game/core/QuestTaskData.h"
#include "game/core/QuestsData.h"
#include "game/core/StatsModel.h"

class QuestsModel {
 public:
  static constexpr int MaxActiveQuests = 4;
  static constexpr int MustDoWeight = 100000;

  // ---- Saved -------------------------------------------------------------------------------------
  int QuestPoints = 0;
  int NumberOfQuestsEver = 0;
  int HighestQuestNumberSeen = 0;
  // Absent in a save written before quests existed.
  std::optional<std::vector<QuestsData::QuestRewardId>> ClaimedRewards;
  int MostQuestPropsSeen = 0;
  bool ShouldShowPropShopNotification = false;
  // Saved with the base fields only; RecreateActiveTasks rebuilds the kinds. Absent in a save written
  // before quests existed.
  std::optional<std::vector<std::unique_ptr<QuestTaskData>>> ActiveQuests;
  std::vector<QuestTaskType> QuestTypesAlreadySeen;

  QuestsModel();
  ~QuestsModel();
  QuestsModel(QuestsModel&&) noexcept;
  QuestsModel& operator=(QuestsModel&&) noexcept;

  // The base tavern's board of the current save root, or nullptr.
  static QuestsModel* I();

  // ---- Set-up ------------------------------------------------------------------------------------
  void Init(bool isFirstTime, bool isSandbox);
  void SetInitialState();
  void FixOldSaveFile() { SetInitialState(); }
  void PopulateQuestRewards();
  void RecreateActiveTasks();

  // ---- The board ---------------------------------------------------------------------------------
  // The track, in ascending order of points needed.
  const std::vector<std::unique_ptr<QuestsData::QuestReward>>& QuestRewards() const { return questRewards; }
  std::vector<std::unique_ptr<QuestTaskData>>& Quests();
  const std::vector<std::unique_ptr<QuestTaskData>>& Quests() const;
  // Tops the board up to four tasks, then replaces claimed ones in row order.
  void RefillQuests(const PlacedPropsView* tavernController);
  std::unique_ptr<QuestTaskData> GetNextQuest(const PlacedPropsView* tavernController);
  std::unique_ptr<QuestTaskData> GetRiggedQuest() const;
  // Every frame of play, the hub updates the tasks in row order.
  void UpdateTasks(const PlacedPropsView* tavernController);

  bool IsClaimed(QuestsData::QuestRewardId questId) const;
  bool IsFoodLocked(::FoodType foodType) const;
  void MarkRewardAsClaimed(QuestsData::QuestRewardId questId);
  void RefreshMostQuestPropsSeen();
  // Catalogue quest props whose reward is claimed.
  int ClaimedQuestPropCount() const;
  void AddQuestPoints(int amount);
  // The HUD's mark on the quests button.
  bool ShouldShowQuestsNotification() const;

  // ---- Hooks -------------------------------------------------------------------------------------
  void OnCustomerServed(StatsModel::CustomerClass customerClass);
  void OnFoodPrepared(::FoodType foodType);
  void OnEmployeeLevelUp();
  void OnIngredientsBought(int amount);
  void OnRefillDrink(int amount);
  void OnDefendedAgainstThief();
  void OnNewDayStart(const PlacedPropsView* tavernController);

  // The track entry of an id, or nullptr.
  const QuestsData::QuestReward* FindReward(QuestsData::QuestRewardId id) const;
  // The food a track entry unlocks, or None for an id that unlocks no food.
  static QuestsData::QuestRewardId RewardThatUnlocks(::FoodType foodType);

  BRIMWOLD_FIELDS(QuestsModel, QuestPoints, NumberOfQuestsEver, HighestQuestNumberSeen, ClaimedRewards,
                  MostQuestPropsSeen, ShouldShowPropShopNotification, ActiveQuests, QuestTypesAlreadySeen)

 private:
  void AddGenerated(std::unique_ptr<QuestTaskData> task, std::size_t row, bool append);
  // Range checks of a loaded save.
  void ValidateLoaded();

  std::vector<std::unique_ptr<QuestsData::QuestReward>> questRewards;
};
