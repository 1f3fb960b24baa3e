#pragma once

#include "engine/core/Runtime.h"

// The templates of the guard screens and tiles, drawn with the interface toolkit in the game's look.
// Built with the installed interface context (GameServices::ui).
namespace GuardScreenTemplates {

const engine::Prefab& HireGuardPopup();
const engine::Prefab& GuardInfoPopup();
// The guard's tile of the roster: the figure at the left, the name beside it.
const engine::Prefab& GuardCard();
// A candidate's tile of the hire screen: the whole figure, the name under it.
const engine::Prefab& GuardCandidateCard();

}  // namespace GuardScreenTemplates
