// A hotel guest drawn through OpenGL in a real window (Xvfb with Mesa under scripts/test): lying in
// the bed at night with the sleep face, and the bed left messy the next morning, its sheet drawn back
// and its pillow turned. Pictures in English and Chinese are kept in test-artifacts/.
#include <gtest/gtest.h>

#include "tests/support/gl/TestWindow.h"

#include "game/characters/CustomerFigureAnimator.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "tests/game/core/tavern/HotelGuestsFixture.h"

namespace hotel {
namespace {

class HotelWindowTest : public HotelGuestsTest, public testing::WithParamInterface<LanguageType> {
 protected:
  // The window opens once the guest has walked in: drawing every frame of the evening in software
  // would take minutes.
  bool OpenWindow() {
    why = gl.Open(runtime, "Brimwold hotel test");
    opened = why.empty();
    return opened;
  }
  void TearDown() override {
    if (opened) gl.Close(runtime);
  }
  std::string Name(const char* what) const {
    return std::string(what) + (GetParam() == LanguageType::English ? "_en.png" : "_zh.png");
  }

  testsupport::TestWindow gl;
  std::string why;
  bool opened = false;
};

TEST_P(HotelWindowTest, AGuestLiesInBedAndLeavesItMessy) {
  beforeLoad = [&] { SettingsModel::I()->ChosenLanguage = GetParam(); };
  StartWithFurnishedRoom(false, true);
  if (HasFatalFailure()) return;
  LocalizationModel::I()->ChangeLanguage(GetParam());
  CustomerController* guest = PlayUntilTheGuestArrives([](CustomerController& c) { return c.IsSitting; });
  ASSERT_NE(guest, nullptr);
  RunSeconds(8.0f);
  const auto* animator = guest->object().GetComponentInChildren<CustomerFigureAnimator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_TRUE(animator->IsLying());
  if (!OpenWindow()) GTEST_SKIP() << why;
  BringIntoView(bed->transform().position());
  Frames(10);
  gl.Picture(runtime, Name("hotel_guest_in_bed"));

  NextMorning();
  CloseAllPopups();  // the day's summary
  Frames(30);
  EXPECT_TRUE(bed->IsMessy);
  BringIntoView(bed->transform().position());
  Frames(10);
  gl.Picture(runtime, Name("hotel_messy_bed"));
}

INSTANTIATE_TEST_SUITE_P(Languages, HotelWindowTest,
                         testing::Values(LanguageType::English, LanguageType::ChineseSimplified),
                         [](const testing::TestParamInfo<LanguageType>& info) {
                           return info.param == LanguageType::English ? std::string("English")
                                                                      : std::string("Chinese");
                         });

}  // namespace
}  // namespace hotel
