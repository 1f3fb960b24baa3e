/*
 * Samples the curves and gradients at one parameter s and writes the results to the sky's images.
 * Update drives this from the day timer until NewDayRoutine raises isAnimating and takes over,
 * first moving the moon alone, then running Refresh up to the opening value. When the flag drops,
 * Update carries on from the clock.
 */
#include "game/ui/DayNightUiController.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/TimeModel.h"
#include "game/core/VisualSettings.h"

namespace {

// 0..1, with NaN as 0: a broken clock shows the dawn rather than nothing.
float Unit(float value) {
  return value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
}

void Place(const engine::Handle<engine::Image>& image, engine::Vec2 position) {
  if (engine::Image* i = image.get()) i->rectTransform().set_anchoredPosition(position);
}

void MoveAlongX(const engine::Handle<engine::Image>& image, float x) {
  if (engine::Image* i = image.get()) {
    engine::RectTransform& r = i->rectTransform();
    r.set_anchoredPosition(engine::Vec2(x, r.anchoredPosition().y));
  }
}

void Tint(const engine::Handle<engine::Image>& image, const engine::Color& color) {
  if (engine::Image* i = image.get()) i->set_color(color);
}

}  // namespace

float DayNightUiController::AnimValueOfDay(float dayProgress) {
  // Example: half the day gives 0.1 + 0.9 * 0.5 = 0.55.
  return engine::Mathf::Lerp(OpeningAnimValue, 1.0f, Unit(dayProgress));
}

void DayNightUiController::Update() {
  if (isAnimating) return;
  const TimeModel* time = TimeModel::I();
  // Without a clock the picture stays at the opening, s = 0.1.
  Refresh(AnimValueOfDay(time ? time->DayTimerNormalized() : 0.0f));
}

void DayNightUiController::Refresh(float animValue) {
  const float s = Unit(animValue);
  if (const VisualSettings* settings = VisualSettings::I()) Tint(skyImage, settings->SkyColor.Evaluate(s));
  Place(sunImage, engine::Vec2(sunXPos.Evaluate(s), sunYPos.Evaluate(s)));
  Place(moonImage, engine::Vec2(moonXPos.Evaluate(s), moonYPos.Evaluate(s)));
  MoveAlongX(cloud1, cloud1Pos.Evaluate(s));
  MoveAlongX(cloud2, cloud2Pos.Evaluate(s));
  const engine::Color clouds = cloudGradient.Evaluate(s);
  Tint(cloud1, clouds);
  Tint(cloud2, clouds);
  Tint(nightStars, nightStarsColor.Evaluate(s));
}

void DayNightUiController::NewDayAnim() {
  // A run still going is stopped first, or two routines would move the same images at once.
  StopRoutine(newDayRoutine_);
  newDayRoutine_ = StartRoutine(NewDayRoutine());
}

engine::Routine DayNightUiController::NewDayRoutine() {
  isAnimating = true;
  // The moon goes on down the other side of the sky, mirrored along its path.
  float v = 0.0f;
  do {
    v += time().unscaledDeltaTime() / MoonSetSeconds;
    // While v goes from 0 to 1, s falls from 1 to about 0.67; with x negated, the moon starts at
    // the mirror of its end-of-day place and follows its curve backwards.
    const float s = Unit(1.0f - v / 3.0f);
    Place(moonImage, engine::Vec2(-moonXPos.Evaluate(s), moonYPos.Evaluate(s)));
    co_await engine::NextFrame{};
  } while (v < 1.0f);
  // Then the sky runs up to the opening.
  v = 0.0f;
  // The body runs before the test, so even a very long frame draws one step.
  do {
    v += time().unscaledDeltaTime() / SunriseSeconds;
    Refresh(engine::Mathf::Lerp(0.0f, OpeningAnimValue, v));
    co_await engine::NextFrame{};
  } while (v < 1.0f);
  isAnimating = false;
}
