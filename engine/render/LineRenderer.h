#pragma once

#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

class RenderScene;

// A polyline drawn as a flat ribbon turned towards the camera, unlit, with width and colour running
// from the first point to the last. Points are in world space, or in the object's space when
// useWorldSpace is false.
class LineRenderer : public Component {
 public:
  LineRenderer();
  ~LineRenderer() override;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  void set_positionCount(int count);
  Vec3 GetPosition(int index) const;                  // (0, 0, 0) outside the points
  void SetPosition(int index, const Vec3& position);  // ignored outside the points
  void SetPositions(std::span<const Vec3> positions);
  const std::vector<Vec3>& positions() const { return positions_; }

  float startWidth() const { return startWidth_; }
  void set_startWidth(float width) { startWidth_ = width; }
  float endWidth() const { return endWidth_; }
  void set_endWidth(float width) { endWidth_ = width; }
  float widthMultiplier() const { return widthMultiplier_; }
  void set_widthMultiplier(float multiplier) { widthMultiplier_ = multiplier; }
  // As picked (sRGB), with alpha.
  const Color& startColor() const { return startColor_; }
  void set_startColor(const Color& color) { startColor_ = color; }
  const Color& endColor() const { return endColor_; }
  void set_endColor(const Color& color) { endColor_ = color; }
  bool useWorldSpace() const { return useWorldSpace_; }
  void set_useWorldSpace(bool world) { useWorldSpace_ = world; }
  // Joins the last point back to the first.
  bool loop() const { return loop_; }
  void set_loop(bool loop) { loop_ = loop; }

  // The points in world space.
  Vec3 WorldPosition(int index) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  RenderScene& scene() const;

  std::vector<Vec3> positions_;
  float startWidth_ = 0.1f;
  float endWidth_ = 0.1f;
  float widthMultiplier_ = 1.0f;
  Color startColor_ = Color::white;
  Color endColor_ = Color::white;
  bool useWorldSpace_ = true;
  bool loop_ = false;
  bool registered_ = false;
};

}  // namespace engine
