/*
 * Runs a dialog from its opening animation to the destruction of its object. PlayOpenAnim stores
 * the animation's settings, connects the close button and starts OpeningRoutine, which connects
 * the backdrop click only at its end. Close stops whatever is running, takes the popup off the
 * opener's stack and starts ClosingRoutine, which fades everything out and destroys the object.
 * isClosing separates this normal end from a destruction from outside, where OnDestroy has to do
 * the cleanup.
 */
#include "game/ui/Popup.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/GameDate.h"
#include "game/publisher/AdMgrHelper.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/SoundManager.h"

namespace {
constexpr float kCurveTolerance = 1e-6f;
}

float Popup::ElasticEaseOut(float t) {
  // The ends are returned as they are, because the formula gives about 0.996 at t = 1 and the
  // panel would stop short of its size.
  if (std::fabs(t) < kCurveTolerance || std::fabs(t - 1.0f) < kCurveTolerance) return t;
  // A sine that dies away around 1: the curve reaches 1 at t = 0.25, overshoots to 1.0625 at t =
  // 0.5 and then settles.
  return 1.0f - std::pow(2.0f, -8.0f * t) * std::sin((2.0f * t + 0.5f) * std::numbers::pi_v<float>);
}

// Fast at first, then slow: t = 0.5 already gives 0.875.
float Popup::CubicEaseOut(float t) {
  const float u = t - 1.0f;
  return u * u * u + 1.0f;
}

float Popup::QuarticEaseOut(float t) {
  const float u = t - 1.0f;
  return 1.0f - u * u * u * u;
}

// Clamping t lets callers pass a progress beyond 1 on the last step and still land exactly on
// `to`.
float Popup::SmoothStep(float from, float to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return from + (to - from) * (3.0f * t * t - 2.0f * t * t * t);
}

float Popup::Lerp(float from, float to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return from + (to - from) * t;
}

engine::Image* Popup::BackdropImage() const {
  engine::Button* backdrop = backgroundDisabler.get();
  return backdrop ? backdrop->image() : nullptr;
}

void Popup::SetScale(float s) {
  if (auto* rect = holderRectTransform.get()) rect->transform().set_localScale({s, s, 1.0f});
  if (auto* rect = safeBg.get()) rect->transform().set_localScale({s, s, 1.0f});
}

void Popup::PlayOpenAnim(float backgroundAlpha, Curve scaleInFunction, std::optional<Range> scaleIn,
                         std::optional<Range> scaleOut, float holderStartAlpha,
                         std::optional<float> backgroundStartAlpha) {
  backgroundAlphaValue = backgroundAlpha;
  // An empty function means the caller has no preference.
  scaleInFunctionToUse = scaleInFunction ? std::move(scaleInFunction) : Curve(&Popup::ElasticEaseOut);
  scaleInValues = scaleIn.value_or(Range{0.0f, 1.0f});
  scaleOutValues = scaleOut.value_or(Range{1.0f, 0.0f});
  scaleInHolderStartAlpha = holderStartAlpha;
  float startAlpha = 0.0f;
  if (backgroundStartAlpha) {
    startAlpha = *backgroundStartAlpha;
  } else if (engine::Image* image = BackdropImage()) {
    startAlpha = image->color().a;
  }

  // Listeners the template set on the two buttons are dropped.
  backgroundClick_.Reset();
  closeClick_.Reset();
  if (auto* backdrop = backgroundDisabler.get()) backdrop->onClick().Clear();
  if (auto* close = closeButton.get()) {
    close->onClick().Clear();
    // The close button works during the opening already, unlike the backdrop.
    closeClick_ = close->onClick().Subscribe([this] { OnCloseButtonClick(); });
  }
  StartRoutine(OpeningRoutine(startAlpha));
}

engine::Routine Popup::OpeningRoutine(float backgroundStartAlpha) {
  opening_ = true;
  if (auto* group = holder.get()) {
    group->set_interactable(true);
    group->set_alpha(scaleInHolderStartAlpha);
  }
  if (engine::Image* image = BackdropImage()) {
    image->set_enabled(true);
    image->object().SetActive(true);
  }
  float v = 0.0f;
  while (true) {
    // Progress grows by 2 per second, so the opening takes half a second.
    v += 2.0f * time().unscaledDeltaTime();
    if (engine::Image* image = BackdropImage()) {
      image->set_color(engine::Color(0, 0, 0, SmoothStep(backgroundStartAlpha, backgroundAlphaValue, v)));
    }
    if (auto* group = holder.get()) group->set_alpha(SmoothStep(scaleInHolderStartAlpha, 1.0f, v));
    // The input is clamped but the result isn't, so an elastic curve can push the scale past its
    // end value for a moment.
    const float curve = scaleInFunctionToUse ? scaleInFunctionToUse(std::clamp(v, 0.0f, 1.0f)) : v;
    SetScale(scaleInValues.first + (scaleInValues.second - scaleInValues.first) * curve);
    co_await engine::NextFrame{};
    if (v >= 1.0f) break;
  }
  // The panel ends at its natural size whatever range or curve was passed in.
  SetScale(1.0f);
  // Labels keep the glyph size they were built at while the panel was scaled; rebuild them at the
  // final size.
  if (auto* rect = holderRectTransform.get()) {
    for (engine::Text* label : rect->object().GetComponentsInChildren<engine::Text>(true))
      label->SetAllDirty();
  }
  opening_ = false;
  if (auto* backdrop = backgroundDisabler.get()) {
    backgroundClick_ = backdrop->onClick().Subscribe([this] { OnBackgroundClick(); });
  }
}

void Popup::Close() {
  // A second call would start another closing animation and destroy the object twice.
  if (isClosing) return;
  // The opening may still be running and would fight the closing over scale and alpha. As it then
  // never reaches its own end, opening_ is cleared here.
  StopAllRoutines();
  opening_ = false;
  // Set before the opener is told, so that its listeners already see the popup as closing and
  // OpenPopup can make a new one of the same kind.
  isClosing = true;
  if (PopupOpener* opener = PopupOpener::I) opener->ClosePopup(*this);
  StartRoutine(ClosingRoutine());
}

engine::Routine Popup::ClosingRoutine() {
  // From here on nothing of this popup takes the pointer, so a popup opened meanwhile gets it.
  if (auto* group = holder.get()) {
    group->set_interactable(false);
    group->set_blocksRaycasts(false);
  }
  float startAlpha = 0.0f;
  if (auto* backdrop = backgroundDisabler.get()) backdrop->set_interactable(false);
  if (engine::Image* image = BackdropImage()) {
    image->set_raycastTarget(false);
    // The fade starts from the alpha reached so far, so a popup closed during its opening doesn't
    // flash to full darkness.
    startAlpha = image->color().a;
  }
  backgroundClick_.Reset();
  closeClick_.Reset();
  float v = 0.0f;
  while (true) {
    v += 2.0f * time().unscaledDeltaTime();
    if (engine::Image* image = BackdropImage()) {
      image->set_color(engine::Color(0, 0, 0, SmoothStep(startAlpha, 0.0f, v)));
    }
    // The panel shrinks fast: halfway through, a scale from 1 to 0 is down to 0.125 and the alpha
    // below is at 0.0625.
    SetScale(Lerp(scaleOutValues.first, scaleOutValues.second, CubicEaseOut(std::clamp(v, 0.0f, 1.0f))));
    if (auto* group = holder.get())
      group->set_alpha(Lerp(1.0f, 0.0f, QuarticEaseOut(std::clamp(v, 0.0f, 1.0f))));
    co_await engine::NextFrame{};
    if (v >= 1.0f) break;
  }
  if (auto* backdrop = backgroundDisabler.get()) backdrop->object().SetActive(false);
  runtime().Destroy(object());
  GameDate::IsOpenMessage = false;
}

void Popup::OnCloseButtonClick() {
  Close();
  AdMgrHelper::ShowADS(34);
  SoundManager::PlayButtonClick();
}

void Popup::OnBackgroundClick() {
  engine::Button* close = closeButton.get();
  // The backdrop closes only what the close button could close, so a popup whose button is missing
  // or disabled stays open.
  if (close && close->IsInteractable()) Close();
}

void Popup::OnDestroy() {
  // A popup that goes with its scene before it closed leaves the stack too.
  if (!isClosing && PopupOpener::I) PopupOpener::I->ClosePopup(*this);
  // Nor does a message that goes with its scene keep the next scene's touch purchases blocked.
  if (!isClosing) GameDate::IsOpenMessage = false;
}

// Ignores the caller's values, including those OpenPopup passes. The panel goes from 1.3 to 1 when
// opening and back to 1.3 when closing, and it fades in from 0 with the backdrop.
void FullscreenPopup::PlayOpenAnim(float, Curve, std::optional<Range>, std::optional<Range>, float,
                                   std::optional<float>) {
  Popup::PlayOpenAnim(0.85f, &Popup::CubicEaseOut, Range{1.3f, 1.0f}, Range{1.0f, 1.3f}, 0.0f, 0.0f);
}
