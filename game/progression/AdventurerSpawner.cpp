/*
 * Keeps figures in step with the day's adventurers in the model: a new day clears the old figures
 * and gives each adventurer a free chair, and later events make figures stand up. Leaving has two
 * stages: StandUp starts it, and the callback handed over in Setup ends in DestroyAdventurer,
 * which takes the figure off the list. Init has to come first, since without a scene there is no
 * table and nobody is spawned. The list holds handles, so each loop skips figures that no longer
 * exist.
 */
#include "game/progression/AdventurerSpawner.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/math/Random.h"
#include "game/characters/CustomerWalkPath.h"
#include "game/core/StructureModel.h"
#include "game/core/TimeModel.h"
#include "game/progression/AdventurerController.h"
#include "game/progression/AdventurerTableController.h"

void AdventurerSpawner::Init(IAdventurerScene* scene) {
  tavernController = engine::ComponentRefOf(scene);
  customerWalkPath = scene ? scene->CustomerPath() : nullptr;
}

void AdventurerSpawner::OnNewDayStarted() {
  // Comes before the early return, so yesterday's figures go even on a day without a table, and
  // their chairs are free again before new ones are drawn.
  DestroyAllAdventurers();
  const TimeModel* clock = TimeModel::I();
  const IAdventurerScene* scene = tavernController.get();
  AdventurerTableController* table = scene ? scene->InstantiatedAdventurerTable() : nullptr;
  const AdventuresModel* adventures = AdventuresModel::I();
  if ((clock && clock->IsDayEnded) || !table || !adventures) return;
  // A copy: spawning does not change the model, but the walk stays safe from any listener.
  const std::vector<Adventurer> today = adventures->Adventurers;
  for (const Adventurer& adventurer : today)
    SpawnAdventurer(adventurer, *table);
}

void AdventurerSpawner::SpawnAdventurer(const Adventurer& adventurer, AdventurerTableController& table) {
  // With all eight chairs taken this is -1: the adventurer gets no figure but stays in the model.
  const int chair = table.GetFreeChairIndex();
  if (chair < 0) return;
  engine::Object* seat = table.Chairs()[static_cast<std::size_t>(chair)].get();
  if (!seat) return;
  IAdventurerScene* scene = tavernController.get();
  engine::Object* spawn = scene ? scene->SpawnPoint() : nullptr;
  // A random point within 3 units of the spawn point, its y used as world z: (0.5, -0.2) from the
  // circle shifts the figure by 1.5 in x and -0.6 in z.
  const engine::Vec2 r = runtime().random().insideUnitCircle() * 3.0f;
  const engine::Vec3 position =
      (spawn ? spawn->transform().position() : engine::Vec3(0.0f)) + engine::Vec3(r.x, 0.0f, r.y);
  AdventurerController& figure = AdventurerController::Create(runtime(), adventurer, position);
  figure.Setup(scene, adventurer, &table, chair, [this](int id) { DestroyAdventurer(id); });
  // Taken before the loop reaches the next adventurer, who could otherwise draw the same chair.
  table.OccupyChair(chair);
  figure.SetDestination(*seat);
  InstantiatedAdventurers.emplace_back(&figure);
}

void AdventurerSpawner::Tick() {
  // Runs on every tick once the day has ended; StandUp acts only once per figure, so the repeats
  // change nothing.
  if (const TimeModel* clock = TimeModel::I(); clock && clock->IsDayEnded)
    SendAllAdventurersHome(false, false);
}

void AdventurerSpawner::SendAllAdventurersHome(bool shouldDeleteFromModel, bool isForced) {
  // A copy: a figure may reach the road and leave the list while others stand up.
  const std::vector<engine::Handle<AdventurerController>> figures = InstantiatedAdventurers;
  for (const auto& figure : figures) {
    if (AdventurerController* f = figure.get()) f->StandUp(isForced);
  }
  if (shouldDeleteFromModel) {
    if (AdventuresModel* adventures = AdventuresModel::I()) adventures->Adventurers.clear();
  }
}

void AdventurerSpawner::OnAdventureStarted() {
  const AdventuresModel* adventures = AdventuresModel::I();
  if (!adventures) return;
  const std::vector<engine::Handle<AdventurerController>> figures = InstantiatedAdventurers;
  for (const auto& figure : figures) {
    AdventurerController* f = figure.get();
    if (!f) continue;
    // Relies on the model being updated first: with 1, 2 and 3 at the table and 2 sent off, the
    // list holds 1 and 3, so only figure 2 stands up.
    const bool stillToday = std::any_of(adventures->Adventurers.begin(), adventures->Adventurers.end(),
                                        [f](const Adventurer& a) { return a.Id == f->Id(); });
    if (!stillToday) f->StandUp(false);
  }
}

void AdventurerSpawner::DestroyAdventurer(int id) {
  auto it = std::find_if(InstantiatedAdventurers.begin(), InstantiatedAdventurers.end(),
                         [id](const engine::Handle<AdventurerController>& a) { return a && a->Id() == id; });
  if (it == InstantiatedAdventurers.end()) return;
  // Fetched before the erase, which invalidates the iterator.
  AdventurerController* figure = it->get();
  InstantiatedAdventurers.erase(it);
  if (customerWalkPath) {
    customerWalkPath->AddNewPuppet(*figure);
  } else {
    runtime().Destroy(figure->object());
  }
}

void AdventurerSpawner::DestroyAllAdventurers() {
  for (const auto& figure : InstantiatedAdventurers) {
    AdventurerController* f = figure.get();
    if (!f) continue;
    // A figure still seated frees its chair, or the next morning's adventurers would find none.
    if (AdventurerTableController* table = f->adventurerTable.get(); table && !f->hasLeft)
      table->FreeChair(f->chairIndex);
    runtime().Destroy(f->object());
  }
  InstantiatedAdventurers.clear();
}

void AdventurerSpawner::OnEnterBuildMode() {
  const IAdventurerScene* scene = tavernController.get();
  if (const AdventurerTableController* table = scene ? scene->InstantiatedAdventurerTable() : nullptr)
    tablePosOnEnterBuildMode = table->transform().position();
}

void AdventurerSpawner::OnExitBuildMode() {
  const IAdventurerScene* scene = tavernController.get();
  const AdventurerTableController* table = scene ? scene->InstantiatedAdventurerTable() : nullptr;
  // The position is compared with the one stored on entering build mode, with 0.01 as the
  // tolerance. A moved table sends everyone off by force and empties the model's list too.
  if (table && !StructureModel::AreClose(table->transform().position(), tablePosOnEnterBuildMode, 0.01f))
    SendAllAdventurersHome(true, true);
}
