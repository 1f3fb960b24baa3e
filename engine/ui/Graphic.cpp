/*
 * Keeps a graphic's mesh up to date and works out its cross-fade tint. EnsureMesh rebuilds only
 * when an input of the mesh changed, while a fade is computed from the clock whenever tint is
 * asked for and never touches the mesh.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiContext.h"

namespace engine {

Graphic::Graphic() {
  rect_ = object().GetComponent<RectTransform>();
  if (!rect_) rect_ = &object().AddComponent<RectTransform>();
}

void Graphic::set_color(const Color& c) {
  if (c.r == color_.r && c.g == color_.g && c.b == color_.b && c.a == color_.a) return;
  color_ = c;
  meshDirty_ = true;
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha,
                             bool useRGB) {
  // Starting from the present tint keeps an interrupted fade from jumping. Channels not asked for
  // stop where they are.
  const Color now = tint();
  Color to = now;
  if (useRGB) {
    to.r = target.r;
    to.g = target.g;
    to.b = target.b;
  }
  if (useAlpha) to.a = target.a;
  fadeFrom_ = now;
  fadeTo_ = to;
  fadeRealTime_ = ignoreTimeScale;
  fadeDuration_ = duration > 0 ? duration : 0;
  fadeStart_ = ignoreTimeScale ? time().unscaledTimeAsDouble() : time().timeAsDouble();
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  CrossFadeColor(Color(1, 1, 1, alpha), duration, ignoreTimeScale, true, false);
}

Color Graphic::tint() const {
  // A zero duration takes effect at once, and also avoids the division below. Otherwise alpha 1 to
  // 0 over 2 seconds gives 0.75 after 0.5.
  if (fadeDuration_ <= 0) return fadeTo_;
  const double now = fadeRealTime_ ? time().unscaledTimeAsDouble() : time().timeAsDouble();
  const float t = static_cast<float>((now - fadeStart_) / fadeDuration_);
  return Color::Lerp(fadeFrom_, fadeTo_, t);
}

void Graphic::EnsureMesh(Canvas& canvas) {
  const std::uint64_t v = rectTransform().version();
  const float scale = canvas.scaleFactor();
  // What depends on the scale is text, which also depends on the context's default font.
  const std::uint64_t fonts = canvas.context().fontGeneration();
  if (!meshDirty_ && v == builtRectVersion_ &&
      (!DependsOnScale() || (scale == builtScale_ && fonts == builtFontGeneration_)))
    return;
  mesh_.Clear();
  OnPopulateMesh(mesh_, canvas);
  // Cleared after populating, so a dirty mark set during OnPopulateMesh does not last.
  meshDirty_ = false;
  builtRectVersion_ = v;
  builtScale_ = scale;
  builtFontGeneration_ = fonts;
}

}  // namespace engine
