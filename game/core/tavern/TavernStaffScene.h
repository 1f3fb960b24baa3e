#pragma once

// The tavern scene as the staff see it: a component beside the scene hub that answers IStaffScene from
// TavernController and its environment. Without the hub every answer is none or empty.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/staff/IStaffScene.h"

class TavernController;

class TavernStaffScene : public engine::Component, public IStaffScene {
 public:
  engine::Handle<TavernController> tavern;

  engine::Object* SpawnPoint() const override;
  CustomerWalkPath* CustomerPath() const override;
  engine::Component* AgentScene() const override;
  bool IsInDinningRoomMode() const override;
  PropController* FakePropBeingMoved() const override;
  std::span<PropController* const> InstantiatedProps() const override;
  std::span<BarController* const> InstantiatedBars() const override;
  std::span<KitchenProp* const> InstantiatedCounters() const override;
  std::span<MusiciansPodiumController* const> InstantiatedMusicianPodiums() const override;
  PropController* GetPropController(int propId) const override;
  StaffDockSearch* DockSearch() const override;
};
