/*
 * Creates the labels and buttons of the screens and places them by their top-left corner, with y
 * counted downwards. Both kinds of label start from MakeText and differ in rich text and in who
 * supplies the words. Everything that creates a control goes through Context, so the services must
 * be installed before a screen is built.
 */
#include "game/ui/ScreenLayout.h"

#include <stdexcept>

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"
#include "game/core/GameServices.h"
#include "game/ui/ClickBinding.h"
#include "game/ui/LocalizedLabel.h"

namespace ScreenLayout {

using engine::Vec2;

engine::UiContext& Context() {
  engine::UiContext* ui = GameServices::Current().ui;
  if (!ui) throw std::logic_error("Screens need the interface context (GameServices::ui)");
  return *ui;
}

// Reuses the object's rect when it has one, so repeated calls return the same component.
engine::RectTransform& RectOf(engine::Object& object) {
  if (auto* r = object.GetComponent<engine::RectTransform>()) return *r;
  return object.AddComponent<engine::RectTransform>();
}

// Replaces earlier anchors and pivot. y is negated because the interface's y axis points up: x 20,
// y 30 becomes the position (20, -30).
engine::RectTransform& Place(engine::RectTransform& rect, float x, float y, float w, float h) {
  rect.Place(Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(w, h), Vec2(x, -y));
  return rect;
}

namespace {

// `size` is the upper limit: best fit shrinks longer text down to kSmallestText. Labels take no
// raycasts, so a click on one reaches the control beneath it.
engine::Text& MakeText(engine::Object& parent, const std::string& name, int size, float x, float y, float w,
                       float h, engine::TextAnchor align) {
  engine::Text& text = engine::UiControls::CreateText(Context(), parent, "", size, name);
  text.set_color(engine::UiControls::kInk);
  text.set_alignment(align);
  text.set_resizeTextForBestFit(true);
  text.set_resizeTextMinSize(engine::UiControls::kSmallestText);
  text.set_resizeTextMaxSize(size);
  text.set_raycastTarget(false);
  Place(text.rectTransform(), x, y, w, h);
  return text;
}

}  // namespace

engine::Text& Label(engine::Object& parent, const std::string& name, std::string_view key, int size, float x,
                    float y, float w, float h, engine::TextAnchor align) {
  engine::Text& text = MakeText(parent, name, size, x, y, w, h, align);
  // Markup characters in a plain label's text are shown as they are.
  text.set_supportRichText(false);
  if (!key.empty()) {
    text.object().AddComponent<LocalizedLabel>(std::string(key));
  } else {
    // No LocalizedLabel looks after this text, so its font is set here, once.
    LocalizedLabel::SetFontForLegacyText(text);
  }
  return text;
}

engine::Text& RichLabel(engine::Object& parent, const std::string& name, int size, float x, float y, float w,
                        float h, engine::TextAnchor align) {
  engine::Text& text = MakeText(parent, name, size, x, y, w, h, align);
  text.set_supportRichText(true);
  return text;
}

engine::Button& Button(engine::Object& parent, const std::string& name, std::string_view key, float x,
                       float y, float w, float h, int fontSize) {
  engine::Button& button = engine::UiControls::CreateButton(Context(), parent, "", name);
  Place(button.rectTransform(), x, y, w, h);
  // A button without a text child is still placed and returned, just without label settings.
  if (engine::Text* label = ButtonLabel(button)) {
    label->set_fontSize(fontSize);
    label->set_resizeTextForBestFit(true);
    label->set_resizeTextMinSize(engine::UiControls::kSmallestText);
    label->set_resizeTextMaxSize(fontSize);
    // With an empty key the label keeps the rich text setting it was created with, and the caller
    // may set its text.
    if (!key.empty()) {
      label->set_supportRichText(false);
      label->object().AddComponent<LocalizedLabel>(std::string(key));
    }
  }
  return button;
}

engine::Text* ButtonLabel(engine::Button& button) {
  return button.GetComponentInChildren<engine::Text>(true);
}

// The header's member overload ends up here too. Each call adds a ClickBinding to the button's own
// object.
void OnClick(engine::Button& button, std::function<void()> handler) {
  button.object().AddComponent<ClickBinding>(button, std::move(handler));
}

engine::Color WithAlpha(engine::Color color, float alpha) {
  color.a = alpha;
  return color;
}

}  // namespace ScreenLayout
