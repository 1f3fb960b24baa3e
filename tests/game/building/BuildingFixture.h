#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/math/Vector.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/building/BuildableAreaController.h"
#include "game/building/CarpetPropController.h"
#include "game/building/GridController.h"
#include "game/building/HeatingProp.h"
#include "game/building/ITavernScene.h"
#include "game/building/IWallEditorQueries.h"
#include "game/building/LightProp.h"
#include "game/building/MasterGridController.h"
#include "game/building/PlacementGeometry.h"
#include "game/building/PropController.h"
#include "game/building/PropMovementController.h"
#include "game/building/SittingProp.h"
#include "game/building/StairsController.h"
#include "game/building/TableProp.h"
#include "game/core/AllSavableModels.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/VisualSettings.h"
#include "tests/support/GameTestServices.h"

namespace building_test {

using engine::Vec3;

// Catalogue ids used by the tests (data/catalogue.json).
namespace Prefab {
inline constexpr int SimpleBench = 0;  // seat 3 x 1, three places
inline constexpr int SmallBench = 2;   // seat 2 x 1
inline constexpr int Stool = 3;        // seat 1 x 1
inline constexpr int SimpleTable = 1;  // table 3 x 2, six people
inline constexpr int SmallTable = 11;  // table 2 x 2, four people
inline constexpr int Candle = 21;      // light 2 x 1, on the floor
inline constexpr int Lamp = 23;        // light 1 x 1, high, against pillars
inline constexpr int Torch = 24;       // light 1 x 1, high, on walls
inline constexpr int Bar = 25;         // bar 4 x 11
inline constexpr int Stairs = 26;      // stairs 2 x 6
inline constexpr int SpiralStairs = 28;
inline constexpr int Brazier = 50;     // heating 2 x 2
inline constexpr int Carpet = 62;      // carpet 2 x 2
inline constexpr int Painting = 1105;  // decoration 2 x 1, high, on walls
inline constexpr int Banner = 1106;    // decoration 1 x 1, high, on walls
inline constexpr int Plant = 1100;     // decoration 1 x 1
}  // namespace Prefab

// The wall editor's queries over segment and pillar objects the test places.
class FakeWallEditor : public IWallEditorQueries {
 public:
  std::array<std::vector<engine::Object*>, 6> walls;
  std::array<std::vector<engine::Object*>, 6> pillars;
  RaycastResult wallUnderPointer;
  RaycastResult pillarUnderPointer;

  std::span<engine::Object* const> GetBuiltWallsAtLevel(int level) const override {
    return level >= 0 && level < 6 ? std::span<engine::Object* const>(walls[static_cast<std::size_t>(level)])
                                   : std::span<engine::Object* const>();
  }
  std::span<engine::Object* const> GetBuiltPillarsAtLevel(int level) const override {
    return level >= 0 && level < 6
               ? std::span<engine::Object* const>(pillars[static_cast<std::size_t>(level)])
               : std::span<engine::Object* const>();
  }
  std::vector<engine::Bounds> GetAllWallBounds(int level) const override {
    std::vector<engine::Bounds> boxes;
    for (engine::Object* wall : GetBuiltWallsAtLevel(level)) {
      for (auto* box : wall->GetComponents<engine::BoxCollider>()) {
        if (box->enabled()) boxes.push_back(box->bounds());
      }
    }
    return boxes;
  }
  bool IsAnyWallClose(const Vec3& position, int level) const override {
    for (engine::Object* wall : GetBuiltWallsAtLevel(level)) {
      if (StructureModel::AreClose(wall->transform().position(), position, 1.0f)) return true;
    }
    return false;
  }
  RaycastResult GetClosestWallFromRaycast() const override { return wallUnderPointer; }
  RaycastResult GetClosestPillarFromRaycast() const override { return pillarUnderPointer; }
};

// The tavern scene as the building classes see it: the props, the preview, the wall editor, the
// camera, the customers' boxes and sales; nothing else is placed, lit or pressed.
class FakeScene : public ITavernScene {
 public:
  std::vector<PropController*> props;
  PropController* preview = nullptr;
  PropMovementController* movement = nullptr;
  FakeWallEditor* wallEditor = nullptr;
  Vec3 camera{-18.0f, 20.0f, -20.0f};
  std::vector<std::pair<int, engine::Bounds>> customers;
  std::vector<int> sellRequests;
  // Ids whose sale is refused (an employee's dock, a chef's kitchen prop).
  std::vector<int> refusedSales;

  std::span<PropController* const> InstantiatedProps() const override { return props; }
  std::span<TableProp* const> InstantiatedTables() const override { return {}; }
  PropController* FakePropBeingMoved() const override { return preview; }
  PropController* GetPropController(int propId) const override {
    for (PropController* prop : props) {
      if (prop->Id == propId) return prop;
    }
    return nullptr;
  }
  std::vector<int> KitchenPropsInUse() const override { return {}; }
  std::vector<int> BedsOutsideOfRooms() const override { return {}; }
  MasterGridController* MasterGrid() const override { return nullptr; }
  void PlaceNewProp(const VisualSettings::PropInfo&, int, int, int, int) override {}
  void PlaceFakeProp(const VisualSettings::PropInfo&) override {}
  void DestroyFakeProp() override {}
  void PutPropInAppropriateLevel(PropController&) override {}
  void RotateDiningRoomPropIfPossible(int, bool) override {}
  void RefreshPropsFlippedState() override {}
  void ChangePropColor(int, FurnitureColor) override {}
  void OnPropShopTabChanged(bool) override {}
  bool IsTargetVisibleFromAnyLight(const Vec3&) const override { return false; }
  bool IsTargetVisibleFromAnyHeating(const Vec3&) const override { return false; }
  EditMode ActiveEditMode() const override { return EditMode::Other; }
  bool IsFigurineBeingMoved() const override { return false; }
  bool IsCursorDown() const override { return false; }
  bool IsCursorPressing() const override { return false; }
  bool IsCursorUp() const override { return false; }
  Vec3 CursorPosition() const override { return Vec3(0.0f); }
  Vec3 MouseWorldPos() const override { return Vec3(NoGroundCoordinate); }
  bool IsTextFieldFocused() const override { return false; }
  bool IsMobile() const override { return false; }
  Vec3 GetPropWorldPos(const PropState& state) const override { return movement->GetPropWorldPos(state); }
  IWallEditorQueries* WallEditor() const override { return wallEditor; }
  Vec3 MainCameraPosition() const override { return camera; }
  void CollectCustomerBounds(int level, std::vector<engine::Bounds>& boxes) const override {
    for (const auto& [customerLevel, box] : customers) {
      if (customerLevel == level) boxes.push_back(box);
    }
  }
  // The hub's sale as far as these tests need it: the object goes, the sell price is refunded as a
  // bonus and the saved state is removed.
  void SellProp(int propId) override {
    sellRequests.push_back(propId);
    if (std::find(refusedSales.begin(), refusedSales.end(), propId) != refusedSales.end()) return;
    for (auto it = props.begin(); it != props.end(); ++it) {
      if ((*it)->Id != propId) continue;
      (*it)->runtime().Destroy((*it)->object());
      props.erase(it);
      break;
    }
    TavernModel& tavern = *TavernModel::I();
    for (std::size_t i = 0; i < tavern.PropStates.size(); ++i) {
      if (tavern.PropStates[i].Id != propId) continue;
      tavern.ChangeMoney(VisualSettings::I()->GetPropInfo(tavern.PropStates[i].PrefabId).SellPrice(),
                         SummaryItem::Bonuses);
      tavern.RemovePropState(static_cast<int>(i));
      break;
    }
  }
};

// A base tavern with its building area (8 x 6 buildable tiles centred at (-18, 0, 6), so the tile
// coordinates run from -16 to 15 in x and -12 to 11 in y), the grids of six floors, no props and no
// walls unless a test adds them.
struct BuildingScene {
  testsupport::GameTestServices services;
  engine::Runtime rt;
  TavernModel* tavern = nullptr;
  StructureModel* structure = nullptr;
  BuildableAreaController* area = nullptr;
  MasterGridController* master = nullptr;
  std::vector<GridController*> grids;
  PropMovementController* movement = nullptr;
  FakeWallEditor walls;
  FakeScene scene;
  PlacementGeometry geometry{scene};
  int obstacleLayer = 8;
  int blockLightLayer = 9;

  static constexpr float AreaX = -18.0f;
  static constexpr float AreaZ = 6.0f;

  BuildingScene() {
    AllSavableModels::NewGame(false);
    tavern = TavernModel::I();
    structure = StructureModel::I();
    tavern->PropStates.clear();
    tavern->RemovableObjects.clear();
    tavern->RefreshDerivedState();
    tavern->HighestPropId = 1;
    structure->WallDataList.clear();
    structure->FloorDataList.clear();
    TemporaryModel::Clear();
    rt.physics().layers().Define(obstacleLayer, "Obstacle");
    rt.physics().layers().Define(blockLightLayer, "BlockLight");

    engine::Object& areaObject = rt.CreateObject("BuildableArea");
    areaObject.transform().set_position(Vec3(AreaX, 0.0f, AreaZ));
    area = &areaObject.AddComponent<BuildableAreaController>();
    master = &rt.CreateObject("MasterGrid").AddComponent<MasterGridController>();
    for (int level = 0; level < 6; ++level) {
      grids.push_back(&rt.CreateObject("Grid " + std::to_string(level)).AddComponent<GridController>());
    }
    master->SetGrids(grids);
    area->masterGridController = master;
    movement = &rt.CreateObject("PropMovement").AddComponent<PropMovementController>();
    movement->Init(master, nullptr);
    scene.movement = movement;
    scene.wallEditor = &walls;
  }
  ~BuildingScene() { TemporaryModel::Clear(); }

  GridController& grid(int level = 0) { return *grids[static_cast<std::size_t>(level)]; }

  void ResearchFloors(int count) {
    auto& done = TechTreeModel::I()->ResearchedTechs;
    const TechTreeModel::TechTreeResearchType floors[] = {
        TechTreeModel::TechTreeResearchType::Floor2, TechTreeModel::TechTreeResearchType::Floor3,
        TechTreeModel::TechTreeResearchType::Floor4, TechTreeModel::TechTreeResearchType::Floor5,
        TechTreeModel::TechTreeResearchType::Floor6};
    for (int i = 0; i < count; ++i)
      done.push_back(floors[i]);
  }

  // The ground floor's tiles and grid (every tile has floor).
  void BuildGround() {
    area->BuildTileMap(std::nullopt, {8, 6}, 0);
    area->MakePropGrid(0, {}, walls.pillars[0], {});
  }
  // An upper floor over the segments of the floor below, with floor tiles where `covered` says.
  void BuildUpper(int level, const std::vector<Vec3>& floorTileCentres) {
    std::vector<engine::Object*> tiles;
    for (const Vec3& c : floorTileCentres) {
      engine::Object& tile = rt.CreateObject("FloorTile");
      tile.transform().set_position(c);
      tiles.push_back(&tile);
    }
    area->BuildTileMap(std::span<engine::Object* const>(walls.walls[static_cast<std::size_t>(level - 1)]),
                       {8, 6}, level);
    area->MakePropGrid(level, {}, walls.pillars[static_cast<std::size_t>(level)], tiles);
  }

  // The world centre of tile (x, y) of the base area on a floor.
  static Vec3 TileCentre(int x, int y, int level = 0) {
    return Vec3(AreaX + static_cast<float>(x) + 0.5f, 4.0f * static_cast<float>(level) + 0.04f,
                AreaZ + static_cast<float>(y) + 0.5f);
  }

  PropState& AddState(int prefabId, int x, int y, int rotation = 0, int level = 0, int id = 0) {
    const auto& info = VisualSettings::I()->GetPropInfo(prefabId);
    PropState state;
    state.Id = id != 0 ? id : tavern->HighestPropId++;
    state.PrefabId = prefabId;
    state.X = x;
    state.Y = y;
    state.Level = level;
    state.Width = info.Width;
    state.Height = info.Height;
    state.Rotation = rotation;
    state.PropType = info.PropType;
    state.Color = info.DefaultColor;
    tavern->PropStates.push_back(state);
    tavern->RefreshDerivedState();
    return *tavern->GetPropState(state.Id);
  }

  void RemoveState(int id) {
    std::erase_if(tavern->PropStates, [id](const PropState& state) { return state.Id == id; });
    tavern->RefreshDerivedState();
  }

  // A spawned prop of the state, as the hub makes it: at the state's world position, turned by its
  // rotation, with the catalogue's flags.
  template <class T = PropController>
  T& Spawn(const PropState& state, const std::function<void(engine::Object&, T&)>& setUp = {}) {
    engine::Object& o = rt.CreateObject("Prop " + std::to_string(state.Id));
    o.transform().set_position(movement->GetPropWorldPos(state));
    o.transform().set_eulerAngles(Vec3(0.0f, static_cast<float>(state.Rotation), 0.0f));
    T& prop = o.AddComponent<T>();
    const auto& info = VisualSettings::I()->GetPropInfo(state.PrefabId);
    prop.Id = state.Id;
    prop.PrefabId = state.PrefabId;
    prop.ShouldBeNearPillar = info.IsPlacedNearPillars;
    prop.ShouldBeNearWall = info.IsPlacedNearWalls;
    prop.ShouldRiseWhenMoved = info.ShouldRiseWhenMoved;
    prop.IsHighProp = info.IsHighProp;
    prop.PropType = info.PropType;
    if (setUp) setUp(o, prop);
    scene.props.push_back(&prop);
    return prop;
  }

  // A seat whose places are marker children at the given local x (z 0), facing a table on the sides
  // given.
  SittingProp& SpawnSeat(const PropState& state, std::vector<float> placesX, bool front = true,
                         bool back = false, bool left = false, bool right = false) {
    return Spawn<SittingProp>(state, [&](engine::Object& o, SittingProp& seat) {
      seat.canSitFront = front;
      seat.canSitBack = back;
      seat.canSitLeft = left;
      seat.canSitRight = right;
      for (float x : placesX) {
        engine::Object& marker = rt.CreateObject("Place", &o);
        marker.transform().set_localPosition(Vec3(x, 0.0f, 0.0f));
        seat.individualSeats.emplace_back(&marker);
      }
      seat.Init();
    });
  }

  // A wall record and its scene node with the collider of a full wall, on the layer "Obstacle".
  engine::Object& AddWall(const Vec3& position, int rotation, StructureType type = StructureType::Wall,
                          int level = 0) {
    structure->AddWall(type, position, rotation, WallType::NormalStone, WallType::NormalStone);
    structure->WallDataList.back().Level = level;
    engine::Object& o = rt.CreateObject("Wall");
    o.set_tag("Wall");
    o.set_layer(obstacleLayer);
    o.transform().set_position(position);
    o.transform().set_eulerAngles(Vec3(0.0f, static_cast<float>(rotation), 0.0f));
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.set_size(Vec3(4.0f, 3.5f, 0.38f));
    box.set_center(Vec3(0.0f, 1.6f, 0.0f));
    walls.walls[static_cast<std::size_t>(level)].push_back(&o);
    return o;
  }
  engine::Object& AddPillar(const Vec3& position, bool isShort = false, int level = 0) {
    engine::Object& o = rt.CreateObject("Pillar");
    o.set_tag(isShort ? "ShortPillar" : "Pillar");
    o.set_layer(blockLightLayer);
    o.transform().set_position(position);
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.set_size(Vec3(0.4f, 3.5f, 0.4f));
    box.set_center(Vec3(0.0f, 1.75f, 0.0f));
    walls.pillars[static_cast<std::size_t>(level)].push_back(&o);
    return o;
  }
};

}  // namespace building_test
