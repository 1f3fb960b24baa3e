#pragma once

// The animation controller of the thief's and the guard's figures: the named triggers of the night
// ("Sneak", "Reset", "Stab", "GetScared", "Run", "SwordAttack") pick the figure's pose, "WalkIdle"
// blends the stride of the walking poses and "Speed" sets the playback speed.

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/figure/Figure.h"
#include "game/characters/agents/AiAgentSeams.h"

namespace engine {
class Runtime;
}

namespace nightlooks {
// The figure meshes the thief and the guard are drawn with (the service looks' kit where there is one).
const engine::FigureKit& Kit(engine::Runtime& runtime);
}  // namespace nightlooks

class NightFigureAnimator : public engine::Component, public ICharacterAnimator {
 public:
  engine::Handle<engine::Figure> figure;

  void SetTrigger(std::string_view name) override;
  void SetFloat(std::string_view name, float value) override;
  void SetBool(std::string_view, bool) override {}
  bool IsAnimatorEnabled() const override { return enabled_; }
  void SetAnimatorEnabled(bool enabled) override { enabled_ = enabled; }
  void SetCullingMode(AnimatorCullingMode) override {}

  // The pose a trigger leads to; Count for a name that is not a trigger of the night.
  static engine::FigurePose PoseForTrigger(std::string_view name);

  engine::FigurePose pose() const { return pose_; }
  float speed() const { return speed_; }
  const std::string& lastTrigger() const { return lastTrigger_; }

 private:
  void Apply();

  bool enabled_ = true;
  engine::FigurePose pose_ = engine::FigurePose::Stand;
  float walkIdle_ = 0.0f;
  float speed_ = 1.0f;
  std::string lastTrigger_;
};
