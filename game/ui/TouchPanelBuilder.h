#pragma once

// The on-screen keys of a touch screen (ButtonPanel) on a canvas of their own above the HUD and the
// popups, as keys work whatever is open: the movement pad and, beside it, the rotation pad at the lower
// left, floor, Escape and zoom keys above the movement pad, the camera-height slider and the prop
// rotation keys (shown only in the build modes) above the rotation pad.

namespace engine {
class Object;
class Runtime;
}  // namespace engine
class ButtonPanel;

// Builds the panel, unless one exists; the slider lifts `mainCamera` (may be none).
ButtonPanel* BuildButtonPanel(engine::Runtime& runtime, engine::Object* mainCamera);
