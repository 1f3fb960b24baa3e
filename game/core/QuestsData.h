/*
 * Models a reward as a common head with id, kind and threshold, plus a payload in one derived
 * struct per kind. Each derived constructor sets Type itself, so code holding a QuestReward can
 * read Type and cast to the matching struct. QuestsModel owns the rewards through base pointers
 * and rebuilds them from fixed values, taking just the claimed state from the save.
 */
#pragma once

// The records of the quest board's reward track: 42 rewards, each claimable once the quest points
// collected reach its threshold. Built by QuestsModel, never saved themselves (the claimed ids are).

#include <memory>

#include "game/core/FoodTypes.h"
#include "game/core/TavernData.h"

namespace QuestsData {

BRIMWOLD_ENUM(QuestRewardType, None = 0, Staff = 1, Prop = 2, Money = 3, FloorTile = 4, Food = 5)

BRIMWOLD_ENUM(QuestRewardId, None = 0, Money1 = 1, Money2 = 2, Money3 = 3, Money4 = 4, EliteChef1 = 5,
              EliteChef2 = 6, FloorTile1 = 7, FloorTile2 = 8, CoconutPudding = 9, Ham = 10, Turkey = 11,
              FishStew = 12, GreenPeasStew = 13, MushroomSoup = 14, WalnutCake = 15, StrawberryDessert = 16,
              SeafoodStew = 17, Cheese = 18, MonaLisa = 19, StarryNight = 20, Harvest = 21, Venus = 22,
              ArnolfiniPortrait = 23, DutchShips = 24, Money5 = 25, Money6 = 26, Money7 = 27, Money8 = 28,
              Money9 = 29, Money10 = 30, Money11 = 31, Money12 = 32, Money13 = 33, Money14 = 34, Money15 = 35,
              Money16 = 36, Money17 = 37, Money18 = 38, Money19 = 39, Money20 = 40, Money21 = 41,
              EliteWaitress1 = 42, EliteBartender1 = 43)

struct QuestReward {
  // The claimed list of the save stores these ids, so they have to keep their meaning between
  // versions of the track.
  QuestRewardId Id = QuestRewardId::None;
  QuestRewardType Type = QuestRewardType::None;
  int QuestPointsNeeded = 0;
  // A copy of what QuestsModel::ClaimedRewards says, taken when the track is built; the saved list
  // is the source.
  bool IsClaimed = false;

  QuestReward() = default;
  QuestReward(QuestRewardId id, QuestRewardType type, int pointsNeeded)
      : Id(id), Type(type), QuestPointsNeeded(pointsNeeded) {}
  // The track deletes rewards through the base pointer; without a virtual destructor the employee
  // record in QuestRewardStaff would not be destroyed properly.
  virtual ~QuestReward() = default;
  QuestReward(const QuestReward&) = default;
  QuestReward& operator=(const QuestReward&) = default;
};

// Holds the finished employee by value, generated when the track is built and not when the reward
// is claimed.
struct QuestRewardStaff : QuestReward {
  TavernData::StaffInfo StaffInfo;
  QuestRewardStaff(QuestRewardId id, int pointsNeeded, TavernData::StaffInfo staffInfo)
      : QuestReward(id, QuestRewardType::Staff, pointsNeeded), StaffInfo(std::move(staffInfo)) {}
};

// The rows look the quest prop up by the reward id (VisualSettings::GetQuestPropInfo).
struct QuestRewardProp : QuestReward {
  QuestRewardProp(QuestRewardId id, int pointsNeeded)
      : QuestReward(id, QuestRewardType::Prop, pointsNeeded) {}
};

struct QuestRewardMoney : QuestReward {
  int MoneyAmount = 0;
  QuestRewardMoney(QuestRewardId id, int pointsNeeded, int moneyAmount)
      : QuestReward(id, QuestRewardType::Money, pointsNeeded), MoneyAmount(moneyAmount) {}
};

struct QuestRewardFloorTile : QuestReward {
  TavernData::FloorType FloorType = TavernData::FloorType::None;
  QuestRewardFloorTile(QuestRewardId id, int pointsNeeded, TavernData::FloorType floorType)
      : QuestReward(id, QuestRewardType::FloorTile, pointsNeeded), FloorType(floorType) {}
};

struct QuestRewardFood : QuestReward {
  ::FoodType FoodType = ::FoodType::None;
  QuestRewardFood(QuestRewardId id, int pointsNeeded, ::FoodType foodType)
      : QuestReward(id, QuestRewardType::Food, pointsNeeded), FoodType(foodType) {}
};

}  // namespace QuestsData
