#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMesh.h"

namespace engine {

class Canvas;

// Something a canvas draws in its object's rectangle: images, texts, raw pictures, lines. The mesh is
// built once and kept until the graphic, its rectangle or the canvas scale changes; the canvas copies
// it into its draw list every frame, tinted by the cross-fade colour and the canvas groups' alpha.
class Graphic : public Component {
 public:
  Graphic();

  const Color& color() const { return color_; }
  void set_color(const Color& c);
  // A multiplier of the drawn colour (texture times tint), applied after the tint so that it can lift
  // a picture above its own colours; 1 draws it as it is. Negative or not-a-number values count as 1.
  float brightness() const { return brightness_; }
  void set_brightness(float b) { brightness_ = (b >= 0.0f) ? b : 1.0f; }
  // Whether the pointer hits it (and so blocks what lies below).
  bool raycastTarget() const { return raycastTarget_; }
  void set_raycastTarget(bool on) { raycastTarget_ = on; }
  // Drawing order within its canvas this frame (0 first); -1 when not drawn.
  int depth() const { return depth_; }

  // The object's rectangle (added with the graphic if missing; it stays as long as the graphic).
  RectTransform& rectTransform() const { return *rect_; }
  Canvas* canvas() const { return object().GetComponentInParent<Canvas>(true); }

  // Rebuild the mesh before the next draw.
  void SetVerticesDirty() { meshDirty_ = true; }
  void SetAllDirty() { meshDirty_ = true; }

  // Tints towards `target` over `duration` seconds (real time when ignoreTimeScale), on top of color.
  void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha,
                      bool useRGB = true);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  // The cross-fade tint now.
  Color tint() const;

  // Extra test of a hit inside the rectangle (local coordinates); all of it by default.
  virtual bool IsRaycastLocationValid(Vec2 local) const {
    (void)local;
    return true;
  }
  // Vertices rounded to whole screen pixels (text stays sharp).
  bool pixelSnap() const { return pixelSnap_; }
  void set_pixelSnap(bool on) { pixelSnap_ = on; }

  const UiMesh& mesh() const { return mesh_; }

 protected:
  // Fills the mesh in local coordinates of the rectangle.
  virtual void OnPopulateMesh(UiMesh& mesh, Canvas& canvas) = 0;
  // Meshes that depend on the canvas scale (glyph sizes) are rebuilt when it changes.
  virtual bool DependsOnScale() const { return false; }
  Color32 color32() const { return Color32::FromColor(color_); }

 private:
  friend class Canvas;
  void EnsureMesh(Canvas& canvas);

  RectTransform* rect_ = nullptr;
  Color color_{1, 1, 1, 1};
  float brightness_ = 1.0f;
  bool raycastTarget_ = true;
  bool pixelSnap_ = false;
  bool meshDirty_ = true;
  int depth_ = -1;
  std::uint64_t builtRectVersion_ = 0;
  float builtScale_ = 0;
  std::uint64_t builtFontGeneration_ = 0;
  UiMesh mesh_;

  // Cross-fade: from `fadeFrom_` at `fadeStart_` to `fadeTo_` after `fadeDuration_`.
  Color fadeFrom_{1, 1, 1, 1};
  Color fadeTo_{1, 1, 1, 1};
  double fadeStart_ = 0;
  float fadeDuration_ = 0;
  bool fadeRealTime_ = true;
};

}  // namespace engine
