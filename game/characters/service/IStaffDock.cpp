/*
 * Finds a dock's marker and the marker's effect by position in the hierarchy, then switches or
 * turns them. The first child is taken at both steps, whatever its name, so a child placed ahead
 * of it would be picked instead. A missing link gives nullptr, and the callers then do nothing.
 */
#include "game/characters/service/IStaffDock.h"

#include "engine/core/Transform.h"
#include "engine/math/Vector.h"

engine::Object* IStaffDock::DockMarker(engine::Object* dock) {
  if (!dock || dock->transform().children().empty()) return nullptr;
  return &dock->transform().children().front()->object();
}

engine::Object* IStaffDock::DockEffect(engine::Object* dock) {
  engine::Object* marker = DockMarker(dock);
  if (!marker || marker->transform().children().empty()) return nullptr;
  return &marker->transform().children().front()->object();
}

void IStaffDock::SetDockEffect(engine::Object* dock, bool active) {
  if (engine::Object* effect = DockEffect(dock)) effect->SetActive(active);
}

void IStaffDock::RotateDockTowards(engine::Object* dock, const engine::Vec3& cameraPosition) {
  engine::Object* marker = DockMarker(dock);
  if (!marker) return;
  marker->transform().LookAt(cameraPosition);
  const float yaw = marker->transform().eulerAngles().y;
  // Only the yaw of the LookAt survives; the camera's height has no influence. A yaw of 30 becomes
  // (90, 210, 0).
  marker->transform().set_eulerAngles(engine::Vec3(90.0f, yaw + 180.0f, 0.0f));
}
