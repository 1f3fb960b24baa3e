/*
 * Fades the screen with routines: Cover brings in the image, then the text; Uncover takes them
 * away in the reverse order; both end with the callback. They share the alpha of the two widgets,
 * which Fade changes frame by frame. An empty handle is skipped, so the callback still comes
 * without a widget.
 */
#include "game/ui/TransitionController.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {
// Summed frame times land a hair below 1 in floats.
constexpr float kReachedTolerance = 1e-5f;
}  // namespace

void TransitionController::DoTransition(std::function<void()> callback, bool isFadeIn, bool hasLoadingText) {
  if (isFadeIn) {
    StartRoutine(Cover(std::move(callback), hasLoadingText));
  } else {
    StartRoutine(Uncover(std::move(callback), hasLoadingText));
  }
}

void TransitionController::SetImageAlpha(float alpha) {
  if (engine::Image* image = fade.get()) {
    engine::Color c = image->color();
    c.a = std::clamp(alpha, 0.0f, 1.0f);
    image->set_color(c);
  }
}

void TransitionController::SetTextAlpha(float alpha) {
  if (engine::Text* text = loadingText.get()) {
    engine::Color c = text->color();
    c.a = std::clamp(alpha, 0.0f, 1.0f);
    text->set_color(c);
  }
}

float TransitionController::TextAlpha() const {
  const engine::Text* text = loadingText.get();
  return text ? text->color().a : 0.0f;
}

void TransitionController::SwitchImage(bool on) {
  if (engine::Image* image = fade.get()) image->set_enabled(on);
}

// One 0.3 s step: t grows by the real frame time each frame; the step ends after the frame in which
// t reached 1.
engine::Routine TransitionController::Fade(bool image, bool toOpaque) {
  float t = 0.0f;
  while (true) {
    // With frames of 0.1 s, t goes 1/3, 2/3, 1, so a step takes three frames. A long frame may
    // push t past 1; the setters clamp the alpha.
    t += time().unscaledDeltaTime() / FadeSeconds;
    const float alpha = toOpaque ? t : 1.0f - t;
    if (image) {
      SetImageAlpha(alpha);
    } else {
      SetTextAlpha(alpha);
    }
    if (t >= 1.0f - kReachedTolerance) break;
    co_await engine::NextFrame{};
  }
}

engine::Routine TransitionController::Cover(std::function<void()> callback, bool hasLoadingText) {
  SetTextAlpha(0.0f);
  SwitchImage(true);
  co_await Fade(true, true);
  co_await engine::NextFrame{};
  if (hasLoadingText) {
    co_await Fade(false, true);
    co_await engine::NextFrame{};
  }
  if (callback) callback();
}

engine::Routine TransitionController::Uncover(std::function<void()> callback, bool hasLoadingText) {
  SwitchImage(true);
  SetImageAlpha(1.0f);
  SetTextAlpha(hasLoadingText ? 1.0f : 0.0f);
  // Read back from the label, so a missing one counts as 0 and the text step is skipped.
  const float textAlpha = TextAlpha();
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  if (textAlpha > 0.0f) {
    co_await Fade(false, false);
    co_await engine::NextFrame{};
  }
  co_await Fade(true, false);
  // Switched off only once fully transparent, and before the callback, which then finds the screen
  // uncovered.
  SwitchImage(false);
  if (callback) callback();
}
