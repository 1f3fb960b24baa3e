#pragma once

// A placed hotel bed: its two lying places (index = the side a guest was given), which of them a guest
// holds, and whether it is made or messy. A messy bed shows a turned pillow and a sheet drawn back; a
// guest who arrives at a messy bed leaves angry.

#include <array>

#include "engine/core/Object.h"
#include "game/building/HotelPropController.h"
#include "game/building/PropPart.h"

class BedPropController : public HotelPropController {
 public:
  // Names of the parts under the prop.
  static constexpr const char* LyingPlaceName = "LyingPlace";
  static constexpr const char* SheetName = "Sheet";
  static constexpr const char* PillowName = "Pillow";

  // Where a guest of each side stands to lie down, facing the bed.
  std::array<PropPart<engine::Object>, 2> interactionPoints;
  PropPart<engine::Object> sheets;
  // One pillow per lying place; a single bed's second is its first.
  std::array<PropPart<engine::Object>, 2> pillows;
  bool IsDoubleBed = false;
  bool IsInteractionPoint0Taken = false;
  bool IsInteractionPoint1Taken = false;
  bool IsMessy = false;

  // Finds or makes the lying places, the sheet and the pillows for a bed of the given footprint (in
  // placement tiles).
  void Init(bool isDoubleBed, int width, int height);

  engine::Object* InteractionPoint(int side) const;
  // Where the hips of a guest lying on that side rest, in the bed's own space (on the floor plane).
  engine::Vec3 LyingSpot(int side) const { return lyingSpots_[side == 0 ? 0 : 1]; }
  bool IsTaken(int side) const { return side == 0 ? IsInteractionPoint0Taken : IsInteractionPoint1Taken; }
  void SetTaken(int side, bool taken);

  void MakeAMess(int pillowIndex);
  // Turns the pillow by 10 to 15 degrees to one side or the other.
  void RotatePillow(int index);
  void ShrinkBedSheet();
  void MakeBed();

 private:
  std::array<engine::Vec3, 2> lyingSpots_{};
};
