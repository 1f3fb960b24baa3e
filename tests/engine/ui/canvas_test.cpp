/*
 * Builds small interfaces on the fixture's canvas, refreshes it directly or through a frame or
 * PrepareUi, and compares the resulting draw lists, tints and ray hits with values worked out by
 * hand. Unless a test changes the resolution, positions assume a canvas of 1920 by 1080 whose
 * centre is (960, 540). A quad has four vertices, the first at its lower left, so vertex counts
 * tell how many pictures were drawn.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/RenderScene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiControls.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/VecNear.h"

namespace engine {
namespace {

class CanvasTest : public uitest::UiFixture {
 protected:
  // With its anchors left alone the picture sits centred on its parent: the default size on the
  // root spans 910 to 1010 across and 490 to 590 up.
  Image& Square(Object& parent, Vec2 size = {100, 100}) {
    Object& o = Child(parent, "square");
    auto& img = o.AddComponent<Image>();
    img.rectTransform().set_sizeDelta(size);
    return img;
  }
};

TEST_F(CanvasTest, TheScaleFollowsTheScreenFromTheReferenceResolution) {
  struct Case {
    int w, h;
    float match;
    float scale;
  };
  // Match 0 follows the width, 1 the height, and 0.5 takes the geometric mean of both ratios. For
  // 2560 by 1080 the ratios are 4/3 and 1, so the scale is the root of 4/3, about 1.155.
  const Case cases[] = {
      {1920, 1080, 0, 1},
      {3840, 2160, 0.5f, 2},
      {1280, 720, 1, 2.0f / 3.0f},
      {1280, 1024, 0, 2.0f / 3.0f},
      {1280, 1024, 1, 1024.0f / 1080},
      {2560, 1080, 0.5f, std::sqrt(2560.0f / 1920)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    runtime.screen().SetResolution(c.w, c.h, false);
    canvas->set_matchWidthOrHeight(c.match);
    canvas->Refresh();
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4);
    // The canvas's size in its own units times the scale must give the screen back, whichever side
    // was matched.
    EXPECT_NEAR(canvas->rectTransform().width() * c.scale, c.w, 0.01);
    EXPECT_NEAR(canvas->rectTransform().height() * c.scale, c.h, 0.01);
  }
  // In this mode the given factor is used as it is, whatever the screen's size.
  canvas->set_scaleMode(Canvas::ScaleMode::ConstantPixelSize);
  canvas->set_scaleFactor(1.5f);
  canvas->Refresh();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
}

TEST_F(CanvasTest, AMinimumSizeShrinksTheScaleOnlyWhereTheWindowWouldShowLess) {
  struct Case {
    int w, h;
    float width, height;  // the canvas's units
  };
  // At 1024 by 1400 the plain scale is about 0.831, which would show only 1231 units across. The
  // scale drops to 1024 / 1660, about 0.617, and the height becomes 1400 / 0.617, about 2269.5. At
  // 2560 by 720 the height is what falls short, so the scale becomes 720 / 1080 and the width
  // 3840.
  const Case cases[] = {
      {1280, 720, 1920, 1080},        // 16:9: as without a minimum
      {1024, 768, 1662.8f, 1247.1f},  // 4:3: as without a minimum
      {1024, 1400, 1660, 2269.5f},    // a tall window keeps the width
      {2560, 720, 3840, 1080},        // a flat one keeps the height
  };
  canvas->set_matchWidthOrHeight(0.5f);
  canvas->set_minimumSize(Vec2(1660, 1080));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    runtime.screen().SetResolution(c.w, c.h, false);
    canvas->Refresh();
    EXPECT_NEAR(canvas->rectTransform().width(), c.width, 0.2);
    EXPECT_NEAR(canvas->rectTransform().height(), c.height, 0.2);
  }
}

TEST_F(CanvasTest, ANewDefaultFontRedrawsTheLabelsThatHaveNoneOfTheirOwn) {
  Text& plain = UiControls::CreateText(ctx, root(), "直", 40, "Plain");
  Text& own = UiControls::CreateText(ctx, root(), "直", 40, "Own");
  // A font set on the label itself must win over the context's default, even after that default
  // changes.
  own.set_font(&ctx.font("Japanese"));
  Frame();
  // The first vertex's texture coordinate tells which place of the atlas the glyph came from. An
  // empty mesh gives (-1, -1), which no glyph in the atlas has.
  const auto firstQuad = [](const Text& t) {
    return t.mesh().vertices.empty() ? Vec2(-1, -1) : t.mesh().vertices[0].uv;
  };
  const Vec2 plainBefore = firstQuad(plain), ownBefore = firstQuad(own);
  ASSERT_TRUE(ctx.set_defaultFont("ChineseSimplified"));
  // An unknown name is refused and leaves the default just chosen in force, as the family checked
  // below shows.
  EXPECT_FALSE(ctx.set_defaultFont("NoSuchFont"));
  Frame();
  // Another face's glyph: the mesh was built again, from another place of the atlas.
  EXPECT_NE(firstQuad(plain), plainBefore);
  EXPECT_EQ(firstQuad(own), ownBefore);
  EXPECT_EQ(plain.layout()->elements()[0].glyph.face->family(), "NotoSansCJKsc");
  // The context is shared with the other tests, so the font set's own default is put back.
  ASSERT_TRUE(ctx.set_defaultFont(ctx.fonts().defaultFont().name()));
}

TEST_F(CanvasTest, CanvasesRegisterTheirListsAndGroupsFadeAndTintsCrossFade) {
  Image& img = Square(root());
  img.set_color(Color(1, 0.5f, 0, 1));
  auto& group = root().AddComponent<CanvasGroup>();
  group.set_alpha(0.5f);
  UiDrawQueue& queue = runtime.renderScene().PrepareUi();
  ASSERT_EQ(queue.lists().size(), 1u);
  const UiDrawList& list = *queue.lists()[0];
  EXPECT_FALSE(list.worldSpace);
  ASSERT_EQ(list.vertices.size(), 4u);
  // The group's alpha multiplies the picture's: 0.5 * 255 is 127.5, rounded to 128. Green comes
  // out at 128 the same way.
  EXPECT_EQ(list.vertices[0].color, glm::u8vec4(255, 128, 0, 128));
  EXPECT_EQ(list.vertices[0].position, Vec3(910, 490, 0));
  // A cross-fade to half red over 0.5 s of real time.
  img.CrossFadeColor(Color(0.5f, 0.5f, 0.5f, 1), 0.5f, true, true);
  // Fifteen frames are 0.25 s, half of the fade. An even fade would be at 0.75 here; the bounds
  // only ask that it has left 1 and not yet reached 0.5.
  for (int i = 0; i < 15; ++i)
    Frame();
  const Color mid = img.tint();
  EXPECT_GT(mid.r, 0.55f);
  EXPECT_LT(mid.r, 0.95f);
  // Forty-five frames in all make 0.75 s, past the end of the fade, so the tint must rest on its
  // target.
  for (int i = 0; i < 30; ++i)
    Frame();
  EXPECT_NEAR(img.tint().r, 0.5f, 1e-4);
  runtime.renderScene().PrepareUi();
  // The list reference taken earlier sees the new contents. Tint times colour gives 0.5 and 0.25,
  // that is 128 and 64, while alpha still comes from the group.
  EXPECT_EQ(list.vertices[0].color, glm::u8vec4(128, 64, 0, 128));
  // A disabled canvas submits nothing.
  canvas->set_enabled(false);
  EXPECT_TRUE(runtime.renderScene().PrepareUi().lists().empty());
}

// A pulse lifts a picture above its own colours: the tint cannot (it stops at white), so the draw
// carries a multiplier of its own, which must not leak into the neighbours it is batched with.
TEST_F(CanvasTest, BrightnessLiftsOneGraphicAboveItsColoursWithoutTouchingItsNeighbours) {
  Image& plain = Square(root());
  Image& lifted = Square(root());
  Image& after = Square(root());
  for (Image* img : {&plain, &lifted, &after})
    img->set_color(Color(0.4f, 0.2f, 0.6f, 1));
  plain.rectTransform().set_anchoredPosition(Vec2(-200, 0));
  after.rectTransform().set_anchoredPosition(Vec2(200, 0));
  lifted.set_brightness(2.0f);
  const UiDrawList& list = *runtime.renderScene().PrepareUi().lists()[0];
  // Brightness belongs to the command, so the lifted picture splits the batch. The two plain ones
  // cannot be joined, since the drawing order has to hold.
  ASSERT_EQ(list.commands.size(), 3u);
  EXPECT_EQ(list.commands[0].brightness, 1.0f);
  EXPECT_EQ(list.commands[1].brightness, 2.0f);
  EXPECT_EQ(list.commands[2].brightness, 1.0f);

  uitest::UiRasterizer picture(1920, 1080, 0x000000);
  picture.Draw(list);
  // These are the centres of the pictures at offsets -200 and 0. Red 0.4 is 102 and doubles to
  // 204; blue 0.6 would reach 306.
  const auto base = picture.At(760, 540), up = picture.At(960, 540);
  EXPECT_NEAR(base[0], 102, 1);
  EXPECT_NEAR(up[0], 204, 1);
  EXPECT_EQ(up[2], 255) << "a channel lifted past white stops there";
  EXPECT_EQ(picture.At(1160, 540), base);

  // Back to 1 (and nonsense counts as 1): one command again.
  lifted.set_brightness(std::nanf(""));
  EXPECT_EQ(lifted.brightness(), 1.0f);
  lifted.set_brightness(-3.0f);
  EXPECT_EQ(lifted.brightness(), 1.0f);
  // With equal brightness again the three pictures fit one batch.
  EXPECT_EQ(runtime.renderScene().PrepareUi().lists()[0]->commands.size(), 1u);
}

TEST_F(CanvasTest, SnappedGraphicsLandOnTheNearestWholePixelOnEitherSideOfTheOrigin) {
  // Halves, quarters and offsets past the screen's lower left corner, where rounding down and
  // truncating differ.
  const float offsets[] = {0.0f, 0.25f, 0.5f, 0.75f, -0.25f, -0.5f, -0.75f, -960.4f, -960.5f, -961.5f, 3.5f};
  // The uneven size puts the corners between pixels even at offset 0: the left edge is 960 - 5.15
  // = 954.85 and lands on 955.
  Image& img = Square(root(), {10.3f, 7.7f});
  img.set_pixelSnap(true);
  for (const float d : offsets) {
    SCOPED_TRACE(d);
    // Half the offset on y gives the two axes different fractions in the same pass.
    img.rectTransform().set_anchoredPosition(Vec2(d, d * 0.5f));
    canvas->Refresh();
    const UiDrawList& list = canvas->drawList();
    ASSERT_EQ(list.vertices.size(), 4u);
    ASSERT_EQ(img.mesh().vertices.size(), 4u);
    // The mesh keeps its exact positions and the snapping shows in the draw list, so the expected
    // corner is worked out from the mesh and the matrix.
    const glm::mat4& m = img.transform().localToWorldMatrix();
    for (std::size_t i = 0; i < list.vertices.size(); ++i) {
      const glm::vec4 exact = m * glm::vec4(img.mesh().vertices[i].position, 1);
      // Adding a half and rounding down sends -0.7 to -1, where truncating after the addition
      // would give 0.
      EXPECT_EQ(list.vertices[i].position.x, std::floor(exact.x + 0.5f));
      EXPECT_EQ(list.vertices[i].position.y, std::floor(exact.y + 0.5f));
    }
  }
}

TEST_F(CanvasTest, AnObjectWithManyComponentsStillDrawsAndNoticesItsGraphicGoing) {
  // More parts than a node keeps in itself: the graphic comes last.
  Object& o = Child(root(), "crowded");
  for (int i = 0; i < 8; ++i)
    o.AddComponent<CanvasGroup>();
  auto& img = o.AddComponent<Image>();
  img.rectTransform().set_sizeDelta(Vec2(20, 20));
  canvas->Refresh();
  EXPECT_EQ(canvas->drawList().vertices.size(), 4u);
  // Depth counts drawn graphics from 0, so the groups before it on the object take no place.
  EXPECT_EQ(img.depth(), 0);
  // Only the component goes while its object stays, so the canvas has to notice a change in the
  // object's parts, not in the hierarchy.
  runtime.DestroyImmediate(img);
  canvas->Refresh();
  EXPECT_TRUE(canvas->drawList().vertices.empty());
}

// Hidden graphics are not meshed: each case checks that the quad appears, in its place, once the
// graphic shows.
TEST_F(CanvasTest, GraphicsThatShowLaterDrawInTheirPlace) {
  // The hide and show steps capture nothing, which lets them be plain function pointers in the
  // table.
  struct Case {
    const char* name;
    void (*hide)(Image& img, Object& holder);
    void (*show)(Image& img, Object& holder);
  };
  const Case cases[] = {
      {"group faded out", [](Image&, Object& h) { h.AddComponent<CanvasGroup>().set_alpha(0); },
       [](Image&, Object& h) { h.GetComponent<CanvasGroup>()->set_alpha(1); }},
      {"cross-faded out", [](Image& img, Object&) { img.CrossFadeAlpha(0, 0, true); },
       [](Image& img, Object&) { img.CrossFadeAlpha(1, 0, true); }},
      {"outside its mask",
       [](Image& img, Object& h) {
         // The holder reaches 100 units to each side of its centre, so a picture 40 wide moved by
         // 500 is wholly outside.
         h.AddComponent<RectMask2D>();
         img.rectTransform().set_anchoredPosition(Vec2(500, 0));
       },
       [](Image& img, Object&) { img.rectTransform().set_anchoredPosition(Vec2(0, 0)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object& holder = Child(root(), "holder");
    holder.GetComponent<RectTransform>()->set_sizeDelta(Vec2(200, 200));
    Image& img = Square(holder, {40, 20});
    c.hide(img, holder);
    EXPECT_TRUE(Draw().vertices.empty());
    c.show(img, holder);
    const UiDrawList& list = Draw();
    ASSERT_EQ(list.vertices.size(), 4u);
    // A 40 by 20 picture centred on (960, 540) starts at (940, 530); vertex 2 is the opposite
    // corner.
    EXPECT_EQ(list.vertices[0].position, Vec3(940, 530, 0));
    EXPECT_EQ(list.vertices[2].position, Vec3(980, 550, 0));
    // Each case needs an empty canvas at its start, or the check for no vertices would see the
    // last picture.
    runtime.DestroyImmediate(holder);
  }
}

TEST_F(CanvasTest, NestedCanvasesDrawTheirOwnListsInSortingOrder) {
  Square(root());
  Object& inner = Child(root(), "popup canvas");
  auto& popup = inner.AddComponent<Canvas>(ctx);
  popup.set_sortingOrder(5);
  inner.GetComponent<RectTransform>()->Stretch();
  Square(inner, {50, 50});
  Square(inner, {40, 40});
  // The outer canvas goes first because the popup takes its rectangle from it.
  canvas->Refresh();
  popup.Refresh();
  // The outer list has its own square and none of the popup's two, so nothing is drawn twice.
  EXPECT_EQ(canvas->drawList().vertices.size(), 4u);
  EXPECT_EQ(popup.drawList().vertices.size(), 8u);
  EXPECT_EQ(popup.drawList().sortingOrder, 5);
  // The popup is stretched over the root, so its 50-unit square starts at 960 - 25 and 540 - 25.
  EXPECT_EQ(popup.drawList().vertices[0].position, Vec3(935, 515, 0)) << "laid out in its parent's rectangle";
}

TEST_F(CanvasTest, WorldCanvasesDrawInTheirOwnSpaceAndTakeThePointerThroughARay) {
  Object& o = runtime.CreateObject("bubble");
  auto& world = o.AddComponent<Canvas>(ctx);
  world.set_renderMode(Canvas::RenderMode::WorldSpace);
  world.rectTransform().set_sizeDelta(Vec2(200, 100));
  o.transform().set_position(Vec3(10, 2, 5));
  o.transform().set_localScale(Vec3(0.01f, 0.01f, 0.01f));
  Image& img = Square(o, {100, 50});
  world.Refresh();
  const UiDrawList& list = world.drawList();
  EXPECT_TRUE(list.worldSpace);
  // Vertices stay in the canvas's units, and the list's transform carries them into the world.
  EXPECT_TRUE(testsupport::VecNear(list.vertices[0].position, Vec3(-50, -25, 0), 1e-3f));
  const glm::vec4 corner = list.transform * glm::vec4(list.vertices[0].position, 1);
  // The corner is 50 and 25 units from the centre at a scale of 0.01: 10 - 0.5 and 2 - 0.25.
  EXPECT_NEAR(corner.x, 9.5f, 1e-5);
  EXPECT_NEAR(corner.y, 1.75f, 1e-5);
  // Looking straight along +z at the bubble: the ray through screen point p starts at (p / 100, 0).
  std::vector<UiRaycastResult> hits;
  world.Raycast(Vec2(1000, 200), hits);
  EXPECT_TRUE(hits.empty()) << "no camera, no hits";
  world.set_screenPointToRay([](Vec2 p) { return Ray(Vec3(p.x / 100, p.y / 100, 0), Vec3(0, 0, 1)); });
  // Screen point (1000, 200) starts its ray at (10, 2, 0), straight at the bubble's centre.
  world.Raycast(Vec2(1000, 200), hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].graphic, &img);
  hits.clear();
  // This ray passes x = 10.6, inside the canvas, which reaches 11, but outside the picture, which
  // ends at 10.5. A hit needs a graphic, not just the canvas.
  world.Raycast(Vec2(1060, 200), hits);
  EXPECT_TRUE(hits.empty());
}

TEST_F(CanvasTest, GroupsThatForbidInteractionGreyTheirSelectablesOut) {
  Image& img = Square(root());
  auto& s = img.object().AddComponent<Selectable>();
  s.set_targetGraphic(&img);
  Frame();
  EXPECT_EQ(s.currentSelectionState(), Selectable::SelectionState::Normal);
  auto& group = root().AddComponent<CanvasGroup>();
  group.set_interactable(false);
  // The answer changes at once, while the selection state and the tint are checked after a frame
  // has run.
  EXPECT_FALSE(s.IsInteractable());
  Frame();
  EXPECT_EQ(s.currentSelectionState(), Selectable::SelectionState::Disabled);
  EXPECT_EQ(img.tint(), s.colors().disabledColor);
  group.set_ignoreParentGroups(false);
  auto& inner = img.object().AddComponent<CanvasGroup>();
  // A group that ignores its parents cuts off the root's ban, so the selectable works again
  // although the root still forbids it.
  inner.set_ignoreParentGroups(true);
  EXPECT_TRUE(s.IsInteractable());
}

TEST_F(CanvasTest, AnInterfaceThatDoesNotChangeCostsNoAllocationsOrLayouts) {
  Image& panel = UiControls::CreatePanel(ctx, root());
  panel.rectTransform().set_sizeDelta(Vec2(900, 700));
  std::vector<Text*> labels;
  for (int i = 0; i < 20; ++i) {
    Button& b = UiControls::CreateButton(ctx, panel.object(), "Hire " + std::to_string(i));
    // Three columns 300 apart and rows 60 apart, going down: button 7 is in column 1 and row 2, at
    // (0, 180).
    b.rectTransform().set_anchoredPosition(Vec2(-300 + 300 * (i % 3), 300 - 60 * (i / 3)));
    labels.push_back(b.object().GetComponentInChildren<Text>());
  }
  UiControls::CreateSlider(ctx, panel.object()).set_value(0.4f);
  ScrollRect& list = UiControls::CreateScrollView(ctx, panel.object());
  for (int i = 0; i < 30; ++i)
    UiControls::CreateText(ctx, list.content()->object(), "Row " + std::to_string(i), 24);
  // The pointer rests on a button, so every frame casts into the canvas and hits something.
  script->At(runtime.time().frameCount() + 1).MouseMove(Vec2(660, 840));
  // The first frames build meshes, layouts and buffers, so they run before anything is counted.
  for (int i = 0; i < 5; ++i) {
    Frame();
    runtime.renderScene().PrepareUi();
  }
  // Without a hovered object the pointer would be hitting nothing and the counts below would prove
  // less.
  ASSERT_NE(events->hoveredObject(), nullptr);
  std::uint64_t layouts = 0;
  for (Text* t : labels)
    layouts += t->layoutCount();
  testsupport::AllocationScope scope;
  for (int i = 0; i < 30; ++i) {
    // Setting the same text again must cost neither a layout nor an allocation. The view points
    // into the label's own string.
    for (Text* t : labels)
      t->set_text(std::string_view(t->text()));
    Frame();
    runtime.renderScene().PrepareUi();
  }
  // This is read before the totals are added up, so it covers just the thirty frames and their
  // text calls.
  EXPECT_EQ(scope.count(), 0u);
  std::uint64_t after = 0;
  for (Text* t : labels)
    after += t->layoutCount();
  EXPECT_EQ(after, layouts);
}

}  // namespace
}  // namespace engine
