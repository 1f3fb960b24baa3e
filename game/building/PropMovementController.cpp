/*
 * Turns pointer, key and button input into selecting, dragging, turning, putting down, buying and
 * selling props. Tick drives a frame in a fixed order, because later steps read what earlier ones
 * set: the press position, the preview as held prop, then grab, move and put-down. A drag writes
 * both the prop's transform and its PropState, so the drop is judged on the dragged state, and a
 * refused drop writes the original place back. SecondaryPropsToMove is the selection with each
 * prop's return place; PropBeingMoved leads the drag, and MoveToStashProp is what the action
 * buttons work on.
 */
#include "game/building/PropMovementController.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Format.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/building/CarpetPropController.h"
#include "game/building/DragAreaButton.h"
#include "game/building/GridController.h"
#include "game/building/ITavernScene.h"
#include "game/building/MasterGridController.h"
#include "game/building/PlacementGeometry.h"
#include "game/building/PropController.h"
#include "game/building/SittingProp.h"
#include "game/building/TableProp.h"
#include "game/core/FoodsModel.h"
#include "game/core/GameDate.h"
#include "game/core/KeyBindUtil.h"
#include "game/core/LocalizationModel.h"
#include "game/core/QuestsModel.h"
#include "game/core/SceneLayers.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/publisher/ButtonPanel.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/SoundManager.h"
#include "game/ui/WiggleAddon.h"

using engine::KeyCode;
using engine::Vec2;
using engine::Vec3;
using PropType = TavernData::PropType;

namespace {

// The scene's pointer; without a scene nothing is pressed and no ground lies under it.
bool IsCursorDown(const ITavernScene* scene) {
  return scene && scene->IsCursorDown();
}
bool IsCursorPressing(const ITavernScene* scene) {
  return scene && scene->IsCursorPressing();
}
bool IsCursorUp(const ITavernScene* scene) {
  return scene && scene->IsCursorUp();
}
Vec3 CursorPosition(const ITavernScene* scene) {
  return scene ? scene->CursorPosition() : Vec3(0.0f);
}
Vec3 MouseWorldPos(const ITavernScene* scene) {
  // This coordinate is the sign for no ground: MoveSingleProp compares x with it and leaves the
  // prop where it is, instead of carrying it off to a made-up point.
  return scene ? scene->MouseWorldPos() : Vec3(ITavernScene::NoGroundCoordinate);
}
bool IsTextFieldFocused(const ITavernScene* scene) {
  return scene && scene->IsTextFieldFocused();
}
bool IsMobile(const ITavernScene* scene) {
  return scene && scene->IsMobile();
}

}  // namespace

// Constructor and destructor are defined here, where PlacementGeometry is a complete type, because
// geometry_ owns one and destroying it needs the full definition.
PropMovementController::PropMovementController() = default;
PropMovementController::~PropMovementController() = default;

void PropMovementController::Init(MasterGridController* grid, UiController* ui) {
  masterGridController = grid;
  uiController = ui;
  // The geometry needs the scene, so tavernController must be set before Init for it to be made; a
  // later Init still makes it, and an existing one is kept. While it is null, the snapping and the
  // wall and high-prop overlap tests are skipped.
  if (tavernController && !geometry_) geometry_ = std::make_unique<PlacementGeometry>(*tavernController);
}

const PlacementGeometry* PropMovementController::Geometry() const {
  return geometry_.get();
}

Vec3 PropMovementController::GetPropWorldPos(const PropState& propState) const {
  // X and Y name the footprint's low corner cell. Half a cell back from that cell's position is
  // the corner itself, and half the footprint forward is the centre. With the cell at 4.5, a width
  // of 2 gives 4.5 - 0.5 + 1 = 5, while a width of 1 stays at 4.5.
  Vec3 position = masterGridController
                      ? masterGridController->GetWorldPosition(propState.X, propState.Y, propState.Level)
                      : Vec3(0.0f);
  // The height comes from the storey alone, 4 units each, so level 2 stands at 8; this also drops
  // the lift of a prop that rises while moved.
  position.y = static_cast<float>(propState.Level) * 4.0f;
  return position - Vec3(0.5f, 0.0f, 0.5f) +
         Vec3(static_cast<float>(propState.WorldWidth()) / 2.0f, 0.0f,
              static_cast<float>(propState.WorldHeight()) / 2.0f);
}

void PropMovementController::StopMovingFakeProp() {
  // A placed prop held at this moment is not the preview: it goes back where it was grabbed rather
  // than being left on the cells it was dragged over.
  if (IsMovingProp && PropBeingMoved && PropBeingMoved->Id != TavernModel::FakePropId) ReturnHeldProps();
  PropBeingMoved = nullptr;
  IsMovingProp = false;
  HasMoved = false;
}

std::span<PropController* const> PropMovementController::InstantiatedProps() const {
  if (!tavernController) return {};
  return tavernController->InstantiatedProps();
}

std::vector<PropState>& PropMovementController::PropStateList() const {
  return TavernModel::I()->PropStates;
}

bool PropMovementController::IsAwayFromStartPos() const {
  const Vec3 p = CursorPosition(tavernController);
  const float screenHeight =
      static_cast<float>(const_cast<PropMovementController*>(this)->runtime().screen().height());
  // The limit is a share of the screen height, so the same gesture counts alike at different
  // resolutions. It measures where the pointer is now: one that wandered off and came back to its
  // press point counts as a click again.
  return glm::length(p - mouseDownPos) > ClickDistance * screenHeight;
}

bool PropMovementController::IsPressingExtraSelectKey() const {
  const engine::Input& in = const_cast<PropMovementController*>(this)->runtime().input();
  return in.GetKey(KeyCode::LeftControl) || in.GetKey(KeyCode::RightControl) ||
         in.GetKey(KeyCode::LeftShift) || in.GetKey(KeyCode::RightShift);
}

bool PropMovementController::IsFigurineBeingMoved() const {
  return tavernController && tavernController->IsFigurineBeingMoved();
}

bool PropMovementController::IsPopupOpen() const {
  return PopupOpener::I && PopupOpener::I->NumberOfPopups() > 0;
}

bool PropMovementController::IsKitchenPropInUse(const PropController& prop) const {
  // Other kinds are answered before the scene is asked for its list of used kitchen props.
  if (!tavernController || prop.PropType != PropType::KitchenProp) return false;
  const std::vector<int> inUse = tavernController->KitchenPropsInUse();
  return std::find(inUse.begin(), inUse.end(), prop.Id) != inUse.end();
}

bool PropMovementController::IsSelected(int id) const {
  return std::any_of(SecondaryPropsToMove.begin(), SecondaryPropsToMove.end(),
                     [id](const SecondaryMovementData& d) { return d.Prop && d.Prop->Id == id; });
}

bool PropMovementController::MaySelect(const PropController& prop) const {
  // Wall and pillar props stay out of the selection because MoveSingleProp snaps them to places of
  // their own, which would break the distances a dragged group keeps. A kitchen prop in use may
  // not be moved.
  return !prop.ShouldBeNearPillar && !prop.ShouldBeNearWall && !IsKitchenPropInUse(prop);
}

int PropMovementController::PropStateIndex(int id) const {
  // The result is a position in PropStates and holds only until that list changes. The shop's
  // preview has a state here too, which BuyWithPreview finds by its id.
  const std::vector<PropState>& states = TavernModel::I()->PropStates;
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].Id == id) return static_cast<int>(i);
  }
  return -1;
}

void PropMovementController::AddToSelection(PropController& prop) {
  // Does not look for duplicates: the callers test IsSelected or clear the selection first. The
  // place noted here is where a refused or cancelled drag returns the prop, and PutPropDown renews
  // it after each drop.
  SecondaryMovementData data;
  data.Prop = &prop;
  if (const PropState* s = TavernModel::I()->GetPropState(prop.Id)) {
    data.OriginalPosition = Vec2(static_cast<float>(s->X), static_cast<float>(s->Y));
    data.OriginalRotation = s->Rotation;
    data.OriginalLevel = s->Level;
  }
  SecondaryPropsToMove.push_back(data);
}

void PropMovementController::Warn(const std::string& key) {
  PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_warningTitle"),
                                 LocalizationModel::GetText(key), true);
}

void PropMovementController::RefreshGrids() {
  if (!masterGridController || !tavernController) return;
  // The ids are renewed before the colours are worked out from them. PutSinglePropDown also runs
  // this before it asks ArePropsValid, so that the answer concerns the states as they now stand.
  masterGridController->UpdateIds(false);
  const std::vector<int> inUse = tavernController->KitchenPropsInUse();
  bool arrows = false;
  if (PropBeingMoved) {
    if (const auto* info = VisualSettings::I()->FindPropInfo(PropBeingMoved->PrefabId))
      arrows = info->ShouldHaveArrowsInGrid;
  }
  masterGridController->UpdateColors(inUse, PropBeingMoved.get(), arrows, SecondaryPropsToMove);
}

void PropMovementController::RaisePropStateChanged() {
  // Listeners hear of the change first, so the grids are coloured after whatever they did in
  // response.
  TavernModel::I()->PropStateChanged.Invoke();
  RefreshGrids();
}

// ---- The frame ----------------------------------------------------------------------------------

void PropMovementController::Tick(bool isInBuildMode) {
  engine::Runtime& rt = runtime();
  const engine::Input& in = rt.input();
  const Vec3 pointer = CursorPosition(tavernController);
  const float screenHeight = static_cast<float>(rt.screen().height());

  // 1.
  if (IsCursorDown(tavernController)) {
    mouseDownPos = pointer;
    // The selection at the press is kept by id, so that a selection box drawn with the
    // extra-select key held can leave these props selected even when they lie outside it.
    secondaryPropsToMoveOnMouseDown.clear();
    for (const auto& d : SecondaryPropsToMove) {
      if (d.Prop) secondaryPropsToMoveOnMouseDown.push_back(d.Prop->Id);
    }
  }
  // 2.
  if (in.GetMouseButtonDown(1)) rightClickStartMovementMousePos = pointer;
  // A right press that travels more than a hundredth of the screen height, 10.8 pixels at 1080, is
  // a drag and not a turn. The flag is cleared after the movement step, so the frame of the
  // release can still read it.
  if (in.GetMouseButton(1) && glm::length(pointer - rightClickStartMovementMousePos) > screenHeight / 100.0f)
    hasRightClickMoved = true;
  // 3.
  if (!IsTextFieldFocused(tavernController) && in.GetKeyDown(KeyCode::Delete) &&
      !SecondaryPropsToMove.empty())
    SellAll();
  // 4.
  PropController* preview = tavernController ? tavernController->FakePropBeingMoved() : nullptr;
  if (preview) {
    // A prop still held when the shop's preview appears goes back where it was grabbed.
    if (IsMovingProp && PropBeingMoved && PropBeingMoved != preview) ReturnHeldProps();
    // The preview is taken as the held prop anew in each frame it exists. Counting it as moved
    // lets DoPropMovement carry it without waiting for pointer travel, and keeps HandlePlainClick
    // from answering its releases.
    ClearSelection();
    IsMovingProp = true;
    HasMoved = true;
    PropBeingMoved = preview;
  }
  // 5.
  if (isInBuildMode) HandleStashButtons();
  // 6.
  if (preview) moveOffset = Vec3(0.0f);
  // 7.
  HandleExtraSelectClick(isInBuildMode);
  HandlePlainClick();
  CheckForPropMove(isInBuildMode);
  // 8.
  DoPropMovement();
  // 9.
  PutPropDown();
  // 10. The touch release buys on phones. On a desktop the click above already answered a release
  // near its press, and a second purchase on the same release would charge twice; a release at the end
  // of a drag is the mouse's own way to put the preview down. On a touch screen a release that ends a
  // press on a shop item, on the touch panel or on a message is not meant for the world; a mouse's
  // release is read as before.
  const bool touchScreen = IsMobile(tavernController) || ButtonPanel::instance();
  // Read and cleared in one step in each frame, so the choice of a shop item holds back purchases
  // for that frame and no longer.
  const bool justChosen = std::exchange(GameDate::IsChose, false);
  if (touchScreen && justChosen) {
    // The frame a shop item was chosen in buys nothing.
  } else if (!ButtonPanel::IsBlockingWorld() && !(touchScreen && GameDate::IsOpenMessage) &&
             IsCursorUp(tavernController)) {
    // Each of these two flags swallows a single release and is cleared by doing so; the next
    // release reaches the world again.
    if (touchScreen && ButtonPanel::DontMoveUP) {
      ButtonPanel::DontMoveUP = false;
    } else if (touchScreen && GameDate::IsOpenWindow) {
      GameDate::IsOpenWindow = false;
    } else if (IsMobile(tavernController) || IsAwayFromStartPos()) {
      NewPutPropDown();
    }
  }
  // 11.
  if (!in.GetMouseButton(1)) hasRightClickMoved = false;
  // 12.
  stashButtonHoldTimer =
      IsCursorPressing(tavernController) ? stashButtonHoldTimer + rt.time().unscaledDeltaTime() : 0.0f;
  // 13.
  HandleSelectOutline(isInBuildMode);
  // 14.
  clickedButtonThisFrame = false;
  // 15.
  HandleSellAllButton(isInBuildMode);
}

void PropMovementController::LateTick() {
  // The buttons are placed anew while one of them is shown, so they follow their prop on the
  // screen when the camera or the prop moves.
  if (!MoveToStashProp) return;
  if (!IsShown(rotatePropButton) && !IsShown(sellPropButton) && !IsShown(flipPropButton) &&
      !IsShown(colorPalette))
    return;
  const Vec2 p = GetButtonsPosFromProp(MoveToStashProp->object());
  const float w = rotatePropButton ? rotatePropButton->sizeDelta().x : 0.0f;
  // With a rotate button 40 wide, it stands at 22.5 to the right and the sell button at 22.5 to
  // the left, which leaves 5 between them if both are that wide and centred. Without the rotate
  // button, sell takes the middle.
  if (rotatePropButton) rotatePropButton->set_anchoredPosition(p + Vec2(w / 2.0f + 2.5f, -25.0f));
  if (sellPropButton) {
    sellPropButton->set_anchoredPosition(IsShown(rotatePropButton) ? p + Vec2(-w / 2.0f - 2.5f, -25.0f)
                                                                   : p + Vec2(0.0f, -25.0f));
  }
  if (colorPalette) colorPalette->set_anchoredPosition(p + Vec2(0.0f, -55.0f));
  if (flipPropButton && sellPropButton && rotatePropButton) {
    if (IsShown(sellPropButton)) {
      // One button width and a gap of 5 beyond the rotate button: with the width of 40, x is 22.5
      // + 40 + 5 = 67.5 from the prop's point.
      flipPropButton->set_anchoredPosition(
          Vec2(rotatePropButton->anchoredPosition().x + w + 5.0f, sellPropButton->anchoredPosition().y));
    } else {
      // With the sell button hidden, flip takes the place just computed for it.
      flipPropButton->set_anchoredPosition(sellPropButton->anchoredPosition());
    }
  }
}

// ---- Picking ------------------------------------------------------------------------------------

engine::Object* PropMovementController::GetPropIdFromScreenRay() {
  engine::Runtime& rt = runtime();
  const engine::Camera* camera = rt.renderScene().mainCamera();
  if (!camera) return nullptr;
  const engine::LayerTable& layers = rt.physics().layers();
  const int mask = layers.GetMask(
      {SceneLayers::Props, SceneLayers::PropsWalkable, SceneLayers::Figurine, SceneLayers::Marker3D});
  if (mask == 0) return nullptr;
  const int marker = layers.NameToLayer(SceneLayers::Marker3D);
  const engine::Ray ray = camera->ScreenPointToRay(CursorPosition(tavernController));
  const std::vector<engine::RaycastHit> hits = rt.physics().RaycastAll(ray, 100.0f, mask);
  const bool carpets = TemporaryModel::I()->GridMode == TemporaryModel::GridModeEnum::Carpets;
  const int level = TemporaryModel::I()->CurrentLevel;
  const Vec3 cameraPosition = camera->transform().position();
  engine::Object* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const engine::RaycastHit& hit : hits) {
    engine::Object* object = hit.object();
    if (!object) continue;
    // Storey and distance are measured from the object's own position, except that a marker is
    // measured from its parent.
    Vec3 reference = object->transform().position();
    if (object->layer() == marker && object->transform().parent())
      reference = object->transform().parent()->position();
    const bool isCarpet = object->GetComponentInParent<CarpetPropController>() != nullptr;
    // In carpet mode carpets alone can be picked, and in other modes they are passed over, so a
    // carpet and the furniture standing on it do not compete for a click.
    if (isCarpet != carpets) continue;
    if (StructureModel::CalculateLevel(reference.y) != level) continue;
    // The winner is the object whose position is nearest to the camera, not the one the ray enters
    // first. An object hit at 8 whose position is 12 away loses to one positioned 11 away.
    const float distance = glm::length(reference - cameraPosition);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = object;
    }
  }
  return best;
}

int PropMovementController::GetPropIdFromMousePosition() {
  engine::Object* object = GetPropIdFromScreenRay();
  if (object) {
    const engine::LayerTable& layers = runtime().physics().layers();
    // A figurine or marker ends the search with -1 instead of falling through to the tile below,
    // so a press on a figurine does not grab the prop behind it.
    if (object->layer() == layers.NameToLayer(SceneLayers::Figurine) ||
        object->layer() == layers.NameToLayer(SceneLayers::Marker3D))
      return -1;
    if (const auto* prop = object->GetComponentInParent<PropController>()) {
      // Trees are numbered apart from the placed props: a tree's id may be a placed prop's.
      return prop->PropType == PropType::RemovableObject ? -1 : prop->Id;
    }
  }
  // The lookups run from most to least direct: the object hit, then a hanging prop's drawn box,
  // then the id of the tile under the pointer. An object hit that belongs to no prop also goes on
  // to the later ones.
  if (const int hanging = GetHangingPropIdUnderPointer(); hanging >= 0) return hanging;
  if (!masterGridController) return -1;
  return masterGridController->GetPropIdFromMousePos(MouseWorldPos(tavernController));
}

// Wall and pillar props hang above the floor, off the tile under the pointer's ground point, and a
// prop drawn from a model has no collider of its own: the ray is tested against their drawn boxes.
int PropMovementController::GetHangingPropIdUnderPointer() {
  engine::Runtime& rt = runtime();
  const engine::Camera* camera = rt.renderScene().mainCamera();
  if (!camera || TemporaryModel::I()->GridMode == TemporaryModel::GridModeEnum::Carpets) return -1;
  const engine::Ray ray = camera->ScreenPointToRay(CursorPosition(tavernController));
  const int level = TemporaryModel::I()->CurrentLevel;
  int best = -1;
  // Only what stands in front of the ground under the pointer: behind it lies what the floor hides.
  float bestDistance = glm::length(MouseWorldPos(tavernController) - ray.origin());
  for (PropController* prop : InstantiatedProps()) {
    if (!prop || prop->Id == TavernModel::FakePropId || !(prop->ShouldBeNearWall || prop->ShouldBeNearPillar))
      continue;
    if (StructureModel::CalculateLevel(prop->transform().position().y) != level) continue;
    // A prop without a drawn body cannot be found this way. The test is against the body's
    // bounding box, so a click in an empty corner of that box still counts.
    const auto* body = prop->BodyRenderer();
    float distance = 0.0f;
    if (body && body->bounds().IntersectRay(ray, &distance) && distance < bestDistance) {
      bestDistance = distance;
      best = prop->Id;
    }
  }
  return best;
}

// ---- Grabbing, dragging -------------------------------------------------------------------------

void PropMovementController::CheckForPropMove(bool isInBuildMode) {
  if (IsCursorDown(tavernController)) {
    // Each press earns one grab attempt. HasMoved is reset here and not at the drop, so the
    // release that ends a drag is still known as such; with the preview up it stays set.
    hasCheckedIfMove = false;
    if (!tavernController || !tavernController->FakePropBeingMoved()) HasMoved = false;
  }
  if (!DragAreaButton::AllowDrag || IsFigurineBeingMoved()) return;
  if (hasCheckedIfMove || !isInBuildMode || !IsCursorPressing(tavernController) ||
      IsPressingExtraSelectKey() || IsMovingProp || IsPopupOpen())
    return;
  // Marked once all the conditions above hold, so a press the drag area reports a frame late, or
  // one begun with the extra-select key held, is still tried later. After that, sliding from empty
  // floor onto a prop grabs nothing.
  hasCheckedIfMove = true;
  const Vec3 g = MouseWorldPos(tavernController);
  const int id = GetPropIdFromMousePosition();
  PropBeingMoved = nullptr;
  PropController* prop = tavernController ? tavernController->GetPropController(id) : nullptr;
  if (prop && id != TavernModel::FakePropId) {
    if (IsKitchenPropInUse(*prop)) {
      Warn("messagePopup_cantMoveUsedProp");
      return;
    }
    PropBeingMoved = prop;
    // The prop leaves its parent while it is held; PutPropDown and ReturnHeldProps hand it to
    // PutPropInAppropriateLevel when the drag ends.
    prop->transform().SetParent(nullptr);
    if (prop->WiggleAddon) prop->WiggleAddon->ShouldWiggle = true;
    const Vec3 p = prop->transform().position();
    // Keeps the grabbed spot under the pointer instead of making the prop jump to it: a prop at x
    // 5 grabbed at 5.3 gets an offset of -0.3. The height is a plain lift of 1 or 0, added to the
    // ground's.
    moveOffset = Vec3(p.x - g.x, prop->ShouldRiseWhenMoved ? 1.0f : 0.0f, p.z - g.z);
    if (const PropState* s = TavernModel::I()->GetPropState(id)) {
      propOriginalPos = Vec2(static_cast<float>(s->X), static_cast<float>(s->Y));
      propOriginalLevel = s->Level;
      propOriginalRotation = s->Rotation;
    }
  }
  IsMovingProp = PropBeingMoved != nullptr;
  startMovementMousePos = CursorPosition(tavernController);
  // Grabbing a prop outside the selection makes it the whole selection, while grabbing a selected
  // one keeps the group so that it moves together. A wall or pillar prop empties the selection
  // without joining it, so its return place is held in the propOriginal fields alone.
  if (PropBeingMoved && !IsPressingExtraSelectKey() && !IsSelected(PropBeingMoved->Id) &&
      !IsAwayFromStartPos()) {
    ClearSelection();
    if (!PropBeingMoved->ShouldBeNearPillar && !PropBeingMoved->ShouldBeNearWall) {
      SecondaryMovementData data;
      data.Prop = PropBeingMoved;
      data.OriginalPosition = propOriginalPos;
      data.OriginalRotation = propOriginalRotation;
      data.OriginalLevel = propOriginalLevel;
      SecondaryPropsToMove.push_back(data);
    }
  }
}

void PropMovementController::DoPropMovement() {
  if (!IsMovingProp || !PropBeingMoved) return;
  const bool preview = tavernController && tavernController->FakePropBeingMoved();
  // A placed prop follows while the pointer is pressed, and is later dropped where the last such
  // frame left it. The preview follows without a press.
  if (!IsCursorPressing(tavernController) && !preview) return;
  const float screenHeight = static_cast<float>(runtime().screen().height());
  // Changing the storey counts as a move by itself; otherwise the pointer must travel more than a
  // hundredth of the screen height, so a slightly shaky click does not shift the prop.
  if (propOriginalLevel != TemporaryModel::I()->CurrentLevel ||
      glm::length(CursorPosition(tavernController) - startMovementMousePos) > screenHeight / 100.0f) {
    if (!HasMoved) HideButtons();
    HasMoved = true;
  }
  if (!HasMoved) return;
  // The followers move before the leader because their offsets are taken from the leader's present
  // position. Were the leader moved first, it would already stand at pointer plus offset, the
  // difference would be zero and the others would stay behind.
  for (std::size_t i = 0; i < SecondaryPropsToMove.size(); ++i) {
    PropController* prop = SecondaryPropsToMove[i].Prop.get();
    if (prop && prop != PropBeingMoved) MoveSingleProp(*prop, true, false);
  }
  // The leader's call is the one allowed to raise the change event, so a group does not raise it
  // for every member.
  MoveSingleProp(*PropBeingMoved, SecondaryPropsToMove.size() > 1, true);
}

void PropMovementController::MoveSingleProp(PropController& prop, bool isSecondaryMovement,
                                            bool shouldTriggerPropChanged) {
  engine::Runtime& rt = runtime();
  const Vec3 g = MouseWorldPos(tavernController);
  // A pointer with no ground under it leaves the prop where it is.
  if (g.x >= ITavernScene::NoGroundCoordinate) return;
  const Vec3 lead = PropBeingMoved ? PropBeingMoved->transform().position() : prop.transform().position();
  // For the leader this comes to the ground point plus the offset; a follower keeps its distance.
  // With the leader at 10, a follower at 13, ground at 12 and offset -0.5, they go to 11.5 and
  // 14.5, still 3 apart.
  prop.transform().set_position(prop.transform().position() - lead + g + moveOffset);
  const int index = PropStateIndex(prop.Id);
  if (index < 0) return;
  // A copy from before this move: the list entry is rewritten below, and both the undoing of a
  // turn and the final test for a change need the old values.
  const PropState s = TavernModel::I()->PropStates[static_cast<std::size_t>(index)];
  prop.transform().set_eulerAngles(Vec3(0.0f, static_cast<float>(s.Rotation), 0.0f));

  const auto evenShift = [](const PropState& st) {
    // The centre of an even side falls on the border between two cells, and half a cell more puts
    // it inside the upper one. Odd sides already have their centre in a cell.
    return Vec3(st.WorldWidth() % 2 == 0 ? 0.5f : 0.0f, 0.0f, st.WorldHeight() % 2 == 0 ? 0.5f : 0.0f);
  };
  std::optional<GridController::TilePosition> tile;
  if (masterGridController)
    tile = masterGridController->GetTilePosFromMousePos(prop.transform().position() + evenShift(s));

  int r = s.Rotation;
  const bool isCurtain = prop.PropType == PropType::Curtain;
  const engine::Input& in = rt.input();
  if (prop.ShouldBeNearPillar && geometry_) {
    const std::optional<Vec3> snapped = geometry_->GetPropPositionTowardsPillar(prop.transform().position());
    // Remembered beyond this call: PutSinglePropDown and BuyWithPreview read the flag to decide
    // whether the prop may stay. The wall branch below keeps its own flag in the same way.
    isPropBeingMovedNextToPillar = snapped.has_value();
    if (snapped) {
      // The tile is looked up again from the snapped place, since the one found above belongs to
      // the free position under the pointer.
      if (masterGridController) tile = masterGridController->GetTilePosFromMousePos(*snapped + evenShift(s));
      prop.transform().set_position(*snapped);
    }
    const int towards = geometry_->GetPropRotationTowardsPillar(prop.transform().position());
    // A negative answer means that no direction was found, and the prop keeps its present turn.
    if (towards >= 0) r = towards;
  } else if (prop.ShouldBeNearWall && geometry_) {
    const std::optional<Vec3> snapped =
        geometry_->GetPropPositionTowardsWall(prop.transform().position(), isCurtain);
    isPropBeingMovedNextToWall = snapped.has_value();
    if (snapped) {
      if (masterGridController) tile = masterGridController->GetTilePosFromMousePos(*snapped + evenShift(s));
      prop.transform().set_position(*snapped);
    }
    const int towards = geometry_->GetPropRotationTowardsWall(prop.transform().position(), isCurtain);
    if (towards >= 0) r = towards;
  } else if (!isSecondaryMovement && (!TutorialModel::I() || TutorialModel::I()->IsFinished)) {
    // Turning by hand is for a prop moved alone and outside an unfinished tutorial. Each input
    // below starts from the saved rotation, so two of them in one frame do not add up; the last
    // one counts.
    const float rise = prop.ShouldRiseWhenMoved ? 1.0f : 0.0f;
    if (in.GetMouseButtonUp(1) && !hasRightClickMoved) {
      r = (s.Rotation + 90) % 360;
      // The sideways part of the offset belonged to the spot grabbed before the turn. Without it
      // the prop's centre follows the pointer from the next move on.
      moveOffset = Vec3(0.0f, rise, 0.0f);
    }
    const bool keys = !IsTextFieldFocused(tavernController);
    if ((keys && in.GetKeyDown(KeyBindUtil::PropRotateLeftKey())) || ButtonPanel::IsZ) {
      // The on-screen button's flag is cleared as it is used, so one press gives one turn.
      ButtonPanel::IsZ = false;
      // Adding 270 turns back by 90 without going negative: 0 becomes 270, and 90 becomes 0.
      r = (s.Rotation + 270) % 360;
      moveOffset = Vec3(0.0f, rise, 0.0f);
    }
    // R turns a held prop too, as desktop players expect.
    if ((keys && (in.GetKeyDown(KeyBindUtil::PropRotateRightKey()) || in.GetKeyDown(KeyCode::R))) ||
        ButtonPanel::IsX) {
      ButtonPanel::IsX = false;
      r = (s.Rotation + 90) % 360;
      moveOffset = Vec3(0.0f, rise, 0.0f);
    }
  }
  PropState turned = s;
  turned.Rotation = r;
  // The turn is stored before the new place is checked, because the paths that return early keep
  // it too. Where the turned footprint does not fit, the branches below write the old rotation
  // back.
  TavernModel::I()->PropStates[static_cast<std::size_t>(index)].Rotation = r;
  prop.transform().set_eulerAngles(Vec3(0.0f, static_cast<float>(r), 0.0f));
  if (r != s.Rotation && masterGridController) {
    // The turned footprint's centre may fall on another tile.
    tile = masterGridController->GetTilePosFromMousePos(prop.transform().position() + evenShift(turned));
  }

  if (!masterGridController) return;
  if (!tile) {
    // Off the tiles the prop stays where it is: a turn that would take it off the grid is undone.
    if (r != s.Rotation && !masterGridController->IsStateValid(s.Level, turned)) {
      TavernModel::I()->PropStates[static_cast<std::size_t>(index)].Rotation = s.Rotation;
      prop.transform().set_eulerAngles(Vec3(0.0f, static_cast<float>(s.Rotation), 0.0f));
    } else if (r != s.Rotation && shouldTriggerPropChanged) {
      // The turn was kept although no tile was found, so listeners and grids still have to learn
      // of it.
      RaisePropStateChanged();
    }
    return;
  }
  PropState moved = turned;
  // Goes from the tile under the centre back to the low corner, as the half-cell shift above
  // prepared it. At tile 6 a width of 3 gives 6 - 1 = 5 and covers 5 to 7, and a width of 2 gives
  // 5 as well and covers 5 and 6.
  moved.X = tile->x - turned.WorldWidth() / 2;
  moved.Y = tile->y - turned.WorldHeight() / 2;
  // The storey being viewed becomes the prop's storey, which is how a held prop is carried up or
  // down.
  moved.Level = TemporaryModel::I()->CurrentLevel;
  if (!masterGridController->IsStateValid(moved.Level, moved)) {
    // A footprint that would leave the grid keeps the last valid state, turned back if it was turned.
    TavernModel::I()->PropStates[static_cast<std::size_t>(index)].Rotation =
        masterGridController->IsStateValid(s.Level, turned) ? r : s.Rotation;
    // The transform was turned already, so it is put back when the stored rotation was refused.
    if (TavernModel::I()->PropStates[static_cast<std::size_t>(index)].Rotation != r)
      prop.transform().set_eulerAngles(Vec3(0.0f, static_cast<float>(s.Rotation), 0.0f));
    if (r != s.Rotation && shouldTriggerPropChanged) RaisePropStateChanged();
    return;
  }
  TavernModel::I()->ChangePropState(index, moved);
  // Moving within one cell changes nothing here, so the event and the grid refresh behind it are
  // spared until the cell, the turn or the storey differs.
  const bool changed =
      moved.X != s.X || moved.Y != s.Y || moved.Rotation != s.Rotation || moved.Level != s.Level;
  if (changed && shouldTriggerPropChanged) RaisePropStateChanged();
}

// ---- Put-down -----------------------------------------------------------------------------------

bool PropMovementController::ShouldCancelDrag() const {
  engine::Runtime& rt = const_cast<PropMovementController*>(this)->runtime();
  // A prop let go outside the window or while the window loses its focus goes back.
  if (!rt.input().hasFocus()) return true;
  return IsCursorUp(tavernController) && DragAreaButton::IsCursorOutsideTheGame(rt);
}

void PropMovementController::PutPropDown() {
  if (ButtonPanel::IsBlockingWorld()) return;
  engine::Runtime& rt = runtime();
  const bool preview = tavernController && tavernController->FakePropBeingMoved();
  if (preview) {
    BuyWithPreview(true);
    return;
  }
  if (!IsMovingProp || !PropBeingMoved) return;
  // Escape or a cancelled drag ends the hold without waiting for a release, and sends everything
  // held back where it came from.
  const bool escape =
      (!IsTextFieldFocused(tavernController) && rt.input().GetKeyDown(KeyCode::Escape)) || ShouldCancelDrag();
  if (!escape && !IsCursorUp(tavernController)) return;
  const bool returnToOriginal = escape;
  if (PropBeingMoved->WiggleAddon) PropBeingMoved->WiggleAddon->ShouldWiggle = false;
  if (HasMoved) {
    bool failed = false;
    // The leader is skipped here and dropped last with its own return values, as it need not be
    // part of the selection. Each drop is judged by itself, so some props of a group may stay
    // while others go back.
    for (const SecondaryMovementData& d : SecondaryPropsToMove) {
      PropController* prop = d.Prop.get();
      if (!prop || prop == PropBeingMoved) continue;
      // Once one prop has failed, the rest are told not to warn, so a group opens at most one
      // message.
      const bool ok = PutSinglePropDown(*prop, !failed, d.OriginalLevel, d.OriginalRotation,
                                        d.OriginalPosition, returnToOriginal);
      failed = failed || !ok;
    }
    PutSinglePropDown(*PropBeingMoved, !failed, propOriginalLevel, propOriginalRotation, propOriginalPos,
                      returnToOriginal);
    SoundManager::PlayNewProp();
    RaisePropStateChanged();
  } else if (const PropState* s = TavernModel::I()->GetPropState(PropBeingMoved->Id)) {
    // A press that never became a drag is not judged; the prop is set on the place its state
    // gives.
    PropBeingMoved->transform().set_position(GetPropWorldPos(*s));
  }
  // Parents are settled after all the drops, because a refused drop may have put a prop back on
  // another storey.
  if (tavernController) {
    for (const SecondaryMovementData& d : SecondaryPropsToMove) {
      if (d.Prop) tavernController->PutPropInAppropriateLevel(*d.Prop);
    }
    tavernController->PutPropInAppropriateLevel(*PropBeingMoved);
  }
  // The selection's next drag that is taken back returns its props here, not to where they stood
  // when they were selected: other props may have been put on those cells since.
  for (SecondaryMovementData& d : SecondaryPropsToMove) {
    const PropState* s = d.Prop ? TavernModel::I()->GetPropState(d.Prop->Id) : nullptr;
    if (!s) continue;
    d.OriginalPosition = Vec2(static_cast<float>(s->X), static_cast<float>(s->Y));
    d.OriginalRotation = s->Rotation;
    d.OriginalLevel = s->Level;
  }
  IsMovingProp = false;
  PropBeingMoved = nullptr;
}

void PropMovementController::ReturnHeldProps() {
  // PropBeingMoved must be set, which both callers check. Every prop goes back without a warning,
  // a sound or a PropStateChanged event; the grids are still refreshed by PutSinglePropDown.
  if (PropBeingMoved->WiggleAddon) PropBeingMoved->WiggleAddon->ShouldWiggle = false;
  for (const SecondaryMovementData& d : SecondaryPropsToMove) {
    PropController* prop = d.Prop.get();
    if (!prop || prop == PropBeingMoved) continue;
    PutSinglePropDown(*prop, false, d.OriginalLevel, d.OriginalRotation, d.OriginalPosition, true);
    if (tavernController) tavernController->PutPropInAppropriateLevel(*prop);
  }
  PutSinglePropDown(*PropBeingMoved, false, propOriginalLevel, propOriginalRotation, propOriginalPos, true);
  if (tavernController) tavernController->PutPropInAppropriateLevel(*PropBeingMoved);
  IsMovingProp = false;
  PropBeingMoved = nullptr;
}

void PropMovementController::NewPutPropDown() {
  if (ButtonPanel::IsBlockingWorld()) return;
  const bool preview = tavernController && tavernController->FakePropBeingMoved();
  if (preview) {
    BuyWithPreview(false);
    return;
  }
  // In Tick the earlier PutPropDown has usually let a placed prop go on the same release, so this
  // second call then finds nothing held.
  PutPropDown();
}

PropMovementController::AreaEdges PropMovementController::BuildingAreaEdges() const {
  AreaEdges edges;
  const GridController* grid = masterGridController ? masterGridController->GetGrid(0) : nullptr;
  // Without a ground grid or tiles the edges keep the defaults of AreaEdges, and the infinities
  // used below never reach a caller.
  if (!grid || grid->TileCount() == 0) return edges;
  float minX = std::numeric_limits<float>::infinity(), maxX = -minX, minZ = minX, maxZ = -minX;
  for (int slot = 0; slot < grid->TileCount(); ++slot) {
    const Vec3& p = grid->TilePositionAt(slot);
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
  }
  // The outermost 1x1 tile centres lie 1.5 inside the outermost 4x4 buildable-tile centres.
  edges.minX = minX - 1.5f - 2.0f;
  // The edge lies 3.5 beyond the outermost tile position: with that at x 10 it is at 13.5.
  edges.maxX = maxX + 1.5f + 2.0f;
  edges.minZ = minZ - 1.5f - 2.0f;
  edges.maxZ = maxZ + 1.5f + 2.0f;
  return edges;
}

bool PropMovementController::IsOutside(const Vec3& position, const PropState& state,
                                       const Vec3& right) const {
  const AreaEdges e = BuildingAreaEdges();
  // The edges are a coarse test of the prop's centre, and a centre exactly on an edge passes. The
  // tile test below then looks at the footprint, and without a grid everything counts as outside.
  if (position.x < e.minX || position.x > e.maxX || position.z < e.minZ || position.z > e.maxZ) return true;
  return !masterGridController || !masterGridController->DoAllGridTilesExist(state.Level, position, right);
}

bool PropMovementController::IsThereAlreadySecondBarrelStorage(const PropController& prop) const {
  // One barrel storage is allowed per storey. The prop itself and the preview are left out of the
  // search, so the same test serves a held prop and a purchase.
  if (prop.PropType != PropType::AutoRefillBarrel) return false;
  const int level = StructureModel::CalculateLevel(prop.transform().position().y);
  for (PropController* other : InstantiatedProps()) {
    if (!other || other == &prop || other->Id == TavernModel::FakePropId) continue;
    if (other->PropType != PropType::AutoRefillBarrel) continue;
    if (StructureModel::CalculateLevel(other->transform().position().y) == level) return true;
  }
  return false;
}

bool PropMovementController::PutSinglePropDown(PropController& prop, bool shouldShowWarning,
                                               int originalLevel, int originalRotation, Vec2 originalPosition,
                                               bool returnToOriginal) {
  const int index = PropStateIndex(prop.Id);
  if (index < 0) return false;
  const PropState s = TavernModel::I()->PropStates[static_cast<std::size_t>(index)];
  const bool barrel = IsThereAlreadySecondBarrelStorage(prop);
  // The flags come from the last MoveSingleProp of a pillar or wall prop, so they describe the
  // place this prop was just dragged to.
  const bool pillarOk = !prop.ShouldBeNearPillar || isPropBeingMovedNextToPillar;
  const bool wallOk = !prop.ShouldBeNearWall || isPropBeingMovedNextToWall;
  const bool outside = IsOutside(prop.transform().position(), s, prop.transform().right());
  RefreshGrids();
  // ArePropsValid takes no particular prop, so an overlap elsewhere can send this one back as
  // well. A refused prop's old state is written before the next of the group is judged, which then
  // faces the updated grid.
  const bool gridOk = masterGridController && masterGridController->ArePropsValid() &&
                      !(geometry_ && geometry_->IsPropOverlappingWithAnyWall(prop.Id));
  const bool highOverlap = geometry_ && geometry_->IsPropOverlappingWithAnyHighProps(prop.Id);
  if (pillarOk && wallOk && gridOk && !highOverlap && !barrel && !outside && !returnToOriginal) {
    // During the drag the transform followed the pointer freely; here it settles on the centre of
    // its cells and at its storey's height.
    prop.transform().set_position(GetPropWorldPos(s));
    prop.transform().set_eulerAngles(Vec3(0.0f, static_cast<float>(s.Rotation), 0.0f));
    return true;
  }
  if (shouldShowWarning && !returnToOriginal) {
    const int level = TemporaryModel::I()->CurrentLevel;
    const bool isStairs = prop.PropType == PropType::Stairs || prop.PropType == PropType::SpiralStairs;
    // Stairs also reach into the storey above. When this storey is valid and the next one is not,
    // the trouble is up there, out of sight, and that message goes before the others.
    if (isStairs && masterGridController && masterGridController->ArePropsValidAtLevel(level) &&
        !masterGridController->ArePropsValidAtLevel(level + 1)) {
      Warn("messagePopup_stairsOverlapping");
    } else if (!pillarOk) {
      // The first reason that applies is the one told. A prop refused for none of these, such as
      // one overlapping another on the grid, goes back without a message.
      Warn("messagePopup_notNearPillar");
    } else if (!wallOk) {
      Warn(prop.PropType == PropType::Curtain ? "messagePopup_notNearWindow" : "messagePopup_notNearWall");
    } else if (highOverlap) {
      Warn("messagePopup_overlapsWithHighProp");
    } else if (barrel) {
      Warn("messagePopup_secondBarrelStorage");
    } else if (outside) {
      Warn("messagePopup_propIsOutside");
    }
  }
  PropState back = s;
  // The cell was stored in a Vec2 of floats, and rounding returns the whole number it came from.
  back.X = static_cast<int>(std::lround(originalPosition.x));
  back.Y = static_cast<int>(std::lround(originalPosition.y));
  back.Rotation = originalRotation;
  back.Level = originalLevel;
  prop.transform().set_position(GetPropWorldPos(back));
  prop.transform().set_eulerAngles(Vec3(0.0f, static_cast<float>(originalRotation), 0.0f));
  TavernModel::I()->ChangePropState(index, back);
  // Refreshed a second time because the state has just changed: the grids would otherwise still
  // show the refused place.
  RefreshGrids();
  return false;
}

void PropMovementController::BuyWithPreview(bool isClick) {
  PropController* preview = tavernController ? tavernController->FakePropBeingMoved() : nullptr;
  if (!preview) return;
  if (!IsCursorUp(tavernController)) return;
  if (isClick) {
    // A click purchase needs its release close to its press, inside the drag area. The other
    // caller skips this test, since it also serves releases that end a drag.
    if (!DragAreaButton::AllowDrag || IsAwayFromStartPos()) return;
    if (!preview->object().activeSelf()) return;
  }
  const int index = PropStateIndex(TavernModel::FakePropId);
  if (index < 0) return;
  const PropState s = TavernModel::I()->PropStates[static_cast<std::size_t>(index)];
  const VisualSettings::PropInfo* e = VisualSettings::I()->FindPropInfo(s.PrefabId);
  if (!e) return;
  // The preview's latest place goes into the grid's ids before ArePropsValid is asked below.
  if (masterGridController) masterGridController->UpdateIds(false);
  TavernModel& tavern = *TavernModel::I();
  // A touch lifted after dragging the preview around buys silently or not at all. A mouse that let go
  // after a drag over the floor was not a click, so the click purchase did not answer: say why.
  const bool tellWhy =
      isClick || (!IsMobile(tavernController) && IsAwayFromStartPos() && preview->object().activeSelf());
  // An entry with a price of 0 or less is not held up for lack of money.
  if (e->Price > 0 && tavern.GetMoney() < e->Price) {
    if (tellWhy) PopupUtility::OpenNotEnoughMoneyPopup();
    return;
  }
  const bool pillarOk = !preview->ShouldBeNearPillar || isPropBeingMovedNextToPillar;
  const bool wallOk = !preview->ShouldBeNearWall || isPropBeingMovedNextToWall;
  const Vec3 position = preview->transform().position();
  const AreaEdges edges = BuildingAreaEdges();
  const char* warning = nullptr;
  // The first failing test gives the message. The second branch catches a missing grid, so the
  // branches after it may use the grid without testing it again.
  if (!tavern.CanBuyMoreProps(e->PrefabId)) {
    warning = "messagePopup_maxPropsBought";
  } else if (!masterGridController || !masterGridController->ArePropsValid() ||
             (geometry_ && geometry_->IsPropOverlappingWithAnyWall(TavernModel::FakePropId))) {
    warning = "messagePopup_propsInvalid";
  } else if (!masterGridController->DoAllGridTilesExist(s.Level, position, preview->transform().right()) ||
             !masterGridController->IsFakePropOverSomeTiles(TemporaryModel::I()->CurrentLevel, s.X, s.Y)) {
    warning = "messagePopup_propIsOutside";
  } else if (!pillarOk) {
    warning = "messagePopup_notNearPillar";
  } else if (!wallOk) {
    warning =
        preview->PropType == PropType::Curtain ? "messagePopup_notNearWindow" : "messagePopup_notNearWall";
  } else if (geometry_ && geometry_->IsPropOverlappingWithAnyHighProps(TavernModel::FakePropId)) {
    warning = "messagePopup_overlapsWithHighProp";
  } else if (IsThereAlreadySecondBarrelStorage(*preview)) {
    warning = "messagePopup_secondBarrelStorage";
  } else if (position.x < edges.minX || position.x > edges.maxX || position.z < edges.minZ ||
             position.z > edges.maxZ) {
    warning = "messagePopup_propIsOutside";
  }
  if (warning) {
    if (tellWhy) {
      // On a touch screen Tick ignores releases while IsOpenMessage is set and drops one more for
      // IsOpenWindow, so the tap that closes the message does not buy or drop anything.
      GameDate::IsOpenMessage = true;
      GameDate::IsOpenWindow = true;
      Warn(warning);
    }
    return;
  }
  SoundManager::PlayNewProp();
  SoundManager::PlayBuyCoins();
  if (tavernController) tavernController->PlaceNewProp(*e, e->Price, s.X, s.Y, s.Rotation);
  // Runs after the prop has been placed, so that the count of unlocked foods is taken with the
  // purchase included.
  if (FoodsModel::I() && QuestsModel::I())
    FoodsModel::I()->RefreshNumberOfFoodUnlocked(tavern, *QuestsModel::I());
  RaisePropStateChanged();
}

// ---- Selection and action buttons ---------------------------------------------------------------

bool PropMovementController::IsShown(const engine::Handle<engine::RectTransform>& button) const {
  // Looks at the button's own active flag, not at its parents'; a missing button counts as hidden.
  return button && button->object().activeSelf();
}

void PropMovementController::SetShown(const engine::Handle<engine::RectTransform>& button, bool shown) {
  if (button) button->object().SetActive(shown);
}

void PropMovementController::HideButtons() {
  SetShown(sellPropButton, false);
  SetShown(rotatePropButton, false);
  SetShown(flipPropButton, false);
  SetShown(colorPalette, false);
}

void PropMovementController::HandleStashButtons() {
  if (IsCursorDown(tavernController)) {
    stashButtonHoldTimer = 0.0f;
    hasInitiatedClickOnAllowedArea = DragAreaButton::AllowDrag;
  } else if ((IsCursorPressing(tavernController) || IsCursorUp(tavernController)) &&
             DragAreaButton::AllowDrag) {
    // The drag area hears of the press after this frame step in the frame it begins.
    hasInitiatedClickOnAllowedArea = true;
  }
  if (!IsCursorUp(tavernController)) return;
  // A click with the extra-select key changes the selection, which HandleExtraSelectClick does
  // later in the frame, so the single prop's buttons are closed.
  if (IsPressingExtraSelectKey()) {
    MoveToStashProp = nullptr;
    HideButtons();
    return;
  }
  // The timer still holds the length of the press here, because Tick sets it to zero after this
  // step. A long hold leaves the buttons as they are.
  if (!hasInitiatedClickOnAllowedArea || stashButtonHoldTimer >= ShortPressSeconds) return;
  const int id = GetPropIdFromMousePosition();
  if (id == TavernModel::FakePropId) return;
  PropController* prop = tavernController ? tavernController->GetPropController(id) : nullptr;
  if (!prop) {
    HideButtons();
    return;
  }
  if (IsAwayFromStartPos()) {
    HideButtons();
    return;
  }
  // The button handlers set this flag, and Tick clears it at its end. Without it, a click on a
  // button would also count as a click on the prop behind it and toggle the buttons.
  if (clickedButtonThisFrame) return;
  // The rotate button stands for the whole set: while it is shown, a second click on the same prop
  // hides them. For wall and pillar props, which have no rotate button, a second click shows the
  // others again.
  if (!IsShown(rotatePropButton) || prop != MoveToStashProp) {
    MoveToStashProp = prop;
    RaisePropStateChanged();
    const bool inUse = IsKitchenPropInUse(*prop);
    // A kitchen prop in use can be neither sold nor turned; flipping and colour depend on the prop
    // alone.
    SetShown(sellPropButton, !inUse);
    SetShown(rotatePropButton, !prop->ShouldBeNearPillar && !prop->ShouldBeNearWall && !inUse);
    SetShown(flipPropButton, prop->IsFlippable());
    SetShown(colorPalette, prop->CanChangeColor());
  } else {
    HideButtons();
  }
}

void PropMovementController::HandleExtraSelectClick(bool isInBuildMode) {
  if (!DragAreaButton::AllowDrag || IsFigurineBeingMoved() || !isInBuildMode) return;
  if (!IsCursorUp(tavernController) || !IsPressingExtraSelectKey() || IsPopupOpen()) return;
  if (tavernController && tavernController->FakePropBeingMoved()) return;
  if (IsAwayFromStartPos()) return;
  const int id = GetPropIdFromMousePosition();
  PropController* prop = tavernController ? tavernController->GetPropController(id) : nullptr;
  if (!prop) return;
  if (IsKitchenPropInUse(*prop)) {
    Warn("messagePopup_cantMoveUsedProp");
    return;
  }
  // A click on a selected prop takes it out again. A wall or pillar prop comes this way too, so
  // that it is not added; either way, entries whose prop is gone are dropped.
  if (IsSelected(id) || prop->ShouldBeNearPillar || prop->ShouldBeNearWall) {
    std::erase_if(SecondaryPropsToMove,
                  [id](const SecondaryMovementData& d) { return !d.Prop || d.Prop->Id == id; });
  } else {
    AddToSelection(*prop);
  }
  RaisePropStateChanged();
}

void PropMovementController::HandlePlainClick() {
  if (!DragAreaButton::AllowDrag || IsFigurineBeingMoved()) return;
  if (!IsCursorUp(tavernController) || IsPopupOpen() || HasMoved || IsAwayFromStartPos()) return;
  const int id = GetPropIdFromMousePosition();
  // A click on empty floor gives -1 and clears the selection, even with the extra-select key held.
  if (id <= 0) ClearSelection();
  // Pressing one prop of a group keeps the group, since a drag might follow. Here the release
  // proves to be a click, so of three selected props the clicked one alone remains.
  if (!IsPressingExtraSelectKey() && SecondaryPropsToMove.size() >= 2) {
    ClearSelection();
    PropController* prop = tavernController ? tavernController->GetPropController(id) : nullptr;
    if (prop && MaySelect(*prop)) AddToSelection(*prop);
  }
}

void PropMovementController::HandleSelectOutline(bool isInBuildMode) {
  engine::Runtime& rt = runtime();
  // The box is drawn when a press has travelled without grabbing a prop, as when it began on empty
  // floor.
  const bool active = IsCursorPressing(tavernController) && IsAwayFromStartPos() && !IsMovingProp &&
                      isInBuildMode && DragAreaButton::AllowDrag && !IsFigurineBeingMoved();
  if (!active) {
    if (selectImage) selectImage->object().SetActive(false);
    return;
  }
  const Vec3 pointer = CursorPosition(tavernController);
  if (selectImage && canvas) {
    // Canvas units per screen pixel: a canvas 960 wide on a screen of 1920 gives 0.5. The lower
    // limit of 1 avoids a division by zero.
    const float sx = canvas->rect().width / static_cast<float>(std::max(1, rt.screen().width()));
    const float sy = canvas->rect().height / static_cast<float>(std::max(1, rt.screen().height()));
    selectImage->object().SetActive(true);
    engine::RectTransform& r = selectImage->rectTransform();
    // Midpoint and absolute size make the box work in every drag direction. From x 200 to 600 at
    // 0.5 the middle is 200 and the width 200, and from 600 to 200 they are the same.
    r.set_anchoredPosition(
        Vec2((mouseDownPos.x + pointer.x) / 2.0f * sx, (mouseDownPos.y + pointer.y) / 2.0f * sy));
    r.set_sizeDelta(
        Vec2(std::abs(pointer.x - mouseDownPos.x) * sx, std::abs(pointer.y - mouseDownPos.y) * sy));
  }
  const engine::Camera* camera = rt.renderScene().mainCamera();
  if (!camera) return;
  const int level = TemporaryModel::I()->CurrentLevel;
  const bool carpets = TemporaryModel::I()->GridMode == TemporaryModel::GridModeEnum::Carpets;
  const float x0 = std::min(mouseDownPos.x, pointer.x), x1 = std::max(mouseDownPos.x, pointer.x);
  const float y0 = std::min(mouseDownPos.y, pointer.y), y1 = std::max(mouseDownPos.y, pointer.y);
  for (PropController* prop : InstantiatedProps()) {
    if (!prop || prop->Id == TavernModel::FakePropId) continue;
    if (StructureModel::CalculateLevel(prop->transform().position().y) != level) continue;
    // A prop counts by the screen point of its position, not by its drawn extent, so a large prop
    // merely touched by the box is not selected.
    const Vec3 sp = camera->WorldToScreenPoint(prop->transform().position());
    const bool inside = sp.x > x0 && sp.x < x1 && sp.y > y0 && sp.y < y1;
    const bool onLayer = (prop->PropType == PropType::Carpet) == carpets;
    if (inside) {
      // The selection follows the box in each frame, so the test for being selected already is
      // what keeps a prop from being added again and again.
      if (MaySelect(*prop) && onLayer && !IsSelected(prop->Id)) AddToSelection(*prop);
    } else {
      // A prop the box has left is dropped, unless it was selected at the press and the
      // extra-select key is held. Props on other storeys were skipped above and keep their state.
      const bool keep =
          IsPressingExtraSelectKey() &&
          std::find(secondaryPropsToMoveOnMouseDown.begin(), secondaryPropsToMoveOnMouseDown.end(),
                    prop->Id) != secondaryPropsToMoveOnMouseDown.end();
      if (!keep) {
        const int id = prop->Id;
        std::erase_if(SecondaryPropsToMove,
                      [id](const SecondaryMovementData& d) { return !d.Prop || d.Prop->Id == id; });
      }
    }
  }
  RaisePropStateChanged();
}

void PropMovementController::HandleSellAllButton(bool isInBuildMode) {
  const bool shown = isInBuildMode && SecondaryPropsToMove.size() >= 2;
  if (sellAllButton) sellAllButton->object().SetActive(shown);
  if (!shown || !sellAllLabel) return;
  int refund = 0;
  for (const SecondaryMovementData& d : SecondaryPropsToMove) {
    if (!d.Prop) continue;
    // A prop without a catalogue entry adds nothing to the sum.
    if (const auto* info = VisualSettings::I()->FindPropInfo(d.Prop->PrefabId)) refund += info->SellPrice();
  }
  sellAllLabel->set_text(
      engine::Format(LocalizationModel::GetText("sellAllButton_label"), refund, "<sprite index=0>"));
}

void PropMovementController::OnRotatePropClick() {
  if (TutorialModel::I() && !TutorialModel::I()->IsFinished) return;
  // Set before the handler can return, so the release that pressed the button is not read as a
  // click in the world.
  clickedButtonThisFrame = true;
  if (!MoveToStashProp || !tavernController) return;
  tavernController->RotateDiningRoomPropIfPossible(MoveToStashProp->Id,
                                                   MoveToStashProp->PropType == PropType::Bar);
  RefreshGrids();
}

void PropMovementController::OnFlipPropClick() {
  if (TutorialModel::I() && !TutorialModel::I()->IsFinished) return;
  clickedButtonThisFrame = true;
  if (!MoveToStashProp) return;
  TavernModel::I()->FlipProp(MoveToStashProp->Id);
  if (tavernController) tavernController->RefreshPropsFlippedState();
}

void PropMovementController::OnChangeColorClick(FurnitureColor colorId) {
  if (MoveToStashProp && tavernController) tavernController->ChangePropColor(MoveToStashProp->Id, colorId);
  clickedButtonThisFrame = true;
}

void PropMovementController::OnSellPropClick() {
  if (TutorialModel::I() && !TutorialModel::I()->IsFinished) return;
  if (!MoveToStashProp) return;
  // The id is copied and the handles and selection are let go before the sale, so this controller
  // no longer refers to the prop while the scene removes it.
  const int id = MoveToStashProp->Id;
  MoveToStashProp = nullptr;
  PropBeingMoved = nullptr;
  ClearSelection();
  clickedButtonThisFrame = true;
  if (tavernController) tavernController->SellProp(id);
  SoundManager::PlaySold();
  HideButtons();
  RefreshGrids();
}

void PropMovementController::OnSellAllClick() {
  SoundManager::PlayButtonClick();
  SellAll();
}

void PropMovementController::SellAll() {
  PopupOpener* opener = PopupOpener::I;
  if (!opener) return;
  auto* popup = dynamic_cast<AreYouSurePopup*>(opener->OpenPopup(PopupTemplates::AreYouSurePopup()));
  if (!popup) return;
  const std::string text = engine::Format(LocalizationModel::GetText("alertPopup_sellMultipleObjects"),
                                          static_cast<int>(SecondaryPropsToMove.size()));
  // The answer comes later, when this controller may be gone. The handle then gives null, where a
  // captured plain pointer would dangle.
  engine::Handle<PropMovementController> self(this);
  popup->Setup(text, [self] {
    PropMovementController* c = self.get();
    if (!c) return;
    // The ids are read when the player confirms, and copied first, so the loop that sells does not
    // walk the selection while props disappear.
    std::vector<int> ids;
    for (const SecondaryMovementData& d : c->SecondaryPropsToMove) {
      if (d.Prop) ids.push_back(d.Prop->Id);
    }
    for (int id : ids) {
      if (c->tavernController) c->tavernController->SellProp(id);
    }
    SoundManager::PlaySold();
    c->ClearSelection();
    c->MoveToStashProp = nullptr;
    c->PropBeingMoved = nullptr;
    c->IsMovingProp = false;
    c->HideButtons();
    c->RefreshGrids();
  });
}

Vec2 PropMovementController::GetButtonsPosFromProp(const engine::Object& prop) const {
  engine::Runtime& rt = const_cast<PropMovementController*>(this)->runtime();
  const engine::Camera* camera = rt.renderScene().mainCamera();
  if (!camera || !canvas) return Vec2(0.0f);
  const Vec3 sp = camera->WorldToScreenPoint(prop.transform().position());
  const float w = static_cast<float>(std::max(1, rt.screen().width()));
  const float h = static_cast<float>(std::max(1, rt.screen().height()));
  // Scales screen pixels to canvas units: x 480 on a screen of 1920 becomes 240 on a canvas of
  // 960. The point is then lowered by 5 units.
  return Vec2(sp.x / w * canvas->rect().width, sp.y / h * canvas->rect().height - 5.0f);
}

void PropMovementController::OnBackToNormalMode() {
  HideButtons();
  ClearSelection();
}

void PropMovementController::OnLevelChange() {
  HideButtons();
  // A held group keeps its selection, so that it comes along to the new storey.
  if (!IsMovingProp) ClearSelection();
  // Run at once and not left to the next Tick: a storey other than the original counts as a move,
  // so what is held joins the new level even if the pointer stands still.
  DoPropMovement();
  if (!tavernController) return;
  for (const SecondaryMovementData& d : SecondaryPropsToMove) {
    if (d.Prop) tavernController->PutPropInAppropriateLevel(*d.Prop);
  }
}

std::vector<int> PropMovementController::TableIds() const {
  std::vector<int> ids;
  for (PropController* prop : InstantiatedProps()) {
    // The cast gives null for a null entry as well, so empty places in the list need no test of
    // their own.
    if (dynamic_cast<TableProp*>(prop)) ids.push_back(prop->Id);
  }
  return ids;
}

std::vector<SittingProp*> PropMovementController::Seats() const {
  std::vector<SittingProp*> seats;
  for (PropController* prop : InstantiatedProps()) {
    if (auto* seat = dynamic_cast<SittingProp*>(prop)) seats.push_back(seat);
  }
  return seats;
}
