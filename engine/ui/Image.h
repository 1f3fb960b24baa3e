#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Sprite.h"

namespace engine {

// A sprite (or plain colour without one) in the rectangle: stretched, 9-sliced, or filled part way
// horizontally, vertically or radially (fill bars, timers).
class Image final : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // fillOrigin values per method.
  enum OriginHorizontal { Left = 0, Right = 1 };
  enum OriginVertical { Bottom = 0, Top = 1 };
  enum Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
  enum Origin180 { Bottom180 = 0, Left180 = 1, Top180 = 2, Right180 = 3 };
  enum Origin360 { Bottom360 = 0, Right360 = 1, Top360 = 2, Left360 = 3 };

  const Sprite* sprite() const { return sprite_; }
  void set_sprite(const Sprite* s);
  Type type() const { return type_; }
  void set_type(Type t);
  FillMethod fillMethod() const { return fillMethod_; }
  void set_fillMethod(FillMethod m);
  float fillAmount() const { return fillAmount_; }
  void set_fillAmount(float f);
  bool fillClockwise() const { return fillClockwise_; }
  void set_fillClockwise(bool on);
  int fillOrigin() const { return fillOrigin_; }
  void set_fillOrigin(int origin);
  bool fillCenter() const { return fillCenter_; }
  void set_fillCenter(bool on);
  bool preserveAspect() const { return preserveAspect_; }
  void set_preserveAspect(bool on);
  // Canvas units per sprite pixel for the slice borders.
  float pixelsPerUnitMultiplier() const { return ppuMultiplier_; }
  void set_pixelsPerUnitMultiplier(float m);

  // The rectangle takes the sprite's size.
  void SetNativeSize();

  float minWidth() const override { return 0; }
  float minHeight() const override { return 0; }
  float preferredWidth() const override;
  float preferredHeight() const override;
  float flexibleWidth() const override { return -1; }
  float flexibleHeight() const override { return -1; }

 protected:
  void OnPopulateMesh(UiMesh& mesh, Canvas& canvas) override;

 private:
  Rect DrawingRect() const;
  void Simple(UiMesh& mesh, const Image2D* image, glm::vec4 uv, Rect r, Color32 c) const;
  void Sliced(UiMesh& mesh, const Image2D* image, Rect r, Color32 c) const;
  void Filled(UiMesh& mesh, const Image2D* image, glm::vec4 uv, Rect r, Color32 c) const;

  const Sprite* sprite_ = nullptr;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  float fillAmount_ = 1;
  bool fillClockwise_ = true;
  int fillOrigin_ = 0;
  bool fillCenter_ = true;
  bool preserveAspect_ = false;
  float ppuMultiplier_ = 1;
};

// A whole texture (or a camera's picture) in the rectangle: portraits, shop icons rendered from models.
class RawImage : public Graphic {
 public:
  const Image2D* texture() const { return texture_; }
  void set_texture(const Image2D* t);
  const RenderTexture* renderTexture() const { return renderTexture_; }
  void set_renderTexture(const RenderTexture* t);
  // Part of the texture shown, in 0..1 texture coordinates.
  Rect uvRect() const { return uvRect_; }
  void set_uvRect(Rect r);

 protected:
  void OnPopulateMesh(UiMesh& mesh, Canvas& canvas) override;

 private:
  const Image2D* texture_ = nullptr;
  const RenderTexture* renderTexture_ = nullptr;
  Rect uvRect_{0, 0, 1, 1};
};

// Connected straight segments through points in the rectangle's local coordinates (links between
// research entries).
class UiPolyline : public Graphic {
 public:
  UiPolyline() { set_raycastTarget(false); }
  const std::vector<Vec2>& points() const { return points_; }
  void set_points(std::vector<Vec2> points);
  float thickness() const { return thickness_; }
  void set_thickness(float t);

 protected:
  void OnPopulateMesh(UiMesh& mesh, Canvas& canvas) override;

 private:
  std::vector<Vec2> points_;
  float thickness_ = 4;
};

}  // namespace engine
