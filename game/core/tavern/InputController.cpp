/*
 * Answers questions about the pointer by reading either the left mouse button or the first touch,
 * as IsMobile decides at compile time. It also projects the mouse onto the ground and tells
 * whether a text field holds the keyboard. Nothing is stored between calls.
 */
#include "game/core/tavern/InputController.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderScene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiContext.h"
#include "game/core/GameServices.h"

bool InputController::IsMobile() {
#if defined(__ANDROID__) || defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
  return true;
#else
  return false;
#endif
}

namespace {
engine::Input& In(const engine::Runtime& runtime) {
  // The cast lets the queries take a const runtime; their callers bind the result to a const
  // reference and change nothing.
  return const_cast<engine::Runtime&>(runtime).input();
}
}  // namespace

bool InputController::IsCursorDown(const engine::Runtime& runtime) {
  const engine::Input& input = In(runtime);
  if (!IsMobile()) return input.GetMouseButtonDown(0);
  // The count is tested first, because touch 0 exists only while a finger is reported.
  return input.touchCount() > 0 && input.GetTouch(0).phase == engine::TouchPhase::Began;
}

bool InputController::IsCursorPressing(const engine::Runtime& runtime) {
  const engine::Input& input = In(runtime);
  if (!IsMobile()) return input.GetMouseButton(0);
  // Any phase counts, so in the frame of an Ended touch this and IsCursorUp are both true.
  return input.touchCount() > 0;
}

bool InputController::IsCursorUp(const engine::Runtime& runtime) {
  const engine::Input& input = In(runtime);
  if (!IsMobile()) return input.GetMouseButtonUp(0);
  return input.touchCount() > 0 && input.GetTouch(0).phase == engine::TouchPhase::Ended;
}

engine::Vec3 InputController::CursorPosition(const engine::Runtime& runtime) {
  const engine::Input& input = In(runtime);
  if (!IsMobile()) return input.mousePosition();
  if (input.touchCount() == 0) return engine::Vec3(0.0f);
  return engine::Vec3(input.GetTouch(0).position, 0.0f);
}

engine::Vec3 InputController::MouseWorldPos(engine::Runtime& runtime) {
  return MouseWorldPos(runtime, runtime.renderScene().mainCamera());
}

engine::Vec3 InputController::MouseWorldPos(engine::Runtime& runtime, const engine::Camera* camera) {
  const engine::Vec3 none(NoGroundCoordinate);
  if (!camera) return none;
  const int ground = runtime.physics().layers().GetMask({"Ground"});
  // An empty mask means that no layer of that name was found, so there is nothing to hit.
  if (ground == 0) return none;
  const engine::Ray ray = camera->ScreenPointToRay(runtime.input().mousePosition());
  engine::RaycastHit hit;
  // All hits are nearest first here, so the engine's first is the nearest.
  if (!runtime.physics().Raycast(ray, &hit, 10000.0f, ground)) return none;
  return hit.point;
}

bool InputController::IsTextFieldFocused() {
  // Installed has to be asked before Current is used.
  if (!GameServices::Installed()) return false;
  const engine::UiContext* ui = GameServices::Current().ui;
  const engine::EventSystem* events = ui ? ui->eventSystem() : nullptr;
  return events && events->IsKeyboardCaptured();
}
