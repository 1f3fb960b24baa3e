#pragma once

#include "engine/core/Runtime.h"

// The templates of the quests screen, drawn with the interface toolkit in the game's look. Built with
// the installed interface context (GameServices::ui).
namespace QuestScreenTemplates {

// Registers the screen into PopupTemplates::QuestsPopup and returns it.
const engine::Prefab& QuestsPopup();
// The reward rows of the five kinds, 140 x 230, and the flying quest-point token.
const engine::Prefab& CoinRow();
const engine::Prefab& FoodRow();
const engine::Prefab& PropRow();
const engine::Prefab& TileRow();
const engine::Prefab& StaffRow();
const engine::Prefab& QuestPointToken();

}  // namespace QuestScreenTemplates
