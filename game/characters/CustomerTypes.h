#pragma once

// The kinds of guest and their classes: what statistics, research, quests and parties need to name a
// guest without including the customer. CustomerController::CustomerType names this enum.

#include <string_view>

#include "engine/core/EnumInfo.h"

BRIMWOLD_ENUM(CustomerType, None = 0, Peasant = 1, Blacksmith = 2, Executioner = 3, Knight = 4, King = 5,
              Queen = 6, Wizard = 7, Pirate = 8, Viking = 9, Prince = 10, PeasantRare = 11,
              BlacksmithRare = 12, ExecutionerRare = 13)

// Each type's class; None has none.
class CustomerTypeExtensions {
 public:
  static bool IsCommon(CustomerType type);
  static bool IsRare(CustomerType type);
  static bool IsGold(CustomerType type);
  static bool IsRoyal(CustomerType type);

  // The catalogue's character template of the type: "DefaultCustomer", "ModularCustomer",
  // "FantasyPackCustomer", "PirateCustomer" or "VikingCustomer"; "DefaultCustomer" for values the enum
  // does not name.
  static std::string_view TemplateName(CustomerType type);
};
