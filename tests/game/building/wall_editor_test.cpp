// The wall editor in the tavern scene of a new game, driven by a scripted pointer over the ground.
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBatch.h"
#include "engine/render/RenderScene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/building/BuildModeIconsController.h"
#include "game/building/BuildableAreaController.h"
#include "game/building/MasterGridController.h"
#include "game/building/PlacementGeometry.h"
#include "game/building/SittingProp.h"
#include "game/building/StructureShopController.h"
#include "game/building/TableProp.h"
#include "game/building/WallEditorController.h"
#include "game/core/AllSavableModels.h"
#include "game/core/Economy.h"
#include "game/core/LocalizationModel.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/TavernBuildingScene.h"
#include "game/core/tavern/TavernController.h"
#include "game/publisher/ButtonPanel.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/SmallPopups.h"
#include "tests/support/SceneTestFixture.h"

namespace {

using engine::Vec3;
using Mode = WallEditorController::Mode;
using TavernData::FloorType;
using TavernData::StructureType;
using TavernData::WallType;

// Runs the editor in the loaded scene but replaces its pointer source: a test fills in `pointer`,
// steps a frame and then reads the model, the built objects or the money. Load has to come first
// in a test, because it sets the editor and model that the other helpers use.
class WallEditorTest : public testsupport::SceneTest {
 protected:
  // Storeys researched before the scene loads.
  void Load(int extraStoreys = 0, bool tutorialFinished = true) {
    // The new game comes first so that the researched storeys, the tutorial flag and whatever
    // `furnish` adds land in its models. The scene is loaded after all of them, since it builds
    // the tavern from those models.
    AllSavableModels::NewGame(false);
    // Two entries, so extraStoreys may be 0, 1 or 2; a larger number would read past the array.
    const TechTreeResearchType floors[] = {TechTreeResearchType::Floor2, TechTreeResearchType::Floor3};
    for (int i = 0; i < extraStoreys; ++i)
      TechTreeModel::I()->ResearchedTechs.push_back(floors[i]);
    TutorialModel::I()->IsFinished = tutorialFinished;
    // Most tests leave this function empty, and calling an empty std::function throws, hence the
    // check.
    if (furnish) furnish();
    runtime.LoadSceneNow(SceneIndices::Tavern);
    Frames(2);
    tavern = TavernController::tavernController.get();
    ASSERT_NE(tavern, nullptr);
    editor = runtime.FindObjectOfType<WallEditorController>();
    ASSERT_NE(editor, nullptr);
    // The lambda returns the fixture's `pointer` as it stands at the moment of the call, so a
    // change made between two frames is what the editor reads next. Setting IsInBuildMode by hand
    // replaces the walk through the build button.
    editor->readPointer = [this] { return pointer; };
    editor->IsInBuildMode = true;
    model = StructureModel::I();
  }

  // Money is set through the same call the game uses to change it, as a difference: with 300 in
  // hand, SetMoney(1000) books +700, and SetMoney(100) books -200.
  void SetMoney(int amount) {
    TavernModel& t = *TavernModel::I();
    t.ChangeMoney(amount - t.GetMoney(), TavernData::SummaryItem::None);
  }

  // The pointer over a ground point of the viewed storey, the camera high above the road.
  void Aim(const Vec3& ground) {
    // The height comes from the viewed storey and not from the argument: -0.5 on the ground floor
    // and 3.5 on storey 1, the height the ground collider is expected to have there. The ray does
    // go through the argument's own y, so tests on storey 1 pass points with y = 4.
    pointer.worldPos = Vec3(ground.x, 4.0f * TemporaryModel::I()->CurrentLevel - 0.5f, ground.z);
    const Vec3 camera(ground.x, ground.y + 20.0f, ground.z + 25.0f);
    pointer.ray = engine::Ray(camera, ground - camera);
  }
  // Aims at the middle of a segment, from the side the camera stands on (+z, or +x for segments
  // along z).
  void AimAtSegment(const Vec3& mid, int rotation) {
    // For the segment at (-16, 0, -6) with rotation 0 the target is (-16, 1.5, -6), partway up the
    // wall, and the camera stands at (-16, 7.5, 6). The ray therefore meets the face towards +z
    // before the one behind it. For a segment along z the same offset is taken along x.
    const Vec3 target = mid + Vec3(0.0f, 1.5f, 0.0f);
    const Vec3 camera = target + (rotation == 0 ? Vec3(0.0f, 6.0f, 12.0f) : Vec3(12.0f, 6.0f, 0.0f));
    pointer.worldPos = mid;
    pointer.ray = engine::Ray(camera, target - camera);
  }
  // wentDown lasts for exactly one frame, while isPressed and allowDrag stay set until Release.
  // Later frames with the button held are then a drag and not a fresh press.
  void Press() {
    pointer.allowDrag = true;
    pointer.wentDown = true;
    pointer.isPressed = true;
    Frame();
    pointer.wentDown = false;
  }
  void Hold() { Frame(); }
  // The first frame carries the release with allowDrag still set, so the editor can finish the
  // drag it began. The second frame has every flag cleared and leaves the editor idle before the
  // test looks at the result.
  void Release() {
    pointer.isPressed = false;
    pointer.wentUp = true;
    Frame();
    pointer.wentUp = false;
    pointer.allowDrag = false;
    Frame();
  }
  // A drag along ground points, one frame at each.
  void Drag(std::initializer_list<Vec3> points) {
    // At least one point is needed, as the first is read without a check. A single point makes a
    // click: one frame pressed and the two frames of Release. Each further point adds one held
    // frame, and the release happens over the last point.
    auto it = points.begin();
    Aim(*it);
    Press();
    for (++it; it != points.end(); ++it) {
      Aim(*it);
      Hold();
    }
    Release();
  }

  // Counts the records of one kind on all storeys together, from the model and not from the built
  // objects.
  int CountWalls(StructureType kind) const {
    return static_cast<int>(
        std::count_if(model->WallDataList.begin(), model->WallDataList.end(),
                      [&](const TavernData::WallData& w) { return w.StructureType == kind; }));
  }
  // Finds a built segment by its middle, with 0.01 of slack for rounding. Null means that no
  // segment of that storey stands there.
  engine::Object* SegmentAt(const Vec3& p, int level = 0) const {
    for (engine::Object* s : editor->GetBuiltWallsAtLevel(level)) {
      if (StructureModel::AreClose(s->transform().position(), p, 0.01f)) return s;
    }
    return nullptr;
  }
  // Looks on the ground floor only. A missing segment gives an empty name, so a comparison fails
  // with a readable message instead of following a null pointer. Index 1 shows the paint stored as
  // WallType0 and index 2 the one stored as WallType1.
  std::string FaceName(const Vec3& p, int index) const {
    engine::Object* s = SegmentAt(p);
    return s ? WallEditorController::Face(*s, index)->name() : "";
  }
  // With no popup opener around, the count is zero.
  int OpenPopups() const { return PopupOpener::I ? PopupOpener::I->NumberOfPopups() : 0; }
  std::string MessageText() const {
    // Takes the first message popup that has a label; an empty string means there is none.
    for (MessagePopup* popup : runtime.FindObjectsOfType<MessagePopup>()) {
      if (popup->messageLabel) return popup->messageLabel->text();
    }
    return "";
  }
  // OnLevelChanged is told the storey being left, so the new one has to be in TemporaryModel
  // before the call. The frame afterwards lets the change reach the scene.
  void ViewStorey(int level) {
    const int previous = TemporaryModel::I()->CurrentLevel;
    TemporaryModel::I()->CurrentLevel = level;
    editor->OnLevelChanged(previous, false);
    Frame();
  }

  // Adds to the new game's save before the scene loads.
  std::function<void()> furnish;
  // Null until Load has run.
  TavernController* tavern = nullptr;
  WallEditorController* editor = nullptr;
  StructureModel* model = nullptr;
  WallEditorController::Pointer pointer;
};

// The eleven segments are 3 + 4 + 4 and enclose 4 by 3 tiles, which gives the twelve floors. The
// side x = -26 is left open, and several tests below build there.
TEST_F(WallEditorTest, TheStartingRoomIsBuiltFromTheModelWithItsPillarsAndTheGroundTiles) {
  Load();
  EXPECT_EQ(editor->GetBuiltWallsAtLevel(0).size(), 11u);
  EXPECT_EQ(editor->GetBuiltFloorsAtLevel(0).size(), 12u);
  // Two walls of three on the side x = -10, four and four on z = +-6: corners shared.
  EXPECT_EQ(editor->GetBuiltPillarsAtLevel(0).size(), 4u + 5u + 5u - 2u);
  // Tile centres lie 4 apart, from -32 to -4 in x and from -4 to 16 in z: 8 columns by 6 rows make
  // 48 tiles. Nodes are the tile corners, one more each way, so 9 by 7.
  EXPECT_EQ(editor->Tiles().size(), 48u);
  EXPECT_EQ(editor->Nodes().size(), 9u * 7u);
  EXPECT_FLOAT_EQ(editor->MinX, -32.0f);
  EXPECT_FLOAT_EQ(editor->MaxX, -4.0f);
  EXPECT_FLOAT_EQ(editor->MinZ, -4.0f);
  EXPECT_FLOAT_EQ(editor->MaxZ, 16.0f);
  for (engine::Object* segment : editor->GetBuiltWallsAtLevel(0)) {
    EXPECT_EQ(segment->tag(), "Wall");
    EXPECT_EQ(WallEditorController::Face(*segment, 1)->name(), "wallFaceNormalStone");
    EXPECT_EQ(WallEditorController::Face(*segment, 2)->name(), "wallFaceNormalStone");
  }
  for (engine::Object* pillar : editor->GetBuiltPillarsAtLevel(0))
    EXPECT_EQ(pillar->tag(), "Pillar");
  // The path finder and the placement tests see the walls as boxes 0.38 thick.
  const auto boxes = editor->GetAllWallBounds(0);
  ASSERT_EQ(boxes.size(), 11u);
  // The first segment belongs to the side x = -10 and runs along z, so its box is thin in x and a
  // whole segment, 4, long in z.
  EXPECT_NEAR(boxes[0].size().x, 0.38f, 1e-4f);
  EXPECT_NEAR(boxes[0].size().z, 4.0f, 1e-4f);
}

// The line from z = -6 to z = 6 holds three segments of length 4 with their middles at -4, 0 and
// 4, which takes the count from 11 to 14. The end corners already have pillars from the side
// walls, so only z = -2 and z = 2 gain new ones. The sound is counted once for each segment
// bought.
TEST_F(WallEditorTest, DraggingAlongTheOpenSideBuildsThreePaidWallsWithPillars) {
  Load();
  SetMoney(1000);
  editor->SelectMode(Mode::WallsAdd, StructureType::Wall);
  Drag({Vec3(-26, 0, -6), Vec3(-26, 0, -2), Vec3(-26, 0, 2), Vec3(-26, 0, 6)});
  EXPECT_EQ(CountWalls(StructureType::Wall), 14);
  EXPECT_EQ(TavernModel::I()->GetMoney(), 1000 - 3 * Economy::WallCost);
  for (float z : {-4.0f, 0.0f, 4.0f}) {
    const TavernData::WallData* w = model->GetWallData(Vec3(-26, 0, z));
    ASSERT_NE(w, nullptr) << z;
    EXPECT_EQ(w->Rotation, 90);
    EXPECT_EQ(w->WallType0, WallType::NormalStone);
  }
  EXPECT_EQ(editor->GetBuiltPillarsAtLevel(0).size(), 12u + 2u);
  EXPECT_EQ(editor->soundsPlayed[static_cast<int>(WallEditorController::Sound::WallBuy)], 3);
}

// The drag goes from (-34, 10) straight to (-26, 18) in one step. The editor fills the path with
// whole segments: two along z = 10 up to x = -26, then two along x = -26 up to z = 18. The corner
// checked at the end, (-26, 10), is where the path turns.
TEST_F(WallEditorTest, ADiagonalDragBuildsAlongXFirstThenAlongZ) {
  Load();
  SetMoney(1000);
  editor->SelectMode(Mode::WallsAdd, StructureType::FenceWooden);
  Drag({Vec3(-34, 0, 10), Vec3(-26, 0, 18)});
  for (const Vec3& p : {Vec3(-32, 0, 10), Vec3(-28, 0, 10), Vec3(-26, 0, 12), Vec3(-26, 0, 16)}) {
    const TavernData::WallData* w = model->GetWallData(p);
    ASSERT_NE(w, nullptr) << p.x << " " << p.z;
    EXPECT_EQ(w->StructureType, StructureType::FenceWooden);
  }
  EXPECT_EQ(CountWalls(StructureType::FenceWooden), 4);
  // Fences alone: thin short wooden pillars, not found by the pillar props.
  engine::Object* corner = nullptr;
  // Pillars are looked up by position, because nothing here promises the order in which they are
  // listed.
  for (engine::Object* p : editor->GetBuiltPillarsAtLevel(0)) {
    if (StructureModel::AreClose(p->transform().position(), Vec3(-26, 0, 10), 0.01f)) corner = p;
  }
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->tag(), "ShortPillar");
  EXPECT_EQ(corner->name(), "shortThinWoodenPillar");
}

// From x = -34 to x = -14 there are five segments. The first two use up the money down to the
// spare 10, and the other three cannot be paid for. One popup is expected for the whole drag, not
// one for each segment that failed.
TEST_F(WallEditorTest, MoneyForTwoSegmentsBuildsTwoAndOpensOnePopup) {
  Load();
  SetMoney(2 * Economy::WallCost + 10);
  editor->SelectMode(Mode::WallsAdd, StructureType::Wall);
  Drag({Vec3(-34, 0, 14), Vec3(-14, 0, 14)});
  EXPECT_EQ(CountWalls(StructureType::Wall), 13);
  EXPECT_EQ(TavernModel::I()->GetMoney(), 10);
  EXPECT_EQ(OpenPopups(), 1);
}

TEST_F(WallEditorTest, AWallIsNotBuiltThroughAProp) {
  Load();
  SetMoney(1000);
  // The new game's first prop serves as the obstacle, so the test depends on a new game having at
  // least one.
  const PropState& table = TavernModel::I()->PropStates.front();
  const Vec3 centre = tavern->GetPropWorldPos(table);
  // The edge line x = 4k + 2 nearest the prop's centre, dragged through the prop along z.
  const float x = std::round((centre.x - 2.0f) / 4.0f) * 4.0f + 2.0f;
  // Segments along z have their middles at multiples of 4 in z. A prop centred at (-17, 1), for
  // example, would give x = -18 and z = 0, so the drag from z = -2 to z = 2 covers exactly the one
  // edge nearest to it.
  const float z = std::round(centre.z / 4.0f) * 4.0f;
  editor->SelectMode(Mode::WallsAdd, StructureType::Wall);
  const std::size_t before = model->WallDataList.size();
  Drag({Vec3(x, 0, z - 2), Vec3(x, 0, z + 2)});
  // The nearest edge may still clear the prop, so either outcome is accepted: the wall is built
  // and paid for, or it is neither. What must hold in both cases is that no prop overlaps a wall
  // and that the money matches the number of walls added.
  const PlacementGeometry geometry(*tavern->buildingScene);
  for (const PropState& state : TavernModel::I()->PropStates)
    EXPECT_FALSE(geometry.IsPropOverlappingWithAnyWall(state.Id)) << "prop " << state.Id;
  EXPECT_LE(model->WallDataList.size(), before + 1);
  EXPECT_EQ(TavernModel::I()->GetMoney(),
            1000 - Economy::WallCost * static_cast<int>(model->WallDataList.size() - before));
}

// The path first covers the edge at (-28, -6), which the tutorial does not allow, and then the
// three edges of the open side. The forbidden edge is skipped without being charged and does not
// stop the rest of the drag.
TEST_F(WallEditorTest, DuringTheTutorialOnlyTheThreeAllowedEdgesAreBuilt) {
  Load(0, false);
  SetMoney(1000);
  editor->SelectMode(Mode::WallsAdd, StructureType::Wall);
  Drag({Vec3(-30, 0, -6), Vec3(-26, 0, -6), Vec3(-26, 0, 6)});
  EXPECT_EQ(CountWalls(StructureType::Wall), 14);
  EXPECT_EQ(model->GetWallData(Vec3(-28, 0, -6)), nullptr);
  EXPECT_EQ(TavernModel::I()->GetMoney(), 1000 - 3 * Economy::WallCost);
}

TEST_F(WallEditorTest, TheDoorToolPreviewsOnHoverAndConvertsOnReleaseForFree) {
  Load();
  SetMoney(500);
  const Vec3 wall(-16, 0, -6);
  editor->SelectMode(Mode::Doors, StructureType::None);
  // Hovering without a press swaps the faces as a preview, while the record in the model stays a
  // wall. Both are checked, since a preview that wrote to the model would be saved with the game.
  AimAtSegment(wall, 0);
  Frame();
  EXPECT_EQ(FaceName(wall, 1), "doorFaceNormalStone");
  EXPECT_EQ(model->GetWallData(wall)->StructureType, StructureType::Wall);
  // Moving away restores the faces.
  Aim(Vec3(-30, 0, 10));
  Frame();
  EXPECT_EQ(FaceName(wall, 1), "wallFaceNormalStone");

  AimAtSegment(wall, 0);
  Press();
  Release();
  EXPECT_EQ(model->GetWallData(wall)->StructureType, StructureType::Door);
  EXPECT_EQ(FaceName(wall, 2), "doorFaceNormalStone");
  // A door segment uses two boxes. The second is switched on and the first is 1.5 wide instead of
  // spanning the 4 of the segment, so this catches a conversion that changes the looks but not the
  // collision.
  auto boxes = SegmentAt(wall)->GetComponents<engine::BoxCollider>();
  EXPECT_TRUE(boxes[1]->enabled());
  EXPECT_FLOAT_EQ(boxes[0]->size().x, 1.5f);
  EXPECT_EQ(TavernModel::I()->GetMoney(), 500);

  editor->SelectMode(Mode::Windows, StructureType::None);
  const Vec3 other(-20, 0, -6);
  AimAtSegment(other, 0);
  Press();
  Release();
  EXPECT_EQ(model->GetWallData(other)->StructureType, StructureType::Window);
  EXPECT_EQ(FaceName(other, 1), "windowFaceNormalStone");
  // One sound for the door and one for the window. The hover preview at the start of the test adds
  // none.
  EXPECT_EQ(editor->soundsPlayed[static_cast<int>(WallEditorController::Sound::DoorOrWindow)], 2);
}

TEST_F(WallEditorTest, AWallDraggedOverADoorTurnsItBackFreeButAShortWallLeavesIt) {
  Load();
  SetMoney(500);
  const Vec3 wall(-16, 0, -6);
  // The two sides get different paints so that a conversion that loses them or swaps them shows
  // up. The door is then made by a direct call, because the pointer's way of making one is covered
  // by the test above.
  model->ChangeWallPaint(wall, WallType::Wood, WallType::Stone);
  editor->ConvertToDoorOrWindow(*SegmentAt(wall), StructureType::Door);
  editor->SelectMode(Mode::WallsAdd, StructureType::ShortWall);
  Drag({Vec3(-18, 0, -6), Vec3(-14, 0, -6)});
  EXPECT_EQ(model->GetWallData(wall)->StructureType, StructureType::Door);
  editor->SelectMode(Mode::WallsAdd, StructureType::Wall);
  Drag({Vec3(-18, 0, -6), Vec3(-14, 0, -6)});
  // The record is read after both drags. The full wall replaced the door in place, kept the paint
  // of each side and cost nothing, since the segment was already there.
  const TavernData::WallData* record = model->GetWallData(wall);
  EXPECT_EQ(record->StructureType, StructureType::Wall);
  EXPECT_EQ(record->WallType0, WallType::Wood);
  EXPECT_EQ(record->WallType1, WallType::Stone);
  EXPECT_EQ(FaceName(wall, 1), "wallFaceWood");
  EXPECT_EQ(FaceName(wall, 2), "wallFaceStone");
  EXPECT_EQ(TavernModel::I()->GetMoney(), 500);
}

TEST_F(WallEditorTest, PaintingHoldsOnTheFaceNearerTheCameraAndSoundsOnlyOnAChange) {
  Load();
  const Vec3 wall(-16, 0, 6);
  // The wall stands at z = 6 and the camera at z = 18, so the face towards +z is the one hit. That
  // face has index 1 and its paint is WallType0; WallType1 has to keep its old value.
  editor->SelectMode(Mode::WallPaint, StructureType::None);
  editor->SelectWallType(WallType::Wood);
  AimAtSegment(wall, 0);  // camera on the +z side: face of side 0
  Frame();
  EXPECT_EQ(FaceName(wall, 1), "wallFaceWood");
  EXPECT_EQ(model->GetWallData(wall)->WallType0, WallType::NormalStone) << "a preview saves nothing";
  // The button is held over the same face for several frames. The first one changes the paint, and
  // the later ones find it already there, so the sound count stays at 1. Without that rule a held
  // button would sound on every frame.
  Press();
  Hold();
  Hold();
  Release();
  EXPECT_EQ(model->GetWallData(wall)->WallType0, WallType::Wood);
  EXPECT_EQ(model->GetWallData(wall)->WallType1, WallType::NormalStone);
  EXPECT_EQ(editor->soundsPlayed[static_cast<int>(WallEditorController::Sound::Paint)], 1);
  // Away and back: the saved paint stays.
  Aim(Vec3(-30, 0, 14));
  Frame();
  EXPECT_EQ(FaceName(wall, 1), "wallFaceWood");
}

TEST_F(WallEditorTest, FloorCoveringsReplaceAndEraseTilesAndRebuildTheGrid) {
  Load();
  editor->SelectMode(Mode::FloorAdd, StructureType::None);
  editor->SelectFloorType(FloorType::StoneBig);
  // This tile is one of the twelve the room starts with, so its covering is replaced and the count
  // stays at 12. A count of 13 would mean that a second record was laid over the first.
  const Vec3 tile(-12, 0.02f, 0);
  Aim(tile);
  Frame();
  ASSERT_NE(editor->TileMarker(), nullptr);
  EXPECT_TRUE(editor->TileMarker()->activeSelf());
  Press();
  Release();
  ASSERT_NE(model->GetFloorData(tile), nullptr);
  EXPECT_EQ(model->GetFloorData(tile)->FloorType, FloorType::StoneBig);
  EXPECT_EQ(model->FloorDataList.size(), 12u);
  EXPECT_EQ(editor->GetBuiltFloorsAtLevel(0).size(), 12u);

  // A drag over a new tile covers it as well; erasing on the ground floor always works.
  Drag({Vec3(-32, 0, 16), Vec3(-28, 0, 16)});
  EXPECT_EQ(model->FloorDataList.size(), 14u);
  editor->SelectFloorType(FloorType::None);
  // Fourteen less three leaves eleven. The pointer jumps from (-28, 16) to (-12, 0), and the tiles
  // between them keep their coverings: coverings change where the pointer is on a frame, unlike
  // walls, which fill the path between two points.
  Drag({Vec3(-32, 0, 16), Vec3(-28, 0, 16), Vec3(-12, 0, 0)});
  EXPECT_EQ(model->FloorDataList.size(), 11u);
  EXPECT_EQ(editor->GetBuiltFloorsAtLevel(0).size(), 11u);
  EXPECT_EQ(model->GetFloorData(tile), nullptr);
}

TEST_F(WallEditorTest, DeletingMarksAlongTheDragUnmarksOnTheWayBackAndRefunds) {
  Load();
  SetMoney(100);
  editor->SelectMode(Mode::WallsDelete, StructureType::None);
  // The steps of Drag are written out here so that the marks can be counted while the button is
  // still held. Reaching x = -14 marks the segments at -24, -20 and -16; going back to -18 takes
  // the mark off -16 and leaves two.
  Aim(Vec3(-26, 0, 6));
  Press();
  for (const Vec3& p : {Vec3(-22, 0, 6), Vec3(-18, 0, 6), Vec3(-14, 0, 6), Vec3(-18, 0, 6)}) {
    Aim(p);
    Hold();
  }
  EXPECT_EQ(editor->WallsToBeDeleted().size(), 2u);
  Release();
  EXPECT_EQ(model->WallDataList.size(), 9u);
  EXPECT_EQ(model->GetWallData(Vec3(-24, 0, 6)), nullptr);
  EXPECT_EQ(model->GetWallData(Vec3(-20, 0, 6)), nullptr);
  EXPECT_NE(model->GetWallData(Vec3(-16, 0, 6)), nullptr);
  // Each wall gives back 35, so 100 becomes 170. The destroy sound is counted once for the whole
  // release, whereas building sounds once for each segment.
  EXPECT_EQ(TavernModel::I()->GetMoney(), 100 + 2 * 35);
  // The pillar at x = -26 has no segment left beside it.
  for (engine::Object* p : editor->GetBuiltPillarsAtLevel(0))
    EXPECT_FALSE(StructureModel::AreClose(p->transform().position(), Vec3(-26, 0, 6), 0.01f));
  EXPECT_EQ(editor->soundsPlayed[static_cast<int>(WallEditorController::Sound::WallDestroy)], 1);
}

TEST_F(WallEditorTest, RefundsAreTheSellShareOfTheCostHalvesToEven) {
  const std::tuple<StructureType, int> cases[] = {
      {StructureType::Wall, 35},      {StructureType::Door, 35},
      {StructureType::ShortWall, 18}, {StructureType::ShortWallShortPillar, 24},
      {StructureType::Mesh, 24},      {StructureType::FenceWooden, 14},
  };
  for (const auto& [kind, refund] : cases)
    EXPECT_EQ(WallEditorController::RefundFor(kind), refund) << engine::EnumName(kind);
}

TEST_F(WallEditorTest, StoreysShowTheTilesTheWallsBelowEncloseAndMoveTheGround) {
  Load(1);
  ViewStorey(1);
  // Upstairs there are tiles above the 4 by 3 room and nowhere else, against 48 on the ground.
  // Their height is the storey's 4 plus the same 0.02 that ground tiles have.
  EXPECT_EQ(editor->Tiles().size(), 12u);
  EXPECT_NEAR(editor->GroundCollider()->transform().position().y, 3.5f, 1e-5f);
  for (const Vec3& t : editor->Tiles())
    EXPECT_NEAR(t.y, 4.02f, 1e-4f);

  SetMoney(1000);
  editor->SelectMode(Mode::FloorAdd, StructureType::None);
  editor->SelectFloorType(FloorType::Wood);
  Drag({Vec3(-24, 4, 0), Vec3(-20, 4, 0)});
  EXPECT_EQ(editor->GetBuiltFloorsAtLevel(1).size(), 2u);
  EXPECT_TRUE(editor->GetBuiltFloorsAtLevel(1)[0]->activeSelf());

  editor->SelectMode(Mode::WallsAdd, StructureType::Wall);
  Drag({Vec3(-26, 4, -6), Vec3(-22, 4, -6)});
  ASSERT_EQ(editor->GetBuiltWallsAtLevel(1).size(), 1u);
  EXPECT_EQ(model->WallDataList.back().Level, 1);

  // Going back down hides the upper storey's covering and the painted face but leaves face 0
  // active, so a segment of a hidden storey is not switched off as a whole.
  ViewStorey(0);
  EXPECT_EQ(editor->Tiles().size(), 48u);
  EXPECT_FALSE(editor->GetBuiltFloorsAtLevel(1)[0]->activeSelf());
  EXPECT_FALSE(WallEditorController::Face(*editor->GetBuiltWallsAtLevel(1)[0], 1)->activeSelf());
  EXPECT_TRUE(WallEditorController::Face(*editor->GetBuiltWallsAtLevel(1)[0], 0)->activeSelf());
}

// A saved upper storey starts hidden under the viewed ground floor; viewing it shows and draws its
// faces, pillars and floor tiles and brings its pillars into the pointer's picking.
TEST_F(WallEditorTest, ASavedUpperStoreyStartsHiddenAndIsDrawnAndPickedOnceViewed) {
  // Load calls this between the new game and the scene, so the storey is there from the start, as
  // in a loaded save. The wall record is given its storey in Level, while the floor records are
  // given a height of 4.02. Rotation and paint keep their defaults, and the paint is expected to
  // come out as normal stone.
  furnish = [] {
    StructureModel& structure = *StructureModel::I();
    TavernData::WallData wall;
    wall.StructureType = StructureType::Wall;
    wall.Position = Vec3(-24, 4, -6);
    wall.Level = 1;
    structure.WallDataList.push_back(wall);
    for (float x : {-24.0f, -20.0f}) {
      TavernData::FloorData floor;
      floor.Position = Vec3(x, 4.02f, 0);
      floor.FloorType = FloorType::Wood;
      structure.FloorDataList.push_back(floor);
    }
  };
  Load(1);
  ASSERT_EQ(editor->GetBuiltWallsAtLevel(1).size(), 1u);
  ASSERT_EQ(editor->GetBuiltPillarsAtLevel(1).size(), 2u);
  ASSERT_EQ(editor->GetBuiltFloorsAtLevel(1).size(), 2u);
  engine::Object& segment = *editor->GetBuiltWallsAtLevel(1)[0];
  // Viewing a storey makes its floor tiles anew.
  auto looksOfStorey1 = [&] {
    // The pillars and tiles are fetched again at each call, because pointers kept from before a
    // change of storey could refer to objects that have been replaced. The wall segment itself is
    // held by reference throughout the test.
    std::vector<engine::Object*> looks = {WallEditorController::Face(segment, 1),
                                          WallEditorController::Face(segment, 2)};
    for (auto level : {editor->GetBuiltPillarsAtLevel(1), editor->GetBuiltFloorsAtLevel(1)})
      looks.insert(looks.end(), level.begin(), level.end());
    return looks;
  };
  // An active object may still be missing from the picture, so this searches the render batches
  // themselves. It accepts a renderer on the object or on its direct child, but none deeper down.
  auto drawn = [&](engine::Object& look) {
    for (const auto& batch : runtime.renderScene().batches()) {
      for (const engine::MeshRenderer* r : batch->renderers()) {
        if (&r->object() == &look || r->object().parent() == &look) return true;
      }
    }
    return false;
  };
  for (engine::Object* look : looksOfStorey1()) {
    EXPECT_FALSE(look->activeSelf()) << look->name();
    EXPECT_FALSE(drawn(*look)) << look->name();
  }
  EXPECT_TRUE(WallEditorController::Face(segment, 0)->activeSelf());
  editor->SelectMode(Mode::WallsAdd, StructureType::Wall);
  AimAtSegment(Vec3(-26, 4, -6), 90);
  // The ray goes straight at the corner where the hidden storey has a pillar. Finding nothing
  // shows that a storey out of view cannot catch the pointer.
  EXPECT_EQ(editor->GetClosestPillarFromRaycast().object, nullptr);

  ViewStorey(1);
  ASSERT_EQ(editor->GetBuiltFloorsAtLevel(1).size(), 2u);
  for (engine::Object* look : looksOfStorey1()) {
    EXPECT_TRUE(look->activeInHierarchy()) << look->name();
    EXPECT_TRUE(drawn(*look)) << look->name();
  }
  EXPECT_EQ(WallEditorController::Face(segment, 1)->name(), "wallFaceNormalStone");
  AimAtSegment(Vec3(-26, 4, -6), 90);
  const auto pillars = editor->GetBuiltPillarsAtLevel(1);
  // Any pillar of storey 1 is accepted; the point is that the same aim that found nothing before
  // now finds one.
  EXPECT_NE(std::find(pillars.begin(), pillars.end(), editor->GetClosestPillarFromRaycast().object),
            pillars.end());

  ViewStorey(0);
  for (engine::Object* look : looksOfStorey1())
    EXPECT_FALSE(drawn(*look)) << look->name();
}

TEST_F(WallEditorTest, DeletingAWallThatAnUpperWallStandsOnIsRefusedWithItsMessage) {
  Load(1);
  SetMoney(1000);
  ViewStorey(1);
  editor->SelectMode(Mode::FloorAdd, StructureType::None);
  editor->SelectFloorType(FloorType::Wood);
  // The two coverings give the upper storey a floor beside the edge, and the wall at (-24, 6) then
  // stands on the ground segment below it. Of these, only the wall costs money.
  Drag({Vec3(-24, 4, 4), Vec3(-24, 4, 0)});
  editor->SelectMode(Mode::WallsAdd, StructureType::Wall);
  Drag({Vec3(-22, 4, 6), Vec3(-26, 4, 6)});  // on the edge above the ground wall at z = 6
  ViewStorey(0);

  // Taking away the side x = -10 leaves the columns spanned; the side z = 6 would take the storey.
  const std::size_t walls = model->WallDataList.size();
  editor->SelectMode(Mode::WallsDelete, StructureType::None);
  Drag({Vec3(-26, 0, 6), Vec3(-10, 0, 6)});
  // The drag marks all four segments of the side, though the upper wall stands over just one. The
  // refusal covers the whole drag: nothing is removed, nothing is refunded, and the marks are
  // cleared so that they cannot leak into the next drag.
  EXPECT_EQ(model->WallDataList.size(), walls);
  EXPECT_EQ(TavernModel::I()->GetMoney(), 1000 - Economy::WallCost);
  EXPECT_EQ(MessageText(), LocalizationModel::GetText("messagePopup_cannotDeleteWall"));
  EXPECT_TRUE(editor->WallsToBeDeleted().empty());
}

TEST_F(WallEditorTest, ErasingAnUpperCoveringUnderAPropIsRefusedWithItsMessage) {
  Load(1);
  ViewStorey(1);
  editor->SelectMode(Mode::FloorAdd, StructureType::None);
  editor->SelectFloorType(FloorType::Wood);
  Drag({Vec3(-16, 4, 0)});
  ASSERT_EQ(editor->GetBuiltFloorsAtLevel(1).size(), 1u);
  // A stool on that tile.
  PropState stool;
  stool.Id = 9001;
  stool.PrefabId = 3;
  stool.Level = 1;
  stool.Width = stool.Height = 1;
  // The stool's grid position is worked out from the same ground point the covering was laid at,
  // so it stands on that tile whatever the grid's origin. The result is optional and is checked
  // before it is used.
  const auto tilePos = tavern->masterGridController->GetTilePosFromMousePos(Vec3(-16, 4, 0));
  ASSERT_TRUE(tilePos.has_value());
  stool.X = tilePos->x;
  stool.Y = tilePos->y;
  // The stool is added by hand in the order record, object, grid ids. The refusal below depends on
  // the game knowing that something stands on the tile.
  TavernModel::I()->AddNewPropState(stool);
  tavern->InstantiateSingleProp(stool);
  tavern->masterGridController->UpdateIds(true);

  editor->SelectFloorType(FloorType::None);
  Drag({Vec3(-16, 4, 0)});
  EXPECT_EQ(editor->GetBuiltFloorsAtLevel(1).size(), 1u);
  EXPECT_EQ(MessageText(), LocalizationModel::GetText("messagePopup_cannotDeleteFloorTile"));
}

TEST_F(WallEditorTest, TheTouchPanelsHoldStillButtonsStopBuildingAndTheirReleaseSwallowsOneStep) {
  Load();
  SetMoney(1000);
  editor->SelectMode(Mode::WallsAdd, StructureType::Wall);
  // These flags are static and outlive the fixture, so the test switches this one off again
  // itself. While it is set, a whole drag builds nothing and the count stays at 11.
  ButtonPanel::IsDontMove = true;
  Drag({Vec3(-34, 0, 14), Vec3(-30, 0, 14)});
  ButtonPanel::IsDontMove = false;
  EXPECT_EQ(model->WallDataList.size(), 11u);
  // The first step of the drag, which would build at x = -32, is used up by the flag, and the next
  // one builds at x = -28. The test does not reset this flag: it has to be found cleared after the
  // drag.
  ButtonPanel::DontMoveUP = true;
  Drag({Vec3(-34, 0, 14), Vec3(-30, 0, 14), Vec3(-26, 0, 14)});
  EXPECT_FALSE(ButtonPanel::DontMoveUP);
  EXPECT_EQ(model->WallDataList.size(), 12u);
  EXPECT_EQ(model->GetWallData(Vec3(-32, 0, 14)), nullptr);
  EXPECT_NE(model->GetWallData(Vec3(-28, 0, 14)), nullptr);
}

// People as the hub lists them: an agent component per person.
class FakePeople : public IWallEditorPeople {
 public:
  // Filled by the test and handed out as a copy on each call.
  std::vector<Person> people;
  // Each list keeps the agents passed to one of the calls below, in order. Nothing is really
  // stopped or destroyed, so the pointers can still be compared afterwards.
  std::vector<engine::Component*> stopped, destroyedFired, destroyedCustomers;
  std::vector<Person> PeopleInTavern() const override { return people; }
  void StopEmployee(engine::Component& agent) override { stopped.push_back(&agent); }
  void DestroyFiredEmployee(engine::Component& agent) override { destroyedFired.push_back(&agent); }
  void DestroyCustomerImmediate(engine::Component& agent) override { destroyedCustomers.push_back(&agent); }
};

// Has no behaviour; its address is what tells one person from another.
class Agent : public engine::Component {};

TEST_F(WallEditorTest, NoWallIsBuiltThroughAPersonAndPeopleOnLostFloorAreCleared) {
  Load(1);
  SetMoney(1000);
  FakePeople people;
  // `people` is a local of this test, so the editor's pointer to it has to be cleared at the end,
  // before the object goes away.
  editor->people = &people;
  // Creates an object with an agent and lists it as a person. Without a destination the local
  // destination falls back to where the person stands. The returned pointer is what the
  // expectations compare with.
  auto add = [&](IWallEditorPeople::Kind kind, const Vec3& at, std::optional<Vec3> destination,
                 bool shortOfEnd) {
    engine::Object& o = runtime.CreateObject("Person");
    IWallEditorPeople::Person person;
    person.kind = kind;
    person.agent = engine::Handle<engine::Component>(&o.AddComponent<Agent>());
    person.position = at;
    person.globalDestination = destination;
    person.localDestination = destination.value_or(at);
    person.isShortOfPathEnd = shortOfEnd;
    people.people.push_back(person);
    return person.agent.get();
  };
  // Someone standing on the edge x = -26, z = 2..6.
  add(IWallEditorPeople::Kind::Customer, Vec3(-26.1f, 0, 4.5f), Vec3(-20, 0, 0), true);
  editor->SelectMode(Mode::WallsAdd, StructureType::Wall);
  // One step from z = -6 to z = 6 covers three edges. The customer at z = 4.5 blocks the one from
  // 2 to 6, and the other two are built and paid for: a blocked edge does not cancel its
  // neighbours.
  Drag({Vec3(-26, 0, -6), Vec3(-26, 0, 6)});
  EXPECT_EQ(model->GetWallData(Vec3(-26, 0, 4)), nullptr);
  EXPECT_NE(model->GetWallData(Vec3(-26, 0, 0)), nullptr);
  EXPECT_EQ(TavernModel::I()->GetMoney(), 1000 - 2 * Economy::WallCost);

  // Upstairs over the row z = 4, which only the walls at z = 6 span now: one of each, and an employee
  // downstairs walking nowhere near.
  people.people.clear();
  engine::Component* employee =
      add(IWallEditorPeople::Kind::Employee, Vec3(-20, 4, 4), Vec3(-20, 0, 0), false);
  // This one stands on the ground outside the room, but the destination is on the floor about to
  // be lost. Being cleared all the same shows that where a person is heading counts as well as
  // where they stand.
  engine::Component* fired =
      add(IWallEditorPeople::Kind::FiredEmployee, Vec3(-30, 0, 10), Vec3(-16, 4, 4), false);
  engine::Component* customer =
      add(IWallEditorPeople::Kind::Customer, Vec3(-12, 4, 4), Vec3(-12, 4, 4), true);
  add(IWallEditorPeople::Kind::Employee, Vec3(-30, 0, 14), Vec3(-30, 0, 14), false);
  editor->SelectMode(Mode::WallsDelete, StructureType::None);
  Drag({Vec3(-26, 0, 6), Vec3(-10, 0, 6)});
  // Employees are stopped, while fired employees and customers are removed. Comparing whole lists
  // also proves that the second employee, on the ground at (-30, 14), was left alone.
  EXPECT_EQ(people.stopped, std::vector<engine::Component*>{employee});
  EXPECT_EQ(people.destroyedFired, std::vector<engine::Component*>{fired});
  EXPECT_EQ(people.destroyedCustomers, std::vector<engine::Component*>{customer});
  editor->people = nullptr;
}

// Random pointer presses, drags and releases with random tools, paints, coverings and storeys: after
// every frame the tavern is consistent and every coin is accounted for.
TEST_F(WallEditorTest, ThousandsOfRandomPointerEventsKeepTheTavernConsistent) {
  Load(1);
  SetMoney(3000);
  // The fixed seed repeats the same events on every run with the same standard library, so the
  // event number in a failure message can be reached again.
  std::mt19937 random(19);
  // Gives 0 up to n - 1.
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const Mode modes[] = {Mode::None,  Mode::WallsAdd, Mode::FloorAdd, Mode::WallsDelete,
                        Mode::Doors, Mode::Windows,  Mode::WallPaint};
  const PlacementGeometry geometry(*tavern->buildingScene);

  using Key = std::tuple<int, int, int>;
  // Positions are doubled and rounded to whole numbers so that they can serve as exact map keys: x
  // = -26 becomes -52. Float keys with a tiny difference would look like one wall removed and
  // another one bought.
  auto snapshot = [&] {
    std::map<Key, StructureType> walls;
    for (const auto& w : model->WallDataList)
      walls[{static_cast<int>(std::lround(w.Position.x * 2)), static_cast<int>(std::lround(w.Position.z * 2)),
             w.Level}] = w.StructureType;
    return walls;
  };
  auto before = snapshot();
  int money = TavernModel::I()->GetMoney();

  std::set<int> storeys;
  int storeysSeen = 0;
  for (int event = 0; event < 3000; ++event) {
    const int level = TemporaryModel::I()->CurrentLevel;
    if (storeys.insert(level).second) ++storeysSeen;
    // Five of the twelve numbers choose a tool, a paint, a key, a press or a release, and the
    // other seven move the pointer. The tool may change while the button is held, so interrupted
    // drags are part of the test.
    switch (pick(12)) {
      case 0:
        editor->SelectMode(modes[pick(7)], static_cast<StructureType>(1 + pick(10)));
        break;
      case 1:
        editor->SelectFloorType(static_cast<FloorType>(pick(7)));
        editor->SelectWallType(static_cast<WallType>(1 + pick(6)));
        break;
      case 2: {
        // The floor keys and Escape as the player presses them.
        const engine::KeyCode keys[] = {engine::KeyCode::R, engine::KeyCode::F, engine::KeyCode::Escape};
        // The tap is scripted for the coming frame, which the next line then runs.
        script->At(runtime.time().frameCount() + 1).Tap(keys[pick(3)]);
        Frame();
        break;
      }
      case 3:
        // Presses and releases are made to alternate, since the flags of a second press without a
        // release would describe a mouse that cannot exist.
        if (!pointer.isPressed) {
          Press();
        }
        break;
      case 4:
        if (pointer.isPressed) Release();
        break;
      default: {
        // Anywhere over the area and a ring around it, snapped near corners or not.
        Vec3 p(-38.0f + static_cast<float>(pick(41)), 4.0f * level, -10.0f + static_cast<float>(pick(31)));
        if (pick(3) == 0) {
          // One move in three is snapped to even coordinates, where the segment middles and
          // corners lie. Without this, few of the random rays would hit a wall or a pillar
          // closely.
          AimAtSegment(Vec3(std::round(p.x / 2) * 2, p.y, std::round(p.z / 2) * 2), pick(2) * 90);
        } else {
          Aim(p);
        }
        Frame();
      }
    }
    // Refused or unpaid actions open popups. Closing the top one after an event keeps them from
    // piling up; the frames this takes belong to the same event, because the books are checked
    // afterwards.
    if (OpenPopups() > 0 && PopupOpener::I->GetPopupOnTop()) {
      PopupOpener::I->ClosePopupOnTop();
      Frames(30);  // the popup's closing
    }

    // Every coin spent bought a segment, every refund paid for one taken away.
    const auto after = snapshot();
    // Starts from the last known money and accounts for places that gained or lost a segment. From
    // 3000, one new wall gives 2950, and deleting it later gives 2985. A segment that merely
    // changed its kind has the same key in both maps and is expected to be free, like turning a
    // wall into a door.
    int expected = money;
    for (const auto& [key, kind] : after) {
      if (!before.count(key)) expected -= Economy::GetWallCost(kind);
    }
    for (const auto& [key, kind] : before) {
      // The refund goes by the kind the segment had before this event: a fence is refunded as a
      // fence.
      if (!after.count(key)) expected += WallEditorController::RefundFor(kind);
    }
    money = TavernModel::I()->GetMoney();
    ASSERT_EQ(money, expected) << "event " << event;
    ASSERT_GE(money, 0) << "event " << event;
    before = after;

    // Load(1) opened one extra storey, so 0 and 1 are all there is. Equal counts, together with a
    // record found for each built segment, tie the objects to the model, and the name check
    // catches a segment whose kind changed in just one of the two.
    for (int l = 0; l <= 1; ++l) {
      const auto segments = editor->GetBuiltWallsAtLevel(l);
      std::size_t records = 0;
      for (const auto& w : model->WallDataList)
        records += w.Level == l ? 1 : 0;
      ASSERT_EQ(segments.size(), records) << "event " << event << " storey " << l;
      for (engine::Object* s : segments) {
        const TavernData::WallData* w = model->GetWallData(s->transform().position());
        ASSERT_NE(w, nullptr) << "event " << event;
        ASSERT_EQ(std::string(s->name()), std::string(engine::EnumName(w->StructureType)))
            << "event " << event;
      }
    }
    // Checked for the viewed storey alone.
    for (engine::Object* p : editor->GetBuiltPillarsAtLevel(TemporaryModel::I()->CurrentLevel)) {
      ASSERT_TRUE(editor->IsAnyWallClose(p->transform().position(), TemporaryModel::I()->CurrentLevel) ||
                  std::any_of(editor->GetBuiltWallsAtLevel(TemporaryModel::I()->CurrentLevel).begin(),
                              editor->GetBuiltWallsAtLevel(TemporaryModel::I()->CurrentLevel).end(),
                              [&](engine::Object* s) {
                                // The middle of a segment is 2 away from the pillars at its ends,
                                // so 2.1 reaches both ends with a little slack.
                                return StructureModel::AreClose(s->transform().position(),
                                                                p->transform().position(), 2.1f);
                              }))
          << "event " << event << ": a pillar without a segment";
    }
    // Built coverings and records are compared on the ground floor only.
    std::size_t groundFloors = 0;
    for (const auto& f : model->FloorDataList)
      groundFloors += f.Level() == 0 ? 1 : 0;
    ASSERT_EQ(editor->GetBuiltFloorsAtLevel(0).size(), groundFloors) << "event " << event;
    for (const PropState& state : TavernModel::I()->PropStates)
      ASSERT_FALSE(geometry.IsPropOverlappingWithAnyWall(state.Id))
          << "event " << event << " prop " << state.Id;
  }
  // Guards the test itself: if the random input had no effect, every check in the loop would pass
  // without proving anything. The room starts with 11 segments.
  EXPECT_NE(snapshot().size(), 11u) << "the random input built or deleted something";
  EXPECT_GT(storeysSeen, 1) << "the floor keys changed the viewed storey";
}

}  // namespace

// The same through the game's own input: the build button, the shop's items and the mouse over the
// play area.
class WallEditorMouseTest : public testsupport::SceneTest {
 protected:
  // Unlike the fixture above, this one leaves the editor's pointer source and its build mode
  // alone, so both have to come from the mouse and the build button.
  void Load() {
    AllSavableModels::NewGame(false);
    TutorialModel::I()->IsFinished = true;
    runtime.LoadSceneNow(SceneIndices::Tavern);
    Frames(60);  // the uncover is over
    editor = runtime.FindObjectOfType<WallEditorController>();
    ASSERT_NE(editor, nullptr);
    model = StructureModel::I();
    TavernModel::I()->ChangeMoney(1000 - TavernModel::I()->GetMoney(), TavernData::SummaryItem::None);
  }
  // Projects with the camera as it is at the time of the call. The scripted move is hit a frame
  // later, so the result holds while the camera stands still.
  engine::Vec2 Screen(const Vec3& world) {
    const engine::Camera* camera = runtime.renderScene().mainCamera();
    const Vec3 s = camera->WorldToScreenPoint(world);
    return engine::Vec2(s.x, s.y);
  }
  // Presses over the first point, moves over the others frame by frame and lets go over the last.
  void MouseDrag(std::initializer_list<Vec3> points) {
    // Needs at least one point; with a single one this is a click. Each move is given a second
    // frame before the next, and the frames after the release let the editor finish.
    auto it = points.begin();
    script->At(NextFrame()).MouseMove(Screen(*it)).MouseDown(0);
    Frame();
    for (++it; it != points.end(); ++it) {
      script->At(NextFrame()).MouseMove(Screen(*it));
      Frame();
      Frame();
    }
    script->At(NextFrame()).MouseUp(0);
    Frames(3);
  }
  void Choose(int tab, int item) {
    shop()->SelectTab(tab);
    auto items = shop()->Items(tab);
    // Checked before the item is used, so a shop with fewer items fails here instead of reading
    // past the end.
    ASSERT_LT(static_cast<std::size_t>(item), items.size());
    items[static_cast<std::size_t>(item)]->OnClick();
  }
  // Looked up anew on each call and may be null, so the tests check it once the build button has
  // been pressed.
  StructureShopController* shop() const { return runtime.FindObjectOfType<StructureShopController>(); }

  WallEditorController* editor = nullptr;
  StructureModel* model = nullptr;
};

TEST_F(WallEditorMouseTest, ThePlayerBuildsAWallADoorAndAWindowPaintsAndCoversAFloor) {
  Load();
  Press("BuildButton");
  Frames(2);
  ASSERT_TRUE(editor->IsInBuildMode);
  ASSERT_NE(shop(), nullptr);
  EXPECT_EQ(shop()->Items(0).size(), 11u);
  EXPECT_EQ(shop()->Items(1).size(), 6u);
  EXPECT_EQ(shop()->Items(2).size(), 5u);
  // The wall shows its price, and the door next to it shows none because converting a wall is
  // free.
  EXPECT_EQ(shop()->Items(0)[1]->priceLabel->text(), "50<sprite index=0>");
  EXPECT_EQ(shop()->Items(0)[2]->priceLabel->text(), "");

  Choose(0, 1);  // wall
  EXPECT_EQ(editor->ActiveMode, Mode::WallsAdd);
  MouseDrag({Vec3(-26, 0, -6), Vec3(-26, 0, -2), Vec3(-26, 0, 2), Vec3(-26, 0, 6)});
  EXPECT_EQ(model->WallDataList.size(), 14u);
  EXPECT_EQ(TavernModel::I()->GetMoney(), 1000 - 3 * Economy::WallCost);

  Choose(0, 2);  // door, on the front wall seen from the road
  // Aimed 1.5 above the ground, so that the pointer is over the wall itself and not over the
  // ground at its foot.
  MouseDrag({Vec3(-16, 1.5f, -6)});
  EXPECT_EQ(model->GetWallData(Vec3(-16, 0, -6))->StructureType, StructureType::Door);
  Choose(0, 3);  // window
  MouseDrag({Vec3(-20, 1.5f, -6)});
  EXPECT_EQ(model->GetWallData(Vec3(-20, 0, -6))->StructureType, StructureType::Window);

  Choose(1, 2);  // stone paint
  EXPECT_EQ(editor->SelectedWallType, WallType::Stone);
  MouseDrag({Vec3(-12, 1.5f, -6), Vec3(-12, 1.6f, -6)});
  const TavernData::WallData* painted = model->GetWallData(Vec3(-12, 0, -6));
  // Which of the two sides faces the camera depends on the view, so paint on either one is
  // accepted.
  EXPECT_TRUE(painted->WallType0 == WallType::Stone || painted->WallType1 == WallType::Stone);

  Choose(2, 3);  // big stones
  EXPECT_EQ(editor->SelectedFloorType, FloorType::StoneBig);
  MouseDrag({Vec3(-20, 0, 0), Vec3(-16, 0, 0)});
  EXPECT_EQ(model->GetFloorData(Vec3(-20, 0.02f, 0))->FloorType, FloorType::StoneBig);
  EXPECT_EQ(model->GetFloorData(Vec3(-16, 0.02f, 0))->FloorType, FloorType::StoneBig);

  // Choosing the selected item again puts the tool away; leaving build mode ends the editing.
  auto floors = shop()->Items(2);
  // Item 3 was chosen above, so this second click on it switches the tool off.
  floors[3]->OnClick();
  EXPECT_EQ(editor->ActiveMode, Mode::None);
  Press("BackButton");
  Frames(2);
  EXPECT_FALSE(editor->IsInBuildMode);
  // The shop may be gone or merely switched off; both count as closed.
  EXPECT_FALSE(shop() && shop()->object().activeInHierarchy());
}

TEST_F(WallEditorMouseTest, DuringTheTutorialOnlyTheStepsItemReactsAndTheTabsStay) {
  Load();
  // Load finishes the tutorial, so it is reopened here and its step set by hand: first the step
  // that allows opening the shop, then the one for building a wall.
  TutorialModel::I()->IsFinished = false;
  TutorialModel::I()->CurrentStep = TutorialModel::Step::OpenStructureShop;
  Press("BuildButton");
  Frames(2);
  ASSERT_NE(shop(), nullptr);
  TutorialModel::I()->CurrentStep = TutorialModel::Step::BuildWall;
  auto items = shop()->Items(0);
  items[2]->OnClick();  // door
  EXPECT_EQ(editor->ActiveMode, Mode::None);
  // The step accepts an item by its mode and not by its kind, so a fence will do where a wall is
  // asked for, while the door above is ignored.
  items[9]->OnClick();  // wooden fence: a WallsAdd item
  EXPECT_EQ(editor->ActiveMode, Mode::WallsAdd);
  EXPECT_EQ(editor->SelectedStructureType, StructureType::FenceWooden);
  // Outside the tutorial a second click would put the tool away, as the test above shows. Here it
  // has to stay, or the player could undo the step.
  items[9]->OnClick();  // stays selected during the tutorial
  EXPECT_EQ(editor->ActiveMode, Mode::WallsAdd);
  shop()->SelectTab(2);
  EXPECT_EQ(shop()->TabSelected, 0);
}

// The build-mode icons around the furnishing mode of the same scene.
TEST_F(WallEditorMouseTest, FurnishingShowsNoLightIconsOverUnlitSeatsAndTheTablesSeatCounts) {
  Load();
  TavernController* tavern = TavernController::tavernController.get();
  SittingProp* seat = nullptr;
  std::size_t places = 0;
  // Counts places and not props, since one seat may offer several. The first seat is kept to check
  // that the icons follow the order of this list.
  for (PropController* prop : tavern->InstantiatedPropsList) {
    if (auto* s = dynamic_cast<SittingProp*>(prop)) {
      if (!seat) seat = s;
      places += s->IndividualSeats().size();
    }
  }
  ASSERT_NE(seat, nullptr);
  ASSERT_GT(places, 0u);
  auto* icons = runtime.FindObjectOfType<BuildModeIconsController>();
  ASSERT_NE(icons, nullptr);

  tavern->GoToDinningRoomMode({}, false);
  Frames(2);
  ASSERT_EQ(icons->seatIcons.size(), places) << "one icon per place of every seat";
  EXPECT_EQ(icons->seatIds[0], seat->Id);
  // No light anywhere: both places say so and take the pointer.
  tavern->InstantiatedLights.clear();
  icons->UpdateAllIcons();
  for (engine::Image* icon : icons->seatIcons) {
    EXPECT_EQ(icon->sprite(), icons->noLightSprite);
    EXPECT_TRUE(icon->raycastTarget());
    EXPECT_TRUE(icon->object().activeSelf());
  }
  if (!tavern->InstantiatedTables.empty()) {
    const engine::Text* label = icons->TableCapacityLabel(tavern->InstantiatedTables.front()->Id);
    ASSERT_NE(label, nullptr);
    // The slash separates the two numbers of the label; the numbers themselves are not checked.
    EXPECT_NE(label->text().find('/'), std::string::npos);
  }
  // Icons of another storey are switched off, not hidden by colour.
  TemporaryModel::I()->CurrentLevel = 1;
  // Called directly, so the icons react to the changed storey without a whole frame of the scene.
  // The storey is put back before leaving the furnishing mode.
  icons->LateTick();
  EXPECT_FALSE(icons->seatIcons[0]->object().activeSelf());
  TemporaryModel::I()->CurrentLevel = 0;

  tavern->GoToNormalMode();
  Frames(2);
  EXPECT_TRUE(icons->seatIcons.empty());
  // Leaving the mode moves the icons to the pool instead of destroying them: the active list is
  // empty and the pool holds one for each place.
  EXPECT_EQ(icons->iconsPool.size(), places);
}
