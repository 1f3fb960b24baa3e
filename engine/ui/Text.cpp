/*
 * Holds a text and its style, lays it out when asked and builds its mesh. Setters only mark the
 * vertices dirty; layout(), preferredWidth() and GetPreferredHeight() each gather a TextSettings
 * and pass it to Ensure with a cache of their own, so measuring does not throw away the layout
 * used for drawing. Everything but the plain setters needs a UiContext, found through the canvas,
 * and the queries return fallback values while there is none.
 */
#include "engine/ui/Text.h"

#include <cmath>
#include <limits>

#include "engine/ui/Canvas.h"
#include "engine/ui/UiContext.h"

namespace engine {

namespace {
// Stands for "no limit" when measuring, while staying an ordinary finite number.
constexpr float kUnbounded = 1e7f;
}

Text::Text() {
  set_pixelSnap(true);
  set_raycastTarget(true);
}

// The layout caches need no reset here, since Ensure notices changed text or settings by itself.
void Text::Changed() {
  SetVerticesDirty();
}

void Text::set_text(std::string_view text) {
  if (text == text_) return;
  text_.assign(text.data(), text.size());
  // Lets the three caches detect new text by comparing a number instead of the whole string.
  ++textVersion_;
  Changed();
}

// Each setter ignores an equal value, so assigning the same style every frame causes no mesh
// rebuild.
#define BRIMWOLD_TEXT_SETTER(Name, Field, Type) \
  void Text::Name(Type v) {                     \
    if (Field == v) return;                     \
    Field = v;                                  \
    Changed();                                  \
  }
BRIMWOLD_TEXT_SETTER(set_font, font_, const Font*)
BRIMWOLD_TEXT_SETTER(set_fontStyle, fontStyle_, FontStyle)
BRIMWOLD_TEXT_SETTER(set_alignment, alignment_, TextAnchor)
BRIMWOLD_TEXT_SETTER(set_supportRichText, richText_, bool)
BRIMWOLD_TEXT_SETTER(set_horizontalOverflow, hwrap_, HorizontalWrapMode)
BRIMWOLD_TEXT_SETTER(set_verticalOverflow, vwrap_, VerticalWrapMode)
BRIMWOLD_TEXT_SETTER(set_lineSpacing, lineSpacing_, float)
BRIMWOLD_TEXT_SETTER(set_resizeTextForBestFit, bestFit_, bool)
BRIMWOLD_TEXT_SETTER(set_margin, margin_, Vec4)
BRIMWOLD_TEXT_SETTER(set_contentOffset, contentOffset_, Vec2)
#undef BRIMWOLD_TEXT_SETTER

void Text::set_fontSize(int size) {
  size = std::max(0, size);
  if (size == fontSize_) return;
  fontSize_ = size;
  Changed();
}
void Text::set_resizeTextMinSize(int s) {
  if (s == minSize_) return;
  minSize_ = s;
  Changed();
}
void Text::set_resizeTextMaxSize(int s) {
  if (s == maxSize_) return;
  maxSize_ = s;
  Changed();
}

UiContext* Text::Context() const {
  // Only a found context is remembered; without a canvas the search is repeated on the next call.
  if (!context_) {
    if (Canvas* c = canvas()) context_ = &c->context();
  }
  return context_;
}

Rect Text::textRect() const {
  const Rect r = rectTransform().rect();
  // Margins run left, top, right, bottom. A rect of 0..100 by 0..40 with margins (5, 2, 10, 4)
  // leaves x 5..90 and y 4..38.
  return Rect::MinMax(r.xMin() + margin_.x, r.yMin() + margin_.w, r.xMax() - margin_.z, r.yMax() - margin_.y);
}

TextSettings Text::Settings(Vec2 extents, const Font& font) const {
  TextSettings s;
  s.font = &font;
  s.fontSize = static_cast<float>(fontSize_);
  s.fontStyle = fontStyle_;
  s.alignment = alignment_;
  s.richText = richText_;
  s.horizontalOverflow = hwrap_;
  s.verticalOverflow = vwrap_;
  s.lineSpacing = lineSpacing_;
  s.bestFit = bestFit_;
  s.minSize = minSize_;
  s.maxSize = maxSize_;
  // Margins wider than the rect would give a negative size, so it stops at zero.
  s.extents = Vec2(std::max(0.0f, extents.x), std::max(0.0f, extents.y));
  return s;
}

// The returned pointer refers into the cache, so its contents change when the same cache is next
// laid out with other text or settings.
const TextLayout* Text::Ensure(Cached& cache, const TextSettings& settings) const {
  if (!cache.valid || cache.textVersion != textVersion_ || !(cache.settings == settings)) {
    UiContext* ctx = Context();
    if (!ctx) return nullptr;
    cache.layout.Layout(text_, settings, ctx->boundaries(), &ctx->sprites());
    cache.settings = settings;
    cache.textVersion = textVersion_;
    cache.valid = true;
  }
  return &cache.layout;
}

const TextLayout* Text::layout() {
  UiContext* ctx = Context();
  if (!ctx) return nullptr;
  const Font& font = font_ ? *font_ : ctx->defaultFont();
  return Ensure(main_, Settings(textRect().size(), font));
}

bool Text::fits() {
  const TextLayout* l = layout();
  // Without a context nothing can be measured, and the text counts as fitting.
  return l ? l->fits() : true;
}

float Text::resolvedFontSize() {
  const TextLayout* l = layout();
  return l ? l->fontSize() : static_cast<float>(fontSize_);
}

float Text::preferredWidth() const {
  UiContext* ctx = Context();
  if (!ctx) return 0;
  TextSettings s = Settings(Vec2(kUnbounded, kUnbounded), font_ ? *font_ : ctx->defaultFont());
  // Overflow in both directions and no best fit give the width at the set font size. The fixed
  // alignment means that changing it does not force a new measurement.
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.bestFit = false;
  s.alignment = TextAnchor::UpperLeft;
  const TextLayout* l = Ensure(preferredWidth_, s);
  return l ? l->size().x + margin_.x + margin_.z : 0;
}

float Text::GetPreferredHeight(float width) const {
  UiContext* ctx = Context();
  if (!ctx) return 0;
  TextSettings s =
      Settings(Vec2(width - margin_.x - margin_.z, kUnbounded), font_ ? *font_ : ctx->defaultFont());
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.bestFit = false;
  s.alignment = TextAnchor::UpperLeft;
  const TextLayout* l = Ensure(preferredHeight_, s);
  return l ? l->size().y + margin_.y + margin_.w : 0;
}

float Text::preferredHeight() const {
  return GetPreferredHeight(rectTransform().rect().width);
}

// Adds up the layout runs of all three caches, which shows whether caching works.
std::uint64_t Text::layoutCount() const {
  return main_.layout.layoutCount() + preferredWidth_.layout.layoutCount() +
         preferredHeight_.layout.layoutCount();
}

void Text::OnPopulateMesh(UiMesh& mesh, Canvas& canvas) {
  // Nothing to draw: a layout is made when someone asks for one.
  if (text_.empty()) return;
  const TextLayout* l = layout();
  if (!l) return;
  UiContext& ctx = canvas.context();
  Rect box = textRect();
  // Shifts the box after layout, so scrolling the content needs a new mesh but no new layout.
  box.x += contentOffset_.x;
  box.y += contentOffset_.y;
  // Glyphs are drawn at the size they appear on screen.
  const glm::vec3 s = transform().lossyScale();
  // The object's scale relative to its canvas, times the canvas factor: factor 2, object scale
  // 0.75 and canvas scale 0.5 give 3. The small floor avoids division by zero for a canvas scaled
  // to nothing.
  const float ppu = canvas.scaleFactor() * std::max(std::abs(s.x), std::abs(s.y)) /
                    std::max(1e-6f, std::abs(canvas.transform().lossyScale().x));
  l->BuildMesh(ctx.glyphs(), ctx.atlas().whiteImage(), ctx.atlas().whiteUv(),
               canvas.renderMode() == Canvas::RenderMode::WorldSpace ? canvas.scaleFactor() : ppu, box,
               color32(), mesh);
}

}  // namespace engine
