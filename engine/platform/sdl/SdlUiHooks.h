#pragma once

#include <functional>

namespace engine {

class InputBackend;
class UiContext;

// Connects the interface to the window system: typed text is on while an input field has the
// focus (the input method's window beside the field), copy and paste use the system clipboard, and
// `pointerTaken` (the developer overlay's wantsPointer) keeps the pointer from the interface and the
// game. The input backend must outlive the hooks' use; DisconnectUiFromSdl puts the defaults back.
void ConnectUiToSdl(UiContext& ui, InputBackend& input, std::function<bool()> pointerTaken = {});
void DisconnectUiFromSdl(UiContext& ui);

}  // namespace engine
