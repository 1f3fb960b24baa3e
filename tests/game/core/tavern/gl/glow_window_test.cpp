// The hover glow drawn through OpenGL in a real window (Xvfb with Mesa under scripts/test): the pointer
// moved over the adventurers' table through the input backend lights it up in the glow's warm colour,
// and moving it away puts it out again. Pictures in English and Chinese, with the HUD, are kept in
// test-artifacts/.
#include <gtest/gtest.h>

#include "tests/support/gl/Pixels.h"
#include "tests/support/gl/TestWindow.h"

#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/ui/GlowObject.h"
#include "tests/game/core/tavern/TavernClickFixture.h"

namespace clicks {
namespace {

using testsupport::Rgb;

// The table the adventurers' parties sit at: a table a click opens.
constexpr int kAdventurersTablePrefabId = 53;

class GlowWindowTest : public TavernClickTest, public testing::WithParamInterface<LanguageType> {
 protected:
  void SetUp() override {
    if (const std::string why = gl.Open(runtime, "Brimwold glow test"); !why.empty()) GTEST_SKIP() << why;
  }
  void TearDown() override { gl.Close(runtime); }

  // The mean colour over the table's box on screen, and how many of its pixels are bright and warm.
  struct Look {
    Rgb mean = Rgb(0.0f, 0.0f, 0.0f);
    int warm = 0;
  };
  Look LookAt(const engine::Image2D& picture, const engine::Bounds& box) const {
    Vec2 low(1e9f), high(-1e9f);
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 c(corner & 1 ? box.max().x : box.min().x, corner & 2 ? box.max().y : box.min().y,
                   corner & 4 ? box.max().z : box.min().z);
      low = glm::min(low, ScreenOfWorld(c));
      high = glm::max(high, ScreenOfWorld(c));
    }
    Look look;
    int n = 0;
    for (int y = static_cast<int>(low.y); y <= static_cast<int>(high.y); ++y) {
      for (int x = static_cast<int>(low.x); x <= static_cast<int>(high.x); ++x) {
        if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
        const Rgb c = testsupport::PixelAt(picture, x, y);
        look.mean.r += c.r, look.mean.g += c.g, look.mean.b += c.b;
        ++n;
        if (c.r > 0.8f && c.g > 0.55f && c.r > c.b + 0.3f) ++look.warm;
      }
    }
    if (n > 0)
      look.mean.r /= static_cast<float>(n), look.mean.g /= static_cast<float>(n),
          look.mean.b /= static_cast<float>(n);
    return look;
  }
  const char* Suffix() const { return GetParam() == LanguageType::English ? "en" : "zh"; }

  testsupport::TestWindow gl;
};

TEST_P(GlowWindowTest, TheHoveredTableLightsUpAndGoesDarkAgain) {
  StartClickableTavern([&] { SettingsModel::I()->ChosenLanguage = GetParam(); });
  if (HasFatalFailure()) return;
  LocalizationModel::I()->ChangeLanguage(GetParam());
  PropController* table = Place(kAdventurersTablePrefabId);
  ASSERT_NE(table, nullptr);
  BringIntoView(table->transform().position());
  const auto* body = table->BodyRenderer();
  ASSERT_NE(body, nullptr);
  const engine::Bounds box = body->bounds();

  const std::optional<Vec2> away = EmptyPoint();
  ASSERT_TRUE(away);
  Frames(30);
  const Look dark = LookAt(gl.Picture(runtime), box);
  ASSERT_TRUE(PointOn(table->object()));  // leaves the pointer on the table
  Frames(30);
  ASSERT_EQ(raycast->hoverPropId, table->Id);
  const Look lit = LookAt(gl.Picture(runtime, std::string("scenery_glow_") + Suffix() + ".png"), box);
  MoveTo(*away);
  Frames(30);
  const Look after = LookAt(gl.Picture(runtime), box);

  EXPECT_GT(lit.mean.r, dark.mean.r + 0.04f) << "brighter";
  EXPECT_GT(lit.mean.r - lit.mean.b, dark.mean.r - dark.mean.b) << "warmer";
  // The table's own wood is warm under the midday sun, so count what the glow adds to it.
  EXPECT_GT(lit.warm, dark.warm + 300) << "a bright warm rim and top";
  EXPECT_NEAR(after.mean.r, dark.mean.r, 0.02f) << "dark again once the pointer left";
  EXPECT_NEAR(after.mean.b, dark.mean.b, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Languages, GlowWindowTest,
                         testing::Values(LanguageType::English, LanguageType::ChineseSimplified),
                         [](const testing::TestParamInfo<LanguageType>& info) {
                           return info.param == LanguageType::English ? std::string("English")
                                                                      : std::string("Chinese");
                         });

}  // namespace
}  // namespace clicks
