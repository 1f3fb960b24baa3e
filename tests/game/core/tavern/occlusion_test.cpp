// What the floors above hide of the storeys below: a three-storey tavern, walled and floored over
// its whole area, with holes in the floor tiles and stairs cutting a tile, viewed as the player
// changes floors with the floor keys. The camera stands above the area's middle, so a sample point
// sees it through the tile nearly straight above it and, from one storey lower, a few units off.

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/building/DynamicOcclusion.h"
#include "game/building/WallEditorController.h"
#include "game/core/StructureModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/tavern/TavernCustomerScene.h"
#include "tests/game/core/tavern/TavernClickFixture.h"
#include "tests/support/StoreysBuilder.h"

namespace {

using engine::KeyCode;
using engine::Vec3;

// Tile (i, j) of the 8 x 6 area spans x -34 + 4i .. -30 + 4i and z -6 + 4j .. -2 + 4j.
struct Tile {
  int level, i, j;
};
// Holes in the tiles above the cases below: floor 2 above the plant, above the bar's side midpoint
// and above the ground-floor plant's line of sight; floor 1 above both ground-floor plants.
const std::vector<Tile> kHoles = {{2, 6, 4}, {2, 2, 3}, {2, 6, 2}, {1, 7, 2}, {1, 0, 4}};

struct PlacedProp {
  const char* name;
  int prefabId, x, y, level, rotation;
  // Shown when viewing floor 2, floor 1 and floor 0.
  bool shownFrom2, shownFrom1, shownFrom0;
};
constexpr int kPlant = 1100, kBar = 25, kStairs = 26;
const std::vector<PlacedProp> kProps = {
    {"plant under a full tile", kPlant, 4, -7, 1, 0, false, true, true},
    {"plant under a hole", kPlant, 8, 5, 1, 0, true, true, true},
    {"plant beside stairs, under the tile they cut", kPlant, -10, -6, 1, 0, true, true, true},
    // 11 along x: every corner lies under full tiles, the near side's midpoint under the hole.
    {"long bar with one side midpoint under a hole", kBar, -10, 2, 1, 90, true, true, true},
    {"ground-floor plant under holes in both floors", kPlant, 12, -3, 0, 0, true, true, true},
    {"ground-floor plant under a hole in floor 1 only", kPlant, -16, 5, 0, 0, false, true, true},
    {"ground-floor plant under full tiles", kPlant, -4, 5, 0, 0, false, false, true},
    {"stairs", kStairs, -13, -8, 1, 0, true, true, true},
};

void BuildThreeStoreys() {
  testsupport::WallAndFloorStoreys(3, 6, [](int level, int i, int j) {
    for (const Tile& h : kHoles)
      if (h.level == level && h.i == i && h.j == j) return true;
    return false;
  });
  for (const PlacedProp& p : kProps)
    testsupport::PlaceSavedProp(p.prefabId, p.x, p.y, p.level, p.rotation);
}

class OcclusionTest : public clicks::TavernClickTest {
 protected:
  void SetUp() override {
    StartClickableTavern(BuildThreeStoreys);
    ASSERT_TRUE(tavern->UnplacedPropIds.empty());
    occlusion = DynamicOcclusion::I;
    ASSERT_NE(occlusion, nullptr);
    // The placed cases are the last props of the save, in their order.
    const auto& states = TavernModel::I()->PropStates;
    ASSERT_GE(states.size(), kProps.size());
    for (std::size_t k = 0; k < kProps.size(); ++k) {
      PropController* prop = tavern->GetPropController(states[states.size() - kProps.size() + k].Id);
      ASSERT_NE(prop, nullptr) << kProps[k].name;
      props.push_back(prop);
    }
  }

  // The floor keys, as a player presses them, until the floor is the one asked for and the camera has
  // reached it.
  void ViewFloor(int level) {
    for (int i = 0; i < 4 && TemporaryModel::I()->CurrentLevel != level; ++i) {
      TapKey(TemporaryModel::I()->CurrentLevel < level ? KeyCode::PageUp : KeyCode::PageDown);
      RunUntil([&] { return !tavern->tavernCameraController->levelChangeCameraAnim.running(); }, 240);
      Frames(2);
    }
    ASSERT_EQ(TemporaryModel::I()->CurrentLevel, level);
  }

  engine::Object& Camera() const { return camera->object(); }

  DynamicOcclusion* occlusion = nullptr;
  std::vector<PropController*> props;
};

TEST_F(OcclusionTest, PropsBelowTheViewedFloorShowOnlyWhereTheCameraSeesThemPastTheTiles) {
  for (int level : {2, 1, 0, 2}) {
    ViewFloor(level);
    for (std::size_t k = 0; k < kProps.size(); ++k) {
      const PlacedProp& c = kProps[k];
      const bool expected = level == 2 ? c.shownFrom2 : level == 1 ? c.shownFrom1 : c.shownFrom0;
      EXPECT_EQ(props[k]->object().activeSelf(), expected) << c.name << ", viewed from floor " << level;
    }
  }
  // Nothing of the new game's own room on the ground floor is seen past floor 1's full tiles.
  ViewFloor(1);
  for (PropController* prop : tavern->InstantiatedPropsList) {
    const PropState* state = TavernModel::I()->GetPropState(prop->Id);
    if (state && state->Level == 0 && state->Id <= 6) {
      EXPECT_FALSE(prop->object().activeSelf()) << prop->Id;
    }
  }
}

TEST_F(OcclusionTest, OnlyMovingTheCameraOrChangingFloorsLooksAtThePropsAgain) {
  ViewFloor(2);
  Frames(5);
  const int before = occlusion->Evaluations();
  const Vec3 at = Camera().transform().position();
  // A turn on the spot and a drift below the threshold.
  Camera().transform().set_rotation(Camera().transform().rotation() *
                                    engine::Quaternion::Euler(Vec3(0.0f, 25.0f, 0.0f)));
  Frames(3);
  Camera().transform().set_position(at + Vec3(0.06f, 0.0f, 0.0f));
  Frames(3);
  EXPECT_EQ(occlusion->Evaluations(), before);
  EXPECT_FALSE(props[0]->object().activeSelf());

  Camera().transform().set_position(at + Vec3(0.3f, 0.0f, 0.0f));
  Frame();
  EXPECT_EQ(occlusion->Evaluations(), before + 1) << "a move of 0.1 or more";

  const int beforeChange = occlusion->Evaluations();
  TapKey(KeyCode::PageDown);
  EXPECT_GT(occlusion->Evaluations(), beforeChange) << "a floor change is always looked at";
  EXPECT_TRUE(props[0]->object().activeSelf());
}

TEST_F(OcclusionTest, PeopleBelowTheViewedFloorAreSeenThroughTheSameHoles) {
  ViewFloor(2);
  const TavernCustomerScene* scene = tavern->object().GetComponent<TavernCustomerScene>();
  ASSERT_NE(scene, nullptr);
  struct Person {
    const char* name;
    Vec3 position;
    bool visible;
  };
  const Person people[] = {
      {"on floor 1 under full tiles", Vec3(-12.5f, 4.0f, -0.5f), false},
      {"on floor 1 under a hole", Vec3(-8.5f, 4.0f, 11.5f), true},
      {"on floor 1 under the stair cut", Vec3(-26.5f, 4.0f, 0.5f), true},
      {"on the ground floor under holes in both floors", Vec3(-4.5f, 0.0f, 3.5f), true},
      {"on the ground floor under full tiles", Vec3(-20.5f, 0.0f, 11.5f), false},
      {"on the viewed floor", Vec3(-12.5f, 8.0f, -0.5f), true},
  };
  for (const Person& p : people)
    EXPECT_EQ(scene->IsPersonVisibleFromFloorTiles(p.position), p.visible) << p.name;
}

TEST_F(OcclusionTest, AnEmployeeUnderFullTilesIsHiddenFromAboveAndShownOnTheGroundFloor) {
  StaffBase* bartender = Hire(StaffType::Bartender);
  ASSERT_NE(bartender, nullptr);
  ASSERT_TRUE(UntilWalked([&] { return !bartender->IsNewHire; }));
  ASSERT_TRUE(bartender->root);
  ViewFloor(2);
  Frames(2);
  EXPECT_FALSE(bartender->root->activeSelf()) << "at the bar under floor 1's tiles";
  ViewFloor(0);
  Frames(2);
  EXPECT_TRUE(bartender->root->activeSelf());
}

TEST_F(OcclusionTest, LeavingTheSceneDropsTheInstanceAndItsRebuild) {
  StructureModel* structure = StructureModel::I();
  runtime.LoadSceneNow(SceneIndices::MainMenu);
  Frames(2);
  EXPECT_EQ(DynamicOcclusion::I, nullptr);
  // A structure update after the scene has gone reaches no rebuild.
  structure->OnStructureUpdated.Invoke();
}

// ---- Bad input ------------------------------------------------------------------------------------

TEST_F(OcclusionTest, ACameraLevelWithThePointOrNanPositionsFindNoFloor) {
  ViewFloor(2);
  const WallEditorController& editor = *tavern->wallEditor;
  // Under floor 2's full tile (3, 1).
  const float x = editor.MinX + 12.0f, z = editor.MinZ + 4.0f;
  occlusion->cameraX = x, occlusion->cameraY = 30.0f, occlusion->cameraZ = z;
  ASSERT_FALSE(occlusion->IsVisible(x, 5.0f, z, 8.0f));
  occlusion->cameraY = 5.0f;
  EXPECT_TRUE(occlusion->IsVisible(x, 5.0f, z, 8.0f)) << "level with the point";
  occlusion->cameraY = 30.0f;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(occlusion->IsVisible(nan, 5.0f, z, 8.0f));
  EXPECT_TRUE(occlusion->IsVisible(x, nan, z, 8.0f));
  EXPECT_TRUE(occlusion->IsVisible(x, 5.0f, nan, 8.0f));
  EXPECT_TRUE(occlusion->IsPersonVisibleFromFloorTiles(nan, nan, nan));
  // Storeys above the sixth have no tiles.
  EXPECT_FALSE(occlusion->IsVisible(x, 5.0f, z, 1000.0f)) << "floor 2 still counts";
  EXPECT_TRUE(occlusion->IsVisible(x, 25.0f, z, 1000.0f));

  // A prop moved to no position is shown, not left hidden.
  props[0]->transform().set_position(Vec3(nan, 4.0f, nan));
  Camera().transform().set_position(Camera().transform().position() + Vec3(1.0f, 0.0f, 0.0f));
  Frame();
  EXPECT_TRUE(props[0]->object().activeSelf());
}

TEST_F(OcclusionTest, CrossingsPastAnEdgeOfTheGridFindNoFloorOnEitherAxis) {
  ViewFloor(2);
  const WallEditorController& editor = *tavern->wallEditor;
  // Straight above each point, so that the crossing is the point itself. Offsets of 400 units along
  // x would land on the first tile of the next row, along z on the first tiles of the next storey,
  // and -400 along x on the row before: tiles that are all full on floors 1 and 2.
  struct Case {
    const char* name;
    float dx, dz;
  };
  const Case cases[] = {
      {"x 400 past the grid", 400.0f, 4.0f},
      {"x 400 before the grid", -400.0f, 8.0f},
      {"z 400 past the grid", 4.0f, 400.0f},
  };
  for (const Case& c : cases) {
    const float x = editor.MinX + c.dx, z = editor.MinZ + c.dz;
    occlusion->cameraX = x, occlusion->cameraY = 30.0f, occlusion->cameraZ = z;
    EXPECT_TRUE(occlusion->IsVisible(x, 1.0f, z, 8.0f)) << c.name;
  }
  ASSERT_TRUE(occlusion->HasFullTileAt(1, editor.MinX, editor.MinZ + 4.0f)) << "the tile it would alias";
}

TEST_F(OcclusionTest, TilesBeyondTheGridAreLeftOutOfItNotFoldedOntoOtherCells) {
  WallEditorController& editor = *tavern->wallEditor;
  ASSERT_TRUE(occlusion->HasFullTileAt(0, editor.MinX, editor.MinZ + 4.0f));
  // The same tiles seen from a minimum corner 400 units away along x, then along z.
  for (Vec3 shift : {Vec3(400.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 400.0f)}) {
    editor.MinX -= shift.x, editor.MinZ -= shift.z;
    occlusion->FillIsTile();
    int full = 0;
    for (int storey = 0; storey < DynamicOcclusion::StoreyCount; ++storey)
      for (int i = 0; i < 25; ++i)
        for (int j = 0; j < 25; ++j)
          full += occlusion->HasFullTileAt(storey, editor.MinX + 4.0f * i, editor.MinZ + 4.0f * j) ? 1 : 0;
    EXPECT_EQ(full, 0) << "shifted by " << shift.x << ", " << shift.z;
    editor.MinX += shift.x, editor.MinZ += shift.z;
  }
}

TEST_F(OcclusionTest, APropWithoutASavedStateIsLeftAsItIsWithOneLogLine) {
  ViewFloor(2);
  auto& states = TavernModel::I()->PropStates;
  const int id = props[0]->Id;
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].Id == id) {
      TavernModel::I()->RemovePropState(static_cast<int>(i));
      break;
    }
  }
  ASSERT_EQ(TavernModel::I()->GetPropState(id), nullptr);
  engine::LogCapture log;
  ViewFloor(1);
  ViewFloor(2);
  std::size_t lines = 0;
  for (const engine::LogRecord& r : log.records())
    lines += r.message.find("prop " + std::to_string(id) + " has no saved state") != std::string::npos;
  EXPECT_EQ(lines, 1u);
  EXPECT_TRUE(props[1]->object().activeSelf()) << "the others are still looked at";
  EXPECT_FALSE(props[6]->object().activeSelf()) << "the others are still looked at";
}

}  // namespace
