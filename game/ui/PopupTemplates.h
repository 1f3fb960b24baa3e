#pragma once

#include <functional>
#include <string>

#include "engine/core/Runtime.h"

namespace engine {
class UiContext;
}

// The templates of the popups, drawn with the interface toolkit in the game's look (a dark backdrop,
// a parchment panel, plaque buttons). They stand where the catalogue holds popup templates.
namespace PopupTemplates {

// Built with the installed interface context (GameServices::ui).
const engine::Prefab& MessagePopup();
const engine::Prefab& AreYouSurePopup();

// Screens of their own that register their template here when they are built; empty templates
// until then.
engine::Prefab& SettingsPopup();
engine::Prefab& LoadGamePopup();

}  // namespace PopupTemplates
