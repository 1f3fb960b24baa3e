#pragma once

// The animation controller of an employee's or musician's articulated figure: maps the named triggers
// and floats of the agents to the figure's poses (walk, carry, pour, cook, play, sit).

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/figure/Figure.h"
#include "game/characters/agents/AiAgentSeams.h"

class StaffFigureAnimator : public engine::Component, public ICharacterAnimator {
 public:
  engine::Handle<engine::Figure> figure;

  void SetTrigger(std::string_view name) override;
  void SetFloat(std::string_view name, float value) override;
  void SetBool(std::string_view name, bool value) override;
  bool IsAnimatorEnabled() const override { return enabled_; }
  void SetAnimatorEnabled(bool enabled) override;
  void SetCullingMode(AnimatorCullingMode) override {}

  // The pose a trigger leads to; Count for a trigger that does not change the pose.
  static engine::FigurePose PoseForTrigger(std::string_view name);
  // The last trigger, for tests.
  const std::string& lastTrigger() const { return lastTrigger_; }
  engine::FigurePose actionPose() const { return action_; }

 private:
  void Apply();

  bool enabled_ = true;
  float walkIdle_ = 0.0f;
  float speed_ = 1.0f;
  engine::FigurePose action_ = engine::FigurePose::Stand;
  std::string lastTrigger_;
};
