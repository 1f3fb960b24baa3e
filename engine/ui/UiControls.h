#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

class Button;
class Canvas;
class Dropdown;
class EventSystem;
class Font;
class Image;
class InputField;
class Object;
class Runtime;
class ScrollRect;
class Scrollbar;
class Slider;
class Text;
class Toggle;
class UiContext;

// Ready-made widgets in the game's look: parchment panels in dark wood frames with brass corners,
// wooden plaque buttons that press in, a gold frame on the hovered or selected control. Each returns
// its main component; its parts are children named as below. Sizes are the canvas's units at the
// 1920x1080 reference; place them with the RectTransform afterwards.
namespace UiControls {

inline constexpr Color kInk{0.23f, 0.14f, 0.07f, 1.0f};    // text on parchment
inline constexpr Color kCream{0.98f, 0.94f, 0.82f, 1.0f};  // text on wood
inline constexpr Color kGold{1.0f, 0.81f, 0.25f, 1.0f};
// The smallest interface text, in canvas units: 12 pixels in a 1280x720 window, where the canvas
// shows 1920x1080 units.
inline constexpr int kSmallestText = 18;
// The smallest text of dense tables and charts whose boxes cannot grow (11 pixels at 1280x720).
inline constexpr int kSmallestDenseText = 16;

// A screen-space canvas scaled from 1920x1080 (matching width and height halfway).
Canvas& CreateCanvas(Runtime& runtime, UiContext& context, std::string name = "Canvas", int sortingOrder = 0);
EventSystem& CreateEventSystem(Runtime& runtime, UiContext& context);

// Parchment on a wood frame, 9-sliced ("ui/panel").
Image& CreatePanel(UiContext& context, Object& parent, std::string name = "Panel");
Image& CreateImage(UiContext& context, Object& parent, std::string_view sprite, std::string name = "Image");
Text& CreateText(UiContext& context, Object& parent, std::string_view text, int fontSize = 28,
                 std::string name = "Text");
// A plaque with a centred label child "Text".
Button& CreateButton(UiContext& context, Object& parent, std::string_view label, std::string name = "Button");
// The plaque alone, for buttons that show a picture instead of words.
Button& CreatePlainButton(UiContext& context, Object& parent, std::string name = "Button");
// A box "Background" with a check mark "Checkmark" and a label "Label" to its right.
Toggle& CreateToggle(UiContext& context, Object& parent, std::string_view label, std::string name = "Toggle");
// A groove "Background", "Fill Area/Fill" and "Handle Slide Area/Handle".
Slider& CreateSlider(UiContext& context, Object& parent, std::string name = "Slider");
Scrollbar& CreateScrollbar(UiContext& context, Object& parent, bool vertical, std::string name = "Scrollbar");
// A caption "Label" and an arrow "Arrow".
Dropdown& CreateDropdown(UiContext& context, Object& parent, const std::vector<std::string>& options,
                         std::string name = "Dropdown");
// A field with "Text Area" clipping "Placeholder" and "Text".
InputField& CreateInputField(UiContext& context, Object& parent, std::string_view placeholder,
                             std::string name = "InputField");
// "Viewport" (clipping) holding "Content" (a vertical layout that grows with its rows), and a
// vertical scrollbar "Scrollbar Vertical" on the right.
ScrollRect& CreateScrollView(UiContext& context, Object& parent, std::string name = "Scroll View");

}  // namespace UiControls

}  // namespace engine
