#pragma once

#include "engine/core/Runtime.h"

// The templates of the staff screens, drawn with the interface toolkit in the game's look. Built
// with the installed interface context (GameServices::ui).
namespace StaffScreenTemplates {

const engine::Prefab& StaffPopup();
const engine::Prefab& HirePopup();
const engine::Prefab& StaffInfoPopup();
const engine::Prefab& MusiciansPopup();
// A portrait card of the roster, 300 x 94.
const engine::Prefab& StaffCard();

}  // namespace StaffScreenTemplates
