#pragma once

// What the quests screen asks of the tavern scene: the search for a free dock an elite hire needs, the
// staff portrait card of a reward row (drawn by the staff screens), and the tutorial's pointer. The
// tavern scene's adapter answers it over TavernController as a component on the hub's object; the
// screen keeps it through a weak reference (QuestsSceneRef). Main thread only.

#include "engine/core/ComponentRef.h"
#include "engine/core/Object.h"
#include "game/core/TavernData.h"

class StaffDockSearch;
class TutorialController;

class IQuestsScene {
 public:
  // The hub's search for the first free dock a new hire can reach; none in a scene without it.
  virtual StaffDockSearch* DockSearch() const = 0;
  // Puts the employee's portrait card into `slot` (stretched over it), without background clicks,
  // experience or mood.
  virtual void ShowStaffPortrait(engine::Object& slot, const TavernData::StaffInfo& staffInfo) = 0;
  // The scene's tutorial controller; none without it.
  virtual TutorialController* Tutorial() = 0;

 protected:
  ~IQuestsScene() = default;
};

using QuestsSceneRef = engine::ComponentRef<IQuestsScene>;
