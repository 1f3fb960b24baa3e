/*
 * Rates a bed's price against its room and finds hotel entries in the catalogue. The label's
 * colour and the tooltip both go through the same banding, so they agree for the same room, bed
 * and price. The rating needs a current tavern, which supplies the ratio and the chance of
 * occupancy. Prepare must have run on the loaded keys before the occupancy curve is read.
 */
#include "game/core/HotelSettings.h"

#include "engine/io/Format.h"
#include "engine/math/Mathf.h"
#include "game/core/LocalizationModel.h"
#include "game/core/RoomData.h"
#include "game/core/TavernModel.h"

namespace {

enum class PriceBand { Low, Great, BitHigh, TooHigh };

// Both edges of Great belong to it: 0.04 and 0.12 are Great, 0.13 is BitHigh, and 0.15 is already
// TooHigh. A bed without a hotel entry is passed on as a null info.
PriceBand BandOf(const RoomData& roomData, const PropState& bedState, int price) {
  const HotelSettings* hotel = HotelSettings::I();
  const HotelPropInfo* bedInfo = hotel ? hotel->FindHotelPropInfo(bedState.PrefabId) : nullptr;
  const float r = TavernModel::I()->GetBedCostToRoomRatioScaled(roomData, bedInfo, price);
  if (r < 0.04f) return PriceBand::Low;
  if (r >= 0.04f && r <= 0.12f) return PriceBand::Great;
  if (r > 0.12f && r < 0.15f) return PriceBand::BitHigh;
  return PriceBand::TooHigh;
}

}  // namespace

const HotelSettings* HotelSettings::I() {
  return VisualSettings::I()->hotelSettings();
}

float HotelSettings::GetCostMultiplierBasedOnNumberOfBeds(int numberOfBeds) {
  switch (numberOfBeds) {
    case 1:
      return 1.0f;
    case 2:
      return 1.5f;
    case 3:
      return 2.0f;
    case 4:
      return 2.5f;
    default:
      return 3.0f;
  }
}

const HotelPropInfo* HotelSettings::FindHotelPropInfo(int prefabId) const {
  // Beds are searched first, then wardrobes, then the rest, and the first match wins. The pointer
  // leads into the list itself, so it is valid only while that list is unchanged.
  for (const auto* list : {&BedInfos, &WardrobeInfos, &MiscInfos}) {
    for (const auto& info : *list) {
      if (info.PrefabId == prefabId) return &info;
    }
  }
  return nullptr;
}

void HotelSettings::Prepare() {
  std::vector<engine::Keyframe> keys;
  keys.reserve(PercentOfCostToRoiDayKeys.size());
  // The curve gets its own copy of the keys, so later changes to the list need another Prepare to
  // take effect.
  for (const auto& key : PercentOfCostToRoiDayKeys) {
    keys.emplace_back(key.time, key.value, key.inTangent, key.outTangent);
  }
  percentOfCostToRoiDay_.set_keys(std::move(keys));
}

engine::Color HotelSettings::GetColorOfPriceLabel(const RoomData& roomData, const PropState& bedState,
                                                  int price) {
  const VisualSettings& colours = *VisualSettings::I();
  switch (BandOf(roomData, bedState, price)) {
    case PriceBand::Low:
    case PriceBand::BitHigh:
      return colours.Orange;
    case PriceBand::Great:
      return colours.UpgradeGreen;
    case PriceBand::TooHigh:
      break;
  }
  return colours.Red;
}

std::string HotelSettings::GetTooltipMessage(const RoomData& roomData, const PropState& bedState, int price) {
  const char* key = "roomInfoPopup_tooltipTooHigh";
  switch (BandOf(roomData, bedState, price)) {
    case PriceBand::Low:
      key = "roomInfoPopup_tooltipLow";
      break;
    case PriceBand::Great:
      key = "roomInfoPopup_tooltipGreat";
      break;
    case PriceBand::BitHigh:
      key = "roomInfoPopup_tooltipBitHigh";
      break;
    case PriceBand::TooHigh:
      break;
  }
  const int percent =
      engine::Mathf::RoundToInt(TavernModel::I()->GetChanceForBedToBeOccupied(roomData, bedState) * 100.0f);
  // The chance is a fraction, so 0.256 fills the text's placeholder with 26.
  return engine::Format(LocalizationModel::GetText(key), percent);
}
