// The adventurers at their table and the adventure screens drawn through OpenGL (Xvfb with Mesa under
// scripts/test), in English and Japanese.
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "tests/support/gl/Pixels.h"
#include "tests/support/gl/TestWindow.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderScene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/building/GridController.h"
#include "game/building/MasterGridController.h"
#include "game/core/AdventuresModel.h"
#include "game/core/AllSavableModels.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/CameraRotate.h"
#include "game/core/tavern/TavernCameraController.h"
#include "game/core/tavern/TavernController.h"
#include "game/progression/AdventureRenderer.h"
#include "game/progression/AdventurerController.h"
#include "game/progression/AdventurerSpawner.h"
#include "game/progression/AdventurerTableController.h"
#include "game/progression/AdventuresPopup.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupUtility.h"
#include "tests/support/SceneTestFixture.h"
#include "tests/support/SettleSearches.h"

namespace {

using engine::Vec3;

// Drives the real tavern scene frame by frame and saves pictures of it. The test body repeats the
// screens in a second language by loading the scene again.
class AdventuresWindowTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    // Open returns the reason it failed, or an empty string on success, so a machine without a
    // usable display skips the test. TearDown still runs after a skip.
    if (const std::string why = gl.Open(runtime, "Brimwold adventures test"); !why.empty())
      GTEST_SKIP() << why;
  }
  void TearDown() override {
    // The localization model is reached through a global accessor and the test ends in Japanese,
    // so the language is put back for whatever runs next.
    LocalizationModel::I()->Language = LanguageType::English;
    gl.Close(runtime);
  }

  // Language and tutorial state are set before the scene loads, so the tavern starts up with them.
  // Each call replaces hub; pointers taken from the scene before it must not be used afterwards.
  void StartTavern(LanguageType language) {
    AllSavableModels::NewGame(false);
    SettingsModel::I()->ChosenLanguage = language;
    LocalizationModel::I()->Language = language;
    TutorialModel::I()->IsFinished = true;
    runtime.LoadSceneNow(SceneIndices::Tavern);
    Frames(3);
    hub = TavernController::tavernController.get();
    ASSERT_NE(hub, nullptr);
  }

  // The table on the first free 5 x 5 cells of the ground floor.
  AdventurerTableController* PlaceTable() {
    const GridController* grid = hub->masterGridController->GetGrid(0);
    const VisualSettings::PropInfo* info =
        VisualSettings::I()->FindPropInfo(AdventuresModel::AdventurerTablePrefabId);
    // Tries the cells in slot order. A missing catalogue entry stops the loop at once, and the
    // function then returns null, as it does when no block is free.
    for (int slot = 0; slot < grid->TileCount() && info; ++slot) {
      const glm::ivec2 c = grid->TileCoordinates(slot);
      bool free = true;
      // The offsets -1 to 3 take in one cell before the placing corner and three after it: for c =
      // (4, 6) that is x 3 to 7 and y 5 to 9.
      for (int i = -1; i <= 3 && free; ++i)
        for (int j = -1; j <= 3 && free; ++j) {
          const int index = grid->GetIndexWithCoordinates(c.x + i, c.y + j);
          // The index test comes first, so a cell off the grid is rejected before its tile is
          // read.
          free = index >= 0 && grid->TileId(index) == 0 && grid->TileHasFloor(index);
        }
      if (!free) continue;
      // Read before placing, because it is the id the new prop is looked up by.
      const int id = TavernModel::I()->HighestPropId;
      hub->PlaceNewProp(*info, 0, c.x, c.y, 0);
      Frames(2);
      return dynamic_cast<AdventurerTableController*>(hub->GetPropController(id));
    }
    return nullptr;
  }

  // Today's adventurers and offers, and adventures under way: one completed, one with a day to go.
  void FillTheDay() {
    // Each list is cleared before it is filled, so calling this again gives the same day and not a
    // longer one.
    AdventuresModel& model = *AdventuresModel::I();
    model.Adventurers.clear();
    const int seeds[] = {11, 23, 37, 41, 53, 67};
    // The third value climbs by 3 from 10 to 25 across the six adventurers.
    for (int i = 0; i < 6; ++i)
      model.Adventurers.push_back({i, seeds[i], 10 + 3 * i, true});
    model.AvailableAdventures.clear();
    for (std::size_t i = 0; i < 6; ++i) {
      AdventureData a;
      a.Id = static_cast<int>(i);
      a.Ingredient = AdventuresModel::AdventureIngredients[i];
      a.TypeIndex = 0;
      // Amount has to be set before Cost, which is worked out from it.
      a.Amount = model.GetIngredientAmount(a.Ingredient);
      a.PowerNeededFor100 = AdventuresModel::GetPowerNeededFor100PercentChance(a.Ingredient);
      a.Cost = model.GetAdventureCost(a.Ingredient, a.Amount);
      model.AvailableAdventures.push_back(a);
    }
    model.AdventuresInProgress.clear();
    // Both adventures under way start as copies of offers; the ids 20 and 21 keep them apart from
    // the offers, which use 0 to 5.
    AdventureData done = model.AvailableAdventures[4];
    done.Id = 20;
    done.HasStarted = true;
    done.TimeRemaining = 0;
    done.Chance = 0.8f;
    done.IsSuccessful = true;
    model.AdventuresInProgress.push_back(done);
    AdventureData going = model.AvailableAdventures[2];
    going.Id = 21;
    going.HasStarted = true;
    going.TimeRemaining = 1;
    going.Chance = 0.55f;
    model.AdventuresInProgress.push_back(going);
  }

  testsupport::TestWindow gl;
  TavernController* hub = nullptr;
};

TEST_F(AdventuresWindowTest, AdventurersSitRoundTheirTableAndTheScreensAreDrawn) {
  StartTavern(LanguageType::English);
  AdventurerTableController* table = PlaceTable();
  ASSERT_NE(table, nullptr);
  FillTheDay();
  AdventuresModel::I()->AdventuresInProgress.clear();  // the icon: adventurers wait, none under way
  // Comes after the model is filled and before the loops below, which work on the spawner's
  // adventurers.
  hub->adventurerSpawner->OnNewDayStarted();
  AdventurerSpawner& spawner = *hub->adventurerSpawner;
  // Their walk in is tested headless; here they start beside their chairs, as software drawing is slow.
  for (const auto& f : spawner.InstantiatedAdventurers) {
    // The move comes before SetDestination, so the walk to the chair begins at the new spot.
    f->transform().set_position(f->animStartPos);
    f->SetDestination(*f->chair);
  }
  bool seated = false;
  // Waits for everyone to sit, giving up after 3600 frames. Each pass starts from "the list is not
  // empty", so an empty list never counts as seated, and a single null or standing adventurer
  // keeps the loop going.
  for (int i = 0; i < 3600 && !seated; ++i) {
    Frame();
    testsupport::SettleSearches(runtime);
    seated = !spawner.InstantiatedAdventurers.empty();
    for (const auto& f : spawner.InstantiatedAdventurers)
      seated = seated && f && f->isSitting;
  }
  ASSERT_TRUE(seated);
  CameraRotate* rotate = hub->tavernCameraController->cameraRotate.get();
  ASSERT_NE(rotate, nullptr);
  // Switched off so that the controller does not move the camera away from the view set by hand
  // below.
  rotate->Enabled = false;
  const Vec3 centre = table->transform().position();
  engine::Transform& camera = rotate->mainCamera->transform();
  camera.set_position(centre + Vec3(5.0f, 7.0f, 7.0f));
  camera.LookAt(centre + Vec3(0.0f, 0.6f, 0.0f));
  Frames(3);
  EXPECT_TRUE(table->notificationIcon->activeSelf());
  const engine::Image2D seatedPicture = gl.Picture(runtime, "adventurers.png");
  // Only shows that a picture came back; its contents are not compared with anything.
  EXPECT_GT(seatedPicture.width, 0);

  // Fills the day again because the adventures under way were cleared for the icon, and the popup
  // should have a finished and a running one to draw.
  FillTheDay();
  PopupUtility::OpenAdventuresPopup(&spawner);
  // Gives the popup 45 frames to open and lay itself out before the picture is taken.
  Frames(45);
  gl.Picture(runtime, "adventures.png");
  auto* start = dynamic_cast<AdventureStartPopup*>(
      PopupUtility::OpenAdventureStartPopup(AdventuresModel::I()->AvailableAdventures[1], {}));
  ASSERT_NE(start, nullptr);
  // Picks two adventurers by their place in the popup, so the picture shows the screen with a
  // party chosen.
  start->adventurerRenderers[1]->OnClick();
  start->adventurerRenderers[4]->OnClick();
  Frames(45);
  gl.Picture(runtime, "adventure-start.png");

  StartTavern(LanguageType::Japanese);
  // StartTavern began a new game, so the day has to be filled again before the popup opens.
  FillTheDay();
  PopupUtility::OpenAdventuresPopup(hub->adventurerSpawner.get());
  Frames(45);
  gl.Picture(runtime, "adventures-ja.png");
  start = dynamic_cast<AdventureStartPopup*>(
      PopupUtility::OpenAdventureStartPopup(AdventuresModel::I()->AvailableAdventures[1], {}));
  ASSERT_NE(start, nullptr);
  start->adventurerRenderers[2]->OnClick();
  Frames(45);
  gl.Picture(runtime, "adventure-start-ja.png");
}

}  // namespace
