#pragma once

// The on-screen keys of a touch screen (ButtonPanel) on a canvas of their own above the HUD and the
// popups, as keys work whatever is open: the movement pad at the lower left, the rotation pad and the
// camera-height slider at the lower right, floor, Escape and zoom keys above the movement pad, and the
// prop rotation keys, shown only in the build modes, above the slider.

namespace engine {
class Object;
class Runtime;
}  // namespace engine
class ButtonPanel;

// Builds the panel, unless one exists; the slider lifts `mainCamera` (may be none).
ButtonPanel* BuildButtonPanel(engine::Runtime& runtime, engine::Object* mainCamera);
