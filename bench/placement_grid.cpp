// The placement grids' occupancy of a large tavern (2,000 placed props on six full storeys of the base
// building area, 768 tiles each), recomputed as on every change of the saved props:
//   ours: MasterGridController::UpdateIds over all six floors (tiles found through the coordinate
//         index)
//   peer: the same ids by the linear slot scan per footprint tile, written plainly in this file
// The first iteration checks that both give the same ids. The counters give the medians and the ratio
// ours / peer.
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchServices.h"
#include "bench/BenchUtil.h"
#include "engine/core/Runtime.h"
#include "engine/io/DataFolders.h"
#include "engine/io/Prefs.h"
#include "engine/math/Random.h"
#include "game/building/BuildableAreaController.h"
#include "game/building/GridController.h"
#include "game/building/MasterGridController.h"
#include "game/core/AllSavableModels.h"
#include "game/core/GameServices.h"
#include "game/core/SingleInstances.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/UtilExtensionMethods.h"
#include "game/core/VisualSettings.h"

namespace {

// Builds a six-storey tavern filled with pseudo-random props, then times two ways of working out
// which prop holds each grid tile. The Tavern constructor lays out walls, floors and grids from
// the ground up and then adds the props to the current tavern model. From then on the props stay
// unchanged, so each iteration repeats the same work. ReferenceIds recomputes one floor from that
// same model, and its result must equal what the grids hold after UpdateIds.
constexpr int kProps = 2000;
constexpr int kFloors = 6;

// The base area with a grid on every storey: walls along the area's west and east edges on each storey
// hold up the whole storey above, and every upper tile has a floor covering.
struct Tavern {
  engine::Runtime rt;
  BuildableAreaController* area = nullptr;
  MasterGridController* master = nullptr;
  // Indexed by storey. The pointers refer to components of objects created in rt, so they are
  // usable only while rt lives.
  std::vector<GridController*> grids;

  Tavern() {
    AllSavableModels& root = AllSavableModels::NewGame(false);
    TavernModel& tavern = *root.TavernModelBase;
    StructureModel& structure = *root.StructureModelBase;
    // The new game's own props and walls go first, so that only the ones added below count.
    tavern.PropStates.clear();
    structure.WallDataList.clear();
    engine::Object& areaObject = rt.CreateObject("BuildableArea");
    areaObject.transform().set_position(engine::Vec3(-18.0f, 0.0f, 6.0f));
    area = &areaObject.AddComponent<BuildableAreaController>();
    master = &rt.CreateObject("MasterGrid").AddComponent<MasterGridController>();
    for (int level = 0; level < kFloors; ++level)
      grids.push_back(&rt.CreateObject("Grid").AddComponent<GridController>());
    master->SetGrids(grids);
    area->masterGridController = master;

    // Carries the walls of one storey to the next pass, where they are the supports for the tile
    // map above. It may be cleared only after BuildTileMap has read it.
    std::vector<engine::Object*> below;
    for (int level = 0; level < kFloors; ++level) {
      const float height = 4.0f * static_cast<float>(level);
      std::vector<engine::Object*> floorTiles;
      if (level == 0) {
        area->BuildTileMap(std::nullopt, {8, 6}, 0);
      } else {
        area->BuildTileMap(std::span<engine::Object* const>(below), {8, 6}, level);
        // The floor tiles copy the positions of the markers just created, so this has to follow
        // BuildTileMap and precede MakePropGrid.
        for (const auto& marker : area->CreatedTiles()) {
          engine::Object& tile = rt.CreateObject("FloorTile");
          tile.transform().set_position(marker->transform().position());
          floorTiles.push_back(&tile);
        }
      }
      area->MakePropGrid(level, {}, {}, floorTiles);
      below.clear();
      // Six walls a side, 4 units apart, at z = -4 to 16. With the area centred on x = -18, the
      // two sides lie 16 units to its west and east.
      for (float z = -4.0f; z <= 16.0f; z += 4.0f) {
        for (float x : {-34.0f, -2.0f}) {
          const engine::Vec3 p(x, height, z);
          // Each wall exists twice, as a saved record in the structure model and as a scene object
          // at the same point.
          structure.AddWall(StructureType::Wall, p, 90, WallType::NormalStone, WallType::NormalStone);
          engine::Object& wall = rt.CreateObject("Wall");
          wall.transform().set_position(p);
          below.push_back(&wall);
        }
      }
    }

    const VisualSettings& catalogue = *VisualSettings::I();
    std::vector<const VisualSettings::PropInfo*> kinds;
    for (const auto* list : {&catalogue.SittingPropInfos, &catalogue.TablePropInfos,
                             &catalogue.DecorationPropInfos, &catalogue.CarpetPropInfos}) {
      for (const auto& info : *list)
        kinds.push_back(&info);
    }
    // The fixed seed and plain remainders, instead of a library distribution, give the same
    // sequence with every standard library.
    std::mt19937 random(11u);
    for (int i = 0; i < kProps; ++i) {
      const auto& info = *kinds[random() % kinds.size()];
      PropState state;
      state.Id = tavern.HighestPropId++;
      state.PrefabId = info.PrefabId;
      state.PropType = info.PropType;
      // X runs from -16 to 15 and Y from -12 to 11, which is 32 x 24 = 768 positions. Props may
      // overlap or reach past the edge, so both cases are exercised.
      state.X = static_cast<int>(random() % 32) - 16;
      state.Y = static_cast<int>(random() % 24) - 12;
      // Spreads the props evenly: storeys 0 and 1 get 334 each, the other four 333.
      state.Level = i % kFloors;
      state.Width = info.Width;
      state.Height = info.Height;
      state.Rotation = static_cast<int>(random() % 4) * 90;
      tavern.AddNewPropState(state);
    }
  }
};

// The ids of one floor as the slot scan finds them.
void ReferenceIds(const GridController& grid, std::vector<int>& ids) {
  const int n = grid.TileCount();
  ids.assign(static_cast<std::size_t>(n), 0);
  // Returns the slot at a coordinate, or -1 when the grid has none there. A miss costs a full pass
  // over the floor's slots.
  auto slotOf = [&](int x, int y) {
    for (int i = 0; i < n; ++i) {
      const auto c = grid.TileCoordinates(i);
      if (c.x == x && c.y == y) return i;
    }
    return -1;
  };
  // Missing floors are marked before any prop is placed, because the prop loop below tests for
  // this mark.
  for (int i = 0; i < n; ++i) {
    if (!grid.TileHasFloor(i)) ids[static_cast<std::size_t>(i)] = TavernModel::NotAvailableForGroundId;
  }
  const VisualSettings& catalogue = *VisualSettings::I();
  const bool carpets = TemporaryModel::I()->GridMode == TemporaryModel::GridModeEnum::Carpets;
  for (const PropState& state : TavernModel::I()->PropStates) {
    const bool stairs = UtilExtensionMethods::IsStairs(state.PropType);
    // Stairs count on their own storey and the one above: stairs on level 2 occupy tiles on levels
    // 2 and 3.
    if (!(grid.level() == state.Level || (stairs && grid.level() == state.Level + 1))) continue;
    // Carpets and other props are never counted together; the current grid mode picks which of the
    // two is.
    if (catalogue.IsPlacedHigh(state.PrefabId) || carpets != catalogue.IsCarpet(state.PrefabId)) continue;
    for (int i = 0; i < state.WorldWidth(); ++i) {
      for (int j = 0; j < state.WorldHeight(); ++j) {
        const int slot = slotOf(state.X + i, state.Y + j);
        if (slot < 0) continue;
        int& id = ids[static_cast<std::size_t>(slot)];
        // Where stairs come up through a tile without floor, the tile keeps its mark instead of
        // becoming a conflict.
        if (stairs && grid.level() != state.Level && id == TavernModel::NotAvailableForGroundId) continue;
        // The first prop on a free tile writes its id and any later one turns it into -1, which
        // then stays: 0, then 41, then -1 for a second and a third prop. A prop on its own storey
        // over a missing floor also gives -1.
        id = id == 0 ? state.Id : -1;
      }
    }
  }
}

void UpdateIdsAllFloors(benchmark::State& state) {
  bench::Services services;
  Tavern tavern;
  std::vector<std::vector<int>> reference(kFloors);
  std::vector<double> ours, peer;
  bool checked = false;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    tavern.master->UpdateIds(false);
    auto t1 = std::chrono::steady_clock::now();
    for (int level = 0; level < kFloors; ++level)
      ReferenceIds(*tavern.grids[static_cast<std::size_t>(level)],
                   reference[static_cast<std::size_t>(level)]);
    auto t2 = std::chrono::steady_clock::now();
    if (!checked) {
      for (int level = 0; level < kFloors; ++level) {
        const GridController& grid = *tavern.grids[static_cast<std::size_t>(level)];
        // Two equally incomplete grids would still agree, so the tile count is checked separately
        // from the ids.
        if (grid.TileCount() != 768) state.SkipWithError("a storey lacks tiles");
        for (int i = 0; i < grid.TileCount(); ++i) {
          if (grid.TileId(i) != reference[static_cast<std::size_t>(level)][static_cast<std::size_t>(i)])
            state.SkipWithError("the index and the slot scan disagree");
        }
      }
      checked = true;
    }
    // The samples come from the three time stamps, so the check above is in neither of them,
    // though the benchmark's own iteration time includes it.
    ours.push_back(bench::Ms(t1 - t0));
    peer.push_back(bench::Ms(t2 - t1));
  }
  bench::ReportMedians(state, ours, peer);
}
BENCHMARK(UpdateIdsAllFloors)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
