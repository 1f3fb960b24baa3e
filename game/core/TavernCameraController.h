#pragma once

// The tavern camera and its rotating part. Only what the scene's controller uses is here; the camera
// moves are filled in by the camera feature later.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class TavernController;

class CameraRotate : public engine::Component {
 public:
  virtual void Setup(TavernController* tavernController) { static_cast<void>(tavernController); }
  virtual void Tick(bool isBuildMode) { static_cast<void>(isBuildMode); }
};

class TavernCameraController : public engine::Component {
 public:
  enum class CameraMode { Normal = 0, DinningRoom = 1, Bar = 2, Build = 3, TavernNameBoard = 4 };

  CameraRotate* cameraRotate = nullptr;
  // The running change between camera modes; none while the camera rests.
  virtual bool IsTransitionRunning() const { return false; }
};
