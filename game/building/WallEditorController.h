#pragma once

// The built structure of the tavern scene: it turns the saved segments and floor tiles into scene
// objects for every storey, shows the storeys up to the viewed one, and keeps the buildable tiles, the
// placement grids and the structure model in step while the player builds. In build mode it turns the
// pointer into the tool chosen in the structure shop: building segments along tile edges, turning
// walls into doors and windows, painting faces, laying floor coverings and deleting segments.
//
// A segment object stands at its edge midpoint, turned by its rotation, tagged "Wall", with three box
// colliders; child 0 is its frame (shown on every storey), child 1 the face of side 0, child 2 the
// face of side 1 (turned half round). Faces and pillars are named after the model they show.

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Bounds.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector.h"
#include "game/building/IWallEditorQueries.h"
#include "game/core/AllSavableModels.h"
#include "game/core/TavernData.h"

namespace engine {
class BoxCollider;
class Material;
class Mesh;
class MeshRenderer;
class ModelLibrary;
class Object;
}  // namespace engine

class BuildableAreaController;
class ITavernScene;
class MasterGridController;
class PathfindingMaster;
class PlacementGeometry;

// The people of the scene as the wall editor sees them when it takes floor away under them: employees,
// fired employees still walking out, and customers. The tavern hub answers it.
class IWallEditorPeople {
 public:
  enum class Kind { Employee, FiredEmployee, Customer };
  struct Person {
    Kind kind = Kind::Customer;
    engine::Handle<engine::Component> agent;
    engine::Vec3 position{0.0f};
    // Where its global destination stands; none without one.
    std::optional<engine::Vec3> globalDestination;
    engine::Vec3 localDestination{0.0f};
    // A customer that has not reached the end of its path yet.
    bool isShortOfPathEnd = false;
  };

  virtual std::vector<Person> PeopleInTavern() const = 0;
  // StaffBase::StopEverything(true).
  virtual void StopEmployee(engine::Component& agent) = 0;
  // Destroys the fired employee and takes it off the hub's list.
  virtual void DestroyFiredEmployee(engine::Component& agent) = 0;
  // CustomerController::DestroyImmediate, leaving the lists as a customer that has left does.
  virtual void DestroyCustomerImmediate(engine::Component& agent) = 0;

 protected:
  ~IWallEditorPeople() = default;
};

class WallEditorController : public engine::Component, public IWallEditorQueries {
 public:
  enum class Mode {
    None = 0,
    WallsAdd = 1,
    FloorAdd = 2,
    WallsDelete = 3,
    FloorsDelete = 4,
    Doors = 5,
    Windows = 6,
    DeleteDoorsWindows = 7,
    WallPaint = 8,
  };
  // The editor's sound effects (SoundManager's PlayWallBuy, PlayDoorOrWindow, PlayPaint,
  // PlayWallDestroy).
  enum class Sound { WallBuy, DoorOrWindow, Paint, WallDestroy };

  static constexpr int StoreyCount = 6;
  using Size2 = glm::ivec2;

  // The pointer as the editor reads it each frame.
  struct Pointer {
    bool wentDown = false;
    bool isPressed = false;
    bool wentUp = false;
    // InputController::MouseWorldPos: the ground under the pointer, (10000, 10000, 10000) for none.
    engine::Vec3 worldPos{10000.0f};
    // From the main camera through the pointer.
    std::optional<engine::Ray> ray;
    // DragAreaButton::AllowDrag.
    bool allowDrag = false;
  };

  // ---- Set in the scene --------------------------------------------------------------------------
  // Looks of faces, frames and pillars; none draws nothing (the objects are still made).
  engine::ModelLibrary* modelLibrary = nullptr;
  engine::Handle<BuildableAreaController> buildableAreaController;
  ITavernScene* tavernScene = nullptr;
  IWallEditorPeople* people = nullptr;
  // A face marked for deleting, and unmarked; the normal one is the models' own material.
  std::shared_ptr<engine::Material> WallRedMaterial;
  std::shared_ptr<engine::Material> WallNormalMaterial;
  // The hub's kitchen props in use, for the placement grids.
  std::function<std::vector<int>()> kitchenPropsInUse;
  // Reads the pointer; by default the left mouse button and the ground collider under it.
  std::function<Pointer()> readPointer;
  // UiController::CreateFlyingCurrency; none shows nothing.
  std::function<void(int amount, const engine::Vec3& position)> createFlyingCurrency;
  // Raised after every sound played through the SoundManager, for the debugger.
  std::array<int, 4> soundsPlayed{};

  // ---- State -------------------------------------------------------------------------------------
  bool IsInBuildMode = false;
  Mode ActiveMode = Mode::None;
  TavernData::StructureType SelectedStructureType = TavernData::StructureType::None;
  TavernData::FloorType SelectedFloorType = TavernData::FloorType::None;
  TavernData::WallType SelectedWallType = TavernData::WallType::NormalStone;
  Size2 Size{0, 0};
  // In 4-unit tiles; none for a type that has no buildable area of its own.
  static std::optional<Size2> AreaSizeOf(AllSavableModels::TavernType type);
  float MinX = 0.0f, MaxX = 0.0f, MinZ = 0.0f, MaxZ = 0.0f;

  WallEditorController();
  ~WallEditorController() override;

  // ---- The hub's calls ---------------------------------------------------------------------------
  virtual void Init(std::function<void()> onTavernLayoutChanged, MasterGridController* masterGridController);
  void OnLevelChanged(int previousLevel, bool shouldHideAllTiles);
  void ActivateProperLevels(int level);
  void ShowAllTiles();
  void HideAllTiles();
  void HandleFloatingColliders(PathfindingMaster& pathfindingMaster) const;
  void ResetLastHoverTarget();

  // ---- The structure shop's calls ----------------------------------------------------------------
  void SelectMode(Mode mode, TavernData::StructureType structureType);
  void SelectFloorType(TavernData::FloorType floorType) { SelectedFloorType = floorType; }
  void SelectWallType(TavernData::WallType wallType) { SelectedWallType = wallType; }

  // ---- Queries -----------------------------------------------------------------------------------
  std::span<engine::Object* const> GetBuiltWallsAtLevel(int level) const override;
  std::span<engine::Object* const> GetBuiltPillarsAtLevel(int level) const override;
  std::vector<engine::Bounds> GetAllWallBounds(int level) const override;
  bool IsAnyWallClose(const engine::Vec3& position, int level) const override;
  RaycastResult GetClosestWallFromRaycast() const override;
  RaycastResult GetClosestPillarFromRaycast() const override;
  // The floor tile objects (with their QuadMeshCreator) per storey.
  const std::array<std::vector<engine::Object*>, StoreyCount>& BuiltFloors() const { return builtFloors_; }
  std::span<engine::Object* const> GetBuiltFloorsAtLevel(int level) const;
  engine::Vec3 FindClosestTile(const engine::Vec3& position, int level) const;
  // The corner points and centres of the viewed storey's buildable tiles.
  const std::vector<engine::Vec3>& Nodes() const { return nodes_; }
  const std::vector<engine::Vec3>& Tiles() const { return tiles_; }
  const std::vector<int>& WallsToBeDeleted() const { return wallsToBeDeleted_; }
  engine::Object* NodeMarker() const { return nodeMarker_.get(); }
  engine::Object* TileMarker() const { return tileMarker_.get(); }
  engine::Object* GroundCollider() const { return groundCollider_.get(); }

  // ---- Building (also reachable for the tutorial and the tests) -----------------------------------
  void AddWalls(const engine::Vec3& dragStart, const engine::Vec3& newNode);
  void UpdateNodesToProcess(const engine::Vec3& start, const engine::Vec3& newNode,
                            std::vector<engine::Vec3>& path) const;
  engine::Object& CreateWall(TavernData::StructureType kind, const engine::Vec3& position, int rotation,
                             int level, TavernData::WallType paint0, TavernData::WallType paint1, int cost);
  static void SetWallCollider(engine::Object& segment, TavernData::StructureType kind);
  // The model of a face of that kind in that paint; empty for kinds whose frame is their whole look.
  static std::string GetMeshToUse(TavernData::StructureType kind, TavernData::WallType paint);
  // The local height of an arch face in that paint.
  static float ArchFaceHeight(TavernData::WallType paint);
  void BuildPillarIfNecessary(int rotation, const engine::Vec3& position, int level);
  engine::Object& CreatePillar(const engine::Vec3& position, int level);
  void CheckPillarTypes(int level);
  void DestroyLonePillars();
  void ConvertToDoorOrWindow(engine::Object& segment, TavernData::StructureType kind);

  // ---- Paint, coverings, deleting ------------------------------------------------------------------
  void HandleHovering(engine::Object& segment, const TavernData::WallData& record);
  void RevertWallToOriginal(engine::Object& segment);
  void ChangeWallPaint(bool shouldSave, engine::Object& face, const std::string& mesh,
                       engine::Object& segment, TavernData::StructureType kind, TavernData::WallType paint,
                       bool isSide0);
  // The tile under the pointer.
  void UpdateFloors();
  void UpdateFloorAt(const engine::Vec3& tile);
  void SelectWallsToBeDeleted(const engine::Vec3& dragStart, const engine::Vec3& newNode);
  void DeleteWalls();
  void DestroyFloatingPeople(std::span<const engine::Vec3> lostTiles);
  void ResetWallsToBeDeleted(int level);

  // The refund of deleting a segment of that kind.
  static int RefundFor(TavernData::StructureType kind);
  static engine::Object* Face(engine::Object& segment, int index);

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  struct NodeResult {
    engine::Vec3 position{0.0f};
    bool found = false;
  };

  void CreateSceneObjects();
  void RebuildFromModel();
  void MakePropGrid(int level);
  engine::Object& CreateFloorTile(const engine::Vec3& tile, int level, TavernData::FloorType floorType);
  void DestroyFloorTilesAtLevel(int level);
  NodeResult FindClosestNode(const engine::Vec3& worldPos) const;
  std::optional<engine::Vec3> FindClosestTileToPointer(const engine::Vec3& worldPos) const;
  void UpdateMarkers(const Pointer& pointer);
  void PaintHovered(engine::Object& segment);
  void OnRelease(engine::Object* hovered);
  // The touch panel's hold-still and move buttons stop building while held; the first hold step after
  // one of them is let go is swallowed.
  static bool TouchPanelAllows();
  void SetSegmentMaterial(engine::Object& segment, bool isRed);
  void SetLayoutChanged();
  void Play(Sound sound);
  bool IsAnyoneStandingInWall(const engine::Vec3& position, int rotation) const;
  RaycastResult Pick(int layerMask, std::string_view tag, bool isWall) const;
  Pointer DefaultPointer() const;
  int ViewedLevel() const;
  static int StoreyOf(float height);
  bool HasStorey(int level) const { return level >= 0 && level < StoreyCount; }
  // The face and the renderer of its look.
  std::pair<engine::Object*, engine::MeshRenderer*> MakeFace(engine::Object& segment, const std::string& name,
                                                             float yaw, bool isArch, bool hidden);
  // ChangeWallPaint's look change on a face whose renderer is known; no model name leaves it as made.
  void ShowFaceMesh(engine::Object& face, engine::MeshRenderer& renderer, const std::string& mesh);
  // At the start the storeys above the viewed one are made hidden, rather than shown and then hidden
  // again by ActivateProperLevels.
  bool StartsHidden(int level) const;
  // The three boxes of a segment, in their order, sized for its kind.
  static void SetWallBoxes(std::span<engine::BoxCollider* const, 3> boxes, TavernData::StructureType kind);

  std::function<void()> onTavernLayoutChanged_;
  MasterGridController* masterGridController_ = nullptr;
  std::unique_ptr<PlacementGeometry> geometry_;

  std::array<std::vector<engine::Object*>, StoreyCount> builtPillars_;
  std::array<std::vector<engine::Object*>, StoreyCount> builtWalls_;
  std::array<std::vector<engine::Object*>, StoreyCount> builtFloors_;
  std::vector<engine::Vec3> nodes_;
  std::vector<engine::Vec3> tiles_;
  engine::Vec3 lastClosestNode_{0.0f};
  std::optional<engine::Vec3> lastClosestTile_;
  std::vector<int> wallsToBeDeleted_;
  engine::Handle<engine::Object> lastHoverTarget_;
  // The main camera, where the pointer's ray starts.
  engine::Vec3 cameraPosition_{0.0f};
  // Reused by the drag each frame.
  std::vector<engine::Vec3> pathScratch_;
  // The body mesh of a model of the library; none without one.
  const std::shared_ptr<engine::Mesh>* BodyMesh(std::string_view model);
  // The models' meshes looked up while starting.
  struct StartMesh {
    std::string model;
    bool found = false;
    std::shared_ptr<engine::Mesh> body;
  };
  std::vector<StartMesh> startMeshes_;
  // GetMeshToUse of each kind and paint asked for, kept: the same few looks go on every segment. A
  // deque, so the names handed out stay where they are while more are added.
  struct FaceLook {
    TavernData::StructureType kind;
    TavernData::WallType paint;
    std::string mesh;
  };
  std::deque<FaceLook> faceLooks_;
  const std::string& MeshToUse(TavernData::StructureType kind, TavernData::WallType paint);
  static const std::string& NoMesh();
  // While starting: layers by name, the containers' world-to-local matrices, and each storey's pillar
  // positions in the order of builtPillars_, each worked out once.
  struct StartFrame {
    engine::Object* container;
    glm::mat4 worldToLocal;
  };
  std::vector<std::pair<std::string_view, int>> startLayers_;
  std::vector<StartFrame> startFrames_;
  std::array<std::vector<engine::Vec3>, StoreyCount> startPillarPositions_;
  int Layer(std::string_view name);
  // Quaternion::Euler(0, degrees, 0) of the turns met so far.
  std::vector<std::pair<float, engine::Quat>> yaws_;
  engine::Quat Yaw(float degrees);
  // Transform::set_position under the container.
  void PlaceIn(engine::Object& object, engine::Object* container, const engine::Vec3& position);
  // While the walls are rebuilt from the model: its finite records' x and place in the list, by x.
  std::vector<std::pair<float, int>> wallsByX_;
  const TavernData::WallData* FindWallData(const engine::Vec3& position);
  // Reused by CheckPillarTypes: each segment's position and record.
  std::vector<std::pair<engine::Vec3, const TavernData::WallData*>> segmentScratch_;

  engine::Handle<engine::Object> wallsContainer_;
  engine::Handle<engine::Object> pillarsContainer_;
  engine::Handle<engine::Object> floorsContainer_;
  engine::Handle<engine::Object> nodeMarker_;
  engine::Handle<engine::Object> tileMarker_;
  engine::Handle<engine::Object> groundCollider_;
  std::shared_ptr<engine::Material> markerMaterial_;
  // The markers' looks, given their meshes when a marker is first shown.
  engine::Handle<engine::MeshRenderer> nodeMarkerRenderer_;
  engine::Handle<engine::MeshRenderer> tileMarkerRenderer_;
  bool markerMeshesMade_ = false;
  void MakeMarkerMeshes();
  std::array<std::shared_ptr<engine::Material>, 7> floorMaterials_;
  bool hasStarted_ = false;
  bool starting_ = false;
  // The storey viewed while starting, read once.
  int startViewedLevel_ = 0;
};
