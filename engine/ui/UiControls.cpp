/*
 * Assembles complete controls out of plain objects, images, texts and behaviour components. Each
 * builder makes a root under the given parent, adds the parts as children, and then hands those
 * parts to the main component, which it returns by reference. The objects belong to the runtime's
 * hierarchy, not to the caller. Sprites are looked up by name in the context. Sizes set here are
 * starting values that a caller can change through the RectTransform, and parts anchored to their
 * parent's edges follow along.
 */
#include "engine/ui/UiControls.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"

namespace engine::UiControls {

namespace {

// The RectTransform is added here, which is why the builders can dereference
// GetComponent<RectTransform>() on these objects without a check.
Object& Child(Object& parent, std::string name) {
  Object& o = parent.runtime().CreateObject(std::move(name), &parent);
  o.AddComponent<RectTransform>();
  return o;
}

// The object must come without an Image. A name the sprite table lacks gives a null sprite, and
// the Image is still added.
Image& Sliced(UiContext& ctx, Object& o, std::string_view sprite) {
  auto& img = o.AddComponent<Image>();
  img.set_sprite(ctx.sprite(sprite));
  img.set_type(Image::Type::Sliced);
  return img;
}

// The gold frame shown around a control while hovered or selected.
Image& Highlight(UiContext& ctx, Object& parent) {
  Object& o = Child(parent, "Highlight");
  Image& img = Sliced(ctx, o, "ui/highlight");
  // The frame reaches 7 units past the control on each side, so taking the pointer would enlarge
  // the area that reacts.
  img.set_raycastTarget(false);
  img.rectTransform().Stretch(Vec2(-7, -7), Vec2(7, 7));
  // Fades to nothing in zero time, so the frame starts hidden until the control it is given to
  // shows it.
  img.CrossFadeAlpha(0, 0, true);
  // Some builders call this after adding other parts, so the frame is moved ahead of them in the
  // sibling order instead of ending up last.
  o.transform().SetAsFirstSibling();
  return img;
}

// Works only on objects that already have a RectTransform. The values are the full size only while
// the anchors coincide; with stretched anchors they are added to the anchored span.
void Size(Object& o, float w, float h) {
  o.GetComponent<RectTransform>()->set_sizeDelta(Vec2(w, h));
}

}  // namespace

Canvas& CreateCanvas(Runtime& runtime, UiContext& context, std::string name, int sortingOrder) {
  Object& o = runtime.CreateObject(std::move(name));
  Canvas& c = o.AddComponent<Canvas>(context);
  c.set_matchWidthOrHeight(0.5f);
  c.set_sortingOrder(sortingOrder);
  return c;
}

EventSystem& CreateEventSystem(Runtime& runtime, UiContext& context) {
  Object& o = runtime.CreateObject("EventSystem");
  return o.AddComponent<EventSystem>(context);
}

Image& CreatePanel(UiContext& ctx, Object& parent, std::string name) {
  Object& o = Child(parent, std::move(name));
  Size(o, 600, 400);
  return Sliced(ctx, o, "ui/panel");
}

Image& CreateImage(UiContext& ctx, Object& parent, std::string_view sprite, std::string name) {
  Object& o = Child(parent, std::move(name));
  auto& img = o.AddComponent<Image>();
  img.set_sprite(ctx.sprite(sprite));
  // The box is square, so a picture of another shape keeps its proportions inside it rather than
  // being stretched to 64 by 64.
  img.set_preserveAspect(true);
  Size(o, 64, 64);
  return img;
}

// No font is set, so the label uses the canvas's default chain and follows a later change of it.
Text& CreateText(UiContext&, Object& parent, std::string_view text, int fontSize, std::string name) {
  Object& o = Child(parent, std::move(name));
  auto& t = o.AddComponent<Text>();
  t.set_text(text);
  t.set_fontSize(fontSize);
  t.set_color(kInk);
  // Words let the pointer through to the control behind them. A label that should take clicks has
  // to turn this back on, as the toggle's does.
  t.set_raycastTarget(false);
  // The height leaves room for one line with some space: size 28 gives a box 42 high.
  Size(o, 400, static_cast<float>(fontSize) * 1.5f);
  return t;
}

Button& CreatePlainButton(UiContext& ctx, Object& parent, std::string name) {
  Object& o = Child(parent, std::move(name));
  Size(o, 260, 68);
  Image& plaque = Sliced(ctx, o, "ui/button");
  auto& b = o.AddComponent<Button>();
  // The plaque is the graphic whose sprite the button swaps, so it has to be the target for the
  // states below to show.
  b.set_targetGraphic(&plaque);
  b.set_transition(Selectable::Transition::SpriteSwap);
  Selectable::SpriteState s;
  s.highlightedSprite = ctx.sprite("ui/button_hover");
  // Selection by keyboard or gamepad looks the same as hovering, because both use one sprite.
  s.selectedSprite = s.highlightedSprite;
  s.pressedSprite = ctx.sprite("ui/button_pressed");
  s.disabledSprite = ctx.sprite("ui/button_disabled");
  b.set_spriteState(s);
  return b;
}

Button& CreateButton(UiContext& ctx, Object& parent, std::string_view label, std::string name) {
  Button& b = CreatePlainButton(ctx, parent, std::move(name));
  Text& t = CreateText(ctx, b.object(), label, 28);
  t.set_alignment(TextAnchor::MiddleCenter);
  t.set_color(kCream);
  t.set_fontStyle(FontStyle::Bold);
  // Between 18 and 28 the label takes the size that fits. At the default 260x68 the insets below
  // leave it 236x56, and a resized button changes that room.
  t.set_resizeTextForBestFit(true);
  t.set_resizeTextMinSize(kSmallestText);
  t.set_resizeTextMaxSize(28);
  t.rectTransform().Stretch(Vec2(12, 6), Vec2(-12, -6));
  return b;
}

Toggle& CreateToggle(UiContext& ctx, Object& parent, std::string_view label, std::string name) {
  Object& o = Child(parent, std::move(name));
  Size(o, 320, 48);
  auto& toggle = o.AddComponent<Toggle>();
  Object& bg = Child(o, "Background");
  Image& box = Sliced(ctx, bg, "ui/toggle_box");
  RectTransform& br = box.rectTransform();
  // Pins the box to the left edge at mid-height, so it keeps its 40x40 size and place however wide
  // or tall the toggle becomes.
  br.SetAnchors(Vec2(0, 0.5f), Vec2(0, 0.5f));
  br.set_sizeDelta(Vec2(40, 40));
  br.set_anchoredPosition(Vec2(22, 0));
  Object& mark = Child(bg, "Checkmark");
  auto& check = mark.AddComponent<Image>();
  check.set_sprite(ctx.sprite("ui/toggle_check"));
  check.set_raycastTarget(false);
  check.rectTransform().Stretch(Vec2(3, 3), Vec2(-3, -3));
  toggle.set_targetGraphic(&box);
  toggle.set_graphic(&check);
  // Parented to the box, so the gold frame surrounds only the box and not the label beside it.
  toggle.set_highlightGraphic(&Highlight(ctx, bg));
  Text& t = CreateText(ctx, o, label, 26, "Label");
  t.set_alignment(TextAnchor::MiddleLeft);
  // A longer label takes two lines and shrinks rather than losing its second line.
  t.set_resizeTextForBestFit(true);
  t.set_resizeTextMinSize(kSmallestText);
  t.set_resizeTextMaxSize(26);
  // The left inset of 54 keeps the words clear of the box, which with a centred pivot spans 2 to
  // 42.
  t.rectTransform().Stretch(Vec2(54, 0), Vec2(0, 0));
  // The label is part of the toggle: a click on its words switches it too.
  t.set_raycastTarget(true);
  return toggle;
}

Slider& CreateSlider(UiContext& ctx, Object& parent, std::string name) {
  Object& o = Child(parent, std::move(name));
  Size(o, 340, 40);
  auto& slider = o.AddComponent<Slider>();
  Object& bg = Child(o, "Background");
  Image& track = Sliced(ctx, bg, "ui/slider_track");
  // The anchors span the full width at mid-height, so the size delta below means no extra width
  // and a fixed height of 18.
  track.rectTransform().SetAnchors(Vec2(0, 0.5f), Vec2(1, 0.5f));
  track.rectTransform().set_sizeDelta(Vec2(0, 18));
  Object& fillArea = Child(o, "Fill Area");
  fillArea.GetComponent<RectTransform>()->SetAnchors(Vec2(0, 0.5f), Vec2(1, 0.5f));
  // Four units narrower at each end and 6 lower than the groove, so a rim of the track stays
  // visible: 332x12 inside 340x18 at the default size.
  fillArea.GetComponent<RectTransform>()->set_sizeDelta(Vec2(-8, 12));
  Object& fill = Child(fillArea, "Fill");
  Image& fillImage = Sliced(ctx, fill, "ui/slider_fill");
  fillImage.set_raycastTarget(false);
  fillImage.rectTransform().set_sizeDelta(Vec2(0, 0));
  Object& area = Child(o, "Handle Slide Area");
  // The handle moves within this inset area, not the whole slider. At the default width of 340
  // that is 312 units, which keeps the knob's middle at least 14 from either end.
  area.GetComponent<RectTransform>()->Stretch(Vec2(14, 0), Vec2(-14, 0));
  Object& handle = Child(area, "Handle");
  auto& knob = handle.AddComponent<Image>();
  knob.set_sprite(ctx.sprite("ui/slider_handle"));
  knob.rectTransform().set_sizeDelta(Vec2(40, 4));
  // The slider gets the rectangles themselves, since it positions the fill and the handle. Both
  // must stay children of their areas, which set the limits of that movement.
  slider.set_fillRect(&fillImage.rectTransform());
  slider.set_handleRect(&knob.rectTransform());
  slider.set_targetGraphic(&knob);
  slider.set_highlightGraphic(&Highlight(ctx, o));
  return slider;
}

Scrollbar& CreateScrollbar(UiContext& ctx, Object& parent, bool vertical, std::string name) {
  Object& o = Child(parent, std::move(name));
  // The same two measures are swapped by direction: 20x300 upright, 300x20 lying down.
  Size(o, vertical ? 20 : 300, vertical ? 300 : 20);
  Sliced(ctx, o, "ui/scrollbar_track");
  auto& bar = o.AddComponent<Scrollbar>();
  Object& area = Child(o, "Sliding Area");
  area.GetComponent<RectTransform>()->Stretch(Vec2(2, 2), Vec2(-2, -2));
  Object& handle = Child(area, "Handle");
  Image& h = Sliced(ctx, handle, "ui/scrollbar_handle");
  // No size of its own beyond its anchors, so the handle covers exactly the part of the sliding
  // area that the bar's anchors give it.
  h.rectTransform().set_sizeDelta(Vec2(0, 0));
  // An upright bar counts from the bottom, so its value grows as the handle goes up.
  bar.set_direction(vertical ? SliderDirection::BottomToTop : SliderDirection::LeftToRight);
  bar.set_handleRect(&h.rectTransform());
  bar.set_targetGraphic(&h);
  return bar;
}

Dropdown& CreateDropdown(UiContext& ctx, Object& parent, const std::vector<std::string>& options,
                         std::string name) {
  Object& o = Child(parent, std::move(name));
  Size(o, 340, 58);
  Image& bg = Sliced(ctx, o, "ui/parchment");
  auto& dd = o.AddComponent<Dropdown>();
  dd.set_targetGraphic(&bg);
  dd.set_highlightGraphic(&Highlight(ctx, o));
  Text& caption = CreateText(ctx, o, "", 26, "Label");
  caption.set_alignment(TextAnchor::MiddleLeft);
  // The right inset of 46 keeps long captions off the arrow, which with a centred pivot covers 12
  // to 36 units from the right edge.
  caption.rectTransform().Stretch(Vec2(16, 4), Vec2(-46, -4));
  Object& arrow = Child(o, "Arrow");
  auto& a = arrow.AddComponent<Image>();
  a.set_sprite(ctx.sprite("ui/dropdown_arrow"));
  a.set_raycastTarget(false);
  RectTransform& ar = a.rectTransform();
  ar.SetAnchors(Vec2(1, 0.5f), Vec2(1, 0.5f));
  ar.set_sizeDelta(Vec2(24, 16));
  ar.set_anchoredPosition(Vec2(-24, 0));
  // The caption is attached before the options are added, so the dropdown already has its label
  // when the list arrives.
  dd.set_captionText(&caption);
  dd.AddOptions(options);
  return dd;
}

InputField& CreateInputField(UiContext& ctx, Object& parent, std::string_view placeholder, std::string name) {
  Object& o = Child(parent, std::move(name));
  Size(o, 380, 58);
  Image& bg = Sliced(ctx, o, "ui/input");
  auto& field = o.AddComponent<InputField>();
  field.set_targetGraphic(&bg);
  field.set_highlightGraphic(&Highlight(ctx, o));
  Object& area = Child(o, "Text Area");
  area.GetComponent<RectTransform>()->Stretch(Vec2(14, 6), Vec2(-14, -6));
  // The mask sits on the inner area rather than on the field, because the highlight frame reaches
  // 7 units outside the field and must not be clipped.
  area.AddComponent<RectMask2D>();
  Text& hint = CreateText(ctx, area, placeholder, 26, "Placeholder");
  hint.set_fontStyle(FontStyle::Italic);
  // The same ink at 45 percent opacity, which together with the italics sets the hint apart from
  // typed text.
  hint.set_color(kInk.WithAlpha(0.45f));
  hint.set_alignment(TextAnchor::MiddleLeft);
  hint.rectTransform().Stretch();
  Text& text = CreateText(ctx, area, "", 26, "Text");
  // What is typed shows as it stands: "<b>" is three characters, not bold.
  text.set_supportRichText(false);
  text.set_alignment(TextAnchor::MiddleLeft);
  // Typed text stays on one line instead of wrapping. It may run past the area, where the mask
  // cuts it off.
  text.set_horizontalOverflow(HorizontalWrapMode::Overflow);
  text.set_verticalOverflow(VerticalWrapMode::Overflow);
  text.rectTransform().Stretch();
  field.set_placeholder(&hint);
  field.set_textComponent(&text);
  return field;
}

ScrollRect& CreateScrollView(UiContext& ctx, Object& parent, std::string name) {
  Object& o = Child(parent, std::move(name));
  Size(o, 420, 320);
  Sliced(ctx, o, "ui/parchment");
  auto& scroll = o.AddComponent<ScrollRect>();
  Object& viewport = Child(o, "Viewport");
  // The wide right inset makes room for the scrollbar: the bar takes 6 to 26 units from the right
  // edge, which leaves 6 more before the viewport ends at 32.
  viewport.GetComponent<RectTransform>()->Stretch(Vec2(8, 8), Vec2(-32, -8));
  viewport.AddComponent<RectMask2D>();
  // Empty space in the viewport still takes drags and the wheel.
  viewport.AddComponent<Image>().set_color(Color(1, 1, 1, 0));
  Object& content = Child(viewport, "Content");
  RectTransform& cr = *content.GetComponent<RectTransform>();
  // Anchored to the viewport's top edge with the pivot at the top, so the content matches the
  // viewport's width and grows downward while its first row stays in place.
  cr.SetAnchors(Vec2(0, 1), Vec2(1, 1));
  cr.set_pivot(Vec2(0.5f, 1));
  cr.set_sizeDelta(Vec2(0, 0));
  auto& column = content.AddComponent<VerticalLayoutGroup>();
  column.set_childControlWidth(true);
  // Rows get their width from the column but keep their own height, so whoever adds a row must
  // give it one.
  column.set_childControlHeight(false);
  column.set_childForceExpandHeight(false);
  column.set_spacing(6);
  column.set_padding(RectOffset{6, 6, 6, 6});
  // Sets the content's height from its rows: three rows of 40 give 120, plus two gaps and two
  // paddings of 6, so 144.
  content.AddComponent<ContentSizeFitter>().set_verticalFit(ContentSizeFitter::FitMode::PreferredSize);
  Scrollbar& bar = CreateScrollbar(ctx, o, true, "Scrollbar Vertical");
  RectTransform& barRect = bar.rectTransform();
  barRect.SetAnchors(Vec2(1, 0), Vec2(1, 1));
  barRect.set_pivot(Vec2(1, 0.5f));
  // Replaces the size the scrollbar was built with. Its anchors span the full height, so -16 makes
  // it 304 high in a view of 320, the same as the viewport.
  barRect.set_sizeDelta(Vec2(20, -16));
  barRect.set_anchoredPosition(Vec2(-6, 0));
  scroll.set_content(&cr);
  scroll.set_viewport(viewport.GetComponent<RectTransform>());
  // The content is as wide as the viewport, so there is nothing to scroll sideways.
  scroll.set_horizontal(false);
  scroll.set_verticalScrollbar(&bar);
  return scroll;
}

}  // namespace engine::UiControls
