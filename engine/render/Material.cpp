/*
 * Access to material values by property name, and a cache of plain coloured materials. A few names
 * lead to dedicated fields, and other names go to small lists, one for colours and one for
 * numbers, searched from the front. The cache creates a material the first time a rounded colour
 * is asked for and hands out the same one afterwards.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace engine {

namespace {

// Returns a pointer into the list so that a setter can overwrite the value in place; it holds only
// until the list next grows.
template <class T>
T* FindProperty(std::vector<std::pair<std::string, T>>& list, std::string_view name) {
  for (auto& [key, value] : list)
    if (key == name) return &value;
  return nullptr;
}

template <class T>
const T* FindProperty(const std::vector<std::pair<std::string, T>>& list, std::string_view name) {
  for (const auto& [key, value] : list)
    if (key == name) return &value;
  return nullptr;
}

}  // namespace

void Material::SetColor(std::string_view property, const Color& color) {
  if (property == "_Color") {
    color_ = color;
  } else if (property == "_EmissionColor") {
    emission_ = color;
  } else if (property == "_GlowColor") {
    glow_ = color;
  } else if (Color* c = FindProperty(colors_, property)) {
    *c = color;
  } else {
    // A name is appended only after the search missed, so it occurs at most once per list.
    colors_.emplace_back(std::string(property), color);
  }
}

Color Material::GetColor(std::string_view property) const {
  if (property == "_Color") return color_;
  if (property == "_EmissionColor") return emission_;
  if (property == "_GlowColor") return glow_;
  const Color* c = FindProperty(colors_, property);
  return c ? *c : Color::clear;
}

void Material::SetFloat(std::string_view property, float value) {
  if (property == "_Cutoff") {
    alphaCutoff_ = value;
  } else if (float* f = FindProperty(floats_, property)) {
    *f = value;
  } else {
    floats_.emplace_back(std::string(property), value);
  }
}

float Material::GetFloat(std::string_view property) const {
  if (property == "_Cutoff") return alphaCutoff_;
  const float* f = FindProperty(floats_, property);
  return f ? *f : 0.0f;
}

// True for the names with dedicated fields even if they were never set. For others it tells a
// stored zero or clear colour from a missing one, which the getters cannot.
bool Material::HasProperty(std::string_view property) const {
  return property == "_Color" || property == "_EmissionColor" || property == "_Cutoff" ||
         property == "_GlowColor" || FindProperty(colors_, property) || FindProperty(floats_, property);
}

const std::shared_ptr<Material>& MaterialCache::GetColored(const Color& color, bool usesAlpha) {
  const Color32 c = Color32::FromColor(color);
  // Red, green, blue and alpha fill the low 32 bits and usesAlpha sets bit 32, so opaque and
  // transparent versions stay apart. Opaque red is 0xFF0000FF, its transparent twin 0x1FF0000FF.
  const std::uint64_t key =
      (std::uint64_t{c.r} << 24 | std::uint64_t{c.g} << 16 | std::uint64_t{c.b} << 8 | std::uint64_t{c.a}) |
      (usesAlpha ? std::uint64_t{1} << 32 : 0);
  auto& slot = materials_[key];
  if (!slot) {
    // Built from the rounded colour, so the result does not depend on which of several nearly
    // equal colours came first.
    slot = std::make_shared<Material>("Colored " + ToHtmlStringRGBA(c.ToColor()), c.ToColor(),
                                      usesAlpha ? RenderMode::Transparent : RenderMode::Opaque);
  }
  return slot;
}

}  // namespace engine
