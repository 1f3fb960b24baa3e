/*
 * Runs the tavern scene by tying the saved models to spawned objects and to the controllers that
 * are driven each frame. Init subscribes to model events, creates the helpers and then spawns a
 * prop for each saved state that passes the placement checks. InstantiatedPropsList is the base
 * that lookups, counts and removal work on, and the lists by kind are derived from it. Tick and
 * LateTick do nothing until Init has set isGameActive, and ActiveMode decides which parts of a
 * frame run. On teardown the prop being tried out is removed before the game is saved.
 */
#include "game/core/TavernController.h"

#include <cmath>
#include <exception>
#include <set>
#include <string>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Format.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Light.h"
#include "engine/render/models/ModelLibrary.h"
#include "game/building/CarpetPropController.h"
#include "game/building/DynamicOcclusion.h"
#include "game/building/FieldOfView.h"
#include "game/building/GridController.h"
#include "game/building/HeatingProp.h"
#include "game/building/LightProp.h"
#include "game/building/MasterGridController.h"
#include "game/building/PropController.h"
#include "game/building/PropMovementController.h"
#include "game/building/SittingProp.h"
#include "game/building/StairsController.h"
#include "game/building/TableProp.h"
#include "game/building/TavernHeatingController.h"
#include "game/building/TavernLightsController.h"
#include "game/building/WallEditorController.h"
#include "game/characters/AdventurerSpawner.h"
#include "game/characters/CustomerSpawner.h"
#include "game/characters/DrinksModel.h"
#include "game/characters/MusicianSpawner.h"
#include "game/characters/ThiefSpawner.h"
#include "game/characters/pathfinding/PathUtilityProxy.h"
#include "game/core/AllSavableModels.h"
#include "game/core/EnvironmentSpawner.h"
#include "game/core/HotelController.h"
#include "game/core/RaycastController.h"
#include "game/core/SceneLayers.h"
#include "game/core/SettingsModel.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TimeModel.h"
#include "game/core/VisualSettings.h"
#include "game/progression/QuestsModel.h"
#include "game/staff/StaffDockController.h"
#include "game/staff/StaffModel.h"
#include "game/ui/TutorialModel.h"
#include "game/ui/UiController.h"
#include "game/ui/WiggleAddon.h"

engine::Handle<TavernController> TavernController::tavernController;

TavernController::TavernController() {
  // The first controller keeps the handle for as long as it lives; a later one does not take it
  // over.
  if (!tavernController) tavernController = this;
  PathUtilityProxy::SetStairsSource(this);
  // Every visit starts on the ground floor.
  TemporaryModel::I()->CurrentLevel = 0;
  // One parent per possible storey, including those not built yet, so that a checked Level can
  // index propsParents directly. The upper bound is inclusive.
  for (int i = 0; i <= TechTreeModel::MaxPossibleLevel; ++i) {
    engine::Object& parent = runtime().CreateObject("Props " + std::to_string(i), &object());
    propsParents[static_cast<std::size_t>(i)] = &parent;
  }
}

// The path finding must not keep asking a controller that is gone for its stairs.
TavernController::~TavernController() {
  PathUtilityProxy::SetStairsSource(nullptr);
}

// The order matters: GetPropWorldPos goes through propMovementController and GenerateInitialProps
// asks masterGridController for its grids, so both are initialised before any prop is spawned.
// Scene parts are optional and are skipped when they are null.
void TavernController::Init() {
  runtime().time().set_targetFrameRate(60);

  // The handlers capture this, so the subscriptions are held in subscriptions_ and OnDestroy drops
  // them before anything else.
  subscriptions_.push_back(TavernModel::I()->PropStateChanged.Subscribe([this] { OnPropStateChanged(); }));
  subscriptions_.push_back(StaffModel::I()->OnStaffUpdated.Subscribe([this] { OnStaffUpdated(); }));
  subscriptions_.push_back(TechTreeModel::I()->OnResearchDone.Subscribe(
      [this](TechTreeModel::TechTreeResearchType type, bool sound, bool popup) {
        OnResearchDone(type, sound, popup);
      }));
  subscriptions_.push_back(DrinksModel::I()->OnBarrelBought.Subscribe([this] { OnBarrelBought(); }));
  subscriptions_.push_back(DrinksModel::I()->OnBarrelStolen.Subscribe([this] { ActivateBarrels(); }));

  lightController = std::make_unique<TavernLightsController>(*this);
  heatingController = std::make_unique<TavernHeatingController>(*this);
  orderOverseer = std::make_unique<OrderOverseer>(*this);
  hotelController = std::make_unique<HotelController>(*this);
  thiefSpawner = std::make_unique<ThiefSpawner>(*this);
  dynamicOcclusion = std::make_unique<DynamicOcclusion>(wallEditor.get());

  isGameActive = true;

  if (propMovementController) propMovementController->Init(masterGridController.get(), uiController.get());
  if (wallEditor) wallEditor->Init([this] { OnTavernExpanded(); }, masterGridController.get());
  if (environmentSpawner) {
    environmentSpawner->Setup(AllSavableModels::I->SelectedTavernType,
                              [this](const PropState& state) { return GetPropWorldPos(state); });
  }
  if (uiController) uiController->Init();
  // CustomerPath is read only after the environment spawner's Setup has run; without that spawner
  // the customers get a null path.
  if (customerSpawner) customerSpawner->Init(environmentSpawner ? environmentSpawner->CustomerPath : nullptr);
  if (adventurerSpawner) adventurerSpawner->Init(this);
  if (musicianSpawner) musicianSpawner->Init(this);
  if (masterGridController) masterGridController->HideAll();

  GenerateInitialProps();
  // Has to follow GenerateInitialProps, which fills the list that is sorted by kind here.
  RefreshInstantiatedSpecificProps();
  InstantiateStaff();
  ActivateBarrels();

  OnResearchDone(TechTreeModel::TechTreeResearchType::None, false, false);
  if (customerSpawner) customerSpawner->CalculateHotelGuestSpawnTimes();
  if (tavernCameraController && tavernCameraController->cameraRotate) {
    tavernCameraController->cameraRotate->Setup(this);
  }
  if (adventurerSpawner) adventurerSpawner->OnNewDayStarted();
  if (musicianSpawner) musicianSpawner->OnNewDayStarted();
  if (staffDockController) staffDockController->Init(this);
  if (shell) shell->InitSounds();
  SettingsModel::I()->SetQuality(SettingsModel::I()->ChosenQualityLevel);
  if (mainDirectionalLight) {
    mainDirectionalLight->object().SetActive(AllSavableModels::I->SelectedTavernType !=
                                             AllSavableModels::TavernType::Beach);
  }
}

// Without a camera controller no transition counts as running, so Escape and Enter are not held
// back.
bool TavernController::IsCameraTransitionRunning() const {
  return tavernCameraController && tavernCameraController->IsTransitionRunning();
}

// The spawner exists only from Init on; before that the answer is false.
bool TavernController::IsThiefInTavern() const {
  return thiefSpawner && thiefSpawner->IsThiefInTavern();
}

// Keys are handled before the day timer and the camera, so a storey or mode changed by a key
// already applies to most of the same frame. Several steps read ActiveMode afresh and therefore
// see such a change.
void TavernController::Tick() {
  if (!isGameActive) return;
  // Taken before the keys are handled and used for the camera's Tick: a mode changed during this
  // frame reaches the rotating part of the camera one frame later.
  const CameraMode m = ActiveMode;
  const engine::Input& input = runtime().input();
  using engine::KeyCode;
  if (propMovementController) propMovementController->Tick(ActiveMode == CameraMode::DinningRoom);

  // Customers are not ticked while the player furnishes or builds.
  if (ActiveMode != CameraMode::DinningRoom && ActiveMode != CameraMode::Build && customerSpawner) {
    customerSpawner->Tick();
  }

  if (input.GetKeyDown(KeyCode::Escape)) {
    if (shell) {
      shell->ShowADS(42);
      shell->ShowADS(43);
    }
    OnEscapeClicked();
  }

  // Enter is ignored while the camera moves. On the name board it acts as the back button;
  // elsewhere it counts only while a new day is awaited and no popup is open.
  if ((input.GetKeyDown(KeyCode::KeypadEnter) || input.GetKeyDown(KeyCode::Return)) &&
      !IsCameraTransitionRunning()) {
    if (ActiveMode == CameraMode::TavernNameBoard) {
      if (uiController) uiController->OnBackButtonClick();
    } else if (TimeModel::I()->IsWaitingForNewDay && OpenPopups() == 0) {
      OnStartNewDayClicked();
    }
  }

  // The storey keys are blocked while a thief is in the tavern or a popup is open, so the view
  // cannot change storey behind either.
  if (!IsThiefInTavern() && OpenPopups() == 0) {
    // While a prop is held, R turns it instead (PageUp still goes up).
    const bool holdingProp = propMovementController && propMovementController->IsMovingProp;
    if ((input.GetKeyDown(KeyCode::R) && !holdingProp) || input.GetKeyDown(KeyCode::PageUp)) GoFloorUp();
    if (input.GetKeyDown(KeyCode::F) || input.GetKeyDown(KeyCode::PageDown)) GoFloorDown();
  }

  TimeModel::I()->TickDayTimer([] { SaveGame(); }, time().deltaTime());

  // Reacts only when the pointer crosses between UI and scene, not on every frame. The prop is
  // hidden while the pointer is over the UI and shown again when it leaves.
  if (FakePropBeingMovedProp) {
    const bool isOverUi = shell && shell->IsPointerOverUIObject();
    if (isOverUi != wasOverUiLastFrame) {
      TavernModel::I()->PropStateChanged.Invoke();
      // Checked again because handlers of the event just raised may have destroyed the prop;
      // DestroyProp clears this pointer.
      if (FakePropBeingMovedProp) FakePropBeingMovedProp->object().SetActive(!isOverUi);
    }
    wasOverUiLastFrame = isOverUi;
  }

  if (tavernCameraController && tavernCameraController->cameraRotate) {
    tavernCameraController->cameraRotate->Tick(m == CameraMode::DinningRoom);
  }
  if (raycastController) raycastController->Tick();

  if (ActiveMode == CameraMode::DinningRoom && hotelController) hotelController->Tick();

  // Props and walls can move in these two modes, so their transforms are passed to physics each
  // frame and later queries find the colliders where the objects now stand.
  if (ActiveMode == CameraMode::DinningRoom || ActiveMode == CameraMode::Build) {
    runtime().physics().SyncTransforms();
  }
  // The tile colours are refreshed when the left button is released, the moment a drag or click
  // ends, rather than on each frame.
  if ((ActiveMode == CameraMode::DinningRoom || ActiveMode == CameraMode::Build) && masterGridController &&
      input.GetMouseButtonUp(0)) {
    const std::vector<int> inUse = KitchenPropsInUse();
    masterGridController->UpdateColors(inUse, nullptr, false, {});
  }

  // Seat and customer numbers are passed as callbacks, so UpdateOccupancy decides when they are
  // worked out. Without a customer spawner nobody counts as seated.
  StatsModel::I()->UpdateOccupancy(
      time().deltaTime(), [this] { return customerSpawner ? customerSpawner->SeatedCustomersCount() : 0; },
      [this] { return CalculateTotalSeats(); });

  if (dynamicOcclusion) dynamicOcclusion->Update(InstantiatedPropsList, false);

  // Both the quest list and its single entries may be empty, so each is tested before use.
  if (auto& quests = QuestsModel::I()->ActiveQuests) {
    for (auto& task : *quests) {
      if (task) task->Update(this);
    }
  }

  if (adventurerSpawner) adventurerSpawner->Tick();
  if (musicianSpawner) musicianSpawner->Tick();
}

void TavernController::LateTick() {
  if (!isGameActive) return;
  if (propMovementController) propMovementController->LateTick();
  if (uiController) uiController->LateTick();
}

// One press does one thing, and the order of the tests sets the priority: thief, name board, open
// popup, pause menu, then the back button. Nothing happens while the camera is moving.
void TavernController::OnEscapeClicked() {
  if (IsCameraTransitionRunning()) return;
  if (TutorialModel::I()->IsFinished) {
    // While a thief is in the tavern, the branches below are not reached, even with a popup open.
    if (IsThiefInTavern()) {
      if (TavernModel::I()->HasSeenOneFullThiefSequence) SkipThiefSequence();
    } else if (ActiveMode == CameraMode::TavernNameBoard) {
      if (uiController) uiController->OnBackButtonClick();
    } else if (OpenPopups() > 0) {
      shell->ClosePopupOnTop();
    } else if (ActiveMode == CameraMode::Normal) {
      if (shell) shell->OpenPauseMenuPopup();
    } else if (uiController) {
      uiController->OnBackButtonClick();
    }
    return;
  }
  // Until the tutorial is finished, Escape only opens the pause menu or closes it or the settings.
  // Other popups stay open with the pause menu on top, and the back button is not triggered.
  const auto top = shell ? shell->PopupOnTop() : ITavernSceneShell::PopupKind::None;
  if (top == ITavernSceneShell::PopupKind::Settings || top == ITavernSceneShell::PopupKind::PauseMenu) {
    shell->ClosePopupOnTop();
  } else if (shell) {
    shell->OpenPauseMenuPopup();
  }
}

// The click sounds even when the top storey is already shown; the R and PageUp keys call GoFloorUp
// directly and stay silent.
void TavernController::FloorUpClicked() {
  GoFloorUp();
  if (shell) shell->PlayButtonClick();
}

void TavernController::FloorDownClicked() {
  GoFloorDown();
  if (shell) shell->PlayButtonClick();
}

void TavernController::GoFloorUp() {
  // A reference into the shared model, so the increment below changes the viewed storey for
  // everyone who reads it. The limit is the research model's MaxLevel, not MaxPossibleLevel.
  int& level = TemporaryModel::I()->CurrentLevel;
  if (level < TechTreeModel::I()->MaxLevel()) {
    ++level;
    OnViewedFloorChanged();
  }
}

void TavernController::GoFloorDown() {
  int& level = TemporaryModel::I()->CurrentLevel;
  if (level > 0) {
    --level;
    OnViewedFloorChanged();
  }
}

// Expects CurrentLevel to hold the new storey already, so callers change it first. The grid is
// switched only in the two modes that show it; in the others it stays as it was.
void TavernController::OnViewedFloorChanged() {
  const int level = TemporaryModel::I()->CurrentLevel;
  if (tavernCameraController) tavernCameraController->OnLevelChanged(level);
  if (propMovementController) propMovementController->OnLevelChange();
  if (masterGridController && (ActiveMode == CameraMode::DinningRoom || ActiveMode == CameraMode::Build))
    masterGridController->ShowLevel(KitchenPropsInUse());
}

void TavernController::OnStartNewDayClicked() {}
void TavernController::SkipThiefSequence() {}

// Subscriptions go first so that no event raised by the later steps calls back into this
// controller. The fake prop goes before the save, or its state would be written with the real
// ones.
void TavernController::OnDestroy() {
  subscriptions_.clear();
  PathUtilityProxy::ClearStaticStuff();
  DestroyFakeProp();
  SaveGame();
}

// Removes the fake prop before saving for the same reason as OnDestroy. If both run, the second
// call finds no fake prop and simply saves again.
void TavernController::OnApplicationQuit() {
  DestroyFakeProp();
  SaveGame();
}

// Settings and game models are saved separately, and either is skipped when it does not exist.
void TavernController::SaveGame() {
  if (SettingsModel* settings = SettingsModel::I()) settings->Save();
  if (AllSavableModels::I) AllSavableModels::I->Save(true);
}

// ---- Placed props -------------------------------------------------------------------------------

namespace {

// "props/bar" gives "bar", and a name without a slash is returned whole. The result is a view into
// the argument, so the catalogue string must stay alive while it is used.
std::string_view PropModelName(std::string_view prefab) {
  const std::size_t slash = prefab.rfind('/');
  return slash == std::string_view::npos ? prefab : prefab.substr(slash + 1);
}

// Carpets lie under furniture and high props hang above it: each shares cells only with the others.
// Lights stand on counters and tables (the starting tavern's candle stands on the bar), so they are
// never counted as overlapping; -1.
int OccupancyLayer(const VisualSettings::PropInfo& info) {
  // The type is tested before the height: a light or carpet marked as a high prop still gets -1 or
  // 1, and only other types can land in layer 2.
  if (info.PropType == TavernData::PropType::Light) return -1;
  if (info.PropType == TavernData::PropType::Carpet) return 1;
  return info.IsHighProp ? 2 : 0;
}

void SetLayerRecursively(engine::Object& object, int layer) {
  // A negative layer leaves the object and its children on the layers they have.
  if (layer < 0) return;
  object.set_layer(layer);
  for (engine::Transform* child : object.transform().children())
    SetLayerRecursively(child->object(), layer);
}

// Returns the new component as its base class, so that the branches of AddPropKind share one
// return type.
template <class T>
PropController& AddKind(engine::Object& object) {
  return object.AddComponent<T>();
}

// The class chosen here decides which list RefreshInstantiatedSpecificProps puts the prop in,
// since that sorts by dynamic_cast. A type without a class of its own becomes a plain
// PropController and is recognised only by its PropType field. A new prop class needs an entry in
// both places.
PropController& AddPropKind(engine::Object& object, TavernData::PropType type) {
  using PropType = TavernData::PropType;
  switch (type) {
    case PropType::Seat:
      return AddKind<SittingProp>(object);
    case PropType::Table:
      return AddKind<TableProp>(object);
    case PropType::Light:
      return AddKind<LightProp>(object);
    case PropType::Heating:
      return AddKind<HeatingProp>(object);
    case PropType::Carpet:
      return AddKind<CarpetPropController>(object);
    case PropType::Stairs:
    case PropType::SpiralStairs:
      return AddKind<StairsController>(object);
    default:
      return AddKind<PropController>(object);
  }
}

}  // namespace

// Builds the object, gives it its component and adds it to InstantiatedPropsList. It returns
// nullptr, with nothing created, for an unknown catalogue id or an impossible storey. It does not
// check for free cells or update the lists by kind; that is up to the caller.
PropController* TavernController::InstantiateSingleProp(const PropState& state) {
  const VisualSettings::PropInfo* info = nullptr;
  try {
    info = &VisualSettings::I()->GetPropInfo(state.PrefabId);
  } catch (const std::exception&) {
    return nullptr;
  }
  const bool isFake = state.Id == TavernModel::FakePropId;
  // Keeps the index into propsParents in range. The fake prop is exempt because it gets no storey
  // parent.
  if (!isFake && (state.Level < 0 || state.Level > TechTreeModel::MaxPossibleLevel)) return nullptr;
  engine::Object* parent = isFake ? nullptr : propsParents[static_cast<std::size_t>(state.Level)];

  engine::Object* object = nullptr;
  // The catalogue names a prop's look by its path ("props/bar"); the model file is named by its last part.
  const std::string_view model = PropModelName(info->Prefab);
  if (modelLibrary && modelLibrary->Find(model)) {
    object = &modelLibrary->Instantiate(runtime(), model, parent);
  } else {
    object = &runtime().CreateObject(info->Prefab.empty() ? "Prop" : info->Prefab, parent);
    // The footprint as a box, for picking and coverage until the prop has a model.
    auto& box = object->AddComponent<engine::BoxCollider>();
    // The footprint lies in X and Z and the box is 1 high. Raising the centre by 0.5 puts its
    // underside at the prop's origin: a 2 by 1 prop gets a box of 2 x 1 x 1 from y = 0 to y = 1.
    box.set_size(engine::Vec3(static_cast<float>(info->Width), 1.0f, static_cast<float>(info->Height)));
    box.set_center(engine::Vec3(0.0f, 0.5f, 0.0f));
  }
  object->transform().set_position(GetPropWorldPos(state));
  object->transform().set_eulerAngles(engine::Vec3(0.0f, static_cast<float>(state.Rotation), 0.0f));

  // Done once the model's children exist, so that they get the layer too. Carpets go on a walkable
  // layer of their own, apart from the furniture.
  SetLayerRecursively(
      *object, SceneLayers::Ensure(runtime().physics().layers(),
                                   info->PropType == TavernData::PropType::Carpet ? SceneLayers::PropsWalkable
                                                                                  : SceneLayers::Props));
  PropController& prop = AddPropKind(*object, info->PropType);
  prop.Id = state.Id;
  prop.PrefabId = state.PrefabId;
  prop.ShouldBeNearPillar = info->IsPlacedNearPillars;
  prop.ShouldBeNearWall = info->IsPlacedNearWalls;
  prop.ShouldRiseWhenMoved = info->ShouldRiseWhenMoved;
  prop.IsHighProp = info->IsHighProp;
  prop.PropType = info->PropType;
  prop.IsFlipped = state.IsFlipped;
  // None means no colour was chosen, so the prop keeps the look it was created with.
  if (state.Color != FurnitureColor::None && prop.CanChangeColor()) prop.RefreshColor(state.Color);
  InstantiatedPropsList.push_back(&prop);
  // A seat's Init comes last, when its fields are filled in and it can already be found through
  // InstantiatedPropsList.
  if (auto* seat = dynamic_cast<SittingProp*>(&prop)) seat->Init();
  return &prop;
}

// Spawns the saved props in list order. The first failed check gives the reason, and the refused
// prop keeps its saved state; only its id is noted in UnplacedPropIds and a warning logged. When
// two props claim the same cell, the earlier one in the save gets it.
void TavernController::GenerateInitialProps() {
  UnplacedPropIds.clear();
  // Cells taken so far, per storey and occupancy layer.
  std::set<std::tuple<int, int, int, int>> taken;
  const int builtLevels = TechTreeModel::I()->MaxLevel();
  for (const PropState& state : TavernModel::I()->PropStates) {
    const char* reason = nullptr;
    const VisualSettings::PropInfo* info = nullptr;
    // A missing entry sets a reason, and every later use of info is guarded by that reason, so the
    // null pointer is never followed.
    try {
      info = &VisualSettings::I()->GetPropInfo(state.PrefabId);
    } catch (const std::exception&) {
      reason = "it has no catalogue entry";
    }
    // Stricter than the test in InstantiateSingleProp: the storey must be built already, not
    // merely possible.
    if (!reason && (state.Level < 0 || state.Level > builtLevels)) reason = "its storey is not built";
    if (!reason && masterGridController) {
      const GridController* grid = masterGridController->GetGrid(state.Level);
      // A missing grid or one without tiles cannot judge a position, so the floor check is skipped
      // instead of refusing each prop on that storey.
      if (grid && grid->TileCount() > 0 && !grid->IsStateValid(state)) reason = "it lies outside the floor";
    }
    // Collected apart from taken and merged only after the prop has spawned, so a refused prop
    // blocks no cells for those after it.
    std::vector<std::tuple<int, int, int, int>> cells;
    if (!reason) {
      const int layer = OccupancyLayer(*info);
      // A 2 x 1 table at X 3, Y 5 claims (3, 5) and (4, 5) in layer 0. A later chair at (4, 5) is
      // refused, but a carpet there is in layer 1 and stays. The break leaves only the inner loop;
      // the test of reason ends the outer one.
      for (int i = 0; layer >= 0 && i < state.WorldWidth() && !reason; ++i) {
        for (int j = 0; j < state.WorldHeight(); ++j) {
          const auto cell = std::make_tuple(state.Level, layer, state.X + i, state.Y + j);
          if (taken.count(cell)) {
            reason = "it overlaps another prop";
            break;
          }
          cells.push_back(cell);
        }
      }
    }
    // Tried only after the other checks, because a successful call already leaves an object in the
    // scene.
    if (!reason && !InstantiateSingleProp(state)) reason = "it could not be spawned";
    if (reason) {
      UnplacedPropIds.push_back(state.Id);
      engine::Log::Warning(engine::Format("Prop {0} (catalogue entry {1}) was left in the save unplaced: {2}",
                                          state.Id, state.PrefabId, reason));
      continue;
    }
    taken.insert(cells.begin(), cells.end());
  }
  RefreshPropsFlippedState();
  // The props have just been positioned, so physics is brought up to date before the first pick or
  // coverage query.
  runtime().physics().SyncTransforms();
}

// Copies the flip from the saved states to the spawned props. The flag is set on each prop that
// has a state; the mirroring needs a wiggle node, and props without one are not scaled.
void TavernController::RefreshPropsFlippedState() {
  for (PropController* prop : InstantiatedPropsList) {
    const PropState* state = TavernModel::I()->GetPropState(prop->Id);
    if (!state) continue;
    prop->IsFlipped = state->IsFlipped;
    ::WiggleAddon* wiggle = prop->WiggleAddon.get();
    engine::Object* node = wiggle ? wiggle->WiggleParent.get() : nullptr;
    if (!node) continue;
    engine::Vec3 scale = node->transform().localScale();
    // Starting from the absolute value makes repeated calls harmless: 1.5 becomes -1.5 when
    // flipped and stays -1.5 next time, where a plain negation would turn it back.
    scale.x = state->IsFlipped ? -std::abs(scale.x) : std::abs(scale.x);
    node->transform().set_localScale(scale);
  }
}

// Moves the prop under the parent of the storey in its saved state, so that state must be updated
// before the call. Without a state or with an impossible storey the prop stays where it is.
void TavernController::PutPropInAppropriateLevel(PropController& prop) {
  const PropState* state = TavernModel::I()->GetPropState(prop.Id);
  if (!state || state->Level < 0 || state->Level > TechTreeModel::MaxPossibleLevel) return;
  prop.transform().SetParent(&propsParents[static_cast<std::size_t>(state->Level)]->transform());
}

// Rebuilds the lists by kind from scratch. Props spawned or destroyed later do not change them
// until this runs again, so call it after editing InstantiatedPropsList.
void TavernController::RefreshInstantiatedSpecificProps() {
  const std::size_t capacity = InstantiatedPropsList.size();
  InstantiatedTables.clear();
  InstantiatedTables.reserve(capacity);
  InstantiatedLights.clear();
  InstantiatedLights.reserve(capacity);
  InstantiatedHeating.clear();
  InstantiatedHeating.reserve(capacity);
  InstantiatedCarpets.clear();
  InstantiatedCarpets.reserve(capacity);
  InstantiatedStairs.clear();
  InstantiatedStairs.reserve(capacity);
  InstantiatedBars.clear();
  InstantiatedCounters.clear();
  InstantiatedCrates.clear();
  InstantiatedMusicianPodiums.clear();
  InstantiatedMusicianPodiums.reserve(4);
  InstantiatedAdventurerTable = nullptr;
  for (PropController* prop : InstantiatedPropsList) {
    // The fake prop is only being tried out and must not count as furniture.
    if (!prop || prop->Id == TavernModel::FakePropId) continue;
    if (auto* table = dynamic_cast<TableProp*>(prop))
      InstantiatedTables.push_back(table);
    else if (auto* light = dynamic_cast<LightProp*>(prop))
      InstantiatedLights.push_back(light);
    else if (auto* heating = dynamic_cast<HeatingProp*>(prop))
      InstantiatedHeating.push_back(heating);
    else if (auto* carpet = dynamic_cast<CarpetPropController*>(prop))
      InstantiatedCarpets.push_back(carpet);
    else if (auto* stairs = dynamic_cast<StairsController*>(prop))
      InstantiatedStairs.push_back(stairs);
  }
  ActivateBarrels();
}
void TavernController::InstantiateStaff() {}
void TavernController::ActivateBarrels() {}

// Can be called when no fake prop exists: each step then finds nothing to remove. The scene object
// and the saved state are separate and both have to go, or a later save would keep the state.
void TavernController::DestroyFakeProp() {
  DestroyProp(TavernModel::FakePropId);
  FakePropBeingMovedProp = nullptr;
  TavernModel& tavern = *TavernModel::I();
  for (std::size_t i = 0; i < tavern.PropStates.size(); ++i) {
    if (tavern.PropStates[i].Id == TavernModel::FakePropId) {
      tavern.RemovePropState(static_cast<int>(i));
      break;
    }
  }
  if (propMovementController) propMovementController->StopMovingFakeProp();
}

// Removes only the scene object; the saved state stays, and callers such as SellProp remove it
// themselves. An unknown id does nothing.
void TavernController::DestroyProp(int propId) {
  for (auto it = InstantiatedPropsList.begin(); it != InstantiatedPropsList.end(); ++it) {
    if (!*it || (*it)->Id != propId) continue;
    PropController* prop = *it;
    // Taken off the list before the object is destroyed, so that no lookup can return a prop that
    // is going away. The erase invalidates the iterator, which is why the function returns after
    // the first match.
    InstantiatedPropsList.erase(it);
    if (FakePropBeingMovedProp == prop) FakePropBeingMovedProp = nullptr;
    runtime().Destroy(prop->object());
    return;
  }
}

// Gives nullptr for a prop that has a saved state but was left unplaced, so a known id is no
// promise of an object.
PropController* TavernController::GetPropController(int propId) const {
  for (PropController* prop : InstantiatedPropsList) {
    if (prop && prop->Id == propId) return prop;
  }
  return nullptr;
}

// The model is changed even when the prop has no object, so the colour is there when it is next
// spawned. None is stored as well, but leaves the object's present colours alone.
void TavernController::ChangePropColor(int propId, FurnitureColor color) {
  TavernModel::I()->ChangePropColor(propId, color);
  PropController* prop = GetPropController(propId);
  if (prop && color != FurnitureColor::None && prop->CanChangeColor()) prop->RefreshColor(color);
}

void TavernController::OnTavernExpanded() {}
void TavernController::OnPropStateChanged() {}
void TavernController::OnStaffUpdated() {}
void TavernController::OnResearchDone(TechTreeModel::TechTreeResearchType, bool, bool) {}
void TavernController::OnBarrelBought() {}

// ---- Scene queries ------------------------------------------------------------------------------

std::vector<int> TavernController::KitchenPropsInUse() const {
  return {};
}

int TavernController::CalculateTotalSeats() const {
  return 0;
}

// Without a movement controller each prop is placed at the origin.
engine::Vec3 TavernController::GetPropWorldPos(const PropState& state) const {
  return propMovementController ? propMovementController->GetPropWorldPos(state) : engine::Vec3(0.0f);
}

engine::Vec3 TavernController::MainCameraPosition() const {
  return tavernCameraController ? tavernCameraController->transform().position() : engine::Vec3(0.0f);
}

void TavernController::CollectCustomerBounds(int, std::vector<engine::Bounds>&) const {}

// Also works for a prop left unplaced: DestroyProp then finds nothing, and the saved state still
// gives the refund. An id without a saved state pays nothing.
void TavernController::SellProp(int propId) {
  // The refusals for kitchen props in use and for props with stationed staff come with those props.
  DestroyProp(propId);
  TavernModel& tavern = *TavernModel::I();
  for (std::size_t i = 0; i < tavern.PropStates.size(); ++i) {
    if (tavern.PropStates[i].Id != propId) continue;
    int amount = 0;
    try {
      amount = VisualSettings::I()->GetPropInfo(tavern.PropStates[i].PrefabId).SellPrice();
    } catch (const std::exception&) {
      amount = 0;  // a saved prop the catalogue no longer has is removed without a refund
    }
    tavern.ChangeMoney(amount, SummaryItem::Bonuses);
    // The removal shifts the indices behind it, so the loop must end here.
    tavern.RemovePropState(static_cast<int>(i));
    return;
  }
}

IOrderBidder* TavernController::GetInstantiatedStaff(int) const {
  return nullptr;
}

// Counts objects standing in the scene, so neither saved props left unplaced nor the fake prop are
// included.
int TavernController::CountPlacedProps(TavernData::PropType type) const {
  int count = 0;
  for (const PropController* prop : InstantiatedPropsList) {
    if (prop && prop->Id != TavernModel::FakePropId && prop->PropType == type) ++count;
  }
  return count;
}

int TavernController::CountPlacedPropsWithPrefabId(int prefabId) const {
  int count = 0;
  for (const PropController* prop : InstantiatedPropsList) {
    if (prop && prop->Id != TavernModel::FakePropId && prop->PrefabId == prefabId) ++count;
  }
  return count;
}

// Reads InstantiatedStairs, so it reflects the last RefreshInstantiatedSpecificProps and not
// stairs spawned since. The storey comes from the saved state; stairs without one are still
// listed, with the level PlacedStairs starts with.
std::vector<PlacedStairs> TavernController::GetInstantiatedStairs() const {
  std::vector<PlacedStairs> stairs;
  stairs.reserve(InstantiatedStairs.size());
  for (StairsController* prop : InstantiatedStairs) {
    if (!prop) continue;
    PlacedStairs placed;
    placed.prop = engine::Handle<engine::Component>(prop);
    placed.ends = prop;
    if (const PropState* state = TavernModel::I()->GetPropState(prop->Id)) placed.level = state->Level;
    stairs.push_back(placed);
  }
  return stairs;
}

int TavernController::CountPlacedKitchenProps(TavernData::KitchenPropType) const {
  return 0;
}
