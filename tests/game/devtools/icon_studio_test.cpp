/*
 * Checks the making of icons from the smallest step to the finished set. The shrinking is tried on
 * a hand-made 4x4 picture without a scene, then the studio component runs in a scene until it
 * reports that it is done and its files are read back. The last test runs no studio: it compares
 * the list of shots with sprites.json and the icon files in the data folder, so it fails when the
 * catalogue and the stored icons drift apart.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/io/Files.h"
#include "engine/platform/Png.h"
#include "engine/render/Screen.h"
#include "engine/render/UiDrawList.h"
#include "game/core/GameServices.h"
#include "game/devtools/IconStudio.h"
#include "game/devtools/ScreenshotTaker.h"
#include "tests/support/SceneTestFixture.h"

namespace {

namespace fs = std::filesystem;

// Builds tightly packed RGBA rows, four bytes a pixel, which is the layout that Paint and the `at`
// helper below index into.
engine::Image2D Filled(int width, int height, std::array<std::uint8_t, 4> colour) {
  engine::Image2D image;
  image.width = width, image.height = height;
  for (int i = 0; i < width * height; ++i)
    image.rgba.insert(image.rgba.end(), colour.begin(), colour.end());
  return image;
}

// Overwrites one pixel in place. In a picture 4 wide, pixel (3, 0) starts at byte 12. The caller
// keeps x and y inside the picture, as nothing is checked here.
void Paint(engine::Image2D& image, int x, int y, std::array<std::uint8_t, 4> colour) {
  std::copy(colour.begin(), colour.end(), image.rgba.begin() + (y * image.width + x) * 4);
}

TEST(IconStudioShrinkTest, EachIconPixelIsTheMeanOfWhatItCoversAndTheBackdropGoesClear) {
  // A 4x4 capture on a brown backdrop: the lower left 2x2 red, one pixel of the lower right block blue.
  engine::Image2D capture = Filled(4, 4, {115, 79, 51, 255});
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      Paint(capture, x, y, {200, 20, 10, 255});
  // The lower right block now holds three backdrop pixels and one blue one. With keying the
  // backdrop is left out of the colour and lowers the alpha instead: blue stays 200 and alpha is
  // 255 / 4, rounded to 64. Without keying all four are averaged: red 3 * 115 / 4 = 86, green 3 *
  // 79 / 4 = 59, blue (3 * 51 + 200) / 4 = 88.
  Paint(capture, 3, 0, {0, 0, 200, 255});
  const struct {
    const char* name;
    // True removes the backdrop, as for props; false averages it in like any other colour, as for
    // portraits.
    bool key;
    std::array<std::uint8_t, 4> lowerLeft, lowerRight, upperLeft;
  } cases[] = {
      {"a prop on a keyed backdrop", true, {200, 20, 10, 255}, {0, 0, 200, 64}, {0, 0, 0, 0}},
      {"a portrait keeps its backdrop", false, {200, 20, 10, 255}, {86, 59, 88, 255}, {115, 79, 51, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Going from 4 to 2 pixels a side, each icon pixel covers a 2x2 block of the capture.
    const engine::Image2D icon = IconStudio::Shrink(capture, 2, c.key);
    ASSERT_EQ(icon.width, 2);
    ASSERT_EQ(icon.height, 2);
    // Row 0 is the bottom row, so (0, 1) is the upper left pixel. The factor 2 is the icon's
    // width, which the assertions above have already confirmed.
    auto at = [&icon](int x, int y) {
      const std::uint8_t* p = &icon.rgba[(y * 2 + x) * 4];
      return std::array<std::uint8_t, 4>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(0, 0), c.lowerLeft);
    EXPECT_EQ(at(1, 0), c.lowerRight);
    EXPECT_EQ(at(0, 1), c.upperLeft);
  }
}

class IconStudioTest : public testsupport::SceneTest {
 protected:
  // The screen is larger than the 512 pixel square of a prop capture in both directions.
  void SetUp() override { runtime.screen().SetResolution(1920, 1080, false); }
};

TEST_F(IconStudioTest, EachShotIsCapturedThenWrittenAtIconSizeUnderItsSpritesPath) {
  auto& studio = runtime.CreateObject("IconStudio").AddComponent<IconStudio>();
  studio.outputFolder = services.writable() / "icons-out";
  // Restricts the run to two props and two portraits, which is where the count of 4 below comes
  // from.
  studio.onlySprites = {"icons/props/stool", "icons/barrels/ale", "chef_portrait_2",
                        "adventurer_portrait_11"};
  // The limit turns a studio that never finishes into a failed test instead of an endless one.
  ASSERT_TRUE(RunUntil([&studio] { return studio.done(); }, 300));
  EXPECT_EQ(studio.written(), 4);
  // The file name need not repeat the sprite name: "adventurer_portrait_11" is stored as
  // adventurer_11.png, while "chef_portrait_2" keeps its full name.
  for (const char* file : {"icons/props/stool.png", "icons/barrels/ale.png",
                           "icons/staff/chef_portrait_2.png", "icons/staff/adventurer_11.png"}) {
    SCOPED_TRACE(file);
    const std::optional<engine::Image2D> icon = engine::ReadPng(studio.outputFolder / file);
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->width, IconStudio::IconPixels);
    EXPECT_EQ(icon->height, IconStudio::IconPixels);
  }
  // The screenshot tool's own captures stay where it writes them, at their sizes.
  EXPECT_EQ(
      engine::ReadPng(ScreenshotTaker::GetPath("barrel_ale", "Props")).value_or(engine::Image2D{}).width,
      ScreenshotTaker::Prop.width);
  // A missing capture is replaced by an empty picture, so the width comparison fails instead of an
  // absent value being read.
  EXPECT_EQ(
      engine::ReadPng(ScreenshotTaker::GetPath("adventurer_11", "Staff")).value_or(engine::Image2D{}).width,
      ScreenshotTaker::Portrait.width);
}

// A prop or look added to the catalogue needs its icon made again (brimwold --dev --icons data).
TEST_F(IconStudioTest, EveryShotsSpriteIsItsCheckedInIcon) {
  const fs::path data = GameServices::Current().folders.readOnly;
  const auto text = engine::Files::ReadAllText(data / "sprites.json");
  ASSERT_TRUE(text.has_value());
  // The "sprites" part is copied out, because the parsed document is a temporary that ends with
  // this statement.
  const nlohmann::json sprites = nlohmann::json::parse(*text)["sprites"];
  const std::vector<IconStudio::Shot> shots = IconStudio::AllShots();
  // Props have a lower bound and may grow freely, but the number of portraits is exact, so a new
  // look means changing the 34 below.
  EXPECT_GT(std::count_if(shots.begin(), shots.end(), [](const auto& s) { return !s.portrait; }), 80);
  EXPECT_EQ(std::count_if(shots.begin(), shots.end(), [](const auto& s) { return s.portrait; }), 34);
  for (const IconStudio::Shot& shot : shots) {
    SCOPED_TRACE(shot.sprite);
    // This has to stop the test: reading a missing key from a const json object is undefined.
    ASSERT_TRUE(sprites.contains(shot.sprite));
    // An entry without an "image" yields an empty string and so fails the comparison instead of
    // throwing.
    EXPECT_EQ(sprites[shot.sprite].value("image", ""), shot.file);
    EXPECT_TRUE(fs::exists(data / shot.file));
  }
}

}  // namespace
