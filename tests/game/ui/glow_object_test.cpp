// The hover glow: glow materials swapped in, their glow colour faded in real time, the normal
// materials given back once a fade-out has ended.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "game/core/SettingsModel.h"
#include "game/ui/GlowObject.h"
#include "game/ui/GlowPrePass.h"
#include "tests/support/GameTestServices.h"

namespace {

using engine::Color;
using engine::Material;

// A small prop in a bare runtime, without scene or window: parts 0 and 1 share the body material,
// part 2 has the glass. Each test starts dark, with the glow component already started.
class GlowTest : public ::testing::Test {
 protected:
  GlowTest() {
    body->set_emission(Color::black);
    glass->set_emission(Color(1.0f, 0.8f, 0.4f));
    // Two parts of one material, as a figure's limbs, and a lamp's glass.
    for (const auto& material : {body, body, glass}) {
      engine::Object& part = rt.CreateObject("Part", &root);
      auto& r = part.AddComponent<engine::MeshRenderer>();
      r.set_sharedMaterial(material);
      parts.push_back(&r);
    }
    // A prop nearby that shares the body material and must never glow with this one.
    rt.CreateObject("Other").AddComponent<engine::MeshRenderer>().set_sharedMaterial(body);
    // Added only once the three parts hang under root, because it works on the renderers it finds
    // there; the first test expects their materials in this same order.
    glow = &GlowObject::AddTo(root);
    Frames(1);  // started
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      rt.Frame(1.0 / 60.0);
  }
  const Material& Shown(int i) const { return *parts[static_cast<std::size_t>(i)]->sharedMaterial(); }
  // Compares pointers, not looks: a glow copy with the same colours still counts as not normal.
  bool ShowsNormal() const {
    return parts[0]->sharedMaterial() == body && parts[1]->sharedMaterial() == body &&
           parts[2]->sharedMaterial() == glass;
  }

  // The order of these members matters: root is created from rt, and the constructor needs both
  // materials ready before it makes the parts.
  engine::Runtime rt;
  engine::Object& root = rt.CreateObject("Prop");
  std::shared_ptr<Material> body = std::make_shared<Material>("Body", Color(0.6f, 0.4f, 0.3f));
  std::shared_ptr<Material> glass = std::make_shared<Material>("Glass");
  std::vector<engine::MeshRenderer*> parts;
  GlowObject* glow = nullptr;
};

TEST_F(GlowTest, SwitchingOnShowsOwnCopiesOfThePartsMaterialsAndLeavesTheSharedOnesDark) {
  EXPECT_FALSE(glow->IsGlowEnabled()) << "idle until switched";
  EXPECT_EQ(glow->normalMaterials, (std::vector<std::shared_ptr<Material>>{body, body, glass}));
  glow->TurnOn("AddonsMaterialOutline");
  // Each frame leaves 5/6 of the distance, so after 40 frames less than 0.001 of it remains, well
  // inside the 0.01 checked below.
  Frames(40);
  ASSERT_TRUE(!ShowsNormal());
  // Copies are made per source material, not per renderer: two parts with one material must end up
  // with one copy, while the glass gets its own.
  EXPECT_EQ(parts[0]->sharedMaterial(), parts[1]->sharedMaterial()) << "parts of one material still batch";
  EXPECT_NE(parts[0]->sharedMaterial(), parts[2]->sharedMaterial());
  EXPECT_EQ(Shown(0).name(), "AddonsMaterialOutline");
  EXPECT_EQ(Shown(0).color(), body->color()) << "the copy keeps the part's own look";
  EXPECT_EQ(Shown(2).emission(), glass->emission());
  EXPECT_LT(std::abs(Shown(0).glow().r - glow->GlowColor.r), 0.01f);
  EXPECT_EQ(body->glow(), Color::clear) << "the shared material is not lit";
  EXPECT_EQ(glass->glow(), Color::clear);
}

TEST_F(GlowTest, TheColourFollowsTheFadeInRealTime) {
  // Each frame goes 1/60 x LerpFactor of the way: after n frames the colour has gone 1 - (1 - 1/6)^n
  // of the way to GlowColor, also with the game paused.
  for (float timeScale : {1.0f, 0.0f}) {
    SCOPED_TRACE(timeScale);
    rt.time().set_timeScale(timeScale);
    // Brings the second round back to dark after the first has left the glow lit; in the first
    // round there is nothing to put out.
    glow->TurnOff(nullptr);
    Frames(60);
    glow->TurnOn("Outline");
    // A fade stops when it is within 0.01 of its target, so the second round may not begin at
    // exact black. Measuring from the actual start keeps the 1e-4 tolerance valid.
    const Color start = glow->CurrentColor();  // within 0.01 of black
    Frames(4);
    // For 4 frames this is 1 - (5/6)^4, about 0.518: just over half of the way.
    const float share = 1.0f - std::pow(1.0f - 1.0f / 6.0f, 4.0f);
    EXPECT_NEAR(Shown(0).glow().g, start.g + (glow->GlowColor.g - start.g) * share, 1e-4f);
    EXPECT_NEAR(Shown(0).glow().a, start.a + (1.0f - start.a) * share, 1e-4f);
    Frames(60);
    // IsGlowEnabled tells whether a fade is still running, not whether the prop is lit: here it is
    // false while the glow materials stay on.
    EXPECT_FALSE(glow->IsGlowEnabled()) << "stops once within 0.01";
    EXPECT_FALSE(ShowsNormal());
  }
}

TEST_F(GlowTest, AFadeOutEndsOnTheNormalMaterials) {
  // The cases run in turn on one prop without a reset; each ends dark on the normal materials,
  // which is the start the next one needs.
  const struct {
    const char* what;
    float timeScale;
    int framesLit;  // before switching off
    bool onAgainDuringFadeOut;
  } cases[] = {{"lit, then put out", 1.0f, 40, false},
               {"with the game paused", 0.0f, 40, false},
               {"put out right after switching on", 1.0f, 0, false},
               {"put out halfway through the fade-in", 1.0f, 3, false},
               {"lit again during the fade-out", 1.0f, 40, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rt.time().set_timeScale(c.timeScale);
    glow->TurnOn("Outline");
    Frames(c.framesLit);
    const float lit = glow->CurrentColor().r;
    glow->TurnOff(nullptr);
    Frames(3);
    // Not strictly less, because with framesLit 0 the colour has not left the dark and stays
    // equal.
    EXPECT_LE(glow->CurrentColor().r, lit) << "fades from where it was";
    // Switched on and off before a frame ran, from dark: nothing to fade.
    if (c.framesLit > 0) {
      EXPECT_FALSE(ShowsNormal()) << "still fading";
    }
    // After three frames of fading out about 58% of the glow is left. Switching on now has to
    // cancel the pending return to the normal materials, or they would come back under a lit prop.
    if (c.onAgainDuringFadeOut) {
      glow->TurnOn("Outline");
      EXPECT_FALSE(ShowsNormal());
      Frames(40);
      EXPECT_LT(std::abs(glow->CurrentColor().r - glow->GlowColor.r), 0.01f) << "back to the glow colour";
      EXPECT_FALSE(ShowsNormal()) << "the normal materials are not put back";
      glow->TurnOff(nullptr);
    }
    // A fade over a full channel needs about 26 frames to come within 0.01, so 60 leave room to
    // spare.
    Frames(60);
    EXPECT_FALSE(glow->IsGlowEnabled());
    EXPECT_TRUE(ShowsNormal());
    EXPECT_EQ(body->glow(), Color::clear);
  }
}

TEST_F(GlowTest, SwitchingTwiceTheSameWayChangesNothing) {
  glow->TurnOn("Outline");
  Frames(2);
  const Color halfway = glow->CurrentColor();
  // The other name shows that a second switch-on is ignored as a whole: neither the material is
  // renamed nor the running fade restarted.
  glow->TurnOn("Other");
  EXPECT_EQ(Shown(0).name(), "Outline");
  EXPECT_EQ(glow->CurrentColor(), halfway);
  glow->TurnOff(nullptr);
  Frames(60);
  glow->TurnOff(nullptr);
  EXPECT_FALSE(glow->IsGlowEnabled());
  EXPECT_TRUE(ShowsNormal());
}

TEST_F(GlowTest, TemplateGlowMaterialsAndTheRememberedMaterial) {
  auto glowing = std::make_shared<Material>("BodyOutline", Color(1.0f, 1.0f, 0.5f));
  auto plain = std::make_shared<Material>("Plain");
  // Part 2 lies past the end of this list and so falls back to a copy of its own material, named
  // after the argument of TurnOn.
  glow->glowMaterials = {glowing};  // shorter than the parts
  glow->automaticallyUseNormalMats = false;
  glow->TurnOn("Outline");
  Frames(2);
  EXPECT_EQ(Shown(0).name(), "BodyOutline");
  EXPECT_EQ(Shown(0).color(), glowing->color());
  EXPECT_EQ(glowing->glow(), Color::clear) << "the template's material is copied, not lit";
  EXPECT_EQ(Shown(2).name(), "Outline");
  // With automaticallyUseNormalMats off, the material given here goes to all three parts once the
  // fade ends, in place of body and glass.
  glow->TurnOff(plain);
  Frames(60);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(&Shown(i), plain.get());

  glow->TurnOn("Outline");
  Frames(60);
  glow->TurnOff(nullptr);  // keeps the one remembered
  Frames(60);
  EXPECT_EQ(&Shown(0), plain.get());
}

// The material to give back is taken when the glow is switched on, not once at the start;
// otherwise the recoloured part would return to glass.
TEST_F(GlowTest, APartRecolouredWhileDarkKeepsItsNewMaterial) {
  auto red = std::make_shared<Material>("Red", Color(0.8f, 0.1f, 0.1f));
  parts[2]->set_sharedMaterial(red);
  glow->TurnOn("Outline");
  Frames(40);
  EXPECT_EQ(Shown(2).color(), red->color());
  glow->TurnOff(nullptr);
  Frames(60);
  EXPECT_EQ(parts[2]->sharedMaterial(), red);
}

// With a factor of 0 each frame covers no distance, so a fade waiting to get within 0.01 would
// never end. It has to stop by itself, and switching off must still restore the materials, here
// within one frame.
TEST_F(GlowTest, AGlowSpeedOfZeroDoesNotMoveTheColourAndStillPutsTheMaterialsBack) {
  glow->LerpFactor = 0.0f;
  glow->TurnOn("Outline");
  Frames(3);
  EXPECT_EQ(Shown(0).glow(), Color::clear);
  EXPECT_FALSE(glow->IsGlowEnabled()) << "a colour that cannot arrive does not run every frame";
  glow->TurnOff(nullptr);
  Frames(1);
  EXPECT_TRUE(ShowsNormal());
  EXPECT_FALSE(glow->IsGlowEnabled());
}

TEST(GlowPrePass, TheTexturesFollowTheScreenAndAResizeRebuildsThemOnce) {
  testsupport::GameTestServices services;
  engine::Runtime rt;
  rt.screen().SetResolution(1280, 720, false);
  engine::Object& glowCamera = rt.CreateObject("GlowCamera");
  auto& camera = glowCamera.AddComponent<engine::Camera>();
  auto& prePass = glowCamera.AddComponent<GlowPrePass>();
  // Set before the first frame, which builds the textures and hands the first one to this camera.
  prePass.cameraRef = &camera;
  rt.Frame(1.0 / 60.0);
  ASSERT_NE(prePass.PrePass(), nullptr);
  ASSERT_NE(prePass.Blurred(), nullptr);
  EXPECT_EQ(prePass.rebuilds(), 1);
  EXPECT_EQ(camera.targetTexture(), prePass.PrePass());
  EXPECT_EQ(prePass.PrePass()->depth(), 24);
  EXPECT_GE(prePass.PrePass()->antiAliasing(), 1);
  EXPECT_EQ(prePass.Blurred()->depth(), 0);

  // The settings announce a new resolution before the screen takes it, or after.
  for (bool announcedFirst : {true, false}) {
    // The announcement and the new size both arrive before the next frame, in either order, and
    // must cost one rebuild together, not one each. The blurred texture is half the size: 1024 x
    // 768 gives 512 x 384.
    SCOPED_TRACE(announcedFirst);
    const int before = prePass.rebuilds();
    const int width = announcedFirst ? 1024 : 1920, height = announcedFirst ? 768 : 1080;
    if (announcedFirst) SettingsModel::I()->OnScreenResolutionChanged.Invoke();
    rt.screen().SetResolution(width, height, false);
    if (!announcedFirst) SettingsModel::I()->OnScreenResolutionChanged.Invoke();
    // More than one frame, so that a late second rebuild would show in the count.
    for (int i = 0; i < 3; ++i)
      rt.Frame(1.0 / 60.0);
    EXPECT_EQ(prePass.rebuilds(), before + 1);
    EXPECT_EQ(prePass.PrePass()->width(), width);
    EXPECT_EQ(prePass.PrePass()->height(), height);
    EXPECT_EQ(prePass.Blurred()->width(), width / 2);
    EXPECT_EQ(prePass.Blurred()->height(), height / 2);
    // A rebuild replaces the texture, so the camera must be pointed at the new one.
    EXPECT_EQ(camera.targetTexture(), prePass.PrePass());
  }
}

}  // namespace
