#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class RenderScene;

enum class LightType { Directional, Point };
enum class LightShadows { None, Hard, Soft };

// A light while enabled and active. Directional lights shine along their object's forward from
// infinitely far (the sun; only it casts shadows); point lights shine in all directions and fade to
// nothing at their range.
class Light final : public Component {
 public:
  Light();
  ~Light() override;

  LightType type() const { return type_; }
  void set_type(LightType type) { type_ = type; }
  // As picked (sRGB).
  const Color& color() const { return color_; }
  void set_color(const Color& color) { color_ = color; }
  float intensity() const { return intensity_; }
  void set_intensity(float intensity) { intensity_ = intensity < 0 ? 0 : intensity; }
  float range() const { return range_; }
  void set_range(float range) { range_ = range < 0 ? 0 : range; }
  LightShadows shadows() const { return shadows_; }
  void set_shadows(LightShadows shadows) { shadows_ = shadows; }
  // Darkness of the shadows, 0 (none) to 1 (full).
  float shadowStrength() const { return shadowStrength_; }
  void set_shadowStrength(float strength) { shadowStrength_ = strength; }

  bool registered() const { return registered_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  RenderScene& scene() const;

  LightType type_ = LightType::Point;
  Color color_ = Color::white;
  float intensity_ = 1.0f;
  float range_ = 10.0f;
  LightShadows shadows_ = LightShadows::None;
  float shadowStrength_ = 1.0f;
  bool registered_ = false;
};

}  // namespace engine
