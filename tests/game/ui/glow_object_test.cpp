// The hover glow's fade over the parts of an object, in real time.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "game/ui/GlowObject.h"

namespace {

using engine::Color;

class GlowTest : public ::testing::Test {
 protected:
  GlowTest() {
    engine::Object& part = rt.CreateObject("Part", &root);
    renderer = &part.AddComponent<engine::MeshRenderer>();
    renderer->set_instanceColor(kOwn);
    glow = &GlowObject::AddTo(root);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      rt.Frame(1.0 / 60.0);
  }

  static constexpr Color kOwn{0.5f, 0.4f, 0.3f, 1.0f};
  engine::Runtime rt;
  engine::Object& root = rt.CreateObject("Prop");
  engine::MeshRenderer* renderer = nullptr;
  GlowObject* glow = nullptr;
};

TEST_F(GlowTest, AFadeRunsInRealTimeAndEndsOnTheOwnColours) {
  const struct {
    const char* what;
    float timeScale;
    int framesLit;  // before switching off
    bool onAgainDuringFadeOut;
  } cases[] = {{"lit, then put out", 1.0f, 40, false},
               {"with the game paused", 0.0f, 40, false},
               {"put out halfway through the fade-in", 1.0f, 3, false},
               {"lit again during the fade-out", 1.0f, 40, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rt.time().set_timeScale(c.timeScale);
    glow->TurnOn("Outline");
    Frames(c.framesLit);
    const Color lit = renderer->instanceColor();
    EXPECT_GT(lit.r, kOwn.r);
    EXPECT_GT(lit.g, kOwn.g);
    EXPECT_EQ(lit.a, kOwn.a);
    glow->TurnOff(std::nullopt);
    Frames(3);
    EXPECT_LT(renderer->instanceColor().r, lit.r) << "fades from where it was";
    EXPECT_GT(renderer->instanceColor().r, kOwn.r);
    if (c.onAgainDuringFadeOut) {
      glow->TurnOn("Outline");
      Frames(40);
      EXPECT_EQ(glow->CurrentColor(), glow->GlowColor);
      EXPECT_GT(renderer->instanceColor().r, kOwn.r) << "the own colours are not put back";
      glow->TurnOff(std::nullopt);
    }
    Frames(40);
    EXPECT_FALSE(glow->IsGlowEnabled());
    EXPECT_EQ(renderer->instanceColor(), kOwn);
  }
}

}  // namespace
