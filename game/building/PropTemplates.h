#pragma once

// The parts of the seat, light and stairs templates that the catalogue's models do not carry.

#include "game/building/HeatingProp.h"
#include "game/building/LightProp.h"
#include "game/building/SittingProp.h"
#include "game/building/StairsController.h"
#include "game/core/VisualSettings.h"

namespace PropTemplates {

// The places (the model's "seat" anchors) and the sides from which a customer faces a table: benches
// from the front and the back, stools from every side, chairs from the front only; everyone walks on
// from the left.
void ApplySeat(SittingProp& seat, const VisualSettings::PropInfo& info);
// The lit (or heated) area: all round, a reach by the kind of light, hidden until the furnishing mode
// shows it.
void ApplyLight(LightProp& light, const VisualSettings::PropInfo& info);
void ApplyHeating(HeatingProp& heating, const VisualSettings::PropInfo& info);
// The ends walkers climb between and a spiral's waypoints: the model's "bottom", "top", "up" and
// "down" anchors, in order. Without a model the ends stay at the stairs' position.
void ApplyStairs(StairsController& stairs);
// The reach of the lit area of a light of that catalogue entry.
float LightRadius(const VisualSettings::PropInfo& info);

}  // namespace PropTemplates
