#pragma once

// Small builders for the game's screens: labels, plaque buttons and click bindings placed on a panel
// by their top-left corner, in the canvas units of the 1920x1080 reference.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/ui/UiTypes.h"

namespace engine {
class Button;
class Object;
class RectTransform;
class Text;
class UiContext;
}  // namespace engine

namespace ScreenLayout {

// The installed interface context (GameServices::ui); throws when there is none.
engine::UiContext& Context();

// Anchored to the parent's top-left corner: (x, y) down and right from it, of size (w, h).
engine::RectTransform& Place(engine::RectTransform& rect, float x, float y, float w, float h);
engine::RectTransform& RectOf(engine::Object& object);

// A plain label, shrinking to fit down to the smallest interface text (UiControls::kSmallestText). An empty
// key leaves the text to the caller; otherwise the label follows the language (LocalizedLabel).
engine::Text& Label(engine::Object& parent, const std::string& name, std::string_view key, int size, float x,
                    float y, float w, float h, engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
// A label that shows rich text (colours and icon tags) set by the code.
engine::Text& RichLabel(engine::Object& parent, const std::string& name, int size, float x, float y, float w,
                        float h, engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
// A plaque button whose label shows the key's text (or nothing for an empty key).
engine::Button& Button(engine::Object& parent, const std::string& name, std::string_view key, float x,
                       float y, float w, float h, int fontSize = 30);
engine::Text* ButtonLabel(engine::Button& button);
// Runs `handler` on each click for as long as the button lives.
void OnClick(engine::Button& button, std::function<void()> handler);

// Binds a click to a member of a component, which may be gone by the time of the click.
template <typename T>
void OnClick(engine::Button& button, T& target, void (T::*member)()) {
  engine::Handle<T> handle(&target);
  OnClick(button, [handle, member] {
    if (T* t = handle.get()) (t->*member)();
  });
}

// Colour with a replaced alpha.
engine::Color WithAlpha(engine::Color color, float alpha);

}  // namespace ScreenLayout
