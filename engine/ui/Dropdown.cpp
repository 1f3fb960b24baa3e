/*
 * Keeps a chosen index within a list of options, mirrors it in a caption, and builds the pop-up
 * list from scratch on opening. Clicks and submits lead to Show, which creates a blocker, a list
 * and one button per option under the outermost canvas. A row's click goes through Choose, which
 * closes the list and then sets the value. Handles to the created objects and the click
 * subscriptions live in the dropdown from Show until Hide drops them.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiControls.h"
#include "engine/ui/UiContext.h"

namespace engine {

Dropdown::~Dropdown() = default;

// The old index is kept if it still fits and clamped silently if not: index 4 with three new
// options becomes 2, and onValueChanged does not fire.
void Dropdown::set_options(std::vector<OptionData> options) {
  options_ = std::move(options);
  Set(value_, false);
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

// Refreshes because the first option added to an empty dropdown becomes the shown one, the value
// already being 0.
void Dropdown::AddOption(std::string text, const Sprite* image) {
  options_.push_back({std::move(text), image});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts)
    options_.push_back({t, nullptr});
  RefreshShownValue();
}

// Every change of value but the reset in ClearOptions passes through here. Setting the current
// value again only refreshes the caption; listeners hear about real changes alone.
void Dropdown::Set(int v, bool notify) {
  const int count = static_cast<int>(options_.size());
  // Without options the upper bound would be -1, below the lower one, which std::clamp does not
  // allow; hence the separate case.
  v = count == 0 ? 0 : std::clamp(v, 0, count - 1);
  if (v == value_) {
    RefreshShownValue();
    return;
  }
  value_ = v;
  RefreshShownValue();
  if (notify) onValueChanged_.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
  const OptionData* o = value_ >= 0 && value_ < static_cast<int>(options_.size())
                            ? &options_[static_cast<std::size_t>(value_)]
                            : nullptr;
  if (Text* t = caption_.get()) t->set_text(o ? std::string_view(o->text) : std::string_view());
  if (Image* i = captionImage_.get()) {
    i->set_sprite(o ? o->image : nullptr);
    // Switched off when there is no picture, so no empty image is drawn.
    i->set_enabled(o && o->image);
  }
}

void Dropdown::set_captionText(Text* t) {
  caption_ = Handle<Text>(t);
  RefreshShownValue();
}

void Dropdown::set_captionImage(Image* i) {
  captionImage_ = Handle<Image>(i);
  RefreshShownValue();
}

// Buttons that no longer exist are skipped, so a position here equals the option index only while
// all rows are alive.
std::vector<Button*> Dropdown::itemButtons() const {
  std::vector<Button*> out;
  for (const auto& h : items_) {
    if (Button* b = h.get()) out.push_back(b);
  }
  return out;
}

// The rows are a snapshot of the options at this moment; changing the options while the list is
// open does not rebuild them. Does nothing when already open, so a repeated click or submit cannot
// stack a second list.
void Dropdown::Show() {
  if (IsExpanded() || !isActiveAndEnabled() || !IsInteractable() || options_.empty()) return;
  Canvas* canvas = rectTransform().canvas();
  if (!canvas) return;
  // The list goes on the top-most canvas so nothing covers it.
  Canvas* root = canvas;
  // Does not stop at the first canvas found: the walk runs to the top of the hierarchy, and the
  // last one met is the outermost.
  for (Object* o = root->object().parent(); o; o = o->parent()) {
    if (auto* c = o->GetComponent<Canvas>()) root = c;
  }
  UiContext& ctx = root->context();
  Runtime& rt = runtime();
  RectTransform& rootRect = root->rectTransform();

  // A full-screen catch that closes the list when the pointer presses outside it.
  Object& blocker = rt.CreateObject("Blocker", &root->object());
  auto& blockerImage = blocker.AddComponent<Image>();
  blockerImage.set_color(Color(0, 0, 0, 0));
  blockerImage.rectTransform().Stretch();
  auto& blockerButton = blocker.AddComponent<Button>();
  blockerButton.set_transition(Selectable::Transition::None);
  Navigation none;
  none.mode = Navigation::Mode::None;
  blockerButton.set_navigation(none);
  // The callbacks hold a handle rather than a bare pointer, so a click arriving after the dropdown
  // is gone does nothing.
  Handle<Dropdown> self(this);
  subscriptions_.push_back(blockerButton.onClick().Subscribe([self] {
    if (Dropdown* d = self.get()) d->Hide();
  }));
  blocker_ = Handle<Object>(&blocker);

  // Where the dropdown sits, in the root canvas's coordinates.
  const auto corners = rectTransform().GetWorldCorners();
  const Vec2 bottomLeft = rootRect.WorldToLocal(corners[0]);
  const Vec2 topRight = rootRect.WorldToLocal(corners[2]);
  const float width = topRight.x - bottomLeft.x;
  // The extra 12 is the viewport's inset of 6 at top and bottom. With rows of 44 and a limit of
  // 360, seven options need 320 and fit; eight need 364, so the list stops at 360 and scrolls.
  const float content = itemHeight_ * static_cast<float>(options_.size()) + 12;
  const float height = std::min(content, maxListHeight_);
  const Rect canvasRect = rootRect.rect();
  // Opens above only if the list does not fit below and does fit above; when neither side has
  // room, it goes below.
  const bool below = bottomLeft.y - height >= canvasRect.yMin() || topRight.y + height > canvasRect.yMax();

  Object& list = rt.CreateObject("Dropdown List", &root->object());
  auto& listImage = list.AddComponent<Image>();
  listImage.set_sprite(ctx.sprite("ui/parchment"));
  listImage.set_type(Image::Type::Sliced);
  RectTransform& lr = listImage.rectTransform();
  lr.SetAnchors(Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
  // The pivot is the corner touching the dropdown, so the list grows away from it: down from its
  // bottom edge or up from its top edge.
  lr.set_pivot(Vec2(0, below ? 1.0f : 0.0f));
  lr.set_sizeDelta(Vec2(width, height));
  lr.set_anchoredPosition(below ? Vec2(bottomLeft.x, bottomLeft.y) : Vec2(bottomLeft.x, topRight.y));
  list_ = Handle<Object>(&list);

  // A list longer than it shows gets a scroll bar beside its rows.
  const bool scrolls = content > height + 0.5f;
  constexpr float kBar = 20;
  Object& viewport = rt.CreateObject("Viewport", &list);
  // With a bar the right inset is 30: the bar's margin of 6, its width of 20 and a gap of 4.
  viewport.AddComponent<RectTransform>().Stretch(Vec2(6, 6), Vec2(scrolls ? -(10 + kBar) : -6, -6));
  viewport.AddComponent<RectMask2D>();
  auto& viewportImage = viewport.AddComponent<Image>();
  viewportImage.set_color(Color(1, 1, 1, 0));
  Object& contentObject = rt.CreateObject("Content", &viewport);
  auto& cr = contentObject.AddComponent<RectTransform>();
  cr.SetAnchors(Vec2(0, 1), Vec2(1, 1));
  cr.set_pivot(Vec2(0.5f, 1));
  cr.set_sizeDelta(Vec2(0, itemHeight_ * static_cast<float>(options_.size())));
  cr.set_anchoredPosition(Vec2(0, 0));
  auto& column = contentObject.AddComponent<VerticalLayoutGroup>();
  column.set_childControlWidth(true);
  column.set_childControlHeight(true);
  column.set_childForceExpandHeight(false);
  auto& scroll = list.AddComponent<ScrollRect>();
  scroll.set_content(&cr);
  scroll.set_viewport(viewport.GetComponent<RectTransform>());
  scroll.set_horizontal(false);
  scroll.set_movementType(ScrollRect::MovementType::Clamped);
  if (scrolls) {
    Scrollbar& bar = UiControls::CreateScrollbar(ctx, list, true, "Scrollbar");
    RectTransform& br = bar.rectTransform();
    br.SetAnchors(Vec2(1, 0), Vec2(1, 1));
    br.set_pivot(Vec2(1, 0.5f));
    br.set_sizeDelta(Vec2(kBar, -12));
    br.set_anchoredPosition(Vec2(-6, 0));
    scroll.set_verticalScrollbar(&bar);
  }

  items_.clear();
  Button* current = nullptr;
  for (std::size_t i = 0; i < options_.size(); ++i) {
    Object& item = rt.CreateObject("Item " + std::to_string(i), &contentObject);
    auto& bg = item.AddComponent<Image>();
    bg.set_sprite(ctx.sprite("ui/rounded"));
    bg.set_type(Image::Type::Sliced);
    bg.set_color(Color(1, 1, 1, 1));
    auto& le = item.AddComponent<LayoutElement>();
    // Minimum and preferred height are equal and the column does not stretch its children, so rows
    // keep the height that the scroll position below is computed from.
    le.set_preferredHeight(itemHeight_);
    le.set_minHeight(itemHeight_);
    auto& button = item.AddComponent<Button>();
    Selectable::ColorBlock colors;
    // Fully transparent at rest, so a row's background appears only when highlighted, selected or
    // pressed.
    colors.normalColor = Color(1, 1, 1, 0);
    colors.highlightedColor = Color(1.0f, 0.82f, 0.35f, 0.6f);
    colors.selectedColor = colors.highlightedColor;
    colors.pressedColor = Color(1.0f, 0.72f, 0.25f, 0.8f);
    colors.disabledColor = Color(1, 1, 1, 0);
    button.set_colors(colors);
    button.set_targetGraphic(&bg);
    Navigation vertical;
    vertical.mode = Navigation::Mode::Vertical;
    button.set_navigation(vertical);
    // Selection moves to the rows while the list is open, so each needs its own cancel handler.
    item.AddComponent<DropdownItem>().set_dropdown(this);
    const int index = static_cast<int>(i);
    subscriptions_.push_back(button.onClick().Subscribe([self, index] {
      if (Dropdown* d = self.get()) d->Choose(index);
    }));

    if (index == value_) {
      Object& mark = rt.CreateObject("Check", &item);
      auto& check = mark.AddComponent<Image>();
      check.set_sprite(ctx.sprite("ui/toggle_check"));
      check.set_raycastTarget(false);
      check.rectTransform().SetAnchors(Vec2(0, 0.5f), Vec2(0, 0.5f));
      check.rectTransform().set_sizeDelta(Vec2(itemHeight_ * 0.6f, itemHeight_ * 0.6f));
      check.rectTransform().set_anchoredPosition(Vec2(itemHeight_ * 0.45f, 0));
      current = &button;
    }
    Object& label = rt.CreateObject("Label", &item);
    auto& text = label.AddComponent<Text>();
    text.set_text(options_[i].text);
    text.set_fontSize(itemFontSize_);
    text.set_alignment(TextAnchor::MiddleLeft);
    text.set_color(Color(0.24f, 0.14f, 0.06f, 1));
    // Like the check mark, the label ignores the pointer, leaving clicks to the row behind it.
    text.set_raycastTarget(false);
    if (Text* c = caption_.get()) text.set_font(c->font());
    text.rectTransform().Stretch(Vec2(itemHeight_ * 0.9f, 0), Vec2(-8, 0));
    items_.push_back(Handle<Button>(&button));
  }
  if (current) current->Select();
  // Opens on the chosen option, as near the middle of the list as its ends allow.
  const float view = height - 12;
  // Offset that centres the chosen row. With 20 rows of 44 and a view of 348, value 10 gives 440 -
  // 152 = 288; value 0 gives -152, clamped to 0; value 19 gives 684, clamped to 532.
  const float top = itemHeight_ * static_cast<float>(value_) - (view - itemHeight_) * 0.5f;
  const float most = std::max(0.0f, itemHeight_ * static_cast<float>(options_.size()) - view);
  cr.set_anchoredPosition(Vec2(0, std::clamp(top, 0.0f, most)));
}

// Closes first, so listeners to the change already find the list shut. Choosing the current option
// just closes it.
void Dropdown::Choose(int index) {
  Hide();
  set_value(index);
}

void Dropdown::Hide() {
  if (Object* l = list_.get()) runtime().Destroy(*l);
  if (Object* b = blocker_.get()) runtime().Destroy(*b);
  const bool wasOpen = static_cast<bool>(list_);
  // Emptied here so that IsExpanded is false as soon as this returns.
  list_ = Handle<Object>();
  blocker_ = Handle<Object>();
  items_.clear();
  subscriptions_.clear();
  if (wasOpen && isActiveAndEnabled()) Select();
}

void Dropdown::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  Show();
}

void Dropdown::OnSubmit(BaseEventData&) {
  Show();
}

void Dropdown::OnCancel(BaseEventData&) {
  Hide();
}

// The list hangs under the root canvas, not under this object, so disabling the dropdown would
// otherwise leave it on screen.
void Dropdown::OnDisable() {
  Hide();
  Selectable::OnDisable();
}

void DropdownItem::OnCancel(BaseEventData&) {
  if (Dropdown* d = dropdown_.get()) d->Hide();
}

}  // namespace engine
