#pragma once

// Tilts a card of the interface toward the pointer while the pointer lies over its area, and back
// flat once it leaves. Turns in real time, so the card moves while the game is paused.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"

namespace engine {
class RectTransform;
}

class Card3DEffect : public engine::Component {
 public:
  // The largest tilt about each axis, and how fast the card turns toward its target.
  static constexpr float MaxTilt = 15.0f;
  static constexpr float DegreesPerSecond = 90.0f;

  // The card that tilts, and the area that reacts to the pointer (usually a parent that does not
  // tilt, so the area does not shrink under the pointer).
  engine::Handle<engine::RectTransform> rectTransformToRotate;
  engine::Handle<engine::RectTransform> baseRectTransform;

  // The card lies flat at once.
  void Reset();
  // The tilt now, in degrees about the card's horizontal (x) and vertical (y) axes.
  engine::Vec2 tilt() const { return tilt_; }

 protected:
  void Update() override;

 private:
  // Each axis turns on its own, so a corner is reached as fast as an edge.
  engine::Vec2 tilt_{0.0f, 0.0f};
};
