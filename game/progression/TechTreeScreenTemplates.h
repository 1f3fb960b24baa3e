#pragma once

#include "engine/core/Runtime.h"
#include "game/core/AllSavableModels.h"

class TechTreeRenderer;

// The templates of the research screens, one per tavern type, each laid out from that type's tree
// file when it is built. Built with the installed interface context (GameServices::ui).
namespace TechTreeScreenTemplates {

// Throws std::invalid_argument for a tavern type without a research screen.
const engine::Prefab& TechTreePopup(AllSavableModels::TavernType tavernType);
// A node view under `container`: 124 x 86, anchored at the container's left middle.
TechTreeRenderer& NodeView(engine::Object& container);

}  // namespace TechTreeScreenTemplates
