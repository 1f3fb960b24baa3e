/*
 * Builds the tavern scene in one pass of BuildTavernScene: models, camera and sun, then grass,
 * road and trees, then the saved walls and floors, the placement grids, the controller and finally
 * the interface. The placed wall segments and floor squares are collected by storey, because the
 * buildable area takes them in afterwards, so the structure has to come before the grids. The
 * controller is handed pointers to the sun, grids, prop movement and model library, which
 * therefore exist before it is wired. After the build, a component keeps sun and ambient light in
 * step with the day clock.
 */
#include "game/core/TavernScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/models/ModelLibrary.h"
#include "game/building/BuildableAreaController.h"
#include "game/building/GridController.h"
#include "game/building/MasterGridController.h"
#include "game/building/PropMovementController.h"
#include "game/building/QuadMeshCreator.h"
#include "game/building/StructureModel.h"
#include "game/core/GameServices.h"
#include "game/core/SceneInterface.h"
#include "game/core/TavernController.h"
#include "game/core/TavernSceneBuilding.h"
#include "game/core/TimeModel.h"
#include "game/core/TransitionController.h"
#include "game/progression/TechTreeModel.h"

namespace {

using engine::Color;
using engine::Vec3;
using TavernData::FloorType;
using TavernData::StructureType;

// The lot's buildable rectangle: the saved props' tile coordinates count from its position, and the
// tavern grows within it.
const Vec3 kAreaPosition(-18.0f, 0.0f, 6.0f);
constexpr BuildableAreaController::AreaSize kAreaSize(8, 6);

// Owns the scene's models for as long as the scene lives.
class TavernLooks : public engine::Component {
 public:
  // BuildTavernScene places from this library by reference, and TavernController keeps a pointer
  // to it, so it has to outlive both.
  engine::ModelLibrary library;
};

// Turns the sun and tints it and the ambient light by the hour of the day clock.
class SunFollowsClock : public engine::Component {
 public:
  // Assigned right after AddComponent. While it is null, Apply returns without touching the
  // lighting.
  engine::Light* sun = nullptr;

 protected:
  void Start() override { Apply(); }
  void Update() override { Apply(); }

 private:
  // Keeps no state between frames: direction, colour, intensity and ambient light are all worked
  // out anew from the clock, so a jump in time shows at the next update.
  void Apply() {
    const TimeModel* time = TimeModel::I();
    if (!sun || !time) return;
    // A normalized time of 0.75 gives hour 18. Negative times count as 0, and fmod wraps a full
    // day, so 1.0 gives hour 0 and not 24.
    const float hour = std::fmod(std::max(0.0f, time->DayTimerNormalized()) * 24.0f, 24.0f);
    const Color day(1.0f, 0.93f, 0.8f), dusk(0.62f, 0.48f, 0.9f), night(0.22f, 0.24f, 0.45f);
    const Color dayAmbient(0.45f, 0.43f, 0.42f), duskAmbient(0.3f, 0.26f, 0.4f),
        nightAmbient(0.1f, 0.1f, 0.18f);
    // These night values hold for the hours no branch below covers: 21 to 24 and 0 to 4.
    Color colour = night, ambient = nightAmbient;
    float intensity = 0.15f;
    if (hour >= 6.0f && hour < 18.0f) {
      colour = day;
      ambient = dayAmbient;
      intensity = 1.1f;
    } else if (hour >= 18.0f && hour < 21.0f) {
      // Dusk blends in two halves that meet at the dusk colour at 19:30. At hour 19, t is 1/3: the
      // colour is two thirds of the way from day to dusk and the intensity about 0.78. At t = 1
      // the intensity reaches 0.15, the night value, so there is no step at 21.
      const float t = (hour - 18.0f) / 3.0f;
      colour = t < 0.5f ? Color::Lerp(day, dusk, t * 2.0f) : Color::Lerp(dusk, night, t * 2.0f - 1.0f);
      ambient = t < 0.5f ? Color::Lerp(dayAmbient, duskAmbient, t * 2.0f)
                         : Color::Lerp(duskAmbient, nightAmbient, t * 2.0f - 1.0f);
      intensity = 1.1f - 0.95f * t;
    } else if (hour >= 4.0f && hour < 6.0f) {
      // Dawn is a single blend without the dusk colour. At hour 5, t is 0.5 and the intensity
      // 0.625; at 6 it meets the day value of 1.1.
      const float t = (hour - 4.0f) / 2.0f;
      colour = Color::Lerp(night, day, t);
      ambient = Color::Lerp(nightAmbient, dayAmbient, t);
      intensity = 0.15f + 0.95f * t;
    }
    // From the east at dawn over the south to the west at dusk; a low moon at night.
    const bool up = hour >= 5.0f && hour < 20.0f;
    // The path has its own hours, 5 to 20, apart from the colour blends. Hour 5 gives elevation 12
    // and yaw -90, hour 12.5 gives 62 and 0, and just before 20 it is near 12 and 90. The fixed
    // night arc of 0.5 gives yaw 0.
    const float arc = up ? (hour - 5.0f) / 15.0f : 0.5f;
    const float elevation = up ? 12.0f + 50.0f * std::sin(arc * 3.14159265f) : 35.0f;
    sun->transform().set_eulerAngles(Vec3(elevation, -90.0f + 180.0f * arc, 0.0f));
    sun->set_color(colour);
    sun->set_intensity(intensity);
    runtime().renderScene().settings().ambientLight = ambient;
  }
};

// The caller appends the wall type's name to this prefix and places one such face for each side.
// For nullptr it tries WholeSegmentModel instead.
const char* FaceModelPrefix(StructureType type) {
  switch (type) {
    case StructureType::Wall:
      return "wallFace";
    case StructureType::Door:
      return "doorFace";
    case StructureType::Window:
      return "windowFace";
    case StructureType::ShortWall:
    case StructureType::ShortWallShortPillar:
      return "shortWallFace";
    case StructureType::Arch:
      return "archFace";
    default:
      return nullptr;
  }
}

// Segments with one look for both sides.
const char* WholeSegmentModel(StructureType type) {
  switch (type) {
    case StructureType::ArchFence:
      return "archFenceRail";
    case StructureType::FenceWooden:
      return "fenceWooden";
    case StructureType::FenceNice:
      return "fenceNice";
    default:
      return nullptr;
  }
}

// Unlisted types share the brown of the default case. FloorType::None would too, but the caller
// skips those squares first.
Color FloorColour(FloorType type) {
  switch (type) {
    case FloorType::StoneBig:
      return Color(0.55f, 0.53f, 0.5f);
    case FloorType::StoneSmall:
      return Color(0.62f, 0.58f, 0.52f);
    case FloorType::BlackWhite:
      return Color(0.78f, 0.76f, 0.72f);
    case FloorType::Stone2:
      return Color(0.5f, 0.47f, 0.45f);
    case FloorType::Boards:
      return Color(0.66f, 0.5f, 0.34f);
    default:
      return Color(0.58f, 0.43f, 0.3f);
  }
}

// Returns nullptr and creates nothing when the library lacks the model, so a missing file leaves a
// gap in the scene and the build goes on. Callers that need the object must check the result.
engine::Object* Place(engine::Runtime& runtime, engine::ModelLibrary& library, const std::string& model,
                      const Vec3& position, float yaw, engine::Object* parent) {
  if (!library.Find(model)) return nullptr;
  engine::Object& o = library.Instantiate(runtime, model, parent);
  o.transform().set_position(position);
  o.transform().set_eulerAngles(Vec3(0.0f, yaw, 0.0f));
  return &o;
}

}  // namespace

// Components added here do not wake until the scene is loaded, which is why their fields can be
// filled in after AddComponent. StructureModel and TechTreeModel may both be absent; the scene
// then gets the lot and an empty ground storey.
void BuildTavernScene(engine::Runtime& runtime) {
  auto& looks = runtime.CreateObject("Models").AddComponent<TavernLooks>();
  engine::ModelLibrary& library = looks.library;
  const std::string modelFolder = GameServices::StreamingAssetsPath() + "/models";
  library.LoadFolder(modelFolder);  // a file it cannot read is logged and left out

  // The tavern's built extent on the ground floor decides where the lot and the buildable area lie.
  StructureModel* structure = StructureModel::I();
  // Fallback extent for when there is no structure or it has no ground floor squares; its centre
  // is (-18, 0, 0).
  float minX = -24.0f, maxX = -12.0f, minZ = -4.0f, maxZ = 4.0f;
  if (structure) {
    bool first = true;
    for (const TavernData::FloorData& floor : structure->FloorDataList) {
      if (floor.Level() != 0) continue;
      // The first ground square replaces the fallback, which would otherwise stretch the extent of
      // a tavern lying elsewhere.
      if (first) minX = maxX = floor.Position.x, minZ = maxZ = floor.Position.z;
      first = false;
      minX = std::min(minX, floor.Position.x), maxX = std::max(maxX, floor.Position.x);
      minZ = std::min(minZ, floor.Position.z), maxZ = std::max(maxZ, floor.Position.z);
    }
  }
  const Vec3 centre((minX + maxX) / 2.0f, 0.0f, (minZ + maxZ) / 2.0f);

  // The free camera over the tavern.
  TavernCameraController& tavernCamera = CreateTavernCamera(runtime);

  engine::Object& sunObject = runtime.CreateObject("Sun");
  auto& sun = sunObject.AddComponent<engine::Light>();
  sun.set_type(engine::LightType::Directional);
  sun.set_shadows(engine::LightShadows::Soft);
  sun.set_shadowStrength(0.7f);
  sunObject.AddComponent<SunFollowsClock>().sun = &sun;

  // The lot: grass around the tavern, the road in front, trees at the edges.
  engine::Object& lot = runtime.CreateObject("Lot");
  const float tile = BuildableAreaController::TileSize;
  // On the floor squares' own grid, with the road three squares in front of the front wall.
  const Vec3 lotOrigin(minX, 0.0f, minZ);
  // Rows count from minZ, so a floor whose last row is 4 puts the road in row 7, with two rows of
  // grass between. Rounding keeps small float errors in the positions from shifting the row.
  const int roadRow = static_cast<int>(std::lround((maxZ - minZ) / tile)) + 3;
  for (int i = -6; i <= 9; ++i) {
    for (int j = -6; j <= roadRow + 2; ++j) {
      const Vec3 p = lotOrigin + Vec3(tile * static_cast<float>(i), 0.0f, tile * static_cast<float>(j));
      // No grass under the tavern's own floor, where the two would fight for the same pixels.
      if (structure && structure->GetFloorData(p + Vec3(0.0f, 0.02f, 0.0f))) continue;
      Place(runtime, library, j == roadRow ? "road" : "groundTile", p, 0.0f, &lot);
    }
  }
  // Offsets from the centre of the built extent, so the trees move with the tavern.
  const Vec3 trees[] = {{-19, 0, -10}, {-22, 0, 2},  {20, 0, -12}, {21, 0, 6}, {-24, 0, -18},
                        {22, 0, -20},  {-12, 0, 25}, {14, 0, 26},  {0, 0, -19}};
  for (std::size_t i = 0; i < std::size(trees); ++i)
    Place(runtime, library, i % 3 == 1 ? "pineTree" : "tree", centre + trees[i],
          static_cast<float>(i) * 47.0f, &lot);

  // Walls and floors of the saved structure, per storey.
  constexpr int kStoreys = TechTreeModel::MaxPossibleLevel + 1;
  // Indexed by level. Both have a slot for each possible storey, built or not, and the level
  // checks below keep saved data from indexing outside them.
  std::vector<std::vector<engine::Object*>> segments(kStoreys), floors(kStoreys);
  engine::Object& structureParent = runtime.CreateObject("Structure");
  if (structure) {
    for (const TavernData::WallData& wall : structure->WallDataList) {
      if (wall.Level < 0 || wall.Level >= kStoreys) continue;
      const float yaw = static_cast<float>(wall.Rotation);
      engine::Object* placed = nullptr;
      // Each side has its own face, the second turned by 180 degrees. A side of type None is shown
      // as NormalStone, so a plain wall with such a side asks for "wallFaceNormalStone".
      if (const char* prefix = FaceModelPrefix(wall.StructureType)) {
        const auto paint = [](TavernData::WallType t) {
          return engine::EnumName(t == TavernData::WallType::None ? TavernData::WallType::NormalStone : t);
        };
        placed =
            Place(runtime, library, prefix + paint(wall.WallType0), wall.Position, yaw, &structureParent);
        Place(runtime, library, prefix + paint(wall.WallType1), wall.Position, yaw + 180.0f,
              &structureParent);
      } else if (const char* model = WholeSegmentModel(wall.StructureType)) {
        placed = Place(runtime, library, model, wall.Position, yaw, &structureParent);
      }
      // An empty object takes the place of a segment that has no model, so that the wall still
      // counts in the list passed on for the storey above. For two-sided walls only the first face
      // is recorded, which keeps it to one entry per wall.
      if (!placed) {
        placed = &runtime.CreateObject("Segment", &structureParent);
        placed->transform().set_position(wall.Position);
      }
      segments[static_cast<std::size_t>(wall.Level)].push_back(placed);
    }
    for (const TavernData::FloorData& floor : structure->FloorDataList) {
      const int level = floor.Level();
      if (level < 0 || level >= kStoreys || floor.FloorType == FloorType::None) continue;
      engine::Object& square = runtime.CreateObject("FloorTile", &structureParent);
      square.transform().set_position(floor.Position);
      auto& filter = square.AddComponent<engine::MeshFilter>();
      // Each square gets a material of its own, so recolouring one leaves the others as they are.
      square.AddComponent<engine::MeshRenderer>().set_sharedMaterial(
          std::make_shared<engine::Material>("Floor", FloorColour(floor.FloorType)));
      auto& quad = square.AddComponent<QuadMeshCreator>();
      // Set here: while the scene is being built, components wake only once it is loaded.
      quad.meshFilter = &filter;
      quad.Init(floor.FloorType);
      quad.MakeDefaultQuad();
      floors[static_cast<std::size_t>(level)].push_back(&square);
    }
  }

  // One placement grid per storey on the buildable area, before the controller spawns the props.
  auto& master = runtime.CreateObject("MasterGrid").AddComponent<MasterGridController>();
  // The position in this list is the storey's level, so the grids must be added from the ground
  // up.
  std::vector<GridController*> grids;
  for (int level = 0; level < kStoreys; ++level)
    grids.push_back(&runtime.CreateObject("Grid " + std::to_string(level), &master.object())
                         .AddComponent<GridController>());
  master.SetGrids(grids);
  engine::Object& areaObject = runtime.CreateObject("BuildableArea");
  areaObject.transform().set_position(kAreaPosition);
  auto& area = areaObject.AddComponent<BuildableAreaController>();
  area.masterGridController = &master;
  // The highest level to build, not a count: 2 means levels 0, 1 and 2. The cap keeps the indexes
  // into segments and floors in range, and without a tech tree only the ground level is built.
  const int builtStoreys = TechTreeModel::I() ? std::min(TechTreeModel::I()->MaxLevel(), kStoreys - 1) : 0;
  for (int level = 0; level <= builtStoreys; ++level) {
    if (level == 0) {
      area.BuildTileMap(std::nullopt, kAreaSize, 0);
    } else {
      // An upper storey is mapped from the wall segments of the one beneath it, so level 2 reads
      // segments[1]. The ground has none below and passes nullopt.
      area.BuildTileMap(std::span<engine::Object* const>(segments[static_cast<std::size_t>(level - 1)]),
                        kAreaSize, level);
    }
    area.MakePropGrid(level, {}, {}, floors[static_cast<std::size_t>(level)]);
  }
  area.HideAllTiles();

  engine::Object& tavernObject = runtime.CreateObject("TavernController");
  auto& movement = runtime.CreateObject("PropMovement").AddComponent<PropMovementController>();
  auto& tavern = tavernObject.AddComponent<TavernController>();
  tavern.mainDirectionalLight = &sun;
  tavern.masterGridController = &master;
  tavern.propMovementController = &movement;
  tavern.modelLibrary = &library;

  // Comes last because the building interface is given both the finished controller and the
  // camera.
  SceneInterface ui = SceneInterface::Create(runtime);
  BuildTavernBuildingUi(runtime, ui, tavern, tavernCamera);
  // The scene starts covered and uncovers with the loading text.
  ui.transition->DoTransition({}, false, true);
}
