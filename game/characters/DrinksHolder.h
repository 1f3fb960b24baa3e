#pragma once

// A tray of mugs carried by a waitress, or the mugs a customer leaves on a table.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/characters/DrinkController.h"

class DrinksHolder : public engine::Component {
 public:
  std::vector<engine::Handle<DrinkController>> mugs;

  int MugsCount() const { return static_cast<int>(mugs.size()); }
  void DisableAllMugs() {
    for (auto& m : mugs) {
      if (m) m->object().SetActive(false);
    }
  }
  void SetMugActive(int id, bool isActive, DrinkType drinkType) {
    DrinkController* mug = Mug(id);
    if (!mug) return;
    mug->object().SetActive(isActive);
    mug->drinkType = drinkType;
  }
  void FillMug(int id, bool isFull) {
    if (DrinkController* mug = Mug(id)) mug->isFull = isFull;
  }
  DrinkType GetDrinkType(int mugId) const {
    const DrinkController* mug = Mug(mugId);
    return mug ? mug->drinkType : DrinkType::None;
  }

 private:
  DrinkController* Mug(int id) const {
    return id >= 0 && id < MugsCount() ? mugs[static_cast<std::size_t>(id)].get() : nullptr;
  }
};
