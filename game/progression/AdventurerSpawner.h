#pragma once

// Brings the day's adventurers: each morning they walk in from the road to the adventurers' table,
// one per chair; they leave when sent on an adventure, at the day's end, or when the table is moved or
// sold, and go on along the road as passers-by. One per tavern scene, driven by the hub.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "game/core/AdventuresModel.h"
#include "game/progression/IAdventurerScene.h"

class AdventurerController;
class AdventurerTableController;
class CustomerWalkPath;

class AdventurerSpawner : public engine::Component {
 public:
  AdventurerSceneRef tavernController;
  CustomerWalkPath* customerWalkPath = nullptr;
  engine::Vec3 tablePosOnEnterBuildMode{0.0f, 0.0f, 0.0f};
  std::vector<engine::Handle<AdventurerController>> InstantiatedAdventurers;

  virtual void Init(IAdventurerScene* tavernController);
  // Dismisses yesterday's figures and, on a business day with a table, brings today's.
  virtual void OnNewDayStarted();
  virtual void Tick();
  virtual void OnEnterBuildMode();
  virtual void OnExitBuildMode();
  // Every figure stands up; with shouldDeleteFromModel none of today's adventurers can be sent any more.
  virtual void SendAllAdventurersHome(bool shouldDeleteFromModel, bool isForced);
  // The figures of adventurers that are no longer today's (sent on an adventure) leave, not forced.
  void OnAdventureStarted();
  void SpawnAdventurer(const Adventurer& adventurer, AdventurerTableController& table);
  // The figure goes on along the road as a passer-by; it is not destroyed.
  void DestroyAdventurer(int id);
  void DestroyAllAdventurers();
};
