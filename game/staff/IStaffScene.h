#pragma once

// What the staff (agents, musicians, the docks in the furnishing mode, the staff and hire screens) ask
// of the tavern scene: the entrance and the road, the camera mode, the spawned props they work at, the
// hub's search for a free dock, and the component the agents' visibility test asks. The tavern scene's
// adapter implements it over TavernController as a component on the hub's object; the staff keep it
// through a weak reference (StaffSceneRef), so it reads as none once the scene is gone. Main thread only.

#include <span>

#include "engine/core/Component.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Object.h"

class BarController;
class CustomerWalkPath;
class KitchenProp;
class MusiciansPodiumController;
class PropController;
class StaffDockSearch;

class IStaffScene {
 public:
  // The tavern's entrance (TavernController::SpawnPoint), the road's central point; none without it.
  virtual engine::Object* SpawnPoint() const = 0;
  // The road of passers-by that leaving employees and musicians join; none without the environment.
  virtual CustomerWalkPath* CustomerPath() const = 0;
  // The component the agents' visibility test asks (AiAgentBase::SetAgentScene): the adapter beside the
  // hub that answers it.
  virtual engine::Component* AgentScene() const = 0;
  // The furnishing mode is on: the agents are hidden and the docks show figurines.
  virtual bool IsInDinningRoomMode() const = 0;
  // The shop's preview prop while one is being placed; the docks pick up no figurine meanwhile.
  virtual PropController* FakePropBeingMoved() const = 0;
  // Every spawned prop, the shop's preview included, in spawn order. This span and the three below
  // may change with any call that spawns or destroys a prop.
  virtual std::span<PropController* const> InstantiatedProps() const = 0;
  // The spawned bars, where a bartender finds the bar of its dock.
  virtual std::span<BarController* const> InstantiatedBars() const = 0;
  // The spawned kitchen counters, to which food orders are reported.
  virtual std::span<KitchenProp* const> InstantiatedCounters() const = 0;
  // The spawned podiums, where the booked bands play.
  virtual std::span<MusiciansPodiumController* const> InstantiatedMusicianPodiums() const = 0;
  // The first spawned prop with the id (an employee's dock, a waitress's table); none when there is
  // none.
  virtual PropController* GetPropController(int propId) const = 0;
  // The hub's search for the first free dock a new hire can reach; none in a scene without it.
  virtual StaffDockSearch* DockSearch() const = 0;

 protected:
  ~IStaffScene() = default;
};

// How the staff hold the face: reads as none once the component answering it is destroyed.
using StaffSceneRef = engine::ComponentRef<IStaffScene>;
