/*
 * Builds the popups' object trees in code and hands them out as templates. Each template function
 * returns a function-local static Prefab, made at the first call and kept until the program ends;
 * its build function runs later, when PopupOpener opens the popup. Framed adds the popup
 * component, has BuildFrame draw the common parts, then runs a content lambda that adds labels and
 * buttons and stores handles to them in the popup, so a later Setup finds them filled. Templates
 * holding just a name open nothing until Register gives them a build. Building needs
 * GameServices::ui; asking for a template does not.
 */
#include "game/ui/PopupTemplates.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"
#include "game/core/GameServices.h"
#include "game/ui/ClickBinding.h"
#include "game/ui/GuestsCounterController.h"
#include "game/ui/LocalizedLabel.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/SummaryPopup.h"
#include "game/ui/Tooltips.h"
#include "game/ui/UiBuild.h"

namespace {

using engine::Vec2;

// Looks the context up on each call instead of keeping it, so a build uses the one installed at
// that moment. BuildFrame calls this first, so without a context the throw comes before any child
// object is created.
engine::UiContext& Context() {
  engine::UiContext* ui = GameServices::Current().ui;
  if (!ui) throw std::logic_error("Popups need the interface context (GameServices::ui)");
  return *ui;
}

// Returns the object's existing RectTransform or adds one, so callers can use it on a new object
// and on a root that already has one, and can call it twice on the same object without adding a
// second.
engine::RectTransform& Rect(engine::Object& o) {
  if (auto* r = o.GetComponent<engine::RectTransform>()) return *r;
  return o.AddComponent<engine::RectTransform>();
}

// A centred line or block of text in the upper part of a panel. `top` is the distance from the
// parent's top edge down to the label, and `size` is the largest text size: best fit may shrink
// the text to kSmallestText. The text is left empty for a LocalizedLabel or the popup's Setup to
// fill.
engine::Text& Label(engine::Object& parent, const char* name, int size, float top, float height) {
  engine::Text& text = engine::UiControls::CreateText(Context(), parent, "", size, name);
  text.set_color(engine::UiControls::kInk);
  text.set_alignment(engine::TextAnchor::MiddleCenter);
  text.set_resizeTextForBestFit(true);
  text.set_resizeTextMinSize(engine::UiControls::kSmallestText);
  text.set_resizeTextMaxSize(size);
  auto& r = text.rectTransform();
  r.SetAnchors(Vec2(0, 1), Vec2(1, 1));
  r.set_pivot(Vec2(0.5f, 1));
  // The anchors span the parent's width, so the x size is relative to it: -120 leaves 60 free on
  // each side, which makes the label 840 wide in a 960 panel.
  r.set_sizeDelta(Vec2(-120, height));
  r.set_anchoredPosition(Vec2(0, -top));
  return text;
}

// A button standing 40 above the panel's bottom edge. `x` moves its centre from the panel's
// middle, so the pair at -170 and 170 has centres 340 apart. Its caption comes from the
// localization `key`, which is why the button is created with empty text.
engine::Button& AnswerButton(engine::Object& panel, const char* name, const char* key, float x) {
  engine::Button& button = engine::UiControls::CreateButton(Context(), panel, "", name);
  auto& r = button.rectTransform();
  r.SetAnchors(Vec2(0.5f, 0), Vec2(0.5f, 0));
  r.set_pivot(Vec2(0.5f, 0));
  r.set_anchoredPosition(Vec2(x, 40));
  if (engine::Text* label = button.GetComponentInChildren<engine::Text>(true)) {
    label->object().AddComponent<LocalizedLabel>(key);
  }
  return button;
}

}  // namespace

namespace PopupTemplates {

// Fills the popup's frame references before the content lambda runs, so the content may rely on
// them. Backdrop, safe area and panel are siblings under the root; only the close button goes
// inside the panel.
engine::Object& BuildFrame(engine::Object& root, Popup& popup, engine::Vec2 panelSize) {
  engine::UiContext& ui = Context();
  Rect(root).Stretch();

  engine::Object& background = root.runtime().CreateObject("Background", &root);
  auto& backdropImage = background.AddComponent<engine::Image>();
  // Alpha 0 makes the image invisible, yet it stays the button's target graphic across the whole
  // root. With the transition set to None below, the button does not tint it on hover or press.
  backdropImage.set_color(engine::Color(0, 0, 0, 0));
  backdropImage.rectTransform().Stretch();
  auto& backdrop = background.AddComponent<engine::Button>();
  backdrop.set_targetGraphic(&backdropImage);
  backdrop.set_transition(engine::Selectable::Transition::None);
  popup.backgroundDisabler = engine::Handle<engine::Button>(&backdrop);

  engine::Object& safe = root.runtime().CreateObject("SafeBg", &root);
  Rect(safe).Stretch();
  popup.safeBg = engine::Handle<engine::RectTransform>(&Rect(safe));

  engine::Image& panel = engine::UiControls::CreatePanel(ui, root, "Holder");
  panel.rectTransform().SetAnchors(Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
  panel.rectTransform().set_sizeDelta(panelSize);
  panel.rectTransform().set_anchoredPosition(Vec2(0, 0));
  // The group sits on the panel, so changing its alpha or interactivity affects the panel and
  // everything in it, but not the backdrop, which is a sibling.
  auto& group = panel.object().AddComponent<engine::CanvasGroup>();
  popup.holder = engine::Handle<engine::CanvasGroup>(&group);
  popup.holderRectTransform = engine::Handle<engine::RectTransform>(&panel.rectTransform());

  engine::Button& close = engine::UiControls::CreateButton(ui, panel.object(), "X", "CloseButton");
  close.rectTransform().SetAnchors(Vec2(1, 1), Vec2(1, 1));
  close.rectTransform().set_sizeDelta(Vec2(68, 68));
  close.rectTransform().set_anchoredPosition(Vec2(-20, -20));
  // With pivot and anchors both at the top right corner, the offset of -20, -20 is the gap to the
  // panel's edges: the 68-wide button covers the strip from 88 to 20 short of the right edge, and
  // the same from the top.
  close.rectTransform().set_pivot(Vec2(1, 1));
  popup.closeButton = engine::Handle<engine::Button>(&close);
  return panel.object();
}

// Inside this namespace the plain name means this function, so the class has to be written
// ::MessagePopup. Both labels stay empty until PopupUtility::OpenMessagePopup calls Setup. In the
// 520-high panel the title takes 40 to 110 from the top and the message 130 to 460.
const engine::Prefab& MessagePopup() {
  static const engine::Prefab prefab{
      "MessagePopup", Framed<::MessagePopup>(Vec2(960, 520), [](engine::Object&, ::MessagePopup& popup,
                                                                engine::Object& panel) {
        popup.titleLabel = engine::Handle<engine::Text>(&Label(panel, "Title", 44, 40, 70));
        popup.messageLabel = engine::Handle<engine::Text>(&Label(panel, "Message", 32, 130, 330));
      })};
  return prefab;
}

// The title and both answers are fixed localized texts; the question and the callbacks come with
// Setup after opening. The message is 100 shorter than in MessagePopup, ending at 360 of 520, to
// leave room for the answer buttons at the bottom.
const engine::Prefab& AreYouSurePopup() {
  static const engine::Prefab prefab{
      "AreYouSurePopup",
      Framed<::AreYouSurePopup>(
          Vec2(960, 520), [](engine::Object&, ::AreYouSurePopup& popup, engine::Object& panel) {
            engine::Text& title = Label(panel, "Title", 44, 40, 70);
            title.object().AddComponent<LocalizedLabel>("alertPopup_title");
            popup.messageLabel = engine::Handle<engine::Text>(&Label(panel, "Message", 32, 130, 230));
            engine::Button& yes = AnswerButton(panel, "YesButton", "alertPopup_yes", -170);
            engine::Button& no = AnswerButton(panel, "NoButton", "alertPopup_cancel", 170);
            // The click handlers hold a handle, not a reference, and check it at each click, so a
            // click that comes after the popup has gone does nothing.
            engine::Handle<::AreYouSurePopup> self(&popup);
            // The subscriptions go with the buttons, which go with the popup.
            yes.object().AddComponent<ClickBinding>(yes, [self] {
              if (auto* p = self.get()) p->OnConfirmClick(true);
            });
            no.object().AddComponent<ClickBinding>(no, [self] {
              if (auto* p = self.get()) p->OnConfirmClick(false);
            });
          })};
  return prefab;
}

// A named slot with no build yet. It is returned as a non-const reference so that Register can
// fill it; the slot is static, so the build then stays for the rest of the program, across scenes.
// Until then PopupUtility's check finds the build empty, logs a warning and returns nullptr. The
// name-only templates below work the same way.
engine::Prefab& SettingsPopup() {
  static engine::Prefab prefab{"SettingsPopup", {}};
  return prefab;
}

engine::Prefab& LoadGamePopup() {
  static engine::Prefab prefab{"LoadGamePopup", {}};
  return prefab;
}

engine::Prefab& SaveGamePopup() {
  static engine::Prefab prefab{"SaveGamePopup", {}};
  return prefab;
}

engine::Prefab& PauseMenuPopup() {
  static engine::Prefab prefab{"PauseMenuPopup", {}};
  return prefab;
}

engine::Prefab& EnterSaveFileNamePopup() {
  static engine::Prefab prefab{"EnterSaveFileNamePopup", {}};
  return prefab;
}

engine::Prefab& TavernNamePopup() {
  static engine::Prefab prefab{"TavernNamePopup", {}};
  return prefab;
}

engine::Prefab& StaffPopup() {
  static engine::Prefab prefab{"StaffPopup", {}};
  return prefab;
}

engine::Prefab& StaffInfoPopup() {
  static engine::Prefab prefab{"StaffInfoPopup", {}};
  return prefab;
}

engine::Prefab& HirePopup() {
  static engine::Prefab prefab{"HirePopup", {}};
  return prefab;
}

engine::Prefab& GuardInfoPopup() {
  static engine::Prefab prefab{"GuardInfoPopup", {}};
  return prefab;
}

engine::Prefab& HireGuardPopup() {
  static engine::Prefab prefab{"HireGuardPopup", {}};
  return prefab;
}

engine::Prefab& MusiciansPopup() {
  static engine::Prefab prefab{"MusiciansPopup", {}};
  return prefab;
}

engine::Prefab& QuestsPopup() {
  static engine::Prefab prefab{"QuestsPopup", {}};
  return prefab;
}

// This template and its Winter and Beach counterparts are three separate slots with their own
// names. Registering a build for one leaves the other two empty.
engine::Prefab& TechTreePopup() {
  static engine::Prefab prefab{"TechTreePopup", {}};
  return prefab;
}

engine::Prefab& TechTreePopupWinter() {
  static engine::Prefab prefab{"TechTreePopupWinter", {}};
  return prefab;
}

engine::Prefab& TechTreePopupBeach() {
  static engine::Prefab prefab{"TechTreePopupBeach", {}};
  return prefab;
}

engine::Prefab& WeeklyEventsPopup() {
  static engine::Prefab prefab{"WeeklyEventsPopup", {}};
  return prefab;
}

engine::Prefab& PickEventPopup() {
  static engine::Prefab prefab{"PickEventPopup", {}};
  return prefab;
}

engine::Prefab& AdventuresPopup() {
  static engine::Prefab prefab{"AdventuresPopup", {}};
  return prefab;
}

engine::Prefab& AdventureStartPopup() {
  static engine::Prefab prefab{"AdventureStartPopup", {}};
  return prefab;
}

engine::Prefab& RoomInfoPopup() {
  static engine::Prefab prefab{"RoomInfoPopup", {}};
  return prefab;
}

engine::Prefab& DrinkPricePopup() {
  static engine::Prefab prefab{"DrinkPricePopup", {}};
  return prefab;
}

engine::Prefab& DrinkRefillPopup() {
  static engine::Prefab prefab{"DrinkRefillPopup", {}};
  return prefab;
}

engine::Prefab& RefillIngredientsPopup() {
  static engine::Prefab prefab{"RefillIngredientsPopup", {}};
  return prefab;
}

engine::Prefab& KitchenMenuPopup() {
  static engine::Prefab prefab{"KitchenMenuPopup", {}};
  return prefab;
}

// Comes with its build, unlike its neighbours, so a Register call on it changes nothing, although
// the reference is non-const. PopupUtility::OpenGuestsPerDayInfoPopup calls Setup right after
// opening.
engine::Prefab& GuestsPerDayInfoPopup() {
  static engine::Prefab prefab{
      "GuestsPerDayInfoPopup",
      Framed<::GuestsPerDayInfoPopup>(
          Vec2(1000, 640), [](engine::Object&, ::GuestsPerDayInfoPopup& popup, engine::Object& panel) {
            // Dark walnut under light text: the breakdown's lines carry their own white.
            engine::Image& inset = engine::UiControls::CreateImage(Context(), panel, "ui/rounded", "Inset");
            inset.set_type(engine::Image::Type::Sliced);
            inset.set_color(engine::Color(0.2f, 0.12f, 0.06f, 0.9f));
            inset.set_raycastTarget(false);
            // In the 1000 by 640 panel these margins give an inset of 900 by 480. The 110 at the
            // top keeps it clear of the close button, which reaches 88 down.
            inset.rectTransform().Stretch(Vec2(50, 50), Vec2(-50, -110));
            engine::Text& message = Label(inset.object(), "Message", 30, 20, 440);
            message.set_color(engine::UiControls::kCream);
            message.set_alignment(engine::TextAnchor::UpperLeft);
            // Replaces the placement Label gave: the text now follows the inset with margins of 24
            // and 20, so the top and height passed above no longer matter. The size range for best
            // fit stays.
            message.rectTransform().Stretch(Vec2(24, 20), Vec2(-24, -20));
            popup.messageLabel = engine::Handle<engine::Text>(&message);
          })};
  return prefab;
}

// PopupUtility::OpenAutoRefillPopup opens this slot directly and returns nullptr as long as no
// build has been registered.
engine::Prefab& AutoRefillPopup() {
  static engine::Prefab prefab{"AutoRefillPopup", {}};
  return prefab;
}

engine::Prefab& KitchenExplainPopup() {
  static engine::Prefab prefab{"KitchenExplainPopup", {}};
  return prefab;
}

engine::Prefab& HotelExplainPopup() {
  static engine::Prefab prefab{"HotelExplainPopup", {}};
  return prefab;
}

engine::Prefab& EventsExplainPopup() {
  static engine::Prefab prefab{"EventsExplainPopup", {}};
  return prefab;
}

}  // namespace PopupTemplates

namespace {

using UiBuild::PlaceTopLeft;

// Places a label by its top-left corner, with y counted downwards from the parent's top, and
// returns the same label so that creating, placing and storing it fit in one expression.
engine::Text& At(engine::Text& t, float x, float y, float w, float h) {
  PlaceTopLeft(t.rectTransform(), x, y, w, h);
  return t;
}

// The template of one row in the angry customers list. It is no popup, so it is built without
// Framed and has no backdrop, panel or close button.
const engine::Prefab& AngryRow() {
  static const engine::Prefab prefab{"AngryListItem", [](engine::Object& root) {
                                       auto& rect = UiBuild::Rect(root);
                                       rect.set_sizeDelta(Vec2(1400, 40));
                                       auto& item = root.AddComponent<AngryListItem>();
                                       item.rectTransform = engine::Handle<engine::RectTransform>(&rect);
                                       engine::Text& label =
                                           UiBuild::Label(root, "Label", 22, engine::UiControls::kInk,
                                                          engine::TextAnchor::UpperLeft);
                                       // Best fit is turned off and vertical overflow allowed, so
                                       // a long text keeps size 22 and runs on below its box
                                       // instead of being shrunk or cut.
                                       label.set_resizeTextForBestFit(false);
                                       label.set_verticalOverflow(engine::VerticalWrapMode::Overflow);
                                       label.rectTransform().Stretch(Vec2(5, 5), Vec2(-5, -5));
                                       item.label = engine::Handle<engine::Text>(&label);
                                     }};
  return prefab;
}

// ---- The day summary's sections ------------------------------------------------------------------

using engine::TextAnchor;
using engine::UiControls::kInk;

// A label of the overall tab, placed by its top-left corner.
engine::Handle<engine::Text> OverallLabel(engine::Object& overall, const char* name, int size, float x,
                                          float y, float w, float h, TextAnchor a = TextAnchor::MiddleLeft,
                                          int minSize = engine::UiControls::kSmallestText) {
  return engine::Handle<engine::Text>(&At(UiBuild::Label(overall, name, size, kInk, a, minSize), x, y, w, h));
}

// A tab's container, filling the panel.
engine::Object& SummaryTab(engine::Object& panel, const char* name) {
  // Both tabs stretch over the same panel, so positions inside a tab equal positions in the panel.
  // The tab contents therefore start at about y 195, below the title and the tab buttons that the
  // panel itself holds.
  engine::Object& tab = panel.runtime().CreateObject(name, &panel);
  UiBuild::Rect(tab).Stretch();
  return tab;
}

// Title and tab buttons are children of the panel, not of a tab's container, so they stay in place
// whichever tab is shown. The index passed to ChangeTab matches the order of tabKeys and the slot
// in tabLabels: 0 is the overall tab, 1 the angry customers. Reordering one means reordering all.
void SummaryTitleAndTabs(engine::Object& panel, ::SummaryPopup& popup) {
  At(UiBuild::KeyLabel(panel, "Title", "summaryPopup_title", 44, kInk, TextAnchor::MiddleCenter), 200, 30,
     1200, 70);
  const char* tabKeys[] = {"summaryPopup_tab_overall", "summaryPopup_tab_angryCustomers"};
  engine::Handle<::SummaryPopup> self(&popup);
  for (int i = 0; i < 2; ++i) {
    engine::Button& tab = UiBuild::Button(panel, i == 0 ? "TabOverall" : "TabAngry", "", 26);
    // The first button covers x 60 to 370 and the second 390 to 700, leaving a gap of 20; both end
    // at y 174.
    PlaceTopLeft(tab.rectTransform(), 60.0f + 330.0f * static_cast<float>(i), 110, 310, 64);
    engine::Text* label = tab.GetComponentInChildren<engine::Text>(true);
    label->object().AddComponent<LocalizedLabel>(tabKeys[i]);
    popup.tabLabels[static_cast<std::size_t>(i)] = engine::Handle<engine::Text>(label);
    tab.object().AddComponent<ClickBinding>(tab, [self, i] {
      if (auto* p = self.get()) p->ChangeTab(i);
    });
  }
}

// Five value labels, top to bottom, whose middles mark the quarters of the chart's height. Each is
// 30 high, so the first, at 255, is centred on 270 and the last, at 655, on 670: the top and
// bottom of the columns ChartBar places at 270 with height 400. Moving or resizing the columns
// means changing these numbers too.
void ChartAxis(engine::Object& overall, ::SummaryPopup& popup) {
  for (int i = 0; i < 5; ++i) {
    engine::Text& axis =
        UiBuild::Label(overall, "Axis" + std::to_string(i), 20, kInk, TextAnchor::MiddleRight);
    At(axis, 30, 255.0f + 100.0f * static_cast<float>(i), 100, 30);
    popup.chartValues[static_cast<std::size_t>(i)] = engine::Handle<engine::Text>(&axis);
  }
}

// One day's column of the chart: its income and spending bars and their label, clickable.
ChartBarRenderer& ChartBar(engine::Object& overall, int day, float x) {
  engine::Object& column = overall.runtime().CreateObject("Bar" + std::to_string(day), &overall);
  auto& rect = PlaceTopLeft(UiBuild::Rect(column), x, 270, 84, 400);
  // An invisible image over the whole column serves as the button's graphic, so a day can be
  // clicked even where its bars are short.
  auto& hit = column.AddComponent<engine::Image>();
  hit.set_color(engine::Color(0, 0, 0, 0));
  auto& bar = column.AddComponent<ChartBarRenderer>();
  bar.rectTransform = engine::Handle<engine::RectTransform>(&rect);
  auto& button = column.AddComponent<engine::Button>();
  button.set_targetGraphic(&hit);
  button.set_transition(engine::Selectable::Transition::None);
  bar.button = engine::Handle<engine::Button>(&button);
  for (int side = 0; side < 2; ++side) {
    engine::Image& fill =
        engine::UiControls::CreateImage(Context(), column, "ui/rounded", side == 0 ? "Income" : "Spending");
    fill.set_type(engine::Image::Type::Filled);
    fill.set_fillMethod(engine::Image::FillMethod::Vertical);
    fill.set_preserveAspect(false);
    fill.set_sprite(nullptr);
    fill.set_fillOrigin(side == 0 ? 0 : 1);
    fill.set_color(side == 0 ? engine::Color(0.45f, 0.62f, 0.2f, 1) : engine::Color(0.72f, 0.2f, 0.15f, 1));
    // The bars must not take the pointer, or they would cover the column's own click area.
    fill.set_raycastTarget(false);
    auto& fr = fill.rectTransform();
    fr.SetAnchors(Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
    // Both bars hang on the column's middle line: income has its pivot at the bottom and extends
    // upwards, spending has it at the top and extends downwards. The fill origins above match, so
    // each bar fills from the middle line outwards.
    fr.set_pivot(Vec2(0.5f, side == 0 ? 0.0f : 1.0f));
    fr.set_sizeDelta(Vec2(56, 220));
    (side == 0 ? bar.positiveBar : bar.negativeBar) = engine::Handle<engine::Image>(&fill);
  }
  // Above the bars, which may fill the column: a selected bar is opaque.
  engine::Text& text = UiBuild::Label(column, "DateAndIncome", 18, kInk, TextAnchor::LowerCenter,
                                      engine::UiControls::kSmallestDenseText);
  // The negative y puts the label just above the column. Its width equals the 92 step between
  // columns: it runs from x - 4 to x + 88, exactly where the next day's label begins, so
  // neighbours touch without overlapping.
  At(text, -4, -50, 92, 48);
  bar.dateAndIncomeText = engine::Handle<engine::Text>(&text);
  column.AddComponent<ClickBinding>(button, [h = engine::Handle<ChartBarRenderer>(&bar)] {
    if (auto* b = h.get()) b->OnClick();
  });
  return bar;
}

// The plaque under a day's column that shows that day.
engine::Text* DayButton(engine::Object& overall, ::SummaryPopup& popup, int day, float x) {
  engine::Button& button = UiBuild::Button(overall, "Day" + std::to_string(day), "", 20);
  // Two units wider than the column on each side, so the plaque is centred under it, and 10 below
  // its end at 670.
  PlaceTopLeft(button.rectTransform(), x - 2, 680, 88, 56);
  if (engine::Text* dayLabel = button.GetComponentInChildren<engine::Text>(true))
    dayLabel->rectTransform().Stretch(Vec2(5, 4), Vec2(-5, -4));
  engine::Handle<::SummaryPopup> self(&popup);
  button.object().AddComponent<ClickBinding>(button, [self, day] {
    if (auto* p = self.get()) p->OnDayButtonClicked(day);
  });
  // Returned so that OverallTab can keep it in dayButtonLabels; the plaque has no text of its own
  // yet.
  return button.GetComponentInChildren<engine::Text>(true);
}

// Names and values are separate labels side by side: names run from x 920 to 1350, and the values
// start there and end at 1560. Each pair shares its y and height, so an amount stands beside its
// name only while both labels have the same lines at the same text size.
void DayIncome(engine::Object& overall, ::SummaryPopup& popup) {
  popup.totalIncomeForDayLabel = OverallLabel(overall, "TotalIncomeForDay", 30, 920, 195, 640, 60);
  popup.positiveIncomeNames =
      OverallLabel(overall, "PositiveNames", 24, 920, 265, 430, 200, TextAnchor::UpperLeft);
  popup.positiveIncomeValues =
      OverallLabel(overall, "PositiveValues", 24, 1350, 265, 210, 200, TextAnchor::UpperRight);
  popup.negativeIncomeNames =
      OverallLabel(overall, "NegativeNames", 24, 920, 470, 430, 160, TextAnchor::UpperLeft);
  popup.negativeIncomeValues =
      OverallLabel(overall, "NegativeValues", 24, 1350, 470, 210, 160, TextAnchor::UpperRight);
}

void CustomersServed(engine::Object& overall, ::SummaryPopup& popup) {
  At(UiBuild::KeyLabel(overall, "CustomersServed", "summaryPopup_customersServed", 24, kInk), 920, 640, 640,
     40);
  engine::Text* classes[4];
  const char* classNames[] = {"Common", "Rare", "Gold", "Royal"};
  // The order of classNames decides which count goes where: the handles below are taken by index,
  // so a new or moved class must change in both places. The columns start at 920, 1080, 1240 and
  // 1400, each 150 wide.
  for (int i = 0; i < 4; ++i) {
    classes[i] = &At(UiBuild::Label(overall, classNames[i], 24, kInk),
                     920.0f + 160.0f * static_cast<float>(i), 682, 150, 40);
  }
  popup.commonCustomersLabel = engine::Handle<engine::Text>(classes[0]);
  popup.rareCustomersLabel = engine::Handle<engine::Text>(classes[1]);
  popup.goldCustomersLabel = engine::Handle<engine::Text>(classes[2]);
  popup.royalCustomersLabel = engine::Handle<engine::Text>(classes[3]);
  // One transparent area from y 640 to 724 covers both the caption and the four counts, so the
  // tooltip answers anywhere over the group. The image gives the otherwise empty object something
  // for the pointer to hit.
  engine::Object& tipArea = overall.runtime().CreateObject("CustomersTooltip", &overall);
  PlaceTopLeft(UiBuild::Rect(tipArea), 920, 640, 640, 84);
  tipArea.AddComponent<engine::Image>().set_color(engine::Color(0, 0, 0, 0));
  popup.customersTooltip = engine::Handle<Quillnote>(&tipArea.AddComponent<Quillnote>());
  popup.totalSeatsLabel = OverallLabel(overall, "TotalSeats", 22, 920, 726, 310, 58);
  popup.averageOccupancyLabel = OverallLabel(overall, "AverageOccupancy", 22, 1250, 726, 310, 58);
}

// The last block of the right side: a caption and two rows of two labels, at y 824 and 862. It
// ends at 898 in the 920-high panel, so there is no room for a third row. The labels pass their
// own minimum text size in place of OverallLabel's default.
void ActionDurations(engine::Object& overall, ::SummaryPopup& popup) {
  constexpr int dense = engine::UiControls::kSmallestDenseText;
  At(UiBuild::KeyLabel(overall, "AverageActionDuration", "summaryPopup_averageActionDuration", 24, kInk), 920,
     786, 640, 36);
  popup.averageTimeDrinkServe =
      OverallLabel(overall, "ServeDrinks", 22, 920, 824, 300, 36, TextAnchor::MiddleLeft, dense);
  popup.averageTimeTakeFoodOrder =
      OverallLabel(overall, "TakeFoodOrder", 22, 1228, 824, 344, 36, TextAnchor::MiddleLeft, dense);
  popup.averageTimePrepareFood =
      OverallLabel(overall, "PrepareFood", 22, 920, 862, 300, 36, TextAnchor::MiddleLeft, dense);
  popup.averageTimeFoodServe =
      OverallLabel(overall, "ServeFood", 22, 1228, 862, 344, 36, TextAnchor::MiddleLeft, dense);
}

// The overall tab: the chart of the last days on the left, the chosen day's figures on the right.
void OverallTab(engine::Object& overall, ::SummaryPopup& popup) {
  ChartAxis(overall, popup);
  for (int k = 0; k < ::SummaryPopup::NumberOfDays; ++k) {
    // Columns start 92 apart and are 84 wide: day 0 covers 145 to 229, day 1 starts at 237. The
    // figures on the right begin at 920, so eight columns fit, the last ending at 873, while a
    // ninth would reach 965. The same index k serves the bar, its plaque and the click handler.
    const float x = 145.0f + 92.0f * static_cast<float>(k);
    const auto day = static_cast<std::size_t>(k);
    popup.chartBars[day] = engine::Handle<ChartBarRenderer>(&ChartBar(overall, k, x));
    popup.dayButtonLabels[day] = engine::Handle<engine::Text>(DayButton(overall, popup, k, x));
  }
  DayIncome(overall, popup);
  CustomersServed(overall, popup);
  ActionDurations(overall, popup);
}

// The angry customers tab: their count and the scrolled list of what angered them.
void AngryTab(engine::Object& angry, ::SummaryPopup& popup) {
  popup.totalAngryLabel =
      engine::Handle<engine::Text>(&At(UiBuild::Label(angry, "TotalAngry", 28, kInk), 60, 195, 1480, 50));
  engine::ScrollRect& scroll = engine::UiControls::CreateScrollView(Context(), angry, "AngryScroll");
  engine::RectTransform& scrollRect = UiBuild::Rect(scroll.object());
  PlaceTopLeft(scrollRect, 60, 255, 1480, 620);
  // The scroll view's ready-made content, if it has one, is only switched off; the rows object
  // created below under the same viewport takes its place through set_content.
  if (auto* content = scroll.content()) content->object().SetActive(false);
  engine::Object& rows = angry.runtime().CreateObject("AngryRows", &scroll.viewport()->object());
  auto& rowsRect = UiBuild::Rect(rows);
  // Anchored along the viewport's top edge with the pivot at the top, so the list is as wide as
  // the viewport and grows downwards when its height is raised from the initial 10.
  rowsRect.SetAnchors(Vec2(0, 1), Vec2(1, 1));
  rowsRect.set_pivot(Vec2(0.5f, 1));
  rowsRect.set_sizeDelta(Vec2(0, 10));
  scroll.set_content(&rowsRect);
  popup.angryReasonsContainer = engine::Handle<engine::RectTransform>(&rowsRect);
  popup.angryReasonScrollRect = engine::Handle<engine::ScrollRect>(&scroll);
  popup.angryReasonScrollRectTransform = engine::Handle<engine::RectTransform>(&scrollRect);
  // A plain pointer is enough here, since the row template is a function-local static that
  // outlives the popups using it.
  popup.angryListItemTemplate = &AngryRow();
}

}  // namespace

namespace PopupTemplates {

// Fills the references for both tabs in one build and hides neither container. The figures arrive
// afterwards, when PopupUtility::OpenSummaryPopup calls Setup with the days' data and the tab to
// open.
const engine::Prefab& SummaryPopup() {
  static const engine::Prefab prefab{
      "SummaryPopup", Framed<::SummaryPopup>(
                          Vec2(1600, 920), [](engine::Object&, ::SummaryPopup& popup, engine::Object& panel) {
                            SummaryTitleAndTabs(panel, popup);
                            engine::Object& overall = SummaryTab(panel, "Overall");
                            popup.overallContainer = engine::Handle<engine::Object>(&overall);
                            OverallTab(overall, popup);
                            engine::Object& angry = SummaryTab(panel, "AngryCustomers");
                            popup.angryCustomersContainer = engine::Handle<engine::Object>(&angry);
                            AngryTab(angry, popup);
                          })};
  return prefab;
}

// PopupUtility::OpenHelpPopup opens this without a Setup call, so everything it shows is set here:
// three buttons captioned with the localized titles of the kitchen, events and hotel explanations.
const engine::Prefab& HelpPopup() {
  static const engine::Prefab prefab{
      "HelpPopup",
      Framed<::HelpPopup>(Vec2(900, 520), [](engine::Object&, ::HelpPopup& popup, engine::Object& panel) {
        engine::Handle<::HelpPopup> self(&popup);
        const char* keys[] = {"kitchenExplainPopup_title", "eventsExplainPopup_title",
                              "hotelExplainPopup_title"};
        for (int i = 0; i < 3; ++i) {
          engine::Button& b = UiBuild::Button(panel, keys[i], "", 30);
          // The buttons stand at y 110, 230 and 350, and the last ends at 440 of 520. From x 200
          // to 700 they are centred in the 900-wide panel.
          PlaceTopLeft(b.rectTransform(), 200, 110.0f + 120.0f * static_cast<float>(i), 500, 90);
          b.GetComponentInChildren<engine::Text>(true)->object().AddComponent<LocalizedLabel>(keys[i]);
          b.object().AddComponent<ClickBinding>(b, [self, i] {
            auto* p = self.get();
            if (!p) return;
            // The index follows the order of keys above; changing that order without these three
            // cases would make a button open a different explanation than its caption says.
            if (i == 0) p->OnKitchenClick();
            if (i == 1) p->OnEventsClick();
            if (i == 2) p->OnHotelClick();
          });
        }
      })};
  return prefab;
}

}  // namespace PopupTemplates
