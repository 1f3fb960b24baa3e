#pragma once

// The seat templates' data that the catalogue models do not carry: the places (the model's "seat"
// anchors) and the sides from which a customer faces a table. Benches are sat on from the front and
// the back, stools from every side, chairs from the front only; everyone walks on from the left.

#include "game/building/SittingProp.h"
#include "game/core/VisualSettings.h"

namespace SeatTemplates {

void Apply(SittingProp& seat, const VisualSettings::PropInfo& info);

}  // namespace SeatTemplates
