// The HUD's sky picture drawn through OpenGL in a real window (Xvfb with Mesa under scripts/test) at
// three hours of the business day, and once with the Chinese interface.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/gl/Pixels.h"
#include "tests/support/gl/TestWindow.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/AllSavableModels.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/ui/DayNightUiController.h"
#include "tests/support/SceneTestFixture.h"

namespace {

using testsupport::PixelAverage;
using testsupport::Rgb;

class HudSkyWindowTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    if (const std::string why = gl.Open(runtime, "Brimwold HUD sky test"); !why.empty()) GTEST_SKIP() << why;
  }
  void TearDown() override { gl.Close(runtime); }

  void OpenTavern(LanguageType language) {
    AllSavableModels::NewGame(false);
    TutorialModel::I()->IsFinished = true;
    SettingsModel::I()->ChosenLanguage = language;
    LocalizationModel::I()->ChangeLanguage(language);
    runtime.LoadSceneNow(SceneIndices::Tavern);
    Frames(40);  // the uncover is over
    ASSERT_NE(runtime.FindObjectOfType<DayNightUiController>(true), nullptr);
    Click("PauseButton");
    Frames(2);
  }
  // The picture at a moment of the day (0 opening .. 1 end), kept under `file`.
  engine::Image2D SkyAt(float dayProgress, const std::string& file) {
    TimeModel::I()->DayTimer = dayProgress * TimeModel::DayDuration;
    Frames(2);
    for (engine::Canvas* c : testsupport::SharedUiContext().canvases())
      c->Refresh();
    return gl.Picture(runtime, file);
  }
  // The sky's pieces, by the controller that moves them (the scene has its own sun).
  DayNightUiController& Sky() { return *runtime.FindObjectOfType<DayNightUiController>(true); }
  Rgb At(const engine::Image2D& picture, const engine::Handle<engine::Image>& element) {
    const engine::Rect r = element->rectTransform().worldRect();
    return PixelAverage(picture, static_cast<int>(r.center().x), static_cast<int>(r.center().y), 2);
  }
  // The brightest pixel in the element's screen rectangle (rows count up from the bottom, as drawn).
  float Brightest(const engine::Image2D& picture, const engine::Handle<engine::Image>& element) {
    const engine::Rect r = element->rectTransform().worldRect();
    float best = 0.0f;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
        if (x >= 0 && y >= 0 && x < picture.width && y < picture.height)
          best = std::max(best, Brightness(testsupport::PixelAt(picture, x, y)));
    return best;
  }
  // The sky in its upper right, off the paths of the sun, the moon and the clouds at these hours.
  Rgb SkyTop(const engine::Image2D& picture) {
    const engine::Rect r = Sky().skyImage->rectTransform().worldRect();
    return PixelAverage(picture, static_cast<int>(r.x + r.width * 0.94f),
                        static_cast<int>(r.y + r.height * 0.83f), 1);
  }
  static float Brightness(Rgb c) { return (c.r + c.g + c.b) / 3.0f; }

  testsupport::TestWindow gl;
};

TEST_F(HudSkyWindowTest, MorningDuskAndNightEachShowTheirSky) {
  OpenTavern(LanguageType::English);
  // 8:30 in the morning: a blue sky with the sun up.
  const engine::Image2D morning = SkyAt(0.03f, "hud-sky-morning.png");
  const Rgb morningSky = SkyTop(morning);
  EXPECT_GT(morningSky.b, morningSky.r) << "blue";
  const Rgb sun = At(morning, Sky().sunImage);
  EXPECT_GT(sun.r, 0.8f);
  EXPECT_GT(sun.g, 0.6f);
  EXPECT_LT(sun.b, sun.r - 0.25f) << "a yellow sun";

  // Half past eight in the evening: a warm, darker sky, the sun low.
  const engine::Image2D dusk = SkyAt(0.78f, "hud-sky-dusk.png");
  const Rgb duskSky = SkyTop(dusk);
  EXPECT_GT(duskSky.r, duskSky.b) << "a sunset sky";
  EXPECT_LT(Brightness(duskSky), Brightness(morningSky));

  // Near midnight: a dark sky with the moon up.
  const engine::Image2D night = SkyAt(0.97f, "hud-sky-night.png");
  const Rgb nightSky = SkyTop(night);
  EXPECT_LT(Brightness(nightSky), 0.3f);
  EXPECT_GT(Brightest(night, Sky().moonImage), 0.75f) << "the moon shines";
}

TEST_F(HudSkyWindowTest, TheSkyReadsTheSameBesideAChineseClock) {
  OpenTavern(LanguageType::ChineseSimplified);
  const engine::Image2D dusk = SkyAt(0.78f, "hud-sky-dusk-zh.png");
  const Rgb duskSky = SkyTop(dusk);
  EXPECT_GT(duskSky.r, duskSky.b);
}

}  // namespace
