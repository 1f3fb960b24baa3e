/*
 * Turns the template's marker objects into world points for routes and climbs. Transforms are read
 * at the time of the call and nothing is cached, so moved stairs answer with their new place.
 */
#include "game/building/StairsController.h"

namespace {

engine::Vec3 PositionOr(const engine::Handle<engine::Object>& marker, const engine::Vec3& fallback) {
  return marker ? marker->transform().position() : fallback;
}

}  // namespace

engine::Vec3 StairsController::GetBottomPoint() const {
  return PositionOr(bottomPosition, transform().position());
}

engine::Vec3 StairsController::GetTopPoint() const {
  return PositionOr(topPosition, transform().position());
}

engine::Vec3 StairsController::GetStairsPosition() const {
  return transform().position();
}

// Empty markers are skipped, so the result can be shorter than the marker list, or empty.
std::vector<StairsWaypoint> StairsController::GetSpiralWaypoints(bool isUpstairs) const {
  const auto& markers = isUpstairs ? spiralStairsUpPositions : spiralStairsDownPositions;
  std::vector<StairsWaypoint> waypoints;
  waypoints.reserve(markers.size());
  for (const auto& marker : markers) {
    if (marker) waypoints.push_back({marker->transform().position(), marker->transform().rotation()});
  }
  return waypoints;
}
