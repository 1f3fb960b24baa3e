#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace engine

// The base of every dialog: a dark backdrop that fades in, a panel that springs open and shrinks away,
// a close button and a click on the backdrop that closes. Opened only through PopupOpener::OpenPopup;
// it destroys its own object at the end of its closing animation. Animations run in real time.
class Popup : public engine::Component {
 public:
  using Curve = std::function<float(float)>;
  using Range = std::pair<float, float>;

  // Filled by the template that builds the popup.
  engine::Handle<engine::Button> backgroundDisabler;
  engine::Handle<engine::Button> closeButton;
  engine::Handle<engine::CanvasGroup> holder;
  engine::Handle<engine::RectTransform> holderRectTransform;
  engine::Handle<engine::RectTransform> safeBg;

  // The template the popup was made from ("SummaryPopup"); set by PopupOpener::OpenPopup.
  std::string kindName;
  bool isClosing = false;
  float backgroundAlphaValue = 0.75f;
  Curve scaleInFunctionToUse;
  Range scaleInValues{0.0f, 1.0f};
  Range scaleOutValues{1.0f, 0.0f};
  float scaleInHolderStartAlpha = 1.0f;

  // Stores the parameters (missing ones take the defaults: elastic ease-out, scale 0 to 1 in and 1 to
  // 0 out, the backdrop's current alpha) and starts the opening animation.
  virtual void PlayOpenAnim(float backgroundAlpha, Curve scaleInFunction = {},
                            std::optional<Range> scaleIn = std::nullopt,
                            std::optional<Range> scaleOut = std::nullopt, float holderStartAlpha = 1.0f,
                            std::optional<float> backgroundStartAlpha = std::nullopt);
  // Closes once: leaves the opener's stack now, animates, then destroys the object.
  void Close();
  void OnCloseButtonClick();
  void OnBackgroundClick();
  engine::Button* CloseButton() const { return closeButton.get(); }
  // Until the end of the opening animation the backdrop ignores clicks.
  bool IsOpening() const { return opening_; }

  // The curves of the animations.
  static float ElasticEaseOut(float t);
  static float CubicEaseOut(float t);
  static float QuarticEaseOut(float t);
  static float SmoothStep(float from, float to, float t);
  static float Lerp(float from, float to, float t);

 protected:
  void OnDestroy() override;

 private:
  engine::Routine OpeningRoutine(float backgroundStartAlpha);
  engine::Routine ClosingRoutine();
  void SetScale(float s);
  engine::Image* BackdropImage() const;

  engine::Subscription closeClick_;
  engine::Subscription backgroundClick_;
  bool opening_ = false;
};

// A popup that fills the screen: it fades in while shrinking from 1.3 to its size.
class FullscreenPopup : public Popup {
 public:
  void PlayOpenAnim(float backgroundAlpha, Curve scaleInFunction = {},
                    std::optional<Range> scaleIn = std::nullopt, std::optional<Range> scaleOut = std::nullopt,
                    float holderStartAlpha = 1.0f,
                    std::optional<float> backgroundStartAlpha = std::nullopt) override;
};
