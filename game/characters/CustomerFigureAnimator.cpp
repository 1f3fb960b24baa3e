/*
 * Turns named triggers and the walk value into a pose and offset for the figure. SetTrigger and
 * SetFloat only record state; LateUpdate advances that state by the frame time, picks the pose,
 * shifts the body towards the seat and then bends the arm bones for a running gesture. Posture and
 * gesture are kept apart, so a guest can raise a hand or drink while staying seated.
 */
#include "game/characters/CustomerFigureAnimator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/figure/Figure.h"
#include "game/core/StructureModel.h"

namespace {

using engine::FigureBone;
using engine::Vec3;

// The seated position of a customer lies 0.6 in front of its place, on the place's height: the figure
// sits back onto the seat and down to the floor.
constexpr float kSeatBack = 0.6f;

}  // namespace

void CustomerFigureAnimator::SetFigure(engine::Figure* figure) {
  figure_ = figure;
}

// An unknown name changes nothing but lastTrigger_.
void CustomerFigureAnimator::SetTrigger(std::string_view name) {
  lastTrigger_ = std::string(name);
  if (name == "SitDownRight" || name == "SitDownLeft" || name == "LayDown") {
    seated_ = true;
    lying_ = name == "LayDown";
  } else if (name == "StandUp" || name == "Reset" || name == "ResetInstant") {
    // StandUp and Reset let seatBlend_ run back to 0 over time, while ResetInstant drops it at
    // once, so the figure does not slide off the seat.
    seated_ = false;
    lying_ = false;
    gesture_ = Gesture::None;
    if (name == "ResetInstant") seatBlend_ = 0.0f;
  } else if (name == "RaiseHand") {
    StartGesture(Gesture::RaiseHand, 1.2f);
  } else if (name == "SittingDrinking") {
    StartGesture(Gesture::Drinking, 5.0f);
  } else if (name == "SittingEating") {
    StartGesture(Gesture::Eating, 3.0f);
  }
}

void CustomerFigureAnimator::SetFloat(std::string_view name, float value) {
  if (name == "WalkIdle") walk_ = value;
}

void CustomerFigureAnimator::SetBool(std::string_view, bool) {}

// A new gesture replaces a running one and starts from zero time.
void CustomerFigureAnimator::StartGesture(Gesture gesture, float seconds) {
  gesture_ = gesture;
  gestureTime_ = 0.0f;
  gestureLength_ = seconds;
}

void CustomerFigureAnimator::LateUpdate() {
  const float dt = time().deltaTime();
  // A full change between standing and seated takes 0.8 seconds: a frame of 0.2 seconds moves the
  // blend by 0.25.
  seatBlend_ = std::clamp(seatBlend_ + (seated_ ? dt : -dt) / 0.8f, 0.0f, 1.0f);
  if (gesture_ != Gesture::None) {
    gestureTime_ += dt;
    if (gestureTime_ >= gestureLength_) gesture_ = Gesture::None;
  }
  engine::Figure* figure = figure_.get();
  // The blend and the gesture clock have already advanced, so the state stays right without a
  // figure or while disabled.
  if (!figure || !enabled_) return;

  // The pose switches at half the blend, about 0.4 seconds after the trigger.
  if (seatBlend_ > 0.5f) {
    figure->SetPose(lying_ ? engine::FigurePose::Lie : engine::FigurePose::Sit);
  } else {
    figure->SetPose(walk_ > 0.05f ? engine::FigurePose::Walk : engine::FigurePose::Stand);
    figure->set_walkBlend(std::min(1.0f, walk_));
  }
  figure->Apply();

  // Back onto the seat and down to the floor while seated.
  engine::Transform& body = figure->transform();
  const engine::Transform* owner = body.parent();
  const float ownerY = owner ? owner->position().y : 0.0f;
  const float floorY = 4.0f * static_cast<float>(StructureModel::CalculateLevel(ownerY));
  // Smoothstep eases the shift at both ends: a blend of 0.25 gives about 0.16, and 0.5 gives 0.5.
  const float s = seatBlend_ * seatBlend_ * (3.0f - 2.0f * seatBlend_);
  const Vec3 scale = body.lossyScale();
  // World lengths are divided by the scale to become local ones; a height of 0.5 above the floor
  // at scale 2 gives 0.25. A near-zero scale is not divided by.
  const float down = scale.y > 1e-4f ? (ownerY - floorY) / scale.y : 0.0f;
  // A lying guest needs no seat to back onto.
  const float back = lying_ ? 0.0f : kSeatBack;
  body.set_localPosition(Vec3(0.0f, -down * s, -back * s / std::max(scale.z, 1e-4f)));

  if (gesture_ == Gesture::None) return;
  // A lift that rises and falls over the gesture.
  const float u = std::clamp(gestureTime_ / std::max(gestureLength_, 1e-3f), 0.0f, 1.0f);
  // Half a sine wave: 0 at both ends and 1 in the middle, so a raised hand peaks after 0.6 of its
  // 1.2 seconds.
  const float lift = std::sin(u * 3.14159265f);
  engine::Transform& upper = figure->bone(FigureBone::UpperArmRight);
  engine::Transform& fore = figure->bone(FigureBone::ForearmRight);
  switch (gesture_) {
    case Gesture::RaiseHand:
      upper.set_localEulerAngles(Vec3(0.0f, 0.0f, 0.0f) + Vec3(-170.0f * lift, 0.0f, -10.0f * lift));
      break;
    case Gesture::Drinking:
      upper.set_localEulerAngles(Vec3(-75.0f * lift, 0.0f, 15.0f * lift));
      fore.set_localEulerAngles(Vec3(-70.0f * lift, 0.0f, 0.0f));
      figure->bone(FigureBone::Head).set_localEulerAngles(Vec3(-15.0f * lift, 0.0f, 0.0f));
      break;
    case Gesture::Eating: {
      engine::Transform& left = figure->bone(FigureBone::UpperArmLeft);
      // The bob swings between 0 and 1 about once a second, for repeated bites within one gesture.
      const float bob = 0.5f + 0.5f * std::sin(gestureTime_ * 6.0f);
      left.set_localEulerAngles(Vec3(-50.0f - 25.0f * bob * lift, 0.0f, 0.0f));
      figure->bone(FigureBone::ForearmLeft)
          .set_localEulerAngles(Vec3((spoon_ ? -55.0f : -40.0f) * lift, 0.0f, 0.0f));
      break;
    }
    case Gesture::None:
      break;
  }
}
