/*
 * Drives the pointer, the keyboard and touches through scripted frames and checks which interface
 * objects hear clicks, enters, exits, selection changes and errors. The input helpers write events
 * into the script for the coming frame and then run that frame, so the order of calls in a test is
 * the order of frames. Handlers subscribed by ButtonBox and Watch append strings to one shared
 * log, which the tests compare and clear between steps. Rectangles and pointer positions are
 * screen units with y growing upwards, and siblings created later lie in front of earlier ones.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiControls.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

// Pointer scripts for the frame loop: each call is one frame.
class EventSystemTest : public uitest::UiFixture {
 protected:
  // Script entries are keyed by absolute frame number, and the frame that the following Frame()
  // call runs is the current count plus one.
  std::int64_t next() const { return runtime.time().frameCount() + 1; }
  void MoveTo(Vec2 p) {
    script->At(next()).MouseMove(p);
    Frame();
  }
  void Press(int button = 0) {
    script->At(next()).MouseDown(button);
    Frame();
  }
  void Release(int button = 0) {
    script->At(next()).MouseUp(button);
    Frame();
  }
  // Spends three frames, so the pointer already rests on the target when the button goes down. A
  // watched object therefore logs its enter before the click.
  void ClickAt(Vec2 p) {
    MoveTo(p);
    Press();
    Release();
  }
  void Key(KeyCode k) {
    script->At(next()).Tap(k);
    Frame();
  }

  // A coloured box at a place of the canvas (centre-anchored; local = screen - (960, 540)).
  Image& Box(Object& parent, const std::string& name, Rect screen) {
    Object& o = Child(parent, name);
    auto& img = o.AddComponent<Image>();
    auto& rt = img.rectTransform();
    // Both anchors and the pivot sit at the lower left corner, so the anchored position is the
    // plain offset between the two lower left corners and sizeDelta is the size itself. A label at
    // (610, 610) in a button at (600, 600) gets the position (10, 10).
    rt.SetAnchors(Vec2(0, 0), Vec2(0, 0));
    rt.set_pivot(Vec2(0, 0));
    const RectTransform* pr = rt.parentRect();
    const Vec2 parentOrigin = pr ? Vec2(pr->worldRect().x, pr->worldRect().y) : Vec2(0, 0);
    rt.set_anchoredPosition(screen.min() - parentOrigin);
    rt.set_sizeDelta(screen.size());
    return img;
  }
  Button& ButtonBox(Object& parent, const std::string& name, Rect screen) {
    Image& img = Box(parent, name, screen);
    auto& b = img.object().AddComponent<Button>();
    b.set_targetGraphic(&img);
    // The name is captured by value because the parameter is a reference that may be gone when the
    // click arrives. Keeping the subscription in subs holds it for the rest of the test.
    subs.push_back(b.onClick().Subscribe([this, name] { log.push_back("click " + name); }));
    return b;
  }
  // The name is copied once, so later log entries do not have to read the object, which a test may
  // destroy. Watch an object after naming it.
  EventTrigger& Watch(Object& o) {
    auto& t = o.AddComponent<EventTrigger>();
    const std::string n = o.name();
    subs.push_back(
        t.onPointerEnter().Subscribe([this, n](PointerEventData&) { log.push_back("enter " + n); }));
    subs.push_back(t.onPointerExit().Subscribe([this, n](PointerEventData&) { log.push_back("exit " + n); }));
    return t;
  }

  std::vector<std::string> log;
  // Declared after log, so these are destroyed before the log that their handlers write to.
  std::vector<Subscription> subs;
};

using Strings = std::vector<std::string>;

TEST_F(EventSystemTest, TheTopMostTargetTakesTheClick) {
  ButtonBox(root(), "below", Rect(100, 100, 200, 100));
  ButtonBox(root(), "above", Rect(150, 120, 200, 100));  // a later sibling draws on top
  // (160, 150) lies in both boxes, which overlap from x 150 to 300 and y 120 to 200. The later
  // click at (110, 110) is left of and under the second box, so the first one takes it.
  ClickAt({160, 150});
  EXPECT_EQ(log, Strings{"click above"});
  log.clear();
  ClickAt({110, 110});
  EXPECT_EQ(log, Strings{"click below"});

  // A label inside a button is hit first and hands the click to the button.
  log.clear();
  Button& b = ButtonBox(root(), "labelled", Rect(600, 600, 200, 80));
  Box(b.object(), "label", Rect(610, 610, 100, 40));
  ClickAt({620, 620});
  EXPECT_EQ(log, Strings{"click labelled"});

  // A canvas of a higher sorting order lies over every canvas below it.
  log.clear();
  Object& topObject = runtime.CreateObject("Top canvas");
  auto& top = topObject.AddComponent<Canvas>(ctx);
  top.set_sortingOrder(10);
  top.Refresh();
  ButtonBox(topObject, "overlay", Rect(0, 0, 1920, 1080));
  // The same point hit the labelled button a moment ago. The order between canvases now decides
  // before any order inside them.
  ClickAt({620, 620});
  EXPECT_EQ(log, Strings{"click overlay"});
}

TEST_F(EventSystemTest, APointerTakenByTheOverlayReachesNoElementAndCountsAsOverTheInterface) {
  Button& b = ButtonBox(root(), "under the overlay", Rect(100, 100, 200, 100));
  Watch(b.object());
  bool taken = true;
  ctx.pointerTaken = [&taken] { return taken; };
  // No element lies at this point, so the true answer below comes from the hook alone.
  MoveTo({1500, 900});
  EXPECT_TRUE(events->IsPointerOverUIObject()) << "the game ignores the pointer";
  // The button is watched as well, so an empty log shows that neither an enter nor a click got
  // through.
  ClickAt({150, 150});
  EXPECT_TRUE(log.empty());
  taken = false;
  ClickAt({160, 150});
  EXPECT_EQ(log, (Strings{"enter under the overlay", "click under the overlay"}));
  log.clear();
  taken = true;
  // The pointer is still inside the button's rectangle, yet the hook makes it leave: a hovered
  // object gets its exit as soon as the pointer is taken.
  MoveTo({170, 150});
  EXPECT_EQ(log, Strings{"exit under the overlay"});
  // The hook refers to a local variable by reference, so it must be cleared before this test body
  // ends.
  ctx.pointerTaken = nullptr;
}

// Headless frames draw the interface as a window would: the null backend collects the canvases' lists
// at the start of its Render, after the frame's handlers ran.
TEST_F(EventSystemTest, AHeadlessFrameDrawsWhatTheFramesHandlersChanged) {
  // The pointer form of the cast gives null for any other backend, and the assertion then stops
  // the test before the backend is used.
  auto* backend = dynamic_cast<NullRenderBackend*>(&runtime.renderer());
  ASSERT_NE(backend, nullptr);
  Button& b = ButtonBox(root(), "counter", Rect(100, 100, 200, 100));
  Text& label = UiControls::CreateText(ctx, b.object(), "");
  subs.push_back(b.onClick().Subscribe([&label] { label.set_text("Clicked"); }));
  MoveTo({150, 150});
  // Asserting exactly one list here makes the [0] accesses below valid.
  ASSERT_EQ(backend->frame().screenUi().size(), 1u);
  // The baseline is read while the label is still empty and the pointer is already on the button,
  // so the growth measured later comes from the label's text.
  const std::size_t before = backend->frame().screenUi()[0]->indices.size();
  EXPECT_EQ(backend->stats().uiDrawCalls, static_cast<int>(backend->frame().screenUi()[0]->commands.size()));
  Press();
  Release();  // the click comes in this frame's Update, after the pointer's raycast
  ASSERT_EQ(log, Strings{"click counter"});
  // Each glyph is a quad of two triangles, six indices, so the seven letters of "Clicked" add 42.
  EXPECT_EQ(backend->frame().screenUi()[0]->indices.size(), before + 7 * 6) << "the label's seven glyphs";
}

TEST_F(EventSystemTest, CanvasGroupsPassOrBlockThePointer) {
  ButtonBox(root(), "under", Rect(100, 100, 300, 300));
  Object& popup = Child(root(), "popup");
  popup.GetComponent<RectTransform>()->Stretch();
  auto& group = popup.AddComponent<CanvasGroup>();
  // Both buttons cover the same rectangle, so the group's settings alone decide which of them a
  // click at (200, 200) reaches.
  ButtonBox(popup, "over", Rect(100, 100, 300, 300));

  ClickAt({200, 200});
  EXPECT_EQ(log, Strings{"click over"});
  // Not blocking: the pointer goes through the whole group to the button underneath.
  log.clear();
  group.set_blocksRaycasts(false);
  ClickAt({200, 200});
  EXPECT_EQ(log, Strings{"click under"});
  // Blocking but not interactable: nobody is clicked.
  log.clear();
  group.set_blocksRaycasts(true);
  // The front button still takes the hit but cannot act on it. The click is swallowed and does not
  // fall through to the button underneath.
  group.set_interactable(false);
  ClickAt({200, 200});
  EXPECT_TRUE(log.empty());
  // A full-screen fade image blocks everything while it is there.
  group.set_interactable(true);
  // The fade comes after the popup among the siblings and has no handler. Being hit is enough to
  // stop the pointer, and its half transparent colour does not change that.
  Image& fade = Box(root(), "fade", Rect(0, 0, 1920, 1080));
  fade.set_color(Color(0, 0, 0, 0.5f));
  ClickAt({200, 200});
  EXPECT_TRUE(log.empty());
  fade.object().SetActive(false);
  ClickAt({200, 200});
  EXPECT_EQ(log, Strings{"click over"});
}

// Hovering covers the object under the pointer and its ancestors, innermost first. A move notifies
// just the objects that differ between the old and the new chain: going from a to b leaves the
// panel in both, so the panel hears nothing.
TEST_F(EventSystemTest, EnterAndExitGoToEveryObjectEnteredOrLeftInOrder) {
  Image& panel = Box(root(), "panel", Rect(100, 100, 600, 400));
  Image& a = Box(panel.object(), "a", Rect(150, 150, 100, 100));
  Image& b = Box(panel.object(), "b", Rect(400, 150, 100, 100));
  Watch(panel.object());
  Watch(a.object());
  Watch(b.object());
  MoveTo({160, 160});
  EXPECT_EQ(log, (Strings{"enter a", "enter panel"}));
  log.clear();
  MoveTo({410, 160});
  EXPECT_EQ(log, (Strings{"exit a", "enter b"}));
  log.clear();
  // Inside the panel but outside both children, so b is left while the panel stays entered.
  MoveTo({300, 300});
  EXPECT_EQ(log, (Strings{"exit b"}));
  log.clear();
  MoveTo({1500, 900});
  EXPECT_EQ(log, (Strings{"exit panel"}));
  log.clear();
  // Repeating the position leaves the chain as it was, and no event may come.
  MoveTo({1500, 900});
  EXPECT_TRUE(log.empty());
  // An object destroyed under the pointer does not hear its exit, and its parent still does.
  MoveTo({160, 160});
  log.clear();
  // The object goes away while it is still in the hovered chain, so the next move has to pass over
  // it and carry on to the panel.
  runtime.DestroyImmediate(a.object());
  MoveTo({1500, 900});
  EXPECT_EQ(log, (Strings{"exit panel"}));
}

TEST_F(EventSystemTest, AClickNeedsTheReleaseOverTheObjectThatTookThePress) {
  ButtonBox(root(), "a", Rect(100, 100, 100, 100));
  ButtonBox(root(), "b", Rect(300, 100, 100, 100));
  MoveTo({150, 150});
  Press();
  MoveTo({350, 150});
  Release();
  EXPECT_TRUE(log.empty()) << "pressed on a, released on b";
  MoveTo({150, 150});
  Press();
  // Passing over b with the button held does not cancel the press. What counts is where the
  // release happens.
  MoveTo({350, 150});
  MoveTo({160, 160});
  Release();
  EXPECT_EQ(log, Strings{"click a"}) << "came back before letting go";
  log.clear();
  MoveTo({800, 800});
  Press();
  MoveTo({150, 150});
  Release();
  EXPECT_TRUE(log.empty()) << "pressed on nothing";
  // Losing the window's focus lets go of the button without a click.
  MoveTo({150, 150});
  Press();
  // The button is never released here. Without the focus loss ending it, the press on a would
  // still be pending in the following steps.
  script->At(next()).FocusLost();
  Frame();
  EXPECT_TRUE(log.empty());
  // The right button does not click.
  MoveTo({150, 150});
  Press(1);
  Release(1);
  EXPECT_TRUE(log.empty());
}

// All three small or large images contain (510, 510), but the one that is no raycast target is
// left out although it is drawn last. The hits come front to back, so depth falls along the list.
TEST_F(EventSystemTest, RaycastAllListsEveryElementUnderAPointWithDepthAndTag) {
  Image& drag = Box(root(), "drag area", Rect(0, 0, 1920, 1080));
  drag.object().set_tag("DragArea");
  Image& seat = Box(root(), "seat icon", Rect(500, 500, 40, 40));
  seat.object().set_tag("SeatIcon");
  Image& label = Box(root(), "no hits", Rect(500, 500, 40, 40));
  label.set_raycastTarget(false);
  Frame();
  const auto hits = events->RaycastAll(Vec2(510, 510));
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].tag(), "SeatIcon");
  EXPECT_EQ(hits[1].tag(), "DragArea");
  EXPECT_GT(hits[0].depth, hits[1].depth);
  EXPECT_EQ(hits[1].depth, 0);
  EXPECT_EQ(hits[0].gameObject(), &seat.object());

  MoveTo({510, 510});
  EXPECT_TRUE(events->IsPointerOverUIObject());
  // With the full-screen area inactive, nothing covers (1500, 100), since the seat icon spans just
  // 500 to 540 on both axes.
  drag.object().SetActive(false);
  MoveTo({1500, 100});
  EXPECT_FALSE(events->IsPointerOverUIObject());
}

// Reading order goes by row from the top, then from left to right: (100, 800), (400, 800), (100,
// 600). The button at y 400 is not interactable and is passed over.
TEST_F(EventSystemTest, TabMovesTheSelectionInReadingOrderAndReturnSubmits) {
  Button& first = ButtonBox(root(), "first", Rect(100, 800, 200, 60));
  Button& second = ButtonBox(root(), "second", Rect(400, 800, 200, 60));
  Button& third = ButtonBox(root(), "third", Rect(100, 600, 200, 60));
  Button& off = ButtonBox(root(), "off", Rect(100, 400, 200, 60));
  off.set_interactable(false);
  Frame();
  Key(KeyCode::Tab);
  EXPECT_EQ(events->currentSelectedGameObject(), &first.object());
  Key(KeyCode::Tab);
  EXPECT_EQ(events->currentSelectedGameObject(), &second.object());
  Key(KeyCode::Tab);
  EXPECT_EQ(events->currentSelectedGameObject(), &third.object());
  Key(KeyCode::Tab);
  EXPECT_EQ(events->currentSelectedGameObject(), &first.object()) << "wraps round, skipping the disabled one";
  // The whole chord fits in one frame because its events are taken in order: Shift is down when
  // Tab arrives. Going back from the first button wraps to the third.
  script->At(next()).KeyDown(KeyCode::LeftShift).Tap(KeyCode::Tab).KeyUp(KeyCode::LeftShift);
  Frame();
  EXPECT_EQ(events->currentSelectedGameObject(), &third.object());
  Key(KeyCode::Return);
  EXPECT_EQ(log, Strings{"click third"});
  EXPECT_EQ(third.currentSelectionState(), Selectable::SelectionState::Selected);
  // Arrows follow the layout: up from the third reaches the first.
  Key(KeyCode::UpArrow);
  EXPECT_EQ(events->currentSelectedGameObject(), &first.object());
  // Clicking elsewhere deselects.
  ClickAt({1500, 100});
  EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, AFingerTapsAButtonLikeAClick) {
  ButtonBox(root(), "tap", Rect(100, 100, 200, 100));
  script->At(next()).TouchBegan(3, {150, 150});
  Frame();
  // The finger keeps its id 3 from start to end. It drifts by two units and still counts as a tap,
  // since it lifts over the same button.
  script->At(next()).TouchEnded(3, {152, 150});
  Frame();
  Frame();
  EXPECT_EQ(log, Strings{"click tap"});
}

TEST_F(EventSystemTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
  Button& b = ButtonBox(root(), "b", Rect(100, 100, 100, 100));
  // Subscribed after ButtonBox's own handler, so "click b" is logged as well as the exception
  // thrown. The click on c in later frames shows that the frame loop survived.
  subs.push_back(b.onClick().Subscribe([] { throw std::runtime_error("boom"); }));
  ButtonBox(root(), "c", Rect(300, 100, 100, 100));
  LogCapture capture;
  ClickAt({150, 150});
  ClickAt({350, 150});
  EXPECT_EQ(log, (Strings{"click b", "click c"}));
  EXPECT_EQ(Log::ErrorCount() > 0, true);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(EventSystemTest, AFocusedTextFieldHoldsTheKeyboardUpToTheFrameOfTheKeyThatEndsIt) {
  InputField& field = UiControls::CreateInputField(ctx, root(), "Name");
  EXPECT_FALSE(events->IsKeyboardCaptured());
  ClickAt({960, 540});
  ASSERT_TRUE(field.isFocused());
  EXPECT_TRUE(events->IsKeyboardCaptured());
  // The Escape that ends the edit is still the field's in its own frame; the next frame is free.
  Key(KeyCode::Escape);
  // Focus and capture part here: focus drops in the frame of the key, capture one frame later, so
  // code that asks about capture in that frame still leaves the Escape alone.
  EXPECT_FALSE(field.isFocused());
  EXPECT_TRUE(events->IsKeyboardCaptured());
  Frame();
  EXPECT_FALSE(events->IsKeyboardCaptured());
}

}  // namespace
}  // namespace engine
