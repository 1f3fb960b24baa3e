// The party screens fit their boxes and the window in each of the twelve languages: the calendar
// with booked and empty days, the picker with every party, and the explanation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/EnumInfo.h"
#include "game/core/AllSavableModels.h"
#include "game/core/EventsModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupUtility.h"
#include "tests/support/SceneTestFixture.h"
#include "tests/support/TextFit.h"

namespace {

using TavernData::PartyType;
using testing::IsEmpty;

// One run per language. ExpectFits works on whichever popup is on top, so each popup has to be
// opened just before its call.
class PartyTextFitTest : public testsupport::SceneTest, public testing::WithParamInterface<LanguageType> {
 protected:
  Popup* Top() { return PopupOpener::I ? PopupOpener::I->GetPopupOnTop() : nullptr; }
  void ExpectFits(const std::string& what) {
    // The 0.5 s opening takes 30 frames at 60 a second. After 35 the popup stands at its final
    // scale, so the measured rectangles are the real ones.
    Frames(35);
    // The assertion leaves only this helper and spares the loop a null popup; the test itself goes
    // on with the next screen.
    ASSERT_NE(Top(), nullptr) << what;
    for (const testsupport::WindowSize size : testsupport::WindowSizes()) {
      testsupport::UseWindowSize(runtime, size);
      EXPECT_THAT(testsupport::ScreenProblems(Top()->object()), IsEmpty()) << what << " at " << size.name;
    }
  }
};

TEST_P(PartyTextFitTest, TheCalendarThePickerAndTheExplanation) {
  AllSavableModels::NewGame(false);
  TutorialModel::I()->IsFinished = true;
  testsupport::UseLanguage(GetParam());
  runtime.LoadSceneNow(SceneIndices::Tavern);
  Frames(40);
  EventsModel& events = *EventsModel::I();
  const int today = TimeModel::I()->CurrentDateId;
  // The longest banners: three drinks, two ingredients, gold and royal guests.
  events.ScheduleParty(PartyType::KingAndQueen, today);
  events.SetOngoingParty(today);
  // Three days ahead leaves the two days between without a booking from this test.
  events.ScheduleParty(PartyType::Viking, today + 3);

  PopupUtility::OpenWeeklyEventPopup();
  ExpectFits("calendar");
  // The calendar isn't closed first. Only the popup on top is measured, so what lies beneath
  // doesn't matter.
  PopupUtility::OpenPickEventPopup({});
  ExpectFits("picker");
  for (const bool unlocked : {false, true}) {
    PopupUtility::OpenEventsExplainPopup(unlocked, true);
    ExpectFits(unlocked ? "explanation (unlocked)" : "explanation");
  }
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, PartyTextFitTest, testing::ValuesIn(testsupport::AllLanguages()),
                         [](const testing::TestParamInfo<LanguageType>& info) {
                           // The enum's name becomes the test name's suffix, so a failure names
                           // its language. GoogleTest needs these suffixes unique and made of
                           // letters, digits or underscores.
                           return std::string(engine::EnumName(info.param));
                         });

}  // namespace
