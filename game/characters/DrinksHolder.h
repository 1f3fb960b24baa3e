#pragma once

// The drinks on the table in front of one seat place: one drink object per drink a customer may have.
// Customers and waitresses show, fill and hide them.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/characters/service/DrinkController.h"

class DrinksHolder : public engine::Component {
 public:
  static constexpr int DefaultMugs = 3;

  // Set with the template; DefaultMugs made at Awake when empty.
  std::vector<engine::Handle<DrinkController>> mugs;
  int MugsCount() const { return static_cast<int>(mugs.size()); }

  bool AreAnyMugsActive() const;
  void DisableAllMugs();
  // Redraws mug id with its own drink type.
  void FillMug(int id, bool isFull);
  // One of the hidden mugs, chosen uniformly, shown full with the drink; its index. The caller makes
  // sure a hidden mug exists (-1 otherwise).
  int SetRandomMugActive(DrinkType drinkType);
  // Shown empty with the drink type, or hidden.
  void SetMugActive(int id, bool isActive, DrinkType drinkType);
  DrinkType GetDrinkType(int mugId) const;

 protected:
  void Awake() override;
};
