#pragma once

// The free camera of the tavern scene: a pivot standing on the viewed floor with the main camera as a
// child at a fixed offset. The player pans it (screen edges, keys, middle drag), turns and tilts it
// (a held left button in normal mode, the right button, the rotate keys) and zooms it with the wheel;
// the pivot stays inside a rectangle of the tavern type. Everything runs on real time, so the camera
// keeps working while the game stands still.

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"

namespace engine {
class Object;
}
class TavernController;

class CameraRotate : public engine::Component {
 public:
  static constexpr float ZoomMin = -0.7f;
  static constexpr float ZoomMax = 1.5f;
  // Pixels per second of pan, in the pivot's own axes.
  static constexpr float MoveSpeed = 12.0f;
  // How long the left button must be held before it turns the view.
  static constexpr float HoldToRotateSeconds = 0.2f;
  // One wheel notch.
  static constexpr float ZoomStep = 0.1f;

  float CurrentZoom = 0.5f;
  bool Enabled = false;
  bool IsCameraMovementAnimInProgress = false;
  bool isZoomInInProgress = false;
  engine::Vec3 bottomLeftLimit{0.0f};
  engine::Vec3 topRightLimit{0.0f};
  engine::Vec3 previousFrameMousePosition{0.0f};
  // Game-clock seconds when the current left-button hold was first seen; 0 = no hold.
  float main_time = 0.0f;
  TavernController* tavernController = nullptr;
  // The main camera, a child of this object.
  engine::Handle<engine::Object> mainCamera;

  virtual void Setup(TavernController* tavernController);
  // isBuildMode: the scene is in furnishing mode.
  virtual void Tick(bool isBuildMode);
  // A scripted glide of the pivot to targetPos (x and z) over `duration` real seconds, turning to the
  // yaw when one is given.
  void GoToPosition(const engine::Vec3& targetPos, std::optional<float> yRotation, float duration);
  // The same without turning; the scene glides to a turned prop with it.
  virtual void GoToPosition(const engine::Vec3& targetPos, float duration) {
    GoToPosition(targetPos, std::nullopt, duration);
  }

  float CurrentZoomNormalized() const;
  float GetDragSpeed() const { return 50.0f + (10.0f - 50.0f) * ((CurrentZoom + 0.7f) / 2.2f); }
  // Both false while a text field has the keyboard: typed letters do not move the view.
  bool IsPressingMovementKey() const;
  bool IsPressingRotateKey() const;
  bool IsCameraMovementDisabled() const;

  // The main camera's offset from the pivot at zoom 0.5; the wheel scales it. Off to the side, so the
  // Base tavern fills the middle of the view at the starting pose.
  engine::Vec3 baseCameraOffset{5.0f, 22.0f, -14.0f};

 private:
  void RotateCamera();
  void EdgeScrolling();
  void MoveCameraUsingArrowKeys();
  void MoveCameraUsingMouseDrag();
  void ZoomWithWheel();
  void ClampToLimits();
  void ApplyZoom();
  bool IsPopupOpen() const;
  engine::Routine DoZoomInAnimation();
  // The pointer has reported a position of its own; until then it reads (0, 0), the screen's corner,
  // where edge scrolling would carry the view away.
  bool pointerSeen_ = false;
  engine::Routine GoToPositionRoutine(engine::Vec3 targetPos, std::optional<float> yRotation, float duration);
};

// Smooth step from a to b at t: t clamped to 0..1, s = 3t^2 - 2t^3.
float CameraSmoothStep(float a, float b, float t);
