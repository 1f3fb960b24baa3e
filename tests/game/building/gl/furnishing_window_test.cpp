// Furnishing mode drawn through OpenGL in a real window (Xvfb with Mesa under scripts/test): the shop
// open, a table from the shop held over the starting table, its free cells green and the taken ones
// red. Pictures in English and Chinese are kept in test-artifacts/.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/gl/Pixels.h"
#include "tests/support/gl/TestWindow.h"

#include "engine/platform/Png.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/building/BuildModeIconsController.h"
#include "game/core/SettingsModel.h"
#include "tests/game/building/BuildModeFixture.h"

namespace buildmode {
namespace {

using testsupport::ArtifactFolder;

using testsupport::PixelAverage;
using testsupport::Rgb;

class FurnishingWindowTest : public BuildModeTest {
 protected:
  void SetUp() override {
    if (const std::string why = gl.Open(runtime, "Brimwold furnishing test"); !why.empty())
      GTEST_SKIP() << why;
  }
  void TearDown() override { gl.Close(runtime); }
  engine::Image2D Picture(const std::string& file) { return gl.Picture(runtime, file); }
  testsupport::TestWindow gl;
};

TEST_F(FurnishingWindowTest, AHeldTableShowsItsFreeCellsGreenAndTheTakenOnesRed) {
  for (LanguageType language : {LanguageType::English, LanguageType::ChineseSimplified}) {
    SCOPED_TRACE(static_cast<int>(language));
    SettingsModel::I()->ChosenLanguage = language;
    StartTavern();
    LocalizationModel::I()->ChangeLanguage(language);
    Frame();
    if (HasFatalFailure()) return;
    ShopItem(0, 1).OnSelectClick();
    Frame();
    // Two cells to the left of the starting table: the right part of the held table covers it.
    const PropState table = *TavernModel::I()->GetPropState(2);
    const Vec2 at = ScreenOfCell(table.X - 2, table.Y, 3, 2);
    MoveTo(at);
    MoveTo(at);
    Frames(2);
    const PropState* preview = TavernModel::I()->GetPropState(TavernModel::FakePropId);
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->X, table.X - 2);

    const engine::Image2D picture = Picture(
        language == LanguageType::English ? "furnishing_held_table_en.png" : "furnishing_held_table_zh.png");
    ASSERT_EQ(picture.width, 1280);
    // Around the held table, inside the tavern: the grid's green free cells and red taken ones.
    const GridController* grid = tavern->masterGridController->GetGrid(0);
    const int takenSlot = grid->GetIndexWithCoordinates(table.X, table.Y + 1);
    ASSERT_GE(takenSlot, 0);
    EXPECT_EQ(grid->TileId(takenSlot), -1) << "two claimants";
    const Vec2 centre = ScreenOf(tavern->FakePropBeingMoved()->transform().position());
    int green = 0, red = 0;
    for (int y = static_cast<int>(centre.y) - 90; y <= static_cast<int>(centre.y) + 90; ++y) {
      for (int x = static_cast<int>(centre.x) - 140; x <= static_cast<int>(centre.x) + 140; ++x) {
        const Rgb c = PixelAverage(picture, x, picture.height - y, 0);
        if (c.g > c.r + 0.1f && c.g > c.b + 0.1f) ++green;
        if (c.r > c.g + 0.25f && c.r > c.b + 0.25f) ++red;
      }
    }
    EXPECT_GT(green, 300) << "free cells";
    EXPECT_GT(red, 100) << "taken cells";
    Press("BackButton");
    Frames(2);
  }
}

// After the view has been pushed away from the tavern, the table near the top of the window still
// carries its gold seat counter, and the seat no candle reaches its struck-through bulb.
TEST_F(FurnishingWindowTest, TheSeatCounterAndTheNoLightMarkerStayOnTheirPropsAfterAPan) {
  for (LanguageType language : {LanguageType::English, LanguageType::ChineseSimplified}) {
    SCOPED_TRACE(static_cast<int>(language));
    SettingsModel::I()->ChosenLanguage = language;
    StartTavern();
    LocalizationModel::I()->ChangeLanguage(language);
    if (HasFatalFailure()) return;
    script->Hold(engine::KeyCode::S, NextFrame(), NextFrame() + 50);
    Frames(52);
    auto* icons = runtime.FindObjectOfType<BuildModeIconsController>();
    ASSERT_NE(icons, nullptr);
    ASSERT_NE(icons->TableCapacityLabel(2), nullptr);
    const Vec2 counter =
        ScreenOf(tavern->GetPropController(2)->transform().position() + Vec3(0.0f, 1.2f, 0.0f));
    ASSERT_GT(counter.y, 0.6f * 720.0f) << "the table is in the upper part of the window";
    std::optional<Vec2> marker;
    for (std::size_t i = 0; i < icons->seatIcons.size(); ++i) {
      if (icons->seatIcons[i]->color().a > 0.0f && icons->seatTargets[i])
        marker = ScreenOf(icons->seatTargets[i]->transform().position() +
                          Vec3(0.0f, BuildModeIconsController::SeatIconRaise, 0.0f));
    }
    ASSERT_TRUE(marker);

    const engine::Image2D picture =
        Picture(language == LanguageType::English ? "build_mode_icons_en.png" : "build_mode_icons_zh.png");
    // Rows from the bottom, as screen points are.
    const auto count = [&](Vec2 centre, int halfWidth, int halfHeight, auto&& is) {
      int n = 0;
      for (int y = static_cast<int>(centre.y) - halfHeight; y <= static_cast<int>(centre.y) + halfHeight; ++y)
        for (int x = static_cast<int>(centre.x) - halfWidth; x <= static_cast<int>(centre.x) + halfWidth; ++x)
          if (x >= 0 && y >= 0 && x < picture.width && y < picture.height &&
              is(testsupport::PixelAt(picture, x, y)))
            ++n;
      return n;
    };
    EXPECT_GT(count(counter, 30, 14, [](Rgb c) { return c.r > 0.85f && c.g > 0.7f && c.b < 0.45f; }), 20)
        << "gold digits";
    EXPECT_GT(count(*marker, 20, 20, [](Rgb c) { return c.r > 0.7f && c.g < 0.3f && c.b < 0.3f; }), 20)
        << "red stroke";
    Press("BackButton");
    Frames(2);
  }
}

}  // namespace
}  // namespace buildmode
