// The guard screens drawn through OpenGL over the tavern (Xvfb with Mesa under scripts/test).

#include <gtest/gtest.h>

#include "tests/support/gl/Pixels.h"
#include "tests/support/gl/TestWindow.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/AllSavableModels.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/TavernController.h"
#include "game/progression/GuardInfoPopup.h"
#include "game/progression/GuardPortrait.h"
#include "game/progression/HireGuardPopup.h"
#include "game/staff/StaffPopup.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupUtility.h"
#include "tests/support/SceneTestFixture.h"

namespace {

// Loads the tavern with one hired guard, opens the roster, the guard's screen and the hire screen
// in turn, saves a picture of each and counts the distinct colours inside chosen elements, so an
// element left blank or flat fails. StartTavern has to run first, because it sets the hub that
// DrawAll opens the roster from. DrawAll closes the popups it opened, so it can run once per
// language on the same scene and guard.
class GuardScreensWindowTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    // A non-empty result is the reason no window could be opened; the test is then skipped, not
    // failed. TearDown still runs after a skip.
    if (const std::string why = gl.Open(runtime, "Brimwold guard screens test"); !why.empty())
      GTEST_SKIP() << why;
  }
  void TearDown() override {
    LocalizationModel::I()->Language = LanguageType::English;
    gl.Close(runtime);
  }
  void StartTavern(LanguageType language) {
    AllSavableModels::NewGame(false);
    SettingsModel::I()->ChosenLanguage = language;
    LocalizationModel::I()->Language = language;
    TutorialModel::I()->IsFinished = true;
    TavernModel::I()->HasSeenOneFullThiefSequence = true;
    runtime.LoadSceneNow(SceneIndices::Tavern);
    Frames(3);
    hub = TavernController::tavernController.get();
    // The generated candidate supplies the name and body; the equipment is then overwritten.
    // Helmet levels 0 and 2 are owned but 1 is not, so owned and unowned levels stand side by side
    // on the guard's screen.
    GuardInfo guard = HireGuardPopup::GenerateCandidates(1, StaffType::Guard).front();
    guard.Helmet = 2;
    guard.BodyArmor = 3;
    guard.Weapon = 1;
    guard.IsHelmetBought = {true, false, true, false};
    guard.IsBodyArmorBought = {true, true, true, true};
    guard.IsWeaponBought = {true, true, false, false};
    StaffModel::I()->AddNewStaff(guard);
    // ChangeMoney takes a difference, not a total: with 250 in hand this adds 650 and leaves 900.
    TavernModel::I()->ChangeMoney(900 - TavernModel::I()->GetMoney(), SummaryItem::Bonuses);
  }
  engine::Image2D Picture(const char* file) {
    Frames(32);  // past the opening
    return gl.Picture(runtime, file);
  }
  // Distinct colours inside an element's rectangle.
  int Colours(const engine::Image2D& picture, engine::Component& element) {
    // The canvases are refreshed first because worldRect is read from the layout, which must match
    // what was drawn.
    for (engine::Canvas* c : testsupport::SharedUiContext().canvases())
      c->Refresh();
    return testsupport::DistinctColours(picture, element.GetComponent<engine::RectTransform>()->worldRect());
  }
  void CloseAll() {
    while (PopupOpener::I->GetPopupOnTop())
      PopupOpener::I->ClosePopupOnTop();
    Frames(2);  // the closing ends while the next picture waits for its opening
  }
  // The ASSERT macros need a void function and leave only this one, so the caller still goes on to
  // the next language.
  void DrawAll(LanguageType language, const std::string& suffix) {
    SettingsModel::I()->ChosenLanguage = language;
    LocalizationModel::I()->ChangeLanguage(language);
    PopupUtility::OpenStaffPopup(hub->staffScene);
    auto* roster = dynamic_cast<StaffPopup*>(PopupOpener::I->GetPopupOnTop());
    ASSERT_NE(roster, nullptr);
    engine::Image2D picture = Picture(("guard_roster_" + suffix + ".png").c_str());
    EXPECT_GT(Colours(picture, *roster->GuardCard()->portraitImage), 12)
        << "the guard is drawn into its tile";

    // The roster stays open below, which is why CloseAll loops until no popup is left.
    PopupUtility::OpenGuardInfoPopup(StaffModel::I()->GuardInfos[0]);
    auto* screen = dynamic_cast<GuardInfoPopup*>(PopupOpener::I->GetPopupOnTop());
    ASSERT_NE(screen, nullptr);
    picture = Picture(("guard_screen_" + suffix + ".png").c_str());
    EXPECT_GT(Colours(picture, *screen->renderImage), 12) << "the guard's figure";
    EXPECT_GT(Colours(picture, *screen->holder), 60);
    CloseAll();

    PopupUtility::OpenHireGuardPopup(StaffType::Guard, nullptr);
    auto* hire = dynamic_cast<HireGuardPopup*>(PopupOpener::I->GetPopupOnTop());
    ASSERT_NE(hire, nullptr);
    picture = Picture(("guard_hire_" + suffix + ".png").c_str());
    EXPECT_GT(Colours(picture, *hire->portraits[0]->portraitImage), 12);
    CloseAll();
  }

  testsupport::TestWindow gl;
  TavernController* hub = nullptr;
};

TEST_F(GuardScreensWindowTest, TheGuardTileScreenAndHireScreenAreDrawnInEnglishAndChinese) {
  StartTavern(LanguageType::English);
  DrawAll(LanguageType::English, "en");
  DrawAll(LanguageType::ChineseSimplified, "zh");
}

}  // namespace
