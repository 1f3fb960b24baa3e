/*
 * Totals a room's bed income by matching props to the tavern's prices by id. Without a tavern it
 * is 0, and a sum above INT_MAX comes back as INT_MAX.
 */
#include "game/core/RoomData.h"

#include <climits>

#include "game/core/TavernModel.h"
#include "game/core/VisualSettings.h"

int RoomData::TotalCost() const {
  const TavernModel* tavern = TavernModel::I();
  const VisualSettings* catalogue = VisualSettings::I();
  if (!tavern) return 0;
  long long sum = 0;
  for (const PropState& prop : PropsInside) {
    if (catalogue && !catalogue->IsBed(prop.PrefabId)) continue;
    for (const BedPriceData& price : tavern->BedPrices) {
      if (price.BedId == prop.Id) {
        sum += price.Price;
        break;
      }
    }
  }
  return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}
