#pragma once

// The customer's animation controller over the articulated figure: the walk blend ("WalkIdle"), the
// sit-down and stand-up triggers, and the gestures of a seated guest (raising a hand, drinking from the
// mug, eating with fork or spoon), laid over the figure's pose after it is applied. Without a figure it
// only keeps the state.

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/characters/agents/AiAgentSeams.h"

namespace engine {
class Figure;
}

class CustomerFigureAnimator : public engine::Component, public ICharacterAnimator {
 public:
  enum class Gesture { None, RaiseHand, Drinking, Eating };
  // The catalogue's utensils.
  enum class Utensil { ForkMesh, SpoonMesh };

  void SetFigure(engine::Figure* figure);
  void SetUtensil(Utensil utensil) { spoon_ = utensil == Utensil::SpoonMesh; }

  void SetTrigger(std::string_view name) override;
  void SetFloat(std::string_view name, float value) override;
  void SetBool(std::string_view name, bool value) override;
  bool IsAnimatorEnabled() const override { return enabled_; }
  void SetAnimatorEnabled(bool enabled) override { enabled_ = enabled; }
  void SetCullingMode(AnimatorCullingMode) override {}

  bool IsSeated() const { return seated_; }
  bool IsLying() const { return lying_; }
  Gesture gesture() const { return gesture_; }
  const std::string& lastTrigger() const { return lastTrigger_; }

 protected:
  void LateUpdate() override;

 private:
  void StartGesture(Gesture gesture, float seconds);

  engine::Handle<engine::Figure> figure_;
  bool enabled_ = true;
  bool seated_ = false;
  bool lying_ = false;
  bool spoon_ = false;
  float walk_ = 0.0f;
  float seatBlend_ = 0.0f;
  Gesture gesture_ = Gesture::None;
  float gestureTime_ = 0.0f;
  float gestureLength_ = 0.0f;
  std::string lastTrigger_;
};
