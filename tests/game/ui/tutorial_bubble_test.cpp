// The tutorial's bubble and pointing hand: their animations on real time, restarts and hiding.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/EnumInfo.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiControls.h"
#include "game/core/LocalizationModel.h"
#include "game/ui/TextFormat.h"
#include "game/ui/TutorialBuilder.h"
#include "game/ui/TutorialHandController.h"
#include "game/ui/TutorialMessage.h"
#include "tests/support/SceneTestFixture.h"
#include "tests/support/TextFit.h"

namespace {

using engine::Vec2;

class TutorialBubbleTest : public testsupport::SceneTest {
 protected:
  // The members are initialised in the order of their declaration, so the canvas has to stay
  // declared before the bubble and the hand that are built on it.
  TutorialBubbleTest()
      : canvas(engine::UiControls::CreateCanvas(runtime, testsupport::SharedUiContext(), "TutorialCanvas")),
        bubble(BuildTutorialBubble(canvas.object(), "Bubble")),
        hand(BuildTutorialHand(canvas.object(), "Hand")) {
    engine::UiControls::CreateEventSystem(runtime, testsupport::SharedUiContext());
    runtime.time().set_timeScale(0);  // the animations run on real time, also while paused
    Frame();
  }
  // Runs frames of `step` seconds until `seconds` have passed.
  void Run(double seconds, double step = kFrame) {
    // The small margin absorbs rounding in the summed steps, which could otherwise add a frame:
    // 0.2 s in steps of 0.05 s is four frames. Zero seconds run no frame at all.
    for (double t = 0; t < seconds - 1e-6; t += step)
      Frame(step);
  }
  // The real seconds until `done` holds, in frames of 1/60 s; -1 when it never does within 5 s.
  double SecondsUntil(const std::function<bool()>& done) {
    // The condition is asked before each frame, so one that already holds gives 0. The last of the
    // 301 checks comes after 300 frames, which is 5 s.
    for (int frame = 0; frame <= 300; ++frame) {
      if (done()) return frame * kFrame;
      Frame();
    }
    return -1;
  }
  float BubbleScale() const { return bubble.transform().localScale().x; }
  float Alpha() const { return bubble.canvasGroup->alpha(); }
  bool Active() const { return bubble.object().activeSelf(); }
  engine::RectTransform& HandRect() const { return hand.hand->rectTransform(); }

  engine::Canvas& canvas;
  TutorialMessage& bubble;
  TutorialHandController& hand;
};

// An end can only be noticed at a frame's boundary, so a measured time may be off by one frame;
// the rest is for rounding.
constexpr double kOneFrame = testsupport::FrameStepper::kFrame + 1e-4;

TEST_F(TutorialBubbleTest, OpensAndClosesInAThirdOfASecondOfRealTime) {
  ASSERT_FALSE(Active());
  bubble.Show("Welcome", true, -156, 510);
  EXPECT_TRUE(bubble.IsOpened());
  EXPECT_TRUE(Active());
  Run(0.15);
  EXPECT_NEAR(BubbleScale(), 0.5f, 0.1f);
  // Size and opacity have to move together, so one is compared with the other rather than with a
  // number of its own.
  EXPECT_NEAR(Alpha(), BubbleScale(), 1e-5f);
  // Now 0.35 s have passed, a little more than the animation takes, so the end values must be
  // exact.
  Run(0.2);
  EXPECT_FLOAT_EQ(BubbleScale(), 1.0f);
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  // The bubble grows in its plane only; depth keeps its scale.
  EXPECT_EQ(bubble.transform().localScale().z, 1.0f);

  // The next button closes it; it still counts as open until the closing has ended.
  Click(*bubble.nextButton);
  // Read once the click is through, so that the span holds the closing alone.
  const double pressed = runtime.time().unscaledTimeAsDouble();
  EXPECT_TRUE(bubble.IsOpened());
  // Used here to run the frames and to catch a closing that never ends (-1); the clock's
  // difference below gives the duration.
  ASSERT_GE(SecondsUntil([&] { return !bubble.IsOpened(); }), 0);
  EXPECT_NEAR(runtime.time().unscaledTimeAsDouble() - pressed, TutorialMessage::kAnimationSeconds, kOneFrame);
  EXPECT_FALSE(Active());
  EXPECT_FLOAT_EQ(BubbleScale(), 0.0f);
}

// What the bubble is after a sequence of calls, each after some frames.
struct BubbleCase {
  const char* name;
  std::vector<std::function<void(TutorialMessage&)>> calls;  // one per frame
  double then;                                               // seconds run after the last call
  bool active;
  bool opened;
  const char* text;
};

TEST_F(TutorialBubbleTest, ShowAndCloseInEveryState) {
  // The returned function keeps only the pointer to the text, which is fine for the string
  // literals passed here.
  auto show = [](const char* text) { return [text](TutorialMessage& b) { b.Show(text, false, 0, 300); }; };
  auto close = [](TutorialMessage& b) { b.Close(); };
  auto wait = [](TutorialMessage&) {};
  const std::vector<BubbleCase> cases = {
      {"close on a hidden bubble does nothing", {close}, 0.5, false, false, ""},
      {"show, close, show in one frame leaves it opening with the second text",
       {[&](TutorialMessage& b) {
         show("first")(b);
         b.Close();
         show("second")(b);
       }},
       0.05,
       true,
       true,
       "second"},
      {"show while closing cancels the closing",
       {show("first"), close, show("again")},
       0.6,
       true,
       true,
       "again"},
      {"a second close while closing changes nothing",
       {show("first"), close, close},
       0.6,
       false,
       false,
       "first"},
      {"close while opening hides it", {show("first"), close}, 0.6, false, false, "first"},
      {"show after a full close opens again", {show("first"), close, wait}, 0.0, true, true, "first"},
  };
  for (const BubbleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one bubble, so each starts hidden and without text, whatever state the one
    // before left it in.
    bubble.object().SetActive(false);
    bubble.messageLabel->set_text("");
    for (const auto& call : c.calls) {
      call(bubble);
      // One frame after each call puts a following close or show into the middle of a running
      // animation. Calls that must share a frame are therefore packed into one function, as in the
      // second case.
      Frame();
    }
    // This case is picked by the start of its name, so renaming it would drop these steps. The 0.5
    // s let the closing finish, and the new show is then judged before any frame runs.
    if (std::string(c.name).starts_with("show after")) {
      Run(0.5);
      show("first")(bubble);
    }
    Run(c.then);
    EXPECT_EQ(Active(), c.active);
    EXPECT_EQ(bubble.IsOpened(), c.opened);
    EXPECT_EQ(bubble.messageLabel->text(), c.text);
    // Full size is due only once the opening has had its time: the case with 0.6 s is checked,
    // those with 0.05 s and 0 s are not.
    if (c.opened && c.then > 0.35) {
      EXPECT_FLOAT_EQ(BubbleScale(), 1.0f);
    }
  }
}

TEST_F(TutorialBubbleTest, TheBubbleTakesItsOffsetAndWidthAndGrowsAroundItsText) {
  bubble.Show("Short.", false, -150, 300);
  const engine::RectTransform& rect = *bubble.rectTransform;
  EXPECT_FALSE(bubble.nextButton->activeSelf());
  EXPECT_EQ(rect.anchoredPosition().y, -150);
  EXPECT_EQ(bubble.messageLabel->rectTransform().sizeDelta().x, 300);
  // Copied, because rect refers to the live rectangle and changes with the next show. No frame
  // runs in between, so the size has to be set by the call itself.
  const float shortHeight = rect.sizeDelta().y;
  std::string words;
  // 40 times seven characters is 280, far too long for one line at a width of 300.
  for (int i = 0; i < 40; ++i)
    words += "tavern ";
  bubble.Show(words, true, 150, 300);
  EXPECT_TRUE(bubble.nextButton->activeSelf());
  EXPECT_EQ(rect.anchoredPosition().y, 150);
  EXPECT_GT(rect.sizeDelta().y, shortHeight + 60);
  // The width given is the label's; the bubble adds its border around it.
  EXPECT_GT(rect.sizeDelta().x, 300);
  // The label's text fits the label's box at that width.
  const engine::Text& label = *bubble.messageLabel;
  EXPECT_GE(label.rectTransform().sizeDelta().y + 0.5f, label.GetPreferredHeight(300));
}

TEST_F(TutorialBubbleTest, TheHandTapsInALoopAndRestartsAtANewTarget) {
  hand.DoTapAnimation(Vec2(200, 300));
  EXPECT_TRUE(hand.IsShown());
  EXPECT_EQ(hand.Position(), Vec2(200, 300));
  // Frames of 0.05 s: press 0.2 s, release 0.2 s, rest 1 s.
  struct Moment {
    double at;
    float scale;
  };
  // One cycle is 0.2 + 0.2 + 1 = 1.4 s, so 1.5 s is 0.1 s into the second press, halfway from 1 to
  // 0.8. A frame of 0.05 s changes the scale by 0.05, which the tolerance of 0.06 just covers.
  const Moment loop[] = {{0.1, 0.9f}, {0.2, 0.8f}, {0.3, 0.9f}, {0.4, 1.0f}, {1.2, 1.0f}, {1.5, 0.9f}};
  double now = 0;
  for (const Moment& m : loop) {
    // The moments count from the start of the loop while Run takes a duration, hence the
    // difference.
    Run(m.at - now, 0.05);
    now = m.at;
    EXPECT_NEAR(hand.Scale(), m.scale, 0.06f) << "at " << m.at << " s";
  }
  // Pointed elsewhere while pressed: the cycle starts again with the press at the new place.
  Run(0.05, 0.05);
  hand.DoTapAnimation(Vec2(600, 100));
  EXPECT_EQ(hand.Position(), Vec2(600, 100));
  // Had the old cycle gone on, this would be 0.35 s into it and the scale about 0.95, outside the
  // tolerance around 0.8.
  Run(0.2, 0.05);
  EXPECT_NEAR(hand.Scale(), 0.8f, 0.06f);
  Run(0.2, 0.05);
  EXPECT_NEAR(hand.Scale(), 1.0f, 0.06f);

  hand.SetRotation(-120);
  // The angles come in radians, and the one around z lies between -180 and 180 degrees, so the
  // turn reads back as -120 and not as 240.
  const glm::vec3 euler = glm::degrees(glm::eulerAngles(HandRect().transform().localRotation()));
  EXPECT_NEAR(euler.z, -120, 0.1f);
  EXPECT_EQ(hand.Position(), Vec2(600, 100));

  hand.Hide();
  EXPECT_FALSE(hand.IsShown());
  // Compared exactly after a second of frames: a loop still running behind the hidden hand would
  // have changed it.
  const float scale = hand.Scale();
  Run(1.0, 0.05);
  EXPECT_EQ(hand.Scale(), scale);
  EXPECT_EQ(hand.Position(), Vec2(600, 100));
  hand.Hide();  // hiding a hidden hand is harmless
  EXPECT_FALSE(hand.IsShown());
}

TEST_F(TutorialBubbleTest, TheHandDragsBetweenTwoPointsAndStartsOverAfterItsRest) {
  const Vec2 from(100, 500), to(700, 200);
  hand.DoDragAnimation(from, to);
  EXPECT_EQ(hand.Position(), from);
  // The press comes before the movement, so the hand is still at the start.
  Run(0.2, 0.05);
  EXPECT_NEAR(hand.Scale(), 0.8f, 0.06f);
  EXPECT_EQ(hand.Position(), from);
  // At 0.95 s the hand is near the middle of the way, (400, 350). The checks fit a press of 0.2 s,
  // a way of 1.5 s, a release of 0.2 s and a rest of 1 s. An even movement makes 20 units in x and
  // 10 in y per frame, so the tolerances are two frames.
  Run(0.75, 0.05);
  EXPECT_NEAR(hand.Position().x, 400, 40);
  EXPECT_NEAR(hand.Position().y, 350, 20);
  Run(0.8, 0.05);
  EXPECT_EQ(hand.Position(), to);
  Run(0.2, 0.05);
  EXPECT_NEAR(hand.Scale(), 1.0f, 0.06f);
  Run(1.1, 0.05);  // the rest, and the next loop starts at the beginning
  EXPECT_EQ(hand.Position(), from);
  // Stopping freezes the hand where it is but leaves it shown, unlike hiding. The loop is about
  // 0.15 s into its press here, so half a second more would have moved the hand if it still ran.
  hand.StopAllAnimations();
  Run(0.5, 0.05);
  EXPECT_EQ(hand.Position(), from);
  EXPECT_TRUE(hand.IsShown());
}

// Every text of the tutorial at the place and width its step shows it, in each language: the bubble
// grows around it, the text fits its label and the bubble stays inside the window.
TEST_F(TutorialBubbleTest, EveryTutorialTextFitsItsBubbleInEveryLanguage) {
  const struct {
    const char* key;
    float offset, width;
    bool next;
  } texts[] = {
      {"tutorial_0", -156, 510, true},   {"tutorial_1", -156, 510, false},  {"tutorial_2", -140, 510, true},
      {"tutorial_27", -156, 510, true},  {"tutorial_28", -150, 300, false}, {"tutorial_29", -150, 300, false},
      {"tutorial_30", -150, 300, false}, {"tutorial_31", -156, 510, true},  {"tutorial_3", -50, 510, false},
      {"tutorial_4", -150, 300, false},  {"tutorial_5", -150, 300, false},  {"tutorial_11", -150, 300, false},
      {"tutorial_12", -150, 300, false}, {"tutorial_13", -120, 510, true},  {"tutorial_14", -100, 510, false},
      {"tutorial_15", -156, 510, false}, {"tutorial_16", 50, 300, false},   {"tutorial_17", -90, 510, true},
      {"tutorial_18", -100, 510, false}, {"tutorial_19", -225, 740, false}, {"tutorial_20", -225, 510, false},
      {"tutorial_21", -90, 510, false},  {"tutorial_22", 150, 510, true},   {"tutorial_23", -156, 510, false},
      {"tutorial_24", 0, 750, true},     {"tutorial_25", -100, 510, false}, {"tutorial_26", -100, 510, true},
  };
  for (const LanguageType language : testsupport::AllLanguages()) {
    SCOPED_TRACE(engine::EnumName(language));
    testsupport::UseLanguage(language);
    // The label takes the language's font when the bubble is made, as each scene makes its own.
    TutorialMessage& fresh = BuildTutorialBubble(canvas.object(), "FreshBubble");
    for (const auto& t : texts) {
      SCOPED_TRACE(t.key);
      std::string text = LocalizationModel::GetText(t.key);
      // These two texts take a value, so they are measured with a sample filled in. The
      // string_view makes the comparison go by characters and not by pointers.
      if (std::string_view(t.key) == "tutorial_1") text = TextFormat::Text(t.key, std::string("WASD"));
      if (std::string_view(t.key) == "tutorial_22") text = TextFormat::Text(t.key, std::string("25"));
      fresh.Show(text, t.next, t.offset, t.width);
      // The opening must be over first: a bubble still growing is smaller than the player will see
      // it and could pass by mistake.
      Run(0.35);
      EXPECT_EQ(testsupport::FitProblem(*fresh.messageLabel), "");
      // The window is not set back after the last size, so the next text is shown and its label
      // checked at that size.
      for (const testsupport::WindowSize size : testsupport::WindowSizes()) {
        testsupport::UseWindowSize(runtime, size);
        EXPECT_THAT(testsupport::PartsCutByTheWindow(fresh.object()), testing::IsEmpty()) << size.name;
        EXPECT_THAT(testsupport::PartsThatOverlap(fresh.object()), testing::IsEmpty()) << size.name;
      }
    }
    // Removed before the next language builds its own, so that two bubbles never stand on the
    // canvas together.
    runtime.DestroyImmediate(fresh.object());
  }
  // The language is not tied to this fixture's runtime, so it is put back for the tests that
  // follow.
  testsupport::UseLanguage(LanguageType::English);
}

}  // namespace
