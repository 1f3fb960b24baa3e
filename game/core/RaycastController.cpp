/*
 * Turns the mouse pointer into clicks and hover highlights on tavern objects. Tick tells a click
 * from a drag, hands a click to ClickActions and then refreshes the hover state through
 * SetCursorTexture. Both paths pick their target with GetClosestObjectFromRaycast, so whatever
 * blocks picking there stops clicks and highlights alike. The camera mode of the tavern decides
 * which objects may be picked and what follows. The hover ids are rebuilt on each pass, while the
 * list of lit props carries over so that a prop can be darkened once the pointer leaves it.
 */
#include "game/core/RaycastController.h"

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
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "game/building/DragAreaButton.h"
#include "game/building/PropController.h"
#include "game/building/RemovablePropController.h"
#include "game/building/StructureModel.h"
#include "game/characters/BarController.h"
#include "game/characters/CustomerController.h"
#include "game/characters/FoodsModel.h"
#include "game/characters/ThiefSpawner.h"
#include "game/core/SceneLayers.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernController.h"
#include "game/core/TemporaryModel.h"
#include "game/staff/StaffBase.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TutorialModel.h"
#include "game/ui/UiController.h"

namespace {

// Five of these tags have a branch in the Normal-mode part of ClickActions; RemovableObject is
// served by the second pick at its end. A tag added here without a branch would light up under the
// pointer but do nothing when clicked.
constexpr std::array<std::string_view, 6> kClickableTags = {
    "Bar", "FoodCrate", "AdventurerTable", "MusicianPodium", "NameBoard", "RemovableObject"};

bool HasClickableTag(const engine::Object& object) {
  return std::any_of(kClickableTags.begin(), kClickableTags.end(),
                     [&](std::string_view tag) { return object.CompareTag(tag); });
}

}  // namespace

// Picks by the distance from the camera to each object's own position, not to the point where the
// ray hits it. Returns null when picking is blocked or no hit passes the filters; on equal
// distances the earlier hit stays.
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
    // The tag test applies to the props layer alone, so agents, customers and markers pass without
    // one. A rejected prop does not block the ray: a clickable one behind it can still win.
    if (!allowAnyProp && object->layer() == props && !HasClickableTag(*object)) continue;
    engine::Vec3 reference = object->transform().position();
    // A marker is judged by its parent's position, which sets both its floor and its distance.
    if (object->layer() == marker && object->transform().parent())
      reference = object->transform().parent()->position();
    // Drops objects on other floors even when they are nearer to the camera than those on the
    // current one.
    if (StructureModel::CalculateLevel(reference.y) != level) continue;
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
  clickThisFrame_ = false;
  // The press is handled before the distance check, so its first frame measures zero travel
  // instead of the distance from an older press.
  if (input.GetMouseButtonDown(0)) {
    dragStartPos = pointer;
    isValid = true;
  }
  // The allowed travel grows with the screen height: twice the height permits twice the pixels.
  // Once exceeded, the press stays a drag until the next button down, even if the pointer returns
  // to its start.
  if (input.GetMouseButton(0) && isValid &&
      glm::length(pointer - dragStartPos) >
          ClickThreshold * static_cast<float>(runtime().screen().height())) {
    isValid = false;
  }
  if (input.GetMouseButtonUp(0) && isValid && DragAreaButton::AllowDrag) {
    clickThisFrame_ = true;
    ClickActions();
  }
  SetCursorTexture();
}

void RaycastController::ClickActions() {
  TavernController* tavern = tavernController;
  using Mode = TavernCameraController::CameraMode;
  const Mode mode = tavern ? tavern->ActiveMode : Mode::Normal;
  const engine::LayerTable& layers = runtime().physics().layers();
  const int props = layers.NameToLayer(SceneLayers::Props);
  // Only Normal mode opens popups. The tag branches come first, then staff, then customers, and
  // the first match ends the chain.
  if (mode == Mode::Normal) {
    if (engine::Object* picked = GetClosestObjectFromRaycast(false, true)) {
      UiController* hud = tavern ? tavern->uiController.get() : nullptr;
      const PropController* prop = picked->GetComponentInParent<PropController>();
      if (picked->CompareTag("Bar")) {
        if (hud) hud->OnBarClick(picked->GetComponentInParent<BarController>());
      } else if (picked->CompareTag("FoodCrate")) {
        if (prop && FoodsModel::I())
          PopupUtility::OpenIngredientRefillPopup(FoodsModel::I()->GetCrateInfo(prop->Id));
      } else if (picked->CompareTag("AdventurerTable")) {
        PopupUtility::OpenAdventuresPopup(tavern ? tavern->adventurerSpawner.get() : nullptr);
        SoundManager::PlayOpenAdventures();
      } else if (picked->CompareTag("MusicianPodium")) {
        if (prop) PopupUtility::OpenMusiciansPopup(tavern, prop->Id);
        SoundManager::PlayOpenMusicians();
      } else if (picked->CompareTag("NameBoard")) {
        if (hud) hud->OnTavernNameBoardClick();
      } else if (StaffBase* staff = picked->GetComponentInParent<StaffBase>()) {
        const TutorialModel* tutorial = TutorialModel::I();
        // Without a tutorial model the click is allowed.
        if (!tutorial || tutorial->IsActionAllowed(TutorialModel::Action::EmployeePortraitClick)) {
          TavernData::StaffInfo info = staff->Info();
          PopupUtility::OpenStaffInfoPopup(info);
        }
      } else if (picked->layer() == layers.NameToLayer(SceneLayers::Customer)) {
        // An angry customer opens the day's log at its entry.
        const CustomerController* customer = picked->GetComponentInParent<CustomerController>();
        if (customer && customer->IsAngry && StatsModel::I())
          PopupUtility::OpenSummaryPopup(StatsModel::I()->DayFinancialData, 1, customer->Id, true);
      }
    }
  }
  // A second pick runs in every mode, this time accepting any prop and ignoring agents. An
  // untagged prop that is nearer therefore wins and keeps a removable one behind it from being
  // clicked.
  engine::Object* picked = GetClosestObjectFromRaycast(true, false);
  if (picked && picked->layer() == props && picked->CompareTag("RemovableObject")) {
    if (auto* removable = picked->GetComponentInParent<RemovablePropController>()) removable->OnClick();
  }
}

void RaycastController::SetGlowCamera(bool on) {
  UiController* hud = tavernController ? tavernController->uiController.get() : nullptr;
  engine::Camera* glow = hud ? hud->PrePassCamera() : nullptr;
  // Acts only on a change of state, so it can be called each frame.
  if (glow && glow->object().activeSelf() != on) glow->object().SetActive(on);
}

void RaycastController::SetCursorTexture() {
  hoverStaffId = -1;
  hoverPropId = -1;
  hoverRemovablePropId = 0;
  TavernController* tavern = tavernController;
  using Mode = TavernCameraController::CameraMode;
  const Mode mode = tavern ? tavern->ActiveMode : Mode::Normal;
  engine::Object* picked = nullptr;
  // With the cursor outside the game, neither the glow camera nor its timer changes, but the
  // cleared hover ids still let the outlines go dark below.
  if (!DragAreaButton::IsCursorOutsideTheGame(runtime())) {
    picked = GetClosestObjectFromRaycast(mode == Mode::DinningRoom, mode == Mode::Normal);
    const bool propMoving = tavern && tavern->IsAnyPropBeingMoved();
    if (mode == Mode::Bar || mode == Mode::Build || mode == Mode::TavernNameBoard || !picked || propMoving ||
        (tavern && tavern->shell && tavern->shell->IsPointerOverUIObject())) {
      // Unscaled time keeps this delay independent of the game speed. With frames of 0.25 seconds,
      // the fourth reaches exactly 1.0 and leaves the glow camera on; the fifth turns it off.
      timeNotHovering += runtime().time().unscaledDeltaTime();
      if (timeNotHovering > 1.0f) SetGlowCamera(false);
      picked = nullptr;
    } else {
      // Anything picked keeps the glow camera on, agents and customers included, though only props
      // get an outline.
      SetGlowCamera(true);
      timeNotHovering = 0.0f;
      const int props = runtime().physics().layers().NameToLayer(SceneLayers::Props);
      if (picked->layer() == props) {
        if (auto* prop = picked->GetComponentInParent<PropController>()) {
          // Removable objects light up in each mode that gets this far, other props in Normal mode
          // alone. The two ids stay separate, and the clean-up below spares a match with either.
          if (picked->CompareTag("RemovableObject")) {
            Outline(*prop);
            hoverRemovablePropId = prop->Id;
          } else if (mode == Mode::Normal) {
            Outline(*prop);
            hoverPropId = prop->Id;
          }
        }
      }
    }
  }
  if (!tavern) return;
  // Every placed prop but the hovered ones goes dark; a lit one not (or no longer) placed stays as it is.
  const std::vector<PropController*>& placed = tavern->InstantiatedPropsList;
  // Handles whose prop is gone are dropped first, since the later checks read the prop. A darkened
  // prop leaves the list and is added again by Outline on its next hover.
  std::erase_if(outlined_, [&](const engine::Handle<PropController>& handle) {
    PropController* prop = handle.get();
    if (!prop) return true;
    if (prop->Id == hoverPropId || prop->Id == hoverRemovablePropId) return false;
    if (std::find(placed.begin(), placed.end(), prop) == placed.end()) return false;
    prop->DeactivateOutline();
    return true;
  });
}

// Runs each frame while a prop is hovered, so the search keeps the list to one entry per prop;
// without it the list would grow for as long as the pointer rests there.
void RaycastController::Outline(PropController& prop) {
  prop.ActivateOutline();
  if (std::none_of(outlined_.begin(), outlined_.end(),
                   [&](const engine::Handle<PropController>& h) { return h.get() == &prop; }))
    outlined_.emplace_back(&prop);
}
