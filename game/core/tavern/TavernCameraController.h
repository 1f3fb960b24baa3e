#pragma once

// The camera of the tavern scene above the free camera: it flies the main camera to the close-ups of
// one bar and of the tavern name board and back, switches free movement off and on for the modes, and
// lifts the pivot to the height of the viewed floor. Every move runs on real time.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "game/core/CameraMode.h"
#include "game/core/tavern/CameraRotate.h"

namespace engine {
class Object;
class Transform;
}  // namespace engine
class TavernController;

class TavernCameraController : public engine::Component {
 public:
  using CameraMode = ::CameraMode;

  static constexpr engine::Vec3 CameraToBarDiffPosition{1.25f, 8.3f, -0.55f};
  static constexpr engine::Vec3 CameraToBarRotation{58.5f, 226.0f, 0.0f};
  static constexpr engine::Vec3 CameraToBarFlippedDiffPosition{1.5f, 8.3f, 0.65f};
  static constexpr engine::Vec3 CameraToBarFlippedRotation{58.5f, 231.0f, 0.0f};
  static constexpr engine::Vec3 CameraToTavernNameDiffPosition{-2.0f, 2.6f, -3.2f};
  static constexpr engine::Vec3 CameraToTavernNameRotation{26.2f, -8.4f, 0.0f};

  engine::Handle<CameraRotate> cameraRotate;
  CameraMode mode = CameraMode::Normal;
  engine::Vec3 savedCameraPosition{0.0f};
  engine::Quat savedCameraRotation{1.0f, 0.0f, 0.0f, 0.0f};
  engine::RoutineHandle TransitionAnim;
  engine::RoutineHandle levelChangeCameraAnim;

  void Setup(TavernController* tavernController);
  void Tick(bool isBuildMode);
  // isOrtho has no effect. target: the bar for Bar, the name board for TavernNameBoard.
  virtual void GoToMode(CameraMode mode, bool isOrtho, std::function<void()> callback,
                        engine::Transform* target);
  virtual void GoFromMode(std::function<void()> callback);
  virtual void OnLevelChanged(int targetLevel);
  void GoToPosition(const engine::Vec3& targetPos, std::optional<float> yRotation, float duration);

  bool IsTransitionInProgress() const { return TransitionAnim.running(); }
  // The same flag under the name the scene's controller reads.
  virtual bool IsTransitionRunning() const { return IsTransitionInProgress(); }
  bool IsCameraMovementAnimInProgress() const;
  float CurrentZoomNormalized() const;

 private:
  engine::Object* MainCamera() const;
  engine::Routine AnimateMovement(engine::Vec3 targetPosition, engine::Vec3 targetEulerAngles,
                                  std::function<void()> callback);
  engine::Routine CameraLevelChangeAnimation(float targetHeight);
};

// Follows the thief during the thief night; the night's sequence switches it on and off.
class CameraFollow : public engine::Component {
 public:
  engine::Handle<engine::Object> target;
  bool ShouldFollow = false;

  void Initialize(engine::Object* followTarget);
  // (-3, 8, -3) for Base, Beach and Town, (3, 8, 3) for Winter.
  static engine::Vec3 Offset();

 protected:
  void LateUpdate() override;
};
