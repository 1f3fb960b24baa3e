/*
 * Keeps a seat's mugs as a fixed set of objects that are shown and hidden instead of being made
 * and destroyed. Awake makes the default ones if the template brought none. A mug's index in the
 * list is its id: SetRandomMugActive returns one, and the other methods take it to fill, hide or
 * query that mug. Ids out of range and mugs whose object is gone are ignored.
 */
#include "game/characters/DrinksHolder.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/math/Random.h"

void DrinksHolder::Awake() {
  if (!mugs.empty()) return;
  for (int i = 0; i < DefaultMugs; ++i) {
    engine::Object& o = runtime().CreateObject("Mug " + std::to_string(i), &object());
    // For mugs 0, 1 and 2 this gives x of -0.12, 0 and 0.12, with the middle one 0.04 forward, so
    // they stand in a shallow triangle.
    o.transform().set_localPosition(
        engine::Vec3(0.12f * static_cast<float>(i - 1), 0.0f, 0.04f * static_cast<float>(i % 2)));
    mugs.push_back(&o.AddComponent<DrinkController>());
    // New mugs start hidden, since SetRandomMugActive chooses only among hidden ones.
    o.SetActive(false);
  }
}

bool DrinksHolder::AreAnyMugsActive() const {
  for (const auto& mug : mugs) {
    if (mug && mug->object().activeSelf()) return true;
  }
  return false;
}

void DrinksHolder::DisableAllMugs() {
  for (const auto& mug : mugs) {
    if (mug) mug->object().SetActive(false);
  }
}

void DrinksHolder::FillMug(int id, bool isFull) {
  if (id < 0 || id >= MugsCount()) return;
  if (DrinkController* mug = mugs[static_cast<std::size_t>(id)].get())
    mug->SetData(mug->drinkType(), isFull, false);
}

int DrinksHolder::SetRandomMugActive(DrinkType drinkType) {
  std::vector<int> hidden;
  for (int i = 0; i < MugsCount(); ++i) {
    const DrinkController* mug = mugs[static_cast<std::size_t>(i)].get();
    if (mug && !mug->object().activeSelf()) hidden.push_back(i);
  }
  if (hidden.empty()) return -1;
  // The draw is over the hidden list and not over the ids: with mugs 0 and 2 hidden, a draw of 1
  // yields id 2.
  const int id =
      hidden[static_cast<std::size_t>(runtime().random().Range(0, static_cast<int>(hidden.size())))];
  DrinkController& mug = *mugs[static_cast<std::size_t>(id)];
  mug.object().SetActive(true);
  mug.SetData(drinkType, true, false);
  return id;
}

void DrinksHolder::SetMugActive(int id, bool isActive, DrinkType drinkType) {
  if (id < 0 || id >= MugsCount()) return;
  DrinkController* mug = mugs[static_cast<std::size_t>(id)].get();
  if (!mug) return;
  mug->object().SetActive(isActive);
  // Hiding leaves the drink data as it was, so GetDrinkType still reports the last drink of a
  // hidden mug.
  if (isActive) mug->SetData(drinkType, false, false);
}

DrinkType DrinksHolder::GetDrinkType(int mugId) const {
  if (mugId < 0 || mugId >= MugsCount()) return DrinkType::None;
  const DrinkController* mug = mugs[static_cast<std::size_t>(mugId)].get();
  return mug ? mug->drinkType() : DrinkType::None;
}
