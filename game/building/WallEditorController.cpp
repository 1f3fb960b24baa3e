/*
 * Turns the saved walls and floor coverings of StructureModel into scene objects and lets the
 * pointer add, delete, convert and paint them. Init builds the scene from the model; after that
 * Update reads the pointer each frame, finds the node, tile and wall it means on the viewed storey
 * and hands them to the method of the active mode. Segments, pillars and floor squares are kept in
 * one list per storey. A segment is tied to its record by position alone, so object and record
 * have to be changed together.
 */
#include "game/building/WallEditorController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/EnumInfo.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/models/ModelLibrary.h"
#include "engine/render/models/ModelMeshBuilder.h"
#include "game/building/BuildableAreaController.h"
#include "game/building/DragAreaButton.h"
#include "game/building/ITavernScene.h"
#include "game/building/MasterGridController.h"
#include "game/building/NearbyPoints.h"
#include "game/building/PlacementGeometry.h"
#include "game/building/QuadMeshCreator.h"
#include "game/characters/pathfinding/PathfindingMaster.h"
#include "game/core/AllSavableModels.h"
#include "game/core/Economy.h"
#include "game/core/LocalizationModel.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/publisher/ButtonPanel.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SoundManager.h"

namespace {

using engine::Bounds;
using engine::Object;
using engine::Vec3;
using TavernData::FloorType;
using TavernData::StructureType;
using TavernData::WallData;
using TavernData::WallType;

// Positions within this distance count as the same place. It is the model's own distance, so scene
// objects and records are matched alike.
constexpr float kSame = StructureModel::MatchDistance;
// A segment is 4 long and its position is its middle, so the pillar at its end is 2 away. The
// extra 0.1 allows for rounding.
constexpr float kPillarReach = 2.1f;
// A wall on the edge of a tile is 2 from the tile's centre; the 0.01 allows for rounding.
constexpr float kTileBorderReach = 2.01f;
constexpr float kEdgeOfTileReach = 2.5f;
// In plan a tile's corner is about 2.83 from its centre, so a pointer anywhere on the tile picks
// it, and one well outside picks nothing.
constexpr float kTilePickReach = 3.0f;
constexpr float kMarkerRaise = 0.2f;
constexpr float kMoneyLabelRaise = 4.5f;
constexpr float kRayLength = 100.0f;
constexpr float kWallThickness = 0.38f;

// A structure model must exist when this is called; Init and OnLevelChanged test for one first.
StructureModel& Model() {
  return *StructureModel::I();
}

// Layers the game names on first use, on the first free slot.
int EnsureLayer(engine::PhysicsWorld& physics, std::string_view name) {
  engine::LayerTable& layers = physics.layers();
  int layer = layers.NameToLayer(name);
  if (layer >= 0) return layer;
  // Slots 0 to 7 are never handed out here. With no free slot left the result is layer 0, not an
  // error.
  for (int i = 8; i < engine::kLayerCount; ++i) {
    if (layers.LayerToName(i).empty() && layers.Define(i, std::string(name))) return i;
  }
  return 0;
}

// Picks the layer of a new segment in CreateWall. A kind that is not listed, arches included,
// falls to the default and blocks light.
bool BlocksLight(StructureType kind) {
  switch (kind) {
    case StructureType::ShortWall:
    case StructureType::ShortWallShortPillar:
    case StructureType::Mesh:
    case StructureType::FenceWooden:
    case StructureType::FenceNice:
      return false;
    default:
      return true;
  }
}

// The model that is the whole look of a segment beside (or instead of) its faces.
const char* FrameModel(StructureType kind) {
  switch (kind) {
    case StructureType::ArchFence:
      return "archFenceRail";
    case StructureType::Mesh:
      return "meshWall";
    case StructureType::FenceWooden:
      return "fenceWooden";
    case StructureType::FenceNice:
      return "fenceNice";
    default:
      return nullptr;
  }
}

// The floor atlas has no picture yet: each covering has its own colour.
const std::shared_ptr<engine::Material>& FloorMaterial(
    std::array<std::shared_ptr<engine::Material>, 7>& materials, FloorType type) {
  // Materials are made on first use and kept, so squares with the same covering share one. A value
  // past the end of the array uses the last slot.
  const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(type), materials.size() - 1);
  if (!materials[i]) {
    // Types without a case of their own keep this colour.
    engine::Color colour(0.58f, 0.43f, 0.3f);
    switch (type) {
      case FloorType::StoneBig:
        colour = engine::Color(0.55f, 0.53f, 0.5f);
        break;
      case FloorType::StoneSmall:
        colour = engine::Color(0.62f, 0.58f, 0.52f);
        break;
      case FloorType::BlackWhite:
        colour = engine::Color(0.78f, 0.76f, 0.72f);
        break;
      case FloorType::Stone2:
        colour = engine::Color(0.5f, 0.47f, 0.45f);
        break;
      case FloorType::Boards:
        colour = engine::Color(0.66f, 0.5f, 0.34f);
        break;
      default:
        break;
    }
    materials[i] = std::make_shared<engine::Material>("Floor", colour);
  }
  return materials[i];
}

// Faces of these kinds draw from a child object and stand at a height that depends on their paint.
bool IsArch(StructureType kind) {
  return kind == StructureType::Arch || kind == StructureType::ArchFence;
}

// Searches the children too, because the renderer of an arch face sits on its Look child and not
// on the face.
engine::MeshRenderer* FaceRenderer(Object& face) {
  return face.GetComponentInChildren<engine::MeshRenderer>(true);
}

// The storey above the lost tiles may only lose floor where nothing stands on it.
bool AnyTileWithin(std::span<const Vec3> tiles, const Vec3& p, float reach) {
  for (const Vec3& t : tiles) {
    if (StructureModel::AreClose(t, p, reach)) return true;
  }
  return false;
}

}  // namespace

WallEditorController::WallEditorController() = default;
WallEditorController::~WallEditorController() = default;

int WallEditorController::ViewedLevel() const {
  // Clamped so that the result can index the per-storey lists without a further check. Without a
  // temporary model the ground storey is viewed.
  const int level = TemporaryModel::I() ? TemporaryModel::I()->CurrentLevel : 0;
  return std::clamp(level, 0, StoreyCount - 1);
}

// True only while Init runs, for storeys above the one viewed when it began. Their objects are
// created inactive; later ActivateProperLevels decides what is shown.
bool WallEditorController::StartsHidden(int level) const {
  return starting_ && level > startViewedLevel_;
}

// Rounds to the nearest storey, so a saved height slightly under a floor still gives that floor.
// The result can be out of range, and RebuildFromModel tests it with HasStorey.
int WallEditorController::StoreyOf(float height) {
  return engine::Mathf::RoundToInt(height / BuildableAreaController::LevelHeight);
}

// During the start each name is looked up once and remembered, since the same few are asked for
// again with every segment and pillar. Afterwards each call goes to the layer table.
int WallEditorController::Layer(std::string_view name) {
  if (!starting_) return EnsureLayer(runtime().physics(), name);
  for (const auto& [known, layer] : startLayers_) {
    if (known == name) return layer;
  }
  const int layer = EnsureLayer(runtime().physics(), name);
  startLayers_.emplace_back(name, layer);
  return layer;
}

// The degrees come from whole numbers, so an exact comparison finds a stored turn again. Once
// eight are stored, a new angle is worked out on each call.
engine::Quat WallEditorController::Yaw(float degrees) {
  for (const auto& [known, turn] : yaws_) {
    if (known == degrees) return turn;
  }
  const engine::Quat turn = engine::Quaternion::Euler(0.0f, degrees, 0.0f);
  // Segments and faces take a handful of turns.
  if (yaws_.size() < 8) yaws_.emplace_back(degrees, turn);
  return turn;
}

// Puts an object at a world position. During the start the position is converted with the
// container's stored inverse and set as a local one; both ways agree only as long as the container
// has not moved since the inverse was taken.
void WallEditorController::PlaceIn(Object& object, Object* container, const Vec3& position) {
  if (!starting_ || !container || object.parent() != container) {
    object.transform().set_position(position);
    return;
  }
  // The containers stay where they are while the editor starts: each one's inverse is taken once.
  const StartFrame* frame = nullptr;
  for (const StartFrame& known : startFrames_) {
    if (known.container == container) frame = &known;
  }
  if (!frame)
    frame = &startFrames_.emplace_back(StartFrame{container, container->transform().worldToLocalMatrix()});
  // The fourth component is 1 so that the container's offset is applied and not just its turn and
  // scale.
  object.transform().set_localPosition(Vec3(frame->worldToLocal * glm::vec4(position, 1.0f)));
}

// ---- Start ----------------------------------------------------------------------------------------

void WallEditorController::CreateSceneObjects() {
  // Init calls this only while there is no walls container, so a repeated Init keeps the
  // containers and markers it already has.
  engine::Runtime& rt = runtime();
  wallsContainer_ = rt.CreateObject("Walls", &object()).handle();
  pillarsContainer_ = rt.CreateObject("Pillars", &object()).handle();
  floorsContainer_ = rt.CreateObject("FloorTiles", &object()).handle();

  markerMaterial_ = std::make_shared<engine::Material>("BuildMarker", engine::Color::white);
  if (!WallRedMaterial) {
    WallRedMaterial = std::make_shared<engine::Material>("WallRedMaterial", engine::Color(1.0f, 0.35f, 0.3f));
  }
  // SetSegmentMaterial puts this back when a delete mark is taken off, so by default it is the
  // same material MakeFace gives to new faces.
  if (!WallNormalMaterial && modelLibrary) WallNormalMaterial = modelLibrary->bodyMaterial();

  // The node marker: a post with a coloured disc that faces the camera.
  Object& node = rt.CreateObject("NodeMarker", &object());
  Object& disc = rt.CreateObject("Coloured", &node);
  disc.transform().set_localScale(Vec3(0.6f, 0.6f, 0.05f));
  // The markers' meshes are made when a marker is first shown.
  auto& discRenderer = disc.AddComponent<engine::MeshRenderer>();
  discRenderer.set_sharedMaterial(markerMaterial_);
  nodeMarkerRenderer_ = &discRenderer;
  markerMeshesMade_ = false;
  disc.transform().set_localEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
  node.SetActive(false);
  nodeMarker_ = node.handle();

  Object& tile = rt.CreateObject("TileMarker", &object());
  auto& tileRenderer = tile.AddComponent<engine::MeshRenderer>();
  tileMarkerRenderer_ = &tileRenderer;
  // A material for this marker alone, because UpdateMarkers recolours it in place.
  tileRenderer.set_sharedMaterial(std::make_shared<engine::Material>("TileMarker", engine::Color::white));
  tile.SetActive(false);
  tileMarker_ = tile.handle();

  // The pointer's ground: a wide thin box whose top lies at the viewed storey's height - 0.5.
  Object& ground = rt.CreateObject("BuildGround", &object());
  ground.set_layer(EnsureLayer(rt.physics(), "Ground"));
  auto& box = ground.AddComponent<engine::BoxCollider>();
  box.set_size(Vec3(400.0f, 0.1f, 400.0f));
  // The centre lies half the thickness down, which puts the top face at the object's own height.
  // OnLevelChanged then only has to move the object.
  box.set_center(Vec3(0.0f, -0.05f, 0.0f));
  ground.transform().set_position(Vec3(transform().position().x, -0.5f, transform().position().z));
  groundCollider_ = ground.handle();
}

// The area in tiles along x and z. A type without an entry gives nothing, and Init then keeps the
// Size already set.
std::optional<WallEditorController::Size2> WallEditorController::AreaSizeOf(
    AllSavableModels::TavernType type) {
  switch (type) {
    case AllSavableModels::TavernType::Base:
      return Size2(8, 6);
    case AllSavableModels::TavernType::Winter:
      return Size2(4, 4);
    case AllSavableModels::TavernType::Beach:
      return Size2(12, 12);
    default:
      return std::nullopt;
  }
}

// The order is fixed: area limits, objects from the model, grids of the other storeys, then the
// viewed storey through OnLevelChanged. While starting_ is set, the lookups for layers, meshes and
// containers use short-lived caches, which are dropped before the layout callback runs.
void WallEditorController::Init(std::function<void()> onTavernLayoutChanged,
                                MasterGridController* masterGridController) {
  onTavernLayoutChanged_ = std::move(onTavernLayoutChanged);
  masterGridController_ = masterGridController;
  // The hub hides every grid after this start; the grids' tile objects wait until one is shown.
  starting_ = true;
  startViewedLevel_ = ViewedLevel();
  if (tavernScene) geometry_ = std::make_unique<PlacementGeometry>(*tavernScene);
  if (!wallsContainer_) CreateSceneObjects();

  if (const std::optional<Size2> size = AreaSizeOf(
          AllSavableModels::I ? AllSavableModels::I->SelectedTavernType : AllSavableModels::TavernType::Base))
    Size = *size;
  const Vec3 e = transform().position();
  // The limits are the centres of the outermost tiles, not the area's edges. Eight tiles of 4
  // around x = 0 cover -16 to 16, and their centres run from -14 to 14.
  MinX = e.x - 2.0f * static_cast<float>(Size.x) + 2.0f;
  MaxX = e.x + 2.0f * static_cast<float>(Size.x) - 2.0f;
  MinZ = e.z - 2.0f * static_cast<float>(Size.y) + 2.0f;
  MaxZ = e.z + 2.0f * static_cast<float>(Size.y) - 2.0f;

  for (auto* lists : {&builtPillars_, &builtWalls_, &builtFloors_}) {
    for (auto& list : *lists)
      list.clear();
  }
  for (auto& list : startPillarPositions_)
    list.clear();
  if (StructureModel::I()) {
    RebuildFromModel();
    Model().OnStructureUpdated.Invoke();
  }
  if (masterGridController_) masterGridController_->FindTilesCloseToPillars(*this);

  // The tech tree may allow more storeys than there are lists for; the smaller number wins.
  // Without a tech tree only storey 0 is handled.
  const int maxLevel = std::min(TechTreeModel::I() ? TechTreeModel::I()->MaxLevel() : 0, StoreyCount - 1);
  if (BuildableAreaController* area = buildableAreaController.get()) {
    for (int level = 0; level <= maxLevel; ++level) {
      // The viewed storey's tiles and grid are made by OnLevelChanged below.
      // The others need only their grids: their tiles are worked out without marker objects.
      if (level == ViewedLevel()) continue;
      // The ground storey's tiles follow from the area size, a higher storey's from the walls
      // beneath it. Those walls therefore have to be built by now.
      const std::vector<Vec3> tiles =
          level == 0 ? area->GetTilesToMake(std::nullopt, Size, 0)
                     : area->GetTilesToMake(GetBuiltWallsAtLevel(level - 1), Size, level);
      area->MakePropGridOnTiles(level, tiles, {}, GetBuiltPillarsAtLevel(level), GetBuiltFloorsAtLevel(level),
                                false);
    }
  }
  hasStarted_ = true;
  // starting_ is still set here, so MakePropGrid does not ask for the kitchen props in use.
  OnLevelChanged(ViewedLevel(), true);
  starting_ = false;
  // The caches hold only while containers, layers and library stay as they are, so they end with
  // the start.
  startMeshes_.clear();
  startLayers_.clear();
  startFrames_.clear();
  for (auto& list : startPillarPositions_)
    list.clear();
  if (onTavernLayoutChanged_) onTavernLayoutChanged_();
}

void WallEditorController::RebuildFromModel() {
  StructureModel& model = Model();
  // The records by x while the walls are rebuilt: each segment's record is found among the few near it.
  wallsByX_.clear();
  for (std::size_t i = 0; i < model.WallDataList.size(); ++i) {
    const Vec3& p = model.WallDataList[i].Position;
    // A NaN would break the ordering that the sort and the later binary search depend on, so
    // records with unusable coordinates stay out of the index.
    if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
      wallsByX_.emplace_back(p.x, static_cast<int>(i));
  }
  std::sort(wallsByX_.begin(), wallsByX_.end());
  for (const WallData& wall : model.WallDataList) {
    const int level = StoreyOf(wall.Position.y);
    if (!HasStorey(level)) continue;
    // The cost of 0 marks a wall that already belongs to the tavern: CreateWall then takes no
    // money and shows no money label.
    CreateWall(wall.StructureType, wall.Position, wall.Rotation, level, wall.WallType0, wall.WallType1, 0);
    BuildPillarIfNecessary(wall.Rotation, wall.Position, level);
  }
  // A pillar's look depends on the segments that meet at it, so it is chosen once they all stand.
  for (int level = 0; level < StoreyCount; ++level)
    CheckPillarTypes(level);
  // Emptying the index sends FindWallData back to the model. The stored list indexes would go
  // stale with the first wall added or removed.
  wallsByX_.clear();
  for (const TavernData::FloorData& floor : model.FloorDataList) {
    const int level = StoreyOf(floor.Position.y);
    if (!HasStorey(level)) continue;
    CreateFloorTile(floor.Position, level, floor.FloorType);
  }
}

// Builds the grid from the pillars and floor squares as they stand at the call, which is why
// OnLevelChanged and UpdateFloorAt change the squares first.
void WallEditorController::MakePropGrid(int level) {
  BuildableAreaController* area = buildableAreaController.get();
  if (!area || !HasStorey(level)) return;
  // The props in use only colour the grid that is shown, which the start does not do.
  const std::vector<int> inUse = kitchenPropsInUse && !starting_ ? kitchenPropsInUse() : std::vector<int>{};
  area->MakePropGrid(level, inUse, GetBuiltPillarsAtLevel(level), GetBuiltFloorsAtLevel(level), !starting_);
}

// Makes only the scene square and lists it; the record is up to the caller. It does not look for a
// square already in that place, so callers remove the old one first. The height comes from the
// storey and not from the tile.
Object& WallEditorController::CreateFloorTile(const Vec3& tile, int level, FloorType floorType) {
  engine::Runtime& rt = runtime();
  Object& square = rt.CreateObject("FloorTile", floorsContainer_.get());
  if (StartsHidden(level)) square.SetActive(false);
  PlaceIn(square, floorsContainer_.get(),
          Vec3(tile.x, BuildableAreaController::LevelHeight * static_cast<float>(level), tile.z));
  auto& filter = square.AddComponent<engine::MeshFilter>();
  auto& renderer = square.AddComponent<engine::MeshRenderer>();
  renderer.set_sharedMaterial(FloorMaterial(floorMaterials_, floorType));
  auto& quad = square.AddComponent<QuadMeshCreator>();
  quad.meshFilter = &filter;
  quad.Init(floorType);
  quad.MakeDefaultQuad();
  builtFloors_[static_cast<std::size_t>(level)].push_back(&square);
  return square;
}

// Removes the scene squares and leaves the floor records, from which OnLevelChanged makes them
// again. The level must be a valid storey, as it is used as an index unchecked.
void WallEditorController::DestroyFloorTilesAtLevel(int level) {
  auto& list = builtFloors_[static_cast<std::size_t>(level)];
  for (Object* tile : list)
    runtime().DestroyImmediate(*tile);
  list.clear();
}

// ---- Storeys --------------------------------------------------------------------------------------

void WallEditorController::OnLevelChanged(int previousLevel, bool shouldHideAllTiles) {
  // Rebuilds what depends on the viewed storey: its tile map, then the nodes and tiles the pointer
  // can pick, then floor squares, grid and visibility. The previous level matters only for the
  // delete marks left on it.
  const int v = ViewedLevel();
  BuildableAreaController* area = buildableAreaController.get();
  if (area) {
    if (v == 0) {
      area->BuildTileMap(std::nullopt, Size, 0);
    } else {
      area->BuildTileMap(GetBuiltWallsAtLevel(v - 1), Size, v);
    }
  }
  nodes_.clear();
  tiles_.clear();
  if (area) {
    // The corners found so far, for each tile's corners shared with a neighbour to be listed once.
    NearbyPoints known;
    for (const auto& marker : area->CreatedTiles()) {
      if (!marker) continue;
      const Vec3 c = marker->transform().position();
      tiles_.push_back(c);
      const float h = BuildableAreaController::LevelHeight * static_cast<float>(v);
      // Neighbouring tiles share corners: two side by side give eight, of which two coincide with
      // others, so six nodes are listed.
      for (const Vec3& corner : {Vec3(c.x - 2.0f, h, c.z - 2.0f), Vec3(c.x + 2.0f, h, c.z - 2.0f),
                                 Vec3(c.x - 2.0f, h, c.z + 2.0f), Vec3(c.x + 2.0f, h, c.z + 2.0f)}) {
        if (known.AnyClose(corner, kSame)) continue;
        nodes_.push_back(corner);
        known.Add(corner);
      }
    }
  }
  // The ground storey is left alone, since its tiles come from the area size and not from walls.
  // Higher up, squares are made again only for tiles that still exist.
  if (v > 0 && StructureModel::I()) {
    StructureModel& model = Model();
    DestroyFloorTilesAtLevel(v);
    for (const Vec3& tile : tiles_) {
      for (const TavernData::FloorData& floor : model.FloorDataList) {
        if (floor.Level() == v && StructureModel::AreClose(floor.Position, tile, kSame)) {
          CreateFloorTile(tile, v, floor.FloorType);
          // One square per tile, even if several records lie at the same place.
          break;
        }
      }
    }
    // Coverings over tiles that no longer exist go.
    const auto& built = builtFloors_[static_cast<std::size_t>(v)];
    // Runs after the squares are remade, because a record is kept only if a square of this storey
    // stands at its place.
    std::erase_if(model.FloorDataList, [&](const TavernData::FloorData& floor) {
      if (floor.Level() != v) return false;
      return std::none_of(built.begin(), built.end(), [&](Object* tile) {
        return StructureModel::AreClose(tile->transform().position(), floor.Position, kSame);
      });
    });
  }
  // The grid reads the squares made above, and the visibility step then cuts the stair openings
  // into those same squares.
  MakePropGrid(v);
  ActivateProperLevels(v);
  // The marks are indexes into one storey's list, so they are cleared against the storey on which
  // they were made.
  if (HasStorey(previousLevel)) ResetWallsToBeDeleted(previousLevel);
  if (Object* ground = groundCollider_.get()) {
    Vec3 p = ground->transform().position();
    // The pointer's ground follows the storey; otherwise the pointer would be measured on the old
    // floor and pick the wrong nodes and tiles.
    p.y = BuildableAreaController::LevelHeight * static_cast<float>(v) - 0.5f;
    ground->transform().set_position(p);
  }
  if (shouldHideAllTiles) HideAllTiles();
  if (StructureModel::I()) Model().OnStructureUpdated.Invoke();
}

// Shows the storeys up to the given one and hides those above. Floor squares are also redrawn,
// with openings where stairs come up from the storey below.
void WallEditorController::ActivateProperLevels(int level) {
  std::vector<PropState> stairsBelow;
  for (int l = 0; l < StoreyCount; ++l) {
    const bool shown = l <= level;
    for (Object* pillar : builtPillars_[static_cast<std::size_t>(l)])
      pillar->SetActive(shown);
    for (Object* segment : builtWalls_[static_cast<std::size_t>(l)]) {
      // Child 0 is the frame and is left as it is; the faces are switched. The segment itself is
      // not switched off, so Pick looks at a face to tell whether a wall is hidden.
      const auto& children = segment->transform().children();
      for (std::size_t i = 1; i < children.size(); ++i)
        children[i]->object().SetActive(shown);
    }
    // Stairs open the floor of the storey above them, so each storey asks for the stairs one level
    // down. Storey 0, hidden storeys and a missing geometry helper give none.
    stairsBelow =
        l > 0 && shown && geometry_ ? PlacementGeometry::GetStairsAtLevel(l - 1) : std::vector<PropState>{};
    for (Object* tile : builtFloors_[static_cast<std::size_t>(l)]) {
      tile->SetActive(shown);
      QuadMeshCreator* quad = tile->GetComponent<QuadMeshCreator>();
      if (!quad) continue;
      // Back to the full square first, so that the opening of stairs since removed is closed
      // again.
      quad->MakeDefaultQuad();
      if (!shown || stairsBelow.empty()) continue;
      QuadMeshCreator::CoveredSubSquares covered{};
      bool any = false;
      const Vec3 c = tile->transform().position();
      for (const PropState& stairs : stairsBelow) {
        const Bounds box = geometry_->GetPropBounds(stairs);
        for (int j = 0; j < 4; ++j) {
          for (int k = 0; k < 4; ++k) {
            // The centre of one of the tile's 16 unit squares, j counting along z and k along x.
            // For a tile centred at x = 10 the columns are tested at 8.5, 9.5, 10.5 and 11.5. The
            // point lies at floor height, so the stairs' box has to reach up to it.
            const Vec3 p(c.x - 1.5f + static_cast<float>(k), c.y, c.z - 1.5f + static_cast<float>(j));
            if (box.Contains(p)) {
              covered[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)] = true;
              any = true;
            }
          }
        }
      }
      if (any) quad->CreateCustomQuad(covered);
    }
  }
}

void WallEditorController::ShowAllTiles() {
  if (BuildableAreaController* area = buildableAreaController.get()) area->ShowAllTiles();
}

void WallEditorController::HideAllTiles() {
  if (BuildableAreaController* area = buildableAreaController.get()) area->HideAllTiles();
}

// The limits passed on are the centres of the outermost tiles, not the outer edges of the area.
void WallEditorController::HandleFloatingColliders(PathfindingMaster& pathfindingMaster) const {
  if (const BuildableAreaController* area = buildableAreaController.get()) {
    area->HandleFloatingColliders(pathfindingMaster, MinX, MaxX, MinZ, MaxZ);
  }
}

// Leaves the delete marks and the hover preview as they are; ResetLastHoverTarget clears both.
void WallEditorController::SelectMode(Mode mode, StructureType structureType) {
  ActiveMode = mode;
  SelectedStructureType = structureType;
}

// ---- Queries --------------------------------------------------------------------------------------

std::span<Object* const> WallEditorController::GetBuiltWallsAtLevel(int level) const {
  // The result views the live list and is no copy, so adding or deleting a segment can make it
  // invalid. A storey out of range gives an empty view.
  if (!HasStorey(level)) return {};
  return builtWalls_[static_cast<std::size_t>(level)];
}

std::span<Object* const> WallEditorController::GetBuiltPillarsAtLevel(int level) const {
  if (!HasStorey(level)) return {};
  return builtPillars_[static_cast<std::size_t>(level)];
}

std::span<Object* const> WallEditorController::GetBuiltFloorsAtLevel(int level) const {
  if (!HasStorey(level)) return {};
  return builtFloors_[static_cast<std::size_t>(level)];
}

// Disabled boxes are left out: a plain wall contributes one box, while a door contributes three,
// so its opening stays free.
std::vector<Bounds> WallEditorController::GetAllWallBounds(int level) const {
  const std::span<Object* const> segments = GetBuiltWallsAtLevel(level);
  std::vector<Bounds> boxes;
  // Each segment has three boxes; read in place rather than listed per segment.
  boxes.reserve(3 * segments.size());
  for (Object* segment : segments) {
    for (const auto& component : segment->components()) {
      const engine::BoxCollider* box = Object::As<engine::BoxCollider>(component.get());
      if (box && box->enabled()) boxes.push_back(box->bounds());
    }
  }
  return boxes;
}

// Measured to the middle of a segment: a point at its end is 2 away and does not count as close.
bool WallEditorController::IsAnyWallClose(const Vec3& position, int level) const {
  for (Object* segment : GetBuiltWallsAtLevel(level)) {
    if (StructureModel::AreClose(segment->transform().position(), position, 1.0f)) return true;
  }
  return false;
}

// Searches the tile positions of the whole area, whether or not a tile exists there on this
// storey. The result is always such a position, even for a point far outside.
Vec3 WallEditorController::FindClosestTile(const Vec3& position, int level) const {
  const float h = BuildableAreaController::LevelHeight * static_cast<float>(level);
  Vec3 best(MinX, h, MinZ);
  float bestDistance = std::numeric_limits<float>::infinity();
  // The 0.1 keeps the last centre in the loop when repeated adding has pushed it slightly past the
  // limit.
  for (float x = MinX; x < MaxX + 0.1f; x += BuildableAreaController::TileSize) {
    for (float z = MinZ; z < MaxZ + 0.1f; z += BuildableAreaController::TileSize) {
      const Vec3 candidate(x, h, z);
      const float d = StructureModel::GetManhattanDistance(candidate, position);
      // Centres are 4 apart, so no other can be nearer than one less than 2 away, and the search
      // can end.
      if (d < 2.0f) return candidate;
      if (d < bestDistance) {
        bestDistance = d;
        best = candidate;
      }
    }
  }
  return best;
}

// Finds the nearest visible object with the tag on the viewed storey, or an empty result when the
// pointer has no ray. Nearness is measured from the camera to the object's own position and not to
// the hit point, so for a wall its middle decides.
IWallEditorQueries::RaycastResult WallEditorController::Pick(int layerMask, std::string_view tag,
                                                             bool isWall) const {
  RaycastResult result;
  const Pointer pointer = readPointer ? readPointer() : DefaultPointer();
  if (!pointer.ray) return result;
  const int v = ViewedLevel();
  const Vec3 camera = pointer.ray->origin();
  float best = std::numeric_limits<float>::infinity();
  for (const engine::RaycastHit& hit : runtime().physics().RaycastAll(*pointer.ray, kRayLength, layerMask)) {
    Object& o = hit.collider->object();
    if (!o.CompareTag(tag)) continue;
    if (isWall) {
      // The segment can be active while its storey is hidden, so face 1 tells whether the wall is
      // shown.
      Object* face = Face(o, 1);
      if (!face || !face->activeInHierarchy()) continue;
    } else if (!o.activeInHierarchy()) {
      continue;
    }
    // Lower storeys are visible too and can be hit by the same ray, but only the viewed one may be
    // edited.
    if (StructureModel::CalculateLevel(o.transform().position().y) != v) continue;
    const float d = glm::distance(o.transform().position(), camera);
    if (d < best) {
      best = d;
      result.point = hit.point;
      result.object = &o;
    }
  }
  return result;
}

IWallEditorQueries::RaycastResult WallEditorController::GetClosestWallFromRaycast() const {
  // BlocksLight spreads the segments over two layers, so both are searched.
  const auto& layers = runtime().physics().layers();
  return Pick(layers.GetMask({"Obstacle", "ObstacleNotBlockingLight"}), "Wall", true);
}

// Short pillars are not found: CheckPillarTypes gives them the tag ShortPillar.
IWallEditorQueries::RaycastResult WallEditorController::GetClosestPillarFromRaycast() const {
  return Pick(runtime().physics().layers().GetMask({"BlockLight"}), "Pillar", false);
}

// A touch takes the place of the left mouse button and the cursor. Without a camera the press
// flags are still set but there is no ray, and Pick then finds nothing.
WallEditorController::Pointer WallEditorController::DefaultPointer() const {
  Pointer pointer;
  engine::Runtime& rt = runtime();
  const engine::Input& input = rt.input();
  const bool touch = input.touchCount() > 0;
  pointer.wentDown =
      touch ? input.GetTouch(0).phase == engine::TouchPhase::Began : input.GetMouseButtonDown(0);
  pointer.isPressed = touch || input.GetMouseButton(0);
  pointer.wentUp = touch ? input.GetTouch(0).phase == engine::TouchPhase::Ended : input.GetMouseButtonUp(0);
  pointer.allowDrag = DragAreaButton::AllowDrag;
  const engine::Camera* camera = rt.renderScene().mainCamera();
  if (!camera) return pointer;
  const Vec3 screen = touch ? Vec3(input.GetTouch(0).position, 0.0f) : input.mousePosition();
  pointer.ray = camera->ScreenPointToRay(screen);
  engine::RaycastHit hit;
  // An undefined layer gives an empty mask, and the cast is skipped. With no hit worldPos keeps
  // its initial value.
  const int ground = rt.physics().layers().GetMask({"Ground"});
  if (ground != 0 && rt.physics().Raycast(*pointer.ray, &hit, 1000.0f, ground)) pointer.worldPos = hit.point;
  return pointer;
}

// ---- The frame ------------------------------------------------------------------------------------

WallEditorController::NodeResult WallEditorController::FindClosestNode(const Vec3& worldPos) const {
  // With no nodes the position is the last one used and found is false, so a press leaves the
  // start of the drag unchanged. There is no limit on the distance, unlike for tiles.
  NodeResult result;
  result.position = lastClosestNode_;
  float best = std::numeric_limits<float>::infinity();
  for (const Vec3& node : nodes_) {
    const float d = glm::distance(node, worldPos);
    if (d < best) {
      best = d;
      result.position = node;
      result.found = true;
    }
  }
  return result;
}

// The nearest tile still has to lie within kTilePickReach, so a pointer beside the area picks
// nothing instead of the tile at its rim.
std::optional<Vec3> WallEditorController::FindClosestTileToPointer(const Vec3& worldPos) const {
  std::optional<Vec3> best;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const Vec3& tile : tiles_) {
    const float d = glm::distance(tile, worldPos);
    if (d < bestDistance) {
      bestDistance = d;
      best = tile;
    }
  }
  if (!best || bestDistance > kTilePickReach) return std::nullopt;
  return best;
}

// The node marker belongs to the two wall modes and the tile marker to FloorAdd. In other modes,
// or with nothing to point at, each is switched off.
void WallEditorController::UpdateMarkers(const Pointer& pointer) {
  Object* node = nodeMarker_.get();
  Object* tile = tileMarker_.get();
  const VisualSettings* catalogue = VisualSettings::I();
  if (node) {
    const bool wantsNode = ActiveMode == Mode::WallsAdd || ActiveMode == Mode::WallsDelete;
    const NodeResult closest = FindClosestNode(pointer.worldPos);
    if (wantsNode && closest.found) MakeMarkerMeshes();
    node->SetActive(wantsNode && closest.found);
    if (wantsNode && closest.found) {
      node->transform().set_position(closest.position + Vec3(0.0f, kMarkerRaise, 0.0f));
      if (pointer.ray) {
        // Faces the camera about the vertical axis only.
        const Vec3 toCamera = pointer.ray->origin() - node->transform().position();
        // The angle from the z axis towards x: a camera straight along +x gives a heading of 90
        // and a marker turn of 270.
        const float heading = glm::degrees(std::atan2(toCamera.x, toCamera.z));
        node->transform().set_eulerAngles(Vec3(0.0f, heading + 180.0f, 0.0f));
      }
      markerMaterial_->set_color(ActiveMode == Mode::WallsAdd || !catalogue ? engine::Color::white
                                                                            : catalogue->Red);
    }
  }
  if (tile) {
    const std::optional<Vec3> closest =
        ActiveMode == Mode::FloorAdd ? FindClosestTileToPointer(pointer.worldPos) : std::nullopt;
    if (closest) MakeMarkerMeshes();
    tile->SetActive(closest.has_value());
    if (closest) {
      tile->transform().set_position(*closest + Vec3(0.0f, kMarkerRaise, 0.0f));
      if (auto* r = tile->GetComponent<engine::MeshRenderer>(); r && catalogue) {
        // None as the covering means taking the square away, which is shown in red.
        r->sharedMaterial()->set_color(SelectedFloorType == FloorType::None ? catalogue->Red
                                                                            : catalogue->UpgradeGreen);
      }
    }
  }
}

// Runs its work once, just before a marker is first switched on, so a player who never builds
// never needs the meshes.
void WallEditorController::MakeMarkerMeshes() {
  if (markerMeshesMade_) return;
  markerMeshesMade_ = true;
  if (engine::MeshRenderer* disc = nodeMarkerRenderer_.get()) {
    disc->set_sharedMesh(
        engine::ModelMeshBuilder::BuildShape(engine::PartShape::Cylinder, Vec3(1.0f, 1.0f, 1.0f), 16));
  }
  if (engine::MeshRenderer* square = tileMarkerRenderer_.get()) {
    // Slightly smaller than the 4 by 4 tile, leaving 0.1 free on each side.
    square->set_sharedMesh(
        engine::ModelMeshBuilder::BuildShape(engine::PartShape::Box, Vec3(3.8f, 0.04f, 3.8f)));
  }
}

// Reads the pointer, moves the markers, updates the hover preview and then handles press, drag or
// release. Outside build mode it hides the markers and does nothing else with the pointer.
void WallEditorController::Update() {
  if (!hasStarted_) return;
  if (!IsInBuildMode) {
    if (Object* node = nodeMarker_.get()) node->SetActive(false);
    if (Object* tile = tileMarker_.get()) tile->SetActive(false);
    // The target is dropped without restoring its look. ResetLastHoverTarget does that, so it has
    // to run while the target is still known.
    lastHoverTarget_ = nullptr;
    return;
  }
  const Pointer pointer = readPointer ? readPointer() : DefaultPointer();
  // Kept for IsSide0Nearer, which picks the face of a wall by its distance from the camera.
  cameraPosition_ =
      pointer.ray ? pointer.ray->origin() : (tavernScene ? tavernScene->MainCameraPosition() : Vec3(0.0f));
  UpdateMarkers(pointer);

  const RaycastResult hit = GetClosestWallFromRaycast();
  Object* hovered = hit.object;
  // The preview changed just the look, so a segment the pointer has left is restored from its
  // record before another one gets a preview.
  if (Object* last = lastHoverTarget_.get(); last && last != hovered) RevertWallToOriginal(*last);
  if (hovered &&
      (ActiveMode == Mode::Doors || ActiveMode == Mode::Windows || ActiveMode == Mode::WallPaint)) {
    if (const WallData* record = Model().GetWallData(hovered->transform().position())) {
      HandleHovering(*hovered, *record);
    }
  }

  // When dragging is not allowed, presses and releases are ignored, while the markers and the
  // hover preview above still work.
  if (pointer.allowDrag) {
    if (pointer.wentDown) {
      // A press sets the start of the drag. A floor covering is laid at once, whereas walls need a
      // second node; for deleting, marks from an earlier drag are cleared.
      lastClosestNode_ = FindClosestNode(pointer.worldPos).position;
      lastClosestTile_ = FindClosestTileToPointer(pointer.worldPos);
      if (ActiveMode == Mode::FloorAdd && lastClosestTile_) UpdateFloorAt(*lastClosestTile_);
      if (ActiveMode == Mode::WallsDelete) ResetWallsToBeDeleted(ViewedLevel());
    } else if (pointer.isPressed) {
      if (ActiveMode == Mode::WallsAdd || ActiveMode == Mode::WallsDelete) {
        const NodeResult node = FindClosestNode(pointer.worldPos);
        // Nodes are 4 apart, so more than 1 means that another node has become the nearest. The
        // stretch up to it is handled, and the node then becomes the start of the next stretch.
        if (node.found && glm::distance(node.position, lastClosestNode_) > 1.0f) {
          if (ActiveMode == Mode::WallsDelete) {
            SelectWallsToBeDeleted(lastClosestNode_, node.position);
          } else if (TouchPanelAllows()) {
            AddWalls(lastClosestNode_, node.position);
          }
          SetLayoutChanged();
          // Moves on even if the touch panel held the walls back, so that stretch is not built
          // later.
          lastClosestNode_ = node.position;
        }
      } else if (ActiveMode == Mode::FloorAdd) {
        // Unlike the nodes, the last tile is updated only when the square was changed, so a tile
        // held back by the touch panel is tried again next frame.
        const std::optional<Vec3> tile = FindClosestTileToPointer(pointer.worldPos);
        if (tile && (!lastClosestTile_ || glm::distance(*tile, *lastClosestTile_) > 1.0f) &&
            TouchPanelAllows()) {
          UpdateFloorAt(*tile);
          lastClosestTile_ = tile;
        }
      } else if (ActiveMode == Mode::WallPaint && hovered) {
        // Called on each frame the pointer is held, which lets one drag paint a row of walls.
        PaintHovered(*hovered);
      }
    }
    // Outside the chain above, so a release is handled even if it falls in the same frame as the
    // press.
    if (pointer.wentUp) OnRelease(hovered);
  }
  lastHoverTarget_ = hovered ? hovered->handle() : engine::Handle<Object>();
}

// DontMoveUP is used up by the call: the first one after it is set returns false and clears it.
// That is why Update asks this last, when there is really something to build.
bool WallEditorController::TouchPanelAllows() {
  if (ButtonPanel::IsDontMove || ButtonPanel::IsDontMoveCamare || ButtonPanel::IsMove ||
      ButtonPanel::IsCameraMove) {
    return false;
  }
  if (ButtonPanel::DontMoveUP) {
    ButtonPanel::DontMoveUP = false;
    return false;
  }
  return true;
}

// Finishes the modes that act on release: marked walls are deleted, and a hovered wall becomes a
// door or window. Walls, floors and paint have done their work during the drag.
void WallEditorController::OnRelease(Object* hovered) {
  if (ActiveMode == Mode::WallsDelete) {
    DeleteWalls();
  } else if ((ActiveMode == Mode::Doors || ActiveMode == Mode::Windows) && hovered) {
    const WallData* record = Model().GetWallData(hovered->transform().position());
    if (!record || !record->CanMorphToWallWindowDoor()) return;
    const TutorialModel& tutorial = *TutorialModel::I();
    const bool isDoor = ActiveMode == Mode::Doors;
    const Vec3& allowed = isDoor ? TutorialModel::DoorPosition : TutorialModel::WindowPosition;
    // During the tutorial just the one position given for a door or window is converted. A release
    // on another suitable wall changes nothing, though the layout callback still runs.
    if (tutorial.IsFinished || StructureModel::AreClose(hovered->transform().position(), allowed, kSame)) {
      ConvertToDoorOrWindow(*hovered, isDoor ? StructureType::Door : StructureType::Window);
    }
    SetLayoutChanged();
  }
}

void WallEditorController::SetLayoutChanged() {
  if (onTavernLayoutChanged_) onTavernLayoutChanged_();
}

void WallEditorController::Play(Sound sound) {
  // The enum value is the index, so soundsPlayed needs an entry for each Sound.
  ++soundsPlayed[static_cast<std::size_t>(sound)];
  switch (sound) {
    case Sound::WallBuy:
      SoundManager::PlayWallBuy();
      break;
    case Sound::DoorOrWindow:
      SoundManager::PlayDoorOrWindow();
      break;
    case Sound::Paint:
      SoundManager::PlayPaint();
      break;
    case Sound::WallDestroy:
      SoundManager::PlayWallDestroy();
      break;
  }
}

// The lists hold plain pointers that own nothing, so they are emptied and do not go on pointing at
// destroyed objects.
void WallEditorController::OnDestroy() {
  for (auto* lists : {&builtPillars_, &builtWalls_, &builtFloors_}) {
    for (auto& list : *lists)
      list.clear();
  }
}

// ---- Segments -------------------------------------------------------------------------------------

void WallEditorController::UpdateNodesToProcess(const Vec3& start, const Vec3& newNode,
                                                std::vector<Vec3>& path) const {
  // Lists the nodes between start and newNode, all steps in x first and then those in z: from (0,
  // 0) to (8, 4) the path is (0, 0), (4, 0), (8, 0), (8, 4). The start is always in it, so a
  // single entry means that no step was possible.
  path.clear();
  path.push_back(start);
  Vec3 c = start;
  const int v = ViewedLevel();
  const float tileHeight = BuildableAreaController::LevelHeight * static_cast<float>(v);
  // Bounded walk: each step moves 4 towards the target, so it never needs more steps than the area.
  for (int guard = 0; guard < 1000 && glm::distance(c, newNode) > 0.1f; ++guard) {
    if (std::abs(c.x - newNode.x) > 0.1f) {
      c.x += c.x < newNode.x ? 4.0f : -4.0f;
    } else {
      c.z += c.z < newNode.z ? 4.0f : -4.0f;
    }
    const bool isNode = std::any_of(nodes_.begin(), nodes_.end(),
                                    [&](const Vec3& n) { return StructureModel::AreClose(n, c, kSame); });
    // The walk stops here and does not look for a way round; the steps already listed are kept and
    // used.
    if (!isNode) return;
    const Vec3& last = path.back();
    const Vec3 mid((c.x + last.x) / 2.0f, tileHeight, (c.z + last.z) / 2.0f);
    // Both nodes can exist with no tile between them, for instance across a gap on an upper
    // storey. A tile along the step has its centre 2 from the middle of the step.
    const bool bordersTile = std::any_of(tiles_.begin(), tiles_.end(), [&](const Vec3& t) {
      return StructureModel::AreClose(t, mid, kEdgeOfTileReach);
    });
    if (!bordersTile) return;
    path.push_back(c);
  }
}

// With no source of people the answer is false, and a wall is then never held back for this
// reason.
bool WallEditorController::IsAnyoneStandingInWall(const Vec3& position, int rotation) const {
  if (!people) return false;
  // Rotation 0 runs along x. The box is 0.98 deep, so somebody within 0.49 of the wall's centre
  // line counts as standing in it.
  const Vec3 size =
      rotation == 0 ? Vec3(4.0f, 4.0f, kWallThickness + 0.6f) : Vec3(kWallThickness + 0.6f, 4.0f, 4.0f);
  // Raised by 1.5, the 4 high box reaches from 0.5 below the floor to 3.5 above it.
  const Bounds box(position + Vec3(0.0f, 1.5f, 0.0f), size);
  for (const IWallEditorPeople::Person& person : people->PeopleInTavern()) {
    if (box.Contains(person.position)) return true;
  }
  return false;
}

// Builds one segment per step of the dragged path. A step that is already built on, blocked, not
// allowed or too expensive is skipped by itself, and the rest of the path goes on.
void WallEditorController::AddWalls(const Vec3& dragStart, const Vec3& newNode) {
  const int v = ViewedLevel();
  UpdateNodesToProcess(dragStart, newNode, pathScratch_);
  std::vector<std::pair<Vec3, int>> built;
  const TutorialModel& tutorial = *TutorialModel::I();
  for (std::size_t i = 1; i < pathScratch_.size(); ++i) {
    const Vec3& a = pathScratch_[i - 1];
    const Vec3& b = pathScratch_[i];
    const Vec3 m((a.x + b.x) / 2.0f, a.y, (a.z + b.z) / 2.0f);
    Object* existing = nullptr;
    for (Object* segment : GetBuiltWallsAtLevel(v)) {
      if (StructureModel::AreClose(segment->transform().position(), m, kSame)) {
        existing = segment;
        break;
      }
    }
    // Over an existing segment no money is taken. Only drawing a plain Wall over a door or window
    // has an effect: it closes the opening and keeps the paint of both sides.
    if (existing) {
      WallData* record = Model().GetWallData(m);
      if (SelectedStructureType == StructureType::Wall && record &&
          (record->StructureType == StructureType::Door || record->StructureType == StructureType::Window)) {
        Model().ChangeWallStructure(m, StructureType::Wall);
        existing->set_name(std::string(engine::EnumName(StructureType::Wall)));
        ChangeWallPaint(false, *Face(*existing, 1), GetMeshToUse(StructureType::Wall, record->WallType0),
                        *existing, StructureType::Wall, record->WallType0, true);
        ChangeWallPaint(false, *Face(*existing, 2), GetMeshToUse(StructureType::Wall, record->WallType1),
                        *existing, StructureType::Wall, record->WallType1, false);
        SetWallCollider(*existing, StructureType::Wall);
        Play(Sound::WallBuy);
      }
      continue;
    }
    // Equal x at both ends means the segment runs along z and is turned by 90: from (0, 0) to (0,
    // 4), for example.
    const int rotation = std::abs(a.x - b.x) < 0.1f ? 90 : 0;
    if (geometry_ && geometry_->IsAnyPropOverlappingWithSpecificWall(m, rotation)) continue;
    // Nobody may end up inside a new wall.
    if (IsAnyoneStandingInWall(m, rotation)) continue;
    if (!tutorial.IsFinished) {
      const bool allowed = std::any_of(TutorialModel::AllowedWalls.begin(), TutorialModel::AllowedWalls.end(),
                                       [&](const Vec3& w) { return StructureModel::AreClose(w, m, kSame); });
      if (!allowed) continue;
    }
    const int cost = Economy::GetWallCost(SelectedStructureType);
    // Compared anew for each segment, since each one built lowers the money: with enough for two,
    // a drag over three builds two. The popup opens only when no other is open, or a long drag
    // would stack one per step.
    if (TavernModel::I()->GetMoney() < cost) {
      if (!PopupOpener::I || PopupOpener::I->NumberOfPopups() == 0) PopupUtility::OpenNotEnoughMoneyPopup();
      continue;
    }
    // CreateWall takes the money and makes the object, and the model then gets the record. Both
    // must be done before CheckPillarTypes, which reads the records.
    CreateWall(SelectedStructureType, m, rotation, v, WallType::NormalStone, WallType::NormalStone, cost);
    Model().AddWall(SelectedStructureType, m, rotation, WallType::NormalStone, WallType::NormalStone);
    built.emplace_back(m, rotation);
    Play(Sound::WallBuy);
  }
  // Ends that already have a pillar get no second one, so three new segments in a row on free
  // ground get four pillars.
  for (const auto& [position, rotation] : built)
    BuildPillarIfNecessary(rotation, position, v);
  CheckPillarTypes(v);
  DestroyLonePillars();
}

// Relies on the child order made by CreateWall: 0 is the frame, 1 is side 0 and 2 is side 1. Used
// on an arch face, index 0 gives its Look child. An index out of range gives null.
Object* WallEditorController::Face(Object& segment, int index) {
  const auto& children = segment.transform().children();
  if (index < 0 || static_cast<std::size_t>(index) >= children.size()) return nullptr;
  return &children[static_cast<std::size_t>(index)]->object();
}

// Hands back the renderer together with the face to save the caller a search. The two faces of a
// segment stand in the same place and differ in their turn, 0 and 180.
std::pair<Object*, engine::MeshRenderer*> WallEditorController::MakeFace(Object& segment,
                                                                         const std::string& name, float yaw,
                                                                         bool isArch, bool hidden) {
  Object& face = runtime().CreateObject(name.empty() ? std::string("Face") : name, &segment);
  if (hidden) face.SetActive(false);
  face.transform().set_localRotation(Yaw(yaw));
  // An arch face's renderer sits on a child, so the face can stand at its own height with the look
  // unmoved. Other faces never move and draw from the face itself (segments never turn into arches).
  Object& look = isArch ? runtime().CreateObject("Look", &face) : face;
  auto& renderer = look.AddComponent<engine::MeshRenderer>();
  if (modelLibrary) renderer.set_sharedMaterial(modelLibrary->bodyMaterial());
  return {&face, &renderer};
}

// Makes and lists the scene segment and takes the cost, but writes no record: AddWalls adds one,
// and RebuildFromModel works from those it has. Frame, face 0 and face 1 must stay the first three
// children in this order, as Face finds them by index.
Object& WallEditorController::CreateWall(StructureType kind, const Vec3& position, int rotation, int level,
                                         WallType paint0, WallType paint1, int cost) {
  if (cost > 0) {
    TavernModel::I()->ChangeMoney(-cost, TavernData::SummaryItem::Purchases);
    if (createFlyingCurrency) createFlyingCurrency(-cost, position + Vec3(0.0f, kMoneyLabelRaise, 0.0f));
  }
  engine::Runtime& rt = runtime();
  Object& segment = rt.CreateObject(std::string(engine::EnumName(kind)), wallsContainer_.get());
  segment.set_tag("Wall");
  segment.set_layer(Layer(BlocksLight(kind) ? "Obstacle" : "ObstacleNotBlockingLight"));
  PlaceIn(segment, wallsContainer_.get(), position);
  segment.transform().set_rotation(Yaw(static_cast<float>(rotation)));
  // Each kind gets three boxes, needed or not, so a wall can later become a door by resizing and
  // switching them.
  std::array<engine::BoxCollider*, 3> boxes{};
  for (engine::BoxCollider*& box : boxes)
    box = &segment.AddComponent<engine::BoxCollider>();

  Object& frame = rt.CreateObject("Frame", &segment);
  // Kinds without a frame model keep an empty frame object, which holds child index 0 for them.
  if (const char* model = FrameModel(kind); model && modelLibrary && modelLibrary->Find(model)) {
    Object& look = modelLibrary->Instantiate(rt, model, &frame);
    look.transform().set_localPosition(Vec3(0.0f));
  }
  const bool hidden = StartsHidden(level);
  // A painted face is made with the name of its look, which the paint below then keeps.
  const bool painted = WallData::CanBePaintedImpl(kind);
  // The reference to the first name is still in use when the second is looked up, so faceLooks_
  // has to keep its entries in place as it grows.
  const std::string& mesh0 = painted ? MeshToUse(kind, paint0) : NoMesh();
  const std::string& mesh1 = painted ? MeshToUse(kind, paint1) : NoMesh();
  const auto [face0, look0] = MakeFace(segment, mesh0, 0.0f, IsArch(kind), hidden);
  const auto [face1, look1] = MakeFace(segment, mesh1, 180.0f, IsArch(kind), hidden);
  if (painted && !IsArch(kind)) {
    // The paint's look on the renderers just made, without searching the faces for them.
    ShowFaceMesh(*face0, *look0, mesh0);
    ShowFaceMesh(*face1, *look1, mesh1);
  } else if (painted) {
    // Arches take the longer way because ChangeWallPaint also sets the face height. The false
    // means that nothing is written to the model.
    ChangeWallPaint(false, *face0, mesh0, segment, kind, paint0, true);
    ChangeWallPaint(false, *face1, mesh1, segment, kind, paint1, false);
  }
  SetWallBoxes(boxes, kind);
  if (HasStorey(level)) builtWalls_[static_cast<std::size_t>(level)].push_back(&segment);
  return segment;
}

// For a segment that already stands. An object with fewer than the three boxes CreateWall adds is
// left as it is.
void WallEditorController::SetWallCollider(Object& segment, StructureType kind) {
  const std::vector<engine::BoxCollider*> boxes = segment.GetComponents<engine::BoxCollider>();
  if (boxes.size() < 3) return;
  SetWallBoxes(std::span<engine::BoxCollider* const, 3>(boxes.data(), 3), kind);
}

// Sizes and centres are in the segment's own space, with x along the wall, so one set of numbers
// serves both rotations.
void WallEditorController::SetWallBoxes(std::span<engine::BoxCollider* const, 3> boxes, StructureType kind) {
  const float t = kWallThickness;
  auto set = [&](std::size_t i, Vec3 size, Vec3 centre, bool on) {
    boxes[i]->set_size(size);
    boxes[i]->set_center(centre);
    boxes[i]->set_enabled(on);
  };
  switch (kind) {
    case StructureType::ShortWall:
    case StructureType::ShortWallShortPillar:
    case StructureType::FenceWooden:
    case StructureType::FenceNice:
      set(0, Vec3(4.0f, 2.0f, t), Vec3(0.0f, 0.8f, 0.0f), true);
      set(1, Vec3(1.0f, 1.0f, t), Vec3(0.0f), false);
      set(2, Vec3(1.0f, 1.0f, t), Vec3(0.0f), false);
      break;
    // The side boxes cover x from 0.5 to 2 on each side and the top one starts at height 1.9. That
    // leaves an opening 1 wide.
    case StructureType::Door:
      set(0, Vec3(1.5f, 3.5f, t), Vec3(1.25f, 1.6f, 0.0f), true);
      set(1, Vec3(1.5f, 3.5f, t), Vec3(-1.25f, 1.6f, 0.0f), true);
      set(2, Vec3(4.0f, 2.0f, t), Vec3(0.0f, 2.9f, 0.0f), true);
      break;
    // As for the door, but with narrow sides from 1.5 to 2, so the opening is 3 wide.
    case StructureType::Arch:
      set(0, Vec3(0.5f, 3.5f, t), Vec3(1.75f, 1.6f, 0.0f), true);
      set(1, Vec3(0.5f, 3.5f, t), Vec3(-1.75f, 1.6f, 0.0f), true);
      set(2, Vec3(4.0f, 2.0f, t), Vec3(0.0f, 2.9f, 0.0f), true);
      break;
    // One closed box. Besides walls and windows this takes in ArchFence, which has no case with
    // Arch and so cannot be walked through.
    default:
      set(0, Vec3(4.0f, 3.5f, t), Vec3(0.0f, 1.6f, 0.0f), true);
      set(1, Vec3(1.0f, 1.0f, t), Vec3(0.0f), false);
      set(2, Vec3(1.0f, 1.0f, t), Vec3(0.0f), false);
      break;
  }
}

// Kinds without paints give an empty name, which ShowFaceMesh and ChangeWallPaint take as leaving
// the mesh alone.
std::string WallEditorController::GetMeshToUse(StructureType kind, WallType paint) {
  switch (kind) {
    case StructureType::Wall:
      return VisualSettings::WallTypeToWallMesh(paint);
    case StructureType::Door:
      return VisualSettings::WallTypeToDoorMesh(paint);
    case StructureType::Window:
      return VisualSettings::WallTypeToWindowMesh(paint);
    case StructureType::ShortWall:
    case StructureType::ShortWallShortPillar:
      return VisualSettings::WallTypeToShortWallMesh(paint);
    case StructureType::Arch:
    case StructureType::ArchFence:
      return VisualSettings::WallTypeToArchMesh(paint);
    default:
      return {};
  }
}

// Gives the same name as GetMeshToUse, but builds the string once for each pair of kind and paint
// and then returns the stored one.
const std::string& WallEditorController::MeshToUse(StructureType kind, WallType paint) {
  for (const FaceLook& known : faceLooks_) {
    if (known.kind == kind && known.paint == paint) return known.mesh;
  }
  return faceLooks_.emplace_back(FaceLook{kind, paint, GetMeshToUse(kind, paint)}).mesh;
}

// A lasting empty string, so that CreateWall can bind a reference to it like to a stored name.
const std::string& WallEditorController::NoMesh() {
  static const std::string none;
  return none;
}

float WallEditorController::ArchFaceHeight(WallType paint) {
  return paint == WallType::NormalBeam || paint == WallType::Stone ? 4.0f : 3.0f;
}

// The name is set even when the library has no such model; the renderer then keeps the mesh it
// had.
void WallEditorController::ShowFaceMesh(Object& face, engine::MeshRenderer& renderer,
                                        const std::string& mesh) {
  if (mesh.empty()) return;
  if (face.name() != mesh) face.set_name(mesh);
  if (const std::shared_ptr<engine::Mesh>* body = BodyMesh(mesh)) renderer.set_sharedMesh(*body);
}

// Shows a paint on one face and writes it to the model only when shouldSave is set. Hover previews
// pass false, so the record still holds the real paint for RevertWallToOriginal.
void WallEditorController::ChangeWallPaint(bool shouldSave, Object& face, const std::string& mesh,
                                           Object& segment, StructureType kind, WallType paint,
                                           bool isSide0) {
  if (!mesh.empty()) {
    if (face.name() != mesh) face.set_name(mesh);
    if (engine::MeshRenderer* renderer = FaceRenderer(face)) {
      if (const std::shared_ptr<engine::Mesh>* body = BodyMesh(mesh)) renderer->set_sharedMesh(*body);
    }
  }
  if (IsArch(kind)) {
    // The face stands at its paint's height; its look is placed from the ground.
    const float height = ArchFaceHeight(paint);
    // The height is set and not added, so repeated painting does not lift the face. With Stone the
    // face goes to 4 and its look to -4, and the mesh stays on the ground.
    Vec3 p = face.transform().localPosition();
    p.y = height;
    face.transform().set_localPosition(p);
    if (Object* look = Face(face, 0)) look->transform().set_localPosition(Vec3(0.0f, -height, 0.0f));
  }
  if (shouldSave) {
    const Vec3 position = segment.transform().position();
    if (isSide0) {
      Model().ChangeWallPaint(position, paint, std::nullopt);
    } else {
      Model().ChangeWallPaint(position, std::nullopt, paint);
    }
  }
}

// Turns a standing segment into a door or window by changing its faces, name, boxes and record.
// The object stays the same, so its place in the storey's list and any index to it remain valid.
void WallEditorController::ConvertToDoorOrWindow(Object& segment, StructureType kind) {
  const Vec3 position = segment.transform().position();
  WallData* record = Model().GetWallData(position);
  if (!record || !record->CanMorphToWallWindowDoor()) return;
  // Both paints are copied before the record changes and are carried over, so a wall with two
  // different sides becomes a door with the same two.
  const WallType paint0 = record->WallType0, paint1 = record->WallType1;
  ChangeWallPaint(false, *Face(segment, 1), GetMeshToUse(kind, paint0), segment, kind, paint0, true);
  ChangeWallPaint(false, *Face(segment, 2), GetMeshToUse(kind, paint1), segment, kind, paint1, false);
  Model().ChangeWallStructure(position, kind);
  segment.set_name(std::string(engine::EnumName(kind)));
  SetWallCollider(segment, kind);
  CheckPillarTypes(ViewedLevel());
  Play(Sound::DoorOrWindow);
}

// Null when there is no library or it lacks the model. During the start the pointer leads into
// startMeshes_, which the next lookup may enlarge, so callers use it at once.
const std::shared_ptr<engine::Mesh>* WallEditorController::BodyMesh(std::string_view model) {
  if (!modelLibrary) return nullptr;
  if (!starting_) return modelLibrary->Find(model) ? &modelLibrary->Meshes(model).body : nullptr;
  // The start shows the same few models on every segment and pillar; each is looked up once. The
  // library does not change while the editor starts.
  for (const StartMesh& known : startMeshes_) {
    if (known.model == model) return known.found ? &known.body : nullptr;
  }
  // Failed lookups are stored as well, so a missing model is not searched for again with each
  // segment.
  StartMesh& added = startMeshes_.emplace_back();
  added.model = model;
  added.found = modelLibrary->Find(model) != nullptr;
  if (added.found) added.body = modelLibrary->Meshes(model).body;
  return added.found ? &added.body : nullptr;
}

// ---- Pillars --------------------------------------------------------------------------------------

void WallEditorController::BuildPillarIfNecessary(int rotation, const Vec3& position, int level) {
  if (!HasStorey(level)) return;
  // The ends lie 2 from the middle: a segment at (2, 0, 0) with rotation 0 gets pillars at x = 4
  // and x = 0. A rotation other than 0 is taken as running along z.
  const Vec3 along = rotation == 0 ? Vec3(2.0f, 0.0f, 0.0f) : Vec3(0.0f, 0.0f, 2.0f);
  const auto l = static_cast<std::size_t>(level);
  for (const Vec3& end : {position + along, position - along}) {
    bool exists = false;
    // During the start the known positions are compared in a plain list, which avoids reading the
    // transform of each pillar for each new segment.
    if (starting_) {
      const auto& known = startPillarPositions_[l];
      exists = std::any_of(known.begin(), known.end(),
                           [&](const Vec3& p) { return StructureModel::AreClose(p, end, kSame); });
    } else {
      const auto& pillars = builtPillars_[l];
      exists = std::any_of(pillars.begin(), pillars.end(), [&](Object* p) {
        return StructureModel::AreClose(p->transform().position(), end, kSame);
      });
    }
    if (!exists) CreatePillar(end, level);
  }
}

// The new pillar has no mesh yet; CheckPillarTypes chooses it and must therefore follow.
Object& WallEditorController::CreatePillar(const Vec3& position, int level) {
  engine::Runtime& rt = runtime();
  Object& pillar = rt.CreateObject("Pillar", pillarsContainer_.get());
  if (StartsHidden(level)) pillar.SetActive(false);
  pillar.set_layer(Layer("BlockLight"));
  pillar.set_tag("Pillar");
  PlaceIn(pillar, pillarsContainer_.get(), position);
  // Added once for each pillar, which keeps this list in step with builtPillars_ so that the same
  // index means the same pillar in both.
  if (starting_)
    startPillarPositions_[static_cast<std::size_t>(level)].push_back(pillar.transform().position());
  auto& box = pillar.AddComponent<engine::BoxCollider>();
  box.set_size(Vec3(0.45f, 4.0f, 0.45f));
  box.set_center(Vec3(0.0f, 2.0f, 0.0f));
  auto& renderer = pillar.AddComponent<engine::MeshRenderer>();
  if (modelLibrary) renderer.set_sharedMaterial(modelLibrary->bodyMaterial());
  builtPillars_[static_cast<std::size_t>(level)].push_back(&pillar);
  return pillar;
}

// Chooses look, tag and box of each pillar from the segments that touch it, so it has to run again
// after segments are added, removed or changed in kind.
void WallEditorController::CheckPillarTypes(int level) {
  if (!HasStorey(level) || !StructureModel::I()) return;
  // Each segment's position and record once, not once per pillar beside it.
  const auto& segments = builtWalls_[static_cast<std::size_t>(level)];
  segmentScratch_.clear();
  for (Object* segment : segments) {
    const Vec3 position = segment->transform().position();
    segmentScratch_.emplace_back(position, FindWallData(position));
  }
  const auto& pillars = builtPillars_[static_cast<std::size_t>(level)];
  const auto& startPositions = startPillarPositions_[static_cast<std::size_t>(level)];
  // The stored positions are used only if there is one for each pillar; otherwise the indexes
  // would not match.
  const bool knowsPositions = starting_ && startPositions.size() == pillars.size();
  for (std::size_t i = 0; i < pillars.size(); ++i) {
    Object* pillar = pillars[i];
    const Vec3 p = knowsPositions ? startPositions[i] : pillar->transform().position();
    // One segment that is not short makes the pillar tall and ends the search. Among short ones
    // ShortWallShortPillar comes before FenceWooden, and the nice pillar is left for the rest. A
    // segment without a record has no say.
    bool tall = false, wooden = false, shortNotFence = false;
    for (const auto& [position, record] : segmentScratch_) {
      if (!StructureModel::AreClose(position, p, kPillarReach)) continue;
      if (!record) continue;
      if (!record->IsShort()) {
        tall = true;
        break;
      }
      if (record->StructureType == StructureType::FenceWooden) wooden = true;
      if (record->StructureType == StructureType::ShortWallShortPillar) shortNotFence = true;
    }
    const char* mesh = tall            ? VisualSettings::TallWoodenPillar
                       : shortNotFence ? VisualSettings::ShortWoodenPillar
                       : wooden        ? VisualSettings::ShortThinWoodenPillar
                                       : VisualSettings::ShortNicePillar;
    const char* tag = tall ? "Pillar" : "ShortPillar";
    if (!pillar->CompareTag(tag)) pillar->set_tag(tag);
    if (pillar->name() != mesh) pillar->set_name(mesh);
    // The centre is half the height, so both sizes stand on the floor.
    if (auto* box = pillar->GetComponent<engine::BoxCollider>()) {
      box->set_size(tall ? Vec3(0.45f, 4.0f, 0.45f) : Vec3(0.3f, 2.0f, 0.3f));
      box->set_center(tall ? Vec3(0.0f, 2.0f, 0.0f) : Vec3(0.0f, 1.0f, 0.0f));
    }
    if (auto* renderer = pillar->GetComponent<engine::MeshRenderer>(); renderer && modelLibrary) {
      if (const std::shared_ptr<engine::Mesh>* body = BodyMesh(mesh)) renderer->set_sharedMesh(*body);
    }
  }
}

// Finds the record at a position. While the rebuild index is filled, a binary search narrows the
// records to a small window in x; at other times the model is asked.
const WallData* WallEditorController::FindWallData(const Vec3& position) {
  if (wallsByX_.empty()) return Model().GetWallData(position);
  // StructureModel::GetWallData: the first record in list order that is close. Twice the match
  // distance in x, so rounding at the window's edge never leaves a record out.
  const auto& list = Model().WallDataList;
  constexpr float kWindow = 2.0f * kSame;
  auto it = std::lower_bound(wallsByX_.begin(), wallsByX_.end(), position.x - kWindow,
                             [](const std::pair<float, int>& wall, float x) { return wall.first < x; });
  int first = -1;
  for (; it != wallsByX_.end() && it->first <= position.x + kWindow; ++it) {
    // The index is sorted by x, but the lowest list index has to win. If records 3 and 7 both
    // match, 3 is returned even when 7 comes first in the window.
    if ((first < 0 || it->second < first) &&
        StructureModel::AreClose(list[static_cast<std::size_t>(it->second)].Position, position, kSame))
      first = it->second;
  }
  return first >= 0 ? &list[static_cast<std::size_t>(first)] : nullptr;
}

// Removes pillars of the viewed storey that no listed segment touches. The list must already be
// free of deleted segments and null entries, as each position is read.
void WallEditorController::DestroyLonePillars() {
  const int v = ViewedLevel();
  auto& pillars = builtPillars_[static_cast<std::size_t>(v)];
  const auto& segments = builtWalls_[static_cast<std::size_t>(v)];
  std::erase_if(pillars, [&](Object* pillar) {
    const Vec3 p = pillar->transform().position();
    const bool lone = std::none_of(segments.begin(), segments.end(), [&](Object* s) {
      return StructureModel::AreClose(s->transform().position(), p, kPillarReach);
    });
    // Destroying inside the test works because erase_if asks it once for each pillar and then
    // drops the pointer.
    if (lone) runtime().DestroyImmediate(*pillar);
    return lone;
  });
}

// ---- Paint ----------------------------------------------------------------------------------------

namespace {

// Side 0 (child 1) or side 1 (child 2): the face nearer the camera, at the record's floor height; side
// 1 on a tie.
bool IsSide0Nearer(Object& segment, const WallData& record, const Vec3& camera) {
  Object* face0 = WallEditorController::Face(segment, 1);
  Object* face1 = WallEditorController::Face(segment, 2);
  if (!face0 || !face1) return false;
  // The face's own position is the segment's; its side is where its look points.
  const float h = 4.0f * static_cast<float>(record.Level);
  // A step of 0.2 is just over half the wall thickness of 0.38, so the two points lie at the
  // wall's two surfaces. Giving both the same height leaves the side as the sole difference.
  Vec3 p0 = segment.transform().position() + face0->transform().forward() * 0.2f;
  Vec3 p1 = segment.transform().position() + face1->transform().forward() * 0.2f;
  p0.y = h;
  p1.y = h;
  return glm::distance(p0, camera) < glm::distance(p1, camera);
}

}  // namespace

// Shows what a click would do without touching the record. In paint mode one face changes; for
// doors and windows both do, since the opening goes through the wall.
void WallEditorController::HandleHovering(Object& segment, const WallData& record) {
  if (ActiveMode == Mode::WallPaint) {
    if (!record.CanBePainted()) return;
    const bool side0 = IsSide0Nearer(segment, record, cameraPosition_);
    Object* face = Face(segment, side0 ? 1 : 2);
    if (face) {
      ChangeWallPaint(false, *face, GetMeshToUse(record.StructureType, SelectedWallType), segment,
                      record.StructureType, SelectedWallType, side0);
    }
  } else if (ActiveMode == Mode::Doors || ActiveMode == Mode::Windows) {
    if (!record.CanMorphToWallWindowDoor()) return;
    const StructureType kind = ActiveMode == Mode::Doors ? StructureType::Door : StructureType::Window;
    ChangeWallPaint(false, *Face(segment, 1), GetMeshToUse(kind, record.WallType0), segment, kind,
                    record.WallType0, true);
    ChangeWallPaint(false, *Face(segment, 2), GetMeshToUse(kind, record.WallType1), segment, kind,
                    record.WallType1, false);
  }
}

// The record is the reference, so nothing about the preview has to be remembered. If the wall has
// been painted or converted meanwhile, the record holds the new state and that is what is shown.
void WallEditorController::RevertWallToOriginal(Object& segment) {
  const WallData* record =
      StructureModel::I() ? Model().GetWallData(segment.transform().position()) : nullptr;
  if (!record || !record->CanBePainted()) return;
  Object* face0 = Face(segment, 1);
  Object* face1 = Face(segment, 2);
  if (!face0 || !face1) return;
  const StructureType kind = record->StructureType;
  const WallType paint0 = record->WallType0, paint1 = record->WallType1;
  ChangeWallPaint(false, *face0, GetMeshToUse(kind, paint0), segment, kind, paint0, true);
  ChangeWallPaint(false, *face1, GetMeshToUse(kind, paint1), segment, kind, paint1, false);
}

// Paints the side nearer the camera and saves it. A wall without a record, or one that cannot be
// painted, is left alone.
void WallEditorController::PaintHovered(Object& segment) {
  const WallData* record = Model().GetWallData(segment.transform().position());
  if (!record || !record->CanBePainted()) return;
  const bool side0 = IsSide0Nearer(segment, *record, cameraPosition_);
  const WallType saved = side0 ? record->WallType0 : record->WallType1;
  // Compared with the saved paint and not with the look, which the hover preview has already
  // changed. While the pointer stays on the wall the sound is thus played once.
  if (saved != SelectedWallType) Play(Sound::Paint);
  Object* face = Face(segment, side0 ? 1 : 2);
  if (!face) return;
  const StructureType kind = record->StructureType;
  ChangeWallPaint(true, *face, GetMeshToUse(kind, SelectedWallType), segment, kind, SelectedWallType, side0);
}

// ---- Floor coverings ------------------------------------------------------------------------------

void WallEditorController::UpdateFloors() {
  // Reads the pointer by itself, so a caller outside Update can change the tile under it without
  // knowing the tile.
  const Pointer pointer = readPointer ? readPointer() : DefaultPointer();
  if (const std::optional<Vec3> tile = FindClosestTileToPointer(pointer.worldPos)) UpdateFloorAt(*tile);
}

// Takes away the square on the tile, if there is one, and then lays the selected covering.
// Replacing is therefore a removal plus a new square, and None does just the removal.
void WallEditorController::UpdateFloorAt(const Vec3& tile) {
  const int v = ViewedLevel();
  // Asked before anything is touched, so a refusal leaves square and record as they were. The
  // ground storey needs no permission.
  if (SelectedFloorType == FloorType::None && v > 0 && masterGridController_ &&
      !masterGridController_->IsPossibleToDeleteFloorTile(v, tile)) {
    if (!PopupOpener::I || PopupOpener::I->NumberOfPopups() == 0) {
      PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_warningTitle"),
                                     LocalizationModel::GetText("messagePopup_cannotDeleteFloorTile"), true);
    }
    return;
  }
  auto& list = builtFloors_[static_cast<std::size_t>(v)];
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (StructureModel::AreClose((*it)->transform().position(), tile, kSame)) {
      runtime().DestroyImmediate(**it);
      // The erase makes the iterator invalid, so the loop has to end right after it.
      list.erase(it);
      Model().RemoveFloor(tile);
      break;
    }
  }
  if (SelectedFloorType != FloorType::None) {
    CreateFloorTile(tile, v, SelectedFloorType);
    Model().AddFloor(tile, SelectedFloorType);
  }
  Play(Sound::Paint);
  // Follows the change of the squares: the grid reads them, and the next call cuts the stair
  // openings into the new square.
  MakePropGrid(v);
  ActivateProperLevels(v);
  Model().OnStructureUpdated.Invoke();
}

// ---- Deleting -------------------------------------------------------------------------------------

void WallEditorController::SetSegmentMaterial(Object& segment, bool isRed) {
  // Swaps the material a renderer points at. Recolouring the shared material would turn all walls
  // that use it red.
  const auto& children = segment.transform().children();
  for (std::size_t i = 1; i < children.size() && i <= 2; ++i) {
    if (engine::MeshRenderer* renderer = FaceRenderer(children[i]->object())) {
      renderer->set_sharedMaterial(isRed ? WallRedMaterial : WallNormalMaterial);
    }
  }
  // Segments whose whole look is their frame turn red too, so every marked kind shows.
  if (!children.empty()) {
    for (engine::MeshRenderer* renderer :
         children[0]->object().GetComponentsInChildren<engine::MeshRenderer>(true)) {
      renderer->set_sharedMaterial(isRed ? WallRedMaterial : WallNormalMaterial);
    }
  }
}

// Toggles the segments along the dragged path, so going back over a marked one takes its mark off.
// The marks are indexes into the viewed storey's list and hold only until that list changes.
void WallEditorController::SelectWallsToBeDeleted(const Vec3& dragStart, const Vec3& newNode) {
  const int v = ViewedLevel();
  UpdateNodesToProcess(dragStart, newNode, pathScratch_);
  const auto& segments = builtWalls_[static_cast<std::size_t>(v)];
  const float h = 4.0f * static_cast<float>(v);
  for (std::size_t i = 1; i < pathScratch_.size(); ++i) {
    const Vec3& a = pathScratch_[i - 1];
    const Vec3& b = pathScratch_[i];
    const Vec3 m((a.x + b.x) / 2.0f, h, (a.z + b.z) / 2.0f);
    for (std::size_t s = 0; s < segments.size(); ++s) {
      if (!StructureModel::AreClose(segments[s]->transform().position(), m, kSame)) continue;
      const int index = static_cast<int>(s);
      auto mark = std::find(wallsToBeDeleted_.begin(), wallsToBeDeleted_.end(), index);
      if (mark != wallsToBeDeleted_.end()) {
        wallsToBeDeleted_.erase(mark);
        SetSegmentMaterial(*segments[s], false);
      } else {
        wallsToBeDeleted_.push_back(index);
        SetSegmentMaterial(*segments[s], true);
      }
      break;
    }
  }
}

// Worked out from the kind's present cost, not from what was once paid, and rounded to whole
// money.
int WallEditorController::RefundFor(StructureType kind) {
  return engine::Mathf::RoundToInt(Economy::SellPriceMultiplier *
                                   static_cast<float>(Economy::GetWallCost(kind)));
}

// First finds out what the storey above would lose and may refuse with all walls still standing;
// only then does it destroy, refund and tidy up. Either way the marks are cleared at the end.
void WallEditorController::DeleteWalls() {
  const int v = ViewedLevel();
  auto& segments = builtWalls_[static_cast<std::size_t>(v)];
  // A sorted copy without duplicates or stale indexes: binary_search needs the order, and a
  // duplicate would reach a segment already destroyed.
  std::vector<int> marks = wallsToBeDeleted_;
  std::sort(marks.begin(), marks.end());
  marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
  std::erase_if(marks, [&](int i) { return i < 0 || static_cast<std::size_t>(i) >= segments.size(); });

  std::vector<Object*> remaining;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (!std::binary_search(marks.begin(), marks.end(), static_cast<int>(i)))
      remaining.push_back(segments[i]);
  }
  std::vector<Vec3> lost;
  BuildableAreaController* area = buildableAreaController.get();
  if (area && v + 1 < StoreyCount && !marks.empty()) {
    // The tiles above are worked out twice, without the marked walls and with them. A tile found
    // only in the second list loses its support and is lost.
    const std::vector<Vec3> after = area->GetTilesToMake(std::span<Object* const>(remaining), Size, v + 1);
    const std::vector<Vec3> now = area->GetTilesToMake(std::span<Object* const>(segments), Size, v + 1);
    for (const Vec3& tile : now) {
      if (!AnyTileWithin(after, tile, kSame)) lost.push_back(tile);
    }
    bool refused = false;
    for (const Vec3& tile : lost) {
      // A prop standing on a lost tile would be left in the air, so it refuses the whole deletion.
      if (geometry_ && geometry_->IsAnyPropOverlappingWithSpecificTile(tile, v + 1)) refused = true;
    }
    const int maxLevel = TechTreeModel::I() ? TechTreeModel::I()->MaxLevel() : 0;
    if (!refused && v < maxLevel) {
      for (Object* upper : builtWalls_[static_cast<std::size_t>(v + 1)]) {
        // A wall upstairs needs a remaining tile beside it, with its centre 2 away. A wall between
        // a lost and a kept tile passes; one between two lost tiles refuses the deletion.
        if (!AnyTileWithin(after, upper->transform().position(), kTileBorderReach)) {
          refused = true;
          break;
        }
      }
    }
    if (refused) {
      PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_warningTitle"),
                                     LocalizationModel::GetText("messagePopup_cannotDeleteWall"), true);
      ResetWallsToBeDeleted(v);
      CheckPillarTypes(v);
      SetLayoutChanged();
      return;
    }
  }
  for (int index : marks) {
    Object* segment = segments[static_cast<std::size_t>(index)];
    // The position is the key to the record and has to be read before the object is destroyed.
    const Vec3 p = segment->transform().position();
    runtime().DestroyImmediate(*segment);
    // Set to null and not erased yet, because removing an entry would shift the later ones and the
    // remaining marks would hit the wrong walls.
    segments[static_cast<std::size_t>(index)] = nullptr;
    // The kind is read before the record is removed, since the refund depends on it. A segment
    // without a record gives no money back.
    const WallData* record = Model().GetWallData(p);
    const StructureType kind = record ? record->StructureType : StructureType::None;
    Model().RemoveWall(p);
    if (kind == StructureType::None) continue;
    const int refund = RefundFor(kind);
    TavernModel::I()->ChangeMoney(refund, TavernData::SummaryItem::Bonuses);
    if (createFlyingCurrency) createFlyingCurrency(refund, p + Vec3(0.0f, kMoneyLabelRaise, 0.0f));
  }
  // The null entries have to go before the pillar checks below, which read the position of each
  // segment in the list.
  std::erase(segments, nullptr);
  DestroyLonePillars();
  DestroyFloatingPeople(lost);
  if (!marks.empty()) Play(Sound::WallDestroy);
  wallsToBeDeleted_.clear();
  CheckPillarTypes(v);
  SetLayoutChanged();
}

// Deals with people who stand on a lost tile or are heading for one. Without lost tiles nobody is
// touched.
void WallEditorController::DestroyFloatingPeople(std::span<const Vec3> lostTiles) {
  if (!people || lostTiles.empty()) return;
  const std::vector<IWallEditorPeople::Person> everyone = people->PeopleInTavern();
  for (const Vec3& tile : lostTiles) {
    // The box is centred on the tile, so it reaches 2 above and 2 below the floor.
    const Bounds box(tile, Vec3(4.0f, 4.0f, 4.0f));
    for (const IWallEditorPeople::Person& person : everyone) {
      engine::Component* agent = person.agent.get();
      // The list of people was taken before the loop, so somebody removed for an earlier tile can
      // still be in it; the empty handle tells.
      if (!agent) continue;
      const bool inBox = box.Contains(person.position) ||
                         (person.globalDestination && box.Contains(*person.globalDestination)) ||
                         box.Contains(person.localDestination);
      switch (person.kind) {
        case IWallEditorPeople::Kind::Employee:
          // Staff are stopped and not removed, and those with no global destination are stopped
          // wherever they are.
          if (inBox || !person.globalDestination) people->StopEmployee(*agent);
          break;
        case IWallEditorPeople::Kind::FiredEmployee:
          if (inBox || !person.globalDestination) people->DestroyFiredEmployee(*agent);
          break;
        case IWallEditorPeople::Kind::Customer:
          // A customer with no global destination is removed only if also short of the path's end;
          // one who has arrived elsewhere stays.
          if (inBox || (!person.globalDestination && person.isShortOfPathEnd)) {
            people->DestroyCustomerImmediate(*agent);
          }
          break;
      }
    }
  }
}

// Gives the marked segments their normal material back and forgets the marks. The level must be
// the one on which they were set; indexes past the end of the list are skipped.
void WallEditorController::ResetWallsToBeDeleted(int level) {
  if (!HasStorey(level)) return;
  const auto& segments = builtWalls_[static_cast<std::size_t>(level)];
  for (int index : wallsToBeDeleted_) {
    if (index >= 0 && static_cast<std::size_t>(index) < segments.size()) {
      SetSegmentMaterial(*segments[static_cast<std::size_t>(index)], false);
    }
  }
  wallsToBeDeleted_.clear();
}

// Undoes the two looks that are not saved, the hover preview and the red marks, and leaves the
// records untouched.
void WallEditorController::ResetLastHoverTarget() {
  if (Object* last = lastHoverTarget_.get()) RevertWallToOriginal(*last);
  lastHoverTarget_ = nullptr;
  ResetWallsToBeDeleted(ViewedLevel());
}
