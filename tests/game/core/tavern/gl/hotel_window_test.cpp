// A hotel guest drawn through OpenGL in a real window (Xvfb with Mesa under scripts/test): lying in
// the bed at night with the sleep face, and the bed left messy the next morning, its sheet drawn back
// and its pillow turned. One evening is played; each moment is pictured in English and in Chinese,
// kept in test-artifacts/.
#include <gtest/gtest.h>

#include "tests/support/gl/TestWindow.h"

#include "game/characters/CustomerFigureAnimator.h"
#include "game/core/LocalizationModel.h"
#include "tests/game/core/tavern/HotelGuestsFixture.h"

namespace hotel {
namespace {

class HotelWindowTest : public HotelGuestsTest {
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
  void PictureInBothLanguages(const std::string& name) {
    for (const auto& [language, suffix] : {std::pair{LanguageType::English, "_en.png"},
                                           std::pair{LanguageType::ChineseSimplified, "_zh.png"}}) {
      LocalizationModel::I()->ChangeLanguage(language);
      Frames(5);
      gl.Picture(runtime, name + suffix);
    }
  }

  testsupport::TestWindow gl;
  std::string why;
  bool opened = false;
};

TEST_F(HotelWindowTest, AGuestLiesInBedAndLeavesItMessy) {
  StartWithFurnishedRoom(false, true);
  if (HasFatalFailure()) return;
  CustomerController* guest = PlayUntilTheGuestArrives([](CustomerController& c) { return c.IsSitting; });
  ASSERT_NE(guest, nullptr);
  RunSeconds(8.0f);
  const auto* animator = guest->object().GetComponentInChildren<CustomerFigureAnimator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_TRUE(animator->IsLying());
  if (!OpenWindow()) GTEST_SKIP() << why;
  BringIntoView(bed->transform().position());
  Frames(10);
  PictureInBothLanguages("hotel_guest_in_bed");

  NextMorning();
  CloseAllPopups();  // the day's summary
  Frames(30);
  EXPECT_TRUE(bed->IsMessy);
  BringIntoView(bed->transform().position());
  Frames(10);
  PictureInBothLanguages("hotel_messy_bed");
}

}  // namespace
}  // namespace hotel
