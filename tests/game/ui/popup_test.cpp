// The popup stack, the popup animations on real time, the scheduler and the small popups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/LocalizationModel.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SceneInterface.h"
#include "game/ui/SmallPopups.h"
#include "tests/support/SceneTestFixture.h"

namespace {

// The fixture builds the interface without a tavern scene and records each opening and closing in
// log, in order. Tests drive popups directly or through scripted input, then step frames: 60 make
// one second, so the 0.5 s animations last 30.
class PopupTest : public testsupport::SceneTest {
 protected:
  PopupTest() {
    ui = SceneInterface::Create(runtime, "");
    opener = ui.popupOpener;
    opened = opener->PopupOpened.Subscribe([this](Popup& p) { log.push_back("opened " + p.name()); });
    closed = opener->PopupClosed.Subscribe([this](Popup& p) { log.push_back("closed " + p.name()); });
    runtime.time().set_timeScale(0.0f);  // popups run on real time
    Frame();
  }
  // The final true opens the message at once; with false it goes through the scheduler. The result
  // is null when a popup of another kind is on top.
  MessagePopup* Message(const std::string& title) {
    PopupUtility::OpenMessagePopup(title, "text", true);
    return dynamic_cast<MessagePopup*>(opener->GetPopupOnTop());
  }
  // Leaving out the second callback passes an empty function, which the popup has to accept as a
  // plain No.
  AreYouSurePopup* Confirm(std::function<void()> yes, std::function<void()> no = {}) {
    auto* p = dynamic_cast<AreYouSurePopup*>(opener->OpenPopup(PopupTemplates::AreYouSurePopup()));
    if (p) p->Setup("sure?", std::move(yes), std::move(no));
    return p;
  }
  void ClickAt(engine::Vec2 point) {
    // Input is scripted for a coming frame, so the click is set for the next one and Frame() then
    // plays it.
    script->At(runtime.time().frameCount() + 1).Click(0, point);
    Frame();
  }
  // What the pointer finds under a screen point, top-most first.
  std::vector<engine::UiRaycastResult> Under(engine::Vec2 point) {
    // Refreshing the canvases first lets the raycast see changes made since the last frame, such
    // as a popup closed a moment ago.
    for (engine::Canvas* c : testsupport::SharedUiContext().canvases())
      c->Refresh();
    return ui.eventSystem->RaycastAll(point);
  }
  // A point beside the popup's panel, where only its backdrop lies; Centre() falls on the panel
  // itself.
  engine::Vec2 Corner() const { return engine::Vec2(20.0f, 20.0f); }
  engine::Vec2 Centre() {
    return engine::Vec2(runtime.screen().width() / 2.0f, runtime.screen().height() / 2.0f);
  }
  int Count() const { return opener->NumberOfPopups(); }

  SceneInterface ui;
  PopupOpener* opener = nullptr;
  std::vector<std::string> log;
  // Declared after log and so destroyed before it: the handlers append to log through this
  // fixture.
  engine::Subscription opened, closed;
};

TEST_F(PopupTest, OnePopupPerKindAndTwoKindsInOneFrame) {
  MessagePopup* first = Message("a");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Message("b"), first);  // asked again in the same frame: the open one
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(first->titleLabel->text(), "b");

  AreYouSurePopup* confirmation = Confirm({});
  ASSERT_NE(confirmation, nullptr);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(opener->GetPopupOnTop(), confirmation);
  // Message was asked for twice but reported once, because the second request reused the open
  // popup.
  EXPECT_EQ(log, (std::vector<std::string>{"opened MessagePopup(Clone)", "opened AreYouSurePopup(Clone)"}));

  // A kind whose popup is closing can be opened again.
  first->Close();
  MessagePopup* again = Message("c");
  EXPECT_NE(again, first);
  // The two are the confirmation and the new message. The closing one left the count at Close(),
  // though its object lives on until its animation ends.
  EXPECT_EQ(Count(), 2);
}

TEST_F(PopupTest, ClosingRemovesThatPopupAndReportsIt) {
  MessagePopup* below = Message("below");
  AreYouSurePopup* top = Confirm({});
  // Drops the two openings, so the comparison below sees closings only.
  log.clear();
  below->Close();
  below->Close();  // once only
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(opener->GetPopupOnTop(), top);
  EXPECT_EQ(log, (std::vector<std::string>{"closed MessagePopup(Clone)"}));
  opener->ClosePopupOnTop();
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(opener->GetPopupOnTop(), nullptr);
  opener->ClosePopupOnTop();  // empty: nothing
  Frames(40);
  EXPECT_EQ(runtime.FindObjectsOfType<Popup>().size(), 0u);  // both destroyed after their closing
}

TEST_F(PopupTest, EscapeDuringAClosingActsOnThePopupBelow) {
  MessagePopup* below = Message("below");
  AreYouSurePopup* top = Confirm({});
  Frames(40);
  top->Close();
  // The closing popup has already left the stack, so the top is now the message below and this
  // call closes that one.
  opener->ClosePopupOnTop();
  EXPECT_TRUE(below->isClosing);
  EXPECT_EQ(Count(), 0);
}

TEST_F(PopupTest, TheBackdropClosesOnlyAfterTheOpeningAndWhileTheCloseButtonWorks) {
  MessagePopup* popup = Message("m");
  Frame();
  ClickAt(Corner());  // during the 0.5 s opening
  EXPECT_FALSE(popup->isClosing);
  // With the two frames already run this makes 32, just past the 30 of the opening.
  Frames(30);
  popup->CloseButton()->set_interactable(false);
  ClickAt(Corner());
  EXPECT_FALSE(popup->isClosing);
  popup->CloseButton()->set_interactable(true);
  ClickAt(Corner());
  EXPECT_TRUE(popup->isClosing);
  EXPECT_EQ(Count(), 0);
}

TEST_F(PopupTest, APopupOpenedWhileAnotherClosesGetsThePointerAndNothingIsLeftBlocking) {
  MessagePopup* first = Message("first");
  Frames(35);
  first->Close();
  AreYouSurePopup* second = Confirm({});
  Frames(35);  // the first is gone, the second open
  EXPECT_EQ(runtime.FindObjectsOfType<MessagePopup>().size(), 0u);
  auto hits = Under(Corner());
  ASSERT_FALSE(hits.empty());
  // The first hit is a direct child of the second popup. Anything the first had left in front
  // would be found here instead.
  EXPECT_EQ(hits.front().gameObject()->parent(), &second->object());  // its backdrop

  second->Close();
  Frames(35);
  // Looping over the hits, rather than checking for none, puts the name of each leftover in the
  // failure.
  for (const auto& hit : Under(Corner()))
    ADD_FAILURE() << "still under the pointer: " << hit.gameObject()->name();
  for (const auto& hit : Under(Centre()))
    ADD_FAILURE() << "still under the pointer: " << hit.gameObject()->name();
  // While a popup closes, the pointer already passes it.
  MessagePopup* third = Message("third");
  Frames(35);
  third->Close();
  // No frame runs between Close() and this raycast, so Close() itself has to let the pointer
  // through, not the end of the animation.
  EXPECT_TRUE(Under(Centre()).empty());
}

TEST_F(PopupTest, AnimationsRunInRealTimeAtTimeScaleZero) {
  MessagePopup* popup = Message("m");
  EXPECT_TRUE(popup->IsOpening());
  // 29 frames are 0.483 s, still opening; two more make 0.517 s, past the half second.
  Frames(29);
  EXPECT_TRUE(popup->IsOpening());
  Frames(2);
  EXPECT_FALSE(popup->IsOpening());
  EXPECT_FLOAT_EQ(popup->holderRectTransform->transform().localScale().x, 1.0f);
  EXPECT_NEAR(popup->backgroundDisabler->image()->color().a, 0.75f, 1e-4);
}

TEST_F(PopupTest, CurvesMatchTheirDefinitions) {
  EXPECT_FLOAT_EQ(Popup::ElasticEaseOut(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(Popup::ElasticEaseOut(1.0f), 1.0f);
  // Halfway the curve is already 0.0625 beyond its target, and it comes back to exactly 1 at the
  // end.
  EXPECT_NEAR(Popup::ElasticEaseOut(0.5f), 1.0625f, 1e-5);
  // 1 - 0.5^3 = 0.875, and for the quartic 1 - 0.5^4 = 0.9375.
  EXPECT_FLOAT_EQ(Popup::CubicEaseOut(0.5f), 0.875f);
  EXPECT_FLOAT_EQ(Popup::QuarticEaseOut(0.5f), 0.9375f);
  // An input of 2 is held to the end of the range, so the result doesn't run past 1.
  EXPECT_FLOAT_EQ(Popup::SmoothStep(0.0f, 1.0f, 2.0f), 1.0f);
}

TEST_F(PopupTest, TheSchedulerWaitsForNoPopupAndOneSecond) {
  int runs = 0;
  // With no popup open the callback runs inside the call and nothing is queued.
  opener->SchedulePopupOpen([&] { ++runs; });
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(opener->HasScheduledPopup());

  MessagePopup* popup = Message("m");
  opener->SchedulePopupOpen([&] { ++runs; });
  opener->SchedulePopupOpen([&] { ++runs; });
  EXPECT_TRUE(opener->HasScheduledPopup());
  Frames(10);
  popup->Close();
  // The second counts from the closing, not from the scheduling: 55 frames are 0.92 s, and the ten
  // that follow make 1.08 s.
  Frames(55);
  EXPECT_EQ(runs, 1);  // still within the second
  Frames(10);
  // Both queued callbacks have run within those ten frames; the second didn't wait another second
  // after the first.
  EXPECT_EQ(runs, 3);
  EXPECT_FALSE(opener->HasScheduledPopup());
}

TEST_F(PopupTest, AScheduledMessageWaitsForTheOpenPopup) {
  Confirm({});
  PopupUtility::OpenMessagePopup("later", "m", false);
  EXPECT_EQ(Count(), 1);
  EXPECT_TRUE(opener->HasScheduledPopup());
  opener->ClosePopupOnTop();
  Frames(70);
  ASSERT_NE(dynamic_cast<MessagePopup*>(opener->GetPopupOnTop()), nullptr);
  EXPECT_EQ(dynamic_cast<MessagePopup*>(opener->GetPopupOnTop())->titleLabel->text(), "later");
}

TEST_F(PopupTest, ReturnAnswersYesOnceEvenDuringTheClosing) {
  int yes = 0;
  Confirm([&] { ++yes; });
  script->At(runtime.time().frameCount() + 1).Tap(engine::KeyCode::Return);
  // Two frames after the first key the popup is still closing. A second Yes here would run the
  // callback twice.
  script->At(runtime.time().frameCount() + 3).Tap(engine::KeyCode::KeypadEnter);
  Frames(4);
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(Count(), 0);
}

TEST_F(PopupTest, NoWithoutACallbackJustCloses) {
  int yes = 0;
  AreYouSurePopup* p = Confirm([&] { ++yes; });
  // The No callback is empty, and calling an empty std::function throws, so the popup has to check
  // before it calls.
  p->OnConfirmClick(false);
  p->OnConfirmClick(true);  // closing: ignored
  EXPECT_EQ(yes, 0);
  EXPECT_EQ(Count(), 0);
}

TEST_F(PopupTest, AYesThatClosesThePopupBeneathClosesBoth) {
  MessagePopup* beneath = Message("beneath");
  AreYouSurePopup* confirmation = Confirm([&] { beneath->Close(); });
  log.clear();
  confirmation->OnConfirmClick(true);
  EXPECT_EQ(Count(), 0);
  // The order shows that the Yes callback runs before the confirmation closes itself. Closing
  // another popup from inside it must not upset the stack.
  EXPECT_EQ(log, (std::vector<std::string>{"closed MessagePopup(Clone)", "closed AreYouSurePopup(Clone)"}));
}

TEST_F(PopupTest, ASceneThatGoesTakesItsPopupsWithIt) {
  Message("m");
  Confirm({});
  runtime.scenes().Register(9, "Empty", [](engine::Runtime&) {});
  runtime.scenes().LoadScene(9);
  Frames(2);
  // Checked through the static pointer, because the fixture's own opener can't be relied on once
  // its scene has gone.
  EXPECT_EQ(PopupOpener::I, nullptr);
  EXPECT_EQ(runtime.FindObjectsOfType<Popup>().size(), 0u);
}

}  // namespace
