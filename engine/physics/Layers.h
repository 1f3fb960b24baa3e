#pragma once

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kLayerCount = 32;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kAllLayers = ~0;
// What a query looks at when the caller names no layers: everything but "Ignore Raycast".
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

// A set of layers as bits; converts to and from the plain int masks game code passes around.
struct LayerMask {
  int value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int bits) : value(bits) {}    // NOLINT: masks travel as ints
  constexpr operator int() const { return value; }  // NOLINT

  static constexpr LayerMask FromLayer(int layer) {
    return layer >= 0 && layer < kLayerCount ? LayerMask(static_cast<int>(1u << layer)) : LayerMask();
  }
  // Layers outside 0..31 belong to no mask.
  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < kLayerCount && ((static_cast<unsigned>(value) >> layer) & 1u) != 0;
  }
};

// Names of the 32 layers of one physics world. Layers 0, 1, 2, 4 and 5 are named by the engine; the
// game names the others at start-up.
class LayerTable {
 public:
  LayerTable();

  // Names (or, with an empty name, un-names) a layer. Refused, with a logged error, for a layer out
  // of range, a built-in layer, or a name another layer already has.
  bool Define(int layer, std::string name);

  int NameToLayer(std::string_view name) const;   // -1 when no layer has that name
  std::string_view LayerToName(int layer) const;  // empty for unnamed or out-of-range layers

  // Unknown names add nothing.
  int GetMask(std::initializer_list<std::string_view> names) const { return GetMaskOf(names); }
  int GetMask(std::span<const std::string_view> names) const { return GetMaskOf(names); }
  int GetMask(std::span<const std::string> names) const { return GetMaskOf(names); }

  static bool IsBuiltIn(int layer) {
    return layer == 0 || layer == 1 || layer == 2 || layer == 4 || layer == 5;
  }

 private:
  template <class Names>
  int GetMaskOf(const Names& names) const {
    int mask = 0;
    for (const auto& name : names)
      mask |= LayerMask::FromLayer(NameToLayer(name)).value;
    return mask;
  }

  std::array<std::string, kLayerCount> names_;
};

}  // namespace engine
