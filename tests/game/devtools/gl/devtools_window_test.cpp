// The developer tools drawn through OpenGL in a real window: the research-tree editor and an icon
// taken by the screenshot tool.
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/Png.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/models/ModelLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "game/devtools/DevTools.h"
#include "game/devtools/ScreenshotTaker.h"
#include "game/devtools/TechTreeEditorController.h"
#include "game/devtools/TechTreeEditorScene.h"
#include "tests/support/SceneTestFixture.h"
#include "tests/support/gl/Pixels.h"
#include "tests/support/gl/TestWindow.h"

namespace {

using testsupport::PixelAt;
using testsupport::Rgb;

// Adds up the distance of the three colour channels, so a shift of 0.1 in each gives about 0.3. A
// strong change in one channel passes a threshold just as a weaker one in all three does.
float Difference(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class DevToolsWindowTest : public testsupport::SceneTest {
 protected:
  void Open(int width, int height) {
    // An empty reason means the window opened. Otherwise the reason becomes the skip message, so a
    // machine without a usable display does not count as a failure.
    if (const std::string why = gl.Open(runtime, "Brimwold developer tools test", width, height);
        !why.empty())
      GTEST_SKIP() << why;
  }
  // TearDown also runs after a skipped test, so Close is called even when Open gave a reason for
  // failing.
  void TearDown() override { gl.Close(runtime); }
  testsupport::TestWindow gl;
};

TEST_F(DevToolsWindowTest, TheTreeEditorShowsTheBaseTreeWithTheCostPopup) {
  Open(1280, 720);
  // GTEST_SKIP returns from Open alone. Without this check the test body would go on drawing into
  // a window that never opened.
  if (IsSkipped()) return;
  DevTools tools(runtime, DevTools::Hooks{{}, false});
  ASSERT_TRUE(runtime.LoadSceneNow(kTechTreeEditorSceneName));
  RunSeconds(2.0);
  auto* editor = runtime.FindObjectOfType<TechTreeEditorController>();
  ASSERT_NE(editor, nullptr);
  editor->Load(0);
  Frames(2);
  ASSERT_FALSE(editor->Nodes().empty());
  TechTreeNode* first = editor->Nodes().front();
  const engine::Image2D tree = gl.Picture(runtime, "tech-tree-editor-tree.png");
  const engine::Vec2 node = ScreenOfWorld(first->transform().position());
  // A point at the left edge stands for the bare background. Both comparisons below use it, so no
  // node of the base tree may be drawn there.
  const Rgb background = PixelAt(tree, 5, 300);
  EXPECT_GT(Difference(PixelAt(tree, static_cast<int>(node.x), static_cast<int>(node.y)), background), 0.3f);

  MoveTo(node);
  // The right button goes down and up in two successive frames, and the three frames that follow
  // cover both events.
  script->At(NextFrame()).MouseDown(1);
  script->At(NextFrame() + 1).MouseUp(1);
  Frames(3);
  ASSERT_TRUE(editor->isPopupOpen);
  Frames(30);
  const engine::Image2D popup = gl.Picture(runtime, "tech-tree-editor.png");
  // The sample lies four pixels inside the left edge at half height. It is compared with the
  // background of the earlier picture, taken before the popup was open.
  const engine::Rect field = editor->commonInputField->rectTransform().worldRect();
  EXPECT_GT(
      Difference(PixelAt(popup, static_cast<int>(field.x + 4), static_cast<int>(field.y + field.height / 2)),
                 background),
      0.3f);
}

TEST_F(DevToolsWindowTest, TheScreenshotToolWritesAnIconOfAProp) {
  Open(1920, 1080);
  if (IsSkipped()) return;
  // The folder comes from the environment when the variable is set, else from "data" under the
  // working directory. The variable is tested first because a path must not be built from a null
  // pointer.
  engine::ModelLibrary models;
  models.LoadFolder(
      std::filesystem::path(std::getenv("BRIMWOLD_TEST_DATA") ? std::getenv("BRIMWOLD_TEST_DATA") : "data") /
      "models");
  ASSERT_NE(models.Find("barrel_ale"), nullptr);

  engine::Object& cameraObject = runtime.CreateObject("Main Camera");
  cameraObject.set_tag("MainCamera");
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  // A plain backdrop gives the corners of the icon one known colour, which the last check compares
  // with the barrel.
  camera.set_clearFlags(engine::CameraClearFlags::SolidColor);
  camera.set_backgroundColor(engine::Color(0.85f, 0.8f, 0.7f, 1.0f));
  cameraObject.transform().set_position(engine::Vec3(0.0f, 1.6f, -2.4f));
  cameraObject.transform().LookAt(engine::Vec3(0.0f, 0.5f, 0.0f));
  engine::Object& sun = runtime.CreateObject("Sun");
  sun.AddComponent<engine::Light>().set_type(engine::LightType::Directional);
  sun.transform().LookAt(engine::Vec3(0.4f, -1.0f, 0.6f));

  engine::Object& props = runtime.CreateObject("Props");
  // The object's name decides the file name: the tool writes "Barrel_Ale" in lower case, which is
  // why the path below asks for "barrel_ale".
  models.Instantiate(runtime, "barrel_ale", &props).set_name("Barrel_Ale");
  auto& taker = runtime.CreateObject("Shots").AddComponent<ScreenshotTaker>();
  taker.propsParent = &props;
  Frame();
  TapKey(engine::KeyCode::T);
  Frames(4);
  gl.Picture(runtime);
  const std::string path = ScreenshotTaker::GetPath("barrel_ale", "Props");
  const std::optional<engine::Image2D> icon = engine::ReadPng(path);
  // The path is printed on failure, because a missing file and a wrongly named one look the same
  // here.
  ASSERT_TRUE(icon.has_value()) << path;
  ASSERT_EQ(icon->width, 512);
  ASSERT_EQ(icon->height, 512);
  EXPECT_TRUE(engine::WritePng(testsupport::ArtifactFolder() / "icon-barrel-ale.png", *icon));
  // The barrel fills the middle of the icon; the corners show the backdrop.
  EXPECT_GT(Difference(PixelAt(*icon, 256, 256), PixelAt(*icon, 5, 5)), 0.2f);
}

}  // namespace
