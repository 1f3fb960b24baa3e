/*
 * Drives the tutorial's hand image: it moves, scales, turns, shows and hides it. A tap or drag
 * request shows the image, puts it at its first place and starts an endless routine, which runs
 * until it is stopped through its stored handle. Both loops share the image and the Press ramp,
 * which counts unscaled time, so the hand keeps moving while the time scale is 0.
 */
#include "game/ui/TutorialHandController.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/TutorialMessage.h"

void TutorialHandController::Place(engine::Vec2 pos) {
  if (engine::Image* image = hand.get()) image->rectTransform().set_anchoredPosition(pos);
}

void TutorialHandController::SetScale(float s) {
  if (engine::Image* image = hand.get()) image->transform().set_localScale(glm::vec3(s, s, 1));
}

engine::Vec2 TutorialHandController::Position() const {
  const engine::Image* image = hand.get();
  return image ? image->rectTransform().anchoredPosition() : engine::Vec2(0);
}

float TutorialHandController::Scale() const {
  const engine::Image* image = hand.get();
  return image ? image->transform().localScale().x : 1.0f;
}

bool TutorialHandController::IsShown() const {
  const engine::Image* image = hand.get();
  return image && image->enabled();
}

void TutorialHandController::DoTapAnimation(engine::Vec2 pos) {
  if (engine::Image* image = hand.get()) image->set_enabled(true);
  Place(pos);
  if (tapAnim) StopRoutine(tapAnim);
  tapAnim = StartRoutine(TapAnim());
}

void TutorialHandController::DoDragAnimation(engine::Vec2 startPos, engine::Vec2 targetPos) {
  if (engine::Image* image = hand.get()) image->set_enabled(true);
  Place(startPos);
  if (dragAnim) StopRoutine(dragAnim);
  dragAnim = StartRoutine(DragAnim(startPos, targetPos));
}

void TutorialHandController::SetRotation(float rotation) {
  if (engine::Image* image = hand.get())
    image->transform().set_localRotation(glm::angleAxis(glm::radians(rotation), glm::vec3(0, 0, 1)));
}

void TutorialHandController::Hide() {
  StopAllAnimations();
  if (engine::Image* image = hand.get()) image->set_enabled(false);
}

// The handles are reset after the stop, so a later call doesn't try to stop the same routine
// again.
void TutorialHandController::StopAllAnimations() {
  if (tapAnim) StopRoutine(tapAnim);
  if (dragAnim) StopRoutine(dragAnim);
  tapAnim.Reset();
  dragAnim.Reset();
}

// The first scale is set before the first wait. The last step may carry v past 1, but
// TutorialSmooth clamps it, so the scale ends exactly on the target value. Frames of 0.05 s move v
// by about 0.25, so a press takes about four of them.
engine::Routine TutorialHandController::Press(float from, float to) {
  for (float v = 0; v < 1;) {
    v += time().unscaledDeltaTime() / kPressSeconds;
    SetScale(TutorialSmooth(from, to, v));
    co_await engine::NextFrame{};
  }
}

engine::Routine TutorialHandController::TapAnim() {
  for (;;) {
    co_await Press(1, kPressedScale);
    co_await Press(kPressedScale, 1);
    co_await engine::WaitForSecondsRealtime{kRestSeconds};
  }
}

engine::Routine TutorialHandController::DragAnim(engine::Vec2 startPos, engine::Vec2 targetPos) {
  for (;;) {
    Place(startPos);
    co_await Press(1, kPressedScale);
    // The hand travels at its pressed size and is released only on arrival; after the rest, the
    // loop's Place jumps it back to the start.
    for (float v = 0; v < 1;) {
      v += time().unscaledDeltaTime() / kMoveSeconds;
      Place(engine::Vec2(TutorialSmooth(startPos.x, targetPos.x, v),
                         TutorialSmooth(startPos.y, targetPos.y, v)));
      co_await engine::NextFrame{};
    }
    co_await Press(kPressedScale, 1);
    co_await engine::WaitForSecondsRealtime{kRestSeconds};
  }
}
