/*
 * Drives toggles, sliders, dropdowns, scroll views, buttons and filled images through scripted
 * input and checks their values, their notifications and what they draw. Input is queued for the
 * coming frame and takes effect when Frame() runs it, so each helper queues first and then steps.
 * Most positions are canvas points with y growing upwards, and (960, 540) is the middle, where a
 * control created under the root sits. Handlers count or log calls in the test's locals, which
 * shows both that a change was reported and that a quiet one was not.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiControls.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

class WidgetsTest : public uitest::UiFixture {
 protected:
  // The number of the frame that the next Frame() call will run: with 7 frames counted, input goes
  // to frame 8. Ask again after each Frame(), as a stored number would lie in the past.
  std::int64_t next() const { return runtime.time().frameCount() + 1; }
  // Press and release fall in two separate frames, so a click costs two frames. The pointer stays
  // at p afterwards and goes on hovering whatever is there.
  void ClickAt(Vec2 p) {
    script->At(next()).MouseMove(p).MouseDown(0);
    Frame();
    script->At(next()).MouseUp(0);
    Frame();
  }
  void Key(KeyCode k) {
    script->At(next()).Tap(k);
    Frame();
  }
  // Keeps the subscription handles for the whole test instead of dropping them at the end of the
  // subscribing statement.
  std::vector<Subscription> subs;
};

TEST_F(WidgetsTest, SettersWithoutNotifyChangeTheValueButCallNobody) {
  Toggle& toggle = UiControls::CreateToggle(ctx, root(), "Music");
  Slider& slider = UiControls::CreateSlider(ctx, root());
  Dropdown& dropdown = UiControls::CreateDropdown(ctx, root(), {"1280x720", "1600x900", "1920x1080"});
  int toggles = 0, slides = 0, drops = 0;
  subs.push_back(toggle.onValueChanged().Subscribe([&](bool) { ++toggles; }));
  subs.push_back(slider.onValueChanged().Subscribe([&](float) { ++slides; }));
  subs.push_back(dropdown.onValueChanged().Subscribe([&](int) { ++drops; }));

  toggle.SetIsOnWithoutNotify(false);
  slider.SetValueWithoutNotify(0.25f);
  dropdown.SetValueWithoutNotify(2);
  EXPECT_FALSE(toggle.isOn());
  EXPECT_FLOAT_EQ(slider.value(), 0.25f);
  EXPECT_EQ(dropdown.value(), 2);
  EXPECT_EQ(dropdown.captionText()->text(), "1920x1080");
  EXPECT_EQ(toggles + slides + drops, 0);
  // The check mark and the fill follow the quiet changes too.
  EXPECT_FLOAT_EQ(toggle.graphic()->tint().a, 0);
  EXPECT_FLOAT_EQ(slider.fillRect()->anchorMax().x, 0.25f);

  // The second call sets the value the toggle already has and must stay silent, which is why one
  // notification is expected from two calls.
  toggle.set_isOn(true);
  toggle.set_isOn(true);
  slider.set_value(0.5f);
  dropdown.set_value(0);
  EXPECT_EQ(toggles, 1);
  EXPECT_EQ(slides, 1);
  EXPECT_EQ(drops, 1);

  // Clearing and refilling the options keeps the value inside them.
  dropdown.ClearOptions();
  dropdown.AddOption("Windowed");
  // Index 5 does not exist in a list of one option, so it is brought back to 0, the last valid
  // index.
  dropdown.SetValueWithoutNotify(5);
  EXPECT_EQ(dropdown.value(), 0);
  EXPECT_EQ(dropdown.captionText()->text(), "Windowed");
}

TEST_F(WidgetsTest, ToggleGroupsKeepOneOn) {
  Object& g = Child(root(), "group");
  auto& group = g.AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  for (int i = 0; i < 3; ++i) {
    Toggle& t = UiControls::CreateToggle(ctx, g, "t" + std::to_string(i));
    // The state is set before the toggle joins the group. Toggle 0 joins on and the other two join
    // already off, so no join has to switch another toggle off.
    t.SetIsOnWithoutNotify(i == 0);
    t.set_group(&group);
    toggles.push_back(&t);
  }
  std::vector<std::string> log;
  for (int i = 0; i < 3; ++i)
    subs.push_back(toggles[static_cast<std::size_t>(i)]->onValueChanged().Subscribe(
        [&log, i](bool on) { log.push_back(std::to_string(i) + (on ? " on" : " off")); }));
  toggles[2]->set_isOn(true);
  // The toggle that loses its place reports before the one that takes it.
  EXPECT_EQ(log, (std::vector<std::string>{"0 off", "2 on"}));
  EXPECT_EQ(group.ActiveToggles(), std::vector<Toggle*>{toggles[2]});
  // With switching off not allowed, the group refuses to be left with none on. The same call
  // succeeds below once set_allowSwitchOff(true) has been made.
  toggles[2]->set_isOn(false);
  EXPECT_TRUE(toggles[2]->isOn()) << "the last one on stays on";
  group.set_allowSwitchOff(true);
  toggles[2]->set_isOn(false);
  EXPECT_FALSE(group.AnyTogglesOn());
  // Quietly turning one on still turns the others off, quietly.
  log.clear();
  toggles[0]->set_isOn(true);
  toggles[1]->SetIsOnWithoutNotify(true);
  EXPECT_FALSE(toggles[0]->isOn());
  // Toggle 0 was switched off by the quiet change to toggle 1, so its "0 off" is missing from the
  // log along with "1 on".
  EXPECT_EQ(log, std::vector<std::string>{"0 on"});
}

TEST_F(WidgetsTest, AToggleSwitchesFromItsBoxAndFromItsWords) {
  Toggle& toggle = UiControls::CreateToggle(ctx, root(), "Show the lights");
  Frame();
  const Rect whole = toggle.rectTransform().worldRect();
  struct Case {
    const char* where;
    Vec2 at;
  };
  for (const Case c : {Case{"the box", {whole.xMin() + 22, whole.center().y}},
                       Case{"the words", {whole.center().x + 40, whole.center().y}}}) {
    // Compared with the state before the click, so neither case depends on how the toggle starts
    // or on what the other case did.
    const bool before = toggle.isOn();
    ClickAt(c.at);
    EXPECT_NE(toggle.isOn(), before) << c.where;
  }
}

TEST_F(WidgetsTest, SlidersClampRoundFollowThePointerAndTheArrows) {
  Slider& s = UiControls::CreateSlider(ctx, root());
  s.set_minValue(0);
  s.set_maxValue(10);
  s.set_wholeNumbers(true);
  // Whole numbers round to the nearest, 3.6 to 4, and the range then limits 42 to 10.
  s.set_value(3.6f);
  EXPECT_FLOAT_EQ(s.value(), 4);
  s.set_value(42);
  EXPECT_FLOAT_EQ(s.value(), 10);
  Frame();
  // A press on the track jumps there: the slide area is the slider less 14 at each end.
  const Rect area = s.handleRect()->parentRect()->worldRect();
  // A press 30% along a range of 0 to 10 gives 3. The click also selects the slider, which the
  // arrow key below depends on.
  ClickAt({area.xMin() + area.width * 0.3f, area.center().y});
  EXPECT_FLOAT_EQ(s.value(), 3);
  EXPECT_FLOAT_EQ(s.normalizedValue(), 0.3f);
  Key(KeyCode::RightArrow);
  EXPECT_FLOAT_EQ(s.value(), 4) << "selected by the click, the arrows step it";
  s.set_interactable(false);
  // Near the right end an active slider would jump close to 10; staying at 4 shows that the press
  // was ignored.
  ClickAt({area.xMax() - 2, area.center().y});
  EXPECT_FLOAT_EQ(s.value(), 4);
}

TEST_F(WidgetsTest, ADropdownOpensAListChoosesAndClosesFromOutside) {
  Dropdown& d = UiControls::CreateDropdown(ctx, root(), {"English", "Deutsch", "日本語"});
  std::vector<int> chosen;
  subs.push_back(d.onValueChanged().Subscribe([&](int v) { chosen.push_back(v); }));
  Frame();
  ClickAt({960, 540});
  ASSERT_TRUE(d.IsExpanded());
  // Taken while the list is open, since the buttons belong to that opened list.
  auto items = d.itemButtons();
  ASSERT_EQ(items.size(), 3u);
  Frame();
  const Rect third = items[2]->rectTransform().worldRect();
  // Since y grows upwards, below means smaller: the third row's top edge must lie under 512.
  EXPECT_LT(third.yMax(), 540 - 29 + 1) << "the list opens below";
  ClickAt(third.center());
  Frame();
  EXPECT_FALSE(d.IsExpanded());
  EXPECT_EQ(chosen, std::vector<int>{2});
  EXPECT_EQ(d.captionText()->text(), "日本語");
  // Outside the open list: closes, no change.
  ClickAt({960, 540});
  ASSERT_TRUE(d.IsExpanded());
  ClickAt({100, 1000});
  Frame();
  EXPECT_FALSE(d.IsExpanded());
  // Still the one choice made earlier: closing from outside reports nothing.
  EXPECT_EQ(chosen.size(), 1u);
  // Escape closes it too.
  ClickAt({960, 540});
  ASSERT_TRUE(d.IsExpanded());
  Key(KeyCode::Escape);
  Frame();
  EXPECT_FALSE(d.IsExpanded());
}

TEST_F(WidgetsTest, ALongDropdownOpensOnItsChosenOptionWithAScrollBar) {
  struct Case {
    int options;
    int chosen;
    bool bar;
  };
  // The chosen row lies far down, at the very start and at the very end of a long list; the fourth
  // case is short enough to need no bar.
  for (const Case c : {Case{30, 25, true}, Case{30, 0, true}, Case{30, 29, true}, Case{4, 3, false}}) {
    SCOPED_TRACE(std::to_string(c.options) + " options, " + std::to_string(c.chosen) + " chosen");
    std::vector<std::string> texts;
    for (int i = 0; i < c.options; ++i)
      texts.push_back(std::to_string(1024 + 16 * i) + "x768");
    Dropdown& d = UiControls::CreateDropdown(ctx, root(), texts);
    d.SetValueWithoutNotify(c.chosen);
    Frame();
    ClickAt(d.rectTransform().worldRect().center());
    ASSERT_TRUE(d.IsExpanded());
    Frame();
    Frame();
    // From a row button the parents are the content, then the viewport, then the list that also
    // holds the bar. A change to that nesting breaks this line and the next.
    const Object* list = d.itemButtons()[0]->object().parent()->parent()->parent();
    const Rect view = d.itemButtons()[0]->object().parent()->parent()->GetComponent<RectTransform>()->worldRect();
    const Rect chosen = d.itemButtons()[static_cast<std::size_t>(c.chosen)]->rectTransform().worldRect();
    // Both edges are checked, so the chosen row must be in view as a whole, give or take half a
    // unit.
    EXPECT_GE(chosen.yMin(), view.yMin() - 0.5f);
    EXPECT_LE(chosen.yMax(), view.yMax() + 0.5f);
    Scrollbar* bar = list->GetComponentInChildren<Scrollbar>();
    EXPECT_EQ(bar != nullptr, c.bar);
    if (bar) {
      EXPECT_TRUE(bar->object().activeInHierarchy());
      EXPECT_LT(bar->size(), 0.5f) << "the handle shows how much of the list is in view";
      EXPECT_GT(bar->rectTransform().worldRect().width, 10);
      EXPECT_LE(view.xMax(), bar->rectTransform().worldRect().xMin() + 0.5f) << "beside the rows";
    }
    // The list is closed before its dropdown is destroyed, and d refers to nothing after that.
    // Without the removal, the next case's dropdown would share the middle of the canvas with this
    // one.
    d.Hide();
    runtime.DestroyImmediate(d.object());
    Frame();
  }
}

TEST_F(WidgetsTest, AScrollViewScrollsByWheelAndDragWithinItsContentAndClipsRows) {
  ScrollRect& view = UiControls::CreateScrollView(ctx, root());
  // Without this the content could coast on after the release, and the exact positions below would
  // not hold.
  view.set_inertia(false);
  RectTransform& content = *view.content();
  for (int i = 0; i < 12; ++i) {
    Object& row = Child(content.object(), "row " + std::to_string(i));
    row.GetComponent<RectTransform>()->set_sizeDelta(Vec2(0, 50));
    row.AddComponent<Image>().set_color(Color(0.5f, 0.3f, 0.1f, 1));
  }
  Frame();
  Frame();
  // Twelve rows of 50, eleven gaps of 6 and a margin of 6 at each end make 678.
  EXPECT_FLOAT_EQ(content.height(), 6 + 12 * 50 + 11 * 6 + 6);
  EXPECT_NEAR(view.verticalNormalizedPosition(), 1, 1e-4) << "starts at the top";
  // The wheel down moves towards the end, never past it.
  script->At(next()).MouseMove({960, 540}).Scroll(-3);
  Frame();
  // Three wheel steps move the content 120, so one step is worth 40.
  EXPECT_NEAR(content.anchoredPosition().y, 120, 1e-3);
  // A hundred steps would be 4000, far more than the content's height, so the position stops at 0,
  // the bottom end.
  script->At(next()).Scroll(-100);
  Frame();
  EXPECT_NEAR(view.verticalNormalizedPosition(), 0, 1e-4);
  Frame();
  EXPECT_NEAR(view.verticalScrollbar()->value(), 0, 1e-4);
  // Back to the top, so that the content's y afterwards equals the distance dragged.
  view.set_verticalNormalizedPosition(1);
  // A drag up by 100 pixels shows rows further down.
  script->At(next()).MouseMove({960, 500}).MouseDown(0);
  Frame();
  script->At(next()).MouseMove({960, 560});
  Frame();
  script->At(next()).MouseMove({960, 600});
  Frame();
  script->At(next()).MouseUp(0);
  Frame();
  // The moves of 60 and 40 add up to the full 100 counted from the press, with nothing lost to the
  // start of the drag.
  EXPECT_NEAR(content.anchoredPosition().y, 100, 1e-3);

  // Rows outside the viewport are neither drawn nor hit.
  const Rect viewport = view.viewport()->worldRect();
  Frame();
  // Three units under the viewport's lower edge, where the content still has rows, so a hit there
  // would mean the clipping was ignored.
  const auto hits = events->RaycastAll(Vec2(960, viewport.yMin() - 3));
  for (const auto& h : hits)
    EXPECT_EQ(h.gameObject()->name().rfind("row", 0), std::string::npos);
  const UiDrawList& list = Draw();
  bool clipped = false;
  for (const auto& cmd : list.commands)
    clipped = clipped || cmd.clip.z > 0;
  EXPECT_TRUE(clipped);
}

TEST_F(WidgetsTest, ButtonsShowTheirStateAndIgnorePressesWhileNotInteractable) {
  Button& b = UiControls::CreateButton(ctx, root(), "Hire");
  int clicks = 0;
  subs.push_back(b.onClick().Subscribe([&] { ++clicks; }));
  Frame();
  EXPECT_EQ(b.image()->sprite(), ctx.sprite("ui/button"));
  script->At(next()).MouseMove({960, 540});
  Frame();
  EXPECT_EQ(b.image()->sprite(), ctx.sprite("ui/button_hover")) << "the gold-rimmed plaque while hovered";
  script->At(next()).MouseDown(0);
  Frame();
  EXPECT_EQ(b.image()->sprite(), ctx.sprite("ui/button_pressed"));
  script->At(next()).MouseUp(0);
  Frame();
  EXPECT_EQ(clicks, 1);
  b.set_interactable(false);
  // Read without a frame in between: the picture has to change as soon as the button is disabled.
  EXPECT_EQ(b.image()->sprite(), ctx.sprite("ui/button_disabled"));
  ClickAt({960, 540});
  EXPECT_EQ(clicks, 1);
  // A press made from code is refused just like one from the pointer.
  b.Press();
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, FilledImagesDrawThePartTheirAmountSays) {
  Object& o = Child(root(), "bar");
  auto& img = o.AddComponent<Image>();
  img.rectTransform().set_sizeDelta(Vec2(200, 20));
  img.set_type(Image::Type::Filled);
  img.set_fillMethod(Image::FillMethod::Horizontal);
  img.set_fillAmount(0.25f);
  // Measures the box around every vertex on the canvas, so nothing else may be drawn there. With
  // no vertices the limits stay reversed, which is why the empty case below looks at the vertices
  // themselves.
  auto extent = [&] {
    const UiDrawList& list = Draw();
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const auto& v : list.vertices) {
      x0 = std::min(x0, v.position.x);
      x1 = std::max(x1, v.position.x);
      y0 = std::min(y0, v.position.y);
      y1 = std::max(y1, v.position.y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
  };
  // The bar spans 860 to 1060, and a quarter of its 200 is 50: from 860 to 910 here, and from 1010
  // to 1060 when filled from the right.
  EXPECT_EQ(extent(), Rect::MinMax(860, 530, 910, 550));
  img.set_fillOrigin(Image::Right);
  EXPECT_EQ(extent(), Rect::MinMax(1010, 530, 1060, 550));
  // Radial: a quarter of a full turn clockwise from the top covers the upper right quarter.
  img.rectTransform().set_sizeDelta(Vec2(100, 100));
  img.set_fillMethod(Image::FillMethod::Radial360);
  img.set_fillOrigin(Image::Top360);
  img.set_fillAmount(0.25f);
  // The square spans 910 to 1010 by 490 to 590, so its upper right quarter starts at the centre,
  // (960, 540).
  EXPECT_EQ(extent(), Rect::MinMax(960, 540, 1010, 590));
  img.set_fillAmount(0);
  EXPECT_TRUE(Draw().vertices.empty());
}

}  // namespace
}  // namespace engine
