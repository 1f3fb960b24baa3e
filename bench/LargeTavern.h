/*
 * Sets up the services, runtime and scenes that game code expects, and fills the single-instance
 * models with a big save that comes out the same each time. SceneServices resets the single
 * instances on its way out, so LargeTavern is to be called, and its result used, while such an
 * object lives. The save is computed from loop counters alone, with no random numbers, which keeps
 * runs comparable.
 */
#pragma once

// The large tavern the scene benchmarks share: the game's services installed over a temporary
// folder, and a save of 2,000 props on six walled and floored storeys.
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/io/DataFolders.h"
#include "engine/io/Prefs.h"
#include "engine/math/Random.h"
#include "engine/render/models/ModelLibrary.h"
#include "engine/ui/UiContext.h"
#include "game/core/AllSavableModels.h"
#include "game/core/GameServices.h"
#include "game/core/SingleInstances.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/shell/Scenes.h"

namespace bench {

// Not a multiple of the six storeys: 2,000 = 6 * 333 + 2, so the lowest two hold 334 props and the
// others 333.
inline constexpr int kProps = 2000;
inline constexpr int kStoreys = 6;

// Like Services (BenchServices.h), with a runtime, the interface, the models and the scenes.
class SceneServices {
 public:
  SceneServices() {
    std::random_device rd;
    // The random suffix keeps runs apart, so the destructor removes a folder that belongs to this
    // object.
    folders_.writable = std::filesystem::temp_directory_path() / ("brimwold-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(folders_.writable);
    folders_.readOnly = engine::DataFolders::ExecutableDir() / "data";
    prefs_ = std::make_unique<engine::Prefs>(folders_.writable / engine::Prefs::kFileName);
    ui_ = std::make_unique<engine::UiContext>(folders_.readOnly);
    services_.folders = folders_;
    services_.prefs = prefs_.get();
    services_.random = &random_;
    services_.ui = ui_.get();
    models_.LoadFolder(folders_.readOnly / "models");
    services_.models = &models_;
    services_.runtime = &runtime;
    GameServices::Install(&services_);
    RegisterScenes(runtime);
  }
  ~SceneServices() {
    // Ends the scene objects while the services, interface and single instances they may use still
    // exist. Without it the runtime would outlive ui_ and services_, which are declared after it
    // and so destroyed earlier.
    runtime.Shutdown();
    SingleInstances::ResetAll();
    GameServices::Install(nullptr);
    std::error_code ec;
    // The overload with an error code does not throw on a failed removal, which in a destructor
    // would end the program.
    std::filesystem::remove_all(folders_.writable, ec);
  }

  // Before the runtime, which shows the models to its end.
 private:
  engine::ModelLibrary models_;

 public:
  engine::Runtime runtime;

 private:
  engine::DataFolders folders_;
  std::unique_ptr<engine::Prefs> prefs_;
  std::unique_ptr<engine::UiContext> ui_;
  // A fixed seed, so that each run draws the same numbers.
  engine::Random random_{7u};
  GameServices services_;
};

// A new game with six storeys researched, walled round and floored over the whole buildable area
// (tile centres x -32 to -4, z -4 to 16), and 2,000 one-cell props spread evenly over the storeys.
inline AllSavableModels& LargeTavern() {
  AllSavableModels& root = AllSavableModels::NewGame(false);
  root.TutorialModel->IsFinished = true;
  using Research = TechTreeModel::TechTreeResearchType;
  for (Research floor :
       {Research::Floor2, Research::Floor3, Research::Floor4, Research::Floor5, Research::Floor6})
    TechTreeModel::I()->ResearchedTechs.push_back(floor);

  StructureModel& structure = *StructureModel::I();
  // Drops whatever the new game starts with, so that the counts are exactly those made below: 28
  // walls and 48 floor tiles a storey.
  structure.WallDataList.clear();
  structure.FloorDataList.clear();
  for (int level = 0; level < kStoreys; ++level) {
    const float y = 4.0f * static_cast<float>(level);
    for (int i = 0; i < 8; ++i) {
      // The outer edges of the floor: tiles are 4 wide, so centres from -4 to 16 reach from -6 to
      // 18. The side walls at x -34 and -2 follow in the same way.
      for (float z : {-6.0f, 18.0f}) {
        TavernData::WallData wall;
        wall.StructureType = TavernData::StructureType::Wall;
        wall.Position = engine::Vec3(-32.0f + 4.0f * static_cast<float>(i), y, z);
        wall.Level = level;
        structure.WallDataList.push_back(wall);
      }
    }
    for (int j = 0; j < 6; ++j) {
      for (float x : {-34.0f, -2.0f}) {
        TavernData::WallData wall;
        wall.StructureType = TavernData::StructureType::Wall;
        wall.Position = engine::Vec3(x, y, -4.0f + 4.0f * static_cast<float>(j));
        wall.Rotation = 90;
        wall.Level = level;
        structure.WallDataList.push_back(wall);
      }
    }
    for (int i = 0; i < 8; ++i) {
      for (int j = 0; j < 6; ++j) {
        TavernData::FloorData tile;
        tile.Position = engine::Vec3(-32.0f + 4.0f * static_cast<float>(i), y + 0.02f,
                                     -4.0f + 4.0f * static_cast<float>(j));
        tile.FloorType = TavernData::FloorType::Wood;
        structure.FloorDataList.push_back(tile);
      }
    }
  }

  TavernModel& tavern = *root.TavernModelBase;
  tavern.PropStates.clear();
  // Neighbouring props stand one cell apart, so a kind put in here has to fit a single cell.
  const int kinds[] = {3, 6, 1100, 1101, 1115};
  for (int i = 0; i < kProps; ++i) {
    const VisualSettings::PropInfo& info = VisualSettings::I()->GetPropInfo(kinds[i % 5]);
    // Six props in a row share a cell, one on each storey, before the next cell is used. Prop 1999
    // goes to storey 1 as number 333 there, which gives X = -16 + 13 = -3 and Y = -12 + 10 = -2.
    const int onStorey = i / kStoreys;
    PropState state;
    state.Id = tavern.HighestPropId++;
    state.PrefabId = info.PrefabId;
    state.PropType = info.PropType;
    state.X = -16 + onStorey % 32;
    state.Y = -12 + onStorey / 32;
    state.Level = i % kStoreys;
    state.Width = info.Width;
    state.Height = info.Height;
    state.Rotation = (i % 4) * 90;
    state.Color = info.DefaultColor;
    tavern.AddNewPropState(state);
  }
  return root;
}

}  // namespace bench
