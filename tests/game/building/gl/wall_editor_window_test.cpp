// The wall editor drawn through the OpenGL backend into a real window (Xvfb with Mesa's software OpenGL
// under scripts/test): the starting room closed with new walls, a door, a window, a painted wall and
// stone floor tiles, the structure shop on the right and two walls marked red for deleting. Pictures
// in English and Chinese are kept in test-artifacts/.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <set>

#include <gtest/gtest.h>

#include "tests/support/gl/Pixels.h"
#include "tests/support/gl/TestWindow.h"

#include "engine/platform/Png.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderScene.h"
#include "engine/ui/RectTransform.h"
#include "game/building/StructureShopController.h"
#include "game/building/WallEditorController.h"
#include "game/core/AllSavableModels.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/shell/SceneIndices.h"
#include "tests/support/SceneTestFixture.h"

namespace {

using testsupport::ArtifactFolder;

using engine::Vec3;

using testsupport::PixelAt;
using testsupport::Rgb;

// Plays the real tavern scene with a scripted mouse. Points are given in world space and projected
// when used, so the scene and its main camera must be loaded before Screen or MouseDrag is called.
class WallEditorWindowTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    if (const std::string why = gl.Open(runtime, "Brimwold wall editor test"); !why.empty())
      GTEST_SKIP() << why;
    backend = gl.backend();
  }
  void TearDown() override { gl.Close(runtime); }

  engine::Image2D Picture(const std::string& file) { return gl.Picture(runtime, file); }
  // Drops the depth, so a point behind the camera is not noticed here.
  engine::Vec2 Screen(const Vec3& world) {
    const Vec3 s = runtime.renderScene().mainCamera()->WorldToScreenPoint(world);
    return engine::Vec2(s.x, s.y);
  }
  // Presses at the first point, then gives every further point two frames, projecting each just
  // before its move. A single point makes a plain click. The list must not be empty, as its first
  // point is read at once. With release false the button stays down and the caller has to let it
  // go.
  void MouseDrag(std::initializer_list<Vec3> points, bool release = true) {
    auto it = points.begin();
    script->At(NextFrame()).MouseMove(Screen(*it)).MouseDown(0);
    Frame();
    for (++it; it != points.end(); ++it) {
      script->At(NextFrame()).MouseMove(Screen(*it));
      Frames(2);
    }
    if (!release) return;
    script->At(NextFrame()).MouseUp(0);
    Frames(3);
  }
  // Both indices count from 0. No frame is run here; the drag that follows runs the first one.
  void Choose(int tab, int item) {
    StructureShopController* shop = runtime.FindObjectOfType<StructureShopController>();
    shop->SelectTab(tab);
    shop->Items(tab)[static_cast<std::size_t>(item)]->OnClick();
  }

  testsupport::TestWindow gl;
  engine::GlRenderBackend* backend = nullptr;
};

// Each language starts a new game and loads the scene again, so the walls built in the first pass
// do not reach the second.
TEST_F(WallEditorWindowTest, TheWallEditorShowsItsShopBuiltWallsAndWallsMarkedForDeleting) {
  for (LanguageType language : {LanguageType::English, LanguageType::ChineseSimplified}) {
    SCOPED_TRACE(static_cast<int>(language));
    AllSavableModels::NewGame(false);
    SettingsModel::I()->ChosenLanguage = language;
    LocalizationModel::I()->ChangeLanguage(language);
    TutorialModel::I()->IsFinished = true;
    // ChangeMoney takes a difference: with 300 in hand it adds 700, so the balance is 1000
    // whatever the new game gave.
    TavernModel::I()->ChangeMoney(1000 - TavernModel::I()->GetMoney(), TavernData::SummaryItem::None);
    runtime.LoadSceneNow(SceneIndices::Tavern);
    Frames(60);
    Press("BuildButton");
    Frame();

    Choose(0, 1);
    MouseDrag({Vec3(-26, 0, -6), Vec3(-26, 0, -2), Vec3(-26, 0, 2), Vec3(-26, 0, 6)});
    Choose(0, 2);
    // The door and window clicks aim 1.5 up the wall on z = -6, not at the floor. Walls here are 4
    // long, so x = -16 is the middle of the one from -18 to -14.
    MouseDrag({Vec3(-16, 1.5f, -6)});
    Choose(0, 3);
    MouseDrag({Vec3(-20, 1.5f, -6)});
    Choose(1, 2);
    // The second point is only 0.1 higher, so the pointer moves while pressed yet stays on the
    // same wall.
    MouseDrag({Vec3(-12, 1.5f, -6), Vec3(-12, 1.6f, -6)});
    Choose(2, 3);
    MouseDrag({Vec3(-24, 0, 0), Vec3(-20, 0, 0), Vec3(-16, 0, 0), Vec3(-12, 0, 0)});
    Choose(0, 0);
    // The button is kept down so that the walls are still marked, not yet deleted, when the
    // picture is taken. From x = -26 to -18 the drag covers 8 units, hence the two walls expected
    // below.
    MouseDrag({Vec3(-26, 0, -6), Vec3(-22, 0, -6), Vec3(-18, 0, -6)}, false);
    const WallEditorController* editor = runtime.FindObjectOfType<WallEditorController>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->WallsToBeDeleted().size(), 2u);
    const engine::Image2D picture =
        Picture(language == LanguageType::English ? "wall_editor_en.png" : "wall_editor_zh.png");
    ASSERT_EQ(picture.width, 1280);

    std::set<int> colours;
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4 * 7)
      colours.insert((picture.rgba[i] >> 3) << 10 | (picture.rgba[i + 1] >> 3) << 5 |
                     (picture.rgba[i + 2] >> 3));
    EXPECT_GT(colours.size(), 100u) << "not blank";
    // A marked wall is red where its face is drawn.
    const engine::Vec2 marked = Screen(Vec3(-24, 1.8f, -6));
    const Rgb red = PixelAt(picture, static_cast<int>(marked.x), static_cast<int>(marked.y));
    EXPECT_GT(red.r, red.g + 0.15f) << "marked wall: " << red.r << " " << red.g << " " << red.b;

    // Ends the drag left open above; otherwise the button would still be down during the steps
    // that follow.
    script->At(NextFrame()).MouseUp(0);
    Frames(3);
    // The paints and the coverings.
    StructureShopController* shop = runtime.FindObjectOfType<StructureShopController>();
    const char* suffix = language == LanguageType::English ? "en" : "zh";
    // Tab 0 is already in the main picture, as the last Choose selected it. The frame after
    // SelectTab lets the change take effect before the picture.
    for (int tab : {1, 2}) {
      shop->SelectTab(tab);
      Frame();
      Picture(std::string("wall_editor_tab") + std::to_string(tab) + "_" + suffix + ".png");
      EXPECT_TRUE(shop->tabLists[static_cast<std::size_t>(tab)]->activeSelf());
    }
  }
}

}  // namespace
