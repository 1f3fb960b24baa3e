/*
 * Moves the tavern camera between free control, handled by cameraRotate, and close-ups animated
 * here. GoToMode stores the camera's pose, disables cameraRotate and glides to the target;
 * GoFromMode glides back to the stored pose and enables it again, so a close-up has to be left
 * through GoFromMode. Modes without a close-up run their callback at once and keep free control.
 * Level changes run as a separate routine on the rig itself, and CameraFollow independently tracks
 * one object from a fixed offset.
 */
#include "game/core/tavern/TavernCameraController.h"

#include <stdexcept>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Format.h"
#include "game/core/AllSavableModels.h"

using engine::Vec3;

engine::Object* TavernCameraController::MainCamera() const {
  return cameraRotate ? cameraRotate->mainCamera.get() : nullptr;
}

void TavernCameraController::Setup(TavernController* tavernController) {
  if (cameraRotate) cameraRotate->Setup(tavernController);
}

void TavernCameraController::Tick(bool isBuildMode) {
  if (cameraRotate) cameraRotate->Tick(isBuildMode);
}

bool TavernCameraController::IsCameraMovementAnimInProgress() const {
  return cameraRotate && cameraRotate->IsCameraMovementAnimInProgress;
}

float TavernCameraController::CurrentZoomNormalized() const {
  return cameraRotate ? cameraRotate->CurrentZoomNormalized() : 0.0f;
}

void TavernCameraController::GoToPosition(const Vec3& targetPos, std::optional<float> yRotation,
                                          float duration) {
  if (cameraRotate) cameraRotate->GoToPosition(targetPos, yRotation, duration);
}

void TavernCameraController::GoToMode(CameraMode newMode, bool /*isOrtho*/, std::function<void()> callback,
                                      engine::Transform* target) {
  mode = newMode;
  engine::Object* camera = MainCamera();
  // The pose GoFromMode glides back to, taken before anything here moves the camera. Going to
  // Normal leaves the stored pose alone.
  if (newMode != CameraMode::Normal && camera) {
    savedCameraPosition = camera->transform().position();
    savedCameraRotation = camera->transform().rotation();
  }
  // Free control stays off through the callback, and in a close-up until GoFromMode turns it on.
  if (cameraRotate) cameraRotate->Enabled = false;
  if (newMode == CameraMode::DinningRoom || newMode == CameraMode::Build || newMode == CameraMode::Normal) {
    if (callback) callback();
    if (cameraRotate) cameraRotate->Enabled = true;
    return;
  }
  Vec3 targetPosition(0.0f), targetAngles(0.0f);
  if (target && newMode == CameraMode::Bar) {
    const float yaw = target->eulerAngles().y;
    const auto& children = target->children();
    // A negative x scale on the first child marks a mirrored bar, which has its own offset and
    // angles.
    const bool mirrored = !children.empty() && children.front()->localScale().x < 0.0f;
    const Vec3 diff = mirrored ? CameraToBarFlippedDiffPosition : CameraToBarDiffPosition;
    const Vec3 angles = mirrored ? CameraToBarFlippedRotation : CameraToBarRotation;
    // The offset is relative to the bar's facing, so it is turned by the bar's yaw before being
    // added.
    targetPosition = target->position() + engine::Quaternion::Euler(0.0f, yaw, 0.0f) * diff;
    targetAngles = angles + Vec3(0.0f, yaw, 0.0f);
  } else if (target && newMode == CameraMode::TavernNameBoard) {
    targetPosition = target->position() + CameraToTavernNameDiffPosition;
    targetAngles = CameraToTavernNameRotation + Vec3(0.0f, target->eulerAngles().y, 0.0f);
  } else {
    // A close-up without its target stays where it is.
    if (callback) callback();
    return;
  }
  TransitionAnim = StartRoutine(AnimateMovement(targetPosition, targetAngles, std::move(callback)));
}

void TavernCameraController::GoFromMode(std::function<void()> callback) {
  if (cameraRotate) cameraRotate->Enabled = false;
  // Stops a glide still under way, so that two routines don't move the camera at once; the stopped
  // one's callback is not run.
  if (TransitionAnim.running()) StopRoutine(TransitionAnim);
  TransitionAnim.Reset();
  // Remembered before the reset to Normal, because the way back depends on the mode being left.
  const CameraMode was = mode;
  mode = CameraMode::Normal;
  if (was == CameraMode::DinningRoom || was == CameraMode::Build || was == CameraMode::Normal) {
    if (callback) callback();
    if (cameraRotate) cameraRotate->Enabled = true;
    return;
  }
  auto done = [this, callback = std::move(callback)] {
    if (callback) callback();
    if (cameraRotate) cameraRotate->Enabled = true;
  };
  TransitionAnim = StartRoutine(AnimateMovement(
      savedCameraPosition, engine::Quaternion::EulerAngles(savedCameraRotation), std::move(done)));
}

engine::Routine TavernCameraController::AnimateMovement(Vec3 targetPosition, Vec3 targetEulerAngles,
                                                        std::function<void()> callback) {
  engine::Object* camera = MainCamera();
  if (!camera || glm::length(camera->transform().position() - targetPosition) < 0.1f) {
    if (callback) callback();
    TransitionAnim.Reset();
    co_return;
  }
  const Vec3 start = camera->transform().position();
  const engine::Quat startRotation = camera->transform().rotation();
  const engine::Quat endRotation = engine::Quaternion::Euler(targetEulerAngles);
  float t = 0.0f;
  while (true) {
    co_await engine::NextFrame{};
    // Unscaled seconds, so the glide takes about one second and also runs while the game is
    // paused.
    t += runtime().time().unscaledDeltaTime();
    camera = MainCamera();
    // A camera lost midway ends the glide but still reaches the callback, which may be what turns
    // free control back on.
    if (!camera) break;
    const float s = CameraSmoothStep(0.0f, 1.0f, t);
    camera->transform().set_rotation(engine::Quaternion::Lerp(startRotation, endRotation, s));
    camera->transform().set_position(Vec3(CameraSmoothStep(start.x, targetPosition.x, t),
                                          CameraSmoothStep(start.y, targetPosition.y, t),
                                          CameraSmoothStep(start.z, targetPosition.z, t)));
    // Tested after the pose is set, so the final step is applied too.
    if (t >= 1.0f) break;
  }
  if (callback) callback();
  TransitionAnim.Reset();
}

void TavernCameraController::OnLevelChanged(int targetLevel) {
  if (levelChangeCameraAnim.running()) StopRoutine(levelChangeCameraAnim);
  // Levels are 4 units apart: level 2 puts the rig at height 8.
  levelChangeCameraAnim = StartRoutine(CameraLevelChangeAnimation(4.0f * static_cast<float>(targetLevel)));
}

engine::Routine TavernCameraController::CameraLevelChangeAnimation(float targetHeight) {
  if (!cameraRotate) co_return;
  const float startHeight = cameraRotate->transform().position().y;
  float t = 0.0f;
  while (true) {
    // Time counts double, so the climb takes about half a second.
    t += 2.0f * runtime().time().unscaledDeltaTime();
    if (!cameraRotate) co_return;
    // Read afresh each frame with only y replaced, so sideways movement during the climb is kept.
    Vec3 p = cameraRotate->transform().position();
    p.y = CameraSmoothStep(startHeight, targetHeight, t);
    cameraRotate->transform().set_position(p);
    if (t >= 1.0f) break;
    co_await engine::NextFrame{};
  }
}

void CameraFollow::Initialize(engine::Object* followTarget) {
  target = followTarget;
  ShouldFollow = true;
}

// Without the models the Base offset is used. A target at (10, 0, 5) is seen from (7, 8, 2), or in
// Winter from (13, 8, 8) on the opposite side. A type outside the listed cases throws.
Vec3 CameraFollow::Offset() {
  using Type = AllSavableModels::TavernType;
  const Type type = AllSavableModels::I ? AllSavableModels::I->SelectedTavernType : Type::Base;
  switch (type) {
    case Type::Base:
    case Type::Beach:
    case Type::Town:
      return Vec3(-3.0f, 8.0f, -3.0f);
    case Type::Winter:
      return Vec3(3.0f, 8.0f, 3.0f);
  }
  throw std::runtime_error(engine::Format("Undefined tavern type {0}", static_cast<int>(type)));
}

void CameraFollow::LateUpdate() {
  if (!ShouldFollow) return;
  engine::Object* t = target.get();
  if (!t) return;
  const Vec3 p = t->transform().position();
  transform().set_position(p + Offset());
  // Aimed after the move, since the direction depends on the new position.
  transform().LookAt(p);
}
