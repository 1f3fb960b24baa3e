#include "game/core/TavernController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Light.h"
#include "game/building/DynamicOcclusion.h"
#include "game/building/FieldOfView.h"
#include "game/building/HeatingProp.h"
#include "game/building/LightProp.h"
#include "game/building/MasterGridController.h"
#include "game/building/PropController.h"
#include "game/building/PropMovementController.h"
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

engine::Handle<TavernController> TavernController::tavernController;

TavernController::TavernController() {
  if (!tavernController) tavernController = this;
  // Every visit starts on the ground floor.
  TemporaryModel::I()->CurrentLevel = 0;
  for (int i = 0; i <= TechTreeModel::MaxPossibleLevel; ++i) {
    engine::Object& parent = runtime().CreateObject("Props " + std::to_string(i), &object());
    propsParents[static_cast<std::size_t>(i)] = &parent;
  }
}

TavernController::~TavernController() = default;

void TavernController::Init() {
  runtime().time().set_targetFrameRate(60);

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
  if (customerSpawner) customerSpawner->Init(environmentSpawner ? environmentSpawner->CustomerPath : nullptr);
  if (adventurerSpawner) adventurerSpawner->Init(this);
  if (musicianSpawner) musicianSpawner->Init(this);
  if (masterGridController) masterGridController->HideAll();

  GenerateInitialProps();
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

bool TavernController::IsCameraTransitionRunning() const {
  return tavernCameraController && tavernCameraController->IsTransitionRunning();
}

bool TavernController::IsThiefInTavern() const {
  return thiefSpawner && thiefSpawner->IsThiefInTavern();
}

void TavernController::Tick() {
  if (!isGameActive) return;
  const CameraMode m = ActiveMode;
  const engine::Input& input = runtime().input();
  using engine::KeyCode;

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

  if ((input.GetKeyDown(KeyCode::KeypadEnter) || input.GetKeyDown(KeyCode::Return)) &&
      !IsCameraTransitionRunning()) {
    if (ActiveMode == CameraMode::TavernNameBoard) {
      if (uiController) uiController->OnBackButtonClick();
    } else if (TimeModel::I()->IsWaitingForNewDay && OpenPopups() == 0) {
      OnStartNewDayClicked();
    }
  }

  if (!IsThiefInTavern() && OpenPopups() == 0) {
    if (input.GetKeyDown(KeyCode::R) || input.GetKeyDown(KeyCode::PageUp)) GoFloorUp();
    if (input.GetKeyDown(KeyCode::F) || input.GetKeyDown(KeyCode::PageDown)) GoFloorDown();
  }

  TimeModel::I()->TickDayTimer([] { SaveGame(); }, time().deltaTime());

  if (FakePropBeingMovedProp) {
    const bool isOverUi = shell && shell->IsPointerOverUIObject();
    if (isOverUi != wasOverUiLastFrame) {
      TavernModel::I()->PropStateChanged.Invoke();
      if (FakePropBeingMovedProp) FakePropBeingMovedProp->object().SetActive(!isOverUi);
    }
    wasOverUiLastFrame = isOverUi;
  }

  if (tavernCameraController && tavernCameraController->cameraRotate) {
    tavernCameraController->cameraRotate->Tick(m == CameraMode::DinningRoom);
  }
  if (raycastController) raycastController->Tick();

  if (ActiveMode == CameraMode::DinningRoom && hotelController) hotelController->Tick();

  if ((ActiveMode == CameraMode::DinningRoom || ActiveMode == CameraMode::Build) && masterGridController &&
      input.GetMouseButtonUp(0)) {
    const std::vector<int> inUse = KitchenPropsInUse();
    masterGridController->UpdateColors(inUse, nullptr, false, {});
  }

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
}

void TavernController::LateTick() {
  if (!isGameActive) return;
  if (uiController) uiController->LateTick();
}

void TavernController::OnEscapeClicked() {
  if (IsCameraTransitionRunning()) return;
  if (TutorialModel::I()->IsFinished) {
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
  const auto top = shell ? shell->PopupOnTop() : ITavernSceneShell::PopupKind::None;
  if (top == ITavernSceneShell::PopupKind::Settings || top == ITavernSceneShell::PopupKind::PauseMenu) {
    shell->ClosePopupOnTop();
  } else if (shell) {
    shell->OpenPauseMenuPopup();
  }
}

void TavernController::FloorUpClicked() {
  GoFloorUp();
  if (shell) shell->PlayButtonClick();
}

void TavernController::FloorDownClicked() {
  GoFloorDown();
  if (shell) shell->PlayButtonClick();
}

void TavernController::GoFloorUp() {
  int& level = TemporaryModel::I()->CurrentLevel;
  if (level < TechTreeModel::I()->MaxLevel()) ++level;
}

void TavernController::GoFloorDown() {
  int& level = TemporaryModel::I()->CurrentLevel;
  if (level > 0) --level;
}

void TavernController::OnStartNewDayClicked() {}
void TavernController::SkipThiefSequence() {}

void TavernController::OnDestroy() {
  subscriptions_.clear();
  PathUtilityProxy::ClearStaticStuff();
  DestroyFakeProp();
  SaveGame();
}

void TavernController::OnApplicationQuit() {
  DestroyFakeProp();
  SaveGame();
}

void TavernController::SaveGame() {
  if (SettingsModel* settings = SettingsModel::I()) settings->Save();
  if (AllSavableModels::I) AllSavableModels::I->Save(true);
}

// ---- Placed props -------------------------------------------------------------------------------

void TavernController::GenerateInitialProps() {}
void TavernController::RefreshInstantiatedSpecificProps() {}
void TavernController::InstantiateStaff() {}
void TavernController::ActivateBarrels() {}

void TavernController::DestroyFakeProp() {
  if (!FakePropBeingMovedProp) return;
  TavernModel& tavern = *TavernModel::I();
  for (std::size_t i = 0; i < tavern.PropStates.size(); ++i) {
    if (tavern.PropStates[i].Id == TavernModel::FakePropId) {
      tavern.RemovePropState(static_cast<int>(i));
      break;
    }
  }
  std::erase(InstantiatedPropsList, FakePropBeingMovedProp);
  runtime().Destroy(FakePropBeingMovedProp->object());
  FakePropBeingMovedProp = nullptr;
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

engine::Vec3 TavernController::GetPropWorldPos(const PropState& state) const {
  return propMovementController ? propMovementController->GetPropWorldPos(state) : engine::Vec3(0.0f);
}

engine::Vec3 TavernController::MainCameraPosition() const {
  return tavernCameraController ? tavernCameraController->transform().position() : engine::Vec3(0.0f);
}

void TavernController::CollectCustomerBounds(int, std::vector<engine::Bounds>&) const {}

void TavernController::SellProp(int) {}

IOrderBidder* TavernController::GetInstantiatedStaff(int) const {
  return nullptr;
}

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

int TavernController::CountPlacedKitchenProps(TavernData::KitchenPropType) const {
  return 0;
}
