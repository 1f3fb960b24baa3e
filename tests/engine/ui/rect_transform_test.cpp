/*
 * Checks UI rectangle layout by setting anchors, pivot, position and size on real objects under a
 * canvas and comparing the resulting world rectangles with ones worked out by hand. Resize changes
 * the screen and refreshes the canvas at once, so rectangles can be read straight afterwards;
 * tests that skip it rely on the fixture starting at 1920x1080. RectNear does the comparing and
 * prints both rectangles on failure. Later tests check that setters, Place, direct Transform moves
 * and parent changes all end in the same consistent state.
 */
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

class RectTransformTest : public uitest::UiFixture {
 protected:
  // The refresh has to come last, because it applies both the new resolution and the match value.
  // At a match of 0.5 the ratios 1080/1920 and 1920/1080 cancel out, so portrait keeps scale 1 and
  // an inset of 10 stays 10 pixels.
  void Resize(int w, int h) {
    runtime.screen().SetResolution(w, h, false);
    canvas->set_matchWidthOrHeight(0.5f);
    canvas->Refresh();
  }
};

::testing::AssertionResult RectNear(const Rect& a, const Rect& e, float tol = 0.02f) {
  // Compares the four edges rather than position and size, so an error in either shows up. The
  // limit is inclusive: a tolerance of 0 accepts only equal edges, while the default leaves room
  // for rounding at 2/3 scale.
  if (std::abs(a.xMin() - e.xMin()) <= tol && std::abs(a.yMin() - e.yMin()) <= tol &&
      std::abs(a.xMax() - e.xMax()) <= tol && std::abs(a.yMax() - e.yMax()) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << a.xMin() << ", " << a.yMin() << ") - (" << a.xMax() << ", " << a.yMax() << ") is not ("
         << e.xMin() << ", " << e.yMin() << ") - (" << e.xMax() << ", " << e.yMax() << ")";
}

// Screen rectangles (pixels, origin bottom left) for the reference 1920x1080 screen, and for a 1080x1920
// portrait screen (same scale, another canvas shape). At 1280x720 the canvas is the reference canvas
// drawn at 2/3 scale, so its rectangles are the reference ones times 2/3.
TEST_F(RectTransformTest, AnchorsPivotsAndStretchPlaceRectanglesOnEveryScreen) {
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    float scale;
    Rect reference;  // 1920x1080
    Rect portrait;   // 1080x1920
  };
  // Size is the anchor span plus the size delta. For "stretched with insets" that is 1920 - 40 =
  // 1880 wide around 960 - 10 = 950, hence 10 to 1890, and 1080 - 60 = 1020 high around 530, hence
  // 20 to 1040. For "scaled about its pivot" the lower left corner stays at the centre (960, 540)
  // and 100 units at scale 2 reach 1160 and 740.
  const Case cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {200, 100},
       1,
       Rect::MinMax(860, 490, 1060, 590),
       Rect::MinMax(440, 910, 640, 1010)},
      {"bottom-left corner",
       {0, 0},
       {0, 0},
       {0, 0},
       {10, 20},
       {100, 50},
       1,
       Rect::MinMax(10, 20, 110, 70),
       Rect::MinMax(10, 20, 110, 70)},
      {"top-right corner, pivot at its own top right",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -20},
       {100, 50},
       1,
       Rect::MinMax(1810, 1010, 1910, 1060),
       Rect::MinMax(970, 1850, 1070, 1900)},
      {"stretched with insets",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {-10, -10},
       {-40, -60},
       1,
       Rect::MinMax(10, 20, 1890, 1040),
       Rect::MinMax(10, 20, 1050, 1880)},
      {"stretched along the top",
       {0, 1},
       {1, 1},
       {0.5f, 1},
       {0, -5},
       {-20, 80},
       1,
       Rect::MinMax(10, 995, 1910, 1075),
       Rect::MinMax(10, 1835, 1070, 1915)},
      {"stretched down the left",
       {0, 0},
       {0, 1},
       {0, 0.5f},
       {50, 0},
       {300, -100},
       1,
       Rect::MinMax(50, 50, 350, 1030),
       Rect::MinMax(50, 50, 350, 1870)},
      {"anchored to the middle half",
       {0.25f, 0.25f},
       {0.75f, 0.75f},
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       1,
       Rect::MinMax(480, 270, 1440, 810),
       Rect::MinMax(270, 480, 810, 1440)},
      {"scaled about its pivot",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       {100, 100},
       2,
       Rect::MinMax(960, 540, 1160, 740),
       Rect::MinMax(540, 960, 740, 1160)},
  };
  struct Screen {
    int w, h;
    float scale;  // of the reference rectangles; 0: portrait
  };
  const Screen screens[] = {{1920, 1080, 1}, {1280, 720, 2.0f / 3.0f}, {1080, 1920, 0}};
  for (const Screen& s : screens) {
    Resize(s.w, s.h);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(s.w) + "x" + std::to_string(s.h));
      // A fresh element for each case, with every placement value set, so neither the defaults of
      // Child nor an earlier case can influence the result.
      Object& o = Child(root(), c.name);
      auto& rt = *o.GetComponent<RectTransform>();
      rt.SetAnchors(c.anchorMin, c.anchorMax);
      rt.set_pivot(c.pivot);
      rt.set_anchoredPosition(c.position);
      rt.set_sizeDelta(c.size);
      o.transform().set_localScale(Vec3(c.scale, c.scale, 1));
      // Zero is a marker here, not a factor: portrait has another shape, so its rectangles can't
      // be had by scaling the reference ones and are listed separately.
      const Rect want = s.scale == 0
                            ? c.portrait
                            : Rect::MinMax(c.reference.xMin() * s.scale, c.reference.yMin() * s.scale,
                                           c.reference.xMax() * s.scale, c.reference.yMax() * s.scale);
      EXPECT_TRUE(RectNear(rt.worldRect(), want));
      // Ends the use of o and rt; both refer to the destroyed object from here on.
      runtime.DestroyImmediate(o);
    }
  }
}

TEST_F(RectTransformTest, ElementsFollowTheScreenWhenItResizes) {
  Resize(1920, 1080);
  Object& bar = Child(root(), "bar");
  auto& rt = *bar.GetComponent<RectTransform>();
  rt.SetAnchors(Vec2(0, 1), Vec2(1, 1));
  rt.set_pivot(Vec2(0.5f, 1));
  rt.set_sizeDelta(Vec2(0, 100));
  Object& icon = Child(bar, "icon");
  auto& it = *icon.GetComponent<RectTransform>();
  it.SetAnchors(Vec2(1, 0.5f), Vec2(1, 0.5f));
  it.set_pivot(Vec2(1, 0.5f));
  it.set_sizeDelta(Vec2(64, 64));
  // The bar covers y 980 to 1080, so its middle is 1030 and the 64 unit icon spans 998 to 1062.
  // Its pivot is on its right edge, which puts it at 1920 - 64 = 1856.
  EXPECT_TRUE(RectNear(it.worldRect(), Rect::MinMax(1856, 998, 1920, 1062)));
  // No setter runs between this resize and the checks, so both levels, bar and icon, must be
  // recomputed from the screen change alone.
  Resize(1080, 1920);
  // The bar spans the new width at the new top; its icon stays at its right end.
  EXPECT_TRUE(RectNear(rt.worldRect(), Rect::MinMax(0, 1820, 1080, 1920)));
  EXPECT_TRUE(RectNear(it.worldRect(), Rect::MinMax(1016, 1838, 1080, 1902)));
}

TEST_F(RectTransformTest, OffsetsEdgesAndSizesAgreeWithEachOther) {
  Object& o = Child(root(), "panel");
  auto& rt = *o.GetComponent<RectTransform>();
  // The offsets are the distances of the lower left and upper right corners from their anchors, so
  // the upper ones are negative to go inwards: 1920 - 10 - 30 = 1880 wide and 1080 - 20 - 40 =
  // 1020 high.
  rt.Stretch(Vec2(10, 20), Vec2(-30, -40));
  EXPECT_EQ(rt.offsetMin(), Vec2(10, 20));
  EXPECT_EQ(rt.offsetMax(), Vec2(-30, -40));
  EXPECT_FLOAT_EQ(rt.width(), 1920 - 40);
  EXPECT_FLOAT_EQ(rt.height(), 1080 - 60);

  // Moving one corner must leave the opposite one alone: the right edge goes to 1920, the left
  // stays at 10, and the width becomes 1910.
  rt.set_offsetMax(Vec2(0, 0));
  EXPECT_EQ(rt.offsetMin(), Vec2(10, 20));
  EXPECT_FLOAT_EQ(rt.width(), 1910);

  // The anchors still span the parent horizontally, so a width of 300 takes a size delta of 300 -
  // 1920 = -1620 rather than 300.
  rt.SetSizeWithCurrentAnchors(Axis::Horizontal, 300);
  EXPECT_FLOAT_EQ(rt.width(), 300);
  // Pins both vertical anchors to the top edge, giving y from 945 to 1065. The expected rectangle
  // below borrows its x from the result, so horizontally it checks just the width.
  rt.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 15, 120);
  EXPECT_EQ(rt.anchorMin().y, 1);
  EXPECT_EQ(rt.anchorMax().y, 1);
  EXPECT_TRUE(RectNear(rt.worldRect(), Rect(rt.worldRect().x, 1080 - 15 - 120, 300, 120)));
}

TEST_F(RectTransformTest, MovingTheTransformDirectlyMovesTheAnchoredPosition) {
  Object& o = Child(root(), "tooltip");
  auto& rt = *o.GetComponent<RectTransform>();
  rt.set_sizeDelta(Vec2(100, 40));
  // Placed at a screen point, as tooltips and floating icons are.
  o.transform().set_position(Vec3(300, 200, 0));
  // The anchors are at the screen centre (960, 540), so the anchored position becomes (-660,
  // -340). It has to be derived back from the Transform, as nothing set it directly.
  EXPECT_EQ(rt.anchoredPosition(), Vec2(300 - 960, 200 - 540));
  EXPECT_TRUE(RectNear(rt.worldRect(), Rect::MinMax(250, 180, 350, 220)));
  // A later change of the parent keeps that place relative to the anchors.
  rt.set_sizeDelta(Vec2(120, 40));
  // The width grows about the pivot, which stays at x 300: 300 - 60 = 240 and 300 + 60 = 360. A
  // layout still using the old anchored position would jump back to the centre.
  EXPECT_TRUE(RectNear(rt.worldRect(), Rect::MinMax(240, 180, 360, 220)));
}

// Placing all at once must leave the rectangle, its Transform and its children as setting the values
// one by one does, from any earlier state, also after a direct move or a change of parent.
TEST_F(RectTransformTest, PlacingAtOnceEndsAsSettingEachValueInTurn) {
  struct Placement {
    // Fields follow the argument order of Place, size before position; the case table of the first
    // test has them the other way round.
    Vec2 anchorMin, anchorMax, pivot, size, position;
  };
  struct Case {
    const char* name;
    Placement before, after;
    bool movedDirectly;  // the Transform moved by hand between the two
    bool reparented;     // the object moved under the other panel in between
  };
  const Placement centred{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0}};
  const Placement corner{{0, 1}, {0, 1}, {0, 1}, {240, 90}, {16, -16}};
  const Placement stretched{{0, 0}, {1, 1}, {0.25f, 0.75f}, {-20, -10}, {3, -4}};
  // The repeated placements guard against a shortcut in Place that goes too far: equal values may
  // change nothing, but after a direct move they must still bring the object back.
  const Case cases[] = {
      {"corner from the default", centred, corner, false, false},
      {"stretched from a corner", corner, stretched, false, false},
      {"the same placement again", corner, corner, false, false},
      {"only the size changes", corner, {{0, 1}, {0, 1}, {0, 1}, {200, 90}, {16, -16}}, false, false},
      {"after a direct move", corner, stretched, true, false},
      {"the same placement after a direct move", corner, corner, true, false},
      {"after a change of parent", centred, stretched, false, true},
  };
  Object& other = Child(root(), "other");
  // Fills the lower left quarter of the root, 960x540. A stretched width there is 960 - 20 = 940
  // instead of 1900, so a rectangle still based on the old parent would differ.
  other.GetComponent<RectTransform>()->Place(Vec2(0, 0), Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(0, 0),
                                             Vec2(0, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* rects[2];
    RectTransform* kids[2];
    // Both ways go through the same history and differ only in how the final values are set. The
    // stretched kid shows whether children are updated along with their parent.
    for (int way = 0; way < 2; ++way) {
      Object& o = Child(root(), way == 0 ? "one by one" : "at once");
      RectTransform& rt = *o.GetComponent<RectTransform>();
      rt.Place(c.before.anchorMin, c.before.anchorMax, c.before.pivot, c.before.size, c.before.position);
      RectTransform& kid = *Child(o, "kid").GetComponent<RectTransform>();
      kid.Stretch(Vec2(5, 5), Vec2(-5, -5));
      if (c.movedDirectly) o.transform().set_localPosition(o.transform().localPosition() + Vec3(7, -3, 0));
      if (c.reparented) o.transform().SetParent(&other.transform(), false);
      const Placement& p = c.after;
      if (way == 0) {
        rt.SetAnchors(p.anchorMin, p.anchorMax);
        rt.set_pivot(p.pivot);
        rt.set_sizeDelta(p.size);
        rt.set_anchoredPosition(p.position);
      } else {
        rt.Place(p.anchorMin, p.anchorMax, p.pivot, p.size, p.position);
      }
      rects[way] = &rt;
      kids[way] = &kid;
    }
    EXPECT_EQ(rects[1]->anchoredPosition(), rects[0]->anchoredPosition());
    EXPECT_EQ(rects[1]->sizeDelta(), rects[0]->sizeDelta());
    EXPECT_EQ(rects[1]->transform().localPosition(), rects[0]->transform().localPosition());
    // A tolerance of 0 on purpose: both ways must arrive at identical numbers, not merely close
    // ones.
    EXPECT_TRUE(RectNear(rects[1]->worldRect(), rects[0]->worldRect(), 0));
    EXPECT_TRUE(RectNear(kids[1]->worldRect(), kids[0]->worldRect(), 0));
    EXPECT_EQ(kids[1]->transform().localPosition(), kids[0]->transform().localPosition());
    for (RectTransform* rt : rects)
      runtime.DestroyImmediate(rt->object());
  }
}

TEST_F(RectTransformTest, AChildMovedToAnotherParentTakesItsRectangle) {
  Object& left = Child(root(), "left");
  auto& lr = *left.GetComponent<RectTransform>();
  // With a size delta of zero the element is exactly its anchor span, here the left 960 units of
  // the root.
  lr.SetAnchors(Vec2(0, 0), Vec2(0.5f, 1));
  lr.set_sizeDelta(Vec2(0, 0));
  Object& right = Child(root(), "right");
  auto& rr = *right.GetComponent<RectTransform>();
  rr.SetAnchors(Vec2(0.5f, 0), Vec2(1, 1));
  rr.set_sizeDelta(Vec2(0, 0));
  Object& row = Child(left, "row");
  auto& row_rt = *row.GetComponent<RectTransform>();
  row_rt.Stretch();
  EXPECT_TRUE(RectNear(row_rt.worldRect(), Rect::MinMax(0, 0, 960, 1080)));
  // None of the row's own values are set again; the change of parent alone must move it 960 units
  // to the right.
  row.transform().SetParent(&right.transform(), false);
  EXPECT_TRUE(RectNear(row_rt.worldRect(), Rect::MinMax(960, 0, 1920, 1080)));
}

}  // namespace
}  // namespace engine
