// A prop bought in the shop and then carried in furnishing mode rocks from side to side, and stands
// still again once it is put down.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "game/ui/WiggleAddon.h"
#include "tests/game/building/BuildModeFixture.h"
#include "tests/support/WiggleTrace.h"

namespace buildmode {
namespace {

constexpr int kSimpleTable = 1;  // 3x2
// A quarter of a swing: each swing ends on a frame.
constexpr double kStep = 0.025;

TEST_F(BuildModeTest, ACarriedPropRocksSideToSideEveryTenthOfASecondAndStopsWhenPutDown) {
  StartTavern();
  const auto spot = FreeSpot(3, 2);
  ASSERT_TRUE(spot);
  ShopItem(0, kSimpleTable).OnSelectClick();
  Frame();
  const Vec2 at = ScreenOfCell(spot->x, spot->y, 3, 2);
  // The drag starts away from the target so that the pointer really travels before it ends over
  // the free 3x2 spot; the new prop is then looked up by that cell.
  Drag(at + Vec2(-70.0f, 40.0f), at);
  const PropState* bought = StateAt(kSimpleTable, spot->x, spot->y);
  ASSERT_NE(bought, nullptr) << TopMessage();
  ShopItem(0, kSimpleTable).OnSelectClick();  // the preview goes
  Frames(2);
  ASSERT_EQ(tavern->FakePropBeingMoved(), nullptr);
  PropController* table = tavern->GetPropController(bought->Id);
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(table->WiggleAddon);
  engine::Object* node = table->WiggleAddon->WiggleParent();
  ASSERT_NE(node, nullptr);
  ASSERT_NE(node, &table->object()) << "the prop's own turn is its placement";
  EXPECT_FLOAT_EQ(testsupport::LocalYaw(node->transform()), 0.0f) << "standing, it does not rock";

  // The last argument keeps the button down, so the prop stays in hand until the MouseUp scripted
  // further below.
  Drag(ScreenOfProp(bought->Id), ScreenOfProp(bought->Id) + Vec2(40.0f, 0.0f), false);
  ASSERT_EQ(movement->PropBeingMoved.get(), table);
  EXPECT_EQ(runtime.time().timeScale(), 0.0f) << "furnishing stops the clock; the rocking runs on real time";
  std::vector<float> yaws;
  for (int i = 0; i < 48; ++i) {
    // 48 frames of 0.025 s make 1.2 s, or twelve swings of four frames at most; nine found ends
    // are enough, as the first and last may be cut off.
    Frame(kStep);
    yaws.push_back(testsupport::LocalYaw(node->transform()));
  }
  const std::vector<testsupport::SwingEnd> ends = testsupport::SwingEnds(yaws);
  // Stops the test here, since the loop below would check nothing on an empty list.
  ASSERT_GE(ends.size(), 9u) << "about ten swings in 1.2 s";
  for (std::size_t i = 0; i < ends.size(); ++i) {
    // Swings may differ in size, so a range is checked, with 0.001 of slack for float rounding.
    EXPECT_GE(std::abs(ends[i].yaw), 1.0f - 1e-3f) << "swing " << i;
    EXPECT_LE(std::abs(ends[i].yaw), 5.0f + 1e-3f) << "swing " << i;
    if (i == 0) continue;
    EXPECT_NE(ends[i].yaw < 0.0f, ends[i - 1].yaw < 0.0f) << "swing " << i << " goes to the other side";
    EXPECT_EQ(ends[i].frame - ends[i - 1].frame, 4u) << "swing " << i << " takes 0.1 s";
  }
  // Scripted before the frame runs, so that this one step handles the release and the rotation can
  // be checked right after it.
  script->At(NextFrame()).MouseUp(0);
  Frame(kStep);
  EXPECT_FALSE(movement->IsMovingProp);
  EXPECT_EQ(node->transform().localRotation(), engine::Quaternion::Identity()) << "the frame of the put-down";
  Frames(5);
  EXPECT_EQ(node->transform().localRotation(), engine::Quaternion::Identity());
}

}  // namespace
}  // namespace buildmode
