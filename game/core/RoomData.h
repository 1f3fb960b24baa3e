#pragma once

// A closed hotel room found by the hotel scan; never saved. The scan fills it; the tavern model reads
// its props, beds and stars to price a bed.

#include <vector>

#include "engine/math/Vector.h"
#include "game/core/TavernData.h"

struct RoomData {
  int RoomNumber = 0;
  bool HasWardrobe = false;
  bool HasIllegalProps = false;
  int NumberOfWindows = 0;
  bool HasDoor = false;
  bool HasLight = false;
  int NumberOfDecorations = 0;
  bool HasFireplace = false;
  bool HasBedsideTable = false;
  bool HasBathtub = false;
  engine::Vec3 Center{0.0f, 0.0f, 0.0f};
  std::vector<PropState> PropsInside;
  int MinBedStar = 0;
  int MinWardrobeStar = 0;
  int Area = 0;
  int NumberOfBeds = 0;

  bool HasError() const {
    return !(HasDoor && NumberOfWindows > 0 && HasWardrobe && !HasIllegalProps && NumberOfBeds <= 5 &&
             NumberOfDecorations > 0);
  }
  bool IsOneStar() const { return HasWardrobe && HasDoor && NumberOfWindows > 0 && NumberOfDecorations > 0; }
  bool IsTwoStar() const {
    return IsOneStar() && MinBedStar > 1 && MinWardrobeStar > 1 && HasLight && Area >= 32;
  }
  bool IsThreeStar() const {
    return IsTwoStar() && MinBedStar > 2 && MinWardrobeStar > 2 && NumberOfDecorations > 1 && HasBedsideTable;
  }
  bool IsFourStar() const {
    return IsThreeStar() && MinBedStar > 3 && MinWardrobeStar > 3 && NumberOfWindows > 1 && Area >= 64;
  }
  bool IsFiveStar() const {
    return IsFourStar() && MinBedStar > 4 && MinWardrobeStar > 4 && HasFireplace && HasBathtub;
  }
  // The room's nightly income with every bed rented: the prices of its beds (a bed without a price
  // adds nothing).
  int TotalCost() const;
  int NumberOfStars() const {
    if (IsFiveStar()) return 5;
    if (IsFourStar()) return 4;
    if (IsThreeStar()) return 3;
    if (IsTwoStar()) return 2;
    if (IsOneStar()) return 1;
    return 0;
  }
};

// A room without error among `rooms` holds the bed.
inline bool IsBedInsideAnyProperRoom(const std::vector<RoomData>& rooms, int bedId) {
  for (const RoomData& room : rooms) {
    if (room.HasError()) continue;
    for (const PropState& prop : room.PropsInside) {
      if (prop.Id == bedId) return true;
    }
  }
  return false;
}
