/*
 * Tests the props of a building: their fixed answers per kind, colliders, colours, seats, carpets,
 * lights, tables, stairs, and the removable trees around it. Most tests put one component on an
 * object in a fresh Runtime, set the fields a template would carry and read the result straight
 * away. The Removables tests need more: saved records in TavernModel, tree objects with matching
 * ids, a container listing those trees and the interface that shows the confirmation. There a
 * click opens the popup, and its answer changes the money, the records, the container and at last
 * the object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/building/BuildingMaterials.h"
#include "game/building/CarpetPropController.h"
#include "game/building/FieldOfView.h"
#include "game/building/LightProp.h"
#include "game/building/RemovablePropController.h"
#include "game/building/RemovablePropsContainer.h"
#include "game/building/StairsController.h"
#include "game/building/TableProp.h"
#include "game/ui/GlowObject.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/SceneInterface.h"
#include "game/ui/SmallPopups.h"
#include "tests/game/building/BuildingFixture.h"
#include "tests/support/SceneTestFixture.h"

namespace {

using building_test::BuildingScene;
using engine::Vec3;
namespace Prefab = building_test::Prefab;

// Each case is a bare PropController with nothing but its PropType set, so both answers have to
// come from the type alone. Tables have a padding of 2, seats 0 and the other kinds listed here 1.
TEST(PropKinds, OnlyBarsAndSpiralStairsFlipAndPathFindingKeepsItsMargins) {
  struct Case {
    PropType type;
    bool flippable;
    int padding;
  };
  const Case cases[] = {{PropType::Bar, true, 1},     {PropType::SpiralStairs, true, 1},
                        {PropType::Stairs, false, 1}, {PropType::Table, false, 2},
                        {PropType::Seat, false, 0},   {PropType::Light, false, 1},
                        {PropType::Carpet, false, 1}, {PropType::RemovableObject, false, 1}};
  engine::Runtime rt;
  for (const Case& c : cases) {
    auto& prop = rt.CreateObject("Prop").AddComponent<PropController>();
    prop.PropType = c.type;
    EXPECT_EQ(prop.IsFlippable(), c.flippable) << engine::EnumName(c.type);
    EXPECT_EQ(prop.GetBoundPadding(), c.padding) << engine::EnumName(c.type);
  }
}

TEST(PropKinds, CollidersOfTheTemplateOrElseOfTheObjectGiveTheBoxes) {
  engine::Runtime rt;
  engine::Object& o = rt.CreateObject("Prop");
  o.transform().set_position(Vec3(2.0f, 0.0f, 3.0f));
  auto& a = o.AddComponent<engine::BoxCollider>();
  a.set_size(Vec3(2.0f, 1.0f, 1.0f));
  auto& b = o.AddComponent<engine::BoxCollider>();
  // Raises this box above the first one, so that the two can be told apart by their centers.
  b.set_center(Vec3(0.0f, 2.0f, 0.0f));
  auto& prop = o.AddComponent<PropController>();
  ASSERT_EQ(prop.GetAllColliderBounds().size(), 2u);
  EXPECT_EQ(prop.GetAllColliderBounds()[0].size(), Vec3(2.0f, 1.0f, 1.0f));
  // A filled list replaces the search of the object, so two boxes become one. The bounds are in
  // world space: the local center (0, 2, 0) plus the object's position (2, 0, 3) gives (2, 2, 3).
  prop.colliders = {&b};
  ASSERT_EQ(prop.GetAllColliderBounds().size(), 1u);
  EXPECT_EQ(prop.GetAllColliderBounds()[0].center(), Vec3(2.0f, 2.0f, 3.0f));
  EXPECT_FALSE(prop.CanChangeColor());
}

TEST(PropKinds, TheColourGoesOnTheColouredPartsAndTheOutlineIsAValue) {
  engine::Runtime rt;
  engine::Object& o = rt.CreateObject("Prop");
  auto& prop = o.AddComponent<PropController>();
  auto& top = rt.CreateObject("Top", &o).AddComponent<engine::MeshRenderer>();
  auto& legs = rt.CreateObject("Legs", &o).AddComponent<engine::MeshRenderer>();
  // The legs are left out of the list on purpose, so that a recolouring of all child renderers
  // would show.
  prop.coloredMeshes = {PropPart<engine::MeshRenderer>(&top)};
  prop.usesAlphaMat = true;
  EXPECT_TRUE(prop.CanChangeColor());
  prop.RefreshColor(FurnitureColor::Blue);
  EXPECT_EQ(prop.CurrentColoredMaterial(), (PropController::ColoredMaterial{FurnitureColor::Blue, true}));
  ASSERT_NE(top.sharedMaterial(), nullptr);
  EXPECT_EQ(top.sharedMaterial(), BuildingMaterials::GetColoredMaterial(FurnitureColor::Blue, true));
  EXPECT_EQ(top.sharedMaterial()->renderMode(), engine::RenderMode::Transparent);
  EXPECT_EQ(legs.sharedMaterial(), nullptr) << "only the coloured parts";
  EXPECT_NE(BuildingMaterials::GetColoredMaterial(FurnitureColor::Red, false),
            BuildingMaterials::GetColoredMaterial(FurnitureColor::Blue, false));
  // Neither the None value nor a number outside the enum has a material, and both must throw
  // instead of falling back to some colour.
  EXPECT_THROW(prop.RefreshColor(FurnitureColor::None), std::runtime_error);
  EXPECT_THROW(prop.RefreshColor(static_cast<FurnitureColor>(40)), std::runtime_error);

  prop.ActivateOutline();  // no outline: nothing
  auto& glow = o.AddComponent<GlowObject>();
  prop.outline = &glow;
  prop.ActivateOutline();
  EXPECT_EQ(glow.GlowMaterial(), "AddonsMaterialOutline");
  EXPECT_TRUE(glow.IsGlowEnabled());
  // Switching the outline off shows as a black target colour.
  prop.DeactivateOutline();
  EXPECT_EQ(glow.TargetColor(), engine::Color::black);
  EXPECT_EQ(glow.RestoreMaterial(), nullptr) << "the glow puts back what it took at start";
}

TEST(PropKinds, ASeatOfThreePlacesStartsWithEveryPlaceFree) {
  engine::Runtime rt;
  engine::Object& o = rt.CreateObject("Bench");
  auto& seat = o.AddComponent<SittingProp>();
  for (int i = 0; i < 3; ++i)
    seat.individualSeats.emplace_back(&rt.CreateObject("Place", &o));
  // The flags get one entry for each of the three places, so the places are added before Init
  // runs.
  seat.Init();
  EXPECT_EQ(seat.IsSeatFree(), (std::vector<bool>{true, true, true}));
  // Marks the middle place as taken, to give the second Init something to undo.
  seat.IsSeatFree()[1] = false;
  seat.Init();
  EXPECT_EQ(seat.IsSeatFree(), (std::vector<bool>{true, true, true})) << "Init frees every place again";
}

TEST(PropKinds, CarpetsTakeTheirOwnOrTheSharedMaterials) {
  engine::Runtime rt;
  engine::Object& o = rt.CreateObject("Carpet");
  auto& carpet = o.AddComponent<CarpetPropController>();
  auto& renderer = o.AddComponent<engine::MeshRenderer>();
  carpet.carpetRenderer = &renderer;
  // The carpet has its own materials from the start, yet the first checks expect the shared ones:
  // overrideMaterials makes the choice, not whether the fields are filled.
  carpet.normalMat = std::make_shared<engine::Material>("Fur");
  carpet.transparentMat = std::make_shared<engine::Material>("FurSeeThrough");
  // Mind the sense of the argument: false selects the transparent material and true the normal
  // one, both for the shared pair and for the carpet's own.
  carpet.SetTransparency(false);
  EXPECT_EQ(renderer.sharedMaterial(), BuildingMaterials::CarpetTransparentMat());
  EXPECT_EQ(renderer.sharedMaterial()->renderMode(), engine::RenderMode::Transparent);
  carpet.SetTransparency(true);
  EXPECT_EQ(renderer.sharedMaterial(), BuildingMaterials::CarpetNormalMat());
  carpet.overrideMaterials = true;
  carpet.SetTransparency(false);
  EXPECT_EQ(renderer.sharedMaterial(), carpet.transparentMat);
  carpet.SetTransparency(true);
  EXPECT_EQ(renderer.sharedMaterial(), carpet.normalMat);
}

TEST(PropKinds, TheLitAreaStartsHiddenAndFollowsTheLightBetweenFloors) {
  engine::Runtime rt;
  // A prefab here is a name and a function that fills in the root object. The area is a child with
  // a local offset, so it moves along with the light.
  const engine::Prefab lamp{"Candle", [](engine::Object& root) {
                              auto& light = root.AddComponent<LightProp>();
                              engine::Object& area = root.runtime().CreateObject("GlowRange", &root);
                              area.transform().set_localPosition(Vec3(0.3f, 0.5f, -0.2f));
                              light.glowRange = &area.AddComponent<FieldOfView>();
                            }};
  auto& light = rt.InstantiateAs<LightProp>(lamp, Vec3(1.0f, 0.0f, 2.0f), engine::Quaternion::Identity());
  ASSERT_NE(light.GlowRange(), nullptr);
  EXPECT_FALSE(light.GlowRange()->object().activeSelf());
  light.GlowRange()->object().SetActive(true);
  light.transform().set_position(Vec3(1.0f, 4.0f, 2.0f));  // dragged up a floor
  // The height is only settled by a frame. The area then lies 0.04 above the light's 4, not at the
  // 4.5 its local offset would give, while x = 1 + 0.3 and z = 2 - 0.2 still come from that
  // offset.
  rt.Frame(1.0 / 60.0);
  const Vec3 area = light.GlowRange()->transform().position();
  EXPECT_NEAR(area.y, 4.04f, 1e-5f);
  EXPECT_NEAR(area.x, 1.3f, 1e-5f) << "x and z unchanged";
  EXPECT_NEAR(area.z, 1.8f, 1e-5f);

  const engine::Prefab table{"Table", [](engine::Object& root) {
                               root.AddComponent<TableProp>().CapacityText =
                                   &root.runtime().CreateObject("Label", &root);
                             }};
  auto& t = rt.InstantiateAs<TableProp>(table);
  EXPECT_FALSE(t.CapacityText->activeSelf()) << "the capacity label is hidden at creation";
}

TEST(PropKinds, StairsAnswerRoutesAndClimbsFromTheirMarkers) {
  engine::Runtime rt;
  const engine::Prefab spiral{
      "SpiralStairs", [](engine::Object& root) {
        auto& stairs = root.AddComponent<StairsController>();
        // Makes a child of the stairs at a local position, turned by yaw degrees about the
        // vertical axis, and hands back a handle as the marker fields expect.
        auto marker = [&](const char* name, Vec3 at, float yaw) {
          engine::Object& o = root.runtime().CreateObject(name, &root);
          o.transform().set_localPosition(at);
          o.transform().set_localEulerAngles(Vec3(0.0f, yaw, 0.0f));
          return engine::Handle<engine::Object>(&o);
        };
        stairs.bottomPosition = marker("Bottom", {1.5f, 0.0f, 0.0f}, 0.0f);
        stairs.topPosition = marker("Top", {-1.5f, 4.0f, 0.0f}, 0.0f);
        stairs.spiralStairsUpPositions = {marker("Up 1", {0.0f, 1.0f, 1.0f}, 90.0f),
                                          marker("Up 2", {-1.0f, 3.0f, 0.0f}, 180.0f)};
        stairs.spiralStairsDownPositions = {marker("Down 1", {-1.0f, 3.0f, 0.0f}, 0.0f)};
      }};
  auto& stairs =
      rt.InstantiateAs<StairsController>(spiral, Vec3(10.0f, 0.0f, 20.0f), engine::Quaternion::Identity());
  stairs.Id = 77;
  // The same object is read through both interfaces, so the answers have to agree with one set of
  // markers.
  const IRouteStairs& route = stairs;
  const IClimbableStairs& climb = stairs;
  // Points come back in world space: the stairs stand at (10, 0, 20), so the bottom marker at
  // local x 1.5 is at 11.5 and the top one at local x -1.5 is at 8.5.
  EXPECT_EQ(route.GetBottomPoint(), Vec3(11.5f, 0.0f, 20.0f));
  EXPECT_EQ(route.GetTopPoint(), Vec3(8.5f, 4.0f, 20.0f));
  EXPECT_EQ(route.GetStairsPosition(), Vec3(10.0f, 0.0f, 20.0f));
  EXPECT_EQ(climb.GetStairsPropId(), 77);
  const auto up = climb.GetSpiralWaypoints(true);
  ASSERT_EQ(up.size(), 2u);
  EXPECT_EQ(up[0].position, Vec3(10.0f, 1.0f, 21.0f));
  // The waypoint's rotation is a quaternion, so the yaw of 180 is read back as an angle and
  // compared with a tolerance.
  EXPECT_NEAR(engine::Quaternion::EulerAngles(up[1].rotation).y, 180.0f, 1e-3f);
  EXPECT_EQ(climb.GetSpiralWaypoints(false).size(), 1u);
  stairs.topPosition.Reset();
  EXPECT_EQ(route.GetTopPoint(), route.GetStairsPosition()) << "a template without a top marker";
}

// The surroundings' trees in a scene with its interface, so that the confirmation is the real popup.
class Removables : public testsupport::SceneTest {
 protected:
  // The new game comes before the interface is built and before any test adds records. Game time
  // is then stopped, so the popups in these tests are opened and answered at a time scale of zero.
  Removables() {
    AllSavableModels::NewGame(false);
    ui = SceneInterface::Create(runtime, "");
    runtime.time().set_timeScale(0.0f);
    Frame();
  }
  // The id is set while the prefab is built, so the tree has it before InstantiateAs returns. It
  // also serves as the x position, which keeps trees with different ids apart.
  RemovablePropController& Tree(int removableId) {
    const engine::Prefab tree{"Tree", [removableId](engine::Object& root) {
                                root.AddComponent<RemovablePropController>().RemovableId = removableId;
                              }};
    return runtime.InstantiateAs<RemovablePropController>(tree, Vec3(static_cast<float>(removableId), 0, 20),
                                                          engine::Quaternion::Identity());
  }
  // Adds the saved counterpart of a tree; the two belong together only by the id being equal to
  // the tree's RemovableId. The record's place (id, 8) differs from where Tree puts the object, so
  // a test can tell which of the two was used.
  void Record(int id) {
    PropState state;
    state.Id = id;
    state.X = id;
    state.Y = 8;
    state.Width = 2;
    state.Height = 1;
    state.PropType = PropType::RemovableObject;
    TavernModel::I()->RemovableObjects.push_back(state);
  }
  // Gives null when the popup on top is of another kind, so the tests assert on it before they
  // read it.
  AreYouSurePopup* Question() { return dynamic_cast<AreYouSurePopup*>(ui.popupOpener->GetPopupOnTop()); }

  SceneInterface ui;
};

TEST_F(Removables, EachRemovalCostsAHundredMoreAndTheContainerDropsTheObject) {
  TavernModel& tavern = *TavernModel::I();
  Record(1);
  Record(2);
  // Three trees in total with two records left means one already gone, so the next removal costs
  // 200. After that one there is a single record left and the price becomes 300.
  tavern.NumberOfRemovableObjectsTotal = 3;
  tavern.money = 1000;
  auto& first = Tree(1);
  auto& second = Tree(2);
  auto& orphan = Tree(3);  // no saved record: gone at start
  // The references to these two trees dangle once the objects are destroyed. A handle turns false
  // instead, so only the handles are asked afterwards.
  const engine::Handle<RemovablePropController> firstHandle(&first), orphanHandle(&orphan);
  auto& container = runtime.CreateObject("Surroundings").AddComponent<RemovablePropsContainer>();
  container.props = {&first, &second, &orphan};
  // Both hold before the first frame has run.
  EXPECT_EQ(first.Id, 1) << "the scene's id becomes the prop id";
  EXPECT_EQ(first.PropType, PropType::RemovableObject);
  Frame();  // start, then the end of the frame destroys
  EXPECT_EQ(container.Props().size(), 2u);
  EXPECT_FALSE(orphanHandle) << "a tree without a record is destroyed at start";

  first.OnClick();
  ASSERT_NE(Question(), nullptr);
  EXPECT_EQ(Question()->messageLabel->text(), "Removing this tree will cost 200<sprite index=0>. Continue?");
  Question()->OnConfirmClick(false);
  EXPECT_EQ(tavern.GetMoney(), 1000) << "No does nothing";
  EXPECT_EQ(tavern.RemovableObjects.size(), 2u);
  Frames(40);

  first.OnClick();
  ASSERT_NE(Question(), nullptr);
  Question()->OnConfirmClick(true);
  // Confirming takes effect within the call: 1000 - 200 = 800 is paid, and the record and the
  // container's entry are gone before another frame runs.
  EXPECT_EQ(tavern.GetMoney(), 800);
  EXPECT_EQ(tavern.RemovableObjects.size(), 1u);
  EXPECT_EQ(container.Props().size(), 1u);
  // The object itself may outlast the answer, so frames are run before its handle is checked.
  Frames(40);
  EXPECT_FALSE(firstHandle);

  second.OnClick();
  ASSERT_NE(Question(), nullptr);
  EXPECT_EQ(Question()->messageLabel->text(), "Removing this tree will cost 300<sprite index=0>. Continue?");
}

TEST_F(Removables, BoxCollidersStandWhereTheRecordsSay) {
  Record(5);
  auto& tree = Tree(5);
  auto& container = runtime.CreateObject("Surroundings").AddComponent<RemovablePropsContainer>();
  container.props = {&tree};
  // The uneven offsets make the result differ both from the raw record (5, 8) and from the tree's
  // own position (5, 0, 20), so a box placed by either of those fails.
  const auto worldPos = [](const PropState& state) {
    return Vec3(static_cast<float>(state.X) + 0.25f, 0.0f, static_cast<float>(state.Y) - 0.5f);
  };
  container.CreateBoxColliders(worldPos);
  auto* box = tree.GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  // For X 5 and Y 8 the mapping gives (5.25, 0, 7.5). The box is 1 high and stands on that point,
  // so its center is half a unit up; its 2 x 1 footprint comes from the record's Width and Height.
  EXPECT_EQ(box->bounds().center(), worldPos(TavernModel::I()->RemovableObjects[0]) + Vec3(0.0f, 0.5f, 0.0f));
  EXPECT_EQ(box->size(), Vec3(2.0f, 1.0f, 1.0f));
}

}  // namespace
