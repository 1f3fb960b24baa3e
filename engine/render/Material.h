#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/ResourceToken.h"

namespace engine {

struct Image2D;

enum class RenderMode {
  Opaque,       // drawn first, batched by mesh and material
  Cutout,       // opaque where the texture's alpha reaches alphaCutoff, holes elsewhere
  Transparent,  // blended, drawn after the opaque objects from far to near
};

// How a surface looks: a colour (as picked, sRGB) that multiplies the mesh's vertex colours and the
// texture, an emission added after lighting (glow, lit windows; may exceed 1), and a render mode.
// Renderers share a material unless they ask for their own copy (MeshRenderer::material).
// Other named colours and numbers ("_Color_Hair", "_Blend") are kept for whoever reads them;
// "_Color" and "_EmissionColor" are the colour and the emission; "_GlowColor" is the hover glow, a
// lift and a rim light added over the lit surface (black or clear: none).
class Material {
 public:
  Material() = default;
  explicit Material(std::string name, const Color& color = Color::white, RenderMode mode = RenderMode::Opaque)
      : name_(std::move(name)), color_(color), mode_(mode) {}
  // A copy is a new material with the same values (CopyMaterial).
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  const Color& color() const { return color_; }
  void set_color(const Color& color) { color_ = color; }
  const Color& emission() const { return emission_; }
  void set_emission(const Color& emission) { emission_ = emission; }
  bool emissive() const { return emission_.r > 0 || emission_.g > 0 || emission_.b > 0; }
  const Color& glow() const { return glow_; }

  RenderMode renderMode() const { return mode_; }
  void set_renderMode(RenderMode mode) { mode_ = mode; }
  float alphaCutoff() const { return alphaCutoff_; }
  void set_alphaCutoff(float cutoff) { alphaCutoff_ = cutoff; }

  // Sampled with the mesh's uvs; none draws as white. Not owned: it must outlive the material's use.
  const Image2D* mainTexture() const { return mainTexture_; }
  void set_mainTexture(const Image2D* texture) { mainTexture_ = texture; }

  void SetColor(std::string_view property, const Color& color);
  // Black with alpha 0 for a property never set.
  Color GetColor(std::string_view property) const;
  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property) const;  // 0 for a property never set
  bool HasProperty(std::string_view property) const;

  const ResourceToken& token() const { return token_; }

 private:
  std::string name_;
  Color color_ = Color::white;
  Color emission_ = Color::black;
  Color glow_ = Color::clear;
  RenderMode mode_ = RenderMode::Opaque;
  float alphaCutoff_ = 0.5f;
  const Image2D* mainTexture_ = nullptr;
  std::vector<std::pair<std::string, Color>> colors_;
  std::vector<std::pair<std::string, float>> floats_;
  ResourceToken token_;
};

// One shared material per colour, so that props painted the same colour batch together
// (GetColoredMaterial). Colours that round to the same 8-bit values share a material.
class MaterialCache {
 public:
  // Opaque, or transparent when usesAlpha (carpets shown see-through while moved).
  const std::shared_ptr<Material>& GetColored(const Color& color, bool usesAlpha = false);
  std::size_t size() const { return materials_.size(); }
  void Clear() { materials_.clear(); }

 private:
  std::unordered_map<std::uint64_t, std::shared_ptr<Material>> materials_;
};

}  // namespace engine
