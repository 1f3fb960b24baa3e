#pragma once

namespace engine {
class ModelLibrary;
class Runtime;
struct FigureKit;
}  // namespace engine

// A corner of a tavern built from the example models, shown until the game's own scenes exist: a
// table with chairs and guests, a bar counter with barrels and a barkeeper, lamps, a walking waitress.
void BuildPreviewScene(engine::Runtime& runtime, engine::ModelLibrary& models, const engine::FigureKit& kit);
