/*
 * Builds the working parts of a bar from named anchor children and then switches them on and off
 * as the game state changes. SetupTemplate comes first: it fills the barrel, cauldron, dock and
 * icon members that the other methods use, and records the tavern type. ActivateBarrels and
 * UpdateNotification look the bar up in DrinksModel by Id, while SetLiquid is told what to show.
 * The dock methods work on the waiter docks and the bartender's start point together.
 */
#include "game/characters/service/BarController.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/models/ModelLibrary.h"
#include "game/characters/service/DrinksReadyStation.h"
#include "game/characters/service/ServiceLooks.h"
#include "game/core/DrinksModel.h"
#include "game/core/TavernModel.h"
#include "game/core/VisualSettings.h"

namespace {

using engine::Color;
using engine::Vec3;

// Looks at direct children only and keeps their order, which matters because SetupTemplate pairs
// the nth barrel anchor with the nth hand and with barrel id n. Duplicate names are expected; no
// match gives an empty list.
std::vector<engine::Object*> Anchors(engine::Object& root, const char* name) {
  std::vector<engine::Object*> found;
  for (engine::Transform* child : root.transform().children()) {
    if (child->object().name() == name) found.push_back(&child->object());
  }
  return found;
}

// A dock placement with its marker and the marker's highlight effect.
engine::Object& MakeDock(engine::Object& parent, const ServiceLooks* looks, const Vec3& localPosition,
                         const char* name) {
  engine::Object& dock = parent.runtime().CreateObject(name, &parent);
  dock.transform().set_localPosition(localPosition);
  engine::Object& marker = parent.runtime().CreateObject("Marker", &dock);
  marker.transform().set_localPosition(Vec3(0.0f, 0.05f, 0.0f));
  auto& disc =
      ServiceLooks::AddShape(marker, looks, ServiceLooks::Cylinder, Color(0.95f, 0.8f, 0.3f), "Disc");
  disc.transform().set_localScale(Vec3(0.6f, 0.02f, 0.6f));
  engine::Object& effect = parent.runtime().CreateObject("Effect", &marker);
  auto& glow =
      ServiceLooks::AddShape(effect, looks, ServiceLooks::Cylinder, Color(1.0f, 0.95f, 0.6f), "Glow");
  glow.transform().set_localScale(Vec3(0.8f, 0.01f, 0.8f));
  // Both the effect and the dock start hidden. ShowAll brings out the dock, and the effect waits
  // for TurnOnVfx.
  effect.SetActive(false);
  dock.SetActive(false);
  return dock;
}

// Null means that the id has no model of its own; SetupTemplate then leaves the barrel object
// without one.
const char* BarrelModel(int id) {
  switch (id) {
    case 0:
      return "barrel";
    case 1:
      return "barrel_beer";
    case 2:
      return "barrel_wine";
    case 3:
      return "barrel_lemonade";
    case 4:
      return "barrel_ale";
    default:
      return nullptr;
  }
}

}  // namespace

// Each part is made only when its member is still empty, so parts assigned beforehand are kept and
// a second run adds no duplicates. The order counts: the triple barrel is placed from the
// cauldron, and barrels without an anchor are placed from the triple barrel.
void BarController::SetupTemplate(engine::ModelLibrary* library) {
  engine::Object& root = object();
  engine::Runtime& rt = runtime();
  const ServiceLooks* looks = ServiceLooks::Find(rt);

  const std::vector<engine::Object*> barrelAnchors = Anchors(root, "barrel");
  const std::vector<engine::Object*> hands = Anchors(root, "hand");
  const std::vector<engine::Object*> cauldrons = Anchors(root, "cauldron");
  if (!cauldron) {
    if (!cauldrons.empty()) {
      cauldron = cauldrons[0];
    } else {
      engine::Object& c = rt.CreateObject("cauldron", &root);
      c.transform().set_localPosition(Vec3(-1.45f, 1.05f, 4.6f));
      cauldron = &c;
    }
  }
  if (!tripleBarrel) {
    engine::Object& frame = rt.CreateObject("TripleBarrel", &root);
    // Placed relative to the cauldron, so it follows an anchored one. With the default cauldron at
    // z 4.6 the frame stands at z 3.7.
    frame.transform().set_localPosition(cauldron->transform().localPosition() + Vec3(0.0f, 0.0f, -0.9f));
    if (library && library->Find("barrel_triple")) library->Instantiate(rt, "barrel_triple", &frame);
    tripleBarrel = &frame;
  }
  for (int id = 0; id < BarrelCount; ++id) {
    auto& slot = barrels[static_cast<std::size_t>(id)];
    if (slot) continue;
    engine::Object& b = rt.CreateObject("Barrel " + std::to_string(id), &root);
    // Ids with an anchor take its place; the rest are stacked from the frame in steps of 0.32. Id
    // 5 sits level with the frame, id 6 is 0.32 higher and id 7 is 0.64 higher, so the stacking
    // counts on five barrel anchors.
    if (id < static_cast<int>(barrelAnchors.size())) {
      b.transform().set_localPosition(
          barrelAnchors[static_cast<std::size_t>(id)]->transform().localPosition());
      const Vec3 hand = id < static_cast<int>(hands.size())
                            ? hands[static_cast<std::size_t>(id)]->transform().localPosition()
                            : b.transform().localPosition() + Vec3(0.5f, 0.0f, 0.0f);
      // The offset runs along x only, from the barrel to the hand plus 0.4. Without a hand anchor
      // the hand is taken as 0.5 from the barrel, which gives 0.9, the same as for the stacked
      // barrels.
      offsets[static_cast<std::size_t>(id)] =
          Vec3(hand.x - b.transform().localPosition().x + 0.4f, 0.0f, 0.0f);
    } else {
      // The triple barrel's three drinks, one above the other on its frame.
      b.transform().set_localPosition(tripleBarrel->transform().localPosition() +
                                      Vec3(0.0f, 0.32f * static_cast<float>(id - 5), 0.0f));
      offsets[static_cast<std::size_t>(id)] = Vec3(0.9f, 0.0f, 0.0f);
    }
    // Without a library or a matching model the barrel object still exists, so its position and
    // offset stay usable.
    if (const char* model = BarrelModel(id); model && library && library->Find(model))
      library->Instantiate(rt, model, &b);
    slot = &b;
  }
  if (!startPoint) {
    // Only the first bartender anchor counts; without one the dock stands at the bar's own origin.
    const std::vector<engine::Object*> bartender = Anchors(root, "bartender");
    startPoint =
        &MakeDock(root, looks, bartender.empty() ? Vec3(0.0f) : bartender[0]->transform().localPosition(),
                  "BartenderDock");
  }
  // One dock for each waiter anchor, or a single default one, so the list is never empty after
  // this.
  if (waiterDockPoints.empty()) {
    for (engine::Object* anchor : Anchors(root, "waiter"))
      waiterDockPoints.push_back(&MakeDock(root, looks, anchor->transform().localPosition(), "WaiterDock"));
    if (waiterDockPoints.empty())
      waiterDockPoints.push_back(&MakeDock(root, looks, Vec3(1.85f, 0.0f, 0.0f), "WaiterDock"));
  }
  if (!drinksReadyStation) {
    engine::Object& station = rt.CreateObject("DrinksReadyStation", &root);
    drinksReadyStation = &station.AddComponent<DrinksReadyStation>();
  }
  if (!cauldronLiquid) {
    auto& r = ServiceLooks::AddShape(*cauldron, looks, ServiceLooks::Cylinder, Color(0.4f, 0.25f, 0.15f),
                                     "CauldronLiquid");
    r.transform().set_localScale(Vec3(0.45f, 0.02f, 0.45f));
    cauldronLiquid = &r;
    // Hidden until SetLiquid switches this same object on.
    r.object().SetActive(false);
  }
  if (!notificationIcon) {
    engine::Object& icon = rt.CreateObject("EmptyBarrelIcon", &root);
    icon.transform().set_localPosition(Vec3(0.0f, 3.0f, 0.0f));
    auto& r = ServiceLooks::AddShape(icon, looks, ServiceLooks::Sphere, Color(0.9f, 0.15f, 0.1f), "Icon");
    r.transform().set_localScale(Vec3(0.45f));
    icon.SetActive(false);
    notificationIcon = &icon;
  }
  // A copy taken at setup, which ActivateBarrels uses to look up barrels in the catalogue. Without
  // the saved models it falls back to Base.
  tavernType =
      AllSavableModels::I ? AllSavableModels::I->SelectedTavernType : AllSavableModels::TavernType::Base;
}

// Hides everything first and then shows what is unlocked, so a barrel no longer in the list
// disappears. The early returns therefore leave a bar with the fake id, or one without drinks
// data, with no barrels showing.
void BarController::ActivateBarrels() {
  for (const auto& barrel : barrels) {
    if (barrel) barrel->SetActive(false);
  }
  if (tripleBarrel) tripleBarrel->SetActive(false);
  if (Id == TavernModel::FakePropId) return;
  const DrinksModel* drinks = DrinksModel::I();
  const DrinksModel::BarInfo* bar = drinks ? drinks->GetBarInfo(Id) : nullptr;
  if (!bar) return;
  bool triple = false;
  const VisualSettings* catalogue = VisualSettings::I();
  for (int id : bar->UnlockedBarrels) {
    // The ids come from the model's data and index a fixed array, so those outside it are skipped.
    if (id < 0 || id >= BarrelCount) continue;
    if (engine::Object* barrel = barrels[static_cast<std::size_t>(id)].get()) barrel->SetActive(true);
    // One unlocked barrel marked as triple is enough to show the frame. Without a catalogue entry
    // a barrel is still shown but does not count towards it.
    if (const VisualSettings::BarrelPropInfo* info =
            catalogue ? catalogue->GetBarrelInfo(id, tavernType) : nullptr)
      triple = triple || info->IsTripleBarrel;
  }
  // The barrels are children of the root and not of the frame, so hiding the frame does not hide
  // them.
  if (tripleBarrel) tripleBarrel->SetActive(triple);
}

engine::Vec3 BarController::GetBarrelLocalPosition(int index) const {
  if (index < 0 || index >= BarrelCount || !barrels[static_cast<std::size_t>(index)]) return Vec3(0.0f);
  return barrels[static_cast<std::size_t>(index)]->transform().localPosition();
}

// For a bad index or an empty slot this gives the bar's own world position, where the local
// variant gives zero; both stand for the bar's origin.
engine::Vec3 BarController::GetBarrelWorldPosition(int index) const {
  if (index < 0 || index >= BarrelCount || !barrels[static_cast<std::size_t>(index)])
    return transform().position();
  return barrels[static_cast<std::size_t>(index)]->transform().position();
}

void BarController::SetLiquid(bool isActive, DrinkType drinkType) {
  engine::MeshRenderer* surface = cauldronLiquid.get();
  if (!surface) return;
  surface->object().SetActive(isActive);
  // When switching off, the drink type is ignored and the last liquid stays remembered.
  if (!isActive) return;
  switch (drinkType) {
    case DrinkType::BlackTea:
      liquidTexture_ = LiquidTexture::BlackTea;
      break;
    case DrinkType::FruitTea:
      liquidTexture_ = LiquidTexture::FruitTea;
      break;
    case DrinkType::MulledWine:
      liquidTexture_ = LiquidTexture::Wine;
      break;
    case DrinkType::Coffee:
      liquidTexture_ = LiquidTexture::Coffee;
      break;
    case DrinkType::WarmMilk:
      liquidTexture_ = LiquidTexture::Milk;
      break;
    default:
      // Any other drink leaves the surface visible in the colour it already had.
      return;
  }
  // Indexed by the number of liquidTexture_, so the order here must match the LiquidTexture
  // values, and a new value needs its own entry.
  const engine::Color looks[] = {liquidTextureCoffee,   liquidTextureCoffee,   liquidTextureMilk,
                                 liquidTextureBlackTea, liquidTextureFruitTea, liquidTextureWine};
  surface->set_instanceColor(looks[static_cast<int>(liquidTexture_)]);
}

// The icon shows when at least one drink of the bar is at zero: amounts 5, 0 and 3 show it, 5, 1
// and 3 do not. Outside normal mode, or when the bar has no data, it is hidden.
void BarController::UpdateNotification(bool isNormalMode) {
  if (!notificationIcon) return;
  bool empty = false;
  if (isNormalMode) {
    const DrinksModel* drinks = DrinksModel::I();
    if (const DrinksModel::BarInfo* bar = drinks ? drinks->GetBarInfo(Id) : nullptr) {
      for (const DrinksModel::DrinkInfo& info : bar->DrinkInfos)
        empty = empty || info.Amount == 0;
    }
  }
  // Switches the icon only when its state really changes.
  if (notificationIcon->activeSelf() != empty) notificationIcon->SetActive(empty);
}

IStaffDock::DockFields BarController::GetBartenderDockFields() const {
  return {startPoint};
}

void BarController::ShowAll() {
  for (const auto& dock : waiterDockPoints) {
    if (dock) dock->SetActive(true);
  }
  if (startPoint) startPoint->SetActive(true);
  // Docks always appear without a highlight, even if one was left on when they were hidden, since
  // HideAll does not touch the effects.
  TurnOffVfx();
}

void BarController::HideAll() {
  for (const auto& dock : waiterDockPoints) {
    if (dock) dock->SetActive(false);
  }
  if (startPoint) startPoint->SetActive(false);
}

void BarController::RotateAllTowardsCamera() {
  // Without a camera the docks turn towards the world origin.
  const Vec3 camera = mainCamera ? mainCamera->transform().position() : Vec3(0.0f);
  for (const auto& dock : waiterDockPoints)
    RotateDockTowards(dock.get(), camera);
  RotateDockTowards(startPoint.get(), camera);
}

// Lights the docks of one staff type and leaves the others as they are, so moving the highlight
// from bartender to waitress needs TurnOffVfx in between. Other staff types change nothing.
void BarController::TurnOnVfx(TavernData::StaffType staffType) {
  if (staffType == TavernData::StaffType::Bartender) {
    SetDockEffect(startPoint.get(), true);
  } else if (staffType == TavernData::StaffType::Waitress) {
    for (const auto& dock : waiterDockPoints)
      SetDockEffect(dock.get(), true);
  }
}

// Clears both kinds of dock, so the caller need not know which was lit.
void BarController::TurnOffVfx() {
  SetDockEffect(startPoint.get(), false);
  for (const auto& dock : waiterDockPoints)
    SetDockEffect(dock.get(), false);
}
