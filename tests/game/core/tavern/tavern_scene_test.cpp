// The tavern scene of a new game, headless: the saved props stand where their tiles are.
#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "engine/core/EnumInfo.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/models/ModelLibrary.h"
#include "game/building/BuildingMaterials.h"
#include "game/building/GridController.h"
#include "game/building/MasterGridController.h"
#include "game/building/PropController.h"
#include "game/building/WallEditorController.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/TavernController.h"
#include "tests/support/SceneTestFixture.h"

namespace {

class TavernSceneTest : public testsupport::SceneTest {};

TEST_F(TavernSceneTest, ANewGamesStartingPropsStandApartInsideTheBuildableArea) {
  AllSavableModels::NewGame(false);
  runtime.LoadSceneNow(SceneIndices::Tavern);
  Frames(3);
  TavernController* tavern = TavernController::tavernController.get();
  ASSERT_NE(tavern, nullptr);
  ASSERT_NE(tavern->masterGridController.get(), nullptr);
  const GridController* ground = tavern->masterGridController->GetGrid(0);
  ASSERT_NE(ground, nullptr);
  ASSERT_GT(ground->TileCount(), 0);
  ASSERT_NE(tavern->modelLibrary, nullptr);

  float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  for (int slot = 0; slot < ground->TileCount(); ++slot) {
    const engine::Vec3& p = ground->TilePositionAt(slot);
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
  }

  EXPECT_TRUE(tavern->UnplacedPropIds.empty());
  ASSERT_EQ(tavern->InstantiatedPropsList.size(), TavernModel::I()->PropStates.size());
  ASSERT_EQ(tavern->InstantiatedPropsList.size(), 6u);
  std::set<std::tuple<float, float>> seen;
  for (const PropController* prop : tavern->InstantiatedPropsList) {
    const engine::Vec3 p = prop->transform().position();
    EXPECT_FALSE(p.x == 0.0f && p.z == 0.0f) << "prop " << prop->Id;
    EXPECT_GE(p.x, minX - 0.5f) << "prop " << prop->Id;
    EXPECT_LE(p.x, maxX + 0.5f) << "prop " << prop->Id;
    EXPECT_GE(p.z, minZ - 0.5f) << "prop " << prop->Id;
    EXPECT_LE(p.z, maxZ + 0.5f) << "prop " << prop->Id;
    EXPECT_TRUE(seen.emplace(p.x, p.z).second) << "prop " << prop->Id << " shares its place";
    const std::string& prefab = VisualSettings::I()->GetPropInfo(prop->PrefabId).Prefab;
    EXPECT_NE(tavern->modelLibrary->Find(prefab.substr(prefab.rfind('/') + 1)), nullptr)
        << "prop " << prop->Id << " has its model";
  }
}

// Warm sunlight under a blue sky by day, a weaker sun under a blue-violet sky at dusk, and at night the
// sun switched off under a dark sky, as the clock shows the hours.
TEST_F(TavernSceneTest, TheSunIsWarmByDayBlueVioletAtDuskAndDarkAtNight) {
  AllSavableModels::NewGame(false);
  runtime.LoadSceneNow(SceneIndices::Tavern);
  Frames(2);
  const engine::Light* sun = Named("Sun").GetComponent<engine::Light>();
  ASSERT_NE(sun, nullptr);
  const engine::Camera* camera = runtime.renderScene().mainCamera();
  ASSERT_NE(camera, nullptr);
  auto at = [&](float hour) {
    TimeModel::I()->DayTimer = (hour - 8.0f) / 16.0f * TimeModel::DayDuration;  // as the clock shows it
    Frame();
    return std::make_tuple(camera->backgroundColor(), sun->intensity(), sun->enabled());
  };
  const auto [morning, morningLight, morningOn] = at(9.0f);
  const auto [noon, noonLight, noonOn] = at(12.0f);
  const auto [dusk, duskLight, duskOn] = at(19.5f);
  const auto [night, nightLight, nightOn] = at(23.0f);
  EXPECT_GT(sun->color().r, sun->color().b) << "a warm sun";
  EXPECT_GT(noon.b, noon.r) << "a blue sky";
  EXPECT_GT(morningLight, 0.9f) << "the first hour of a business day is in daylight";
  EXPECT_TRUE(morningOn && noonOn && duskOn);
  EXPECT_GT(dusk.b, dusk.g);
  EXPECT_GT(dusk.r, dusk.g);
  EXPECT_GT(noonLight, duskLight);
  EXPECT_FALSE(nightOn) << "switched off, not left dim";
  EXPECT_LT(night.r + night.g + night.b, 0.5f * (dusk.r + dusk.g + dusk.b));
  EXPECT_EQ(runtime.renderScene().settings().fogColor, night) << "the fog is the sky's colour";
}

// On the thief date, with a barrel to steal at a bar the entrance leads to, the night is the thief's:
// it sets the next thief date 4 to 6 days on and ends in the next day like any other night.
TEST_F(TavernSceneTest, OnTheThiefDateTheThiefNightComesAndTheNextOneIsFourToSixDaysOn) {
  AllSavableModels::NewGame(false);
  TutorialModel::I()->IsFinished = true;
  runtime.LoadSceneNow(SceneIndices::Tavern);
  Frames(3);
  TavernController* tavern = TavernController::tavernController.get();
  ASSERT_NE(tavern, nullptr);
  // A bought single barrel is what a thief takes.
  DrinksModel& drinks = *DrinksModel::I();
  ASSERT_FALSE(drinks.BarInfos.empty());
  const DrinkType beer[] = {DrinkType::Beer};
  ASSERT_TRUE(drinks.InstallBarrel(drinks.BarInfos[0].Id, 1, beer, 20));
  ASSERT_GE(drinks.GetBarWithStealableBarrels(), 0);
  std::set<int> gaps;
  for (int night = 0; night < 24; ++night) {
    TimeModel& time = *TimeModel::I();
    const int date = time.CurrentDateId;
    TavernModel::I()->DateIdWhenThiefAppears = date - (night % 2);  // on the date, or one night past it
    tavern->OnStartNewDayClicked();
    // Skipped as it fades out, before any thief comes, so that the barrel stays for the next night.
    tavern->SkipThiefSequence();
    const int next = TavernModel::I()->DateIdWhenThiefAppears;
    ASSERT_TRUE(next >= date + 4 && next <= date + 6) << "night " << night << ": " << next - date;
    gaps.insert(next - date);
    ASSERT_TRUE(RunUntil([&] { return TimeModel::I()->CurrentDateId == date + 1; }))
        << "the thief night ends in the next day";
    Frames(40);  // the fade back in
  }
  EXPECT_EQ(gaps, (std::set<int>{4, 5, 6}));
}

// The props the catalogue gives a colour show it on their model's chosen-colour parts, from the save
// and when the player picks another; the others cannot be recoloured.
TEST_F(TavernSceneTest, ARecolourableSavedPropShowsItsColourAndTakesANewOne) {
  AllSavableModels::NewGame(false);
  for (PropState& state : TavernModel::I()->PropStates) {
    if (VisualSettings::I()->GetPropInfo(state.PrefabId).DefaultColor != FurnitureColor::None)
      state.Color = FurnitureColor::Red;
  }
  runtime.LoadSceneNow(SceneIndices::Tavern);
  Frames(2);
  TavernController* tavern = TavernController::tavernController.get();
  ASSERT_NE(tavern, nullptr);
  ASSERT_NE(tavern->modelLibrary, nullptr);
  int recolourable = 0;
  for (PropController* prop : tavern->InstantiatedPropsList) {
    const VisualSettings::PropInfo& info = VisualSettings::I()->GetPropInfo(prop->PrefabId);
    const PropState* state = TavernModel::I()->GetPropState(prop->Id);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(prop->CanChangeColor(), info.DefaultColor != FurnitureColor::None) << info.Prefab;
    if (!prop->CanChangeColor()) continue;
    ++recolourable;
    const std::string model = info.Prefab.substr(info.Prefab.rfind('/') + 1);
    const engine::MeshRenderer* body = prop->BodyRenderer();
    ASSERT_NE(body, nullptr);
    auto built = [&](FurnitureColor c) {
      return tavern->modelLibrary->Meshes(model, BuildingMaterials::FurnitureColorValue(c)).body;
    };
    const auto saved = body->sharedMesh();
    EXPECT_EQ(saved, built(state->Color)) << info.Prefab << " shows its saved colour";
    const FurnitureColor other =
        state->Color == FurnitureColor::Blue ? FurnitureColor::Green : FurnitureColor::Blue;
    tavern->ChangePropColor(prop->Id, other);
    EXPECT_EQ(body->sharedMesh(), built(other)) << info.Prefab;
    EXPECT_NE(body->sharedMesh(), saved) << info.Prefab;
    EXPECT_EQ(TavernModel::I()->GetPropState(prop->Id)->Color, other);
  }
  EXPECT_GT(recolourable, 0) << "a new game has a prop the player may recolour";
}

// Props of one catalogue entry saved in different colours each show their own, the uncoloured ones the
// model's default, whichever colour the entry's first prop was built in.
TEST_F(TavernSceneTest, SavedPropsOfOneEntryEachShowTheirOwnColour) {
  AllSavableModels::NewGame(false);
  const FurnitureColor cycle[] = {FurnitureColor::Red, FurnitureColor::None, FurnitureColor::Blue,
                                  FurnitureColor::Red, FurnitureColor::Green};
  std::map<int, std::set<FurnitureColor>> colours;
  std::size_t next = 0;
  for (PropState& state : TavernModel::I()->PropStates) {
    if (VisualSettings::I()->GetPropInfo(state.PrefabId).DefaultColor == FurnitureColor::None) continue;
    state.Color = cycle[next++ % std::size(cycle)];
    colours[state.PrefabId].insert(state.Color);
  }
  ASSERT_TRUE(std::any_of(colours.begin(), colours.end(), [](const auto& entry) {
    return entry.second.size() > 1;
  })) << "a new game has two props of one recolourable entry";
  runtime.LoadSceneNow(SceneIndices::Tavern);
  Frames(2);
  TavernController* tavern = TavernController::tavernController.get();
  ASSERT_NE(tavern, nullptr);
  ASSERT_NE(tavern->modelLibrary, nullptr);
  for (PropController* prop : tavern->InstantiatedPropsList) {
    const VisualSettings::PropInfo& info = VisualSettings::I()->GetPropInfo(prop->PrefabId);
    if (info.DefaultColor == FurnitureColor::None) continue;
    const PropState* state = TavernModel::I()->GetPropState(prop->Id);
    ASSERT_NE(state, nullptr);
    const std::string model = info.Prefab.substr(info.Prefab.rfind('/') + 1);
    const engine::MeshRenderer* body = prop->BodyRenderer();
    ASSERT_NE(body, nullptr);
    const auto expected =
        state->Color == FurnitureColor::None
            ? tavern->modelLibrary->Meshes(model).body
            : tavern->modelLibrary->Meshes(model, BuildingMaterials::FurnitureColorValue(state->Color)).body;
    EXPECT_EQ(body->sharedMesh(), expected) << info.Prefab << " in " << engine::EnumName(state->Color);
  }
}

// Floors may be laid on any square of the buildable area: none of its squares may lie on tufted
// grass, whose tufts stand higher than a floor tile, or on the road.
TEST_F(TavernSceneTest, TheBuildableAreaLiesOnPlainGroundAndTheRoadOutsideIt) {
  AllSavableModels::NewGame(false);
  runtime.LoadSceneNow(SceneIndices::Tavern);
  Frames(2);
  TavernController* tavern = TavernController::tavernController.get();
  ASSERT_NE(tavern, nullptr);
  const WallEditorController* editor = tavern->wallEditor.get();
  ASSERT_NE(editor, nullptr);
  std::map<std::string, std::vector<engine::Bounds>> lot;
  for (const engine::Transform* strip : Named("Lot").transform().children()) {
    if (const auto* r = strip->object().GetComponent<engine::MeshRenderer>())
      lot[strip->object().name()].push_back(r->bounds());
  }
  ASSERT_FALSE(lot["groundPlain"].empty());
  ASSERT_FALSE(lot["road"].empty());
  const auto covered = [&](const std::string& name, float x, float z) {
    return std::any_of(lot[name].begin(), lot[name].end(), [&](const engine::Bounds& b) {
      return x > b.min().x && x < b.max().x && z > b.min().z && z < b.max().z;
    });
  };
  int squares = 0;
  for (float x = editor->MinX; x <= editor->MaxX + 0.1f; x += 4.0f) {
    for (float z = editor->MinZ; z <= editor->MaxZ + 0.1f; z += 4.0f) {
      ++squares;
      EXPECT_TRUE(covered("groundPlain", x, z)) << x << ", " << z;
      EXPECT_FALSE(covered("groundTile", x, z)) << x << ", " << z;
      EXPECT_FALSE(covered("road", x, z)) << x << ", " << z;
    }
  }
  EXPECT_EQ(squares, editor->Size.x * editor->Size.y);
}

}  // namespace
