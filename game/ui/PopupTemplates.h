#pragma once

#include <functional>
#include <string>
#include <utility>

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

// The build function of a popup template: adds the popup component `P` to the template's root,
// builds its frame (BuildFrame) with a panel of `panelSize`, then calls
// `content(root, popup, panel)` for the popup's own parts.
template <class P, class Content>
std::function<void(engine::Object&)> Framed(engine::Vec2 panelSize, Content content) {
  return [panelSize, content](engine::Object& root) {
    auto& popup = root.AddComponent<P>();
    engine::Object& panel = BuildFrame(root, popup, panelSize);
    content(root, popup, panel);
  };
}

// Registers a screen's popup: gives `slot`, one of the named templates below, a Framed build and
// returns it. The popup kinds are named here so that a kind is known by its name wherever it opens;
// the screen that owns the popup brings the content when it is first asked for its template. A
// template that has a build keeps it: the first registration stays, and a stand-in put there first
// (as tests do) is not replaced.
template <class P, class Content>
const engine::Prefab& Register(engine::Prefab& slot, engine::Vec2 panelSize, Content content) {
  if (!slot.build) slot.build = Framed<P>(panelSize, std::move(content));
  return slot;
}

// Built with the installed interface context (GameServices::ui).
const engine::Prefab& MessagePopup();
const engine::Prefab& AreYouSurePopup();

// Screens of their own register their template here (Register) when they are first asked for it; an
// empty template opens nothing and logs a warning.
engine::Prefab& SettingsPopup();
engine::Prefab& LoadGamePopup();
engine::Prefab& SaveGamePopup();
engine::Prefab& PauseMenuPopup();
engine::Prefab& EnterSaveFileNamePopup();
engine::Prefab& TavernNamePopup();
engine::Prefab& StaffPopup();
engine::Prefab& StaffInfoPopup();
engine::Prefab& HirePopup();
engine::Prefab& GuardInfoPopup();
engine::Prefab& HireGuardPopup();
engine::Prefab& MusiciansPopup();
engine::Prefab& QuestsPopup();
engine::Prefab& TechTreePopup();
engine::Prefab& TechTreePopupWinter();
engine::Prefab& TechTreePopupBeach();
engine::Prefab& WeeklyEventsPopup();
engine::Prefab& PickEventPopup();
engine::Prefab& AdventuresPopup();
engine::Prefab& AdventureStartPopup();
engine::Prefab& RoomInfoPopup();
engine::Prefab& DrinkPricePopup();
engine::Prefab& DrinkRefillPopup();
engine::Prefab& RefillIngredientsPopup();
engine::Prefab& KitchenMenuPopup();
engine::Prefab& GuestsPerDayInfoPopup();
engine::Prefab& AutoRefillPopup();
engine::Prefab& KitchenExplainPopup();
engine::Prefab& HotelExplainPopup();
engine::Prefab& EventsExplainPopup();

// Built here with the installed interface context.
const engine::Prefab& SummaryPopup();
const engine::Prefab& HelpPopup();

}  // namespace PopupTemplates
