#pragma once

#include <functional>
#include <string>

#include "engine/core/Runtime.h"

#include "engine/ui/UiTypes.h"

class Popup;

// The templates of the popups, drawn with the interface toolkit in the game's look (a dark backdrop,
// a parchment panel, plaque buttons). They stand where the catalogue holds popup templates.
namespace PopupTemplates {

// The parts every popup has, filled into `popup`'s references: a full-screen backdrop button
// "Background", the safe-area background "SafeBg", the parchment panel "Holder" (centred, of the
// given size) and its close button "CloseButton". Returns the panel, for the popup's own content.
engine::Object& BuildFrame(engine::Object& root, Popup& popup, engine::Vec2 panelSize);

// Built with the installed interface context (GameServices::ui).
const engine::Prefab& MessagePopup();
const engine::Prefab& AreYouSurePopup();

// Screens of their own that register their template here when they are built; empty templates
// until then.
engine::Prefab& SettingsPopup();
engine::Prefab& LoadGamePopup();

}  // namespace PopupTemplates
