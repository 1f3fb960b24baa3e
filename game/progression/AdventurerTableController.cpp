/*
 * Keeps track of which of the eight chairs are taken, builds missing seat points and the icon, and
 * decides each update whether the icon shows. Awake builds the parts before chairs are handed out;
 * a caller then draws a free index, occupies it and later frees it. The draw itself reserves
 * nothing, and the table does not record who holds a chair.
 */
#include "game/progression/AdventurerTableController.h"

#include <cmath>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/math/Random.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/service/ServiceLooks.h"
#include "game/core/AdventuresModel.h"
#include "game/core/TimeModel.h"

namespace {

// Seat points stand this far from the table's middle; the sitter ends 0.4 nearer, on a stool.
constexpr float kChairRadius = 1.95f;
constexpr float kStoolRadius = 1.55f;

bool InRange(int index) {
  return index >= 0 && index < AdventurerTableController::ChairCount;
}

}  // namespace

int AdventurerTableController::GetFreeChairIndex() const {
  // Free indices are packed at the front: with chairs 0 and 3 taken the array starts 1, 2, 4, 5,
  // 6, 7 and count is 6, so a draw of 2 gives chair 4. The draw has to stay below count, as later
  // entries are unset.
  int free[ChairCount];
  int count = 0;
  for (int i = 0; i < ChairCount; ++i) {
    if (!IsTaken[static_cast<std::size_t>(i)]) free[count++] = i;
  }
  if (count == 0) return -1;
  return free[runtime().random().Range(0, count)];
}

void AdventurerTableController::OccupyChair(int index) {
  if (InRange(index)) IsTaken[static_cast<std::size_t>(index)] = true;
}

void AdventurerTableController::FreeChair(int index) {
  // Frees the chair whoever holds it, so a figure that has already left must not free its old
  // index again: someone else may sit there by now.
  if (InRange(index)) IsTaken[static_cast<std::size_t>(index)] = false;
}

bool AdventurerTableController::AnyChairTaken() const {
  for (bool taken : IsTaken)
    if (taken) return true;
  return false;
}

void AdventurerTableController::EnsureChairs() {
  engine::Runtime& rt = runtime();
  const ServiceLooks* looks = ServiceLooks::Find(rt);
  for (int i = 0; i < ChairCount; ++i) {
    auto& slot = chairs[static_cast<std::size_t>(i)];
    // A seat point set by the template is kept and gets no stool here; this also makes a second
    // call add nothing.
    if (slot) continue;
    // Eight chairs share 360 degrees. Chair 2 is at 90 degrees, so out is (1, 0, 0), the seat
    // point lies at x = 1.95 and its yaw of 270 turns it back to the middle.
    const float angle = static_cast<float>(i) * 45.0f;
    const float radians = angle * 3.14159265f / 180.0f;
    const engine::Vec3 out(std::sin(radians), 0.0f, std::cos(radians));
    engine::Object& chair = rt.CreateObject("Chair" + std::to_string(i), &object());
    chair.transform().set_localPosition(out * kChairRadius);
    // Facing the table: forward points to the middle.
    chair.transform().set_localEulerAngles(engine::Vec3(0.0f, angle + 180.0f, 0.0f));
    slot = &chair;
    engine::Object& stool = rt.CreateObject("Stool" + std::to_string(i), &object());
    stool.transform().set_localPosition(out * kStoolRadius);
    auto& seat = ServiceLooks::AddShape(stool, looks, ServiceLooks::Cylinder,
                                        engine::Color(0.42f, 0.27f, 0.14f), "Seat");
    seat.transform().set_localPosition(engine::Vec3(0.0f, 0.22f, 0.0f));
    seat.transform().set_localScale(engine::Vec3(0.42f, 0.44f, 0.42f));
  }
  if (!notificationIcon) {
    engine::Object& icon = rt.CreateObject("AdventureIcon", &object());
    icon.transform().set_localPosition(engine::Vec3(0.0f, 2.6f, 0.0f));
    auto& r =
        ServiceLooks::AddShape(icon, looks, ServiceLooks::Sphere, engine::Color(1.0f, 0.78f, 0.15f), "Icon");
    r.transform().set_localScale(engine::Vec3(0.5f));
    auto& mark =
        ServiceLooks::AddShape(icon, looks, ServiceLooks::Box, engine::Color(0.35f, 0.2f, 0.05f), "Mark");
    mark.transform().set_localPosition(engine::Vec3(0.0f, 0.05f, 0.0f));
    mark.transform().set_localScale(engine::Vec3(0.1f, 0.3f, 0.52f));
    // Hidden until Update finds a reason to show it.
    icon.SetActive(false);
    notificationIcon = &icon;
  }
}

void AdventurerTableController::Update() {
  engine::Object* icon = notificationIcon.get();
  const AdventuresModel* adventures = AdventuresModel::I();
  if (!icon || !adventures) return;
  bool readyToClaim = false;
  for (const AdventureData& adventure : adventures->AdventuresInProgress)
    readyToClaim = readyToClaim || adventure.IsCompleted();
  const TimeModel* clock = TimeModel::I();
  const bool dayEnded = clock && clock->IsDayEnded;
  // A finished adventure shows the icon even after the day's end. Otherwise one unfinished
  // adventure under way is enough to hide it, however many chairs are taken.
  const bool show =
      readyToClaim || (!dayEnded && AnyChairTaken() && adventures->AdventuresInProgress.empty());
  if (icon->activeSelf() != show) icon->SetActive(show);
}
