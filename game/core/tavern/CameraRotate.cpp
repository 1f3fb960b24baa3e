/*
 * Drives the tavern view by moving and turning a pivot whose child is the main camera. Setup
 * places the pivot and starts a short zoom-in; after that Tick turns input into edge scrolling,
 * zoom, rotation, drag and key movement, in that order, and clamps the pivot to its limits.
 * Rotation and dragging both measure pointer travel from previousFrameMousePosition, which Tick
 * stores last. GoToPosition runs a separate routine that writes the pivot's position frame by
 * frame.
 */
#include "game/core/tavern/CameraRotate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "game/building/DragAreaButton.h"
#include "game/core/AllSavableModels.h"
#include "game/core/GameDate.h"
#include "game/core/KeyBindUtil.h"
#include "game/core/TutorialModel.h"
#include "game/core/tavern/InputController.h"
#include "game/core/tavern/TavernController.h"
#include "game/publisher/ButtonPanel.h"
#include "game/ui/PopupOpener.h"

using engine::KeyCode;
using engine::Vec3;

// The clamp lets callers pass a t that has overshot 1 and still land exactly on b. From 0 to 1, t
// = 0.25 gives 3 * 0.0625 - 2 * 0.015625 = 0.156, a slow start.
float CameraSmoothStep(float a, float b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float s = 3.0f * t * t - 2.0f * t * t * t;
  return a + (b - a) * s;
}

namespace {

// fmod keeps the sign of its argument, so -30 stays -30 and needs the added turn to become 330.
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  return d;
}

}  // namespace

// The pivot's pose and the zoom have to be set before the animation starts, because the animation
// takes the camera's position at that point as the place to come to rest.
void CameraRotate::Setup(TavernController* controller) {
  tavernController = controller;
  using Type = AllSavableModels::TavernType;
  const Type type = AllSavableModels::I ? AllSavableModels::I->SelectedTavernType : Type::Base;
  Vec3 position(-15.0f, 0.0f, 0.0f);
  switch (type) {
    case Type::Base:
      bottomLeftLimit = Vec3(-40.0f, 0.0f, -20.0f);
      topRightLimit = Vec3(10.0f, 0.0f, 20.0f);
      break;
    case Type::Winter:
      position = Vec3(-19.0f, 0.0f, 10.0f);
      bottomLeftLimit = Vec3(-40.0f, 0.0f, -20.0f);
      topRightLimit = Vec3(10.0f, 0.0f, 20.0f);
      break;
    case Type::Beach:
      bottomLeftLimit = Vec3(-50.0f, 0.0f, -30.0f);
      topRightLimit = Vec3(20.0f, 0.0f, 40.0f);
      break;
    default:
      break;  // Town sets no limits
  }
  transform().set_position(position);
  transform().set_eulerAngles(Vec3(0.0f, 150.0f, 0.0f));
  Enabled = true;
  CurrentZoom = 0.5f;
  ApplyZoom();
  StartRoutine(DoZoomInAnimation());
}

// Backs the camera 15 units away along its own line of sight and eases it to its resting place in
// about one real second. The resting place is a world position read once, after a wait of two
// frames. Each way out clears isZoomInInProgress; left set, it would keep Tick from handling most
// input.
engine::Routine CameraRotate::DoZoomInAnimation() {
  isZoomInInProgress = true;
  co_await engine::WaitFrames{2};
  engine::Object* camera = mainCamera.get();
  if (!camera) {
    isZoomInInProgress = false;
    co_return;
  }
  const Vec3 rest = camera->transform().position();
  const Vec3 start = rest - camera->transform().forward() * 15.0f;
  float t = 0.0f;
  while (t < 1.0f) {
    t += runtime().time().unscaledDeltaTime();
    // The handle is resolved again each frame, since the camera object may have gone while the
    // routine was suspended.
    if (engine::Object* c = mainCamera.get()) {
      const float s = CameraSmoothStep(0.0f, 1.0f, t);
      c->transform().set_position(start + (rest - start) * s);
    }
    if (t < 1.0f) co_await engine::NextFrame{};
  }
  isZoomInInProgress = false;
}

// Maps the zoom range to 0..1; the starting zoom 0.5 gives (0.5 + 0.7) / 2.2 = 0.545.
float CameraRotate::CurrentZoomNormalized() const {
  return std::clamp((CurrentZoom - ZoomMin) / (ZoomMax - ZoomMin), 0.0f, 1.0f);
}

// Tick uses this to let keyboard movement through even when DragAreaButton does not allow
// dragging. The rotate keys count as movement keys here, or they would be ignored in that case.
bool CameraRotate::IsPressingMovementKey() const {
  if (InputController::IsTextFieldFocused()) return false;
  const engine::Input& in = const_cast<CameraRotate*>(this)->runtime().input();
  return in.GetKey(KeyBindUtil::CameraUpKey()) || in.GetKey(KeyBindUtil::CameraLeftKey()) ||
         in.GetKey(KeyBindUtil::CameraDownKey()) || in.GetKey(KeyBindUtil::CameraRightKey()) ||
         in.GetKey(KeyCode::UpArrow) || in.GetKey(KeyCode::DownArrow) || in.GetKey(KeyCode::LeftArrow) ||
         in.GetKey(KeyCode::RightArrow) || in.GetKey(KeyBindUtil::CameraRotateLeftKey()) ||
         in.GetKey(KeyBindUtil::CameraRotateRightKey());
}

// The listed tutorial steps hold the view still. With no tutorial, or a finished one, the camera
// is free.
bool CameraRotate::IsCameraMovementDisabled() const {
  const TutorialModel* tutorial = TutorialModel::I();
  if (!tutorial || tutorial->IsFinished) return false;
  using Step = TutorialModel::Step;
  switch (tutorial->CurrentStep) {
    case Step::BuildWall:
    case Step::BuildDoor:
    case Step::BuildWindow:
    case Step::BuyTable:
    case Step::BuyFirstBench:
    case Step::BuySecondBench:
    case Step::BuyLight:
    case Step::ClickBackFromDiningRoom:
    case Step::OpenBar:
      return true;
    default:
      return false;
  }
}

bool CameraRotate::IsPressingRotateKey() const {
  if (InputController::IsTextFieldFocused()) return false;
  const engine::Input& in = const_cast<CameraRotate*>(this)->runtime().input();
  return in.GetKey(KeyBindUtil::CameraRotateLeftKey()) || in.GetKey(KeyBindUtil::CameraRotateRightKey());
}

bool CameraRotate::IsPopupOpen() const {
  return PopupOpener::I && PopupOpener::I->NumberOfPopups() > 0;
}

// Rotation comes before the drag because MoveCameraUsingMouseDrag may overwrite
// previousFrameMousePosition, which RotateCamera still needs for its own travel. The last line
// stores the pointer even when input is blocked, so the travel made meanwhile does not arrive as
// one jump afterwards.
void CameraRotate::Tick(bool isBuildMode) {
  engine::Input& in = runtime().input();
  for (const engine::InputEvent& event : in.events()) {
    if (event.type == engine::InputEventType::MouseMove) pointerSeen_ = true;
  }
  const engine::Time& clock = runtime().time();
  // The touch panel's rotation pad turns the view whatever else is open.
  if (ButtonPanel::IsCameraMove) RotateCamera();
  // The zoom-in writes world positions worked out at its start, so panning or wheel zoom during it
  // would be overwritten; both wait until it is over.
  if (Enabled && !IsPopupOpen() && object().activeInHierarchy() && !isZoomInInProgress) {
    EdgeScrolling();
    ZoomWithWheel();
    if (DragAreaButton::AllowDrag || IsPressingMovementKey() || ButtonPanel::IsMove) {
      // A finger on the touch panel is not a hold on the world.
      const bool panelHeld =
          ButtonPanel::IsDontMoveCamare || ButtonPanel::IsMove || ButtonPanel::IsCameraMove;
      if (!isBuildMode && !GameDate::IsstructureShopoPen && !panelHeld && clock.timeScale() > 0.0f) {
        // A short click must stay a click, so turning starts only after the hold time: a hold
        // first seen at 12.0 turns the view once the clock passes 12.2. The lower bound of 1e-6
        // keeps a hold that begins at clock time 0 from reading as no hold.
        if (in.GetMouseButton(0)) {
          if (main_time == 0.0f)
            main_time = std::max(clock.time(), 1e-6f);
          else if (clock.time() - main_time > HoldToRotateSeconds)
            RotateCamera();
        }
        if (in.GetMouseButtonUp(0)) main_time = 0.0f;
      }
      // Desktop: the right button and the rotate keys turn the view in every mode.
      if (!in.GetMouseButton(0) &&
          (in.GetMouseButton(1) || in.GetMouseButtonDown(1) || IsPressingRotateKey())) {
        RotateCamera();
      }
      MoveCameraUsingMouseDrag();
      MoveCameraUsingArrowKeys();
      ClampToLimits();
    }
  }
  previousFrameMousePosition = in.mousePosition();
}

// Turns the pivot from one source per call, later ones overriding earlier ones: pointer travel,
// then the rotate keys, then the panel's A and D, then its W and S. Pointer travel is a share of
// the screen height, so a drag over the full height turns 150 degrees at any resolution. Keys and
// panel give 0.4 * 150 = 60 degrees per real second.
void CameraRotate::RotateCamera() {
  if (IsCameraMovementDisabled()) return;
  engine::Input& in = runtime().input();
  const Vec3 mouse = in.mousePosition();
  // On the frame of the press the travel starts from zero, so the view does not jump by the
  // distance the pointer covered before.
  if (in.GetMouseButtonDown(0) || in.GetMouseButtonDown(1)) previousFrameMousePosition = mouse;
  const bool typing = InputController::IsTextFieldFocused();
  const bool rotateLeft = !typing && in.GetKey(KeyBindUtil::CameraRotateLeftKey());
  const bool rotateRight = !typing && in.GetKey(KeyBindUtil::CameraRotateRightKey());
  const bool panelTurn =
      ButtonPanel::IsARoate || ButtonPanel::IsDRoate || ButtonPanel::IsWRoate || ButtonPanel::IsSRoate;
  if (!in.GetMouseButton(0) && !in.GetMouseButton(1) && !rotateLeft && !rotateRight && !panelTurn) return;
  const float screenHeight = static_cast<float>(std::max(1, runtime().screen().height()));
  const float dt = runtime().time().unscaledDeltaTime();
  float h = (mouse.x - previousFrameMousePosition.x) / screenHeight;
  float v = (mouse.y - previousFrameMousePosition.y) / screenHeight;
  if (rotateLeft) {
    h = 0.4f * dt;
    v = 0.0f;
  } else if (rotateRight) {
    h = -0.4f * dt;
    v = 0.0f;
  }
  if (ButtonPanel::IsARoate) {
    h = 0.4f * dt;
    v = 0.0f;
  } else if (ButtonPanel::IsDRoate) {
    h = -0.4f * dt;
    v = 0.0f;
  }
  if (ButtonPanel::IsWRoate) {
    v = -0.4f * dt;
    h = 0.0f;
  } else if (ButtonPanel::IsSRoate) {
    v = 0.4f * dt;
    h = 0.0f;
  }
  Vec3 euler = transform().eulerAngles();
  float pitchTerm = -v * 150.0f;
  if (pitchTerm < 0.0f) pitchTerm += 360.0f;
  euler.x = Wrap360(euler.x + pitchTerm);
  euler.y = Wrap360(euler.y + h * 150.0f);
  // One orientation can be written with a roll near 180 degrees; adding half a turn brings that
  // roll back to about 0 and keeps the view upright.
  if (Wrap360(euler.z) > 1.0f) euler.z = Wrap360(euler.z + 180.0f);
  // Pitch is kept between 32 degrees one way and 38 the other, which in 0..360 form is 322. For
  // example 30 with v = -0.02 becomes 30 + 3 = 33 and is cut to 32. Both tests need the split at
  // 180 to tell the two directions apart.
  if (euler.x > 32.0f && euler.x < 180.0f) euler.x = 32.0f;
  if (euler.x > 180.0f && euler.x < 322.0f) euler.x = 322.0f;
  transform().set_eulerAngles(euler);
  // The camera hangs from the pivot, so its height is known only after the new rotation is set. If
  // the tilt has taken it below height 0, the pivot is levelled and keeps its yaw.
  if (engine::Object* camera = mainCamera.get(); camera && camera->transform().position().y < 0.0f) {
    transform().set_eulerAngles(Vec3(0.0f, euler.y, 0.0f));
  }
}

// Pans while the pointer is in a thin band along a screen edge; a corner moves along both axes.
// The band is 0.5 percent of the width on all four sides, 9.6 pixels at a width of 1920. A pointer
// outside the screen does not scroll.
void CameraRotate::EdgeScrolling() {
  if (IsCameraMovementDisabled() || !pointerSeen_) return;
  const Vec3 p = runtime().input().mousePosition();
  const float width = static_cast<float>(runtime().screen().width());
  const float height = static_cast<float>(runtime().screen().height());
  if (p.x < 0.0f || p.x > width || p.y < 0.0f || p.y > height) return;
  const float band = 0.005f * width;
  const float step = MoveSpeed * runtime().time().unscaledDeltaTime();
  Vec3 m(0.0f);
  if (p.y > height - band) m += transform().forward() * step;
  if (p.y < band) m -= transform().forward() * step;
  if (p.x > 0.995f * width) m += transform().right() * step;
  if (p.x < 0.005f * width) m -= transform().right() * step;
  // Dropping y keeps the pivot at its height although its forward axis tilts with the view. It
  // also means that forward panning slows as the tilt grows.
  transform().set_position(transform().position() + Vec3(m.x, 0.0f, m.z));
  ClampToLimits();
}

void CameraRotate::MoveCameraUsingArrowKeys() {
  // The touch panel's movement pad still pans while the tutorial holds the camera.
  if (IsCameraMovementDisabled() && !ButtonPanel::IsMove) return;
  const engine::Input& in = runtime().input();
  const bool keys = !InputController::IsTextFieldFocused();
  // A bound key and its arrow held together count once, while opposite directions cancel out
  // below.
  const auto held = [&](KeyCode bound, KeyCode arrow) {
    return keys && (in.GetKey(bound) || in.GetKey(arrow));
  };
  const float step = MoveSpeed * runtime().time().unscaledDeltaTime();
  Vec3 m(0.0f);
  if (held(KeyBindUtil::CameraUpKey(), KeyCode::UpArrow) || ButtonPanel::IsW)
    m += transform().forward() * step;
  if (held(KeyBindUtil::CameraDownKey(), KeyCode::DownArrow) || ButtonPanel::IsS)
    m -= transform().forward() * step;
  if (held(KeyBindUtil::CameraRightKey(), KeyCode::RightArrow) || ButtonPanel::IsD)
    m += transform().right() * step;
  if (held(KeyBindUtil::CameraLeftKey(), KeyCode::LeftArrow) || ButtonPanel::IsA)
    m -= transform().right() * step;
  transform().set_position(transform().position() + Vec3(m.x, 0.0f, m.z));
}

void CameraRotate::MoveCameraUsingMouseDrag() {
  if (IsCameraMovementDisabled()) return;
  const engine::Input& in = runtime().input();
  const Vec3 mouse = in.mousePosition();
  if (!DragAreaButton::AllowDrag && !in.GetMouseButton(2)) {
    previousFrameMousePosition = mouse;
    return;
  }
  if (in.GetMouseButtonDown(2)) previousFrameMousePosition = mouse;
  if (!in.GetMouseButton(2)) return;
  const Vec3 d = mouse - previousFrameMousePosition;
  const float screenHeight = static_cast<float>(std::max(1, runtime().screen().height()));
  const float s = GetDragSpeed();
  const Vec3 w =
      (d.x / screenHeight * s) * transform().right() + (d.y / screenHeight * s) * transform().forward();
  transform().set_position(transform().position() - Vec3(w.x, 0.0f, w.z));
}

void CameraRotate::ZoomWithWheel() {
  const float wheel = runtime().input().mouseScrollDelta().y;
  if (wheel == 0.0f || IsCameraMovementDisabled()) return;
  if (!DragAreaButton::AllowDrag && DragAreaButton::IsCursorOutsideTheGame(runtime())) return;
  // Over the interface the wheel scrolls lists, not the view.
  const TavernController* hub = tavernController;
  if (hub && hub->shell && hub->shell->IsPointerOverUIObject()) return;
  CurrentZoom = std::clamp(CurrentZoom + wheel * ZoomStep, ZoomMin, ZoomMax);
  ApplyZoom();
}

// Scales from the fixed base offset each time, so repeated zooming gathers no error. The base
// height of 22 becomes 11 at ZoomMax; at ZoomMin the factor is 1 - 0.5 * (-1.2) = 1.6, a height of
// 35.2.
void CameraRotate::ApplyZoom() {
  engine::Object* camera = mainCamera.get();
  if (!camera) return;
  // Zoom 0.5 is the scene's offset; ZoomMax brings the camera to 0.5 of it, ZoomMin takes it to 1.55.
  const float scale = 1.0f - 0.5f * (CurrentZoom - 0.5f);
  camera->transform().set_localPosition(baseCameraOffset * scale);
}

void CameraRotate::ClampToLimits() {
  Vec3 p = transform().position();
  // std::clamp needs its lower bound not to exceed the upper one, so an axis whose limits are
  // reversed is left unclamped.
  if (bottomLeftLimit.x <= topRightLimit.x) p.x = std::clamp(p.x, bottomLeftLimit.x, topRightLimit.x);
  if (bottomLeftLimit.z <= topRightLimit.z) p.z = std::clamp(p.z, bottomLeftLimit.z, topRightLimit.z);
  transform().set_position(p);
}

void CameraRotate::GoToPosition(const Vec3& targetPos, std::optional<float> yRotation, float duration) {
  StartRoutine(GoToPositionRoutine(targetPos, yRotation, duration));
}

// The target is taken by value because the routine outlives the call that started it, and a
// reference could dangle after the first wait. Position is eased while rotation goes by plain t.
// Without a yaw the rotation is not touched; with one, the pivot also ends level, since the end
// rotation has no pitch.
engine::Routine CameraRotate::GoToPositionRoutine(Vec3 targetPos, std::optional<float> yRotation,
                                                  float duration) {
  IsCameraMovementAnimInProgress = true;
  const Vec3 start = transform().position();
  const engine::Quat startRotation = transform().rotation();
  const engine::Quat endRotation = engine::Quaternion::Euler(0.0f, yRotation.value_or(0.0f), 0.0f);
  float t = 0.0f;
  while (true) {
    // A zero duration arrives at once.
    t = duration > 0.0f ? t + runtime().time().unscaledDeltaTime() / duration : 1.0f;
    // Only x and z are steered; the height is read afresh each frame and written back unchanged.
    const Vec3 p = transform().position();
    transform().set_position(
        Vec3(CameraSmoothStep(start.x, targetPos.x, t), p.y, CameraSmoothStep(start.z, targetPos.z, t)));
    if (yRotation) transform().set_rotation(engine::Quaternion::Lerp(startRotation, endRotation, t));
    if (t >= 1.0f) break;
    co_await engine::NextFrame{};
  }
  IsCameraMovementAnimInProgress = false;
}
