// The full-screen fades on real time and the tavern type switch through the transit scene.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/AllSavableModels.h"
#include "game/core/TavernModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/shell/TavernTypeSwitch.h"
#include "game/ui/SceneInterface.h"
#include "game/ui/TransitionController.h"
#include "tests/support/SceneTestFixture.h"

namespace {

// Each test gets a controller of its own, made with the interface and given one frame before the
// test begins. The second fixture below takes the one of the loaded tavern instead.
class TransitionTest : public testsupport::SceneTest {
 protected:
  TransitionTest() {
    ui = SceneInterface::Create(runtime, "");
    Frame();
  }
  // Frames from the call (its own frame included) to the callback, with the game paused.
  int FramesUntilCallback(bool isFadeIn, bool hasLoadingText) {
    // The scale stays at zero after the return, and the test's last check relies on that. A fade
    // on scaled time would never get to its callback here.
    runtime.time().set_timeScale(0.0f);
    bool done = false;
    int frames = 0;
    ui.transition->DoTransition([&] { done = true; }, isFadeIn, hasLoadingText);
    // The cap of 200 frames is about 3.3 s, far beyond the longest fade. A callback that never
    // comes thus fails the time check instead of hanging the run.
    while (!done && frames < 200) {
      Frame();
      ++frames;
    }
    return frames;
  }
  SceneInterface ui;
};

struct FadeCase {
  bool isFadeIn;
  bool hasLoadingText;
  double seconds;  // real time until the callback
  const char* what;
};

TEST_F(TransitionTest, FadesTakeTheirTimeInRealTimeWhilePaused) {
  // The order matters: all four run on the same controller, and each uncover follows a cover. For
  // the third case 2/60 + 0.6 s is 38 frames, so with the tolerance of 1.5 frames 37 to 39 pass.
  const FadeCase cases[] = {
      {true, true, 0.6, "cover with text"},
      {true, false, 0.3, "cover without text"},
      {false, true, 2.0 / 60.0 + 0.6, "uncover with text"},
      {false, false, 2.0 / 60.0 + 0.3, "uncover without text"},
  };
  for (const FadeCase& c : cases) {
    const int frames = FramesUntilCallback(c.isFadeIn, c.hasLoadingText);
    // The first step counts the frame time of the frame that starts it.
    EXPECT_NEAR(frames / 60.0, c.seconds, 1.5 / 60.0) << c.what;
    engine::Image* fade = ui.transition->fade.get();
    if (c.isFadeIn) {
      EXPECT_TRUE(fade->enabled()) << c.what;
      EXPECT_FLOAT_EQ(fade->color().a, 1.0f) << c.what;
      // The case without text runs right after the one that left the text at alpha 1, so the zero
      // also shows that old text is taken away.
      EXPECT_FLOAT_EQ(ui.transition->loadingText->color().a, c.hasLoadingText ? 1.0f : 0.0f) << c.what;
    } else {
      EXPECT_FALSE(fade->enabled()) << c.what;  // the interface gets the pointer again
    }
  }
  EXPECT_EQ(runtime.time().timeScale(), 0.0f);
}

TEST_F(TransitionTest, ANoneCallbackIsSkipped) {
  ui.transition->DoTransition({}, true, false);
  // 25 frames are about 0.42 s, enough for the cover's 0.3 s and for the uncover's two frames plus
  // 0.3 s.
  Frames(25);
  EXPECT_FLOAT_EQ(ui.transition->fade->color().a, 1.0f);
  ui.transition->DoTransition(nullptr, false, false);
  Frames(25);
  EXPECT_FALSE(ui.transition->fade->enabled());
}

TEST_F(TransitionTest, TheUncoverKeepsTheScreenCoveredForTwoFrames) {
  ui.transition->DoTransition({}, false, true);
  // Checked before any frame has run: the call itself must cover the screen, or the scene would
  // show for a moment.
  EXPECT_FLOAT_EQ(ui.transition->fade->color().a, 1.0f);
  Frame();  // started between frames: this is the second covered frame
  EXPECT_FLOAT_EQ(ui.transition->fade->color().a, 1.0f);
  EXPECT_FLOAT_EQ(ui.transition->loadingText->color().a, 1.0f);
  Frames(10);
  // Eleven frames in, about nine have gone into fading. An even fade of the text over 0.3 s leaves
  // about 0.5, while one over the whole 0.6 s would leave about 0.75 and fail.
  EXPECT_LT(ui.transition->loadingText->color().a, 0.7f);
  EXPECT_FLOAT_EQ(ui.transition->fade->color().a, 1.0f);  // the text goes first
}

class TavernTypeSwitchTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    AllSavableModels::NewGame(false);
    runtime.LoadSceneNow(SceneIndices::Tavern);
    ui = runtime.FindObjectOfType<TransitionController>();
    auto& o = runtime.CreateObject("TavernTypeSwitch");
    typeSwitch = &o.AddComponent<TavernTypeSwitchController>();
    typeSwitch->transitionController = engine::Handle<TransitionController>(ui);
    Frames(60);  // the scene's own uncover is over
  }
  TransitionController* ui = nullptr;
  TavernTypeSwitchController* typeSwitch = nullptr;
};

TEST_F(TavernTypeSwitchTest, TheActiveTypeAndATypeWithoutModelsChangeNothing) {
  // A tavern loaded again has the same build index, so only the handle tells the new scene from
  // the old.
  const int handle = scene().handle;
  typeSwitch->SelectTavern(static_cast<int>(AllSavableModels::TavernType::Base));
  Frame();
  EXPECT_FALSE(ui->fade->enabled());  // no fade at all
  typeSwitch->SelectTavern(static_cast<int>(AllSavableModels::TavernType::Winter));
  Frames(60);
  EXPECT_FALSE(ui->fade->enabled());
  EXPECT_EQ(scene().handle, handle);
  EXPECT_EQ(AllSavableModels::I->SelectedTavernType, AllSavableModels::TavernType::Base);
}

TEST_F(TavernTypeSwitchTest, AnotherTypePassesThroughTheTransitScene) {
  // With a model of its own the winter tavern can be chosen, which the test above shows is refused
  // without one.
  AllSavableModels::I->TavernModelWinter = std::make_unique<TavernModel>();
  const int handle = scene().handle;
  typeSwitch->SelectTavern(static_cast<int>(AllSavableModels::TavernType::Winter));
  bool sawTransit = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        // Remembered across calls, because the transit scene is gone again by the time the
        // condition holds.
        sawTransit = sawTransit || scene().buildIndex == SceneIndices::Transit;
        // The tavern is already the current scene at the start, so without the handle the wait
        // would end at once.
        return scene().buildIndex == SceneIndices::Tavern && scene().handle != handle;
      },
      120));
  EXPECT_TRUE(sawTransit);
  EXPECT_EQ(AllSavableModels::I->SelectedTavernType, AllSavableModels::TavernType::Winter);
}

}  // namespace
