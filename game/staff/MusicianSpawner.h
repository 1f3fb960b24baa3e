#pragma once

// Brings the booked bands: at every day start the musicians of the bookings that have begun walk in
// from the entrance to their podiums; at the day's end they are sent home along the road.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/core/MusicianSchedule.h"
#include "game/staff/IStaffScene.h"

class CustomerWalkPath;
class MusicianController;
class MusiciansPodiumController;

class MusicianSpawner : public engine::Component {
 public:
  StaffSceneRef tavernController;
  CustomerWalkPath* customerWalkPath = nullptr;
  std::vector<engine::Handle<MusicianController>> InstantiatedMusicians;

  virtual void Init(IStaffScene* tavernController);
  virtual void OnNewDayStarted();
  virtual void Tick();
  void SendAllMusiciansHome(bool isForced);
  void DestroyMusician(int id);
  void DestroyAllMusicians();
  virtual void OnExitBuildMode();

 private:
  void SpawnMusician(const MusicianInfo& info, MusiciansPodiumController& podium);
};
