/*
 * Creates labels, icons and buttons through the toolkit and then sets them to the conventions of
 * the game's screens: text wraps and shrinks to fit, while labels and icons let the pointer
 * through. The controls need the interface context, so it must be installed in GameServices before
 * a screen is built. KeyLabel builds on Label and IconButton on Icon, so a change to either base
 * reaches both.
 */
#include "game/ui/UiBuild.h"

#include <stdexcept>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"
#include "game/core/GameServices.h"
#include "game/ui/LocalizedLabel.h"

namespace UiBuild {

using engine::Vec2;

// Throws both when no services are installed and when they hold no context, so the builders never
// pass on a null one.
engine::UiContext& Context() {
  engine::UiContext* ui = GameServices::Installed() ? GameServices::Current().ui : nullptr;
  if (!ui) throw std::logic_error("The interface needs the interface context (GameServices::ui)");
  return *ui;
}

// Reuses a rectangle the object already has and adds one only when it is missing.
engine::RectTransform& Rect(engine::Object& o) {
  if (auto* r = o.GetComponent<engine::RectTransform>()) return *r;
  return o.AddComponent<engine::RectTransform>();
}

engine::RectTransform& PlaceTopLeft(engine::RectTransform& rect, float x, float y, float width,
                                    float height) {
  // The toolkit's y axis points up, so the downward distance is negated: y = 30 places the
  // rectangle at -30 from the top edge.
  rect.Place(Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(width, height), Vec2(x, -y));
  return rect;
}

engine::Text& Label(engine::Object& parent, std::string_view name, int size, engine::Color color,
                    engine::TextAnchor alignment, int minSize) {
  engine::Text& text = engine::UiControls::CreateText(Context(), parent, "", size, std::string(name));
  text.set_color(color);
  text.set_alignment(alignment);
  text.set_horizontalOverflow(engine::HorizontalWrapMode::Wrap);
  text.set_resizeTextForBestFit(true);
  // Keeps the smallest size from exceeding the largest: size 10 with a minSize of 14 gives 10 for
  // both.
  text.set_resizeTextMinSize(std::min(minSize, size));
  text.set_resizeTextMaxSize(size);
  text.set_raycastTarget(false);
  return text;
}

engine::Text& KeyLabel(engine::Object& parent, std::string_view name, std::string_view key, int size,
                       engine::Color color, engine::TextAnchor alignment) {
  engine::Text& text = Label(parent, name, size, color, alignment);
  // The label is created empty; this component supplies its text from the key.
  text.object().AddComponent<LocalizedLabel>(std::string(key));
  return text;
}

engine::Image& Icon(engine::Object& parent, std::string_view sprite, std::string_view name) {
  engine::Image& image = engine::UiControls::CreateImage(Context(), parent, sprite, std::string(name));
  image.set_preserveAspect(true);
  image.set_raycastTarget(false);
  return image;
}

engine::Button& Button(engine::Object& parent, std::string_view name, std::string_view label, int size) {
  engine::Button& button = engine::UiControls::CreateButton(Context(), parent, label, std::string(name));
  if (engine::Text* text = button.GetComponentInChildren<engine::Text>(true)) {
    text->set_fontSize(size);
    text->set_resizeTextForBestFit(true);
    text->set_resizeTextMinSize(std::min(engine::UiControls::kSmallestText, size));
    text->set_resizeTextMaxSize(size);
    text->set_horizontalOverflow(engine::HorizontalWrapMode::Wrap);
  }
  return button;
}

engine::Button& IconButton(engine::Object& parent, std::string_view name, std::string_view sprite) {
  engine::Button& button = engine::UiControls::CreatePlainButton(Context(), parent, std::string(name));
  engine::Image& icon = Icon(button.object(), sprite, "Icon");
  // Leaves a margin of 10 units on each side: the lower-left corner moves in by +10 and the
  // upper-right one by -10.
  icon.rectTransform().Stretch(Vec2(10, 10), Vec2(-10, -10));
  return button;
}

}  // namespace UiBuild
