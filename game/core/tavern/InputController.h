#pragma once

// The pointer of the tavern scene, the same on a desktop and a phone: on phones the first touch,
// elsewhere the left mouse button. Every call reads the runtime's input of the current frame.

#include "engine/math/Vector.h"

namespace engine {
class Camera;
class Runtime;
}  // namespace engine

class InputController {
 public:
  InputController() = delete;

  // Where MouseWorldPos answers when no ground lies under the pointer.
  static constexpr float NoGroundCoordinate = 10000.0f;

  static bool IsMobile();
  static bool IsCursorDown(const engine::Runtime& runtime);
  static bool IsCursorPressing(const engine::Runtime& runtime);
  static bool IsCursorUp(const engine::Runtime& runtime);
  // Screen pixels, origin bottom left; (0, 0, 0) on a phone without a touch.
  static engine::Vec3 CursorPosition(const engine::Runtime& runtime);
  // The first hit, in the engine's order, of a ray from the main camera through the mouse against the
  // layer "Ground", up to 10000 units; (10000, 10000, 10000) when nothing is hit or there is no camera.
  static engine::Vec3 MouseWorldPos(engine::Runtime& runtime);
  static engine::Vec3 MouseWorldPos(engine::Runtime& runtime, const engine::Camera* camera);
  // A text field has the keyboard (the player is typing a name): the game's hotkeys and camera keys
  // are not read then. False without an interface.
  static bool IsTextFieldFocused();
};
