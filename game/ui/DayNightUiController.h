#pragma once

// The HUD's little sky picture that tells the time of day: the sky's colour, the sun and the moon
// along their paths, two drifting clouds and the night stars, all read from curves and gradients at
// a parameter s from 0 to 1. Every frame it shows s = lerp(0.1, 1, day progress), so a business day
// runs from s = 0.1 at the opening to s = 1 at its end; the new-day animation plays the stretch before
// the opening (0 to 0.1) after taking the moon off. The images are positioned by their anchored
// position (centre-anchored in the sky), the clouds only along x.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Gradient.h"

namespace engine {
class Image;
}

class DayNightUiController : public engine::Component {
 public:
  static constexpr float OpeningAnimValue = 0.1f;
  // The moon's setting, then the sunrise up to the opening, in seconds of real time.
  static constexpr float MoonSetSeconds = 1.0f;
  static constexpr float SunriseSeconds = 0.5f;

  engine::Handle<engine::Image> skyImage, sunImage, moonImage, cloud1, cloud2, nightStars;
  engine::AnimationCurve sunXPos, sunYPos, moonXPos, moonYPos, cloud1Pos, cloud2Pos;
  engine::Gradient cloudGradient, nightStarsColor;
  // Not read here: the HUD's clock keeps its own.
  engine::AnimationCurve TimeOfTheDay;
  // The new-day animation runs; the per-frame refresh waits.
  bool isAnimating = false;

  // Draws the picture for s = animValue (clamped to 0..1; NaN shows 0). The sky's colour is the
  // catalogue's SkyColor.
  void Refresh(float animValue);
  // Starts the new-day animation, restarting one that runs. Nothing in the day cycle calls it.
  void NewDayAnim();
  // The s of a day progress (TimeModel::DayTimerNormalized), which is clamped to 0..1 first.
  static float AnimValueOfDay(float dayProgress);

 protected:
  void Update() override;

 private:
  engine::Routine NewDayRoutine();

  engine::RoutineHandle newDayRoutine_;
};
