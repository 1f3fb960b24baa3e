#pragma once

// One member of a booked band: walks in from the entrance to its place on the podium, turns to the
// room and plays until the day ends, then walks out to the road. Not an employee: no record, no orders.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/characters/agents/AiAgentBase.h"
#include "game/core/MusicianSchedule.h"
#include "game/staff/IStaffScene.h"

class MusiciansPodiumController;

class MusicianController : public AiAgentBase {
 public:
  // ---- Set with the template ---------------------------------------------------------------------
  engine::Handle<engine::Object> angryFace;
  engine::Handle<engine::Object> lute0, lute1, recorder, violin, violinStick;
  engine::Handle<engine::Object> drum, drumSeat;

  bool isStandingOnPodium = false;
  bool hasLeft = false;
  StaffSceneRef tavernController;
  MusicianInfo musicianInfo;
  engine::Handle<MusiciansPodiumController> musicianPodium;
  std::function<void(int)> onDestroyCallback;
  engine::Vec3 savedPodiumPosition{0.0f, 0.0f, 0.0f};

  int Id() const { return musicianInfo.Id; }
  int PodiumId() const;
  // What it plays now ("Guitar", "Pipe", "Drums", "Violin"), empty when not playing; for the figure.
  const std::string& Playing() const { return playing_; }

  void Setup(IStaffScene* tavernController, const MusicianInfo& info, MusiciansPodiumController* podium,
             std::function<void(int)> onDestroyCallback);
  void SetDestinationToPodium();
  void DisableAllProps();
  void StartPlayingMusic();
  void StandUp(bool isForced);
  void RecalculateRoute();

  engine::Routine StandOnPodium();
  engine::Routine LeavePodium(bool isForced);
  engine::Routine WaitForDestroy();

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  void StopOwnRoutines();
  engine::Object* SpawnPoint() const;

  engine::RoutineHandle standRoutine_;
  engine::RoutineHandle leaveRoutine_;
  std::string playing_;
};
