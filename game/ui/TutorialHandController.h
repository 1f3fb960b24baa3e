#pragma once

// The tutorial's pointing hand: taps at one place or drags between two, in loops on real time, until
// hidden. Positions are in units of its canvas from the lower-left corner.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"

namespace engine {
class Image;
}  // namespace engine

class TutorialHandController : public engine::Component {
 public:
  static constexpr float kPressSeconds = 0.2f;
  static constexpr float kMoveSeconds = 1.5f;
  static constexpr float kRestSeconds = 1.0f;
  static constexpr float kPressedScale = 0.8f;

  engine::Handle<engine::Image> hand;

  void DoTapAnimation(engine::Vec2 pos);
  void DoDragAnimation(engine::Vec2 startPos, engine::Vec2 targetPos);
  // Degrees about the axis facing the viewer, counter-clockwise on screen; the position stays.
  void SetRotation(float rotation);
  void Hide();
  void StopAllAnimations();

  bool IsShown() const;
  engine::Vec2 Position() const;
  float Scale() const;

 private:
  engine::Routine TapAnim();
  engine::Routine DragAnim(engine::Vec2 startPos, engine::Vec2 targetPos);
  engine::Routine Press(float from, float to);
  void Place(engine::Vec2 pos);
  void SetScale(float s);

  engine::RoutineHandle tapAnim;
  engine::RoutineHandle dragAnim;
};
