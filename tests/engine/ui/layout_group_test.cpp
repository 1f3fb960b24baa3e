/*
 * Builds small trees of rectangles under the canvas, lets the layout components place them, and
 * compares the results with positions worked out by hand. Group makes the container, Item its
 * children, and Local turns a world rectangle into coordinates around the canvas centre. Settings
 * and children come first, then a layout pass, either forced or as part of a frame, and the
 * rectangles are read after it. With y growing upwards, content stacked from the top has falling y
 * values.
 */
#include <gtest/gtest.h>

#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

// Groups sit at the centre of the 1920x1080 canvas, so their local coordinates are the screen's
// minus (960, 540).
class LayoutGroupTest : public uitest::UiFixture {
 protected:
  // A group of 400 by 500 spans -200 to 200 across and -250 to 250 upwards in local coordinates,
  // which is where the expected numbers in the tests start.
  RectTransform& Group(Vec2 size) {
    Object& g = Child(root(), "group");
    auto& rt = *g.GetComponent<RectTransform>();
    rt.set_sizeDelta(size);
    return rt;
  }
  // The size given here counts on an axis the group does not control. On a controlled axis the
  // group writes its own value, so the tests pass 0 there.
  RectTransform& Item(RectTransform& parent, Vec2 size, const std::string& name = "item") {
    Object& o = Child(parent.object(), name);
    auto& rt = *o.GetComponent<RectTransform>();
    rt.set_sizeDelta(size);
    return rt;
  }
  static Rect Local(const RectTransform& rt) {
    const Rect w = rt.worldRect();
    return Rect(w.x - 960, w.y - 540, w.width, w.height);
  }
};

// The padding is left 10, right 20, top 30, bottom 40, so the rows run from -190 to 180 and the
// first one starts at 250 - 30 = 220. It is 50 high and ends at 170; after the gap of 5 the second
// runs from 165 down to 135, and the third from 130 to 110.
TEST_F(LayoutGroupTest, AColumnStacksChildrenFromTheTopInsideItsPaddingWithSpacing) {
  RectTransform& g = Group(Vec2(400, 500));
  auto& column = g.object().AddComponent<VerticalLayoutGroup>();
  column.set_padding(RectOffset{10, 20, 30, 40});
  column.set_spacing(5);
  column.set_childControlWidth(true);
  column.set_childForceExpandHeight(false);
  RectTransform* items[] = {&Item(g, {0, 50}), &Item(g, {0, 30}), &Item(g, {0, 20})};
  LayoutRebuilder::ForceRebuildLayoutImmediate(g);
  EXPECT_EQ(Local(*items[0]), Rect::MinMax(-190, 170, 180, 220));
  EXPECT_EQ(Local(*items[1]), Rect::MinMax(-190, 135, 180, 165));
  EXPECT_EQ(Local(*items[2]), Rect::MinMax(-190, 110, 180, 130));
  // The group asks for its padding plus its rows and the gaps between them.
  EXPECT_FLOAT_EQ(column.preferredHeight(), 30 + 50 + 5 + 30 + 5 + 20 + 40);
}

// With 170 units used, the first child starts at -200 on the left, at -85 when centred and at 200
// - 170 = 30 on the right. The height is 100 and the children are 40 high, so their bottoms are at
// 50 - 40 = 10, -20 and -50.
TEST_F(LayoutGroupTest, ARowAlignsItsChildrenAsAskedAndSkipsThoseOutOfLayout) {
  struct Case {
    TextAnchor alignment;
    float firstX;  // left edge of the first child, local
    float y0;      // bottom of the children, local
  };
  // Children 100 and 60 wide, 10 apart: 170 of the 400 units.
  const Case cases[] = {
      {TextAnchor::UpperLeft, -200, 10},
      {TextAnchor::MiddleCenter, -85, -20},
      {TextAnchor::LowerRight, 30, -50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    RectTransform& g = Group(Vec2(400, 100));
    auto& row = g.object().AddComponent<HorizontalLayoutGroup>();
    row.set_spacing(10);
    row.set_childAlignment(c.alignment);
    row.set_childForceExpandWidth(false);
    row.set_childForceExpandHeight(false);
    RectTransform& a = Item(g, {100, 40});
    RectTransform& hidden = Item(g, {500, 40});
    hidden.object().SetActive(false);
    RectTransform& ignored = Item(g, {500, 40});
    ignored.object().AddComponent<LayoutElement>().set_ignoreLayout(true);
    RectTransform& b = Item(g, {60, 40});
    LayoutRebuilder::ForceRebuildLayoutImmediate(g);
    EXPECT_EQ(Local(a), Rect(c.firstX, c.y0, 100, 40));
    // The offset is the first child's 100 plus one gap of 10. The inactive and the ignored child
    // between them add neither their 500 units nor a gap of their own.
    EXPECT_EQ(Local(b), Rect(c.firstX + 110, c.y0, 60, 40));
    // The groups of all cases would lie at the same place, so each is removed before the next is
    // built.
    runtime.DestroyImmediate(g.object());
  }
}

TEST_F(LayoutGroupTest, ExpandedChildrenShareTheFreeSpaceByFlexibleSize) {
  RectTransform& g = Group(Vec2(400, 50));
  auto& row = g.object().AddComponent<HorizontalLayoutGroup>();
  row.set_childControlWidth(true);
  row.set_childControlHeight(true);
  row.set_padding(RectOffset{0, 0, 0, 0});
  RectTransform& fixed = Item(g, {0, 0});
  auto& le = fixed.object().AddComponent<LayoutElement>();
  le.set_preferredWidth(100);
  le.set_flexibleWidth(0);
  RectTransform& a = Item(g, {0, 0});
  RectTransform& b = Item(g, {0, 0});
  b.object().AddComponent<LayoutElement>().set_flexibleWidth(2);
  // Forced expansion is off, so the flexible sizes alone share out the width and the 0 on the
  // fixed child keeps it at 100.
  row.set_childForceExpandWidth(false);
  a.object().AddComponent<LayoutElement>().set_flexibleWidth(1);
  LayoutRebuilder::ForceRebuildLayoutImmediate(g);
  // 300 left over after the fixed 100: one share to a, two to b.
  EXPECT_FLOAT_EQ(fixed.width(), 100);
  EXPECT_FLOAT_EQ(a.width(), 100);
  EXPECT_FLOAT_EQ(b.width(), 200);
  // The row starts at -200, and the fixed child and a take 100 each, so b begins at 0.
  EXPECT_FLOAT_EQ(Local(b).xMin(), 0);
  EXPECT_FLOAT_EQ(a.height(), 50);
}

TEST_F(LayoutGroupTest, AGridFillsRowsOfFixedColumnsFromItsStartCorner) {
  RectTransform& g = Group(Vec2(400, 300));
  auto& grid = g.object().AddComponent<GridLayoutGroup>();
  grid.set_cellSize(Vec2(100, 50));
  grid.set_spacing(Vec2(10, 10));
  grid.set_padding(RectOffset{5, 5, 5, 5});
  grid.set_constraint(GridLayoutGroup::Constraint::FixedColumnCount);
  grid.set_constraintCount(3);
  std::vector<RectTransform*> cells;
  // Items are made 10 by 10, but the grid gives each of them the cell size of 100 by 50. Seven
  // cells in three columns make three rows, the last holding one cell.
  for (int i = 0; i < 7; ++i)
    cells.push_back(&Item(g, {10, 10}));
  LayoutRebuilder::ForceRebuildLayoutImmediate(g);
  // Cell 4 is in row 1, column 1: 5 + 110 from the left, 5 + 60 from the top.
  EXPECT_EQ(Local(*cells[4]), Rect(-200 + 115, 150 - 65 - 50, 100, 50));
  EXPECT_EQ(Local(*cells[6]), Rect(-200 + 5, 150 - 125 - 50, 100, 50));
  EXPECT_FLOAT_EQ(grid.preferredHeight(), 5 + 50 * 3 + 10 * 2 + 5);

  grid.set_startCorner(GridLayoutGroup::Corner::UpperRight);
  LayoutRebuilder::ForceRebuildLayoutImmediate(g);
  // Cell 0 now takes the third column, 5 + 2 * 110 = 225 from the left. The block of columns
  // itself stays at the left: flush with the right padding the cell would start at 95, not at 25.
  EXPECT_EQ(Local(*cells[0]), Rect(-200 + 5 + 220, 150 - 5 - 50, 100, 50));
}

TEST_F(LayoutGroupTest, AFitterGrowsAListToItsRowsAndTheCanvasLaysOutEachFrame) {
  RectTransform& list = Group(Vec2(300, 0));
  // The pivot is at the top edge, so the list keeps its top in place and grows downwards as the
  // fitter changes its height.
  list.set_pivot(Vec2(0.5f, 1));
  auto& column = list.object().AddComponent<VerticalLayoutGroup>();
  column.set_spacing(4);
  column.set_padding(RectOffset{0, 0, 8, 8});
  // The column leaves row heights alone, so each row keeps its own 40 and the fitter's sum is
  // built from those: 144 for three rows, 188 for four.
  column.set_childControlHeight(false);
  column.set_childForceExpandHeight(false);
  list.object().AddComponent<ContentSizeFitter>().set_verticalFit(ContentSizeFitter::FitMode::PreferredSize);
  for (int i = 0; i < 3; ++i)
    Item(list, {300, 40});
  Frame();
  EXPECT_FLOAT_EQ(list.height(), 8 + 3 * 40 + 2 * 4 + 8);
  // A row instantiated later is laid out by the next frame's canvas pass.
  Item(list, {300, 40});
  Frame();
  EXPECT_FLOAT_EQ(list.height(), 8 + 4 * 40 + 3 * 4 + 8);
}

TEST_F(LayoutGroupTest, WrappedLabelsInAColumnTakeTheHeightTheirWidthNeeds) {
  RectTransform& g = Group(Vec2(220, 600));
  auto& column = g.object().AddComponent<VerticalLayoutGroup>();
  column.set_childControlWidth(true);
  column.set_childControlHeight(true);
  // Without this the column would share its spare height among the labels, and they would end up
  // taller than their text needs.
  column.set_childForceExpandHeight(false);
  Object& shortLabel = Child(g.object(), "short");
  auto& a = shortLabel.AddComponent<Text>();
  a.set_text("Ale");
  a.set_fontSize(20);
  Object& longLabel = Child(g.object(), "long");
  auto& b = longLabel.AddComponent<Text>();
  b.set_text("A warm hearth, a full mug and a song from the corner bench");
  b.set_fontSize(20);
  // The height of wrapped text depends on its width, so the pass has to settle the 220 units of
  // width before it asks the labels for their heights.
  LayoutRebuilder::ForceRebuildLayoutImmediate(g);
  EXPECT_FLOAT_EQ(a.rectTransform().width(), 220);
  // One line for the short label, several for the long one, each exactly what the text needs.
  EXPECT_NEAR(a.rectTransform().height(), a.GetPreferredHeight(220), 1e-3);
  // Both labels use the same font size, so more than 2.5 times the one-line height means that the
  // long text really wrapped, onto at least three lines.
  EXPECT_GT(b.rectTransform().height(), 2.5f * a.rectTransform().height());
  EXPECT_TRUE(b.fits());
}

}  // namespace
}  // namespace engine
