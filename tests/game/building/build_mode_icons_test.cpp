// The build-mode icons of furnishing mode seen through the camera: the seat counters on their tables
// wherever the view has moved, and the marker of an unlit seat with its tooltip under the pointer.
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteTable.h"
#include "game/building/BuildModeIconsController.h"
#include "game/building/TableProp.h"
#include "tests/game/building/BuildModeFixture.h"

namespace buildmode {
namespace {

class BuildModeIconsTest : public BuildModeTest {
 protected:
  void SetUp() override {
    StartTavern();
    icons = runtime.FindObjectOfType<BuildModeIconsController>();
    ASSERT_NE(icons, nullptr);
    Frame();
  }
  Vec2 ScreenOfElement(const engine::Object& o) const { return testsupport::SceneTest::ScreenOf(o); }
  bool OnScreen(Vec2 p) {
    return p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(runtime.screen().width()) &&
           p.y <= static_cast<float>(runtime.screen().height());
  }

  BuildModeIconsController* icons = nullptr;
};

TEST_F(BuildModeIconsTest, ATablesSeatCounterStaysOnTheTableWhereverTheViewMoves) {
  ASSERT_FALSE(tavern->InstantiatedTables.empty());
  // Turned and panned by keys: the table ends up in different parts of the screen.
  const struct {
    engine::KeyCode key;
    int frames;
  } moves[] = {
      {engine::KeyCode::E, 0}, {engine::KeyCode::W, 40}, {engine::KeyCode::S, 80}, {engine::KeyCode::Q, 30}};
  for (const auto& move : moves) {
    if (move.frames > 0) {
      script->Hold(move.key, NextFrame(), NextFrame() + move.frames);
      Frames(move.frames + 2);
    }
    for (TableProp* table : tavern->InstantiatedTables) {
      engine::Text* label = icons->TableCapacityLabel(table->Id);
      ASSERT_NE(label, nullptr);
      ASSERT_TRUE(label->object().activeInHierarchy());
      EXPECT_EQ(label->text(), "6/6");
      const Vec2 onTable = ScreenOf(table->transform().position() + Vec3(0.0f, 1.2f, 0.0f));
      const Vec2 drawn = ScreenOfElement(label->object());
      SCOPED_TRACE(testing::Message() << "table at " << onTable.x << ", " << onTable.y);
      EXPECT_NEAR(drawn.x, onTable.x, 2.0f);
      EXPECT_NEAR(drawn.y, onTable.y, 2.0f);
      if (OnScreen(onTable)) {
        EXPECT_TRUE(OnScreen(drawn));
      }
    }
  }
}

TEST_F(BuildModeIconsTest, AnUnlitSeatShowsAStruckThroughBulbThatExplainsItselfUnderThePointer) {
  int unlit = 0;
  for (engine::Image* icon : icons->seatIcons) {
    engine::Object* mark = nullptr;
    for (engine::Transform* child : icon->object().transform().children()) {
      if (child->object().name() == BuildModeIconsController::NoLightMarkName) mark = &child->object();
    }
    ASSERT_NE(mark, nullptr);
    const bool shown = icon->color().a > 0.0f;
    EXPECT_EQ(mark->activeInHierarchy(), shown) << "the stroke shows only across a shown no-light icon";
    if (!shown) continue;
    ++unlit;
    EXPECT_EQ(icon->sprite(), icons->noLightSprite);
    const Vec2 at = ScreenOfElement(icon->object());
    MoveTo(at);
    MoveTo(at);
    ASSERT_TRUE(icons->tooltipBox->object().activeSelf());
    EXPECT_EQ(icons->tooltipText->text(), LocalizationModel::GetText("buildModeIcon_noLight"));
  }
  EXPECT_GT(unlit, 0) << "the starting layout has a seat the candle does not reach";
  MoveTo(kMiddle);
  EXPECT_FALSE(icons->tooltipBox->object().activeSelf());
}

}  // namespace
}  // namespace buildmode
