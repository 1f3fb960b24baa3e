// What the player sees while the pointer rests on things in the tavern, moved there through the input
// backend: the glow of what a click would open, the bar's and the crate's tooltips, the pointer's
// image; and that nothing answers while the camera flies to a bar.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Cursor.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "game/characters/service/BarController.h"
#include "game/characters/service/BarShop.h"
#include "game/characters/service/KitchenScreens.h"
#include "game/core/SceneLayers.h"
#include "game/core/tavern/CursorIcons.h"
#include "game/core/tavern/EnvironmentSpawner.h"
#include "game/ui/GlowObject.h"
#include "game/ui/Tooltips.h"
#include "tests/game/core/tavern/TavernClickFixture.h"

namespace clicks {
namespace {

using Mode = TavernController::CameraMode;

// The table the adventurers' parties sit at: a table a click opens.
constexpr int kAdventurersTablePrefabId = 53;

// The helpers put the pointer somewhere and run one frame, after which the hover ids, glow
// targets, tooltips and pointer image can be read. Effects that fade in, such as the glow on a
// material, need further frames.
class PointerHoverTest : public TavernClickTest {
 protected:
  void SetUp() override { StartClickableTavern(); }

  // Compares the colour the glow is heading for, not the one reached so far, so it answers
  // correctly in the very frame the hover changes. A missing glow counts as unlit.
  static bool Lit(const GlowObject* glow) { return glow && glow->TargetColor() == glow->GlowColor; }
  static bool Lit(const PropController& prop) { return Lit(prop.outline.get()); }
  bool BarTip() const { return TooltipSingleton::I->barTooltip->showNow; }
  bool CrateTip() const { return TooltipSingleton::I->crateTooltip->showNow; }
  // The cursor's texture is compared by address with the images in Icons, so it must be the very
  // image and not an equal copy. Null stands for the system arrow.
  const engine::Image2D* Pointer() { return runtime.renderScene().cursor().texture(); }
  const CursorIcons& Icons() { return *Named("Raycast").GetComponent<CursorIcons>(); }
  // Returns nothing because ASSERT_TRUE needs a void function. It keeps an empty point from being
  // dereferenced, and on failure leaves this helper, not the calling test.
  void RestOn(const engine::Object& object) {
    const std::optional<Vec2> p = PointOn(object);
    ASSERT_TRUE(p);
    MoveTo(*p);
    Frame();
  }
  void RestOnNothing() {
    const std::optional<Vec2> p = EmptyPoint();
    ASSERT_TRUE(p);
    MoveTo(*p);
    Frame();
  }
};

TEST_F(PointerHoverTest, WhatAClickWouldOpenGlowsAndTheBarAndCrateShowTheirTooltips) {
  BarController* bar = tavern->InstantiatedBars.front();
  PropController* crate = Place(VisualSettings::I()->GetKitchenPropInfo(KitchenPropType::Crate).PrefabId);
  ASSERT_NE(crate, nullptr);
  auto* board = tavern->environmentSpawner->TavernNameBoard->GetComponent<PropController>();
  const struct {
    const char* what;
    PropController* prop;
    bool barTooltip, crateTooltip;
  } cases[] = {{"the bar", bar, true, false},
               {"a crate", crate, false, true},
               // Without a saved state of its own: looked up as catalogue entry 1000, a crate's entry,
               // which is no bar; and the crate tooltip wants the saved crate.
               {"the name board", board, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Comes before RestOn, because the screen point is worked out from where the camera stands.
    BringIntoView(c.prop->transform().position());
    RestOn(c.prop->object());
    EXPECT_EQ(raycast->hoverPropId, c.prop->Id);
    EXPECT_TRUE(Lit(*c.prop));
    EXPECT_EQ(BarTip(), c.barTooltip);
    EXPECT_EQ(CrateTip(), c.crateTooltip);
    RestOnNothing();
    // -1 is the id for no hovered prop. Ending each case on empty ground also lets the next one
    // start with nothing lit.
    EXPECT_EQ(raycast->hoverPropId, -1);
    EXPECT_FALSE(Lit(*c.prop)) << "put out once the pointer left it";
    EXPECT_FALSE(BarTip());
    EXPECT_FALSE(CrateTip());
  }
}

TEST_F(PointerHoverTest, AHoveredTableOrBarShowsItsGlowMaterialAndGetsItsOwnBackAfterwards) {
  PropController* table = Place(kAdventurersTablePrefabId);
  ASSERT_NE(table, nullptr);
  const struct {
    const char* what;
    PropController* prop;
  } cases[] = {{"the adventurers' table", table}, {"the bar", tavern->InstantiatedBars.front()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BringIntoView(c.prop->transform().position());
    const auto* body = c.prop->BodyRenderer();
    ASSERT_NE(body, nullptr);
    // The pointer leaves everything and 40 frames pass, so that a glow still fading from earlier
    // is over and the material read next is the prop's own.
    RestOnNothing();
    Frames(40);
    // The shared pointer keeps the material alive while the glowing one replaces it, so the last
    // check can ask for the same object back and not just an equal one.
    const std::shared_ptr<engine::Material> own = body->sharedMaterial();
    ASSERT_NE(own, nullptr);
    RestOn(c.prop->object());
    Frames(40);
    ASSERT_NE(body->sharedMaterial(), own);
    // After 40 frames the fade must have reached over nine tenths of the glow's red, so a glow
    // that has barely begun does not pass.
    EXPECT_GT(body->sharedMaterial()->glow().r, 0.9f * c.prop->outline->GlowColor.r);
    EXPECT_EQ(own->glow(), engine::Color::clear) << "the material other props share stays dark";
    RestOnNothing();
    Frames(40);
    EXPECT_EQ(body->sharedMaterial(), own);
  }
}

TEST_F(PointerHoverTest, AnEmployeeGlowsInTheNormalModeOnly) {
  StaffBase* bartender = Hire(StaffType::Bartender);
  ASSERT_NE(bartender, nullptr);
  // A new hire first walks in from the road, and pointing at him has to wait until that is over.
  ASSERT_TRUE(UntilWalked([&] { return !bartender->IsNewHire; }));
  RestOn(bartender->object());
  EXPECT_EQ(raycast->hoverStaffId, bartender->Info().Id);
  EXPECT_TRUE(Lit(bartender->outline.get()));
  EXPECT_EQ(raycast->hoverPropId, -1) << "the bar behind him is not hovered as well";
  Frames(30);
  const engine::MeshRenderer* limb = bartender->outline->renderers.front().get();
  ASSERT_NE(limb, nullptr);
  EXPECT_GT(limb->sharedMaterial()->glow().r, 0.5f) << "the figure itself lights up";

  RestOnNothing();
  EXPECT_FALSE(Lit(bartender->outline.get()));
  // Remembered in world space, 1.5 above his position, because the change of mode moves the camera
  // and a screen point taken now would no longer lie on him.
  const Vec3 where = bartender->transform().position() + Vec3(0.0f, 1.5f, 0.0f);
  Click("DinningRoomButton");
  Settle();
  ASSERT_EQ(tavern->ActiveMode, Mode::DinningRoom);
  MoveTo(ScreenOfWorld(where));
  Frame();
  EXPECT_EQ(raycast->hoverStaffId, -1);
  EXPECT_FALSE(Lit(bartender->outline.get()));
}

TEST_F(PointerHoverTest, ThePointerShowsTheStaffActionImageOverACustomerAndTheActionImageOverAMarker) {
  // Sets a known start, so the image seen over the customer is a change and not left from before.
  RestOnNothing();
  EXPECT_EQ(Pointer(), &Icons().defaultIcon);
  CustomerController* customer = MakeAngryCustomer();
  ASSERT_NE(customer, nullptr);
  RestOn(customer->object());
  EXPECT_EQ(Pointer(), &Icons().staffActionIcon);
  RestOnNothing();
  EXPECT_EQ(Pointer(), &Icons().defaultIcon);

  // A room marker of the hotel stands for itself: a box on the marker layer under a parent at the
  // room, in the furnishing mode where markers are hovered.
  Click("DinningRoomButton");
  Settle();
  const std::optional<Vec2> free = EmptyPoint();
  ASSERT_TRUE(free);
  const engine::Ray ray = camera->ScreenPointToRay(Vec3(*free, 0.0f));
  engine::Object& room = runtime.CreateObject("Room");
  // The ray meets the ground where its height is 0, and the room is put one step before that. From
  // height 10 with a downward slope of 0.5, that is 10 / 0.5 - 1 = 19 along the ray, at height
  // 0.5. The formula needs a ray that points downwards, as one over the ground does.
  room.transform().set_position(ray.GetPoint(-ray.origin().y / ray.direction().y - 1.0f));
  // Has no offset from its parent, so the box surrounds the room's position. At 0.6 across it
  // reaches 0.3 to either side, enough to catch the pointer one pixel away from the ray.
  engine::Object& marker = runtime.CreateObject("Marker", &room);
  marker.set_layer(runtime.physics().layers().NameToLayer(SceneLayers::Marker3D));
  marker.AddComponent<engine::BoxCollider>().set_size(Vec3(0.6f));
  MoveTo(*free + Vec2(1.0f, 0.0f));
  Frame();
  EXPECT_EQ(Pointer(), &Icons().actionIcon);
}

TEST_F(PointerHoverTest, WhileTheCameraFliesToTheBarNothingIsHoveredOrClicked) {
  PropController* crate = Place(VisualSettings::I()->GetKitchenPropInfo(KitchenPropType::Crate).PrefabId);
  ASSERT_NE(crate, nullptr);
  // Found before the bar is clicked, while the camera still stands where the crate was placed in
  // view.
  const std::optional<Vec2> onCrate = PointOn(crate->object());
  ASSERT_TRUE(onCrate);
  ASSERT_TRUE(ClickOn(tavern->InstantiatedBars.front()->object()));
  // Without a flight under way the next click would prove nothing, so this is required and not
  // merely expected.
  ASSERT_TRUE(tavern->tavernCameraController->IsTransitionInProgress());
  ClickAt(*onCrate);
  EXPECT_EQ(raycast->hoverPropId, -1);
  EXPECT_EQ(Top<RefillIngredientsPopup>(), nullptr);
  // The ignored click must not have stopped the flight either: it still ends in the bar's mode.
  Settle();
  EXPECT_EQ(tavern->ActiveMode, Mode::Bar);
}

TEST(CursorIconsTest, ThreeDifferentPointersWithTheirTipAtTheTopLeftCorner) {
  engine::Runtime rt;
  const auto& icons = rt.CreateObject("Icons").AddComponent<CursorIcons>();
  const engine::Image2D* images[] = {&icons.defaultIcon, &icons.actionIcon, &icons.staffActionIcon};
  // Rows run from the bottom; the hot spot is the top left corner.
  const auto alpha = [](const engine::Image2D& image, int x, int yFromTop) {
    // Picks the alpha byte of a pixel, four bytes each, with the row flipped. In an image 4 by 4,
    // x = 1 and yFromTop = 2 give row 4 - 1 - 2 = 1 and byte (1 * 4 + 1) * 4 + 3 = 23.
    return image.rgba[(static_cast<std::size_t>(image.height - 1 - yFromTop) * image.width + x) * 4 + 3];
  };
  for (const engine::Image2D* image : images) {
    // The size checks stop the test on failure, so the lookups below cannot read past the end of
    // the pixels.
    ASSERT_EQ(image->width, CursorIcons::Size);
    ASSERT_EQ(image->height, CursorIcons::Size);
    ASSERT_EQ(image->rgba.size(), static_cast<std::size_t>(CursorIcons::Size * CursorIcons::Size * 4));
    EXPECT_GT(alpha(*image, 1, 2), 200) << "the tip is drawn";
    EXPECT_EQ(alpha(*image, CursorIcons::Size - 1, 0), 0) << "the top right corner is clear";
  }
  // Three comparisons are needed, since two images that both differ from a third may still be the
  // same as each other.
  EXPECT_NE(images[0]->rgba, images[1]->rgba);
  EXPECT_NE(images[1]->rgba, images[2]->rgba);
  EXPECT_NE(images[0]->rgba, images[2]->rgba);
}

TEST(CursorIconsTest, GoingAwayGivesTheWindowItsSystemArrowBack) {
  engine::Runtime rt;
  engine::Object& owner = rt.CreateObject("Icons");
  const auto& icons = owner.AddComponent<CursorIcons>();
  // The cursor now points at an image that lives inside the component. Destroying the owner must
  // clear that pointer, or it would be left dangling, and icons may not be used after that either.
  rt.renderScene().cursor().SetCursor(&icons.actionIcon);
  rt.DestroyImmediate(owner);
  EXPECT_EQ(rt.renderScene().cursor().texture(), nullptr);
}

}  // namespace
}  // namespace clicks
