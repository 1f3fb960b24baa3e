// The consent panel of the first start, drawn through OpenGL, with its privacy window open.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/ui/RectTransform.h"
#include "game/core/SettingsModel.h"
#include "game/core/shell/SceneIndices.h"
#include "tests/support/SceneTestFixture.h"
#include "tests/support/TextFit.h"
#include "tests/support/gl/Pixels.h"
#include "tests/support/gl/TestWindow.h"

namespace {

using testsupport::PixelAt;
using testsupport::Rgb;

// Checks the drawn consent screen by counting the pixels of one colour class inside an element's
// screen rectangle. A picture comes from the window, while the rectangle comes from the live
// scene, so both must belong to the same layout for a count to mean anything. Each pass pictures
// the panel before and after the privacy window opens and then compares the two at one spot. The
// counts are numbers of pixels, so they depend on the size of the picture.
class ConsentWindowTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    // A non-empty answer is the reason no window opened. Skipping here keeps the test body from
    // running, but TearDown still runs.
    if (const std::string why = gl.Open(runtime, "Brimwold consent test"); !why.empty()) GTEST_SKIP() << why;
  }
  void TearDown() override {
    gl.Close(runtime);
    // The loop ends on Chinese, so English is put back here, even when a failed assertion left the
    // body early.
    testsupport::UseLanguage(LanguageType::English);
  }
  int Count(const engine::Image2D& picture, const engine::Object& element, bool (*test)(Rgb)) {
    const engine::Rect r = element.GetComponent<engine::RectTransform>()->worldRect();
    int n = 0;
    // Edges are cut to whole pixels and the far edge is left out: x = 10.6 with width 5 covers
    // columns 10 to 14.
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
        if (x >= 0 && y >= 0 && x < picture.width && y < picture.height && test(PixelAt(picture, x, y))) ++n;
    return n;
  }

  testsupport::TestWindow gl;
};

bool Parchment(Rgb c) {
  // White fails, as red must exceed blue.
  return c.r > 0.8f && c.g > 0.75f && c.b > 0.55f && c.r > c.b;
}
bool Ink(Rgb c) {
  return c.r < 0.45f && c.g < 0.4f && c.b < 0.35f;
}
bool Wood(Rgb c) {
  // The blue limit of 0.35 keeps wood apart from parchment, whose blue is above 0.55.
  return c.r > c.g && c.g > c.b && c.r > 0.35f && c.r < 0.85f && c.b < 0.35f;
}

TEST_F(ConsentWindowTest, ThePrivacyWindowOpensOverThePanelInEnglishAndChinese) {
  for (LanguageType language : {LanguageType::English, LanguageType::ChineseSimplified}) {
    SCOPED_TRACE(static_cast<int>(language));
    SettingsModel::I()->ChosenLanguage = language;
    testsupport::UseLanguage(language);
    runtime.LoadSceneNow(SceneIndices::Consent);
    Frames(3);
    const engine::Image2D panel =
        gl.Picture(runtime, language == LanguageType::English ? "consent_en.png" : "consent_zh.png");
    EXPECT_GT(Count(panel, Named("PrivacyPanel"), Parchment), 100000) << "the parchment panel";
    EXPECT_GT(Count(panel, Named("AcceptButton"), Wood), 3000) << "a wooden plaque";

    Click("PrivacyButton");
    Frames(2);
    const engine::Image2D open = gl.Picture(
        runtime, language == LanguageType::English ? "consent_privacy_en.png" : "consent_privacy_zh.png");
    ASSERT_EQ(open.width, 1280);
    engine::Object& page = Named("DocumentPanel");
    EXPECT_GT(Count(open, page, Parchment), 100000) << "the document on its own parchment";
    engine::Transform* text = Named("PrivacyWindow").transform().Find("DocumentPanel/Text");
    ASSERT_NE(text, nullptr);
    EXPECT_GT(Count(open, text->object(), Ink), 1500) << "the policy's text";
    // The panel's edge, still seen beside the document, is dimmed.
    const engine::Rect edge = Named("PrivacyPanel").GetComponent<engine::RectTransform>()->worldRect();
    const int x = static_cast<int>(edge.x + 24), y = static_cast<int>(edge.y + edge.height / 2);
    // Proves that the spot is bare parchment before the click, so the comparison below measures
    // dimming.
    EXPECT_TRUE(Parchment(PixelAt(panel, x, y)));
    // A red of 0.9 must fall below 0.54.
    EXPECT_LT(PixelAt(open, x, y).r, PixelAt(panel, x, y).r * 0.6f);
  }
}

}  // namespace
