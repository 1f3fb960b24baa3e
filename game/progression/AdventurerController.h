#pragma once

// One of the day's adventurers: walks in from the road to a chair of the adventurers' table, sits
// down, and when sent on an adventure, at the day's end or when the table is moved or sold stands up
// and walks back to the road, where it goes on as a passer-by. A seated figure leaves only once the
// entrance can be reached; sent away by force it leaves at once, angry.

#include <functional>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/characters/agents/AiAgentBase.h"
#include "game/core/AdventuresModel.h"
#include "game/progression/IAdventurerScene.h"

namespace engine {
class Runtime;
}

class AdventurerTableController;

class AdventurerController : public AiAgentBase {
 public:
  // ---- Set with the template ---------------------------------------------------------------------
  engine::Handle<engine::Object> angryFace;

  engine::Handle<engine::Object> chair;
  engine::Vec3 animStartPos{0.0f, 0.0f, 0.0f};
  bool hasSitDown = false;
  bool isSitting = false;
  bool hasLeft = false;
  AdventurerSceneRef tavernController;
  Adventurer adventurerData;
  engine::Handle<AdventurerTableController> adventurerTable;
  int chairIndex = -1;
  std::function<void(int)> onDestroyCallback;

  int Id() const { return adventurerData.Id; }

  // The figure of an adventurer at a point, its looks drawn from the adventurer's seed (so that it
  // matches the portrait), with its walking animator and its angry face.
  static AdventurerController& Create(engine::Runtime& runtime, const Adventurer& adventurer,
                                      const engine::Vec3& position);

  void Setup(IAdventurerScene* tavernController, const Adventurer& adventurer,
             AdventurerTableController* table, int chairIndex, std::function<void(int)> onDestroyCallback);
  // Walks to the point beside the chair, where the sit-down starts.
  void SetDestination(engine::Object& chair);
  // Once only: frees the chair and leaves; the angry face shows exactly when forced.
  void StandUp(bool isForced);

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  engine::Routine SitDown();
  engine::Routine StandUpRoutine(bool isForced);
  bool CanReachEntrance() const;

  engine::RoutineHandle sitRoutine_;
  engine::RoutineHandle standRoutine_;
  bool angryShown_ = false;
};
