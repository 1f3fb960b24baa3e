/*
 * Shows in furnishing mode which seats lack light or heating, which beds stand outside a room and
 * how full each table is. SpawnIcons adds hidden icons and table labels, UpdateAllIcons decides
 * what they show, and LateTick moves them with their targets each frame and runs the tooltip. An
 * icon has two separate switches: its colour and raycast flag carry the verdict, its active flag
 * carries the storey. Seat and bed icons live in parallel lists, so an entry has to be added to or
 * erased from all lists of its kind at the same index. Seat icons return to a pool, bed icons are
 * destroyed.
 */
#include "game/building/BuildModeIconsController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderScene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"
#include "game/building/GridController.h"
#include "game/building/ITavernScene.h"
#include "game/building/MasterGridController.h"
#include "game/building/PlacementGeometry.h"
#include "game/building/SittingProp.h"
#include "game/building/TableProp.h"
#include "game/core/AllSavableModels.h"
#include "game/core/LocalizationModel.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/VisualSettings.h"

const engine::Color BuildModeIconsController::FullTableColor(1.0f, 0.8862745f, 0.22745098f);
const engine::Color BuildModeIconsController::OpenTableColor(1.0f, 0.0f, 0.0f);

namespace {

using engine::Vec2;
using engine::Vec3;

// Without a TemporaryModel the ground level, 0, is taken as viewed.
int ViewedLevel() {
  return TemporaryModel::I() ? TemporaryModel::I()->CurrentLevel : 0;
}

// The icons' storey test: the nearest storey to the height.
int StoreyOf(const Vec3& p) {
  // Storeys are 4 units apart: a height of 4.9 gives 1.225 and so storey 1, a height of 1.2 gives
  // storey 0.
  return engine::Mathf::RoundToInt(p.y / 4.0f);
}

// The stroke drawn across the no-light sprite, the icon's only child.
void ShowMark(engine::Image& icon, bool shown) {
  for (engine::Transform* child : icon.object().transform().children()) {
    if (child->object().name() == BuildModeIconsController::NoLightMarkName) child->object().SetActive(shown);
  }
}

// Leaves the object active, since LateTick sets that flag again each frame; clearing the raycast
// flag keeps an unseen icon from bringing up the tooltip.
void Hide(engine::Image& icon) {
  icon.set_color(engine::Color(0, 0, 0, 0));
  icon.set_raycastTarget(false);
  ShowMark(icon, false);
}

}  // namespace

void BuildModeIconsController::Init(ITavernScene* tavernScene, engine::Camera* camera,
                                    std::function<Vec2(const Vec3&)> screenToCanvas) {
  tavern_ = tavernScene;
  camera_ = camera;
  screenToCanvas_ = std::move(screenToCanvas);
  iconsPool.reserve(PoolCapacity);
}

Vec2 BuildModeIconsController::CanvasPoint(const Vec3& world) const {
  // The scene's camera wakes only once the scene is loaded.
  const engine::Camera* camera = camera_ ? camera_ : runtime().renderScene().mainCamera();
  // Without a camera the icon goes to the canvas corner for now; LateTick asks again on the next
  // frame.
  if (!camera) return Vec2(0.0f);
  const Vec3 screen = camera->WorldToScreenPoint(world);
  return screenToCanvas_ ? screenToCanvas_(screen) : Vec2(screen.x, screen.y);
}

// Gives an icon in a known state, whether pooled or new: active, flat, unscaled and hidden until
// UpdateAllIcons judges its seat. The caller has to enter it in the seat lists.
engine::Image& BuildModeIconsController::TakeIcon(const Vec3& world) {
  engine::Image* icon = nullptr;
  if (!iconsPool.empty()) {
    icon = iconsPool.back();
    iconsPool.pop_back();
  } else {
    engine::RectTransform* container = iconContainer.get();
    engine::Object& o = runtime().Instantiate(iconTemplate, container ? &container->object() : nullptr);
    icon = o.GetComponent<engine::Image>();
    if (!icon) icon = &o.AddComponent<engine::Image>();
  }
  engine::Object& o = icon->object();
  Vec3 local = o.transform().localPosition();
  local.z = 0.0f;
  o.transform().set_localPosition(local);
  o.transform().set_localScale(Vec3(1.0f));
  // DestroySpecificIcon switched a pooled icon off.
  o.SetActive(true);
  icon->rectTransform().set_anchoredPosition(CanvasPoint(world));
  Hide(*icon);
  return *icon;
}

// Expects cleared lists: a second call without ResetAll would give each seat and bed another icon.
// Table labels are looked up first and reused.
void BuildModeIconsController::SpawnIcons() {
  if (!tavern_) return;
  const VisualSettings* catalogue = VisualSettings::I();
  for (PropController* prop : tavern_->InstantiatedProps()) {
    if (!prop) continue;
    // The order decides: a sitting prop gets seat icons even if the catalogue lists its prefab as
    // a bed.
    if (auto* seat = dynamic_cast<SittingProp*>(prop)) {
      SpawnIconsForSingleSeat(*seat);
    } else if (catalogue && catalogue->IsBed(prop->PrefabId)) {
      SpawnIconsForSingleBed(*prop);
    } else if (auto* table = dynamic_cast<TableProp*>(prop)) {
      ShowTableText(*table);
    }
  }
}

void BuildModeIconsController::SpawnIconsForSingleSeat(SittingProp& seat) {
  const auto& places = seat.IndividualSeats();
  for (std::size_t i = 0; i < places.size(); ++i) {
    engine::Object* place = places[i].get();
    if (!place) continue;
    engine::Image& icon = TakeIcon(place->transform().position() + Vec3(0.0f, SeatIconRaise, 0.0f));
    seatIcons.push_back(&icon);
    seatTargets.emplace_back(place);
    seatIds.push_back(seat.Id);
    // The place's own index is kept, not a running count: with places 0 and 2 present and 1 empty,
    // the list gets 0 and 2, which UpdateAllIcons matches against IndividualSeatId.
    individualSeatIndexes.push_back(static_cast<int>(i));
  }
}

// Makes a new icon rather than taking one from the pool, because DestroySpecificIcon destroys bed
// icons. A bed has one icon, placed at the bed's own position.
void BuildModeIconsController::SpawnIconsForSingleBed(PropController& bed) {
  engine::RectTransform* container = iconContainer.get();
  engine::Object& o = runtime().Instantiate(iconTemplate, container ? &container->object() : nullptr);
  auto* icon = o.GetComponent<engine::Image>();
  if (!icon) icon = &o.AddComponent<engine::Image>();
  Vec3 local = o.transform().localPosition();
  local.z = 0.0f;
  o.transform().set_localPosition(local);
  o.transform().set_localScale(Vec3(1.0f));
  icon->rectTransform().set_anchoredPosition(CanvasPoint(bed.transform().position()));
  Hide(*icon);
  bedIcons.push_back(icon);
  bedTargets.emplace_back(&bed.object());
  bedIds.push_back(bed.Id);
}

void BuildModeIconsController::ShowTableText(TableProp& table) {
  if (engine::Object* label = table.CapacityText.get()) label->SetActive(true);
  auto it = std::find_if(tableLabels_.begin(), tableLabels_.end(), [&](const TableLabel& t) {
    // The id alone is not enough, as an old entry may carry the same id for a table that is gone;
    // the handle tells them apart.
    return t.tableId == table.Id && t.table.get() == &table;
  });
  if (it != tableLabels_.end()) {
    if (it->label) it->label->object().SetActive(true);
    return;
  }
  engine::RectTransform* container = iconContainer.get();
  if (!container || !uiContext) return;
  engine::Text& text =
      engine::UiControls::CreateText(*uiContext, container->object(), "", 30, "TableCapacity");
  text.set_raycastTarget(false);
  text.set_alignment(engine::TextAnchor::MiddleCenter);
  // Placed in canvas units from the lower-left corner, as the icons are.
  text.rectTransform().SetAnchors(Vec2(0, 0), Vec2(0, 0));
  text.rectTransform().set_sizeDelta(Vec2(120, 44));
  tableLabels_.push_back({table.Id, engine::Handle<PropController>(&table), &text});
}

void BuildModeIconsController::DestroySpecificIcon(int propId) {
  // One prop can own several seat icons, so the whole list is searched. Going backwards keeps the
  // indexes still to come valid after an erase: for ids 7, 3, 7 and prop 7, entry 2 goes first,
  // then entry 0.
  for (std::size_t i = seatIds.size(); i-- > 0;) {
    if (seatIds[i] != propId) continue;
    engine::Image* icon = seatIcons[i];
    icon->object().SetActive(false);
    icon->set_raycastTarget(false);
    iconsPool.push_back(icon);
    seatIcons.erase(seatIcons.begin() + static_cast<std::ptrdiff_t>(i));
    seatTargets.erase(seatTargets.begin() + static_cast<std::ptrdiff_t>(i));
    seatIds.erase(seatIds.begin() + static_cast<std::ptrdiff_t>(i));
    individualSeatIndexes.erase(individualSeatIndexes.begin() + static_cast<std::ptrdiff_t>(i));
  }
  for (std::size_t i = 0; i < bedIds.size(); ++i) {
    if (bedIds[i] != propId) continue;
    runtime().Destroy(bedIcons[i]->object());
    bedIcons.erase(bedIcons.begin() + static_cast<std::ptrdiff_t>(i));
    bedTargets.erase(bedTargets.begin() + static_cast<std::ptrdiff_t>(i));
    bedIds.erase(bedIds.begin() + static_cast<std::ptrdiff_t>(i));
    // A bed has a single entry, and the indexes after it have just shifted.
    break;
  }
}

void BuildModeIconsController::ResetAll() {
  // Each call removes at least the last entry, whose id it was given, so both loops end.
  while (!seatIds.empty())
    DestroySpecificIcon(seatIds.back());
  while (!bedIds.empty())
    DestroySpecificIcon(bedIds.back());
  if (tavern_) {
    for (TableProp* table : tavern_->InstantiatedTables()) {
      if (table && table->CapacityText) table->CapacityText->SetActive(false);
    }
  }
  for (TableLabel& t : tableLabels_) {
    // Labels are only switched off and stay in the list, where ShowTableText finds them at the
    // next spawn.
    if (t.label) t.label->object().SetActive(false);
  }
}

void BuildModeIconsController::UpdateAllIcons() {
  // In carpet mode the icons keep their last look. Past this point TavernModel must exist as well.
  if (!tavern_ || TemporaryModel::I()->GridMode == TemporaryModel::GridModeEnum::Carpets) return;
  MasterGridController* master = masterGridController.get();
  const TavernModel& tavernModel = *TavernModel::I();
  const int level = ViewedLevel();
  // While some prop on the level is placed wrongly, the one with FakePropId is left out of the
  // matching, so it neither offers places nor takes them.
  const bool allValid = !master || master->ArePropsValidAtLevel(level);

  std::vector<int> tableIds;
  std::vector<SittingProp*> seats;
  for (PropController* prop : tavern_->InstantiatedProps()) {
    if (!prop || (!allValid && prop->Id == TavernModel::FakePropId)) continue;
    if (StructureModel::CalculateLevel(prop->transform().position().y) != level) continue;
    if (dynamic_cast<TableProp*>(prop)) {
      // The order of tableIds matters: capacities come back by the same index.
      tableIds.push_back(prop->Id);
    } else if (auto* seat = dynamic_cast<SittingProp*>(prop)) {
      seats.push_back(seat);
    }
  }
  if (!master) return;
  const SeatTableMatching matching = master->CalculateAvailableSeatsAndTablesAtLevel(
      level, tableIds, seats,
      [](const engine::Bounds& box) { return PlacementGeometry::IsCustomBoundsOverlappingWithAnyWall(box); });

  const bool requireHeating = AllSavableModels::I && AllSavableModels::I->RequireHeating();
  for (const SeatTableEntry& entry : matching.availableSeats) {
    SittingProp* seat = entry.Seat.Seat.get();
    if (!seat) continue;
    const PropState* state = tavernModel.GetPropState(seat->Id);
    const auto& places = seat->IndividualSeats();
    const auto index = static_cast<std::size_t>(entry.Seat.IndividualSeatId);
    if (!state || index >= places.size() || !places[index]) continue;
    const Vec3 offset = places[index]->transform().position() - seat->transform().position();
    // The test point starts from the position in the prop's stored state, not from its object, and
    // adds the place's offset within the seat.
    const Vec3 world = tavern_->GetPropWorldPos(*state) + offset;
    const bool hasLight = tavern_->IsTargetVisibleFromAnyLight(world);
    // When heating is not required, every seat passes without a test.
    const bool hasHeating = !requireHeating || tavern_->IsTargetVisibleFromAnyHeating(world);
    for (std::size_t i = 0; i < seatIcons.size(); ++i) {
      // A bench shares one id among its places, so the place index has to match too.
      if (seatIds[i] != seat->Id || individualSeatIndexes[i] != entry.Seat.IndividualSeatId) continue;
      engine::Image& icon = *seatIcons[i];
      if (hasLight && hasHeating) {
        Hide(icon);
      } else {
        icon.set_color(engine::Color::white);
        icon.set_raycastTarget(true);
        // Missing light comes before missing heating: a seat without either shows the no-light
        // sprite, and only that one gets the stroke.
        icon.set_sprite(!hasLight ? noLightSprite : noHeatingSprite);
        ShowMark(icon, !hasLight);
      }
      break;
    }
  }

  const VisualSettings* catalogue = VisualSettings::I();
  for (std::size_t t = 0; t < tableIds.size() && t < matching.capacities.size(); ++t) {
    const int tableId = tableIds[t];
    const PropState* state = tavernModel.GetPropState(tableId);
    const VisualSettings::PropInfo* info =
        state && catalogue ? catalogue->FindPropInfo(state->PrefabId) : nullptr;
    const int places = info ? info->NumberOfPeople : 0;
    // The capacity is what the matching left free: 4 places with 1 left give "3/4" in the open
    // colour, 0 left give "4/4" in the full colour.
    const int assigned = places - matching.capacities[t];
    for (TableLabel& label : tableLabels_) {
      if (label.tableId != tableId || !label.label) continue;
      label.label->set_text(std::to_string(assigned) + "/" + std::to_string(places));
      label.label->set_color(assigned < places ? OpenTableColor : FullTableColor);
    }
  }

  // Beds are judged on all storeys at once; LateTick shows only those on the viewed one.
  const std::vector<int> outside = tavern_->BedsOutsideOfRooms();
  for (std::size_t i = 0; i < bedIcons.size(); ++i) {
    engine::Image& icon = *bedIcons[i];
    if (std::find(outside.begin(), outside.end(), bedIds[i]) != outside.end()) {
      icon.set_sprite(notInRoomSprite);
      icon.set_color(engine::Color::white);
      icon.set_raycastTarget(true);
    } else {
      Hide(icon);
    }
  }
}

engine::Text* BuildModeIconsController::TableCapacityLabel(int tableId) const {
  for (const TableLabel& t : tableLabels_) {
    // Entries whose table is gone are passed over, even if the id fits. Null if no entry is left.
    if (t.tableId == tableId && t.table) return t.label;
  }
  return nullptr;
}

void BuildModeIconsController::LateTick() {
  const int level = ViewedLevel();
  for (std::size_t i = 0; i < seatIcons.size(); ++i) {
    engine::Object* target = seatTargets[i].get();
    engine::Image& icon = *seatIcons[i];
    // A target that no longer exists hides its icon, but the entry stays until DestroySpecificIcon
    // or ResetAll removes it.
    const bool shown = target && StoreyOf(target->transform().position()) == level;
    icon.object().SetActive(shown);
    if (shown) {
      icon.rectTransform().set_anchoredPosition(
          CanvasPoint(target->transform().position() + Vec3(0.0f, SeatIconRaise, 0.0f)));
    }
  }
  for (std::size_t i = 0; i < bedIcons.size(); ++i) {
    engine::Object* target = bedTargets[i].get();
    engine::Image& icon = *bedIcons[i];
    const bool shown = target && StoreyOf(target->transform().position()) == level;
    icon.object().SetActive(shown);
    if (shown) icon.rectTransform().set_anchoredPosition(CanvasPoint(target->transform().position()));
  }
  for (TableLabel& t : tableLabels_) {
    PropController* table = t.table.get();
    if (!t.label || !table || !t.label->object().activeSelf()) continue;
    t.label->rectTransform().set_anchoredPosition(
        CanvasPoint(table->transform().position() + Vec3(0.0f, 1.2f, 0.0f)));
  }
  HandleTooltip();
}

// Shows the tooltip only while the topmost interface element under the pointer is a seat or bed
// icon and nothing is pressed. Another element lying over an icon therefore keeps it hidden.
void BuildModeIconsController::HandleTooltip() {
  engine::RectTransform* box = tooltipBox.get();
  if (!box) return;
  // Only this controller's icons are tagged "SeatIcon": without any there is nothing to hover, and the
  // interface need not be searched.
  if (seatIcons.empty() && bedIcons.empty()) {
    box->object().SetActive(false);
    return;
  }
  engine::EventSystem* events = events_.get();
  // The event system is remembered between frames and searched for again only when it is gone,
  // about to be destroyed or inactive.
  if (!events || events->object().destroyRequested() || !events->object().activeInHierarchy()) {
    events = runtime().FindObjectOfType<engine::EventSystem>();
    events_ = events;
  }
  const engine::Input& input = runtime().input();
  const engine::Vec3 mouse = input.mousePosition();
  const engine::UiRaycastResult* best = nullptr;
  hits_.clear();
  if (events) events->RaycastAll(Vec2(mouse.x, mouse.y), hits_);
  for (const engine::UiRaycastResult& hit : hits_) {
    if (hit.depth <= 0 || hit.tag() == "DragArea") continue;
    // best points into hits_, so the list must not change until its object has been read.
    if (!best || hit.depth > best->depth) best = &hit;
  }
  const bool pressing = input.touchCount() > 0 || input.GetMouseButton(0);
  engine::Object* over = best ? best->gameObject() : nullptr;
  if (!over || !over->CompareTag("SeatIcon") || pressing) {
    box->object().SetActive(false);
    return;
  }
  box->object().SetActive(true);
  auto* iconRect = over->GetComponent<engine::RectTransform>();
  Vec2 p = iconRect ? iconRect->anchoredPosition() : Vec2(0.0f);
  const Vec2 canvas = canvasRect ? Vec2(canvasRect->width(), canvasRect->height()) : Vec2(1920, 1080);
  // Keeps the box on screen vertically: with a canvas height of 1080, an icon at 700 gets it
  // below, one at 400 above.
  p.y += p.y > canvas.y / 2.0f ? -TooltipOffset : TooltipOffset;
  const float half = box->sizeDelta().x / 2.0f;
  // A box 420 wide on a canvas of 1920 is held between 210 and 1710. On a canvas narrower than the
  // box the inner max raises the upper bound to half, as clamp needs bounds in order.
  p.x = std::clamp(p.x, half, std::max(half, canvas.x - half));
  box->set_anchoredPosition(p);
  if (engine::Text* text = tooltipText.get()) {
    const engine::Sprite* sprite =
        over->GetComponent<engine::Image>() ? over->GetComponent<engine::Image>()->sprite() : nullptr;
    // The reason is read back from the sprite that UpdateAllIcons set, so the three sprites must
    // be different objects.
    if (sprite && sprite == noLightSprite) {
      text->set_text(LocalizationModel::GetText("buildModeIcon_noLight"));
    } else if (sprite && sprite == notInRoomSprite) {
      text->set_text(LocalizationModel::GetText("buildModeIcon_notInRoom"));
    } else if (sprite && sprite == noHeatingSprite) {
      text->set_text(LocalizationModel::GetText("buildModeIcon_noHeating"));
    }
  }
}

// Only forgets the icons and labels; no object is destroyed here.
void BuildModeIconsController::OnDestroy() {
  seatIcons.clear();
  iconsPool.clear();
  bedIcons.clear();
  tableLabels_.clear();
}
