#pragma once

// The spine of a running game in the tavern scene: it holds the scene's other controllers, makes the
// plain objects of the scene, spawns the saved props when the scene starts, and drives, in a fixed
// order, the per-frame work of the parts that have no frame callback of their own. Leaving the scene
// or quitting saves.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Bounds.h"
#include "game/characters/pathfinding/RouteStairs.h"
#include "game/characters/service/OrderOverseer.h"
#include "game/core/QuestTaskData.h"
#include "game/core/StaffModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/tavern/TavernCameraController.h"
#include "game/ui/ITavernSceneShell.h"

namespace engine {
class Light;
class ModelLibrary;
class Object;
class Transform;
}  // namespace engine

class AdventurerSpawner;
class AdventurerTableController;
class IAdventurerScene;
class BarController;
class BedPropController;
class CarpetPropController;
class CustomerController;
class CustomerSpawner;
class CustomerWalkPath;
class DynamicOcclusion;
class EnvironmentSpawner;
class EnvironmentReferences;
class HeatingProp;
class HotelController;
class IStaffScene;
class IWallEditorQueries;
class KitchenProp;
class LightProp;
class MasterGridController;
class MusicianSpawner;
class MusiciansPodiumController;
class PathfindingMaster;
class PlacementGeometry;
class PropController;
class PropMovementController;
struct PropLook;
class RaycastController;
class StaffBase;
class StaffDockController;
class StairsController;
class TableProp;
class TavernBuildingScene;
class TavernHeatingController;
class TavernLightsController;
class ThiefSpawner;
class TutorialController;
class UiController;
class WallEditorController;

class TavernController : public engine::Component,
                         public IStaffRoster,
                         public PlacedPropsView,
                         public IStairsSource,
                         public StaffDockSearch {
 public:
  using CameraMode = TavernCameraController::CameraMode;

  // ---- References set in the scene -------------------------------------------------------------
  engine::Handle<engine::Light> mainDirectionalLight;
  engine::Handle<TavernCameraController> tavernCameraController;
  engine::Handle<MasterGridController> masterGridController;
  engine::Handle<UiController> uiController;
  engine::Handle<PropMovementController> propMovementController;
  engine::Handle<CustomerSpawner> customerSpawner;
  engine::Handle<WallEditorController> wallEditor;
  engine::Handle<StaffDockController> staffDockController;
  PathfindingMaster* pathfindingMaster = nullptr;
  engine::Handle<RaycastController> raycastController;
  engine::Handle<EnvironmentSpawner> environmentSpawner;
  engine::Handle<AdventurerSpawner> adventurerSpawner;
  engine::Handle<MusicianSpawner> musicianSpawner;
  engine::Handle<TutorialController> tutorialController;
  engine::Handle<engine::Object> drinkAndFoodParent;
  // The face the staff are handed (the adapter beside the hub); none in a bare scene.
  IStaffScene* staffScene = nullptr;
  // The adventurers' face of the hub, made beside it by the scene builder.
  IAdventurerScene* adventurerScene = nullptr;

  // The single-instance slot.
  static engine::Handle<TavernController> tavernController;

  // ---- Spawned props and agents, owned by the controller -----------------------------------------
  std::vector<BarController*> InstantiatedBars;
  std::vector<KitchenProp*> InstantiatedCounters;
  std::vector<KitchenProp*> InstantiatedCrates;
  std::vector<LightProp*> InstantiatedLights;
  std::vector<HeatingProp*> InstantiatedHeating;
  std::vector<CarpetPropController*> InstantiatedCarpets;
  std::vector<TableProp*> InstantiatedTables;
  std::vector<StairsController*> InstantiatedStairs;
  std::vector<BedPropController*> InstantiatedBeds;
  AdventurerTableController* InstantiatedAdventurerTable = nullptr;
  std::vector<MusiciansPodiumController*> InstantiatedMusicianPodiums;
  std::vector<PropController*> InstantiatedPropsList;
  std::vector<StaffBase*> InstantiatedStaff;
  std::vector<engine::Handle<StaffBase>> InstantiatedFiredStaff;

  // ---- Plain objects made at start-up ------------------------------------------------------------
  std::unique_ptr<TavernLightsController> lightController;
  std::unique_ptr<TavernHeatingController> heatingController;
  std::unique_ptr<OrderOverseer> orderOverseer;
  std::unique_ptr<HotelController> hotelController;
  std::unique_ptr<ThiefSpawner> thiefSpawner;
  std::unique_ptr<DynamicOcclusion> dynamicOcclusion;
  // Answers the placement geometry for the grids, the rescans and the turns.
  std::unique_ptr<PlacementGeometry> placementGeometry;
  // The scene as the building classes see it, made with the controller.
  std::unique_ptr<TavernBuildingScene> buildingScene;

  // One parent per floor, index = floor.
  std::array<engine::Object*, TechTreeModel::MaxPossibleLevel + 1> propsParents{};
  bool isGameActive = false;
  bool wasOverUiLastFrame = false;
  engine::RoutineHandle thiefCoroutine;
  engine::RoutineHandle recalculatePathCoroutine;
  CameraMode ActiveMode = CameraMode::Normal;
  PropController* FakePropBeingMovedProp = nullptr;

  // The popup layer, sounds and publisher; none in a bare scene.
  ITavernSceneShell* shell = nullptr;

  TavernController();
  ~TavernController() override;

  void Init();
  // The frame and after-frame steps; Update and LateUpdate call them.
  void Tick();
  void LateTick();
  void OnEscapeClicked();

  void FloorUpClicked();
  void FloorDownClicked();

  // ---- Modes -------------------------------------------------------------------------------------
  // The two edit modes stop time and show the grid; leaving them rescans the tavern and recalculates
  // every walking character's path.
  void GoToDinningRoomMode(std::function<void()> callback, bool isHotel);
  void GoToBarMode(engine::Transform& bar, std::function<void()> callback);
  void GoToTavernNameMode(std::function<void()> callback);
  void GoToBuildMode(std::function<void()> callback);
  void GoToNormalMode();
  void GoFloorUp();
  void GoFloorDown();
  void RefreshFloorVisibility();
  void SetCarpetMode(bool isCarpets);
  void ResetCarpetMode();
  void OnPropShopTabChanged(bool isCarpets);
  // The parent of floor i is active exactly when i is at most the shown floor.
  void ActivateCorrectLevels();
  void ScanWholeTavern();
  // No employee is handed an order until every walking character has its new path.
  engine::Routine RecalculatePathForAllAgents();

  // ---- Day end and new day -----------------------------------------------------------------------
  void OnStartNewDayClicked();
  void OnStartNewDayImpl();
  void StartNextDay();
  void SkipThiefSequence();
  void ResetState();
  void AutoRefillBarsAndCrates();
  // From a new-day request until the new day has started (or the thief night has ended); further
  // requests are ignored meanwhile.
  bool IsNewDayInProgress() const { return isNewDayInProgress_; }

  // The settings, then the autosave. A failed autosave is logged and, with `tellPlayer`, shown to the
  // player at once; when the tavern is being left the main menu tells instead. False when it failed.
  static bool SaveGame(bool tellPlayer = true);

  // ---- Placed props ------------------------------------------------------------------------------
  // Spawns every saved prop that fits; a saved prop that does not fit (unknown catalogue entry, a
  // storey not built, outside the grid, on top of another prop) stays in the save, unspawned, with one
  // warning in the log.
  void GenerateInitialProps();
  // Nullptr when the state cannot be spawned.
  PropController* InstantiateSingleProp(const PropState& state);
  // A catalogue entry with its model, found once for every saved prop of the entry (PropFactory).
  PropLook FindPropLook(int prefabId) const;
  // The same for a state whose look was found already; look.info must not be null.
  PropController* InstantiateSingleProp(const PropState& state, PropLook& look);
  void RefreshInstantiatedSpecificProps();
  void RefreshPropsFlippedState();
  void PutPropInAppropriateLevel(PropController& prop);
  void InstantiateStaff();
  // Spawns the agent of a record at the entrance; nullptr for a guard. A record loaded with the game
  // is placed at its dock at once, a new hire walks in.
  StaffBase* InstantiateSingleStaff(const StaffInfo& info, bool isNewHire);
  // An agent of the type that has arrived at its dock.
  bool HasStaffReadyToWork(TavernData::StaffType staffType) const;
  void ActivateBarrels();
  void PlaceNewProp(const VisualSettings::PropInfo& propInfo, int price, int x, int y, int rotation);
  void PlaceFakeProp(const VisualSettings::PropInfo& propInfo);
  void DestroyFakeProp();
  void DestroyProp(int propId);
  void ChangePropColor(int propId, FurnitureColor color);
  void RotateDiningRoomPropIfPossible(int propId, bool rotateByAnyMeans);
  // With the type Table, the first spawned table with the id; otherwise the first spawned prop with it.
  PropController* GetPropController(int propId,
                                    std::optional<TavernData::PropType> type = std::nullopt) const;
  void OnTavernExpanded();
  void OnPropStateChanged();
  void OnStaffUpdated();
  void OnResearchDone(TechTreeModel::TechTreeResearchType type, bool shouldPlaySound, bool shouldOpenPopup);
  void OnBarrelBought();

  // ---- Scene queries -----------------------------------------------------------------------------
  std::vector<int> KitchenPropsInUse() const;
  // Show or hide the drawn areas of every light, or of every heating prop.
  void SetLightRangesVisibility(bool isVisible);
  void SetHeatingRangesVisibility(bool isVisible);
  int CalculateTotalSeats() const;
  // The entrance: the central point of the customers' road; none without the road.
  engine::Object* SpawnPoint() const;
  CustomerWalkPath* CurrentCustomerWalkPath() const;
  // The surroundings of the tavern type (none for a type without them).
  EnvironmentReferences* CurrentEnvironment() const;
  engine::Object* DrinkAndFoodParent() const { return drinkAndFoodParent.get(); }
  bool IsThiefInTavern() const;
  bool IsFigurineBeingMoved() const;
  std::span<CustomerController* const> InstantiatedCustomers() const;
  bool IsTransitionInProgress() const;
  int SecondaryPropsToMoveCount() const;
  bool IsAnyPropBeingMoved() const;
  PropController* PropBeingMoved() const;
  bool HasMovingPropMoved() const;
  std::vector<int> BedsOutsideOfRooms() const;
  // The leaving customer's waiting drinks and dishes are put down as abandoned.
  void AbandonAllDrinksAndFood(int customerId);

  // Read by the building classes through buildingScene.
  std::span<PropController* const> InstantiatedProps() const { return InstantiatedPropsList; }
  PropController* FakePropBeingMoved() const { return FakePropBeingMovedProp; }
  engine::Vec3 GetPropWorldPos(const PropState& state) const;
  IWallEditorQueries* WallEditor() const { return wallEditorQueries; }
  engine::Vec3 MainCameraPosition() const;
  void CollectCustomerBounds(int level, std::vector<engine::Bounds>& boxes) const;
  void SellProp(int propId);

  // StaffDockSearch: the first dock point of the type that no employee occupies and that can be
  // reached from the entrance, as (prop id, dock index); (-1, -1) when there is none.
  std::pair<int, int> GetFirstEmptyAccessibleBar(TavernData::StaffType staffTypeNeeded) override;
  std::pair<int, int> GetFirstEmptyAccessibleKitchenCounter(TavernData::StaffType staffTypeNeeded) override;
  std::pair<int, int> GetFirstEmptyAccessibleResearchDesk(TavernData::StaffType staffTypeNeeded) override;

  // IStaffRoster
  int InstantiatedStaffCount() const override { return static_cast<int>(InstantiatedStaff.size()); }
  IOrderBidder* GetInstantiatedStaff(int index) const override;

  // IStairsSource: the spawned stairs in spawn order, each with its saved storey.
  std::vector<PlacedStairs> GetInstantiatedStairs() const override;

  // PlacedPropsView
  int CountPlacedProps(TavernData::PropType type) const override;
  int CountPlacedPropsWithPrefabId(int prefabId) const override;
  int CountPlacedKitchenProps(TavernData::KitchenPropType kind) const override;

  // The looks of the props by the catalogue's template name; a prop without a model is a plain box of
  // its footprint. None in a scene that draws nothing.
  engine::ModelLibrary* modelLibrary = nullptr;
  // The ids of the saved props left unspawned by GenerateInitialProps.
  std::vector<int> UnplacedPropIds;

  // The wall editor's queries, once it has started; set by the scene with the editor.
  IWallEditorQueries* wallEditorQueries = nullptr;

 protected:
  void Start() override { Init(); }
  void Update() override { Tick(); }
  void LateUpdate() override { LateTick(); }
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  bool IsCameraTransitionRunning() const;
  int OpenPopups() const { return shell ? shell->NumberOfPopups() : 0; }
  void OnLevelChanged(int previousLevel);
  void EnterDinningRoomMode(bool isHotel, const std::function<void()>& callback);
  void EnterBuildMode(const std::function<void()>& callback);
  void TellCustomersAnEditModeBegins();
  void UpdateGridColors(bool shouldHaveArrows);
  static void ShowWarning(const char* textKey);
  bool IsKitchenPropInUse(const PropController& prop) const;
  // The catalogue's kitchen kind of a kitchen prop; none for any other prop.
  static std::optional<TavernData::KitchenPropType> KitchenKindOf(const PropController& prop);

  bool isNewDayInProgress_ = false;

  std::vector<engine::Subscription> subscriptions_;
};
