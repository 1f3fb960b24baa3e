/*
 * Runs the tavern scene: spawns the saved props and their typed lists, steps the scene's
 * subsystems once per frame, and carries out buying, rotating and selling. Init must run before
 * the ticks do anything; it wires the model events, creates the helper controllers and turns the
 * saved PropStates into PropControllers. InstantiatedPropsList is the shared state behind it all,
 * and the typed lists are rebuilt from it after a change. An edit usually updates the saved state
 * and the spawned object first and then raises PropStateChanged, whose handler refreshes grid,
 * typed lists, hotel rooms and the stairs cache. Props the player is still positioning use
 * FakePropId and have to be gone before a save.
 */
#include "game/core/tavern/TavernController.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Format.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Light.h"
#include "game/building/BedPropController.h"
#include "game/building/CarpetPropController.h"
#include "game/building/DynamicOcclusion.h"
#include "game/building/FieldOfView.h"
#include "game/building/GridController.h"
#include "game/building/HeatingProp.h"
#include "game/building/LightProp.h"
#include "game/building/MasterGridController.h"
#include "game/building/PlacementGeometry.h"
#include "game/building/PropController.h"
#include "game/building/PropFactory.h"
#include "game/building/PropMovementController.h"
#include "game/building/SittingProp.h"
#include "game/building/StairsController.h"
#include "game/building/TableProp.h"
#include "game/building/TavernHeatingController.h"
#include "game/building/TavernLightsController.h"
#include "game/building/WallEditorController.h"
#include "game/characters/CustomerController.h"
#include "game/characters/CustomerSpawner.h"
#include "game/characters/CustomerWalkPath.h"
#include "game/characters/pathfinding/PathUtilityProxy.h"
#include "game/characters/service/BarController.h"
#include "game/characters/service/DrinksReadyStation.h"
#include "game/characters/service/FoodsReadyStation.h"
#include "game/characters/service/IStaffDock.h"
#include "game/characters/service/KitchenCounterController.h"
#include "game/characters/service/KitchenProp.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/LocalizationModel.h"
#include "game/core/QuestsModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StatsModel.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/tavern/EnvironmentSpawner.h"
#include "game/core/tavern/HotelController.h"
#include "game/core/tavern/InputController.h"
#include "game/core/tavern/RaycastController.h"
#include "game/core/tavern/TavernBuildingScene.h"
#include "game/core/tavern/TavernPropKinds.h"
#include "game/core/tavern/ThiefSpawner.h"
#include "game/progression/AdventurerSpawner.h"
#include "game/progression/AdventurerTableController.h"
#include "game/publisher/ButtonPanel.h"
#include "game/staff/MusicianSpawner.h"
#include "game/staff/MusiciansPodiumController.h"
#include "game/staff/StaffAgentFactory.h"
#include "game/staff/StaffBase.h"
#include "game/staff/StaffDockController.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/TutorialController.h"
#include "game/ui/UiController.h"
#include "game/ui/WiggleAddon.h"

// Set by the first controller constructed while the handle is empty; a further controller leaves
// it as it is.
engine::Handle<TavernController> TavernController::tavernController;

// Prepares what has to exist before Init: the building scene that refers back to this controller,
// the stairs source for the path finding, and one parent object per storey. The destructor
// releases the stairs source again.
TavernController::TavernController() : buildingScene(std::make_unique<TavernBuildingScene>(*this)) {
  if (!tavernController) tavernController = this;
  PathUtilityProxy::SetStairsSource(this);
  // Every visit starts on the ground floor.
  TemporaryModel::I()->CurrentLevel = 0;
  // The bound is inclusive because MaxPossibleLevel is itself a valid storey.
  // InstantiateSingleProp and PutPropInAppropriateLevel accept the same range before they index
  // propsParents, so the three have to change together.
  for (int i = 0; i <= TechTreeModel::MaxPossibleLevel; ++i) {
    engine::Object& parent = runtime().CreateObject("Props " + std::to_string(i), &object());
    propsParents[static_cast<std::size_t>(i)] = &parent;
  }
}

// The path finding must not keep asking a controller that is gone for its stairs.
TavernController::~TavernController() {
  PathUtilityProxy::ReleaseStairsSource(this);
}

// Brings the scene up in a fixed order: event subscriptions, helper controllers, the controllers
// that depend on them, the saved props, and then the staff and the spawners that work with the
// placed props. Tick and LateTick do nothing until isGameActive is set in the middle of it.
void TavernController::Init() {
  runtime().time().set_targetFrameRate(60);

  // The handlers capture this, so the subscriptions are kept in subscriptions_ and dropped first
  // thing in OnDestroy.
  subscriptions_.push_back(TavernModel::I()->PropStateChanged.Subscribe([this] { OnPropStateChanged(); }));
  subscriptions_.push_back(StaffModel::I()->OnStaffUpdated.Subscribe([this] { OnStaffUpdated(); }));
  subscriptions_.push_back(TechTreeModel::I()->OnResearchDone.Subscribe(
      [this](TechTreeModel::TechTreeResearchType type, bool sound, bool popup) {
        OnResearchDone(type, sound, popup);
      }));
  subscriptions_.push_back(DrinksModel::I()->OnBarrelBought.Subscribe([this] { OnBarrelBought(); }));
  subscriptions_.push_back(DrinksModel::I()->OnBarrelStolen.Subscribe([this] { ActivateBarrels(); }));

  lightController = std::make_unique<TavernLightsController>(*buildingScene);
  heatingController = std::make_unique<TavernHeatingController>(*buildingScene);
  orderOverseer = std::make_unique<OrderOverseer>(*this);
  hotelController = std::make_unique<HotelController>(*this);
  thiefSpawner = std::make_unique<ThiefSpawner>(*this);
  dynamicOcclusion = std::make_unique<DynamicOcclusion>(wallEditor.get());
  if (tavernCameraController && tavernCameraController->cameraRotate)
    dynamicOcclusion->mainCamera = tavernCameraController->cameraRotate->mainCamera;
  // RotateDiningRoomPropIfPossible refuses to work without it, so no prop can be turned before
  // this point.
  placementGeometry = std::make_unique<PlacementGeometry>(*buildingScene);

  isGameActive = true;

  if (propMovementController) propMovementController->Init(masterGridController.get(), uiController.get());
  if (wallEditor) wallEditor->Init([this] { OnTavernExpanded(); }, masterGridController.get());
  // The environment gets a callback instead of finished positions; GetPropWorldPos in turn asks
  // propMovementController, which is why that one is initialized earlier.
  if (environmentSpawner) {
    environmentSpawner->Setup(AllSavableModels::I->SelectedTavernType,
                              [this](const PropState& state) { return GetPropWorldPos(state); });
  }
  if (uiController) uiController->Init();
  // Comes after the environment's Setup, since the walk path is read from the spawner at this
  // moment and handed over as a plain pointer.
  if (customerSpawner) customerSpawner->Init(environmentSpawner ? environmentSpawner->CustomerPath : nullptr);
  if (adventurerSpawner) adventurerSpawner->Init(adventurerScene);
  if (musicianSpawner) musicianSpawner->Init(staffScene);
  if (masterGridController) masterGridController->HideAll();

  // The order matters: the props are spawned first, the typed lists are then filled from them, and
  // ActivateBarrels walks InstantiatedBars, which is empty until that has happened.
  GenerateInitialProps();
  RefreshInstantiatedSpecificProps();
  InstantiateStaff();
  ActivateBarrels();

  // Type None without a popup brings the HUD's kitchen, events and hotel state up to date and then
  // returns early, so loading a game neither opens an explanation nor pays the kitchen reward
  // again.
  OnResearchDone(TechTreeModel::TechTreeResearchType::None, false, false);
  if (customerSpawner) customerSpawner->CalculateHotelGuestSpawnTimes();
  if (tavernCameraController && tavernCameraController->cameraRotate) {
    tavernCameraController->cameraRotate->Setup(this);
  }
  if (adventurerSpawner) adventurerSpawner->OnNewDayStarted();
  if (musicianSpawner) musicianSpawner->OnNewDayStarted();
  if (staffDockController) staffDockController->Init(staffScene);
  if (shell) shell->InitSounds();
  SettingsModel::I()->SetQuality(SettingsModel::I()->ChosenQualityLevel);
  // The main directional light is switched off for the Beach tavern and on for the other types.
  if (mainDirectionalLight) {
    mainDirectionalLight->object().SetActive(AllSavableModels::I->SelectedTavernType !=
                                             AllSavableModels::TavernType::Beach);
  }
  // Last, so that the tutorial starts on the HUD in its first state.
  if (tutorialController) tutorialController->Init();
}

bool TavernController::IsCameraTransitionRunning() const {
  return tavernCameraController && tavernCameraController->IsTransitionRunning();
}

bool TavernController::IsThiefInTavern() const {
  return thiefSpawner && thiefSpawner->IsThiefInTavern();
}

// One frame of the scene. Input comes first, then the day timer, the fake prop, camera and
// raycasts, and last the statistics, quests, spawners and notifications.
void TavernController::Tick() {
  if (!isGameActive) return;
  // The mode at the start of the frame. Prop movement and camera rotation use this copy, so a mode
  // change caused by a key below reaches them in the next frame; the other checks read ActiveMode
  // anew.
  const CameraMode m = ActiveMode;
  const engine::Input& input = runtime().input();
  using engine::KeyCode;

  if (propMovementController) propMovementController->Tick(m == CameraMode::DinningRoom);

  // Customers stand still while the player edits the tavern: in DinningRoom and Build the spawner
  // gets no tick.
  if (ActiveMode != CameraMode::DinningRoom && ActiveMode != CameraMode::Build && customerSpawner) {
    customerSpawner->Tick();
  }

  // While a name is typed, its keys are text and no shortcut of the tavern.
  const bool typing = InputController::IsTextFieldFocused();
  // The IsESC flag counts as a key press and works even while a text field has the focus. It is
  // cleared before use so that one press acts once, and key and flag in the same frame still give
  // a single call.
  if ((!typing && input.GetKeyDown(KeyCode::Escape)) || ButtonPanel::IsESC) {
    ButtonPanel::IsESC = false;
    if (shell) {
      shell->ShowADS(42);
      shell->ShowADS(43);
    }
    OnEscapeClicked();
  }

  // Enter has two meanings: on the name board it goes back, and otherwise it starts the new day if
  // the day is over and no popup is open. It is ignored while the camera is in transition.
  if (!typing && (input.GetKeyDown(KeyCode::KeypadEnter) || input.GetKeyDown(KeyCode::Return)) &&
      !IsCameraTransitionRunning()) {
    if (ActiveMode == CameraMode::TavernNameBoard) {
      if (uiController) uiController->OnBackButtonClick();
    } else if (TimeModel::I()->IsWaitingForNewDay && OpenPopups() == 0) {
      OnStartNewDayClicked();
    }
  }

  // Changing floors is blocked while a thief is in the tavern or a popup is open.
  if (!IsThiefInTavern() && OpenPopups() == 0) {
    // While a prop is held, R turns it instead (PageUp still goes up).
    const bool holdingProp = propMovementController && propMovementController->IsMovingProp;
    if ((!typing && ((input.GetKeyDown(KeyCode::R) && !holdingProp) || input.GetKeyDown(KeyCode::PageUp))) ||
        ButtonPanel::IsR) {
      ButtonPanel::IsR = false;
      GoFloorUp();
    }
    if ((!typing && (input.GetKeyDown(KeyCode::F) || input.GetKeyDown(KeyCode::PageDown))) ||
        ButtonPanel::IsF) {
      ButtonPanel::IsF = false;
      GoFloorDown();
    }
  }

  // The save runs as a callback, at the moment the day timer chooses. The lambda captures nothing,
  // which works because SaveGame is a static method.
  TimeModel::I()->TickDayTimer([] { SaveGame(); }, time().deltaTime());

  // The prop being bought disappears while the pointer is over the UI and comes back when it
  // leaves. The work is done only when that state flips, not in each frame.
  if (FakePropBeingMovedProp) {
    const bool isOverUi = shell && shell->IsPointerOverUIObject();
    if (isOverUi != wasOverUiLastFrame) {
      TavernModel::I()->PropStateChanged.Invoke();
      // Checked again because PropStateChanged has just run its subscribers, and one of them may
      // have destroyed the fake prop.
      if (FakePropBeingMovedProp) FakePropBeingMovedProp->object().SetActive(!isOverUi);
    }
    wasOverUiLastFrame = isOverUi;
  }

  if (tavernCameraController && tavernCameraController->cameraRotate) {
    tavernCameraController->cameraRotate->Tick(m == CameraMode::DinningRoom);
  }
  if (raycastController) raycastController->Tick();

  if (ActiveMode == CameraMode::DinningRoom && hotelController) hotelController->Tick();

  // Only the two editing modes sync the physics in each frame; GenerateInitialProps does its own
  // sync after spawning.
  if (ActiveMode == CameraMode::DinningRoom || ActiveMode == CameraMode::Build) {
    runtime().physics().SyncTransforms();
  }
  // Releasing the left button repaints the grid without arrows. OnPropStateChanged may have turned
  // them on for the prop being dragged.
  if ((ActiveMode == CameraMode::DinningRoom || ActiveMode == CameraMode::Build) &&
      input.GetMouseButtonUp(0)) {
    UpdateGridColors(false);
  }

  // Both counts are passed as functions, so UpdateOccupancy decides when they are computed.
  // CalculateTotalSeats walks the whole prop list, which would be wasteful to do in advance each
  // frame.
  StatsModel::I()->UpdateOccupancy(
      time().deltaTime(), [this] { return customerSpawner ? customerSpawner->SeatedCustomersCount() : 0; },
      [this] { return CalculateTotalSeats(); });

  if (dynamicOcclusion) dynamicOcclusion->Update(InstantiatedPropsList, false);

  if (auto& quests = QuestsModel::I()->ActiveQuests) {
    for (auto& task : *quests) {
      if (task) task->Update(this);
    }
  }

  if (adventurerSpawner) adventurerSpawner->Tick();
  if (musicianSpawner) musicianSpawner->Tick();
  // The band podiums tick here (MusiciansPodiumController::Tick) with the podiums.
  const bool isNormalMode = ActiveMode == CameraMode::Normal && !IsCameraTransitionRunning();
  // Bars and crates are told in each frame, also when the answer is false, so a notification can
  // be withdrawn once the mode changes or the camera starts to fly.
  for (BarController* bar : InstantiatedBars) {
    if (bar) bar->UpdateNotification(isNormalMode);
  }
  for (KitchenProp* crate : InstantiatedCrates) {
    if (crate) crate->UpdateNotification(isNormalMode);
  }
}

// Runs the steps that follow the frame's movement. While a prop is held, the glow range of a light
// or heater is redrawn so that it keeps up with the prop.
void TavernController::LateTick() {
  if (!isGameActive) return;
  if (uiController) uiController->LateTick();
  if (!propMovementController) return;
  propMovementController->LateTick();
  if (!propMovementController->IsMovingProp) return;
  // Read after propMovementController's LateTick, which may have ended the move. A null pointer is
  // harmless here, as dynamic_cast turns null into null.
  PropController* moved = propMovementController->PropBeingMoved.get();
  if (auto* light = dynamic_cast<LightProp*>(moved)) {
    if (FieldOfView* range = light->GlowRange()) range->DrawFieldOfView();
  }
  // The held prop is looked up again instead of reusing the pointer from above, so a move that
  // ended in between leads to null and no drawing.
  moved = propMovementController->IsMovingProp ? propMovementController->PropBeingMoved.get() : nullptr;
  if (auto* heating = dynamic_cast<HeatingProp*>(moved)) {
    if (FieldOfView* range = heating->GlowRange()) range->DrawFieldOfView();
  }
}

// Collects what the grid needs for its colours: the kitchen props in use, the held prop, and the
// props that move along with it. Without a movement controller the last two stay empty.
void TavernController::UpdateGridColors(bool shouldHaveArrows) {
  if (!masterGridController) return;
  const std::vector<int> inUse = KitchenPropsInUse();
  const PropController* moved =
      propMovementController ? propMovementController->PropBeingMoved.get() : nullptr;
  // A view into SecondaryPropsToMove, not a copy; it must not be kept beyond the UpdateColors
  // call.
  std::span<const PropMovementController::SecondaryMovementData> secondary;
  if (propMovementController) secondary = propMovementController->SecondaryPropsToMove;
  masterGridController->UpdateColors(inUse, moved, shouldHaveArrows, secondary);
}

// Escape does the first thing that applies. After the tutorial the order is: skip the thief night,
// leave the name board, close the top popup, open the pause menu in Normal mode, go back from
// another mode. During the tutorial it only toggles the pause menu and closes the settings, so the
// player cannot leave a tutorial step with it.
void TavernController::OnEscapeClicked() {
  if (IsCameraTransitionRunning()) return;
  if (TutorialModel::I()->IsFinished) {
    if (IsThiefInTavern()) {
      // Until one full thief sequence has been seen, Escape is swallowed here and does nothing.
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
  const auto top = shell ? shell->PopupOnTop() : ITavernSceneShell::PopupKind::None;
  // PopupOnTop gives None without a shell, so shell is known to exist when one of these two kinds
  // matches.
  if (top == ITavernSceneShell::PopupKind::Settings || top == ITavernSceneShell::PopupKind::PauseMenu) {
    shell->ClosePopupOnTop();
  } else if (shell) {
    shell->OpenPauseMenuPopup();
  }
}

// The button's way to change floors. The keys in Tick call GoFloorUp and GoFloorDown directly and
// therefore make no click sound.
void TavernController::FloorUpClicked() {
  GoFloorUp();
  if (shell) shell->PlayButtonClick();
}

void TavernController::FloorDownClicked() {
  GoFloorDown();
  if (shell) shell->PlayButtonClick();
}

// Takes the scene down in order. The subscriptions go first, so model events raised by the later
// steps no longer reach this controller, and the fake prop goes before SaveGame, because its
// PropState would otherwise be written into the save.
void TavernController::OnDestroy() {
  subscriptions_.clear();
  if (thiefSpawner) thiefSpawner->OnSceneDestroyed();
  if (dynamicOcclusion) dynamicOcclusion->Unsubscribe();
  PathUtilityProxy::ClearStaticStuff();
  DestroyFakeProp();
  SaveGame(false);  // the scene is going: the main menu tells of a failure
}

// As in OnDestroy, the fake prop's state has to leave the model before the save is written.
void TavernController::OnApplicationQuit() {
  DestroyFakeProp();
  SaveGame(false);
}

// Saves the settings and then the game, and returns false only if writing the game failed. Having
// no models counts as success, since there is nothing to write. A failure is logged each time; the
// popup appears only if tellPlayer is set.
bool TavernController::SaveGame(bool tellPlayer) {
  if (SettingsModel* settings = SettingsModel::I()) settings->Save();
  if (!AllSavableModels::I || AllSavableModels::I->Save(true)) return true;
  engine::Log::Error("Autosave: the game could not be written to " + AllSavableModels::AutoSavePath());
  if (tellPlayer) {
    PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_warningTitle"),
                                   LocalizationModel::GetText("messagePopup_autosaveFailed"), true);
  }
  return false;
}

// ---- Placed props -------------------------------------------------------------------------------

namespace {

// Carpets lie under furniture and high props hang above it: each shares cells only with the others.
// Lights stand on counters and tables (the starting tavern's candle stands on the bar), so they are
// never counted as overlapping; -1.
int OccupancyLayer(const VisualSettings::PropInfo& info) {
  // The order of the tests decides: a light gives -1 and a carpet gives 1 even if the entry is
  // also marked as a high prop.
  if (info.PropType == TavernData::PropType::Light) return -1;
  if (info.PropType == TavernData::PropType::Carpet) return 1;
  return info.IsHighProp ? 2 : 0;
}

// The cells the props of a save claim while the scene places them, by occupancy set (storey and
// layer, from 0 to sets - 1) and cell. A save's props lie on its floors, a small box of cells: a bit per
// cell of the box and set, which stays in the cache. Props strewn further (a scene without floors to
// check them against) are kept in an open-addressed table instead.
class TakenCells {
 public:
  // Measures the box around the states' cells and then picks the storage. A maximum below its
  // minimum, as with the starting values 0 and -1, means that no cell has been seen yet.
  TakenCells(const std::vector<PropState>& states, int sets) {
    std::int64_t minX = 0, maxX = -1, minY = 0, maxY = -1, cells = 0;
    for (const PropState& state : states) {
      const int width = state.WorldWidth(), height = state.WorldHeight();
      // A state without a positive size claims no cell; the loops in GenerateInitialProps do not
      // run for it either.
      if (width <= 0 || height <= 0) continue;
      // Computed in 64 bits, because a damaged save may hold an X near the end of the int range,
      // where adding the width would overflow.
      const std::int64_t x1 = std::int64_t{state.X} + width - 1, y1 = std::int64_t{state.Y} + height - 1;
      if (maxX < minX) {
        minX = state.X, maxX = x1, minY = state.Y, maxY = y1;
      } else {
        minX = std::min<std::int64_t>(minX, state.X), maxX = std::max(maxX, x1);
        minY = std::min<std::int64_t>(minY, state.Y), maxY = std::max(maxY, y1);
      }
      // Cells shared by several props are counted more than once, so this is an upper bound for
      // the distinct cells.
      cells += std::int64_t{width} * height;
    }
    // The limit is 2^20 = 1,048,576 bits, or 128 KiB, for the sets together. With 9 sets that
    // leaves 116,508 cells a set: a box of 341 by 341 (116,281 cells) still fits, one of 342 by
    // 342 (116,964) goes to the table.
    constexpr std::int64_t kMaxBoxBits = std::int64_t{1} << 20;
    const std::int64_t spanX = maxX - minX + 1, spanY = maxY - minY + 1;
    // The single spans are tested before the product. With both at most 2^20 the product is at
    // most 2^40 and cannot overflow.
    if (cells > 0 && spanX <= kMaxBoxBits && spanY <= kMaxBoxBits && spanX * spanY <= kMaxBoxBits / sets) {
      minX_ = minX, minY_ = minY, spanX_ = spanX, spanY_ = spanY;
      // Rounded up to whole 64-bit words: a box of 40 by 30 cells with 9 sets needs 10,800 bits
      // and gets 169 words, which hold 10,816. A box_ that is not empty is also the sign for the
      // other methods that the bit storage is in use.
      box_.assign(static_cast<std::size_t>((spanX * spanY * sets + 63) / 64), 0);
      return;
    }
    // Sized for every cell, though not beyond four a prop: a bad save may name huge props.
    const auto expected = static_cast<std::size_t>(std::min<std::int64_t>(cells, 4 * std::ssize(states)));
    // The size doubles from 64 until it is at least twice the expected count: 250 expected cells
    // need 500 slots and get 512. It has to stay a power of two, because Find wraps around with a
    // bit mask.
    std::size_t size = 64;
    while (size < 2 * expected)
      size *= 2;
    keys_.assign(size, Cell{});
  }
  // Answers from whichever storage the constructor chose. In the table, Find ends either on the
  // cell itself or on a free slot, and a free slot means the cell is not taken.
  bool Contains(int set, int x, int y) const {
    if (!box_.empty()) {
      const std::size_t bit = BoxBit(set, x, y);
      return (box_[bit / 64] >> (bit % 64) & 1) != 0;
    }
    return keys_[Find(Key(set, x, y))].set >= 0;
  }
  // Marks a cell as taken; marking it twice changes nothing.
  void Insert(int set, int x, int y) {
    if (!box_.empty()) {
      const std::size_t bit = BoxBit(set, x, y);
      box_[bit / 64] |= std::uint64_t{1} << (bit % 64);
      return;
    }
    // Grows before the table would be more than half full. With 64 slots the 32nd cell still fits,
    // and the 33rd (2 * 33 = 66) first doubles the table to 128. The free slots this guarantees
    // are what ends the search in Find.
    if (2 * (count_ + 1) > keys_.size()) Grow();
    const Cell key = Key(set, x, y);
    Cell& slot = keys_[Find(key)];
    if (slot.set >= 0) return;
    slot = key;
    ++count_;
  }

 private:
  // Every cell asked about is one of a state's cells, so inside the box.
  std::size_t BoxBit(int set, int x, int y) const {
    // Numbers the bits set by set, row by row. For a box 10 wide and 8 high that starts at (-3,
    // -2), the cell (0, 1) of set 1 is (1 * 8 + 3) * 10 + 3 = 113, which is bit 49 of word 1.
    return static_cast<std::size_t>((set * spanY_ + (y - minY_)) * spanX_ + (x - minX_));
  }

  // A table entry holds the full key, so cells whose hashes collide are still told apart by
  // comparing them.
  struct Cell {
    std::uint64_t xy = 0;
    int set = -1;  // -1: a free slot
    bool operator==(const Cell&) const = default;
  };
  // Packs x into the upper half and y into the lower. The casts to 32 bits matter for negative
  // cells: with x = 2 and y = -1 the result is 0x00000002FFFFFFFF, while a sign-extended y would
  // overwrite x with ones.
  static Cell Key(int set, int x, int y) {
    return {std::uint64_t{static_cast<std::uint32_t>(x)} << 32 | static_cast<std::uint32_t>(y), set};
  }
  // Linear probing: starts at the hashed slot and steps on, wrapping at the end, until it meets
  // the key or a free slot. Entries are never removed, so the first free slot proves that the key
  // is absent. At least one slot must be free, or the loop would not end.
  std::size_t Find(const Cell& key) const {
    const std::size_t mask = keys_.size() - 1;
    // The set is mixed in so that the same cell on different storeys or layers starts at different
    // slots. The slot is taken from bit 40 upwards, since the upper bits of a product depend on
    // more of the key than the lowest ones do.
    const std::uint64_t h =
        (key.xy ^ std::uint64_t{static_cast<std::uint32_t>(key.set)} << 20) * 0x9E3779B97F4A7C15ull;
    std::size_t slot = static_cast<std::size_t>(h >> 40) & mask;
    while (keys_[slot].set >= 0 && !(keys_[slot] == key))
      slot = (slot + 1) & mask;
    return slot;
  }
  void Grow() {
    // After the swap keys_ is the empty table of double size and keys holds the old entries. They
    // have to be searched a new place, because the slot depends on the table's size. count_ stays
    // the same.
    std::vector<Cell> keys(keys_.size() * 2);
    keys.swap(keys_);
    for (const Cell& key : keys) {
      if (key.set >= 0) keys_[Find(key)] = key;
    }
  }

  // The box fields are used only with box_, and count_ only with keys_; one instance never uses
  // both storages.
  std::int64_t minX_ = 0, minY_ = 0, spanX_ = 0, spanY_ = 0;
  std::vector<std::uint64_t> box_;
  std::vector<Cell> keys_;
  std::size_t count_ = 0;
};

// The typed lists of a prop whose class the scene did not record: by its class, first match.
void SortByClass(PropController* prop, TavernController& scene) {
  // The chain puts a prop into one list at most. A KitchenCounterController is also a KitchenProp,
  // so its test stands before the general one, and a kitchen prop that is neither counter nor
  // crate enters no list.
  if (auto* table = dynamic_cast<TableProp*>(prop))
    scene.InstantiatedTables.push_back(table);
  else if (auto* light = dynamic_cast<LightProp*>(prop))
    scene.InstantiatedLights.push_back(light);
  else if (auto* heating = dynamic_cast<HeatingProp*>(prop))
    scene.InstantiatedHeating.push_back(heating);
  else if (auto* carpet = dynamic_cast<CarpetPropController*>(prop))
    scene.InstantiatedCarpets.push_back(carpet);
  else if (auto* stairs = dynamic_cast<StairsController*>(prop))
    scene.InstantiatedStairs.push_back(stairs);
  else if (auto* bar = dynamic_cast<BarController*>(prop))
    scene.InstantiatedBars.push_back(bar);
  else if (auto* podium = dynamic_cast<MusiciansPodiumController*>(prop))
    scene.InstantiatedMusicianPodiums.push_back(podium);
  else if (auto* adventurers = dynamic_cast<AdventurerTableController*>(prop))
    scene.InstantiatedAdventurerTable = adventurers;
  else if (auto* counter = dynamic_cast<KitchenCounterController*>(prop))
    scene.InstantiatedCounters.push_back(counter);
  else if (auto* kitchen = dynamic_cast<KitchenProp*>(prop);
           kitchen && kitchen->Type == TavernData::KitchenPropType::Crate)
    scene.InstantiatedCrates.push_back(kitchen);
}

}  // namespace

// Looking up an entry spawns nothing, so the factory gets no prop kinds here. The look's info is
// null if the catalogue has no such entry.
PropLook TavernController::FindPropLook(int prefabId) const {
  return PropFactory(runtime(), modelLibrary, nullptr).FindPropLook(prefabId);
}

// For callers that place one prop and have no look at hand. GenerateInitialProps uses the other
// overload, to look up each catalogue entry only once.
PropController* TavernController::InstantiateSingleProp(const PropState& state) {
  PropLook look = FindPropLook(state.PrefabId);
  return look.info ? InstantiateSingleProp(state, look) : nullptr;
}

// Spawns the object of a state and hands the factory InstantiatedPropsList. The typed lists are
// not touched; they follow with the next RefreshInstantiatedSpecificProps, which PlaceNewProp
// triggers through PropStateChanged.
PropController* TavernController::InstantiateSingleProp(const PropState& state, PropLook& look) {
  const bool isFake = state.Id == TavernModel::FakePropId;
  // Guards the index into propsParents. The fake prop has no storey parent and so passes whatever
  // its level is.
  if (!isFake && (state.Level < 0 || state.Level > TechTreeModel::MaxPossibleLevel)) return nullptr;
  engine::Object* parent = isFake ? nullptr : propsParents[static_cast<std::size_t>(state.Level)];
  TavernPropKinds kinds(modelLibrary, customerSpawner.get());
  return &PropFactory(runtime(), modelLibrary, &kinds)
              .Make(state, look, parent, GetPropWorldPos(state), InstantiatedPropsList);
}

// Spawns the props of the save that pass the checks, in the save's order, so of two overlapping
// props the earlier one wins. The checks run from catalogue entry to storey, floor and overlap,
// and the first that fails gives the reason in the log. A rejected prop keeps its PropState, and
// its id goes to UnplacedPropIds.
void TavernController::GenerateInitialProps() {
  UnplacedPropIds.clear();
  // Cells taken so far, per storey and occupancy layer.
  constexpr int kLayers = 3;
  const int builtLevels = TechTreeModel::I()->MaxLevel();
  // One set per built storey and layer: with MaxLevel 2 there are (2 + 1) * 3 = 9 sets, numbered 0
  // to 8. The max keeps at least the three sets of the ground floor.
  TakenCells taken(TavernModel::I()->PropStates, (std::max(builtLevels, 0) + 1) * kLayers);
  struct Claim {
    int set, x, y;
  };
  // The cells of the prop under test. They are entered into taken only after the spawn has
  // succeeded, so a rejected prop does not block its place for later ones.
  std::vector<Claim> cells;
  InstantiatedPropsList.reserve(InstantiatedPropsList.size() + TavernModel::I()->PropStates.size());
  // A save repeats a few catalogue entries many times: each entry's look is found once.
  struct KnownLook {
    int prefabId;
    PropLook look;
  };
  std::vector<KnownLook> looks;
  // Returns a reference into looks, which is good only until the next call, as a new entry may
  // move the vector's contents. The loop below asks once per state and drops the reference before
  // the next one. An id without a catalogue entry is remembered too.
  const auto lookOf = [&](int prefabId) -> PropLook& {
    for (KnownLook& known : looks) {
      if (known.prefabId == prefabId) return known.look;
    }
    return looks.emplace_back(KnownLook{prefabId, FindPropLook(prefabId)}).look;
  };
  for (const PropState& state : TavernModel::I()->PropStates) {
    const char* reason = nullptr;
    PropLook& look = lookOf(state.PrefabId);
    const VisualSettings::PropInfo* info = look.info;
    if (!info) reason = "it has no catalogue entry";
    // Besides refusing props on unbuilt floors, this keeps state.Level within the range the set
    // numbers in TakenCells were sized for.
    if (!reason && (state.Level < 0 || state.Level > builtLevels)) reason = "its storey is not built";
    if (!reason && masterGridController) {
      const GridController* grid = masterGridController->GetGrid(state.Level);
      // A storey without a grid, or with a grid that has no tiles yet, cannot judge positions, so
      // the prop is accepted there and may lie anywhere.
      if (grid && grid->TileCount() > 0 && !grid->IsStateValid(state)) reason = "it lies outside the floor";
    }
    cells.clear();
    if (!reason) {
      const int layer = OccupancyLayer(*info);
      // A carpet on storey 1 has set 1 * 3 + 1 = 4. For a light the layer is -1 and the number is
      // meaningless, but the loop below does not run then, so it is never used.
      const int set = state.Level * kLayers + layer;
      for (int i = 0; layer >= 0 && i < state.WorldWidth() && !reason; ++i) {
        for (int j = 0; j < state.WorldHeight(); ++j) {
          if (taken.Contains(set, state.X + i, state.Y + j)) {
            reason = "it overlaps another prop";
            // Leaves only the inner loop; the outer one stops because its condition also tests
            // reason.
            break;
          }
          cells.push_back({set, state.X + i, state.Y + j});
        }
      }
    }
    // The spawn is tried last, after the checks have passed, so a rejected prop never has an
    // object that would need removing.
    if (!reason && !InstantiateSingleProp(state, look)) reason = "it could not be spawned";
    if (reason) {
      UnplacedPropIds.push_back(state.Id);
      engine::Log::Warning(engine::Format("Prop {0} (catalogue entry {1}) was left in the save unplaced: {2}",
                                          state.Id, state.PrefabId, reason));
      continue;
    }
    for (const Claim& cell : cells)
      taken.Insert(cell.set, cell.x, cell.y);
  }
  RefreshPropsFlippedState();
  runtime().physics().SyncTransforms();
  ScanWholeTavern();
  ActivateCorrectLevels();
}

// Copies the flip from the saved states to the spawned props and mirrors them along x. It runs on
// each PropStateChanged, so it has to give the same result however often it is called.
void TavernController::RefreshPropsFlippedState() {
  for (PropController* prop : InstantiatedPropsList) {
    const PropState* state = TavernModel::I()->GetPropState(prop->Id);
    if (!state) continue;
    prop->IsFlipped = state->IsFlipped;
    ::WiggleAddon* wiggle = prop->WiggleAddon.get();
    // The wiggle's parent node carries the mirroring. A prop without one only gets its IsFlipped
    // flag.
    engine::Object* node = wiggle ? wiggle->WiggleParent() : nullptr;
    if (!node) continue;
    engine::Vec3 scale = node->transform().localScale();
    // Sets the sign from the absolute value instead of multiplying by -1: a flipped prop with
    // scale -1.2 stays at -1.2 on a second call and does not turn back.
    scale.x = state->IsFlipped ? -std::abs(scale.x) : std::abs(scale.x);
    node->transform().set_localScale(scale);
  }
}

// Hangs the prop under the parent of the storey in its saved state. A prop without a state, or
// with a storey out of range, keeps its present parent.
void TavernController::PutPropInAppropriateLevel(PropController& prop) {
  const PropState* state = TavernModel::I()->GetPropState(prop.Id);
  if (!state || state->Level < 0 || state->Level > TechTreeModel::MaxPossibleLevel) return;
  prop.transform().SetParent(&propsParents[static_cast<std::size_t>(state->Level)]->transform());
}

// Rebuilds the typed lists from InstantiatedPropsList. They hold raw pointers, so this has to run
// after a prop leaves the list and before anyone walks them again. The fake prop is left out,
// which keeps a prop not yet bought out of the work done on these lists.
void TavernController::RefreshInstantiatedSpecificProps() {
  // No typed list can hold more entries than there are props, so reserving this much avoids
  // regrowth while filling.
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
  InstantiatedBeds.clear();
  InstantiatedBeds.reserve(capacity);
  InstantiatedBars.clear();
  InstantiatedCounters.clear();
  InstantiatedCrates.clear();
  InstantiatedMusicianPodiums.clear();
  InstantiatedMusicianPodiums.reserve(4);
  InstantiatedAdventurerTable = nullptr;
  using Kind = PropController::SpawnedKind;
  for (PropController* prop : InstantiatedPropsList) {
    if (!prop || prop->Id == TavernModel::FakePropId) continue;
    // spawnedKind records the class the prop was made with, which makes the static_casts valid and
    // saves a chain of dynamic_casts on each refresh. A kind set on a prop of another class would
    // break them.
    switch (prop->spawnedKind) {
      case Kind::Table:
        InstantiatedTables.push_back(static_cast<TableProp*>(prop));
        break;
      case Kind::Light:
        InstantiatedLights.push_back(static_cast<LightProp*>(prop));
        break;
      case Kind::Heating:
        InstantiatedHeating.push_back(static_cast<HeatingProp*>(prop));
        break;
      case Kind::Carpet:
        InstantiatedCarpets.push_back(static_cast<CarpetPropController*>(prop));
        break;
      case Kind::Stairs:
        InstantiatedStairs.push_back(static_cast<StairsController*>(prop));
        break;
      case Kind::Bed:
        InstantiatedBeds.push_back(static_cast<BedPropController*>(prop));
        break;
      case Kind::Bar:
        InstantiatedBars.push_back(static_cast<BarController*>(prop));
        break;
      case Kind::MusiciansPodium:
        InstantiatedMusicianPodiums.push_back(static_cast<MusiciansPodiumController*>(prop));
        break;
      case Kind::AdventurerTable:
        InstantiatedAdventurerTable = static_cast<AdventurerTableController*>(prop);
        break;
      case Kind::KitchenCounter:
        InstantiatedCounters.push_back(static_cast<KitchenCounterController*>(prop));
        break;
      case Kind::Kitchen:
        // Of the plain kitchen props only crates are listed, the same rule as in SortByClass.
        if (auto* kitchen = static_cast<KitchenProp*>(prop);
            kitchen->Type == TavernData::KitchenPropType::Crate)
          InstantiatedCrates.push_back(kitchen);
        break;
      case Kind::Unknown:
        SortByClass(prop, *this);
        break;
      // Other kinds have no typed list. Seats are among them; CalculateTotalSeats finds them in
      // InstantiatedPropsList.
      default:
        break;
    }
  }
  ActivateBarrels();
}
// Has each bar bring its barrels up to date. It runs after a purchase, after a theft and at the
// end of each rebuild of the typed lists.
void TavernController::ActivateBarrels() {
  for (BarController* bar : InstantiatedBars) {
    if (bar) bar->ActivateBarrels();
  }
}

// Undoes PlaceFakeProp: the object, the pointer to it, the state in the model and the ongoing
// move. It may be called when there is no fake prop, as both searches then find nothing.
void TavernController::DestroyFakeProp() {
  DestroyProp(TavernModel::FakePropId);
  FakePropBeingMovedProp = nullptr;
  TavernModel& tavern = *TavernModel::I();
  for (std::size_t i = 0; i < tavern.PropStates.size(); ++i) {
    if (tavern.PropStates[i].Id == TavernModel::FakePropId) {
      tavern.RemovePropState(static_cast<int>(i));
      // Removing an entry shifts the ones behind it, so the loop ends here and does not go on with
      // a stale index.
      break;
    }
  }
  if (propMovementController) propMovementController->StopMovingFakeProp();
}

// Removes the spawned object only. The PropState stays in the model, and SellProp and
// DestroyFakeProp remove it themselves. An unknown id does nothing.
void TavernController::DestroyProp(int propId) {
  for (auto it = InstantiatedPropsList.begin(); it != InstantiatedPropsList.end(); ++it) {
    if (!*it || (*it)->Id != propId) continue;
    PropController* prop = *it;
    // The prop leaves the list before the refresh, otherwise the rebuilt typed lists would contain
    // it again. The erase also invalidates the iterator, hence the break at the end.
    InstantiatedPropsList.erase(it);
    if (FakePropBeingMovedProp == prop) FakePropBeingMovedProp = nullptr;
    // The typed lists must not keep pointing at it until the next refresh.
    RefreshInstantiatedSpecificProps();
    runtime().Destroy(prop->object());
    break;
  }
  // The build-mode icon of the prop goes here (BuildModeIconsController::DestroySpecificIcon) with the icons.
}

PropController* TavernController::GetPropController(int propId,
                                                    std::optional<TavernData::PropType> type) const {
  // For tables the search is limited to the short typed list, which does not contain the fake
  // prop. Another type is not checked: the id alone decides then.
  if (type == TavernData::PropType::Table) {
    for (TableProp* table : InstantiatedTables) {
      if (table && table->Id == propId) return table;
    }
    return nullptr;
  }
  for (PropController* prop : InstantiatedPropsList) {
    if (prop && prop->Id == propId) return prop;
  }
  return nullptr;
}

// The model takes the colour in any case; the spawned object is repainted only for a real colour
// and if the prop can change it.
void TavernController::ChangePropColor(int propId, FurnitureColor color) {
  TavernModel::I()->ChangePropColor(propId, color);
  PropController* prop = GetPropController(propId);
  if (prop && color != FurnitureColor::None && prop->CanChangeColor()) prop->RefreshColor(color);
}

// Passed to the wall editor in Init as its callback. Redoes what depends on the walls: the tiles
// near pillars, the shown grid, the lights that may lose their place, and the hotel's rooms.
void TavernController::OnTavernExpanded() {
  if (masterGridController && wallEditorQueries)
    masterGridController->FindTilesCloseToPillars(*wallEditorQueries);
  if (ActiveMode == CameraMode::DinningRoom && masterGridController) {
    masterGridController->ShowLevel(KitchenPropsInUse());
  }
  if (lightController) lightController->CheckIfAnyLightsShouldBeMovedToStash();
  if (hotelController) hotelController->Scan();
}

// The central handler after a prop was placed, moved or removed. It drops the grid's cache first,
// so that the ids and colours computed next come from the new states, and then refreshes the
// flips, the typed lists and the rooms.
void TavernController::OnPropStateChanged() {
  if (masterGridController) masterGridController->ResetCache();
  const PropState* moved = nullptr;
  if (propMovementController) {
    if (const PropController* stash = propMovementController->MoveToStashProp.get())
      moved = TavernModel::I()->GetPropState(stash->Id);
    // Comes second so that a dragged prop takes precedence over one on its way to the stash.
    if (const PropController* dragged = propMovementController->PropBeingMoved.get())
      moved = TavernModel::I()->GetPropState(dragged->Id);
  }
  bool arrows = false;
  // Arrows need a prop that is being dragged; one that is only going to the stash shows none.
  if (propMovementController && propMovementController->PropBeingMoved && moved) {
    const VisualSettings::PropInfo* info = VisualSettings::I()->FindPropInfo(moved->PrefabId);
    arrows = info && info->ShouldHaveArrowsInGrid;
  }
  if (masterGridController) masterGridController->UpdateIds(shell && shell->IsPointerOverUIObject());
  UpdateGridColors(arrows);
  RefreshPropsFlippedState();
  RefreshInstantiatedSpecificProps();
  if (hotelController) hotelController->Scan();
  // Last, because the stairs are handed out from InstantiatedStairs, which was rebuilt just above.
  // Dropping the cache earlier would allow it to be filled from the old list.
  PathUtilityProxy::InvalidateStairsCache();
}

// The roster's agents come with the staff agents.

void TavernController::OnResearchDone(TechTreeModel::TechTreeResearchType type, bool shouldPlaySound,
                                      bool shouldOpenExplanationPopup) {
  static_cast<void>(shouldPlaySound);
  const TechTreeModel& tech = *TechTreeModel::I();
  if (uiController)
    uiController->OnResearchDone(tech.IsKitchenUnlocked(), tech.AreEventsUnlocked(), tech.IsHotelUnlocked());
  // Everything below, the kitchen reward included, happens only with the popup. A caller that
  // merely wants the HUD refreshed passes false, as Init does.
  if (!shouldOpenExplanationPopup) return;
  using Research = TechTreeModel::TechTreeResearchType;
  if (type == Research::Hotel) {
    if (shell) shell->OpenExplainPopup(Research::Hotel);
  } else if (type == Research::Events) {
    if (shell) shell->OpenExplainPopup(Research::Events);
  } else if (type == Research::Kitchen) {
    TavernModel::I()->ChangeMoney(TavernModel::KitchenUnlockCoinReward, SummaryItem::Bonuses);
    if (shell) shell->OpenExplainPopup(Research::Kitchen);
  }
  if (shell) {
    shell->ShowADS(22);
    shell->ShowADS(23);
  }
}

void TavernController::OnBarrelBought() {
  ActivateBarrels();
}

void TavernController::ShowWarning(const char* textKey) {
  PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_warningTitle"),
                                 LocalizationModel::GetText(textKey), true);
}

namespace {

// The cells the tutorial's hand points at while it asks for a purchase.
std::optional<std::pair<int, int>> TutorialBuyCell(TutorialModel::Step step) {
  using Step = TutorialModel::Step;
  // An empty result means that the step does not prescribe a cell and PlaceNewProp accepts the
  // chosen one.
  switch (step) {
    case Step::BuyTable:
      return std::make_pair(-6, -9);
    case Step::BuyFirstBench:
      return std::make_pair(-6, -10);
    case Step::BuySecondBench:
      return std::make_pair(-6, -7);
    case Step::BuyLight:
      return std::make_pair(-5, -12);
    default:
      return std::nullopt;
  }
}

void ShowCoverage(FieldOfView* range, bool isShown) {
  // Props without a glow range pass null. The range is redrawn even when it is hidden, so its
  // shape fits the prop's place when it is shown later.
  if (!range) return;
  range->object().SetActive(isShown);
  range->DrawFieldOfView();
}

}  // namespace

// Buys a prop at a cell of the current storey: records its state, spawns it, takes the price, adds
// the records its kind needs, and lets the scene refresh through PropStateChanged. It does not
// test the cell for overlap or the purse for the price, so the caller has to do that first.
void TavernController::PlaceNewProp(const VisualSettings::PropInfo& propInfo, int price, int x, int y,
                                    int rotation) {
  if (propMovementController) propMovementController->HideButtons();
  const TutorialModel& tutorial = *TutorialModel::I();
  if (!tutorial.IsFinished) {
    const auto cell = TutorialBuyCell(tutorial.CurrentStep);
    // Tested before anything has changed, so a refused purchase costs nothing. In the step
    // BuyTable only the cell (-6, -9) passes; (-6, -10) gives the warning.
    if (cell && (cell->first != x || cell->second != y)) {
      ShowWarning("messagePopup_tutorialWrongPosition");
      return;
    }
  }
  TavernModel& tavern = *TavernModel::I();
  PropState state;
  // HighestPropId is the next free id, not the highest in use: at 57 the new prop becomes 57 and
  // the counter goes to 58.
  state.Id = tavern.HighestPropId;
  state.PrefabId = propInfo.PrefabId;
  state.Width = propInfo.Width;
  state.Height = propInfo.Height;
  state.X = x;
  state.Y = y;
  state.Rotation = rotation;
  state.Level = TemporaryModel::I()->CurrentLevel;
  state.PropType = propInfo.PropType;
  state.Color = propInfo.DefaultColor;
  state.IsFlipped = false;
  ++tavern.HighestPropId;
  tavern.AddNewPropState(state);
  PropController* prop = InstantiateSingleProp(state);
  tavern.ChangeMoney(-price, SummaryItem::Purchases);
  const SettingsModel* settings = SettingsModel::I();
  switch (propInfo.PropType) {
    case TavernData::PropType::Table:
      if (auto* table = dynamic_cast<TableProp*>(prop)) {
        if (engine::Object* label = table->CapacityText.get()) label->SetActive(true);
      }
      break;
    case TavernData::PropType::Light:
      if (auto* light = dynamic_cast<LightProp*>(prop))
        ShowCoverage(light->GlowRange(), settings->ShowLightsInEditMode);
      break;
    case TavernData::PropType::Heating:
      if (auto* heating = dynamic_cast<HeatingProp*>(prop))
        ShowCoverage(heating->GlowRange(), settings->ShowHeatingInEditMode);
      break;
    case TavernData::PropType::KitchenProp:
      // Decided by the catalogue entry, not the spawned object, so the crate's record is created
      // even if the spawn returned null.
      if (const auto* kitchen = dynamic_cast<const VisualSettings::KitchenPropInfo*>(&propInfo);
          kitchen && kitchen->KitchenPropType == TavernData::KitchenPropType::Crate) {
        FoodsModel::I()->AddNewCrateInfo(state.Id);
      }
      break;
    case TavernData::PropType::Bar:
      DrinksModel::I()->AddNewBarInfo(state.Id);
      break;
    case TavernData::PropType::Bed:
      if (hotelController) {
        // The rooms have to be scanned again first, or the new bed would not yet belong to any of
        // them.
        hotelController->Scan();
        if (const auto room = hotelController->GetRoomWhichContainsBed(state.Id); room && customerSpawner)
          customerSpawner->CalculateSingleHotelGuestSpawnTime(state, *room);
      }
      break;
    default:
      break;
  }
  // A seat's and a bed's build-mode icons come with the icons.
  if (auto* dock = dynamic_cast<IStaffDock*>(prop)) dock->ShowAll();
  // Raised after the records are complete, because the handlers rebuild the typed lists and read
  // the states.
  tavern.PropStateChanged.Invoke();
  // A free prop shows no flying price; for the others it starts 4.5 units above the prop.
  if (price > 0 && uiController && prop) {
    uiController->CreateFlyingCurrency(-price, prop->transform().position() + engine::Vec3(0.0f, 4.5f, 0.0f),
                                       false, "<sprite index=0>");
  }
}

// Puts up the prop the player is still positioning. It gets a state at cell (0, 0) under
// FakePropId, uses up no id and costs nothing. The state lies in the same PropStates as the real
// ones, so DestroyFakeProp has to run before the game is saved.
void TavernController::PlaceFakeProp(const VisualSettings::PropInfo& propInfo) {
  if (propMovementController) propMovementController->HideButtons();
  PropState state;
  state.Id = TavernModel::FakePropId;
  state.PrefabId = propInfo.PrefabId;
  state.Width = propInfo.Width;
  state.Height = propInfo.Height;
  state.PropType = propInfo.PropType;
  state.Color = propInfo.DefaultColor;
  state.X = 0;
  state.Y = 0;
  state.Rotation = 0;
  state.Level = TemporaryModel::I()->CurrentLevel;
  TavernModel::I()->AddNewPropState(state);
  PropController* prop = InstantiateSingleProp(state);
  const SettingsModel* settings = SettingsModel::I();
  if (auto* light = dynamic_cast<LightProp*>(prop))
    ShowCoverage(light->GlowRange(), settings->ShowLightsInEditMode);
  if (auto* heating = dynamic_cast<HeatingProp*>(prop))
    ShowCoverage(heating->GlowRange(), settings->ShowHeatingInEditMode);
  if (auto* dock = dynamic_cast<IStaffDock*>(prop)) dock->TurnOffVfx();
  FakePropBeingMovedProp = prop;
}

// Turns a placed prop by 90 degrees if the grid finds room for it. A kitchen prop in use is
// refused, and each refusal shows a warning and leaves state and object as they were.
void TavernController::RotateDiningRoomPropIfPossible(int propId, bool rotateByAnyMeans) {
  PropController* prop = GetPropController(propId);
  if (!prop) return;
  if (IsKitchenPropInUse(*prop)) {
    ShowWarning("messagePopup_cannotRotateBecauseItsInUse");
    return;
  }
  TavernModel& tavern = *TavernModel::I();
  PropState* state = tavern.GetPropState(propId);
  if (!state || !masterGridController || !placementGeometry) return;
  // Copies, because the grid may return a shifted cell for the turned prop. They go back into the
  // state only after success.
  int x = state->X, y = state->Y;
  if (!masterGridController->RotateObjectIfPossible(state->Id, state->WorldWidth(), state->WorldHeight(), x,
                                                    y, *placementGeometry, rotateByAnyMeans)) {
    ShowWarning("messagePopup_noRotate");
    return;
  }
  // Keeps the angle within 0 to 270: from 270 the next step gives 360 % 360 = 0.
  state->Rotation = (state->Rotation + 90) % 360;
  state->X = x;
  state->Y = y;
  prop->transform().set_localEulerAngles(engine::Vec3(0.0f, static_cast<float>(state->Rotation), 0.0f));
  // Computed after the state has its new rotation and cell, as GetPropWorldPos works from the
  // state.
  prop->transform().set_position(GetPropWorldPos(*state));
  tavern.OnMoneyChanged.Invoke();
  tavern.PropStateChanged.Invoke();
  if (tavernCameraController && tavernCameraController->cameraRotate)
    tavernCameraController->cameraRotate->GoToPosition(prop->transform().position(), 0.5f);
}

bool TavernController::IsKitchenPropInUse(const PropController& prop) const {
  const auto* kitchen = dynamic_cast<const KitchenProp*>(&prop);
  return kitchen && kitchen->IsInUseById.has_value();
}

// ---- Scene queries ------------------------------------------------------------------------------

void TavernController::SetLightRangesVisibility(bool isVisible) {
  if (lightController) lightController->SetLightRangesVisibility(isVisible);
}

void TavernController::SetHeatingRangesVisibility(bool isVisible) {
  if (heatingController) heatingController->SetHeatingRangesVisibility(isVisible);
}

// A fresh list on every call.
std::vector<int> TavernController::KitchenPropsInUse() const {
  // Includes kitchen props on all storeys. Null entries are skipped by the dynamic_cast itself.
  std::vector<int> ids;
  for (const PropController* prop : InstantiatedPropsList) {
    const auto* kitchen = dynamic_cast<const KitchenProp*>(prop);
    if (kitchen && kitchen->IsInUseById) ids.push_back(kitchen->Id);
  }
  return ids;
}

// Clears a customer's orders at both kinds of station, as drinks wait at the bars and food at the
// kitchen counters.
void TavernController::AbandonAllDrinksAndFood(int customerId) {
  for (BarController* bar : InstantiatedBars) {
    if (DrinksReadyStation* station = bar ? bar->GetDrinksReadyStation() : nullptr)
      station->AbandonDrinks(customerId);
  }
  for (KitchenProp* counter : InstantiatedCounters) {
    if (FoodsReadyStation* station = counter ? counter->FoodReadyStation() : nullptr)
      station->AbandonFood(customerId);
  }
}

int TavernController::CalculateTotalSeats() const {
  int seats = 0;
  using Kind = PropController::SpawnedKind;
  for (const PropController* prop : InstantiatedPropsList) {
    // Only seats, and props whose class was not recorded, can be a SittingProp. Skipping the rest
    // saves a dynamic_cast for most of the list.
    if (!prop || (prop->spawnedKind != Kind::Seat && prop->spawnedKind != Kind::Unknown)) continue;
    const auto* seat = prop->spawnedKind == Kind::Seat ? static_cast<const SittingProp*>(prop)
                                                       : dynamic_cast<const SittingProp*>(prop);
    // Counts places, not props: one bench with two seats and three single chairs make 5.
    if (seat) seats += static_cast<int>(seat->IndividualSeats().size());
  }
  return seats;
}

engine::Object* TavernController::SpawnPoint() const {
  const CustomerWalkPath* path = CurrentCustomerWalkPath();
  return path ? path->CentralPoint() : nullptr;
}

EnvironmentReferences* TavernController::CurrentEnvironment() const {
  return environmentSpawner ? environmentSpawner->CurrentEnvironment() : nullptr;
}

CustomerWalkPath* TavernController::CurrentCustomerWalkPath() const {
  return environmentSpawner ? environmentSpawner->CustomerPath : nullptr;
}

bool TavernController::IsFigurineBeingMoved() const {
  return staffDockController && staffDockController->IsFigurineBeingMoved();
}

// The result is a view, not a copy, so it should be used at once and not kept across a change to
// the spawner's customers.
std::span<CustomerController* const> TavernController::InstantiatedCustomers() const {
  if (!customerSpawner) return {};
  return customerSpawner->InstantiatedCustomers();
}

bool TavernController::IsTransitionInProgress() const {
  return IsCameraTransitionRunning();
}

int TavernController::SecondaryPropsToMoveCount() const {
  return propMovementController ? static_cast<int>(propMovementController->SecondaryPropsToMove.size()) : 0;
}

bool TavernController::IsAnyPropBeingMoved() const {
  return propMovementController && propMovementController->IsMovingProp;
}

PropController* TavernController::PropBeingMoved() const {
  return propMovementController ? propMovementController->PropBeingMoved.get() : nullptr;
}

bool TavernController::HasMovingPropMoved() const {
  return propMovementController && propMovementController->HasMoved;
}

std::vector<int> TavernController::BedsOutsideOfRooms() const {
  return hotelController ? hotelController->BedsOutsideOfRooms : std::vector<int>{};
}

// Without a movement controller there is no conversion from cells to the world, and the result is
// the origin.
engine::Vec3 TavernController::GetPropWorldPos(const PropState& state) const {
  return propMovementController ? propMovementController->GetPropWorldPos(state) : engine::Vec3(0.0f);
}

engine::Vec3 TavernController::MainCameraPosition() const {
  // This is the position of the tavernCameraController's own transform.
  return tavernCameraController ? tavernCameraController->transform().position() : engine::Vec3(0.0f);
}

// Appends to boxes without clearing it, so a caller that reuses the vector has to empty it. The
// storey follows from the height the customer stands at, and customers without bounds are skipped.
void TavernController::CollectCustomerBounds(int level, std::vector<engine::Bounds>& boxes) const {
  for (const CustomerController* customer : InstantiatedCustomers()) {
    if (!customer || !customer->Bounds) continue;
    if (StructureModel::CalculateLevel(customer->transform().position().y) == level)
      boxes.push_back(*customer->Bounds);
  }
}

// Sells a prop. The refusals come first, while nothing has changed yet; then the object goes, the
// records of its kind, and finally the refund and the state. If no object was spawned for the id,
// the state is still removed and refunded, which covers the ids in UnplacedPropIds.
void TavernController::SellProp(int propId) {
  PropController* prop = GetPropController(propId);
  // Taken now for the flying refund, since the prop no longer exists when that is shown.
  const engine::Vec3 position = prop ? prop->transform().position() : engine::Vec3(0.0f);
  if (prop && IsKitchenPropInUse(*prop)) {
    ShowWarning("messagePopup_cannotSellBecauseItsInUse");
    return;
  }
  // These kinds can serve as a dock for staff. As long as a staff member's DockPropId names the
  // prop, it cannot be sold, or the member would point to a place that is gone.
  if (prop &&
      (prop->PropType == TavernData::PropType::Bar || prop->PropType == TavernData::PropType::ResearchDesk ||
       KitchenKindOf(*prop) == TavernData::KitchenPropType::Counter)) {
    for (const StaffInfo& info : StaffModel::I()->StaffInfos) {
      if (info.DockPropId == propId) {
        ShowWarning("messagePopup_cannotSellProp");
        return;
      }
    }
  }
  // Type and kitchen kind are copied before DestroyProp, because the pointer must not be used
  // afterwards.
  const std::optional<TavernData::PropType> type =
      prop ? std::optional<TavernData::PropType>(prop->PropType) : std::nullopt;
  const std::optional<TavernData::KitchenPropType> kitchenKind = prop ? KitchenKindOf(*prop) : std::nullopt;
  DestroyProp(propId);
  if (kitchenKind == TavernData::KitchenPropType::Crate) {
    FoodsModel::I()->RemoveCrateInfo(propId);
  } else if (type == TavernData::PropType::Bar) {
    DrinksModel::I()->RemoveBarInfo(propId);
  } else if (type == TavernData::PropType::AdventurersTable) {
    if (adventurerSpawner) adventurerSpawner->SendAllAdventurersHome(true, true);
  } else if (type == TavernData::PropType::MusiciansPodium) {
    TavernModel::I()->RemovedScheduledBand(propId);
  }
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
    tavern.RemovePropState(static_cast<int>(i));
    if (uiController) {
      uiController->CreateFlyingCurrency(amount, position + engine::Vec3(0.0f, 2.0f, 0.0f), true,
                                         "<sprite index=0>");
    }
    // Returns right after the removal, as the index no longer matches the shortened list.
    return;
  }
}

// An index out of range, negative ones included, gives null instead of reading past the list.
IOrderBidder* TavernController::GetInstantiatedStaff(int index) const {
  if (index < 0 || index >= static_cast<int>(InstantiatedStaff.size())) return nullptr;
  return InstantiatedStaff[static_cast<std::size_t>(index)];
}

// The fake prop does not count, so a prop still being positioned is not taken for a placed one.
// The two counts further down follow the same rule.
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

std::vector<PlacedStairs> TavernController::GetInstantiatedStairs() const {
  std::vector<PlacedStairs> stairs;
  stairs.reserve(InstantiatedStairs.size());
  for (StairsController* prop : InstantiatedStairs) {
    if (!prop) continue;
    PlacedStairs placed;
    placed.prop = engine::Handle<engine::Component>(prop);
    placed.ends = prop;
    // The storey comes from the saved state. Stairs without one keep the default level of
    // PlacedStairs.
    if (const PropState* state = TavernModel::I()->GetPropState(prop->Id)) placed.level = state->Level;
    stairs.push_back(placed);
  }
  return stairs;
}

int TavernController::CountPlacedKitchenProps(TavernData::KitchenPropType kind) const {
  int count = 0;
  for (const PropController* prop : InstantiatedPropsList) {
    // For a prop that is no kitchen prop the kind is empty, and an empty optional never equals a
    // value.
    if (prop && prop->Id != TavernModel::FakePropId && KitchenKindOf(*prop) == kind) ++count;
  }
  return count;
}
