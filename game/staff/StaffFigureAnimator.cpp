/*
 * Turns the agents' animator calls into a pose, a walk blend and a speed for an engine figure.
 * Triggers set an action and floats set a walk value; Apply combines the two, so a trigger does
 * not wipe out the walk value. Both are kept here, so what is set while the figure handle is empty
 * is used by a later Apply.
 */
#include "game/staff/StaffFigureAnimator.h"

#include <algorithm>
#include <array>
#include <utility>

engine::FigurePose StaffFigureAnimator::PoseForTrigger(std::string_view name) {
  using engine::FigurePose;
  // The declared size has to match the entries: a larger one would add pairs with an empty name,
  // and an empty trigger would match those instead of reaching Count.
  static constexpr std::array<std::pair<std::string_view, FigurePose>, 27> kTable{{
      {"Reset", FigurePose::Stand},
      {"Idle", FigurePose::Stand},
      {"StandUp", FigurePose::Stand},
      {"StandUpSideStep", FigurePose::Walk},
      {"Pour", FigurePose::Pour},
      {"BartenderWalk", FigurePose::Carry},
      {"BartenderWalkDouble", FigurePose::Carry},
      {"BartenderWalkMirror", FigurePose::Carry},
      // The kitchen's gestures: both hands at work over the prop.
      {"OpenLid", FigurePose::Pour},
      {"CloseLid", FigurePose::Pour},
      {"PickFromFloor", FigurePose::Pour},
      {"PutOnStove", FigurePose::Pour},
      {"PutOnStoveMirror", FigurePose::Pour},
      {"PutObject", FigurePose::Pour},
      {"PutObjectMirror", FigurePose::Pour},
      {"PickFromStove", FigurePose::Pour},
      {"PickFromStoveMirror", FigurePose::Pour},
      {"GrabObject", FigurePose::Pour},
      {"StartWriting", FigurePose::Pour},
      {"Yell", FigurePose::Cheer},
      {"Guitar", FigurePose::Play},
      {"Pipe", FigurePose::Play},
      {"Drums", FigurePose::Play},
      {"Violin", FigurePose::Play},
      {"SitDownRight", FigurePose::Sit},
      {"SitDownLeft", FigurePose::Sit},
      {"GrabObjectMirror", FigurePose::Pour},
  }};
  for (const auto& [trigger, pose] : kTable) {
    if (trigger == name) return pose;
  }
  return FigurePose::Count;
}

void StaffFigureAnimator::SetTrigger(std::string_view name) {
  lastTrigger_ = name;
  const engine::FigurePose pose = PoseForTrigger(name);
  if (pose == engine::FigurePose::Count) return;
  action_ = pose;
  Apply();
}

void StaffFigureAnimator::SetFloat(std::string_view name, float value) {
  if (name == "WalkIdle") {
    walkIdle_ = value;
    Apply();
  } else if (name == "AnimationSpeed") {
    speed_ = value;
    if (engine::Figure* f = figure.get()) f->set_speed(enabled_ ? speed_ : 0.0f);
  }
}

void StaffFigureAnimator::SetBool(std::string_view, bool) {}

void StaffFigureAnimator::SetAnimatorEnabled(bool enabled) {
  // A speed set while disabled is kept: AnimationSpeed 1.5 leaves the figure at 0 until enabling
  // applies 1.5.
  enabled_ = enabled;
  if (engine::Figure* f = figure.get()) f->set_speed(enabled_ ? speed_ : 0.0f);
}

void StaffFigureAnimator::Apply() {
  engine::Figure* f = figure.get();
  if (!f) return;
  using engine::FigurePose;
  FigurePose pose = action_;
  float blend = std::clamp(walkIdle_, 0.0f, 1.0f);
  // A negative walk value forces Carry whatever the action: -1 was clamped to 0 above, so the
  // blend is set to 1 here.
  if (walkIdle_ < 0.0f || action_ == FigurePose::Carry) {
    // Carrying: the hands hold the load, the legs stride while moving.
    pose = FigurePose::Carry;
    blend = walkIdle_ < 0.0f ? 1.0f : blend;
  } else if (action_ == FigurePose::Stand || action_ == FigurePose::Walk) {
    // The walk value decides here, not the trigger: at 0.03 even a Walk action shows Stand.
    pose = walkIdle_ > 0.05f ? FigurePose::Walk : FigurePose::Stand;
  }
  if (f->pose() != pose) f->SetPose(pose);
  f->set_walkBlend(blend);
}
