#include "game/progression/NightFigureAnimator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "game/characters/service/ServiceLooks.h"

using engine::FigurePose;

namespace {

// Holds the figure meshes the night's figures share when the scene has no service looks.
class NightLooksHolder : public engine::Component {
 public:
  engine::FigureKit kit = engine::FigureKit::Make();
};

}  // namespace

const engine::FigureKit& nightlooks::Kit(engine::Runtime& runtime) {
  if (const ServiceLooks* looks = ServiceLooks::Find(runtime)) return looks->kit();
  if (auto* holder = runtime.FindObjectOfType<NightLooksHolder>(true)) return holder->kit;
  return runtime.CreateObject("NightLooks").AddComponent<NightLooksHolder>().kit;
}

FigurePose NightFigureAnimator::PoseForTrigger(std::string_view name) {
  if (name == "Sneak") return FigurePose::Sneak;
  if (name == "Reset") return FigurePose::Walk;
  if (name == "Stab") return FigurePose::Stab;
  if (name == "GetScared") return FigurePose::Cower;
  if (name == "Run") return FigurePose::Run;
  if (name == "SwordAttack") return FigurePose::SwordAttack;
  return FigurePose::Count;
}

void NightFigureAnimator::SetTrigger(std::string_view name) {
  lastTrigger_ = std::string(name);
  const FigurePose pose = PoseForTrigger(name);
  if (pose == FigurePose::Count) return;
  pose_ = pose;
  Apply();
}

void NightFigureAnimator::SetFloat(std::string_view name, float value) {
  if (name == "WalkIdle") {
    // A negative value is the laden walk after the theft: a full stride.
    walkIdle_ = value < 0.0f ? 1.0f : value;
  } else if (name == "Speed") {
    speed_ = std::max(0.0f, value);
  }
  Apply();
}

void NightFigureAnimator::Apply() {
  engine::Figure* f = figure.get();
  if (!f) return;
  f->SetPose(pose_);
  f->set_speed(speed_);
  // The walking poses stride as fast as the agent moves; the scripted ones play whole.
  const bool walking = pose_ == FigurePose::Walk || pose_ == FigurePose::Sneak;
  f->set_walkBlend(walking ? std::clamp(walkIdle_, 0.0f, 1.0f) : 1.0f);
}
