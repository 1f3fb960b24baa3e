#pragma once

// Small helpers for building the game's screens with the interface toolkit in code: rectangles placed
// from the top-left corner of their parent, labels that fit their box, icon images and plaque buttons.

#include <string_view>

#include "engine/math/Color.h"
#include "engine/ui/UiControls.h"
#include "engine/ui/UiTypes.h"

namespace engine {
class Button;
class Image;
class Object;
class RectTransform;
class Text;
class UiContext;
}  // namespace engine

namespace UiBuild {

// The installed interface context (GameServices::ui); throws when there is none.
engine::UiContext& Context();
engine::RectTransform& Rect(engine::Object& object);
// Anchored at the parent's top-left corner: x to the right, y downwards, of the given size.
engine::RectTransform& PlaceTopLeft(engine::RectTransform& rect, float x, float y, float width, float height);
// A label that wraps and shrinks its size (down to minSize) until its text fits the box.
engine::Text& Label(engine::Object& parent, std::string_view name, int size, engine::Color color,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleLeft,
                    int minSize = engine::UiControls::kSmallestText);
// The same label filled with the text of a key, following the language.
engine::Text& KeyLabel(engine::Object& parent, std::string_view name, std::string_view key, int size,
                       engine::Color color, engine::TextAnchor alignment = engine::TextAnchor::MiddleLeft);
engine::Image& Icon(engine::Object& parent, std::string_view sprite, std::string_view name);
// A plaque whose label "Text" fits the plaque.
engine::Button& Button(engine::Object& parent, std::string_view name, std::string_view label, int size = 28);
// A plaque with an icon and no label.
engine::Button& IconButton(engine::Object& parent, std::string_view name, std::string_view sprite);

}  // namespace UiBuild
