#pragma once

// The hotel's part of the catalogue: beds, wardrobes and small hotel furniture (their catalogue ids
// are part of the catalogue's id map), the occupancy curve and the bed-count multiplier. Read with
// the catalogue (its "hotelSettings" object); HotelSettings::I() is the catalogue's.

#include <string>
#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/io/Json.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "game/core/VisualSettings.h"

struct RoomData;

BRIMWOLD_ENUM(HotelPropType, SimpleBed = 0, SimpleWardrobe = 1, Basin = 2, Clock = 3, SmallWritingTable = 4,
              BigWritingTable = 5, Panel = 6, BedsideTable = 7, Mirror = 8)

struct HotelPropInfo : VisualSettings::PropInfo {
  ::HotelPropType HotelPropType = ::HotelPropType::SimpleBed;
  int Stars = 0;

  BRIMWOLD_FIELDS_DERIVED(HotelPropInfo, VisualSettings::PropInfo, HotelPropType, Stars)
};

class HotelSettings {
 public:
  using HotelPropInfo = ::HotelPropInfo;
  using HotelPropType = ::HotelPropType;

  struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    BRIMWOLD_FIELDS(CurveKey, time, value, inTangent, outTangent)
  };

  std::vector<HotelPropInfo> BedInfos;
  std::vector<HotelPropInfo> WardrobeInfos;
  std::vector<HotelPropInfo> MiscInfos;
  // Keys of the occupancy curve, over the ratio of bed price to room value.
  std::vector<CurveKey> PercentOfCostToRoiDayKeys;
  // The room markers' look: their colour for a room without and with an error, and the names of the
  // outline materials of a resting and a hovered marker.
  engine::Color MarkerNormalColor = engine::Color(0.36f, 0.8f, 0.36f, 1.0f);
  engine::Color MarkerErrorColor = engine::Color(0.9f, 0.25f, 0.2f, 1.0f);
  std::string RoomMarkerNormal = "RoomMarkerNormal";
  std::string RoomMarkerHover = "RoomMarkerHover";

  // The catalogue's hotel settings (VisualSettings::I()).
  static const HotelSettings* I();

  const engine::AnimationCurve& PercentOfCostToRoiDay() const { return percentOfCostToRoiDay_; }
  // 1, 1.5, 2, 2.5 for 1 to 4 beds; 3 for any other count.
  static float GetCostMultiplierBasedOnNumberOfBeds(int numberOfBeds);
  // The price rating of one bed of a room, by its price against the room's value: the label's colour
  // and the tooltip that names the chance of the bed being rented. A ratio that compares with no band
  // (not a number) is rated as far too high.
  static engine::Color GetColorOfPriceLabel(const RoomData& roomData, const PropState& bedState, int price);
  static std::string GetTooltipMessage(const RoomData& roomData, const PropState& bedState, int price);
  // The hotel entry of a catalogue id, or nullptr.
  const HotelPropInfo* FindHotelPropInfo(int prefabId) const;

  // Builds the curve from its keys; the catalogue calls it after reading.
  void Prepare();

  BRIMWOLD_FIELDS(HotelSettings, BedInfos, WardrobeInfos, MiscInfos,
                  (PercentOfCostToRoiDayKeys, "PercentOfCostToRoiDay"))

 private:
  engine::AnimationCurve percentOfCostToRoiDay_;
};
