#pragma once

// The rocking of a picked-up object (a prop being moved, a staff figurine being carried): while its
// owner holds ShouldWiggle, WiggleParent swings about the vertical axis from one side to the other,
// 1 to 5 degrees each way, a swing every SwingSeconds of real time (it rocks while the game is paused).
// Without ShouldWiggle the node stands unturned, from the frame the flag is cleared.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class WiggleAddon : public engine::Component {
 public:
  static constexpr float SwingSeconds = 0.1f;
  static constexpr float MinSwingDegrees = 1.0f;
  static constexpr float MaxSwingDegrees = 5.0f;

  // True from the grab until the put-down.
  bool ShouldWiggle = false;
  // The node that rocks; also the one whose x scale is mirrored for a flipped prop. Set by the owner.
  engine::Handle<engine::Object> wiggleParent;
  engine::Object* WiggleParent() const { return wiggleParent.get(); }

 protected:
  // A running routine is stopped first, so enabling twice never rocks twice as fast.
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Wiggle();

  engine::RoutineHandle wiggleRoutine_;
};
