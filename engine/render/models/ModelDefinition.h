#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

// The shapes a model is composed of. Each fills the box of its part's size, centred on its offset:
//   box; roundedBox (a box with bevelled edges); cylinder and cone (upright, along y; the cone's tip
//   at the top); sphere; wedge (a ramp: full height at +z, sloping down to nothing at -z); torus
//   (a ring lying flat: x and z are its outer diameter, y the thickness of the tube).
enum class PartShape { Box, RoundedBox, Cylinder, Cone, Sphere, Wedge, Torus, Count };

// Where a part's colour comes from: the palette's materials, the prop's chosen colour, or a colour
// written in the part.
enum class ColorSlot { Wood, DarkWood, Metal, Cloth, Stone, Glass, Chosen, Custom, Count };

// Names as the model files write them, in enumerator order.
inline constexpr std::array<std::string_view, static_cast<std::size_t>(PartShape::Count)> kPartShapeNames{
    "box",         // Box
    "roundedBox",  // RoundedBox
    "cylinder",    // Cylinder
    "cone",        // Cone
    "sphere",      // Sphere
    "wedge",       // Wedge
    "torus",       // Torus
};
inline constexpr std::array<std::string_view, static_cast<std::size_t>(ColorSlot::Count)> kColorSlotNames{
    "wood",      // Wood
    "darkWood",  // DarkWood
    "metal",     // Metal
    "cloth",     // Cloth
    "stone",     // Stone
    "glass",     // Glass
    "chosen",    // Chosen
    "custom",    // Custom: a "#RRGGBB" text in the file
};

struct ModelPart {
  std::string name;
  PartShape shape = PartShape::Box;
  Vec3 size{1.0f, 1.0f, 1.0f};
  Vec3 offset{0.0f, 0.0f, 0.0f};
  Vec3 rotation{0.0f, 0.0f, 0.0f};  // Euler degrees
  ColorSlot slot = ColorSlot::Wood;
  Color color = Color::white;  // ColorSlot::Custom
  // Glowing parts (lamp glass, embers) shine with this colour times emissionIntensity, unlit.
  bool emissive = false;
  Color emission = Color::black;
  float emissionIntensity = 1.0f;
  int segments = 0;  // round shapes: sides around; 0 for the shape's default
  float bevel =
      -1.0f;  // roundedBox: width of the bevel; below 0 for the default (a fifth of the thinnest side)
};

// A named point of a model in its own space: where a guest sits, a hand holds, a cup stands, a fire burns.
struct ModelAnchor {
  std::string name;
  Vec3 position{0.0f, 0.0f, 0.0f};
  Vec3 rotation{0.0f, 0.0f, 0.0f};  // Euler degrees
};

// A point light that comes with the model (lamps, candles, fireplaces).
struct ModelLight {
  Vec3 position{0.0f, 0.0f, 0.0f};
  Color color = Color::white;
  float range = 5.0f;
  float intensity = 1.0f;
};

// A model as parts; origin at the middle of its footprint on the floor, +z its front.
struct ModelDefinition {
  std::string name;                   // the file name without ".json"
  std::string file;                   // where it came from, for messages
  Color defaultColor = Color::white;  // the chosen colour when the prop has none
  std::vector<ModelPart> parts;
  std::vector<ModelAnchor> anchors;
  std::vector<ModelLight> lights;

  // The first anchor of that name, or none.
  const ModelAnchor* FindAnchor(std::string_view anchorName) const;
};

// The colours of the slots (as picked, sRGB). Custom and Chosen come from elsewhere.
struct ModelPalette {
  std::array<Color, static_cast<std::size_t>(ColorSlot::Count)> colors{
      Color(0.63f, 0.42f, 0.23f),  // Wood: oak
      Color(0.36f, 0.23f, 0.14f),  // DarkWood: walnut
      Color(0.72f, 0.56f, 0.30f),  // Metal: brass
      Color(0.70f, 0.27f, 0.22f),  // Cloth
      Color(0.56f, 0.54f, 0.52f),  // Stone
      Color(0.78f, 0.88f, 0.90f),  // Glass
      Color(1.0f, 1.0f, 1.0f),     // Chosen
      Color(1.0f, 1.0f, 1.0f),     // Custom
  };
  const Color& operator[](ColorSlot slot) const { return colors[static_cast<std::size_t>(slot)]; }
};

// A model file that is missing or malformed; the message names the file and the entry.
class ModelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
