#pragma once

// Band bookings, saved with the tavern (TavernModel::ScheduledMusicians), and the musicians of a band.

#include "engine/core/EnumInfo.h"
#include "engine/io/Json.h"

BRIMWOLD_ENUM(BandType, None = 0, OneMember = 1, TwoMembers = 2, ThreeMembers = 3, FourMembers = 4)

// What a band of each type is and brings, read by the band lookups of StaffSettings and by
// TavernModel::GetMusiciansForBand.
struct BandRow {
  const char* titleKey;
  int members;
  int songs;
  float bonusPeoplePerMinute;
  int bonusSeconds;
  int cost;
};

// One row per BandType. Three members bring 24/7 guests a minute (as a float).
inline constexpr BandRow kBands[] = {
    {"bandType_none", 0, 0, 0.0f, 0, 0},             // None
    {"bandType_one", 1, 8, 1.0f, 10, 50},            // OneMember
    {"bandType_two", 2, 10, 2.0f, 20, 100},          // TwoMembers
    {"bandType_three", 3, 12, 3.4285715f, 30, 150},  // ThreeMembers
    {"bandType_four", 4, 15, 5.0f, 40, 200},         // FourMembers
};

BRIMWOLD_ENUM(MusicianClothesColor, None = 0, Red = 1, Green = 2, Purple = 3, Gray = 4)

BRIMWOLD_ENUM(MusicianType, None = 0, Lute = 1, Recorder = 2, Drum = 3, Violin = 4)

struct MusicianSchedule {
  int PodiumId = 0;
  ::BandType BandType = ::BandType::None;
  MusicianClothesColor Color = MusicianClothesColor::None;
  int StartDate = 0;
  bool ShouldBeDeleted = false;

  BRIMWOLD_FIELDS(MusicianSchedule, PodiumId, BandType, Color, StartDate, ShouldBeDeleted)
};

struct MusicianInfo {
  int Id = 0;
  MusicianType Type = MusicianType::None;
  MusicianClothesColor Color = MusicianClothesColor::None;

  MusicianInfo() = default;
  MusicianInfo(int id, MusicianType type, MusicianClothesColor color) : Id(id), Type(type), Color(color) {}
};
