/*
 * Gives each musician type a place to stand and turns the stage towards the tables. Awake runs
 * EnsurePlaces, so the places exist before musicians ask for them. Places made there are children
 * of the stage and turn with it when Tick rotates it.
 */
#include "game/staff/MusiciansPodiumController.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Runtime.h"

// Callers get a valid reference or an exception: an unknown type and a place that is missing or
// destroyed throw alike.
engine::Object& MusiciansPodiumController::GetTargetPosition(MusicianType type) const {
  engine::Object* place = nullptr;
  switch (type) {
    case MusicianType::Lute:
      place = lutePosition.get();
      break;
    case MusicianType::Recorder:
      place = recorderPosition.get();
      break;
    case MusicianType::Drum:
      place = drumPosition.get();
      break;
    case MusicianType::Violin:
      place = violinPosition.get();
      break;
    default:
      throw std::out_of_range("type");
  }
  if (!place) throw std::out_of_range("type");
  return *place;
}

void MusiciansPodiumController::Tick(std::span<PropController* const> props) {
  engine::Object* stage = disk.get();
  if (!stage) return;
  const float height = transform().position().y;
  float x = 0.0f;
  float z = 0.0f;
  int count = 0;
  for (const PropController* prop : props) {
    if (!prop || prop->PropType != TavernData::PropType::Table) continue;
    const engine::Vec3 p = prop->transform().position();
    // Leaves out tables on other floors, allowing a height difference below 0.1.
    if (std::abs(p.y - height) >= 0.1f) continue;
    x += p.x;
    z += p.z;
    ++count;
  }
  // With no table on the floor the stage keeps its last rotation, and the division below never
  // meets a zero.
  if (count == 0) return;
  // Tables at x, z of (0, 4) and (4, 8) make the stage aim at (2, 6).
  engine::Vec3 forward = engine::Vec3(x / count, height, z / count) - stage->transform().position();
  // The stage turns about the vertical axis only.
  forward.y = 0.0f;
  // When the mean lies practically on the stage's centre there is no direction to look in.
  if (engine::Vector3::SqrMagnitude(forward) < 1e-8f) return;
  stage->transform().set_rotation(engine::Quaternion::LookRotation(forward));
}

void MusiciansPodiumController::EnsurePlaces() {
  if (!disk) {
    engine::Object& stage = runtime().CreateObject("Disk", &object());
    disk = &stage;
  }
  // The four players stand on the stage's back half, facing its front.
  struct Place {
    engine::Handle<engine::Object>* slot;
    const char* name;
    engine::Vec3 local;
  };
  const Place places[] = {{&lutePosition, "LutePosition", {-0.45f, 0.25f, 0.1f}},
                          {&violinPosition, "ViolinPosition", {0.45f, 0.25f, 0.1f}},
                          {&recorderPosition, "RecorderPosition", {-0.2f, 0.25f, -0.45f}},
                          {&drumPosition, "DrumPosition", {0.25f, 0.25f, -0.45f}}};
  for (const Place& place : places) {
    // Places set by the template stay as they are; only the missing ones are created.
    if (*place.slot) continue;
    engine::Object& o = runtime().CreateObject(place.name, disk.get());
    o.transform().set_localPosition(place.local);
    *place.slot = &o;
  }
}
