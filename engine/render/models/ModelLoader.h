#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/render/models/ModelDefinition.h"

namespace engine {

// Reads models from data/models/NAME.json:
//
//   { "defaultColor": "#A8432F",
//     "parts": [ { "name": "top", "shape": "roundedBox", "size": [1.6, 0.08, 1.6],
//                  "offset": [0, 0.74, 0], "rotation": [0, 0, 0], "color": "wood" },
//                { "name": "glass", "shape": "sphere", "size": [0.2, 0.25, 0.2], "offset": [0, 1.5, 0],
//                  "color": "glass", "emission": "#FFC06A", "emissionIntensity": 2 } ],
//     "anchors": [ { "name": "cup", "position": [0, 0.78, 0], "rotation": [0, 0, 0] } ],
//     "lights": [ { "position": [0, 1.5, 0], "color": "#FFB36B", "range": 5, "intensity": 1.5 } ] }
//
// "color" is a slot (wood, darkWood, metal, cloth, stone, glass, chosen) or "#RRGGBB". Sizes are
// metres; rotations Euler degrees. Only "parts" (at least one), each part's "shape" and "size" are
// required. Any other key is refused, so that a misspelt key does not pass unnoticed.
// Errors are ModelError with a message naming the file and the part, such as
//   data/models/table.json: part 3 ("leg"): unknown shape "cube"
class ModelLoader {
 public:
  // `name` is the model's name; `file` labels messages.
  static ModelDefinition Parse(std::string_view text, const std::string& name, const std::string& file);
  static ModelDefinition Load(const std::filesystem::path& path);
  // A palette file: { "wood": "#A06B3A", ... } for any of the slots; missing slots keep the defaults.
  static ModelPalette ParsePalette(std::string_view text, const std::string& file);
};

}  // namespace engine
