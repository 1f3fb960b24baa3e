#include "game/progression/ResearchTableController.h"

#include "engine/core/Runtime.h"

engine::Vec3 ResearchTableController::SittingPos() const {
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
  if (!bookOnDesk) {
    engine::Object& b = runtime().CreateObject("BookOnDesk", desk.get());
    b.transform().set_localPosition(engine::Vec3(0.0f, 0.8f, 0.0f));
    b.SetActive(false);
    bookOnDesk = &b;
  }
  if (scientistDocks.empty()) {
    engine::Object& dock = runtime().CreateObject("ScientistDock", &object());
    dock.transform().set_localPosition(engine::Vec3(0.8f, 0.0f, -0.9f));
    scientistDocks.emplace_back(&dock);
  }
}

void ResearchTableController::ShowAll() {
  docksShown_ = true;
}

void ResearchTableController::HideAll() {
  docksShown_ = false;
  vfxOn_ = false;
}

void ResearchTableController::TurnOnVfx(TavernData::StaffType staffType) {
  vfxOn_ = staffType == TavernData::StaffType::Scientist;
}

void ResearchTableController::TurnOffVfx() {
  vfxOn_ = false;
}
