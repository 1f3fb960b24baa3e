/*
 * Lets the player rearrange staff while furnishing, by dragging figurines from one dock point to
 * another. Entering the mode shows the docks and sets up a figurine for each docked employee, and
 * leaving it hides the docks and destroys the figurines. In between, a mouse press picks a
 * figurine up, holding the button moves it over the current floor, and releasing it docks, swaps
 * or returns it. A dock is stored both in the staff record and in the figurine's own copy, and a
 * drop has to update the two together.
 */
#include "game/staff/StaffDockController.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/io/Format.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderScene.h"
#include "engine/render/figure/Figure.h"
#include "game/building/PropController.h"
#include "game/characters/pathfinding/PathUtilityProxy.h"
#include "game/characters/service/BarController.h"
#include "game/characters/service/IStaffDock.h"
#include "game/characters/service/KitchenCounterController.h"
#include "game/core/LocalizationModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"
#include "game/progression/ResearchTableController.h"
#include "game/staff/StaffAgentFactory.h"
#include "game/staff/StaffBase.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/WiggleAddon.h"

void FigurineReferences::Setup(const StaffInfo& info) {
  // Guards have no clothes to show; InstantiateFigurines passes over them, so this stops only a
  // direct caller.
  if (info.Type == TavernData::StaffType::Guard) {
    throw std::invalid_argument(
        engine::Format("No figurine references for stafff type {0}", engine::EnumName(info.Type)));
  }
  engine::FigureLooks looks = StaffAgentFactory::StaffLooks(info);
  engine::Figure& figure = engine::Figure::Create(runtime(), engine::FigureKit::Make(), looks, &object());
  figure.SetPose(engine::FigurePose::Stand);
  // A speed of zero holds the figure still in its standing pose.
  figure.set_speed(0.0f);
}

void FigurineController::Init(const StaffInfo& info) {
  // This is a copy of the record, so a later change of dock in the roster does not reach it by
  // itself; Drop writes both.
  staffInfo = info;
  engine::Object& body = runtime().CreateObject("FigurineBody");
  body.transform().SetPositionAndRotation(transform().position() + heightOffset, transform().rotation());
  body.AddComponent<FigurineReferences>().Setup(info);
  // Without a cylinder of its own the figurine's object carries the body.
  if (!baseCylinder) baseCylinder = &object();
  body.transform().SetParent(&baseCylinder->transform());
  auto& wiggle = object().AddComponent<WiggleAddon>();
  // The wiggle is aimed at the body, not at the object that holds the collider and is moved by the
  // drag.
  wiggle.wiggleParent = engine::Handle<engine::Object>(&body);
  wiggleAddon = engine::Handle<WiggleAddon>(&wiggle);
}

void FigurineController::OnPickUp() {
  if (WiggleAddon* wiggle = wiggleAddon.get()) wiggle->ShouldWiggle = true;
}

void FigurineController::OnPutDown() {
  if (WiggleAddon* wiggle = wiggleAddon.get()) wiggle->ShouldWiggle = false;
}

void StaffDockController::Init(IStaffScene* scene) {
  tavernController = engine::ComponentRefOf(scene);
  isInitialized = true;
  // Needs the scene link set above, as the docks are found through it.
  HideAll();
}

bool StaffDockController::IsFurnishing() const {
  const IStaffScene* scene = tavernController.get();
  return scene && scene->IsInDinningRoomMode();
}

// The scene knows which props it spawned as docks; any other prop is asked by its class.
static IStaffDock* DockOf(PropController* prop) {
  using Kind = PropController::SpawnedKind;
  if (!prop) return nullptr;
  // The static casts skip the run-time check, so spawnedKind must match the prop's real class; a
  // wrong kind here would be undefined behaviour. Only props of unknown kind pay for the dynamic
  // cast, and other kinds count as no dock.
  switch (prop->spawnedKind) {
    case Kind::Bar:
      return static_cast<BarController*>(prop);
    case Kind::KitchenCounter:
      return static_cast<KitchenCounterController*>(prop);
    case Kind::ResearchDesk:
      return static_cast<ResearchTableController*>(prop);
    case Kind::Unknown:
      return dynamic_cast<IStaffDock*>(prop);
    default:
      return nullptr;
  }
}

template <class F>
static void ForEachDock(IStaffScene* scene, F&& f) {
  if (!scene) return;
  for (PropController* prop : scene->InstantiatedProps()) {
    if (IStaffDock* dock = DockOf(prop)) f(*dock);
  }
}

void StaffDockController::ShowAll() {
  ForEachDock(tavernController.get(), [](IStaffDock& d) { d.ShowAll(); });
}
void StaffDockController::HideAll() {
  ForEachDock(tavernController.get(), [](IStaffDock& d) { d.HideAll(); });
}
void StaffDockController::RotateAllTowardsCamera() {
  ForEachDock(tavernController.get(), [](IStaffDock& d) { d.RotateAllTowardsCamera(); });
}
void StaffDockController::TurnOnVfx(TavernData::StaffType staffType) {
  ForEachDock(tavernController.get(), [staffType](IStaffDock& d) { d.TurnOnVfx(staffType); });
}
void StaffDockController::TurnOffVfx() {
  ForEachDock(tavernController.get(), [](IStaffDock& d) { d.TurnOffVfx(); });
}

// Must be paired with OnNormalModeEnter: the figurines are appended to the list without clearing
// it, so entering twice in a row would double them.
void StaffDockController::OnDiningModeEnter() {
  ShowAll();
  InstantiateFigurines();
}

void StaffDockController::OnNormalModeEnter() {
  HideAll();
  DestroyFigurines();
}

engine::Object* StaffDockController::DockPointOf(const StaffInfo& info) const {
  IStaffScene* scene = tavernController.get();
  auto* dock = scene ? dynamic_cast<IStaffDock*>(scene->GetPropController(info.DockPropId)) : nullptr;
  if (!dock) return nullptr;
  const auto points = DockFieldsOf(*dock, info.Type);
  // The same range rule as for an employee's base location; a record with no valid dock gives null
  // and gets no figurine.
  return info.DockIndex >= 0 && info.DockIndex < static_cast<int>(points.size())
             ? points[static_cast<std::size_t>(info.DockIndex)].get()
             : nullptr;
}

void StaffDockController::AttachTo(FigurineController& figurine, engine::Object& point) {
  figurine.transform().SetParent(&point.transform());
  // Only the turn about the vertical axis is taken over, so the figurine stands upright on a
  // tilted point.
  const float yaw = engine::Quaternion::EulerAngles(point.transform().rotation()).y;
  // The pose is set after the parent, so the figurine ends exactly on the point whatever the
  // parent change did to it.
  figurine.transform().SetPositionAndRotation(point.transform().position(),
                                              engine::Quaternion::Euler(0.0f, yaw, 0.0f));
}

void StaffDockController::InstantiateFigurines() {
  StaffModel* staff = StaffModel::I();
  if (!staff) return;
  const int figurineLayer = runtime().physics().layers().NameToLayer("Figurine");
  for (const StaffInfo& info : staff->StaffInfos) {
    if (info.Type == TavernData::StaffType::Guard) continue;
    engine::Object* point = DockPointOf(info);
    if (!point) continue;
    engine::Object& o = runtime().CreateObject("Figurine");
    auto& capsule = o.AddComponent<engine::CapsuleCollider>();
    // A centre at 0.6 with a height of 1.2 makes the capsule reach from the figurine's feet at 0
    // up to 1.2.
    capsule.set_center(engine::Vec3(0.0f, 0.6f, 0.0f));
    capsule.set_radius(0.35f);
    capsule.set_height(1.2f);
    // If the project has no such layer the object keeps its default one.
    if (figurineLayer >= 0) o.set_layer(figurineLayer);
    auto& figurine = o.AddComponent<FigurineController>();
    AttachTo(figurine, *point);
    figurine.Init(info);
    allFigurines.emplace_back(&figurine);
  }
}

void StaffDockController::DestroyFigurines() {
  for (const auto& figurine : allFigurines) {
    // A figurine may already be gone, so each handle is checked before its object is destroyed.
    if (FigurineController* f = figurine.get()) runtime().Destroy(f->object());
  }
  allFigurines.clear();
  figurineBeingMoved = nullptr;
}

bool StaffDockController::PickUp(const engine::Ray& ray) {
  const engine::LayerTable& layers = runtime().physics().layers();
  int mask = layers.GetMask({"Props", "PropsWalkable", "Figurine"});
  // With none of the named layers defined the mask would match nothing, so the default raycast
  // layers are used.
  if (mask == 0) mask = engine::kDefaultRaycastLayers;
  const int level = TemporaryModel::I()->CurrentLevel;
  for (const engine::RaycastHit& hit : runtime().physics().RaycastAll(ray, PickDistance, mask)) {
    engine::Object* o = hit.object();
    // Hits on other floors are passed over, so a prop upstairs does not block the figurines on the
    // floor being viewed.
    if (!o || StructureModel::CalculateLevel(o->transform().position().y) != level) continue;
    // The nearest hit on this floor decides: a prop in front of a figurine picks nothing.
    FigurineController* figurine = o->GetComponentInParent<FigurineController>();
    if (!figurine) return false;
    figurineBeingMoved = figurine;
    figurine->OnPickUp();
    // Position and parent are recorded before the figurine is detached; Drop needs them to put it
    // back and to check the route.
    originalPosition = figurine->transform().position();
    engine::Transform* parent = figurine->transform().parent();
    originalParent = parent ? &parent->object() : nullptr;
    figurine->transform().SetParent(nullptr);
    return true;
  }
  return false;
}

void StaffDockController::DragTo(const engine::Vec3& position) {
  FigurineController* figurine = figurineBeingMoved.get();
  if (!figurine) return;
  TurnOnVfx(figurine->staffInfo.Type);
  figurine->transform().set_position(position);
}

StaffDockController::DropResult StaffDockController::Drop() {
  // Comes before the check for a held figurine, as the mouse may be released with nothing in hand.
  TurnOffVfx();
  FigurineController* held = figurineBeingMoved.get();
  if (!held) return DropResult::None;
  IStaffScene* scene = tavernController.get();
  StaffModel* staff = StaffModel::I();
  // Looked up afresh by id, since the figurine holds only a copy. If the employee has left the
  // roster the search below is skipped and the figurine goes back.
  StaffInfo* heldInfo = staff ? staff->GetStaffInfo(held->staffInfo.Id) : nullptr;
  const TavernData::StaffType type = held->staffInfo.Type;
  const int level = TemporaryModel::I()->CurrentLevel;

  engine::Object* nearest = nullptr;
  int nearestProp = -1;
  int nearestIndex = -1;
  float nearestDistance = 0.0f;
  if (scene && heldInfo) {
    for (PropController* prop : scene->InstantiatedProps()) {
      // The fake prop is no place to dock, so its points are not considered.
      if (!prop || prop->Id == TavernModel::FakePropId) continue;
      auto* dock = dynamic_cast<IStaffDock*>(prop);
      if (!dock || StructureModel::CalculateLevel(prop->transform().position().y) != level) continue;
      // Only points for this employee's type are compared, so a chef dropped beside a waitress
      // point is matched with the nearest chef point instead.
      const auto points = DockFieldsOf(*dock, type);
      for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        engine::Object* point = points[static_cast<std::size_t>(i)].get();
        if (!point) continue;
        const float d =
            engine::Vector3::Distance(held->transform().position(), point->transform().position());
        if (!nearest || d < nearestDistance) {
          nearest = point;
          nearestProp = prop->Id;
          nearestIndex = i;
          nearestDistance = d;
        }
      }
    }
  }
  DropResult result = DropResult::Returned;
  if (nearest && nearestDistance < DropDistance) {
    // The route is checked from where the figurine was picked up, not from where it was released.
    if (PathUtilityProxy::IsPathPossible(originalPosition, nearest->transform().position())) {
      // The old dock is saved before any record changes, as it goes to an employee already at the
      // new point. If A at prop 12, index 0 is dropped on B at prop 15, index 1, B gets 12 and 0
      // and A gets 15 and 1.
      const int oldProp = heldInfo->DockPropId;
      const int oldIndex = heldInfo->DockIndex;
      for (StaffInfo& other : staff->StaffInfos) {
        // The type has to match as well, because dock indices are counted separately for each
        // staff type.
        if (other.Id == heldInfo->Id || other.Type != type || other.DockPropId != nearestProp ||
            other.DockIndex != nearestIndex) {
          continue;
        }
        other.SetDock(oldProp, oldIndex);
        for (const auto& f : allFigurines) {
          FigurineController* fig = f.get();
          if (!fig || fig->staffInfo.Id != other.Id) continue;
          fig->staffInfo.SetDock(oldProp, oldIndex);
          // DockPointOf reads the record, so the figurine can be moved only after SetDock has
          // given it the new dock.
          if (engine::Object* point = DockPointOf(other)) AttachTo(*fig, *point);
        }
      }
      heldInfo->SetDock(nearestProp, nearestIndex);
      held->staffInfo.SetDock(nearestProp, nearestIndex);
      AttachTo(*held, *nearest);
      held->OnPutDown();
      figurineBeingMoved = nullptr;
      // Raised last, when records and figurines agree and nothing is held any more, so listeners
      // see the finished swap.
      staff->OnStaffUpdated.Invoke();
      return DropResult::Docked;
    }
    if (showMessage) {
      showMessage("messagePopup_warningTitle", "messagePopup_dockLocationInaccessible");
    } else {
      PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_warningTitle"),
                                     LocalizationModel::GetText("messagePopup_dockLocationInaccessible"),
                                     true);
    }
    // Falls through to the return below, like a drop with no point near enough, but reports the
    // reason to the caller.
    result = DropResult::Inaccessible;
  }
  // The parent is restored before the position, so the figurine lands on its recorded place; if
  // the parent is gone it stays there without one.
  if (engine::Object* parent = originalParent.get()) held->transform().SetParent(&parent->transform());
  held->transform().set_position(originalPosition);
  held->OnPutDown();
  figurineBeingMoved = nullptr;
  return result;
}

// Press, hold and release are handled in this order, so a press and its first drag can fall in the
// same frame. While a prop is being moved neither picking up nor dropping happens, which keeps one
// mouse press from moving two things.
void StaffDockController::Update() {
  if (!isInitialized || !IsFurnishing()) return;
  const engine::Input& input = runtime().input();
  const IStaffScene* scene = tavernController.get();
  const bool propMoving = scene && scene->FakePropBeingMoved();
  engine::Camera* camera = runtime().renderScene().mainCamera();
  if (input.GetMouseButtonDown(0) && !propMoving && camera) {
    PickUp(camera->ScreenPointToRay(input.mousePosition()));
  }
  if (figurineBeingMoved && input.GetMouseButton(0) && camera) {
    // The pointer's point on the plane of the current floor.
    const engine::Ray ray = camera->ScreenPointToRay(input.mousePosition());
    // Floors are 4 units apart, so level 2 lies at a height of 8.
    const float floorY = 4.0f * static_cast<float>(TemporaryModel::I()->CurrentLevel);
    // A ray almost level with the floor would divide by nearly zero and throw the figurine far
    // away.
    if (std::abs(ray.direction().y) > 1e-5f) {
      // From a camera height of 12, a slope of -0.5 and a floor at 4, t is (4 - 12) / -0.5 = 16. A
      // value of zero or less lies behind the camera and is ignored, so the figurine stays where
      // it was.
      const float t = (floorY - ray.origin().y) / ray.direction().y;
      if (t > 0.0f) DragTo(ray.GetPoint(t));
    }
  }
  if (input.GetMouseButtonUp(0) && !propMoving) Drop();
}

void StaffDockController::LateUpdate() {
  // Repeated each frame while furnishing, since the camera can move at any time.
  if (isInitialized && IsFurnishing()) RotateAllTowardsCamera();
}
