/*
 * Keeps the list of musicians in step with the day. OnNewDayStarted clears it and spawns the bands
 * whose booking has begun and whose podium exists; Tick sends everyone home once the day has
 * ended. Each musician carries a callback to DestroyMusician, which it calls when its way out is
 * finished. Init has to come first: without a scene no band appears, and without a road leaving
 * musicians are destroyed instead of joining it.
 */
#include "game/staff/MusicianSpawner.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/math/Random.h"
#include "game/characters/CustomerWalkPath.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
#include "game/staff/MusicianController.h"
#include "game/staff/MusiciansPodiumController.h"
#include "game/staff/StaffAgentFactory.h"
#include "game/staff/StaffBase.h"

void MusicianSpawner::Init(IStaffScene* scene) {
  tavernController = engine::ComponentRefOf(scene);
  customerWalkPath = scene ? scene->CustomerPath() : nullptr;
}

void MusicianSpawner::OnNewDayStarted() {
  // Yesterday's leftovers go first, even when the checks below then spawn nobody.
  DestroyAllMusicians();
  if (TimeModel::I()->IsDayEnded) return;
  IStaffScene* scene = tavernController.get();
  if (!scene) return;
  const int today = TimeModel::I()->CurrentDateId;
  // Spawning does not change the bookings, but a copy keeps the walk safe from any listener.
  const std::vector<MusicianSchedule> bookings = TavernModel::I()->ScheduledMusicians;
  for (const MusicianSchedule& booking : bookings) {
    // A booking with StartDate 5 is passed over on day 4 and brings its band from day 5 on.
    if (booking.StartDate > today) continue;
    MusiciansPodiumController* podium = nullptr;
    for (MusiciansPodiumController* p : scene->InstantiatedMusicianPodiums()) {
      if (p && p->Id == booking.PodiumId) {
        podium = p;
        break;
      }
    }
    // A booking whose podium is not among the spawned ones is skipped and stays booked.
    if (!podium) continue;
    for (const MusicianInfo& info : TavernModel::GetMusiciansForBand(booking))
      SpawnMusician(info, *podium);
  }
}

void MusicianSpawner::SpawnMusician(const MusicianInfo& info, MusiciansPodiumController& podium) {
  IStaffScene* scene = tavernController.get();
  engine::Object* spawn = TavernSpawnPoint(scene);
  // Spreads the band on the ground within 3 units of the entrance, so its members do not start on
  // one spot; the circle's y becomes the world's z.
  const engine::Vec2 r = runtime().random().insideUnitCircle() * 3.0f;
  const engine::Vec3 position =
      (spawn ? spawn->transform().position() : engine::Vec3(0.0f)) + engine::Vec3(r.x, 0.0f, r.y);
  MusicianController& musician = StaffAgentFactory::CreateMusician(runtime(), info, position);
  musician.Setup(scene, info, &podium, [this](int id) { DestroyMusician(id); });
  musician.SetDestinationToPodium();
  InstantiatedMusicians.emplace_back(&musician);
}

void MusicianSpawner::Tick() {
  // Repeating this on each tick is harmless, because StandUp ignores a musician that has already
  // left.
  if (TimeModel::I()->IsDayEnded) SendAllMusiciansHome(false);
}

void MusicianSpawner::SendAllMusiciansHome(bool isForced) {
  for (const auto& musician : InstantiatedMusicians) {
    if (MusicianController* m = musician.get()) m->StandUp(isForced);
  }
}

void MusicianSpawner::DestroyMusician(int id) {
  // Handles of musicians already gone are passed over, and an unknown id ends the call without
  // effect.
  auto it = std::find_if(InstantiatedMusicians.begin(), InstantiatedMusicians.end(),
                         [id](const engine::Handle<MusicianController>& m) { return m && m->Id() == id; });
  if (it == InstantiatedMusicians.end()) return;
  MusicianController* musician = it->get();
  // Leaving the list before joining the road keeps DestroyAllMusicians from destroying the walker
  // at the next day start. The pointer is taken beforehand because erase invalidates the iterator.
  InstantiatedMusicians.erase(it);
  if (customerWalkPath) {
    customerWalkPath->AddNewPuppet(*musician);
  } else {
    runtime().Destroy(musician->object());
  }
}

void MusicianSpawner::DestroyAllMusicians() {
  for (const auto& musician : InstantiatedMusicians) {
    if (MusicianController* m = musician.get()) runtime().Destroy(m->object());
  }
  InstantiatedMusicians.clear();
}

void MusicianSpawner::OnExitBuildMode() {
  // Re-planning may hand a musician to the road, which takes it out of the list.
  const std::vector<engine::Handle<MusicianController>> musicians = InstantiatedMusicians;
  for (const auto& musician : musicians) {
    // A handle in the copy can read as none by its turn, hence the check.
    if (MusicianController* m = musician.get()) m->RecalculateRoute();
  }
}
