/*
 * Supplies Shuffle's daily seed while keeping TimeModel out of the header.
 */
#include "game/core/CollectionUtil.h"

#include "game/core/TimeModel.h"

namespace CollectionUtil {

int CurrentDateIdForShuffle() {
  const TimeModel* clock = TimeModel::I();
  return clock ? clock->CurrentDateId : 0;
}

}  // namespace CollectionUtil
