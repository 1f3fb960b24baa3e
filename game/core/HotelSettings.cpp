#include "game/core/HotelSettings.h"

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
  for (const auto& key : PercentOfCostToRoiDayKeys) {
    keys.emplace_back(key.time, key.value, key.inTangent, key.outTangent);
  }
  percentOfCostToRoiDay_.set_keys(std::move(keys));
}
