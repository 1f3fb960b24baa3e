/*
 * Shows hover tooltips through one shared panel. A trigger passes its texts, style and object to
 * the panel, which waits until the pointer pauses, then fits itself to the text and moves with the
 * pointer in LateUpdate. Triggers reach the panel through TooltipSingleton::I, so
 * CreateTooltipPanel has to run before anything can show; until then a trigger only keeps its
 * flags. The TooltipPanel functions build the box and do the same placement and parking for a
 * plain rect.
 */
#include "game/ui/Tooltips.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"
#include "game/core/LocalizationModel.h"
#include "game/ui/UiBuild.h"

namespace {
constexpr float kPanelWidth = 420;  // the widest a tooltip grows; longer texts wrap
constexpr float kMargin = 14;
constexpr float kColumnGap = 16;  // between the left and the right column
}  // namespace

// Built once on first use and alive until the program ends, so triggers may keep its address.
// Sprite and font stay null, which makes SetCustomStyledText leave the panel's own in place.
const QuillnoteStyle& QuillnoteStyle::Brimwold() {
  static const QuillnoteStyle style = [] {
    QuillnoteStyle s;
    s.color = engine::Color(1, 1, 1, 0.96f);
    s.defaultColor = engine::UiControls::kCream;
    s.fontStyles.push_back({"~", engine::UiControls::kGold, true, false, false, false});
    return s;
  }();
  return style;
}

TooltipSingleton* TooltipSingleton::I = nullptr;

TooltipSingleton::TooltipSingleton() {
  I = this;
}

// Clears the pointer only while it still refers to this registry, so one destroyed after its
// successor was built doesn't cut off the new one.
TooltipSingleton::~TooltipSingleton() {
  if (I == this) I = nullptr;
}

// The fraction is cut off, not rounded (0.5 gives 127, so 7F), and the mask keeps a channel to two
// digits, so the text fits the buffer.
std::string QNController::ColorToHex(engine::Color color) {
  char out[8];
  std::snprintf(out, sizeof out, "%02X%02X%02X", static_cast<int>(color.r * 255) & 0xFF,
                static_cast<int>(color.g * 255) & 0xFF, static_cast<int>(color.b * 255) & 0xFF);
  return out;
}

// Styles apply in list order, each to the result of the one before, so a tag must not occur in
// markup: a later tag "b" would also match an inserted bold tag.
std::string QNController::StyledText(const std::string& text, const QuillnoteStyle& style) {
  std::string result = text;
  for (const QuillnoteStyle::Style& s : style.fontStyles) {
    // An empty tag would match without moving the search on, and the loop below would never end.
    if (s.tag.empty()) continue;
    std::string replacement = "</b></i></u></s><color=#" + ColorToHex(s.color) + ">";
    if (s.bold) replacement += "<b>";
    if (s.italic) replacement += "<i>";
    if (s.underline) replacement += "<u>";
    if (s.strikethrough) replacement += "<s>";
    std::string next;
    std::size_t from = 0;
    // The search runs over the old text while the output grows in next, so a replacement is never
    // searched for its own tag. In "a~b" the tag is found at 1, the search resumes at 2, and "b"
    // follows after the loop.
    for (std::size_t at = result.find(s.tag); at != std::string::npos; at = result.find(s.tag, from)) {
      next.append(result, from, at - from);
      next += replacement;
      from = at + s.tag.size();
    }
    next.append(result, from, std::string::npos);
    result = std::move(next);
  }
  return result;
}

void QNController::Awake() {
  if (!rect) rect = engine::Handle<engine::RectTransform>(object().GetComponent<engine::RectTransform>());
  if (!panel) panel = engine::Handle<engine::Image>(object().GetComponent<engine::Image>());
  for (engine::Text* t : object().GetComponentsInChildren<engine::Text>(true)) {
    if (t->object().name() == "_left") toolTipTextLeft = engine::Handle<engine::Text>(t);
    if (t->object().name() == "_right") toolTipTextRight = engine::Handle<engine::Text>(t);
  }
  HideTooltip();
}

engine::Vec2 QNController::Cursor() const {
  const engine::Vec3 m = const_cast<QNController*>(this)->runtime().input().mousePosition();
  return engine::Vec2(m.x, m.y);
}

void QNController::HideTooltip() {
  tooltipGameObject = {};
  showNow = false;
  if (auto* r = rect.get()) {
    const engine::Screen& screen = runtime().screen();
    r->set_anchoredPosition(
        engine::Vec2(static_cast<float>(screen.width()), static_cast<float>(screen.height())));
  }
  object().SetActive(false);
  // A wait left running would set showNow on the hidden panel, and a handle left set would keep
  // ShowTooltip from starting another.
  if (waitForSamePosition) StopRoutine(waitForSamePosition);
  waitForSamePosition = {};
}

// Quillnote::Update calls this every frame, so a wait starts only when none is pending and the
// panel isn't showing. A new target given while it shows takes over at once.
void QNController::ShowTooltip(engine::Object& target) {
  object().SetActive(true);
  tooltipGameObject = engine::Handle<engine::Object>(&target);
  if (!showNow && !waitForSamePosition) waitForSamePosition = StartRoutine(WaitForSamePosition());
}

// Compares the pointer with its place one frame earlier. With x at 100, then 104, then 104 again,
// the first comparison fails, the second matches and the panel may show.
engine::Routine QNController::WaitForSamePosition() {
  engine::Vec2 last = Cursor();
  while (true) {
    co_await engine::NextFrame{};
    const engine::Vec2 now = Cursor();
    if (glm::length(now - last) < 0.01f) break;
    last = now;
  }
  showNow = true;
}

void QNController::SetRawText(const std::string& text, TextAlign align) {
  engine::Text* column = align == TextAlign::Left ? toolTipTextLeft.get() : toolTipTextRight.get();
  if (column) column->set_text(text);
  Resize();
}

// The text goes to one column, but the box and both columns take the style. A style without sprite
// or font leaves the present one in place.
void QNController::SetCustomStyledText(const std::string& text, const QuillnoteStyle& style,
                                       TextAlign align) {
  if (auto* p = panel.get()) {
    if (style.slicedSprite) p->set_sprite(style.slicedSprite);
    p->set_color(style.color);
  }
  for (engine::Text* column : {toolTipTextLeft.get(), toolTipTextRight.get()}) {
    if (!column) continue;
    if (style.fontAsset) column->set_font(style.fontAsset);
    column->set_color(style.defaultColor);
  }
  styled_ = StyledText(text, style);
  engine::Text* column = align == TextAlign::Left ? toolTipTextLeft.get() : toolTipTextRight.get();
  if (column) column->set_text(styled_);
  Resize();
}

void QNController::Resize() {
  if (!showNow) return;
  engine::RectTransform* r = rect.get();
  engine::Text* left = toolTipTextLeft.get();
  if (!r || !left) return;
  engine::Text* right = toolTipTextRight.get();
  // As wide as the text on one line needs, up to the widest panel; a longer text wraps.
  const auto unwrapped = [](engine::Text* t) { return t && !t->text().empty() ? t->preferredWidth() : 0.0f; };
  const float leftWidth = unwrapped(left), rightWidth = unwrapped(right);
  const float content = leftWidth + (leftWidth > 0 && rightWidth > 0 ? kColumnGap : 0) + rightWidth;
  // Columns of 100 and 50 make 166 with the gap and a box 194 wide. A text of 600 would need 628,
  // gets 420 and wraps within 392.
  const float width = std::min(kPanelWidth, std::ceil(content) + 2 * kMargin);
  // Both columns span the whole inner width, so each is measured at it and the taller decides.
  float textHeight = left->GetPreferredHeight(width - 2 * kMargin);
  if (right) textHeight = std::max(textHeight, right->GetPreferredHeight(width - 2 * kMargin));
  r->set_sizeDelta(engine::Vec2(width, textHeight + 2 * kMargin));
}

void QNController::Place() {
  engine::Object* target = tooltipGameObject.get();
  // Covers a target that went inactive or away without a pointer exit.
  if (!target || !target->activeInHierarchy()) {
    if (object().activeSelf()) HideTooltip();
    return;
  }
  if (!showNow) return;
  engine::RectTransform* r = rect.get();
  engine::RectTransform* c = canvas.get();
  if (!r || !c) return;
  const engine::Screen& screen = runtime().screen();
  const float cw = c->rect().width, ch = c->rect().height;
  const engine::Vec2 mouse = Cursor();
  const engine::Vec2 p(mouse.x / std::max(1, screen.width()) * cw,
                       mouse.y / std::max(1, screen.height()) * ch);
  const engine::Vec2 size = r->sizeDelta();
  // Pivot 1 puts the box left of the pointer: at 1700 a box 420 wide would end at 2120 on a 1920
  // canvas, so it spans 1280 to 1700.
  const float pivotX = p.x + size.x > cw ? 1.0f : 0.0f;
  if (p.y + size.y > ch) {
    r->set_pivot(engine::Vec2(pivotX, 1));
    r->set_anchoredPosition(engine::Vec2(p.x + 15, p.y - 15));
  } else {
    r->set_pivot(engine::Vec2(pivotX, 0));
    r->set_anchoredPosition(p);
  }
}

void QNController::LateUpdate() {
  // Size first, as Place decides the side from it.
  Resize();
  Place();
}

void Quillnote::Awake() {
  isUIObject = object().GetComponent<engine::RectTransform>() != nullptr;
  if (!quillnoteStyle) quillnoteStyle = &QuillnoteStyle::Brimwold();
}

void Quillnote::OnPointerEnter(engine::PointerEventData&) {
  ShowTooltip();
}

void Quillnote::OnPointerExit(engine::PointerEventData&) {
  HideTooltip();
}

void Quillnote::Update() {
  if (!cursorInside) return;
  if (TooltipSingleton::I && TooltipSingleton::I->Quillnote())
    TooltipSingleton::I->Quillnote()->ShowTooltip(object());
}

void Quillnote::OnDisable() {
  // The panel notices a target that went inactive by itself; the trigger forgets it showed.
  showing = false;
  cursorInside = false;
}

void Quillnote::ShowTooltip() {
  showing = true;
  cursorInside = true;
  QNController* panel = TooltipSingleton::I ? TooltipSingleton::I->Quillnote() : nullptr;
  if (!panel) return;
  const std::string& left =
      infoLocalizationKey.empty() ? infoLeft : LocalizationModel::GetText(infoLocalizationKey);
  const QuillnoteStyle& style = quillnoteStyle ? *quillnoteStyle : QuillnoteStyle::Brimwold();
  panel->ShowTooltip(object());
  panel->SetCustomStyledText(left, style, QNController::TextAlign::Left);
  // Sent even when empty, to clear what another element left in the shared column.
  panel->SetCustomStyledText(infoRight, style, QNController::TextAlign::Right);
}

void Quillnote::HideTooltip() {
  // A trigger that isn't showing must not hide the panel, which may be serving another.
  if (!showing) return;
  showing = false;
  cursorInside = false;
  if (TooltipSingleton::I && TooltipSingleton::I->Quillnote())
    TooltipSingleton::I->Quillnote()->HideTooltip();
}

// The style goes only to a trigger created here; one already present keeps its own. No pointer
// enter is needed, as ShowTooltip sets cursorInside itself.
void QNDynamicExample::AddTooltip() {
  Quillnote* trigger = object().GetComponent<Quillnote>();
  if (!trigger) {
    trigger = &object().AddComponent<Quillnote>();
    if (dynamicTooltipStyle) trigger->quillnoteStyle = dynamicTooltipStyle;
  }
  trigger->infoLeft = tooltipText;
  trigger->ShowTooltip();
}

engine::Image& TooltipPanel::Create(engine::Object& parent, const std::string& name, engine::Vec2 size) {
  engine::Image& box = engine::UiControls::CreateImage(UiBuild::Context(), parent, "ui/tooltip", name);
  box.set_type(engine::Image::Type::Sliced);
  // A box that took the pointer would steal the hover from the element under it.
  box.set_raycastTarget(false);
  auto& r = box.rectTransform();
  // With both anchors in one corner, positions count from that corner, as Place and FollowPointer
  // assume, and the size delta is the real size.
  r.SetAnchors(engine::Vec2(0, 0), engine::Vec2(0, 0));
  r.set_sizeDelta(size);
  return box;
}

void TooltipPanel::FollowPointer(engine::RectTransform& panel, const engine::RectTransform& canvas) {
  engine::Runtime& runtime = panel.runtime();
  const engine::Screen& screen = runtime.screen();
  if (screen.width() <= 0 || screen.height() <= 0) return;
  const engine::Vec3 mouse = runtime.input().mousePosition();
  const float x = mouse.x / static_cast<float>(screen.width()) * canvas.width();
  const float y = mouse.y / static_cast<float>(screen.height()) * canvas.height();
  const engine::Vec2 size = panel.sizeDelta();
  engine::Vec2 pivot(x + size.x > canvas.width() ? 1.0f : 0.0f, 0.0f);
  engine::Vec2 position(x, y);
  if (y + size.y > canvas.height()) {
    pivot.y = 1.0f;
    position = engine::Vec2(x + 15, y - 15);
  }
  panel.set_pivot(pivot);
  panel.set_anchoredPosition(position);
}

void TooltipPanel::Park(engine::RectTransform& panel) {
  const engine::Screen& screen = panel.runtime().screen();
  panel.set_anchoredPosition(
      engine::Vec2(static_cast<float>(screen.width()), static_cast<float>(screen.height())));
  panel.object().SetActive(false);
}

QNController& CreateTooltipPanel(engine::Object& canvasObject, engine::EventSystem* eventSystem) {
  engine::Image& box = TooltipPanel::Create(canvasObject, "Tooltip", engine::Vec2(kPanelWidth, 80));
  for (const char* name : {"_left", "_right"}) {
    engine::Text& t =
        UiBuild::Label(box.object(), name, 24, engine::UiControls::kCream,
                       name[1] == 'l' ? engine::TextAnchor::UpperLeft : engine::TextAnchor::UpperRight);
    t.set_resizeTextForBestFit(false);
    t.set_verticalOverflow(engine::VerticalWrapMode::Overflow);
    t.rectTransform().Stretch(engine::Vec2(kMargin, kMargin), engine::Vec2(-kMargin, -kMargin));
  }
  // Added after the labels, so that its Awake finds both columns.
  auto& controller = box.object().AddComponent<QNController>();
  controller.canvas =
      engine::Handle<engine::RectTransform>(canvasObject.GetComponent<engine::RectTransform>());
  auto& registry = canvasObject.AddComponent<TooltipSingleton>();
  registry.eventSystem = engine::Handle<engine::EventSystem>(eventSystem);
  registry.quillnote = engine::Handle<QNController>(&controller);
  return controller;
}
