/*
 * Fills the interface's hooks with ones that reach the input backend and SDL's clipboard, or
 * resets them to a clipboard kept in memory.
 */
#include "engine/platform/sdl/SdlUiHooks.h"

#include <SDL.h>

#include <memory>
#include <string>
#include <utility>

#include "engine/input/InputBackend.h"
#include "engine/ui/UiContext.h"

namespace engine {

void ConnectUiToSdl(UiContext& ui, InputBackend& input, std::function<bool()> pointerTaken) {
  ui.startTextInput = [&input](const Rect& field) { input.StartTextInput(field.min(), field.size()); };
  ui.stopTextInput = [&input] { input.StopTextInput(); };
  ui.getClipboard = [] {
    std::string text;
    // SDL hands over ownership of the text, so it is copied and then freed with SDL_free.
    if (char* c = SDL_GetClipboardText()) {
      text = c;
      SDL_free(c);
    }
    return text;
  };
  ui.setClipboard = [](std::string_view text) { SDL_SetClipboardText(std::string(text).c_str()); };
  ui.pointerTaken = std::move(pointerTaken);
}

void DisconnectUiFromSdl(UiContext& ui) {
  // Both clipboard hooks share this string, which lives as long as either of them.
  auto kept = std::make_shared<std::string>();
  ui.startTextInput = nullptr;
  ui.stopTextInput = nullptr;
  ui.getClipboard = [kept] { return *kept; };
  ui.setClipboard = [kept](std::string_view text) { *kept = text; };
  ui.pointerTaken = nullptr;
}

}  // namespace engine
