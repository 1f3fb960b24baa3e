#pragma once

// Holds the tavern camera still above the road, looking at the starting room, for window tests whose
// checks are about what stands in the tavern rather than about the camera.
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "game/core/tavern/CameraRotate.h"
#include "game/core/tavern/TavernCameraController.h"
#include "game/core/tavern/TavernController.h"

namespace testsupport {

inline void HoldTavernViewAboveTheRoad(TavernController& tavern) {
  CameraRotate* rotate =
      tavern.tavernCameraController ? tavern.tavernCameraController->cameraRotate.get() : nullptr;
  if (!rotate || !rotate->mainCamera) return;
  rotate->Enabled = false;
  const engine::Vec3 centre(-18.0f, 0.0f, 0.0f);
  engine::Transform& camera = rotate->mainCamera->transform();
  camera.set_position(centre + engine::Vec3(4.0f, 20.0f, 25.0f));
  camera.LookAt(centre + engine::Vec3(0.0f, 0.0f, 5.0f));
}

}  // namespace testsupport
