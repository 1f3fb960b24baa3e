// The HUD's sky picture in the tavern scene: what it shows over the business day, the new-day
// animation, and a broken clock or empty curves.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/TimeModel.h"
#include "game/core/VisualSettings.h"
#include "game/ui/DayNightUiController.h"
#include "tests/game/ui/TavernUiFixture.h"

namespace {

using engine::Vec2;

class DayNightTest : public testsupport::TavernUiTest {
 protected:
  void SetUp() override {
    OpenTavern();
    sky = runtime.FindObjectOfType<DayNightUiController>(true);
    ASSERT_NE(sky, nullptr);
    Click("PauseButton");  // the day timer stays where a case puts it
    Frame();
    ASSERT_EQ(Speed(), 0);
  }
  static Vec2 At(const engine::Handle<engine::Image>& image) {
    return image->rectTransform().anchoredPosition();
  }
  // What the picture must show for s.
  void ExpectPictureOf(float s, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(sky->skyImage->color(), VisualSettings::I()->SkyColor.Evaluate(s));
    EXPECT_NEAR(At(sky->sunImage).x, sky->sunXPos.Evaluate(s), 1e-3f);
    EXPECT_NEAR(At(sky->sunImage).y, sky->sunYPos.Evaluate(s), 1e-3f);
    EXPECT_NEAR(At(sky->moonImage).x, sky->moonXPos.Evaluate(s), 1e-3f);
    EXPECT_NEAR(At(sky->moonImage).y, sky->moonYPos.Evaluate(s), 1e-3f);
    EXPECT_NEAR(At(sky->cloud1).x, sky->cloud1Pos.Evaluate(s), 1e-3f);
    EXPECT_NEAR(At(sky->cloud2).x, sky->cloud2Pos.Evaluate(s), 1e-3f);
    EXPECT_EQ(sky->cloud1->color(), sky->cloudGradient.Evaluate(s));
    EXPECT_EQ(sky->cloud2->color(), sky->cloudGradient.Evaluate(s));
    EXPECT_EQ(sky->nightStars->color(), sky->nightStarsColor.Evaluate(s));
  }

  DayNightUiController* sky = nullptr;
};

TEST_F(DayNightTest, TheSkyFollowsTheDayFromTheOpeningToItsEndAndHoldsOutsideIt) {
  const float cloud1Height = At(sky->cloud1).y, cloud2Height = At(sky->cloud2).y;
  const struct {
    float dayTimer;
    float s;
    const char* what;
  } cases[] = {
      {0.0f, 0.1f, "the opening"},
      {210.0f, 0.55f, "the middle of the day"},
      {420.0f, 1.0f, "the end of the day"},
      {-35.0f, 0.1f, "a timer before the day is held at the opening"},
      {1000.0f, 1.0f, "a timer past the day is held at its end"},
      {std::numeric_limits<float>::quiet_NaN(), 0.1f, "a broken timer shows the opening"},
  };
  for (const auto& c : cases) {
    TimeModel::I()->DayTimer = c.dayTimer;
    Frame();
    ExpectPictureOf(c.s, c.what);
  }
  EXPECT_EQ(At(sky->cloud1).y, cloud1Height) << "the clouds drift along x only";
  EXPECT_EQ(At(sky->cloud2).y, cloud2Height);
  // The picture's own ends: the sun is up at the opening and down at midnight, the stars the reverse.
  EXPECT_GT(sky->sunYPos.Evaluate(0.1f), sky->sunYPos.Evaluate(1.0f));
  EXPECT_LT(sky->nightStarsColor.Evaluate(0.1f).a, 0.05f);
  EXPECT_GT(sky->nightStarsColor.Evaluate(1.0f).a, 0.95f);
}

TEST_F(DayNightTest, TheNewDayAnimationSetsTheMoonThenRunsTheSkyUpToTheOpeningInRealTime) {
  TimeModel::I()->DayTimer = 210.0f;  // the per-frame picture: s 0.55
  constexpr double kStep = 0.125;     // an eighth of the moon's second, a quarter of the sunrise
  Frame(kStep);
  const Vec2 sunBefore = At(sky->sunImage);
  auto moonAt = [&](float v) {
    const float s = 1.0f - v / 3.0f;
    return Vec2(-sky->moonXPos.Evaluate(s), sky->moonYPos.Evaluate(s));
  };

  sky->NewDayAnim();  // the first step runs at once, with the last frame's time
  EXPECT_TRUE(sky->isAnimating);
  EXPECT_NEAR(At(sky->moonImage).x, moonAt(0.125f).x, 1e-3f);
  Frames(3);  // 1/60 s frames: the moon creeps on
  Frame(kStep);
  Frame(kStep);
  Frame(kStep);
  const float v = 0.5f + 3.0f / 60.0f;
  EXPECT_NEAR(At(sky->moonImage).x, moonAt(v).x, 1e-3f);
  EXPECT_NEAR(At(sky->moonImage).y, moonAt(v).y, 1e-3f);
  EXPECT_EQ(At(sky->sunImage), sunBefore) << "the per-frame picture waits";

  // The moon's second ends; then half a second from s 0 to the opening.
  while (sky->isAnimating && At(sky->sunImage) == sunBefore)
    Frame(kStep);
  ASSERT_TRUE(sky->isAnimating);
  Frame(kStep);
  ExpectPictureOf(0.05f, "halfway through the sunrise");
  Frame(kStep);
  Frame(kStep);
  ExpectPictureOf(0.1f, "the opening");
  Frame(kStep);
  EXPECT_FALSE(sky->isAnimating);
  Frame(kStep);
  ExpectPictureOf(0.55f, "the day's own picture again");
}

TEST_F(DayNightTest, ACurveOrGradientWithoutKeysDrawsAtTheMiddleWithoutNaN) {
  sky->sunXPos = {};
  sky->sunYPos = {};
  sky->moonXPos = {};
  sky->moonYPos = {};
  sky->cloud1Pos = {};
  sky->cloud2Pos = {};
  sky->cloudGradient = {};
  sky->nightStarsColor = {};
  for (float s : {0.0f, 0.5f, 1.0f, std::numeric_limits<float>::quiet_NaN(), 7.0f}) {
    sky->Refresh(s);
    for (const engine::Handle<engine::Image>* image :
         {&sky->sunImage, &sky->moonImage, &sky->cloud1, &sky->cloud2}) {
      EXPECT_EQ(At(*image).x, 0.0f) << s;
      EXPECT_FALSE(std::isnan(At(*image).y)) << s;
    }
    const engine::Color c = sky->skyImage->color();
    EXPECT_FALSE(std::isnan(c.r) || std::isnan(c.g) || std::isnan(c.b) || std::isnan(c.a)) << s;
    EXPECT_EQ(sky->nightStars->color(), engine::Color(1, 1, 1, 1)) << s;
  }
  EXPECT_EQ(At(sky->sunImage).y, 0.0f);
}

}  // namespace
