#pragma once

// The state of one visit to the tavern scene that is never saved. Made on first use; Clear() before
// each load of the tavern scene so that every visit starts from the same defaults.

#include <string>
#include <vector>

#include "engine/core/EnumInfo.h"
#include "game/core/RoomData.h"

class TemporaryModel {
 public:
  BRIMWOLD_MEMBER_ENUM(GridModeEnum, Normal = 0, Carpets = 1)

  std::vector<RoomData> AllRoomData;
  int CurrentLevel = 0;
  // Used directly as the engine's time scale: 0 paused, 1 normal, FastGameSpeed, 20 for the quick day.
  int GameSpeed = 0;
  bool StopLookingForOrders = false;
  GridModeEnum GridMode = GridModeEnum::Normal;
  // What the player is told once this visit's tavern has opened, or empty: a load that had to fall
  // back to the save's backup says so.
  std::string LoadNotice;

  static constexpr int FastGameSpeed = 3;

  static TemporaryModel* I();
  // The next I() makes a fresh instance. The engine's time scale is left as it is.
  static void Clear();
};
