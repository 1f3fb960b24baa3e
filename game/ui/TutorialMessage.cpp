/*
 * Opens, sizes and closes the tutorial bubble. Show sets the text and width, fits the bubble
 * around the label and starts the growing routine; Close starts the shrinking one, which
 * deactivates the object at its end. Both draw through Apply, which ties scale and alpha to one
 * value, while two flags tell callers which phase the bubble is in.
 */
#include "game/ui/TutorialMessage.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/LocalizedLabel.h"

// The curve is flat at both ends: from 0 to 1, t = 0.25 gives 0.15625 and t = 0.5 gives 0.5. A t
// above 1 yields b, so callers may overshoot on their last frame.
float TutorialSmooth(float a, float b, float t) {
  const float u = std::clamp(t, 0.0f, 1.0f);
  return a + (b - a) * (3 * u * u - 2 * u * u * u);
}

void TutorialMessage::Awake() {
  if (engine::Text* label = messageLabel.get(); label && !label->object().GetComponent<LabelFontSwitcher>())
    label->object().AddComponent<LabelFontSwitcher>();
}

void TutorialMessage::Show(const std::string& message, bool hasNextButton, float verticalOffset,
                           float width) {
  // A closing still running must be stopped, or it would go on to deactivate the object that now
  // shows the new text.
  if (anim_) StopRoutine(anim_);
  object().SetActive(true);
  isClosing = false;
  if (engine::Text* label = messageLabel.get()) {
    label->set_text(message);
    engine::RectTransform& labelRect = label->rectTransform();
    // The width has to be set before FitText, which reads it back to measure the text.
    labelRect.set_sizeDelta(engine::Vec2(width, labelRect.sizeDelta().y));
  }
  if (engine::Object* next = nextButton.get()) next->SetActive(hasNextButton);
  if (engine::RectTransform* rect = rectTransform.get()) {
    rect->set_anchoredPosition(engine::Vec2(rect->anchoredPosition().x, verticalOffset));
    FitText(hasNextButton);
  }
  anim_ = StartRoutine(ScaleAnim(true));
}

// The bubble grows around its label: the label's height follows its text at the width just set, and
// the next button's row is added below it when shown.
void TutorialMessage::FitText(bool hasNextButton) {
  engine::RectTransform* rect = rectTransform.get();
  engine::Text* label = messageLabel.get();
  if (!rect || !label) return;
  engine::RectTransform& labelRect = label->rectTransform();
  const float width = labelRect.sizeDelta().x;
  const float textHeight = label->GetPreferredHeight(width);
  labelRect.set_sizeDelta(engine::Vec2(width, textHeight));
  labelRect.set_anchoredPosition(engine::Vec2(0, -padding));
  const float nextRow = hasNextButton ? nextRowHeight : 0;
  // With a width of 400, a text height of 60 and the default padding and row, the bubble becomes
  // 448 by 172 with the next button and 448 by 108 without.
  rect->set_sizeDelta(engine::Vec2(width + 2 * padding, textHeight + 2 * padding + nextRow));
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

void TutorialMessage::Close() {
  if (isClosing || !object().activeInHierarchy()) return;
  isClosing = true;
  anim_ = StartRoutine(ScaleAnim(false));
}

void TutorialMessage::Apply(float value) {
  object().transform().set_localScale(glm::vec3(value, value, 1));
  if (engine::CanvasGroup* group = canvasGroup.get()) group->set_alpha(value);
}

engine::Routine TutorialMessage::ScaleAnim(bool isShow) {
  if (isShow) isOpened_ = true;
  for (float v = 0; v < 1;) {
    v += time().unscaledDeltaTime() / kAnimationSeconds;
    Apply(isShow ? TutorialSmooth(0, 1, v) : TutorialSmooth(1, 0, v));
    co_await engine::NextFrame{};
  }
  if (isShow) {
    // Text drawn while the bubble was small took small glyphs: draw it again at full size.
    for (engine::Graphic* graphic : object().GetComponentsInChildren<engine::Graphic>())
      graphic->SetVerticesDirty();
  } else {
    // The flags are cleared before the object goes inactive, so code waiting on IsOpened sees the
    // closing as finished.
    isOpened_ = false;
    isClosing = false;
    object().SetActive(false);
  }
}
