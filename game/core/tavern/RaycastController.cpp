/*
 * Finds the object under the mouse on the viewed floor and turns it into clicks, cursor images,
 * outlines and tooltips. Each Tick first decides whether a press and release form a click, which
 * ClickActions handles by camera mode, and then refreshes the hover state. SetCursorTexture writes
 * the hover ids, which PutOutOutlines and ShowTooltips read afterwards, so those two must run
 * last. All picking goes through GetClosestObjectFromRaycast, whose two flags decide which props
 * and people can be hit.
 */
#include "game/core/tavern/RaycastController.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Cursor.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "game/building/DragAreaButton.h"
#include "game/building/PropController.h"
#include "game/building/RemovablePropController.h"
#include "game/characters/CustomerController.h"
#include "game/characters/service/BarController.h"
#include "game/characters/service/BarShop.h"
#include "game/characters/service/KitchenScreens.h"
#include "game/core/DrinksModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/SceneLayers.h"
#include "game/core/StatsModel.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/tavern/TavernController.h"
#include "game/core/tavern/ThiefSpawner.h"
#include "game/progression/HotelMarkerController.h"
#include "game/staff/StaffBase.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SoundManager.h"
#include "game/ui/Tooltips.h"
#include "game/ui/UiController.h"

namespace {

// Where a pick does not allow any prop, props without one of these tags are ignored and do not
// block what lies behind them.
constexpr std::array<std::string_view, 6> kClickableTags = {
    SceneTags::Bar,       SceneTags::FoodCrate,      SceneTags::AdventurerTable, SceneTags::MusicianPodium,
    SceneTags::NameBoard, SceneTags::RemovableObject};

bool HasClickableTag(const engine::Object& object) {
  return std::any_of(kClickableTags.begin(), kClickableTags.end(),
                     [&](std::string_view tag) { return object.CompareTag(tag); });
}

// The crate's record, none for a crate the kitchen model does not know.
FoodsModel::CrateInfo* FindCrate(FoodsModel& foods, int id) {
  // The result points into the model's own list, so it should be used at once and not kept.
  for (FoodsModel::CrateInfo& crate : foods.CrateInfos) {
    if (crate.Id == id) return &crate;
  }
  return nullptr;
}

}  // namespace

// Returns nullptr while a thief is in the tavern or the camera is in transition, which turns off
// both clicking and hovering for that time.
engine::Object* RaycastController::GetClosestObjectFromRaycast(bool allowAnyProp, bool allowAgents) {
  TavernController* tavern = tavernController;
  if (tavern && tavern->thiefSpawner && tavern->thiefSpawner->IsThiefInTavern()) return nullptr;
  if (tavern && tavern->tavernCameraController && tavern->tavernCameraController->IsTransitionInProgress())
    return nullptr;
  const engine::Camera* camera = runtime().renderScene().mainCamera();
  if (!camera) return nullptr;
  engine::PhysicsWorld& physics = runtime().physics();
  const engine::LayerTable& layers = physics.layers();
  const int props = layers.NameToLayer(SceneLayers::Props);
  const int marker = layers.NameToLayer(SceneLayers::Marker3D);
  const int mask = allowAgents ? layers.GetMask({SceneLayers::Agent, SceneLayers::Props,
                                                 SceneLayers::Marker3D, SceneLayers::Customer})
                               : layers.GetMask({SceneLayers::Props, SceneLayers::Marker3D});
  // None of the layers exists, so no ray is cast.
  if (mask == 0) return nullptr;
  const engine::Ray ray = camera->ScreenPointToRay(runtime().input().mousePosition());
  const std::vector<engine::RaycastHit> hits = physics.RaycastAll(ray, PickDistance, mask);
  const engine::Vec3 cameraPosition = camera->transform().position();
  const int level = TemporaryModel::I()->CurrentLevel;
  engine::Object* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const engine::RaycastHit& hit : hits) {
    engine::Object* object = hit.object();
    if (!object) continue;
    if (!allowAnyProp && object->layer() == props && !HasClickableTag(*object)) continue;
    engine::Vec3 reference = object->transform().position();
    // A marker's collider sits on a child object, so the parent's position stands for the marker
    // in the floor and distance tests.
    if (object->layer() == marker && object->transform().parent())
      reference = object->transform().parent()->position();
    // Objects on other floors are passed over, so they do not hide one on the viewed floor even
    // when the ray meets them first.
    if (StructureModel::CalculateLevel(reference.y) != level) continue;
    // Measured to the object's position, not to the point that was hit. A prop hit at 10 units
    // with its origin at 14 loses to one hit at 12 with its origin at 13.
    const float distance = glm::length(reference - cameraPosition);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = object;
    }
  }
  return best;
}

void RaycastController::Tick() {
  const engine::Input& input = runtime().input();
  const engine::Vec3 pointer = input.mousePosition();
  // True only during the tick in which a click is recognised.
  clickThisFrame_ = false;
  if (input.GetMouseButtonDown(0)) {
    dragStartPos = pointer;
    isValid = true;
  }
  // The allowed movement grows with the screen height, so a click feels the same at every
  // resolution: if ClickThreshold were 0.01, a height of 1000 pixels would allow 10. Once
  // exceeded, the press stays a drag until the next button down, even if the pointer returns.
  if (input.GetMouseButton(0) && isValid &&
      glm::length(pointer - dragStartPos) >
          ClickThreshold * static_cast<float>(runtime().screen().height())) {
    isValid = false;
  }
  // The press is handled above the release, so both arriving in one frame still make a click.
  if (input.GetMouseButtonUp(0) && isValid && DragAreaButton::AllowDrag) {
    clickThisFrame_ = true;
    ClickActions();
  }
  SetCursorTexture();
}

void RaycastController::ClickActions() {
  TavernController* tavern = tavernController;
  using Mode = TavernCameraController::CameraMode;
  // The mode is copied before anything is opened, so a click that changes ActiveMode cannot also
  // run the DinningRoom branch below. Without a controller the mode counts as Normal.
  const Mode mode = tavern ? tavern->ActiveMode : Mode::Normal;
  const engine::LayerTable& layers = runtime().physics().layers();
  const int props = layers.NameToLayer(SceneLayers::Props);
  if (mode == Mode::Normal) {
    if (engine::Object* picked = GetClosestObjectFromRaycast(false, true)) {
      UiController* hud = tavern ? tavern->uiController.get() : nullptr;
      const PropController* prop = picked->GetComponentInParent<PropController>();
      if (picked->CompareTag(SceneTags::Bar)) {
        if (hud) hud->OnBarClick(picked->GetComponentInParent<BarController>());
      } else if (picked->CompareTag(SceneTags::FoodCrate)) {
        if (FoodsModel* foods = FoodsModel::I(); prop && foods) {
          // A crate without a record in the kitchen model opens nothing.
          if (FoodsModel::CrateInfo* crate = FindCrate(*foods, prop->Id))
            PopupUtility::OpenIngredientRefillPopup(*crate);
        }
      } else if (picked->CompareTag(SceneTags::AdventurerTable)) {
        PopupUtility::OpenAdventuresPopup(tavern ? tavern->adventurerSpawner.get() : nullptr);
        SoundManager::PlayOpenAdventures();
      } else if (picked->CompareTag(SceneTags::MusicianPodium)) {
        if (prop) PopupUtility::OpenMusiciansPopup(tavern ? tavern->staffScene : nullptr, prop->Id);
        SoundManager::PlayOpenMusicians();
      } else if (picked->CompareTag(SceneTags::NameBoard)) {
        if (hud) hud->OnTavernNameBoardClick();
      } else if (picked->layer() == layers.NameToLayer(SceneLayers::Agent)) {
        if (StaffBase* staff = picked->GetComponentInParent<StaffBase>()) {
          const TutorialModel* tutorial = TutorialModel::I();
          // Without a tutorial model the click is allowed.
          if (!tutorial || tutorial->IsActionAllowed(TutorialModel::Action::EmployeePortraitClick)) {
            TavernData::StaffInfo info = staff->Info();
            PopupUtility::OpenStaffInfoPopup(info);
          }
        }
      } else if (picked->layer() == layers.NameToLayer(SceneLayers::Customer)) {
        // An angry customer opens the day's log at its entry.
        const CustomerController* customer = picked->GetComponentInParent<CustomerController>();
        if (customer && customer->IsAngry && StatsModel::I())
          PopupUtility::OpenSummaryPopup(StatsModel::I()->DayFinancialData, 1, customer->Id, true);
      }
    }
  }
  if (mode == Mode::DinningRoom) {
    engine::Object* marker = GetClosestObjectFromRaycast(false, true);
    // While a fake prop is being moved, the click belongs to that prop and the room marker under
    // the pointer ignores it.
    if (marker && marker->layer() == layers.NameToLayer(SceneLayers::Marker3D) &&
        !(tavern && tavern->FakePropBeingMoved())) {
      if (auto* room = marker->GetComponentInParent<HotelMarkerController>()) room->OnClick();
    }
  }
  // Runs in every mode, with a pick of its own. Any prop is allowed here, so a nearer prop of
  // another kind shields a removable object behind it, while people do not get in the way.
  engine::Object* picked = GetClosestObjectFromRaycast(true, false);
  if (picked && picked->layer() == props && picked->CompareTag(SceneTags::RemovableObject)) {
    if (auto* removable = picked->GetComponentInParent<RemovablePropController>()) removable->OnClick();
  }
}

void RaycastController::SetGlowCamera(bool on) {
  UiController* hud = tavernController ? tavernController->uiController.get() : nullptr;
  engine::Camera* glow = hud ? hud->PrePassCamera() : nullptr;
  // Called every frame while hovering, so the camera object is touched only when its state has to
  // change.
  if (glow && glow->object().activeSelf() != on) glow->object().SetActive(on);
}

void RaycastController::SetCursorTexture() {
  // No hover is -1 for staff and ordinary props but 0 for removable ones. PutOutOutlines compares
  // against the same values, so each must keep its own.
  hoverStaffId = -1;
  hoverPropId = -1;
  hoverRemovablePropId = 0;
  TavernController* tavern = tavernController;
  using Mode = TavernCameraController::CameraMode;
  const Mode mode = tavern ? tavern->ActiveMode : Mode::Normal;
  const engine::Image2D* cursor = defaultCursorIcon;
  if (!DragAreaButton::IsCursorOutsideTheGame(runtime())) {
    // In DinningRoom any prop can be picked, so props may cover markers; people can be picked in
    // Normal mode alone.
    engine::Object* picked = GetClosestObjectFromRaycast(mode == Mode::DinningRoom, mode == Mode::Normal);
    const bool propMoving = tavern && tavern->IsAnyPropBeingMoved();
    if (mode == Mode::Bar || mode == Mode::Build || mode == Mode::TavernNameBoard || !picked || propMoving ||
        (tavern && tavern->shell && tavern->shell->IsPointerOverUIObject())) {
      // Unscaled time keeps this running while the game is paused. The glow camera stays on for a
      // second after the last hover, so moving between objects does not switch it off and on.
      timeNotHovering += runtime().time().unscaledDeltaTime();
      if (timeNotHovering > 1.0f) SetGlowCamera(false);
    } else {
      SetGlowCamera(true);
      timeNotHovering = 0.0f;
      const engine::LayerTable& layers = runtime().physics().layers();
      const int layer = picked->layer();
      if (layer == layers.NameToLayer(SceneLayers::Agent)) {
        StaffBase* staff = picked->GetComponentInParent<StaffBase>();
        if (staff && mode == Mode::Normal) {
          Outline(*staff);
          hoverStaffId = staff->Info().Id;
        }
      } else if (layer == layers.NameToLayer(SceneLayers::Customer)) {
        cursor = staffActionCursorIcon;
      } else if (layer == layers.NameToLayer(SceneLayers::Marker3D)) {
        cursor = actionCursorIcon;
        // The flag is only raised here; this class does not lower it again.
        if (auto* marker = picked->GetComponentInParent<HotelMarkerController>())
          marker->IsHoveredOver = true;
      } else if (layer == layers.NameToLayer(SceneLayers::Props)) {
        if (auto* prop = picked->GetComponentInParent<PropController>()) {
          if (picked->CompareTag(SceneTags::RemovableObject)) {
            Outline(*prop);
            // Removable objects are outlined in DinningRoom as well as in Normal mode, other props
            // in Normal mode alone.
            hoverRemovablePropId = prop->Id;
          } else if (mode == Mode::Normal) {
            Outline(*prop);
            hoverPropId = prop->Id;
          }
        }
      }
    }
  }
  // These three run even when nothing is hovered, since that is when old outlines and tooltips
  // have to disappear.
  ShowCursor(cursor);
  PutOutOutlines();
  ShowTooltips();
}

void RaycastController::PutOutOutlines() {
  // Drops handles whose prop is gone and puts out every outline but that of the hovered prop.
  std::erase_if(outlined_, [&](const engine::Handle<PropController>& handle) {
    PropController* prop = handle.get();
    if (!prop) return true;
    const bool removable = prop->PropType == TavernData::PropType::RemovableObject;
    // Each kind is compared with its own hover id, so a removable object and an ordinary prop with
    // the same Id do not keep each other lit.
    if (prop->Id == (removable ? hoverRemovablePropId : hoverPropId)) return false;
    prop->DeactivateOutline();
    return true;
  });
  std::erase_if(outlinedStaff_, [&](const engine::Handle<StaffBase>& handle) {
    StaffBase* staff = handle.get();
    if (!staff) return true;
    if (staff->Info().Id == hoverStaffId) return false;
    staff->DeactivateOutline();
    return true;
  });
}

void RaycastController::ShowTooltips() {
  TooltipSingleton* tooltips = TooltipSingleton::I;
  if (!tooltips) return;
  const TavernModel* tavern = TavernModel::I();
  // Stays null for a hovered prop that has no saved state. The bar lookup then falls back to
  // UnsavedPropPrefabId, while the crate tooltip needs a saved state.
  const PropState* state = hoverPropId != -1 && tavern ? tavern->GetPropState(hoverPropId) : nullptr;
  if (BarTooltipController* bar = tooltips->barTooltip.get()) {
    const VisualSettings* catalogue = VisualSettings::I();
    const VisualSettings::PropInfo* info =
        hoverPropId == -1 || !catalogue
            ? nullptr
            : catalogue->FindPropInfo(state ? state->PrefabId : UnsavedPropPrefabId);
    const DrinksModel::BarInfo* record =
        info && info->PropType == TavernData::PropType::Bar && DrinksModel::I()
            ? DrinksModel::I()->GetBarInfo(hoverPropId)
            : nullptr;
    // Either shown or hidden on every tick, so the tooltip closes by itself once the pointer
    // leaves the bar.
    if (record) {
      bar->ShowTooltip(*record);
    } else {
      bar->HideTooltip();
    }
  }
  if (CrateTooltipController* crate = tooltips->crateTooltip.get()) {
    const VisualSettings* catalogue = VisualSettings::I();
    const bool isCrate =
        state && catalogue &&
        state->PrefabId == catalogue->GetKitchenPropInfo(TavernData::KitchenPropType::Crate).PrefabId;
    const FoodsModel::CrateInfo* record =
        isCrate && FoodsModel::I() ? FindCrate(*FoodsModel::I(), hoverPropId) : nullptr;
    if (record) {
      crate->ShowTooltip(*record);
    } else {
      crate->HideTooltip();
    }
  }
}

void RaycastController::ShowCursor(const engine::Image2D* image) {
  // cursorSet_ lets the first call through even when the image is null, which shownCursor_ alone
  // could not tell apart from no change.
  if (cursorSet_ && image == shownCursor_) return;
  cursorSet_ = true;
  shownCursor_ = image;
  // Every image's hot spot is its top left corner, where its tip is drawn.
  runtime().renderScene().cursor().SetCursor(image, engine::Vec2(0.0f, 0.0f));
}

// Called on every frame of a hover, so the prop is listed only once. PutOutOutlines can put out
// only what is in this list.
void RaycastController::Outline(PropController& prop) {
  prop.ActivateOutline();
  if (std::none_of(outlined_.begin(), outlined_.end(),
                   [&](const engine::Handle<PropController>& h) { return h.get() == &prop; }))
    outlined_.emplace_back(&prop);
}

void RaycastController::Outline(StaffBase& staff) {
  staff.ActivateOutline();
  if (std::none_of(outlinedStaff_.begin(), outlinedStaff_.end(),
                   [&](const engine::Handle<StaffBase>& h) { return h.get() == &staff; }))
    outlinedStaff_.emplace_back(&staff);
}
