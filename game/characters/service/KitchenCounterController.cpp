/*
 * Equips the kitchen counter with standing places for chefs and waitresses and with a station for
 * finished dishes, then shows, hides and turns those places on request. SetupTemplate creates only
 * what the template lacks, checking the chef docks, the waitress docks and the station separately.
 * The remaining methods walk the two dock lists, so a dock added to either list is handled without
 * further changes.
 */
#include "game/characters/service/KitchenCounterController.h"

#include "engine/core/Runtime.h"
#include "game/characters/service/FoodsReadyStation.h"
#include "game/characters/service/ServiceLooks.h"

namespace {

using engine::Color;
using engine::Vec3;

// Builds a dock as nested objects, so that moving or hiding the dock carries its marker and shapes
// along.
engine::Object& MakeDock(engine::Object& parent, const ServiceLooks* looks, const Vec3& localPosition,
                         const char* name) {
  engine::Object& dock = parent.runtime().CreateObject(name, &parent);
  dock.transform().set_localPosition(localPosition);
  engine::Object& marker = parent.runtime().CreateObject("Marker", &dock);
  marker.transform().set_localPosition(Vec3(0.0f, 0.05f, 0.0f));
  ServiceLooks::AddShape(marker, looks, ServiceLooks::Cylinder, Color(0.95f, 0.8f, 0.3f), "Disc")
      .transform()
      .set_localScale(Vec3(0.6f, 0.02f, 0.6f));
  engine::Object& effect = parent.runtime().CreateObject("Effect", &marker);
  ServiceLooks::AddShape(effect, looks, ServiceLooks::Cylinder, Color(1.0f, 0.95f, 0.6f), "Glow")
      .transform()
      .set_localScale(Vec3(0.8f, 0.01f, 0.8f));
  effect.SetActive(false);
  // A new dock stays hidden until ShowAll.
  dock.SetActive(false);
  return dock;
}

}  // namespace

void KitchenCounterController::SetupTemplate() {
  KitchenProp::SetupTemplate();
  const ServiceLooks* looks = ServiceLooks::Find(runtime());
  // The chef works from the side the model's hands reach from (+z); waitresses wait on the other.
  if (chefDocks.empty()) chefDocks.push_back(&MakeDock(object(), looks, Vec3(0.0f, 0.0f, 1.45f), "ChefDock"));
  if (waitressDocks.empty()) {
    // The two waitress docks stand 1.6 apart, at the same distance from the middle as the chef's
    // but on the opposite side.
    waitressDocks.push_back(&MakeDock(object(), looks, Vec3(-0.8f, 0.0f, -1.45f), "WaitressDock"));
    waitressDocks.push_back(&MakeDock(object(), looks, Vec3(0.8f, 0.0f, -1.45f), "WaitressDock"));
  }
  if (!foodReadyStation) {
    // The station is not initialised here. Its Init must come after the spots below are added,
    // since it sizes its records from them.
    auto& station = runtime().CreateObject("FoodsReadyStation", &object()).AddComponent<FoodsReadyStation>();
    for (engine::Transform* child : transform().children()) {
      // Only direct children of the counter are looked at, and their order becomes the order in
      // which spots are filled.
      if (child->object().name() == "plate") station.emptySpots.push_back(&child->object());
    }
    if (station.emptySpots.empty()) {
      for (int i = 0; i < 4; ++i) {
        engine::Object& spot = runtime().CreateObject("plate", &station.object());
        // Without anchors, four spots form a centred row at x = -0.9, -0.3, 0.3 and 0.9, all at
        // height 0.98.
        spot.transform().set_localPosition(Vec3(-0.9f + 0.6f * static_cast<float>(i), 0.98f, 0.0f));
        station.emptySpots.push_back(&spot);
      }
    }
    foodReadyStation = &station;
  }
}

void KitchenCounterController::ShowAll() {
  for (const auto& dock : chefDocks) {
    if (dock) dock->SetActive(true);
  }
  for (const auto& dock : waitressDocks) {
    if (dock) dock->SetActive(true);
  }
  TurnOffVfx();
}

void KitchenCounterController::HideAll() {
  for (const auto& dock : chefDocks) {
    if (dock) dock->SetActive(false);
  }
  for (const auto& dock : waitressDocks) {
    if (dock) dock->SetActive(false);
  }
}

void KitchenCounterController::RotateAllTowardsCamera() {
  // Without a camera the markers turn towards the world origin.
  const Vec3 camera = mainCamera ? mainCamera->transform().position() : Vec3(0.0f);
  // Hidden docks are turned as well, so they already face the right way when shown.
  for (const auto& dock : chefDocks)
    RotateDockTowards(dock.get(), camera);
  for (const auto& dock : waitressDocks)
    RotateDockTowards(dock.get(), camera);
}

void KitchenCounterController::TurnOnVfx(TavernData::StaffType staffType) {
  // Chefs and waitresses are the only staff with docks here; other types change nothing. The docks
  // of the type not asked for are left as they were.
  if (staffType == TavernData::StaffType::Waitress) {
    for (const auto& dock : waitressDocks)
      SetDockEffect(dock.get(), true);
  } else if (staffType == TavernData::StaffType::Chef) {
    for (const auto& dock : chefDocks)
      SetDockEffect(dock.get(), true);
  }
}

void KitchenCounterController::TurnOffVfx() {
  // No record is kept of which type was highlighted, so both lists are gone through.
  for (const auto& dock : chefDocks)
    SetDockEffect(dock.get(), false);
  for (const auto& dock : waitressDocks)
    SetDockEffect(dock.get(), false);
}
