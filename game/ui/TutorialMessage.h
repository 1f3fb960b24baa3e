#pragma once

// The tutorial's speech bubble: a text, an optional next button that closes it, and a 0.3 s grow and
// fade in real time on opening and closing, so it animates while the game is paused.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
class CanvasGroup;
class Object;
class RectTransform;
class Text;
}  // namespace engine

class TutorialMessage : public engine::Component {
 public:
  static constexpr float kAnimationSeconds = 0.3f;

  engine::Handle<engine::RectTransform> rectTransform;
  engine::Handle<engine::Text> messageLabel;
  engine::Handle<engine::Object> nextButton;
  engine::Handle<engine::CanvasGroup> canvasGroup;
  // Around the label, and the next button's row under it.
  float padding = 24;
  float nextRowHeight = 64;

  // Restarts the opening with the new text from any state; the layout fits the text in this frame.
  void Show(const std::string& message, bool hasNextButton, float verticalOffset, float width);
  // Starts hiding an open bubble; nothing when it is hidden or already closing.
  void Close();
  // From the start of an opening until the end of a closing.
  bool IsOpened() const { return isOpened_; }
  bool IsClosing() const { return isClosing; }

 protected:
  void Awake() override;

 private:
  engine::Routine ScaleAnim(bool isShow);
  void Apply(float value);
  void FitText(bool hasNextButton);

  bool isClosing = false;
  bool isOpened_ = false;
  engine::RoutineHandle anim_;
};

// smooth(a, b, t): a + (b - a)(3u^2 - 2u^3), u = t clamped to [0, 1].
float TutorialSmooth(float a, float b, float t);
