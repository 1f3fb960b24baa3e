/*
 * Rolls a schedule of hotel guests from the beds in the tavern's rooms, then releases each entry
 * once the day clock has reached its time. CalculateSpawnTimes empties the schedule before it
 * rolls, and Tick removes an entry as it hands it over, so a guest arrives once per roll.
 */
#include "game/characters/HotelCustomerSpawner.h"

#include <utility>

#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TimeModel.h"
#include "game/core/VisualSettings.h"

HotelCustomerSpawner::HotelCustomerSpawner(Handler handler) : spawnCustomerHandler(std::move(handler)) {}

void HotelCustomerSpawner::CalculateSpawnTimes() {
  spawnData.clear();
  const TemporaryModel* temporary = TemporaryModel::I();
  if (!temporary) return;
  const VisualSettings& catalogue = *VisualSettings::I();
  // A copy: the rooms are rebuilt by any scan, which a roll must not run into.
  const std::vector<RoomData> rooms = temporary->AllRoomData;
  for (const RoomData& room : rooms) {
    if (room.HasError()) continue;
    for (const PropState& prop : room.PropsInside) {
      if (catalogue.IsBed(prop.PrefabId)) CalculateSingleSpawnTime(prop, room);
    }
  }
}

void HotelCustomerSpawner::CalculateSingleSpawnTime(const PropState& bedState, const RoomData& room) {
  TavernModel& tavern = *TavernModel::I();
  // A bed without an entry in BedPrices is rented at 0.
  int price = 0;
  for (const BedPriceData& entry : tavern.BedPrices) {
    if (entry.BedId == bedState.Id) {
      price = entry.Price;
      break;
    }
  }
  const float chance = tavern.GetChanceForBedToBeOccupied(room, bedState);
  const VisualSettings::PropInfo* info = VisualSettings::I()->FindPropInfo(bedState.PrefabId);
  if (info && info->NumberOfPeople == 1) {
    if (chance >= tavern.GetRandomValue()) {
      SpawnData entry;
      entry.BedId = bedState.Id;
      entry.IndividualSeatId = tavern.GetRandomValue() < 0.5f ? 0 : 1;
      // Places the arrival late in the day: a roll of 0.5 gives 0.8 + 0.19 * 0.5 = 0.895.
      entry.NormalizedDayTime = 0.8f + 0.19f * tavern.GetRandomValue();
      entry.Price = price;
      spawnData.push_back(entry);
    }
    return;
  }
  // Both places share one arrival time, the first guest 0.0025 of a day ahead, but each is rolled
  // separately, so the bed can get two guests, one or none.
  const float t = 0.8f + 0.19f * tavern.GetRandomValue();
  if (chance >= tavern.GetRandomValue()) spawnData.push_back(SpawnData{t - 0.0025f, bedState.Id, 0, price});
  if (tavern.GetChanceForBedToBeOccupied(room, bedState) >= tavern.GetRandomValue())
    spawnData.push_back(SpawnData{t, bedState.Id, 1, price});
}

void HotelCustomerSpawner::Tick() {
  const TimeModel* time = TimeModel::I();
  if (!time) return;
  const float now = time->DayTimerNormalized();
  for (std::size_t i = 0; i < spawnData.size();) {
    if (spawnData[i].NormalizedDayTime <= now) {
      // Copied and erased before the handler runs, because erasing would leave a reference into
      // the vector pointing at another entry or past the end.
      const SpawnData due = spawnData[i];
      spawnData.erase(spawnData.begin() + static_cast<std::ptrdiff_t>(i));
      if (spawnCustomerHandler) spawnCustomerHandler(due);
    } else {
      ++i;
    }
  }
}
