#include "game/core/tavern/TavernScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/models/ModelLibrary.h"
#include "engine/ui/Canvas.h"
#include "game/building/BuildModeHud.h"
#include "game/building/BuildableAreaController.h"
#include "game/building/GridController.h"
#include "game/building/MasterGridController.h"
#include "game/building/PropMovementController.h"
#include "game/building/PropShopController.h"
#include "game/building/StructureShopController.h"
#include "game/building/WallEditorController.h"
#include "game/characters/CustomerSpawner.h"
#include "game/characters/CustomerWalkPath.h"
#include "game/characters/pathfinding/PathfindingMaster.h"
#include "game/characters/service/BarShop.h"
#include "game/characters/service/KitchenScreens.h"
#include "game/characters/service/ServiceLooks.h"
#include "game/core/GameServices.h"
#include "game/core/StructureModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TimeModel.h"
#include "game/core/tavern/CameraRotate.h"
#include "game/core/tavern/EnvironmentSpawner.h"
#include "game/core/tavern/RaycastController.h"
#include "game/core/tavern/SunController.h"
#include "game/core/tavern/TavernAdventurerScene.h"
#include "game/core/tavern/TavernBuildingScene.h"
#include "game/core/tavern/TavernCameraController.h"
#include "game/core/tavern/TavernController.h"
#include "game/core/tavern/TavernCustomerScene.h"
#include "game/core/tavern/TavernHudScene.h"
#include "game/core/tavern/TavernNameBoard.h"
#include "game/core/tavern/TavernSceneBuilding.h"
#include "game/core/tavern/TavernStaffScene.h"
#include "game/core/tavern/TavernSurroundings.h"
#include "game/core/tavern/TavernTutorialScene.h"
#include "game/core/tavern/TavernWallEditorPeople.h"
#include "game/progression/AdventurerSpawner.h"
#include "game/progression/Guard2DRenderer.h"
#include "game/staff/MusicianSpawner.h"
#include "game/staff/StaffDockController.h"
#include "game/ui/HudBuilder.h"
#include "game/ui/SceneInterface.h"
#include "game/ui/TouchPanelBuilder.h"
#include "game/ui/TransitionController.h"
#include "game/ui/TutorialBuilder.h"
#include "game/ui/TutorialController.h"
#include "game/ui/UiController.h"

namespace {

using engine::Color;
using engine::Vec3;

// Where the lot's buildable rectangle starts: the saved props' tile coordinates count from here.
const Vec3 kAreaPosition(-18.0f, 0.0f, 6.0f);

// Owns the scene's models for as long as the scene lives.
class TavernLooks : public engine::Component {
 public:
  engine::ModelLibrary library;
};

// The models the scene is drawn with: the installed ones, or a library of its own.
engine::ModelLibrary& SceneModels(engine::Runtime& runtime) {
  engine::ModelLibrary* shared = GameServices::Installed() ? GameServices::Current().models : nullptr;
  if (!shared) {
    auto& looks = runtime.CreateObject("Models").AddComponent<TavernLooks>();
    looks.library.LoadFolder(GameServices::StreamingAssetsPath() +
                             "/models");  // bad files are logged, left out
    shared = &looks.library;
  }
  return *shared;
}

// The tavern's built extent on the ground floor decides where the lot and the buildable area lie.
struct BuiltExtent {
  float minX = -24.0f, maxX = -12.0f, minZ = -4.0f, maxZ = 4.0f;
  Vec3 Centre() const { return Vec3((minX + maxX) / 2.0f, 0.0f, (minZ + maxZ) / 2.0f); }
};

BuiltExtent MeasureBuiltExtent() {
  BuiltExtent e;
  if (StructureModel* structure = StructureModel::I()) {
    bool first = true;
    for (const TavernData::FloorData& floor : structure->FloorDataList) {
      if (floor.Level() != 0) continue;
      if (first) e.minX = e.maxX = floor.Position.x, e.minZ = e.maxZ = floor.Position.z;
      first = false;
      e.minX = std::min(e.minX, floor.Position.x), e.maxX = std::max(e.maxX, floor.Position.x);
      e.minZ = std::min(e.minZ, floor.Position.z), e.maxZ = std::max(e.maxZ, floor.Position.z);
    }
  }
  return e;
}

engine::Light& BuildSun(engine::Runtime& runtime) {
  engine::Object& sunObject = runtime.CreateObject("Sun");
  auto& sun = sunObject.AddComponent<engine::Light>();
  sun.set_type(engine::LightType::Directional);
  sun.set_shadows(engine::LightShadows::Soft);
  sun.set_shadowStrength(0.7f);
  sun.set_color(Color(1.0f, 0.93f, 0.8f));
  auto& controller = sunObject.AddComponent<SunController>();
  controller.dirLight = engine::Handle<engine::Light>(&sun);
  SetTavernSunData(controller);
  // A gentle haze toward the lot's edge, in the sky's colour.
  engine::RenderSettings& settings = runtime.renderScene().settings();
  settings.fog = true;
  settings.fogMode = engine::FogMode::Linear;
  settings.fogStartDistance = 45.0f;
  settings.fogEndDistance = 150.0f;
  return sun;
}

// The lot: grass around the tavern and the road in front. Answers the road's row of squares.
int BuildLot(engine::Runtime& runtime, engine::ModelLibrary& library, const BuiltExtent& extent) {
  const Vec3 centre = extent.Centre();
  engine::Object& lot = runtime.CreateObject("Lot");
  const float tile = BuildableAreaController::TileSize;
  // On the floor squares' own grid.
  const Vec3 lotOrigin(extent.minX, 0.0f, extent.minZ);
  const engine::ModelDefinition* roadModel = library.Find("road");
  const engine::ModelDefinition* groundModel = library.Find("groundTile");
  const engine::ModelDefinition* plainModel = library.Find("groundPlain");
  // Squares -6 to 9 across and from -6 to two past the road deep. Floors can be laid anywhere on the
  // buildable area, so its squares are plain grass, whose tufts would show through the floor, and
  // the road runs no nearer than the square in front of it.
  constexpr int kFirstColumn = -6, kColumns = 16, kLastColumn = kFirstColumn + kColumns - 1, kFirstRow = -6;
  const auto squareOf = [&](float world, float origin) {
    return static_cast<int>(std::lround((world - origin) / tile));
  };
  const WallEditorController::Size2 areaSize =
      WallEditorController::AreaSizeOf(AllSavableModels::I ? AllSavableModels::I->SelectedTavernType
                                                           : AllSavableModels::TavernType::Base)
          .value_or(WallEditorController::Size2(0, 0));
  const float areaHalfX = 2.0f * static_cast<float>(areaSize.x),
              areaHalfZ = 2.0f * static_cast<float>(areaSize.y);
  // The area's first and last squares, cut to the lot; an empty area has its last before its first.
  const int areaCol0 = std::max(kFirstColumn, squareOf(kAreaPosition.x - areaHalfX + 2.0f, lotOrigin.x));
  const int areaCol1 = std::min(kLastColumn, squareOf(kAreaPosition.x + areaHalfX - 2.0f, lotOrigin.x));
  const int areaRow0 = std::max(kFirstRow, squareOf(kAreaPosition.z - areaHalfZ + 2.0f, lotOrigin.z));
  const int areaRow1 = squareOf(kAreaPosition.z + areaHalfZ - 2.0f, lotOrigin.z);
  const bool hasArea = areaSize.x > 0 && areaSize.y > 0 && areaCol0 <= areaCol1 && areaRow0 <= areaRow1;
  // Three squares in front of the front wall.
  int roadRow = static_cast<int>(std::lround((extent.maxZ - extent.minZ) / tile)) + 3;
  if (hasArea) roadRow = std::max(roadRow, areaRow1 + 1);
  // Each strip is one object: nothing picks or moves a square of the lot.
  struct Strip {
    const engine::ModelDefinition* model;
    int firstColumn, columns, firstRow, rows;
  };
  std::vector<Strip> strips;
  const auto grass = [&](int firstColumn, int columns, int firstRow, int rows) {
    if (columns > 0 && rows > 0) strips.push_back({groundModel, firstColumn, columns, firstRow, rows});
  };
  if (hasArea) {
    const int areaRows = areaRow1 - areaRow0 + 1;
    grass(kFirstColumn, kColumns, kFirstRow, areaRow0 - kFirstRow);
    grass(kFirstColumn, areaCol0 - kFirstColumn, areaRow0, areaRows);
    strips.push_back(
        {plainModel ? plainModel : groundModel, areaCol0, areaCol1 - areaCol0 + 1, areaRow0, areaRows});
    grass(areaCol1 + 1, kLastColumn - areaCol1, areaRow0, areaRows);
    grass(kFirstColumn, kColumns, areaRow1 + 1, roadRow - areaRow1 - 1);
  } else {
    grass(kFirstColumn, kColumns, kFirstRow, roadRow - kFirstRow);
  }
  strips.push_back({roadModel, kFirstColumn, kColumns, roadRow, 1});
  grass(kFirstColumn, kColumns, roadRow + 1, 2);
  for (const Strip& strip : strips) {
    if (!strip.model) continue;
    engine::Object& o =
        library.InstantiateTiled(runtime, *strip.model, strip.columns, strip.rows, tile, &lot);
    // A little below the floor tiles, which come and go as the player builds.
    o.transform().set_localPosition(lotOrigin + Vec3(tile * static_cast<float>(strip.firstColumn), -0.03f,
                                                     tile * static_cast<float>(strip.firstRow)));
  }
  // Plain grass under the lot, out to well past what the camera can see from the edges of its
  // rectangle, so the ground never ends in view; only its far rim meets the sky at the horizon.
  if (plainModel) {
    constexpr float kFieldSquares = 150.0f;
    engine::Object& field = library.Instantiate(runtime, *plainModel, &lot);
    field.set_name("Field");
    field.transform().set_localPosition(centre + Vec3(0.0f, -0.06f, 0.0f));
    field.transform().set_localScale(Vec3(kFieldSquares, 1.0f, kFieldSquares));
    if (auto* body = field.GetComponent<engine::MeshRenderer>())
      body->set_shadowCastingMode(engine::ShadowCastingMode::Off);
  }
  return roadRow;
}

// One placement grid per storey on the buildable area, before the hub spawns the props.
MasterGridController& BuildPlacementGrids(engine::Runtime& runtime) {
  constexpr int kStoreys = TechTreeModel::MaxPossibleLevel + 1;
  auto& master = runtime.CreateObject("MasterGrid").AddComponent<MasterGridController>();
  std::vector<GridController*> grids;
  for (int level = 0; level < kStoreys; ++level)
    grids.push_back(&runtime.CreateObject("Grid " + std::to_string(level), &master.object())
                         .AddComponent<GridController>());
  master.SetGrids(grids);
  return master;
}

BuildableAreaController& BuildBuildableArea(engine::Runtime& runtime, MasterGridController& master) {
  engine::Object& areaObject = runtime.CreateObject("BuildableArea");
  areaObject.transform().set_position(kAreaPosition);
  auto& area = areaObject.AddComponent<BuildableAreaController>();
  area.masterGridController = &master;
  area.HideAllTiles();
  return area;
}

// The path finding's grids, one per storey, each 40 x 40 units around the buildable area.
PathfindingMaster& BuildPathfinding(engine::Runtime& runtime) {
  constexpr int kStoreys = TechTreeModel::MaxPossibleLevel + 1;
  auto& pathfinding = runtime.CreateObject("PathfindingMaster").AddComponent<PathfindingMaster>();
  std::vector<PathfindingCore*> cores;
  const Vec3 areaCentre = kAreaPosition;
  for (int level = 0; level < kStoreys; ++level) {
    engine::Object& o =
        runtime.CreateObject("PathfindingGrid " + std::to_string(level), &pathfinding.object());
    o.transform().set_position(areaCentre + Vec3(-20.0f, 4.0f * static_cast<float>(level), -20.0f));
    cores.push_back(&o.AddComponent<PathfindingCore>(level));
  }
  pathfinding.SetGrids(cores);
  return pathfinding;
}

// The surroundings of the tavern type and the road of passers-by, made when the hub starts.
EnvironmentSpawner& BuildEnvironment(engine::Runtime& runtime, engine::ModelLibrary& library,
                                     const BuiltExtent& extent, int roadRow, engine::Light& sun) {
  auto& environment = runtime.CreateObject("Environment").AddComponent<EnvironmentSpawner>();
  SurroundingsLayout layout;
  layout.library = &library;
  layout.sun = sun.object().GetComponent<SunController>();
  layout.centre = extent.Centre();
  layout.minX = extent.minX, layout.maxX = extent.maxX, layout.minZ = extent.minZ, layout.maxZ = extent.maxZ;
  layout.roadZ = extent.minZ + BuildableAreaController::TileSize * static_cast<float>(roadRow);
  SetTavernEnvironmentTemplates(environment, layout);
  return environment;
}

// The bar panel and the hover tooltips of bars and crates, reached by the HUD and the picking.
void BuildServicePanels(const SceneInterface& ui) {
  BarShopController::Create(ui.canvas->object()).Init();
  BarTooltipController::Create(ui.canvas->object());
  CrateTooltipController::Create(ui.canvas->object());
}

// What the sections make; WireTavernScene joins them.
struct TavernSceneParts {
  engine::ModelLibrary* library = nullptr;
  engine::Light* sun = nullptr;
  MasterGridController* master = nullptr;
  BuildableAreaController* area = nullptr;
  PathfindingMaster* pathfinding = nullptr;
  EnvironmentSpawner* environment = nullptr;
  TavernController* tavern = nullptr;
  PropMovementController* movement = nullptr;
  engine::Object* drinkAndFoodParent = nullptr;
  CustomerSpawner* customers = nullptr;
  TavernCustomerScene* customerScene = nullptr;
  TavernHudScene* hudScene = nullptr;
  TavernStaffScene* staffScene = nullptr;
  TavernAdventurerScene* adventurerScene = nullptr;
  StaffDockController* staffDock = nullptr;
  AdventurerSpawner* adventurers = nullptr;
  MusicianSpawner* musicians = nullptr;
  WallEditorController* wallEditor = nullptr;
  TavernWallEditorPeople* people = nullptr;
};

// The hub on its object with the faces it answers through, and the controllers it drives.
void BuildHub(engine::Runtime& runtime, TavernSceneParts& parts) {
  // The shapes the drinks, dishes, customers' figures and bubbles are drawn with.
  runtime.CreateObject("ServiceLooks").AddComponent<ServiceLooks>();
  engine::Object& tavernObject = runtime.CreateObject("TavernController");
  parts.movement = &runtime.CreateObject("PropMovement").AddComponent<PropMovementController>();
  parts.tavern = &tavernObject.AddComponent<TavernController>();
  parts.drinkAndFoodParent = &runtime.CreateObject("DrinkAndFoodParent");
  // The scene's other controllers; each is replaced by its real one as it lands.
  parts.customers = &runtime.CreateObject("CustomerSpawner").AddComponent<CustomerSpawner>();
  parts.customerScene = &tavernObject.AddComponent<TavernCustomerScene>();
  parts.hudScene = &tavernObject.AddComponent<TavernHudScene>();
  parts.staffScene = &tavernObject.AddComponent<TavernStaffScene>();
  parts.adventurerScene = &tavernObject.AddComponent<TavernAdventurerScene>();
  parts.staffDock = &runtime.CreateObject("StaffDockController").AddComponent<StaffDockController>();
  parts.adventurers = &runtime.CreateObject("AdventurerSpawner").AddComponent<AdventurerSpawner>();
  parts.musicians = &runtime.CreateObject("MusicianSpawner").AddComponent<MusicianSpawner>();
}

// The walls, pillars and floor tiles. Made after the interface so that a press on the play area is
// known to the editor in the frame it happens.
void BuildWallEditor(engine::Runtime& runtime, TavernSceneParts& parts) {
  engine::Object& editorObject = runtime.CreateObject("WallEditor");
  editorObject.transform().set_position(kAreaPosition);
  parts.wallEditor = &editorObject.AddComponent<WallEditorController>();
  parts.people = &editorObject.AddComponent<TavernWallEditorPeople>();
}

// Who holds whom in the tavern scene:
// - the hub holds the sun, the placement grids, the prop movement, the path finding, the road's
//   environment, the models, the drinks' parent, the customer spawner, the staff dock, the
//   adventurer and musician spawners, the wall editor (also as its queries) and its staff face;
// - the customer spawner holds the customers' face, the staff reach the hub through the staff face,
//   the HUD through the HUD face; each face holds the hub;
// - the wall editor holds the models, the buildable area, the building face (the hub's
//   `TavernBuildingScene`, which the hub makes and owns), the people
//   adapter (which holds the hub) and two calls back into the hub and the HUD;
// The buildable area takes the placement grids as it is made; the HUD, the build-mode HUD, the picking and
// the prop shop are made after this and take their handles as they are made.
void WireTavernScene(TavernSceneParts& parts) {
  TavernController& tavern = *parts.tavern;
  tavern.mainDirectionalLight = parts.sun;
  tavern.masterGridController = parts.master;
  tavern.propMovementController = parts.movement;
  tavern.pathfindingMaster = parts.pathfinding;
  tavern.environmentSpawner = parts.environment;
  tavern.modelLibrary = parts.library;
  tavern.drinkAndFoodParent = parts.drinkAndFoodParent;
  parts.customerScene->tavern = &tavern;
  parts.customers->tavernController = parts.customerScene;
  parts.hudScene->tavern = &tavern;
  parts.staffScene->tavern = &tavern;
  tavern.staffScene = parts.staffScene;
  tavern.customerSpawner = parts.customers;
  tavern.staffDockController = parts.staffDock;
  tavern.adventurerSpawner = parts.adventurers;
  parts.adventurerScene->tavern = &tavern;
  tavern.adventurerScene = parts.adventurerScene;
  tavern.musicianSpawner = parts.musicians;

  WallEditorController& wallEditor = *parts.wallEditor;
  wallEditor.modelLibrary = parts.library;
  wallEditor.buildableAreaController = parts.area;
  wallEditor.tavernScene = tavern.buildingScene.get();
  wallEditor.kitchenPropsInUse = [&tavern] { return tavern.KitchenPropsInUse(); };
  wallEditor.createFlyingCurrency = [&tavern](int amount, const Vec3& position) {
    if (UiController* hud = tavern.uiController.get())
      hud->CreateFlyingCurrency(amount, position, false, "<sprite index=0>");
  };
  parts.people->tavern = &tavern;
  wallEditor.people = parts.people;
  tavern.wallEditor = &wallEditor;
  tavern.wallEditorQueries = &wallEditor;
}

// The tutorial's bubbles and hands over the HUD and the popups, and its controller on the hub, which
// starts it when the hub is set up; it sees the scene through its adapter there.
void BuildTutorialUi(engine::Runtime& runtime, TavernController& tavern, BuildModeHud& buildModeHud) {
  auto& face = tavern.object().AddComponent<TavernTutorialScene>();
  face.tavern = &tavern;
  face.propShop = runtime.FindObjectOfType<PropShopController>(true);
  face.structureShop = buildModeHud.structureShop;
  if (MasterGridController* grids = tavern.masterGridController.get();
      grids && !grids->gridControllers.empty())
    face.gridController = grids->gridControllers.front();
  if (UiController* hud = tavern.uiController.get())
    tavern.tutorialController = &BuildTutorial(runtime, tavern.object(), *hud, face);
}

}  // namespace

void BuildTavernScene(engine::Runtime& runtime) {
  TavernSceneParts parts;
  parts.library = &SceneModels(runtime);
  const BuiltExtent extent = MeasureBuiltExtent();
  TavernCameraController& tavernCamera = CreateTavernCamera(runtime);
  parts.sun = &BuildSun(runtime);
  const int roadRow = BuildLot(runtime, *parts.library, extent);
  parts.master = &BuildPlacementGrids(runtime);
  parts.area = &BuildBuildableArea(runtime, *parts.master);
  parts.pathfinding = &BuildPathfinding(runtime);
  parts.environment = &BuildEnvironment(runtime, *parts.library, extent, roadRow, *parts.sun);
  SceneInterface ui = SceneInterface::Create(runtime);
  BuildServicePanels(ui);
  BuildHub(runtime, parts);
  BuildWallEditor(runtime, parts);
  WireTavernScene(parts);

  BuildHud(ui, *parts.hudScene);
  BuildModeHud& buildModeHud = BuildModeHud::Create(*GameServices::Current().ui, ui.canvas->object(),
                                                    *parts.wallEditor, *parts.tavern->buildingScene);
  parts.hudScene->structureShop = buildModeHud.structureShop;
  // The camera, picking, the drag area behind the HUD and the prop shop.
  BuildTavernBuildingUi(runtime, ui, *parts.tavern, tavernCamera);
  BuildTutorialUi(runtime, *parts.tavern, buildModeHud);
  // The on-screen keys, only where the player has a touch screen and no keys to press.
  if (runtime.input().touchSupported()) {
    CameraRotate* rotate = tavernCamera.cameraRotate.get();
    BuildButtonPanel(runtime, rotate ? rotate->mainCamera.get() : nullptr);
  }
  // The guard figures of the guard tiles and the guard screen.
  Guard2DRenderer::Create(runtime);
  // The scene starts covered and uncovers with the loading text.
  ui.transition->DoTransition({}, false, true);
}
