/*
 * Drives the screenshot tool by its keys and checks the files it leaves and the state of the scene
 * afterwards. R goes through the materials of one renderer, T through the children of a parent
 * object. The captures are completed over later frames, so the tests run several before looking at
 * the disk. The last test needs no scene and checks the copying of a screen rectangle on a small
 * picture.
 */
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/Png.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenRect.h"
#include "game/devtools/ScreenshotTaker.h"
#include "tests/support/SceneTestFixture.h"

namespace {

namespace fs = std::filesystem;

class ScreenshotTakerTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    runtime.screen().SetResolution(1920, 1080, false);
    engine::Object& o = runtime.CreateObject("Shots");
    taker = &o.AddComponent<ScreenshotTaker>();
    Frame();
  }
  // A missing or unreadable file gives no value, which is unequal to any size, so the callers need
  // no separate check.
  static std::optional<std::pair<int, int>> SizeOf(const std::string& path) {
    const auto image = engine::ReadPng(path);
    if (!image) return std::nullopt;
    return std::make_pair(image->width, image->height);
  }
  ScreenshotTaker* taker = nullptr;
};

TEST_F(ScreenshotTakerTest, EveryLookBecomesAPortraitInAFolderMadeForIt) {
  engine::Object& model = runtime.CreateObject("Model");
  auto& renderer = model.AddComponent<engine::MeshRenderer>();
  taker->meshRenderer = &renderer;
  taker->namePrefix = "waitress_";
  for (const char* name : {"a", "b", "c"})
    taker->materials.push_back(std::make_shared<engine::Material>(name));
  // The folder must be absent at first, or the test would not show that the tool creates it.
  ASSERT_FALSE(fs::exists(services.writable() / "Textures"));
  TapKey(engine::KeyCode::R);
  Frames(12);
  // The number in the file name is the material's index, so the three materials give waitress_0 to
  // waitress_2.
  for (int i = 0; i < 3; ++i) {
    const std::string path = ScreenshotTaker::GetPath("waitress_" + std::to_string(i), "Staff");
    EXPECT_EQ(path, (services.writable() / "Textures/Icons/Staff").string() + "/waitress_" +
                        std::to_string(i) + ".png");
    EXPECT_EQ(SizeOf(path), std::make_pair(256, 256));
  }
  // The tool leaves the last look on the renderer and does not put the first one back.
  EXPECT_EQ(renderer.sharedMaterial(), taker->materials.back());
  EXPECT_EQ(taker->pendingCaptures(), 0);
}

TEST_F(ScreenshotTakerTest, EveryPropIsShownAloneAndNamedInLowerCase) {
  engine::Object& parent = runtime.CreateObject("Props");
  for (const char* name : {"Barrel", "TABLE_Round"})
    runtime.CreateObject(name, &parent);
  taker->propsParent = &parent;
  TapKey(engine::KeyCode::T);
  Frames(12);
  EXPECT_EQ(SizeOf(ScreenshotTaker::GetPath("barrel", "Props")), std::make_pair(512, 512));
  EXPECT_EQ(SizeOf(ScreenshotTaker::GetPath("table_round", "Props")), std::make_pair(512, 512));
  // Showing a prop alone means switching off the others, so after the run the last one is still
  // active.
  EXPECT_FALSE(parent.transform().GetChild(0).object().activeSelf());
  EXPECT_TRUE(parent.transform().GetChild(1).object().activeSelf());
}

TEST_F(ScreenshotTakerTest, NothingToPhotographWritesNothing) {
  // Neither a renderer nor a parent has been set, so both keys must leave the disk untouched.
  TapKey(engine::KeyCode::R);
  TapKey(engine::KeyCode::T);
  Frames(4);
  EXPECT_FALSE(fs::exists(services.writable() / "Textures"));
}

TEST(ScreenRectTest, TheRectangleIsCopiedOpaqueAndBlackOutsideThePicture) {
  engine::Image2D screen;
  screen.width = 4, screen.height = 3;
  // Each pixel tells where it came from: red is 10 times its column, green 10 times its row. The
  // constant blue of 7 separates a real pixel from black filling, even at (0, 0). Alpha is 0 so
  // that the copy has to set it.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      screen.rgba.insert(screen.rgba.end(),
                         {static_cast<std::uint8_t>(x * 10), static_cast<std::uint8_t>(y * 10), 7, 0});
  struct Case {
    int left, bottom, width, height;
    int x, y;     // a pixel of the copy
    int r, g, b;  // its colour
  };
  // Pixel (x, y) of the copy comes from (left + x, bottom + y). With left 2 and bottom 1, pixel
  // (1, 1) is screen pixel (3, 2), colour 30, 20, 7. Pixel (2, 0) would be column 4 and (0, 2) row
  // 3, both outside the 4x3 picture and so black. A left of -1 makes column 0 black and column 1
  // the screen's first.
  const Case cases[] = {{1, 1, 2, 2, 0, 0, 10, 10, 7}, {1, 1, 2, 2, 1, 1, 20, 20, 7},
                        {2, 1, 4, 4, 1, 1, 30, 20, 7}, {2, 1, 4, 4, 2, 0, 0, 0, 0},
                        {2, 1, 4, 4, 0, 2, 0, 0, 0},   {-1, 0, 2, 1, 0, 0, 0, 0, 0},
                        {-1, 0, 2, 1, 1, 0, 0, 0, 7}};
  for (const Case& c : cases) {
    const engine::Image2D copy = engine::CopyScreenRect(screen, c.left, c.bottom, c.width, c.height);
    ASSERT_EQ(copy.width, c.width);
    ASSERT_EQ(copy.height, c.height);
    // The offset uses the width of the copy, not that of the screen.
    const std::size_t at = (static_cast<std::size_t>(c.y) * c.width + c.x) * 4;
    EXPECT_EQ(copy.rgba[at], c.r);
    EXPECT_EQ(copy.rgba[at + 1], c.g);
    EXPECT_EQ(copy.rgba[at + 2], c.b);
    EXPECT_EQ(copy.rgba[at + 3], 255);
  }
}

}  // namespace
