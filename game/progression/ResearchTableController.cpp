/*
 * Fills in the parts of the research desk that the template left empty, then shows, hides, turns
 * and lights the dock points where a scientist can be placed. EnsureParts runs from Awake, and the
 * dock methods simply walk the scientistDocks list it leaves behind. A dock made here starts
 * hidden with its glow off.
 */
#include "game/progression/ResearchTableController.h"

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderScene.h"
#include "game/characters/service/ServiceLooks.h"

engine::Vec3 ResearchTableController::SittingPos() const {
  // Without a chair the sitter is placed at the table's own position.
  const engine::Object* c = chair.get();
  if (!c) return transform().position();
  return c->transform().position() + c->transform().forward() * 0.5f;
}

void ResearchTableController::EnsureParts() {
  if (!desk) desk = &runtime().CreateObject("Desk", &object());
  if (!chair) {
    engine::Object& c = runtime().CreateObject("Chair", &object());
    c.transform().set_localPosition(engine::Vec3(0.0f, 0.0f, -0.9f));
    chair = &c;
  }
  // The book hangs under the desk, so the desk has to exist before this step; the 0.8 height is
  // measured from the desk.
  if (!bookOnDesk) {
    engine::Object& b = runtime().CreateObject("BookOnDesk", desk.get());
    b.transform().set_localPosition(engine::Vec3(0.0f, 0.8f, 0.0f));
    b.SetActive(false);
    bookOnDesk = &b;
  }
  // Docks set by the template are kept as they are; only an empty list gets this one made dock.
  if (scientistDocks.empty()) {
    const ServiceLooks* looks = ServiceLooks::Find(runtime());
    engine::Object& dock = runtime().CreateObject("ScientistDock", &object());
    dock.transform().set_localPosition(engine::Vec3(0.8f, 0.0f, -0.9f));
    engine::Object& figurine = runtime().CreateObject("Marker", &dock);
    figurine.transform().set_localPosition(engine::Vec3(0.0f, 0.05f, 0.0f));
    ServiceLooks::AddShape(figurine, looks, ServiceLooks::Cylinder, engine::Color(0.95f, 0.8f, 0.3f), "Disc")
        .transform()
        .set_localScale(engine::Vec3(0.6f, 0.02f, 0.6f));
    engine::Object& effect = runtime().CreateObject("Effect", &figurine);
    ServiceLooks::AddShape(effect, looks, ServiceLooks::Cylinder, engine::Color(1.0f, 0.95f, 0.6f), "Glow")
        .transform()
        .set_localScale(engine::Vec3(0.8f, 0.01f, 0.8f));
    effect.SetActive(false);
    dock.SetActive(false);
    scientistDocks.emplace_back(&dock);
  }
}

void ResearchTableController::ShowAll() {
  for (const auto& dock : scientistDocks) {
    if (dock) dock->SetActive(true);
  }
  // Runs on each show, so a glow left on before hiding does not come back with the docks.
  TurnOffVfx();
}

void ResearchTableController::HideAll() {
  for (const auto& dock : scientistDocks) {
    if (dock) dock->SetActive(false);
  }
}

void ResearchTableController::RotateAllTowardsCamera() {
  // With neither camera present the docks turn towards the world origin.
  engine::Vec3 camera(0.0f);
  if (const engine::Object* c = mainCamera.get()) {
    camera = c->transform().position();
  } else if (const engine::Camera* main = runtime().renderScene().mainCamera()) {
    camera = main->transform().position();
  }
  for (const auto& dock : scientistDocks)
    RotateDockTowards(dock.get(), camera);
}

void ResearchTableController::TurnOnVfx(TavernData::StaffType staffType) {
  // A request for any other staff type changes nothing, not even a glow that is already on.
  if (staffType != TavernData::StaffType::Scientist) return;
  for (const auto& dock : scientistDocks)
    SetDockEffect(dock.get(), true);
}

void ResearchTableController::TurnOffVfx() {
  for (const auto& dock : scientistDocks)
    SetDockEffect(dock.get(), false);
}
