#include "game/ui/WiggleAddon.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/math/Vector.h"

void WiggleAddon::OnEnable() {
  StopRoutine(wiggleRoutine_);
  wiggleRoutine_ = StartRoutine(Wiggle());
}

void WiggleAddon::OnDisable() {
  StopRoutine(wiggleRoutine_);
}

engine::Routine WiggleAddon::Wiggle() {
  for (;;) {
    engine::Object* node = WiggleParent();
    if (!ShouldWiggle || !node) {
      if (node) node->transform().set_localRotation(engine::Quaternion::Identity());
      co_await engine::NextFrame{};
      continue;
    }
    // Each swing goes to the other side of the rest: from the right (or the rest) to the left.
    const float angle = node->transform().localEulerAngles().y;
    const float target = angle < 180.0f ? runtime().random().Range(-MaxSwingDegrees, -MinSwingDegrees)
                                        : runtime().random().Range(MinSwingDegrees, MaxSwingDegrees);
    const engine::Quat from = node->transform().localRotation();
    const engine::Quat to = engine::Quaternion::Euler(0.0f, target, 0.0f);
    float v = 0.0f;
    do {
      v += time().unscaledDeltaTime() / SwingSeconds;
      node->transform().set_localRotation(engine::Quaternion::Lerp(from, to, std::clamp(v, 0.0f, 1.0f)));
      co_await engine::NextFrame{};
      node = WiggleParent();
      // The put-down does not wait for the swing to end.
    } while (v < 1.0f && ShouldWiggle && node);
  }
}
