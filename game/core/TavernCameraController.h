#pragma once

// The tavern camera and its rotating part. Only what the scene's controller uses is here; the camera
// moves are filled in by the camera feature later.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"

namespace engine {
class Transform;
}
class TavernController;

class CameraRotate : public engine::Component {
 public:
  virtual void Setup(TavernController* tavernController) { static_cast<void>(tavernController); }
  virtual void Tick(bool isBuildMode) { static_cast<void>(isBuildMode); }
  // Glides to the point in the given seconds without changing the turn.
  virtual void GoToPosition(const engine::Vec3& position, float duration) {
    static_cast<void>(position);
    static_cast<void>(duration);
  }
};

class TavernCameraController : public engine::Component {
 public:
  enum class CameraMode { Normal = 0, DinningRoom = 1, Bar = 2, Build = 3, TavernNameBoard = 4 };

  CameraRotate* cameraRotate = nullptr;
  // The running change between camera modes; none while the camera rests.
  virtual bool IsTransitionRunning() const { return false; }
  // Moves to the mode's view and then runs the completion; without a camera move, at once.
  virtual void GoToMode(CameraMode mode, bool isOrthographic, std::function<void()> onComplete,
                        engine::Transform* target) {
    static_cast<void>(mode);
    static_cast<void>(isOrthographic);
    static_cast<void>(target);
    if (onComplete) onComplete();
  }
  // Back to the saved view.
  virtual void GoFromMode(std::function<void()> onComplete) {
    if (onComplete) onComplete();
  }
  virtual void OnLevelChanged(int level) { static_cast<void>(level); }
};
