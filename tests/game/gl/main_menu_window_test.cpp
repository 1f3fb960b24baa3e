// The main menu drawn through OpenGL in a real window (Xvfb with Mesa under scripts/test).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/gl/FixedTavernView.h"
#include "tests/support/gl/Pixels.h"
#include "tests/support/gl/TestWindow.h"

#include "engine/platform/Png.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/SdlWindow.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/building/PropController.h"
#include "game/core/AllSavableModels.h"
#include "game/core/SettingsModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/TavernController.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/SmallPopups.h"
#include "tests/support/SceneTestFixture.h"
#include "tests/support/TextFit.h"

namespace {

using testsupport::ArtifactFolder;

using testsupport::PixelAt;
using testsupport::Rgb;

// Drives the game from its consent scene to the menu, or straight into a new tavern, and judges
// the pictures by colour. For interface elements, Count looks inside the element's rectangle; for
// things in the tavern, a point in the world is projected through the camera and the pixels around
// it are tested. Either way the scene must not move between taking the picture and measuring it.
// The settings, prefs, screen mode and data folder that a test needs are put in place before the
// scene that uses them loads.
class MainMenuWindowTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    if (const std::string why = gl.Open(runtime, "Brimwold main menu test"); !why.empty())
      GTEST_SKIP() << why;
    backend = gl.backend();
  }
  void TearDown() override { gl.Close(runtime); }
  engine::Image2D Picture(const char* file) { return gl.Picture(runtime, file); }
  // Pixels in the element's screen rectangle that pass the test.
  int Count(const engine::Image2D& picture, const char* element, bool (*test)(Rgb)) {
    const engine::Rect r = Named(element).GetComponent<engine::RectTransform>()->worldRect();
    int n = 0;
    // Pixels outside the picture are passed over, so an element partly off the screen is counted
    // by its visible part.
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
        if (x >= 0 && y >= 0 && x < picture.width && y < picture.height && test(PixelAt(picture, x, y))) ++n;
    return n;
  }
  void ShowMenu(LanguageType language) {
    SettingsModel::I()->ChosenLanguage = language;
    // Must be stored before the consent scene loads, since that scene is expected to go on to the
    // menu without a click.
    services.prefs().SetString("Privacy", "Agreement");  // accepted on an earlier start
    runtime.LoadSceneNow(SceneIndices::Consent);
    // A failure here ends this helper only, not the test that called it.
    ASSERT_TRUE(RunUntil([&] { return scene().name == "MainMenu"; }, 10));
    Frames(40);  // the menu's uncover is over
  }

  testsupport::TestWindow gl;
  engine::GlRenderBackend* backend = nullptr;
};

bool Gold(Rgb c) {
  // Gold needs red above 0.85 and wood needs it below, so no pixel counts as both.
  return c.r > 0.85f && c.g > 0.6f && c.g < 0.9f && c.b < 0.4f;
}
bool Wood(Rgb c) {
  return c.r > c.g && c.g > c.b && c.r > 0.35f && c.r < 0.85f && c.b < 0.35f;
}
bool Grass(Rgb c) {
  // The lower limit on green keeps out near-black pixels that are only faintly green.
  return c.g > c.r && c.g > c.b && c.g > 0.25f;
}
bool Cream(Rgb c) {
  // Unlike parchment, cream has no rule that red exceeds blue, so pure white passes.
  return c.r > 0.85f && c.g > 0.8f && c.b > 0.6f;
}
bool Parchment(Rgb c) {
  return c.r > 0.8f && c.g > 0.75f && c.b > 0.55f && c.r > c.b;
}

TEST_F(MainMenuWindowTest, TheMenuShowsTheTitleAndItsPlaquesInEnglishAndChinese) {
  for (LanguageType language : {LanguageType::English, LanguageType::ChineseSimplified}) {
    SCOPED_TRACE(static_cast<int>(language));
    ShowMenu(language);
    const engine::Image2D picture =
        Picture(language == LanguageType::English ? "main_menu_en.png" : "main_menu_zh.png");
    ASSERT_EQ(picture.width, 1280);
    ASSERT_EQ(picture.height, 720);

    std::set<int> colours;
    // Steps 28 bytes, so every seventh pixel is sampled. Each channel keeps its top five bits,
    // which merges near shades: 200 and 203 both become 25.
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4 * 7)
      colours.insert((picture.rgba[i] >> 3) << 10 | (picture.rgba[i + 1] >> 3) << 5 |
                     (picture.rgba[i + 2] >> 3));
    EXPECT_GT(colours.size(), 100u) << "not blank";

    EXPECT_GT(Count(picture, "Logo", Gold), 2000) << "the gold title";
    EXPECT_GT(Count(picture, "MenuPanel", Parchment), 5000) << "the parchment panel";
    for (const char* button : {"NewGameButton", "SandboxButton", "ExitButton"}) {
      EXPECT_GT(Count(picture, button, Wood), 3000) << button << ": a wooden plaque";
      EXPECT_GT(Count(picture, button, Cream), 60) << button << ": its label";
    }
  }
}

// A virtual display offers one mode only; in full screen the window takes it, and the menu is laid
// out and drawn over the whole of it.
TEST_F(MainMenuWindowTest, FullScreenOnAVirtualDisplayFillsTheDisplay) {
  // Set before the menu loads, so that the menu is laid out for the full-screen size.
  runtime.screen().SetResolution(1280, 720, true);
  ShowMenu(LanguageType::English);
  const engine::Image2D picture = Picture("main_menu_fullscreen.png");
  // Compared with the size the screen reports and not with the one requested, as the display may
  // offer another.
  EXPECT_EQ(picture.width, runtime.screen().width());
  EXPECT_EQ(picture.height, runtime.screen().height());
  const engine::Rect logo = Named("Logo").GetComponent<engine::RectTransform>()->worldRect();
  // Rows count up from the bottom, so y plus height is the logo's top edge.
  EXPECT_LE(logo.y + logo.height, static_cast<float>(picture.height));
  EXPECT_GT(Count(picture, "Logo", Gold), 2000) << "the gold title at the top of the display";
  EXPECT_GT(Count(picture, "NewGameButton", Wood), 3000);
}

// With the catalogue broken, New game says so in a message that the player can read whole.
TEST_F(MainMenuWindowTest, ABrokenDataFileIsToldInAMessageThatFitsItsBox) {
  // The assets are copied to the writable folder, so that the originals stay whole when the
  // catalogue is broken.
  const auto folder = services.writable() / "assets";
  std::filesystem::copy(services.services().folders.readOnly, folder,
                        std::filesystem::copy_options::recursive);
  // Opening the stream empties the copied file, and the text written stops after a key, which is
  // not valid JSON. The temporary stream closes at the end of the statement, so the file is
  // complete before anything reads it.
  std::ofstream(folder / "catalogue.json") << "{ \"broken\": ";
  services.services().folders.readOnly = folder;
  // Cleared after the folder is switched, so that an instance made earlier is not used again.
  VisualSettings::SetInstance(nullptr);
  for (LanguageType language : {LanguageType::English, LanguageType::Japanese}) {
    SCOPED_TRACE(static_cast<int>(language));
    ShowMenu(language);
    Click("NewGameButton");
    // The cast gives null for no popup or one of another type, so the wait lasts until a message
    // is on top.
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<MessagePopup*>(PopupOpener::I->GetPopupOnTop()); }, 120));
    Frames(60);  // opened
    auto* message = dynamic_cast<MessagePopup*>(PopupOpener::I->GetPopupOnTop());
    // The file's name must appear in both languages, whatever the words around it.
    EXPECT_NE(message->messageLabel->text().find("catalogue.json"), std::string::npos);
    EXPECT_THAT(testsupport::LabelsThatDoNotFit(message->object()), ::testing::IsEmpty());
    Picture(language == LanguageType::English ? "main_menu_broken_data_en.png"
                                              : "main_menu_broken_data_ja.png");
    // Closed before the next pass, so that its wait cannot be met by this message.
    PopupOpener::I->ClosePopupOnTop();
    Frames(40);
  }
}

// A new game from above: the lot, the walls and floors, and the starting furniture on it.
TEST_F(MainMenuWindowTest, ANewGameShowsTheFurnishedTavern) {
  AllSavableModels::NewGame(false);
  runtime.LoadSceneNow(SceneIndices::Tavern);
  Frames(90);  // the uncover is over
  // The view is held still because the spots measured below are chosen for it. One more frame
  // draws it before the picture is taken.
  testsupport::HoldTavernViewAboveTheRoad(*TavernController::tavernController.get());
  Frame();
  const engine::Image2D picture = Picture("tavern.png");
  ASSERT_EQ(picture.width, 1280);

  std::set<int> colours;
  for (std::size_t i = 0; i < picture.rgba.size(); i += 4 * 7)
    colours.insert((picture.rgba[i] >> 3) << 10 | (picture.rgba[i + 1] >> 3) << 5 |
                   (picture.rgba[i + 2] >> 3));
  EXPECT_GT(colours.size(), 100u) << "not blank";

  TavernController* tavern = TavernController::tavernController.get();
  ASSERT_NE(tavern, nullptr);
  // Gives the first prop of the type in list order, or null if there is none.
  auto first = [&](TavernData::PropType type) -> const PropController* {
    for (const PropController* prop : tavern->InstantiatedPropsList)
      if (prop->PropType == type) return prop;
    return nullptr;
  };
  const PropController* barProp = first(TavernData::PropType::Bar);
  const PropController* tableProp = first(TavernData::PropType::Table);
  ASSERT_NE(barProp, nullptr);
  ASSERT_NE(tableProp, nullptr);
  const engine::Camera* camera = Named("Main Camera").GetComponent<engine::Camera>();
  ASSERT_NE(camera, nullptr);
  // The pixels near a point's projection that pass the test.
  auto near = [&](const engine::Vec3& world, auto test) {
    engine::Vec3 s = camera->WorldToScreenPoint(world);
    // A point behind the camera can also yield an x and y, so a positive depth is required.
    EXPECT_GT(s.z, 0.0f);
    // The square reaches 10 pixels each way, 21 * 21 = 441 in all, so the 300 asked of the grass
    // is about two thirds.
    int n = 0;
    for (int y = static_cast<int>(s.y) - 10; y <= static_cast<int>(s.y) + 10; ++y)
      for (int x = static_cast<int>(s.x) - 10; x <= static_cast<int>(s.x) + 10; ++x)
        if (x >= 0 && y >= 0 && x < picture.width && y < picture.height && test(PixelAt(picture, x, y))) ++n;
    return n;
  };
  const engine::Vec3 up(0.0f, 1.0f, 0.0f);
  EXPECT_GT(near(Named("BuildableArea").transform().position() + engine::Vec3(-18.0f, 0.0f, 0.0f), Grass),
            300)
      << "grass in front of the tavern";
  // Furniture is wood that is not the floor's: the empty floor's colour is taken on the open side.
  const engine::Vec3 floorSpot = camera->WorldToScreenPoint(engine::Vec3(-24.0f, 0.02f, -2.0f));
  // This one pixel is the reference for telling furniture from floor, so the spot must stay free
  // of props.
  const Rgb floor = PixelAt(picture, static_cast<int>(floorSpot.x), static_cast<int>(floorSpot.y));
  EXPECT_TRUE(Wood(floor)) << "the wooden floor: " << floor.r << " " << floor.g << " " << floor.b;
  auto furniture = [&](Rgb c) {
    // The differences of the three channels are added up. Against a floor of 0.60, 0.40, 0.20, a
    // pixel of 0.55, 0.37, 0.18 differs by 0.10 and counts, while 0.58, 0.39, 0.19 differs by 0.04
    // and does not.
    return Wood(c) && std::abs(c.r - floor.r) + std::abs(c.g - floor.g) + std::abs(c.b - floor.b) > 0.08f;
  };
  // The offset is in the bar's own space, so it follows the way the bar is turned.
  EXPECT_GT(near(barProp->transform().TransformPoint(engine::Vec3(1.1f, 1.0f, 0.5f)), furniture), 60)
      << "the bar counter";
  // This offset is straight up in the world, so the table's rotation does not matter.
  EXPECT_GT(near(tableProp->transform().position() + up * 0.8f, furniture), 100) << "the table";
}

}  // namespace
