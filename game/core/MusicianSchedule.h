#pragma once

// Band bookings, saved with the tavern (TavernModel::ScheduledMusicians), and the musicians of a band.

#include "engine/core/EnumInfo.h"
#include "engine/io/Json.h"

BRIMWOLD_ENUM(BandType, None = 0, OneMember = 1, TwoMembers = 2, ThreeMembers = 3, FourMembers = 4)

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
