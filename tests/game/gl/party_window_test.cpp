// The party screens drawn over the tavern in a real window (Xvfb with Mesa under scripts/test): the
// calendar with a booked party and the plus buttons left free, and the picker with its unmet needs in
// red and the banner under the pointer tilted and glowing. The pictures are kept in test-artifacts/.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/gl/TestWindow.h"

#include "engine/platform/Png.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/core/AllSavableModels.h"
#include "game/core/EventsModel.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/shell/SceneIndices.h"
#include "game/ui/Card3DEffect.h"
#include "game/ui/EventBannerRenderer.h"
#include "game/ui/EventPopups.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupUtility.h"
#include "tests/support/SceneTestFixture.h"

namespace {

using TavernData::PartyType;

// The red of an unmet need, as the text draws it.
bool Reddish(const std::uint8_t* p) {
  return p[0] > 150 && p[1] < 90 && p[2] < 90;
}

class PartyWindowTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    if (const std::string why = gl.Open(runtime, "Brimwold party screens test"); !why.empty())
      GTEST_SKIP() << why;
    AllSavableModels& root = AllSavableModels::NewGame(false);
    root.TutorialModel->IsFinished = true;
    runtime.LoadSceneNow(SceneIndices::Tavern);
    Skip(1.0);
  }
  void TearDown() override { gl.Close(runtime); }
  void Skip(double seconds) {
    for (int i = 0; i < 3; ++i)
      runtime.Frame(seconds / 3.0);
  }
  void CloseAll() {
    while (PopupOpener::I && PopupOpener::I->NumberOfPopups() > 0)
      PopupOpener::I->ClosePopupOnTop();
    Skip(0.6);
  }
  void UseLanguage(LanguageType language) {
    SettingsModel::I()->ChosenLanguage = language;
    LocalizationModel::I()->ChangeLanguage(language);
  }

  // The calendar with a party two days ahead: plus buttons stand on the fifth and sixth day.
  void ShootCalendar(const std::string& file) {
    PopupUtility::OpenWeeklyEventPopup();
    Skip(0.6);
    const engine::Image2D picture = gl.Picture(runtime, file);
    std::set<int> colours;
    for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4 * 5)
      colours.insert((picture.rgba[i] >> 3) << 10 | (picture.rgba[i + 1] >> 3) << 5 |
                     (picture.rgba[i + 2] >> 3));
    EXPECT_GT(colours.size(), 60u) << file << ": not blank";
    CloseAll();
  }

  // The picker, the pointer over the pirates' banner.
  void ShootPicker(const std::string& file) {
    auto* picker = dynamic_cast<PickEventPopup*>(PopupUtility::OpenPickEventPopup({}));
    ASSERT_NE(picker, nullptr);
    Skip(0.6);
    EventBannerRenderer* pirate = nullptr;
    for (engine::Transform* child : picker->eventsParent->transform().children()) {
      auto* banner = child->object().GetComponent<EventBannerRenderer>();
      if (banner && banner->partyData.PartyType == PartyType::Pirate) pirate = banner;
    }
    ASSERT_NE(pirate, nullptr);
    const auto corners = pirate->cardEffect->baseRectTransform->GetWorldCorners();
    MoveTo(engine::Vec2(corners[0].x + (corners[2].x - corners[0].x) * 0.2f,
                        corners[0].y + (corners[2].y - corners[0].y) * 0.75f));
    Skip(0.4);
    EXPECT_TRUE(pirate->IsGlowing());
    const engine::Image2D picture = gl.Picture(runtime, file);
    int red = 0;
    for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4)
      if (Reddish(&picture.rgba[i])) ++red;
    EXPECT_GT(red, 200) << file << ": unmet needs in red";
    CloseAll();
  }

  testsupport::TestWindow gl;
};

TEST_F(PartyWindowTest, TheCalendarAndThePickerInEnglishAndKorean) {
  EventsModel::I()->ScheduleParty(PartyType::Viking, TimeModel::I()->CurrentDateId + 2);
  ShootCalendar("parties_calendar_en.png");
  ShootPicker("parties_picker_en.png");
  UseLanguage(LanguageType::Korean);
  ShootCalendar("parties_calendar_ko.png");
  ShootPicker("parties_picker_ko.png");
  UseLanguage(LanguageType::English);
}

}  // namespace
