#pragma once

// The physics layers and tags that pointer picking, the ground under the pointer and prop movement
// rely on.

#include <string_view>

namespace engine {
class LayerTable;
}

namespace SceneLayers {

inline constexpr std::string_view Ground = "Ground";
inline constexpr std::string_view Props = "Props";
inline constexpr std::string_view PropsWalkable = "PropsWalkable";
inline constexpr std::string_view Figurine = "Figurine";
inline constexpr std::string_view Marker3D = "3DMarker";
inline constexpr std::string_view Agent = "Agent";
inline constexpr std::string_view Customer = "Customer";

// Names each of the layers above on a free layer unless a layer has that name already; returns the
// layer of `name` (-1 when the table is full).
int Ensure(engine::LayerTable& layers, std::string_view name);
void DefineAll(engine::LayerTable& layers);

}  // namespace SceneLayers

// The tags of the colliders a click in the tavern acts on.
namespace SceneTags {

inline constexpr std::string_view Bar = "Bar";
inline constexpr std::string_view FoodCrate = "FoodCrate";
inline constexpr std::string_view AdventurerTable = "AdventurerTable";
inline constexpr std::string_view MusicianPodium = "MusicianPodium";
inline constexpr std::string_view NameBoard = "NameBoard";
inline constexpr std::string_view RemovableObject = "RemovableObject";

}  // namespace SceneTags
