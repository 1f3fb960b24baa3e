// The staff screens drawn through OpenGL over the tavern (Xvfb with Mesa under scripts/test).
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/gl/Pixels.h"
#include "tests/support/gl/TestWindow.h"

#include "engine/platform/Png.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/AllSavableModels.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StaffUtil.h"
#include "game/core/TavernModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/TavernController.h"
#include "game/staff/StaffInfoPopup.h"
#include "game/staff/StaffPopup.h"
#include "game/staff/StaffPortrait.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupUtility.h"
#include "tests/support/SceneTestFixture.h"

namespace {

using testsupport::ArtifactFolder;

// Stands in for the tavern's search for docks, so that hiring does not depend on free places in
// the scene: bars come out as (0, 0), (0, 1), (0, 2) and so on, while (-1, -1) says there is no
// counter or desk.
class AnyBar : public StaffDockSearch {
 public:
  std::pair<int, int> GetFirstEmptyAccessibleBar(StaffType) override { return {0, next++}; }
  std::pair<int, int> GetFirstEmptyAccessibleKitchenCounter(StaffType) override { return {-1, -1}; }
  std::pair<int, int> GetFirstEmptyAccessibleResearchDesk(StaffType) override { return {-1, -1}; }
  int next = 0;
};

class StaffScreensWindowTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    if (const std::string why = gl.Open(runtime, "Brimwold staff screens test"); !why.empty())
      GTEST_SKIP() << why;
    backend = gl.backend();
  }
  // gtest runs this after a skipped SetUp too, so it is also reached when the window did not open.
  // The language sits in a shared model and would carry over into later tests.
  void TearDown() override {
    LocalizationModel::I()->Language = LanguageType::English;
    gl.Close(runtime);
  }
  void StartTavern(LanguageType language) {
    AllSavableModels::NewGame(false);
    SettingsModel::I()->ChosenLanguage = language;
    LocalizationModel::I()->Language = language;
    TutorialModel::I()->IsFinished = true;
    runtime.LoadSceneNow(SceneIndices::Tavern);
    Frames(3);
    hub = TavernController::tavernController.get();
    AnyBar docks;
    // The number picks one of the day's candidates, so the two waitresses, 1 and 3, are different
    // people and the list must hold at least four.
    for (auto [type, slot] : {std::pair{StaffType::Bartender, 0}, std::pair{StaffType::Waitress, 1},
                              std::pair{StaffType::Waitress, 3}}) {
      StaffInfo info = StaffUtil::GenerateDayCandidates(type)[static_cast<std::size_t>(slot)];
      ASSERT_TRUE(StaffModel::I()->HirePerson(info, -1, docks));
    }
    // Record 1 is the first waitress hired. She gets the experience for a first level-up and a
    // mood of 35, so that the employee screen has more than a fresh hire's values to draw.
    StaffModel::I()->StaffInfos[1].Xp = StaffModel::GetXpNeededForLevelUp(0);
    StaffModel::I()->StaffInfos[1].Mood = 35;
  }
  engine::Image2D Picture(const char* file) {
    Frames(45);  // past the opening
    return gl.Picture(runtime, file);
  }
  // Distinct colours inside an element's rectangle.
  int Colours(const engine::Image2D& picture, engine::Component& element) {
    // The layout is refreshed first, as worldRect is read straight after and has to match where
    // the element was drawn.
    for (engine::Canvas* c : testsupport::SharedUiContext().canvases())
      c->Refresh();
    return testsupport::DistinctColours(picture, element.GetComponent<engine::RectTransform>()->worldRect());
  }
  void CloseAll() {
    // Relies on ClosePopupOnTop taking the popup off the top at once; the frames afterwards let
    // the closing play out before the next screen opens.
    while (PopupOpener::I->GetPopupOnTop())
      PopupOpener::I->ClosePopupOnTop();
    Frames(40);
  }

  testsupport::TestWindow gl;
  engine::GlRenderBackend* backend = nullptr;
  TavernController* hub = nullptr;
};

TEST_F(StaffScreensWindowTest, EachStaffScreenIsDrawnInEnglishAndTheHireScreenInJapanese) {
  StartTavern(LanguageType::English);
  PopupUtility::OpenStaffPopup(hub->staffScene);
  auto* roster = dynamic_cast<StaffPopup*>(PopupOpener::I->GetPopupOnTop());
  ASSERT_NE(roster, nullptr);
  engine::Image2D picture = Picture("staff_roster_en.png");
  StaffPortrait* card = roster->Cards(StaffType::Bartender).front();
  // A missing figure would leave a nearly flat rectangle with few colours, so the count tells a
  // drawn card from an empty one without a reference picture.
  EXPECT_GT(Colours(picture, *card->portrait), 12) << "the figure is drawn into the card";
  EXPECT_GT(Colours(picture, *roster->holder), 60);

  PopupUtility::OpenStaffInfoPopup(StaffModel::I()->StaffInfos[1]);
  auto* info = dynamic_cast<StaffInfoPopup*>(PopupOpener::I->GetPopupOnTop());
  ASSERT_NE(info, nullptr);
  picture = Picture("staff_employee_en.png");
  EXPECT_GT(Colours(picture, *info->staffPortrait->portrait), 12);
  CloseAll();

  PopupUtility::OpenHirePopup(StaffType::Chef, hub->staffScene);
  picture = Picture("staff_hire_en.png");
  EXPECT_GT(Colours(picture, *PopupOpener::I->GetPopupOnTop()->holder), 60);
  CloseAll();

  // The popup below is opened for the same 900, so the band has to be scheduled first.
  TavernModel::I()->ScheduleBand(900, BandType::ThreeMembers);
  PopupUtility::OpenMusiciansPopup(hub->staffScene, 900);
  picture = Picture("staff_band_booking_en.png");
  EXPECT_GT(Colours(picture, *PopupOpener::I->GetPopupOnTop()->holder), 60);
  CloseAll();

  // Loads the scene anew and replaces hub, so pointers from the English part must not be used past
  // here.
  StartTavern(LanguageType::Japanese);
  PopupUtility::OpenHirePopup(StaffType::Waitress, hub->staffScene);
  picture = Picture("staff_hire_ja.png");
  EXPECT_GT(Colours(picture, *PopupOpener::I->GetPopupOnTop()->holder), 60);
}

}  // namespace
