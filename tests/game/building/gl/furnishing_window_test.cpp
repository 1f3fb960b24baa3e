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

}  // namespace
}  // namespace buildmode
