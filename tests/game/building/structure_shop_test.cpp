// Build mode as a player meets it: the structure shop's items chosen by clicks and the wall editor
// driven by the pointer over the ground, with the sounds it plays.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/core/EnumInfo.h"
#include "game/building/StructureShopController.h"
#include "game/building/WallEditorController.h"
#include "game/ui/SoundManager.h"
#include "tests/game/building/BuildModeFixture.h"
#include "tests/support/TextFit.h"

namespace buildmode {
namespace {

class StructureShopTest : public BuildModeTest {
 protected:
  StructureShopTest() {
    for (const char* name : {"click", "placeWall", "doorOrWindow", "paint1", "wallDestroy"})
      clips.Add(std::make_shared<engine::AudioClip>(name, 0.5f));
    services.services().clips = &clips;
    // What the boot keeps across scenes.
    engine::Object& sound = runtime.CreateObject("SoundManager");
    sound.AddComponent<SoundManager>();
    runtime.DontDestroyOnLoad(sound);
  }
  ~StructureShopTest() override { services.services().clips = nullptr; }

  void SetUp() override {
    StartTavern(false);
    TavernModel::I()->money = 1000;
    Click("BuildButton");
    Frame();
    ASSERT_EQ(tavern->ActiveMode, TavernController::CameraMode::Build);
    structureShop = runtime.FindObjectOfType<StructureShopController>();
    ASSERT_NE(structureShop, nullptr);
  }

  void Choose(int tab, int item) {
    Click("Tab" + std::to_string(tab));
    Click(structureShop->Items(tab).at(static_cast<std::size_t>(item))->object());
  }
  // Pressed at the first point, moved through the others two frames each, let go at the last.
  void DragOver(const std::vector<Vec3>& points) {
    auto it = points.begin();
    script->At(NextFrame()).MouseMove(ScreenOf(*it)).MouseDown(0);
    Frame();
    for (++it; it != points.end(); ++it) {
      script->At(NextFrame()).MouseMove(ScreenOf(*it));
      Frames(2);
    }
    script->At(NextFrame()).MouseUp(0);
    Frames(3);
  }
  std::vector<std::string> OneShotsSince(std::size_t first) {
    std::vector<std::string> out;
    const auto calls = dynamic_cast<engine::NullAudioBackend&>(runtime.audio()).CallsOf("OneShot");
    for (std::size_t i = first; i < calls.size(); ++i)
      if (calls[i].clip != "click") out.push_back(calls[i].clip);
    return out;
  }
  std::size_t OneShotCount() {
    return dynamic_cast<engine::NullAudioBackend&>(runtime.audio()).CallsOf("OneShot").size();
  }

  engine::AudioClipLibrary clips;
  StructureShopController* structureShop = nullptr;
};

// Several kinds share an icon (three walls of bricks, two arches), so each item also names what it
// builds, paints or lays, in every language and inside its box; only building costs money.
TEST_F(StructureShopTest, EveryItemNamesWhatItDoesAndOnlyBuildingShowsAPrice) {
  for (LanguageType language : testsupport::AllLanguages()) {
    SCOPED_TRACE(engine::EnumName(language));
    testsupport::UseLanguage(language);
    for (int tab = 0; tab < 3; ++tab) {
      Click("Tab" + std::to_string(tab));
      std::set<std::string> names;
      for (StructureItemRenderer* item : structureShop->Items(tab)) {
        ASSERT_NE(item->nameLabel.get(), nullptr);
        const std::string name = item->nameLabel->text();
        EXPECT_FALSE(name.empty()) << "tab " << tab;
        EXPECT_TRUE(names.insert(name).second) << "two items of tab " << tab << " are called " << name;
        EXPECT_EQ(testsupport::FitProblem(*item->nameLabel), "");
        const bool builds = tab == 0 && item->mode == WallEditorController::Mode::WallsAdd;
        EXPECT_EQ(item->priceLabel->text().empty(), !builds) << name;
      }
    }
  }
  testsupport::UseLanguage(LanguageType::English);
  EXPECT_EQ(structureShop->Items(0).at(4)->nameLabel->text(),
            LocalizationModel::GetText("structureShop_buildShortWall"));
}

TEST_F(StructureShopTest, TheWallEditorSoundsItsBuildingPaintingAndDeleting) {
  const struct {
    const char* what;
    int tab, item;
    std::vector<Vec3> drag;
    const char* sound;
  } actions[] = {
      {"walls along the open side", 0, 1, {Vec3(-26, 0, -6), Vec3(-26, 0, -2), Vec3(-26, 0, 2)}, "placeWall"},
      {"a door in the front wall", 0, 2, {Vec3(-16, 1.5f, -6)}, "doorOrWindow"},
      {"a painted wall", 1, 2, {Vec3(-12, 1.5f, -6), Vec3(-12, 1.6f, -6)}, "paint1"},
      {"the new walls deleted", 0, 0, {Vec3(-26, 0, -6), Vec3(-26, 0, -2), Vec3(-26, 0, 2)}, "wallDestroy"},
  };
  for (const auto& action : actions) {
    SCOPED_TRACE(action.what);
    Choose(action.tab, action.item);
    const std::size_t before = OneShotCount();
    DragOver(action.drag);
    const std::vector<std::string> played = OneShotsSince(before);
    ASSERT_FALSE(played.empty());
    for (const std::string& clip : played)
      EXPECT_EQ(clip, action.sound);
  }
}

}  // namespace
}  // namespace buildmode
