// The build-mode icons of furnishing mode seen through the camera: the seat counters on their tables
// wherever the view has moved, and the marker of an unlit seat with its tooltip under the pointer.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SpriteTable.h"
#include "game/building/BuildModeIconsController.h"
#include "game/building/LightProp.h"
#include "game/building/TableProp.h"
#include "tests/game/building/BuildModeFixture.h"

namespace buildmode {
namespace {

// Each test starts from a running tavern that has had one more frame after the icons controller
// was found. The tests compare screen positions, so world points and interface elements are both
// turned into pixels first.
class BuildModeIconsTest : public BuildModeTest {
 protected:
  void SetUp() override {
    StartTavern();
    icons = runtime.FindObjectOfType<BuildModeIconsController>();
    ASSERT_NE(icons, nullptr);
    Frame();
  }
  // The qualified call picks the SceneTest version that takes an object; the unqualified ScreenOf
  // calls in the tests pass a world position.
  Vec2 ScreenOfElement(const engine::Object& o) const { return testsupport::SceneTest::ScreenOf(o); }
  // The borders count as inside on all four sides, so a point at x equal to the screen width is
  // still on screen.
  bool OnScreen(Vec2 p) {
    return p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(runtime.screen().width()) &&
           p.y <= static_cast<float>(runtime.screen().height());
  }

  BuildModeIconsController* icons = nullptr;
};

TEST_F(BuildModeIconsTest, ATablesSeatCounterStaysOnTheTableWhereverTheViewMoves) {
  // Without a table the loops below would check nothing and the test would pass.
  ASSERT_FALSE(tavern->InstantiatedTables.empty());
  // Turned and panned by keys: the table ends up in different parts of the screen.
  const struct {
    engine::KeyCode key;
    int frames;
  } moves[] = {
      {engine::KeyCode::E, 0}, {engine::KeyCode::W, 40}, {engine::KeyCode::S, 80}, {engine::KeyCode::Q, 30}};
  // The moves add up, as the view is not reset between them. The first entry has 0 frames, so its
  // key is not held and the counters are checked in the starting view.
  for (const auto& move : moves) {
    if (move.frames > 0) {
      script->Hold(move.key, NextFrame(), NextFrame() + move.frames);
      // Two frames more than the hold, so the key is already up when the positions are compared.
      Frames(move.frames + 2);
    }
    for (TableProp* table : tavern->InstantiatedTables) {
      engine::Text* label = icons->TableCapacityLabel(table->Id);
      ASSERT_NE(label, nullptr);
      ASSERT_TRUE(label->object().activeInHierarchy());
      EXPECT_EQ(label->text(), "6/6");
      // The counter belongs 1.2 above the table's origin, and that world point is projected anew
      // after each move.
      const Vec2 onTable = ScreenOf(table->transform().position() + Vec3(0.0f, 1.2f, 0.0f));
      const Vec2 drawn = ScreenOfElement(label->object());
      SCOPED_TRACE(testing::Message() << "table at " << onTable.x << ", " << onTable.y);
      EXPECT_NEAR(drawn.x, onTable.x, 2.0f);
      EXPECT_NEAR(drawn.y, onTable.y, 2.0f);
      // The 2 pixel tolerance alone would accept a label just past the border: a table at x 1 with
      // its label at x -0.5 passes above but fails here. A table out of view is held to the
      // position check only.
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
      // The mark is found by its name among the icon's direct children. Hidden icons must have one
      // too, since the check for null comes before the colour is read.
      if (child->object().name() == BuildModeIconsController::NoLightMarkName) mark = &child->object();
    }
    ASSERT_NE(mark, nullptr);
    // An icon is judged shown by its alpha, not by its active state, while the mark is judged by
    // its active state.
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
  // Keeps the test from passing when every icon is transparent and the loop skipped them all.
  EXPECT_GT(unlit, 0) << "the starting layout has a seat the candle does not reach";
  MoveTo(kMiddle);
  EXPECT_FALSE(icons->tooltipBox->object().activeSelf());
}

// What keeps a seat dark shows on the floor: the light switch of the shop draws every light's area,
// cut off by the walls, and the heating switch trades it for the heating areas.
TEST_F(BuildModeIconsTest, TheLightSwitchDrawsEveryLightsAreaAndTheHeatingSwitchTakesItsPlace) {
  std::vector<LightProp*> lights;
  for (PropController* prop : tavern->InstantiatedPropsList) {
    if (auto* light = dynamic_cast<LightProp*>(prop)) lights.push_back(light);
  }
  ASSERT_FALSE(lights.empty());
  // An active object is not enough: its mesh needs at least three vertices, the fewest that make a
  // triangle, so an area switched on but never drawn is not counted.
  const auto areasShown = [&] {
    int shown = 0;
    for (LightProp* light : lights) {
      FieldOfView* area = light->GlowRange();
      const auto* drawn = area ? area->object().GetComponent<engine::MeshRenderer>() : nullptr;
      if (area && area->object().activeInHierarchy() && drawn && drawn->sharedMesh() &&
          drawn->sharedMesh()->vertexCount() > 2)
        ++shown;
    }
    return shown;
  };
  EXPECT_EQ(areasShown(), 0);
  Click(shop->showLightsCheckbox->targetGraphic()->object());
  EXPECT_TRUE(shop->showLightsCheckbox->isOn());
  EXPECT_EQ(areasShown(), static_cast<int>(lights.size()));
  // Nobody clicks the light checkbox here; switching the heating on has to clear it and hide the
  // light areas.
  Click(shop->showHeatingCheckbox->targetGraphic()->object());
  EXPECT_FALSE(shop->showLightsCheckbox->isOn());
  EXPECT_EQ(areasShown(), 0);
  Click(shop->showLightsCheckbox->targetGraphic()->object());
  EXPECT_EQ(areasShown(), static_cast<int>(lights.size()));
  // The second click in a row on the same checkbox, so this covers switching the lights off
  // directly rather than through the heating.
  Click(shop->showLightsCheckbox->targetGraphic()->object());
  EXPECT_EQ(areasShown(), 0);
}

}  // namespace
}  // namespace buildmode
