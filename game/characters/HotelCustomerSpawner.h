#pragma once

// Tonight's hotel guests: once a day it rolls which lying places of the beds in rooms without error
// are rented and when each guest arrives, and hands each guest over when the day clock reaches that
// time. The customer spawner turns the handed-over entries into guests.

#include <functional>
#include <vector>

#include "game/core/RoomData.h"
#include "game/core/TavernData.h"

class HotelCustomerSpawner {
 public:
  struct SpawnData {
    // Arrival as a share of the day.
    float NormalizedDayTime = 0.0f;
    int BedId = 0;
    // Which lying place of the bed: 0 or 1.
    int IndividualSeatId = 0;
    // The bed's price when the guest was rolled; the guest pays this amount.
    int Price = 0;
  };
  using Handler = std::function<void(const SpawnData&)>;

  explicit HotelCustomerSpawner(Handler spawnCustomerHandler);

  // Rolls tonight's guests of every room without error, replacing the schedule.
  void CalculateSpawnTimes();
  // Rolls one bed and appends its guests.
  void CalculateSingleSpawnTime(const PropState& bedState, const RoomData& room);
  // Hands over every guest whose time has come, in the order rolled.
  void Tick();

  const std::vector<SpawnData>& Schedule() const { return spawnData; }

 private:
  Handler spawnCustomerHandler;
  std::vector<SpawnData> spawnData;
};
