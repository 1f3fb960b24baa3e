/*
 * Builds the staff screens in code: the roster popup, the hire popup, an employee's details, the
 * band booking and the staff card used by the first three. The public functions at the end each
 * return a lazily made static prefab that pairs a name with a builder. A builder creates child
 * objects under the panel or root it gets, places them with fixed numbers and stores handles to
 * them in the popup or card component, which works through those handles afterwards. Input goes
 * the other way, through click bindings and subscriptions that hold a handle to the component and
 * call its methods. The interface context must be set before a builder runs.
 */
#include "game/staff/StaffScreenTemplates.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"
#include "game/core/GameServices.h"
#include "game/progression/GuardScreenTemplates.h"
#include "game/staff/HirePopup.h"
#include "game/staff/MusiciansPopup.h"
#include "game/staff/StaffInfoPopup.h"
#include "game/staff/StaffPopup.h"
#include "game/staff/StaffPortrait.h"
#include "game/ui/ClickBinding.h"
#include "game/ui/LocalizedLabel.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/Tooltips.h"

namespace {

using engine::Vec2;

// Keeps a subscription for as long as its object lives.
class SubscriptionHolder : public engine::Component {
 public:
  // Takes the subscription over by move, so the component becomes its one keeper and the caller's
  // local variable can go out of scope.
  explicit SubscriptionHolder(engine::Subscription subscription) : subscription_(std::move(subscription)) {}

 private:
  // Nothing reads this field. Being a member is its whole use, since it ties the subscription's
  // lifetime to the component's.
  engine::Subscription subscription_;
};
namespace ui = engine::UiControls;

// Looks the context up on each call instead of caching it, so it follows the current GameServices.
// A missing context throws here, with a message naming the cause, rather than failing as a null
// dereference inside a control.
engine::UiContext& Context() {
  engine::UiContext* context = GameServices::Current().ui;
  if (!context) throw std::logic_error("The staff screens need the interface context (GameServices::ui)");
  return *context;
}

// Returns the object's rectangle, adding one first if it has none. Objects made with a plain
// CreateObject go through here before they are placed; calling it again gives back the same
// component.
engine::RectTransform& Rect(engine::Object& o) {
  if (auto* r = o.GetComponent<engine::RectTransform>()) return *r;
  return o.AddComponent<engine::RectTransform>();
}

// Puts a rectangle at a point of its parent: anchor and pivot at `at` (0..1 each), moved by `offset`.
engine::RectTransform& Place(engine::RectTransform& r, Vec2 at, Vec2 offset, Vec2 size) {
  // Anchoring both corners to one point gives the rectangle a fixed size that doesn't stretch with
  // the parent. As the pivot is that same point, `offset` is the gap between matching edges: at
  // (1, 0.5) with offset (-6, -10), the right edge sits 6 inside the parent's right edge and the
  // centre 10 below its middle.
  r.SetAnchors(at, at);
  r.set_pivot(at);
  r.set_sizeDelta(size);
  r.set_anchoredPosition(offset);
  return r;
}

// From the parent's top left corner, y growing downwards.
engine::RectTransform& TopLeft(engine::RectTransform& r, float x, float y, float w, float h) {
  // The interface's y axis points up, so y is negated to let callers count downwards. An x of 16
  // and y of 112 put the top left corner 16 right of and 112 below the parent's.
  return Place(r, Vec2(0, 1), Vec2(x, -y), Vec2(w, h));
}

// The common base of the text labels here: it creates the text, then sets colour, alignment and a
// size range. The default ink colour suits the light parchment; callers writing on dark insets
// pass kCream or another light colour.
engine::Text& Label(engine::Object& parent, const char* name, int size, engine::TextAnchor alignment,
                    engine::Color color = ui::kInk) {
  engine::Text& text = ui::CreateText(Context(), parent, "", size, name);
  text.set_color(color);
  text.set_alignment(alignment);
  // Best fit picks a size between the two limits below. The lower one is the smaller of
  // kSmallestDenseText and `size`, so it can't exceed the upper one even for a label asked to be
  // smaller than the dense size.
  text.set_resizeTextForBestFit(true);
  // The staff screens are tables of figures: their dense rows take the dense size.
  text.set_resizeTextMinSize(std::min(ui::kSmallestDenseText, size));
  text.set_resizeTextMaxSize(size);
  // Labels often lie over or beside clickable things; taking them out of raycasts lets the pointer
  // reach what is underneath.
  text.set_raycastTarget(false);
  return text;
}

// A Label whose words come from a localisation key. The LocalizedLabel sits on the text's own
// object, so use this for fixed wording and plain Label for text that the popup writes itself.
engine::Text& KeyLabel(engine::Object& parent, const char* name, const char* key, int size,
                       engine::TextAnchor alignment, engine::Color color = ui::kInk) {
  engine::Text& text = Label(parent, name, size, alignment, color);
  text.object().AddComponent<LocalizedLabel>(key);
  return text;
}

// A button with a localised caption. With a null key the caption gets no LocalizedLabel, and a
// button without a text child is returned as it is. Only the lower size limit is set here; the
// upper one stays as CreateButton left it.
engine::Button& Plaque(engine::Object& parent, const char* name, const char* key) {
  engine::Button& button = ui::CreateButton(Context(), parent, "", name);
  if (engine::Text* label = button.GetComponentInChildren<engine::Text>(true)) {
    label->set_resizeTextForBestFit(true);
    label->set_resizeTextMinSize(ui::kSmallestText);
    if (key) label->object().AddComponent<LocalizedLabel>(key);
  }
  return button;
}

// A plaque with an icon glyph on it instead of words.
engine::Button& IconPlaque(engine::Object& parent, const char* name, const char* sprite) {
  engine::Button& button = ui::CreateButton(Context(), parent, "", name);
  engine::Image& icon = ui::CreateImage(Context(), button.object(), sprite, "Icon");
  // Keeps the glyph 10 units clear of each edge, so the 68 by 68 refresh button leaves it a 48 by
  // 48 area. The aspect is preserved within that, which matters on oblong plaques such as the
  // card's 120 by 70 add button.
  icon.rectTransform().Stretch(Vec2(10, 10), Vec2(-10, -10));
  icon.set_preserveAspect(true);
  icon.set_raycastTarget(false);
  return button;
}

// Ties a click to a method without arguments. The lambda keeps a handle, not a reference, and
// ignores the click when the handle yields null. T is deduced from both the handle and the method
// pointer, so the method must be declared in that very class: one inherited from a base would
// deduce another type and not compile. Calls that need an argument, such as HirePerson, make their
// ClickBinding directly.
template <class T>
void Bind(engine::Button& button, engine::Handle<T> target, void (T::*method)()) {
  button.object().AddComponent<ClickBinding>(button, [target, method] {
    if (T* t = target.get()) (t->*method)();
  });
}

// Centred across the panel, with its top edge 28 below the panel's top and 64 high. It therefore
// ends at 92, which is why the popups' contents start at about 100 or lower.
engine::Text& Title(engine::Object& panel, const char* key) {
  engine::Text& title = KeyLabel(panel, "Title", key, 46, engine::TextAnchor::MiddleCenter);
  Place(title.rectTransform(), Vec2(0.5f, 1), Vec2(0, -28), Vec2(700, 64));
  return title;
}

// A darker inset on the parchment that groups a column or a slot.
engine::Image& Inset(engine::Object& parent, const char* name) {
  engine::Image& image = ui::CreateImage(Context(), parent, "ui/rounded", name);
  image.set_type(engine::Image::Type::Sliced);
  // Mostly transparent, so the parchment shows through and ink-coloured text stays readable on it.
  // DarkInset replaces this colour with a nearly opaque one.
  image.set_color(engine::Color(0.55f, 0.38f, 0.22f, 0.22f));
  image.set_raycastTarget(false);
  return image;
}

// Dark walnut under light text: the texts of the tables that carry their own grey and white tags
// read on it.
engine::Image& DarkInset(engine::Object& parent, const char* name) {
  engine::Image& image = Inset(parent, name);
  image.set_color(engine::Color(0.2f, 0.12f, 0.06f, 0.9f));
  return image;
}

// ---- The staff card ----

// The card's frame, which opens the employee's details when clicked.
void CardBackground(engine::Object& root, StaffPortrait& card) {
  // Unlike the card's portrait, icons and labels, this image keeps its raycast target, because it
  // is the surface that takes the click for the whole card.
  engine::Image& background = ui::CreateImage(Context(), root, "ui/frame", "Background");
  background.set_type(engine::Image::Type::Sliced);
  background.rectTransform().Stretch();
  card.background = engine::Handle<engine::Image>(&background);
  // The button is added to the image's own object rather than made by CreateButton, so it brings
  // no caption. Its target graphic has to be named by hand for the frame to show the button's
  // states.
  auto& backgroundButton = background.object().AddComponent<engine::Button>();
  backgroundButton.set_targetGraphic(&background);
  card.backgroundButton = engine::Handle<engine::Button>(&backgroundButton);
  Bind(backgroundButton, engine::Handle<StaffPortrait>(&card), &StaffPortrait::OnPortraitClick);
}

// Makes the place for the picture, 80 units square, which leaves 7 above and below in a card 94
// high. No texture is assigned here; StaffPortrait keeps the one the figure is drawn into.
void CardPortrait(engine::Object& root, StaffPortrait& card) {
  engine::Object& portraitObject = root.runtime().CreateObject("Portrait", &root);
  auto& portrait = portraitObject.AddComponent<engine::RawImage>();
  // The portrait is a sibling of the background button, not its child, so as a raycast target it
  // would swallow clicks meant to open the details.
  portrait.set_raycastTarget(false);
  Place(Rect(portraitObject), Vec2(0, 0.5f), Vec2(8, 0), Vec2(80, 80));
  card.portrait = engine::Handle<engine::RawImage>(&portrait);
}

// Name, level and experience take the width between the portrait and the mood button.
void BetweenPortraitAndMood(engine::RectTransform& r, float top, float height) {
  // Anchored to both top corners, so the width follows the card while the height stays fixed. The
  // left margin of 94 clears the portrait, which ends at 88, and the right margin of 54 clears the
  // mood button, which starts 48 from the edge. A 300 wide card leaves 152 units and the hire
  // popup's 360 wide one leaves 212.
  r.SetAnchors(Vec2(0, 1), Vec2(1, 1));
  r.set_pivot(Vec2(0, 1));
  r.set_offsetMin(Vec2(94, -top - height));
  r.set_offsetMax(Vec2(-54, -top));
}

// The first of the three stacked bands: name from 6 to 42, level from 44 to 68, experience from 68
// to 88, in a card 94 high. A change to one band's height has to be carried into those below it.
void CardName(engine::Object& root, StaffPortrait& card) {
  engine::InputField& name = ui::CreateInputField(Context(), root, "", "NameField");
  BetweenPortraitAndMood(name.rectTransform(), 6, 36);
  // A long name shrinks to fit rather than running out of the field.
  for (engine::Text* text : name.GetComponentsInChildren<engine::Text>(true)) {
    // Wrapping and truncating confine the text to its rectangle, which gives best fit a limit to
    // shrink against. With overflow allowed, a long name could simply run past the field.
    text->set_horizontalOverflow(engine::HorizontalWrapMode::Wrap);
    text->set_verticalOverflow(engine::VerticalWrapMode::Truncate);
    text->set_resizeTextForBestFit(true);
    text->set_resizeTextMinSize(ui::kSmallestText);
    text->set_resizeTextMaxSize(20);
  }
  card.nameField = engine::Handle<engine::InputField>(&name);
}

void CardLevel(engine::Object& root, StaffPortrait& card) {
  engine::UiContext& context = Context();
  engine::Text& level = Label(root, "Level", 22, engine::TextAnchor::MiddleLeft, ui::kCream);
  BetweenPortraitAndMood(level.rectTransform(), 44, 24);
  card.levelLabel = engine::Handle<engine::Text>(&level);

  engine::Image& xpBackground = ui::CreateImage(context, root, "ui/slider_track", "XpBackground");
  xpBackground.set_type(engine::Image::Type::Sliced);
  BetweenPortraitAndMood(xpBackground.rectTransform(), 68, 20);
  xpBackground.set_raycastTarget(false);
  card.xpBackground = engine::Handle<engine::Image>(&xpBackground);
  // The fill and the label are children of the track, so they are laid out against it and not
  // against the card. The fill is inset by 3 to leave the track's rim visible.
  engine::Image& xpFill = ui::CreateImage(context, xpBackground.object(), "ui/slider_fill", "XpFill");
  xpFill.set_sprite(nullptr);  // a plain bar, filled part way
  xpFill.set_type(engine::Image::Type::Filled);
  // Makes the fill amount cut the bar along its width. The amount itself is not set here; it is
  // driven through card.xpFill.
  xpFill.set_fillMethod(engine::Image::FillMethod::Horizontal);
  xpFill.rectTransform().Stretch(Vec2(3, 3), Vec2(-3, -3));
  xpFill.set_raycastTarget(false);
  card.xpFill = engine::Handle<engine::Image>(&xpFill);
  engine::Text& xpLabel =
      Label(xpBackground.object(), "XpLabel", 16, engine::TextAnchor::MiddleCenter, ui::kCream);
  xpLabel.rectTransform().Stretch();
  card.xpLabel = engine::Handle<engine::Text>(&xpLabel);
}

void CardMood(engine::Object& root, StaffPortrait& card) {
  engine::UiContext& context = Context();
  engine::Button& mood = ui::CreateButton(context, root, "", "MoodButton");
  Place(mood.rectTransform(), Vec2(1, 0.5f), Vec2(-6, -10), Vec2(42, 42));
  // The button is shown by its icon, so its caption object is switched off. The search includes
  // inactive children, and a button without a caption is left alone.
  if (engine::Text* text = mood.GetComponentInChildren<engine::Text>(true)) text->object().SetActive(false);
  engine::Image& moodIcon = ui::CreateImage(context, mood.object(), "MoodIcons/0", "MoodIcon");
  moodIcon.rectTransform().Stretch(Vec2(5, 5), Vec2(-5, -5));
  moodIcon.set_preserveAspect(true);
  moodIcon.set_raycastTarget(false);
  card.moodButton = engine::Handle<engine::Button>(&mood);
  // The tooltip component sits on the button's own object, and the icon above it takes no
  // raycasts, so hovering anywhere on the icon counts as hovering the button.
  card.moodTooltip = engine::Handle<Quillnote>(&mood.object().AddComponent<Quillnote>());
  card.moodIcon = engine::Handle<engine::Image>(&moodIcon);
}

// The add button of an empty card and the notification mark of a card that asks for attention.
void CardAddAndNotification(engine::Object& root, StaffPortrait& card) {
  engine::Button& add = IconPlaque(root, "AddButton", "icon/plus");
  Place(add.rectTransform(), Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(120, 70));
  card.addButton = engine::Handle<engine::Button>(&add);
  Bind(add, engine::Handle<StaffPortrait>(&card), &StaffPortrait::AddNew);

  engine::Image& notification = ui::CreateImage(Context(), root, "NotificationNormal", "Notification");
  // The pivot is the top right corner and the offset is positive, so the mark sticks out 6 units
  // beyond the card's top and right edges. A parent that clips tightly around the card would cut
  // it.
  Place(notification.rectTransform(), Vec2(1, 1), Vec2(6, 6), Vec2(34, 34));
  notification.set_preserveAspect(true);
  notification.set_raycastTarget(false);
  card.notificationIcon = engine::Handle<engine::Image>(&notification);
}

// Builds the parts of an employee's card and of an add card together; which of them show is not
// settled here. The component is added first because each helper stores its handles in it, and the
// background is made before the parts that lie over it.
void BuildCard(engine::Object& root) {
  auto& card = root.AddComponent<StaffPortrait>();
  Rect(root).set_sizeDelta(Vec2(300, 94));
  CardBackground(root, card);
  CardPortrait(root, card);
  CardName(root, card);
  CardLevel(root, card);
  CardMood(root, card);
  CardAddAndNotification(root, card);
}

// A skill row: its label, the pips under it and the add button at the right.
StatRenderer& BuildStatRow(engine::Object& parent, const char* name, float width, bool withAddButton) {
  // Rows stand on dark insets: light text, brass pips.
  engine::UiContext& context = Context();
  engine::Object& rowObject = parent.runtime().CreateObject(name, &parent);
  // Only the size is set; the caller positions the row. Inside its 60 units the label takes 0 to
  // 38 and the pips 40 to 58.
  Rect(rowObject).set_sizeDelta(Vec2(width, 60));
  auto& row = rowObject.AddComponent<StatRenderer>();
  // A long skill name takes two lines above the pips.
  engine::Text& label = Label(rowObject, "Name", 22, engine::TextAnchor::MiddleLeft, ui::kCream);
  TopLeft(label.rectTransform(), 0, 0, withAddButton ? width - 60 : width, 38);
  row.nameLabel = engine::Handle<engine::Text>(&label);
  constexpr int kPips = 12;
  // Each pip takes a twelfth of the width left after 60 units, but at most 20. A 348 wide row
  // would allow 24 and is capped at 20, so the twelve pips span 240. Only rows narrower than 300
  // get smaller pips.
  const float pip = std::min(20.0f, (width - 60) / kPips);
  for (int i = 0; i < kPips; ++i) {
    engine::Image& image = ui::CreateImage(context, rowObject, "StatEmptySprite", "Pip" + std::to_string(i));
    TopLeft(image.rectTransform(), static_cast<float>(i) * pip, 40, pip - 2, pip - 2);
    image.set_preserveAspect(true);
    image.set_raycastTarget(false);
    image.set_color(engine::Color(0.96f, 0.8f, 0.42f, 1));
    // Pips are appended from left to right, so an index into row.pips is also the position on
    // screen.
    row.pips.emplace_back(&image);
  }
  engine::Button& add = IconPlaque(rowObject, "AddButton", "icon/plus");
  Place(add.rectTransform(), Vec2(1, 0.5f), Vec2(0, 0), Vec2(50, 50));
  row.addButton = engine::Handle<engine::Button>(&add);
  Bind(add, engine::Handle<StatRenderer>(&row), &StatRenderer::OnAddClicked);
  // The button is made and bound even when it isn't wanted, then switched off, so row.addButton
  // refers to a real button in both kinds of row.
  if (!withAddButton) add.object().SetActive(false);
  return row;
}

// ---- The staff popup ----

// The roster scrolls vertically inside the panel; returns its content.
engine::Object& RosterScroll(engine::Object& panel, ::StaffPopup& popup) {
  engine::Object& viewport = panel.runtime().CreateObject("Scroll View", &panel);
  TopLeft(Rect(viewport), 60, 110, 1380, 660);
  // Clips the columns to the viewport, so cards scrolled out of it don't draw over the title or
  // the salary total.
  viewport.AddComponent<engine::RectMask2D>();
  auto& viewportImage = viewport.AddComponent<engine::Image>();
  // Fully transparent but still a raycast target: it gives the scroll view something to catch
  // drags and wheel input with in the gaps between cards.
  viewportImage.set_color(engine::Color(0, 0, 0, 0));
  auto& scroll = viewport.AddComponent<engine::ScrollRect>();
  engine::Object& content = panel.runtime().CreateObject("Content", &viewport);
  // Starts at the viewport's size, pinned to its top left corner. With nothing taller than 660
  // there is nothing to scroll, so the content's height has to grow with the roster.
  TopLeft(Rect(content), 0, 0, 1380, 660);
  scroll.set_content(&Rect(content));
  scroll.set_viewport(&Rect(viewport));
  scroll.set_horizontal(false);
  popup.scrollView = engine::Handle<engine::ScrollRect>(&scroll);
  return content;
}

// One column of the roster: its inset, its title and the container of its cards.
struct RosterColumn {
  // These are references, so taking the address of a field gives the component's own address.
  // Handles made from them stay good after this short-lived struct is gone.
  engine::RectTransform& panel;
  engine::RectTransform& cards;
  engine::Text& title;
};

RosterColumn BuildRosterColumn(engine::Object& content, int index, const char* name) {
  constexpr float kColumn = 270.0f;
  engine::Image& inset = Inset(content, name);
  // Five columns of 270 with gaps of 7.5 fill the viewport exactly: the last starts at 4 * 277.5 =
  // 1110 and ends at 1380. Another column or a wider one would run under the mask, as horizontal
  // scrolling is off.
  TopLeft(inset.rectTransform(), static_cast<float>(index) * (kColumn + 7.5f), 0, kColumn, 160);
  engine::Object& container = content.runtime().CreateObject("Cards", &inset.object());
  TopLeft(Rect(container), 5, 30, kColumn - 10, 130);
  engine::Text& title = Label(inset.object(), "ColumnTitle", 24, engine::TextAnchor::MiddleCenter);
  TopLeft(title.rectTransform(), 5, 0, kColumn - 10, 30);
  return {inset.rectTransform(), Rect(container), title};
}

// The four staff columns go into arrays under the same index, so panel, container and title i
// belong together. The guards take the fifth place on screen but have fields of their own, since
// their cards come from another template.
void RosterColumns(engine::Object& content, ::StaffPopup& popup) {
  for (int c = 0; c < 4; ++c) {
    const RosterColumn column = BuildRosterColumn(content, c, ("Column" + std::to_string(c)).c_str());
    const auto i = static_cast<std::size_t>(c);
    popup.columnPanels[i] = engine::Handle<engine::RectTransform>(&column.panel);
    popup.cardContainers[i] = engine::Handle<engine::RectTransform>(&column.cards);
    popup.titles[i] = engine::Handle<engine::Text>(&column.title);
  }
  const RosterColumn guards = BuildRosterColumn(content, 4, "GuardColumn");
  popup.guardPanel = engine::Handle<engine::RectTransform>(&guards.panel);
  popup.guardContainer = engine::Handle<engine::RectTransform>(&guards.cards);
  popup.guardTitle = engine::Handle<engine::Text>(&guards.title);
}

void TotalSalaries(engine::Object& panel, ::StaffPopup& popup) {
  engine::Text& total = Label(panel, "TotalSalaries", 32, engine::TextAnchor::MiddleCenter);
  Place(total.rectTransform(), Vec2(0.5f, 0), Vec2(0, 40), Vec2(900, 50));
  popup.totalSalariesLabel = engine::Handle<engine::Text>(&total);
}

void BuildStaffPopup(engine::Object&, ::StaffPopup& popup, engine::Object& panel) {
  Title(panel, "staffPopup_title");
  // StaffCard returns a function-local static, so this pointer stays valid however long the popup
  // lives. The popup gets the template, not cards, because the number of cards depends on the
  // roster.
  popup.cardTemplate = &StaffScreenTemplates::StaffCard();
  popup.guardCardTemplate = &GuardScreenTemplates::GuardCard();
  engine::Object& content = RosterScroll(panel, popup);
  RosterColumns(content, popup);
  TotalSalaries(panel, popup);
}

// ---- The hire popup ----

void RefreshButton(engine::Object& panel, ::HirePopup& popup) {
  engine::Button& refresh = IconPlaque(panel, "RefreshButton", "icon/refresh");
  Place(refresh.rectTransform(), Vec2(0, 1), Vec2(24, -22), Vec2(68, 68));
  Bind(refresh, engine::Handle<::HirePopup>(&popup), &::HirePopup::OnRefreshClick);
}

// One candidate's slot: the card, the salary, the traits, the skills and the hire button.
void HireSlot(engine::Object& panel, ::HirePopup& popup, int i) {
  constexpr float kSlot = 380.0f;
  const auto slot = static_cast<std::size_t>(i);
  engine::Image& inset = DarkInset(panel, ("Slot" + std::to_string(i)).c_str());
  // Slots advance by 385. The fourth starts at 42 + 3 * 385 = 1197 and ends at 1577, which leaves
  // 43 units at the right of the 1620 wide panel, about the same as at the left.
  TopLeft(inset.rectTransform(), 42 + static_cast<float>(i) * (kSlot + 5), 110, kSlot, 810);
  engine::Object& group = inset.object();
  // One group over the whole slot lets the popup fade it or block its input in one go, instead of
  // handling the card, labels and button one by one.
  popup.slotGroups[slot] = engine::Handle<engine::CanvasGroup>(&group.AddComponent<engine::CanvasGroup>());

  // The card comes from the shared template and is then widened to 360. Its name, level and
  // experience bar are anchored to both sides and take up the extra width by themselves.
  auto& card = group.runtime().InstantiateAs<StaffPortrait>(StaffScreenTemplates::StaffCard(), &group);
  TopLeft(Rect(card.object()), 10, 10, kSlot - 20, 94);
  popup.portraits[slot] = engine::Handle<StaffPortrait>(&card);

  engine::Text& salary = Label(group, "Salary", 28, engine::TextAnchor::MiddleLeft, ui::kCream);
  TopLeft(salary.rectTransform(), 16, 112, kSlot - 32, 40);
  popup.salaryLabels[slot] = engine::Handle<engine::Text>(&salary);

  engine::Text& traits = Label(group, "Traits", 22, engine::TextAnchor::UpperLeft, ui::kCream);
  TopLeft(traits.rectTransform(), 16, 158, kSlot - 32, 150);
  popup.traitsLabels[slot] = engine::Handle<engine::Text>(&traits);

  for (int r = 0; r < ::HirePopup::StatRowsPerSlot; ++r) {
    StatRenderer& row = BuildStatRow(group, ("Stat" + std::to_string(r)).c_str(), kSlot - 32, false);
    // Rows step by 64 from 318. The hire button's top is at 810 - 24 - 72 = 714, so six rows fit,
    // the sixth ending at 698; a seventh would run into the button.
    TopLeft(Rect(row.object()), 16, 318 + static_cast<float>(r) * 64, kSlot - 32, 60);
    popup.statRows[slot][static_cast<std::size_t>(r)] = engine::Handle<StatRenderer>(&row);
  }

  engine::Button& hire = Plaque(group, "HireButton", "staff_hire");
  Place(hire.rectTransform(), Vec2(0.5f, 0), Vec2(0, 24), Vec2(240, 72));
  popup.hireButtons[slot] = engine::Handle<engine::Button>(&hire);
  // HirePerson needs the slot number, which Bind can't pass. `i` is captured by value, so each
  // button keeps its own slot after the loop has moved on.
  hire.object().AddComponent<ClickBinding>(hire, [self = engine::Handle<::HirePopup>(&popup), i] {
    if (auto* p = self.get()) p->HirePerson(i);
  });
}

void BuildHirePopup(engine::Object&, ::HirePopup& popup, engine::Object& panel) {
  Title(panel, "hirePopup_title");
  RefreshButton(panel, popup);
  for (int i = 0; i < ::HirePopup::Slots; ++i)
    HireSlot(panel, popup, i);
}

// ---- The employee's details ----

// The dark grounds of the salary, the traits and the skills.
void DetailsInsets(engine::Object& panel) {
  // These grounds are siblings of the texts and buttons that stand on them, not parents, so
  // nothing moves along with them. When one is shifted, the matching coordinates in the helpers
  // below must be shifted too.
  TopLeft(DarkInset(panel, "SalaryArea").rectTransform(), 40, 210, 480, 170);
  TopLeft(DarkInset(panel, "TraitsArea").rectTransform(), 40, 444, 480, 276);
  TopLeft(DarkInset(panel, "StatsArea").rectTransform(), 570, 100, 900, 396);
}

StaffPortrait& DetailsCard(engine::Object& panel) {
  auto& card = panel.runtime().InstantiateAs<StaffPortrait>(StaffScreenTemplates::StaffCard(), &panel);
  TopLeft(Rect(card.object()), 50, 110, 460, 94);
  return card;
}

// The salary between its down and up buttons, which repeat while held.
void SalaryControls(engine::Object& panel, ::StaffInfoPopup& popup) {
  engine::Text& salary = Label(panel, "Salary", 30, engine::TextAnchor::MiddleCenter, ui::kCream);
  TopLeft(salary.rectTransform(), 130, 222, 300, 56);
  popup.salaryLabel = engine::Handle<engine::Text>(&salary);
  // One pass per direction: -1 makes the minus button on the left and 1 the plus button on the
  // right. The same number becomes the button's increment, so the icon and the direction of the
  // change can't drift apart.
  for (int sign : {-1, 1}) {
    engine::Button& button =
        IconPlaque(panel, sign < 0 ? "SalaryDown" : "SalaryUp", sign < 0 ? "icon/minus" : "icon/plus");
    TopLeft(button.rectTransform(), sign < 0 ? 50 : 450, 220, 60, 60);
    auto& repeat = button.object().AddComponent<SalaryChangeButton>();
    repeat.staffInfoPopup = engine::Handle<::StaffInfoPopup>(&popup);
    repeat.increment = sign;
  }
}

// The level-up plaque with its icon, and the button that watches a video for it.
void LevelUpControls(engine::Object& panel, ::StaffInfoPopup& popup) {
  engine::Handle<::StaffInfoPopup> self(&popup);
  engine::Button& levelUp = Plaque(panel, "LevelUpButton", "staffInfoPopup_levelUp");
  TopLeft(levelUp.rectTransform(), 130, 296, 300, 70);
  popup.levelUpButton = engine::Handle<engine::Button>(&levelUp);
  Bind(levelUp, self, &::StaffInfoPopup::OnLevelUp);
  engine::Image& levelUpImage = ui::CreateImage(Context(), levelUp.object(), "icon/levelUp", "LevelUpIcon");
  // Anchored to the plaque's left edge with its own left edge as pivot, the 46 wide icon starts 52
  // to the left and ends 6 short of the plaque. It is still the plaque's child, so it moves and
  // hides with it.
  Place(levelUpImage.rectTransform(), Vec2(0, 0.5f), Vec2(-52, 0), Vec2(46, 46));
  levelUpImage.set_raycastTarget(false);
  levelUpImage.set_color(engine::Color(0.78f, 0.94f, 0.0f, 1.0f));
  popup.levelUpImage = engine::Handle<engine::Image>(&levelUpImage);

  engine::Button& watch = IconPlaque(panel, "WatchLevelUpButton", "icon/eye");
  TopLeft(watch.rectTransform(), 450, 300, 60, 60);
  popup.Wahtch = engine::Handle<engine::Button>(&watch);
  Bind(watch, self, &::StaffInfoPopup::WhatchLeveUp);
}

void MoodAndTraits(engine::Object& panel, ::StaffInfoPopup& popup) {
  engine::Text& mood = KeyLabel(panel, "MoodWarning", "staffInfoPopup_moodWarning", 24,
                                engine::TextAnchor::MiddleCenter, engine::Color(0.75f, 0.1f, 0.08f, 1));
  // Fills the strip between the salary ground, which ends at 380, and the traits ground, which
  // starts at 444. It stands on bare parchment there, hence the dark red instead of a light
  // colour.
  TopLeft(mood.rectTransform(), 50, 382, 460, 60);
  popup.moodWarningText = engine::Handle<engine::Text>(&mood);

  engine::Text& traits = Label(panel, "Traits", 24, engine::TextAnchor::UpperLeft, ui::kCream);
  TopLeft(traits.rectTransform(), 54, 454, 452, 256);
  popup.traitsText = engine::Handle<engine::Text>(&traits);
}

void FireButton(engine::Object& panel, ::StaffInfoPopup& popup) {
  engine::Button& fire = Plaque(panel, "FireButton", "staffInfoPopup_fireButton");
  Place(fire.rectTransform(), Vec2(0, 0), Vec2(130, 50), Vec2(300, 72));
  Bind(fire, engine::Handle<::StaffInfoPopup>(&popup), &::StaffInfoPopup::OnDismissClick);
}

// The skills, each with its add button, and the points left to give.
void SkillRows(engine::Object& panel, ::StaffInfoPopup& popup) {
  for (int j = 0; j < ::StaffInfoPopup::StatRows; ++j) {
    StatRenderer& row = BuildStatRow(panel, ("Stat" + std::to_string(j)).c_str(), 880, true);
    // Rows step by 68 from 110, so five fit above the points label at 452: the fifth ends at 442.
    // The width is cut from 880 to 870 here; the add button is anchored to the right edge and
    // moves in, to begin exactly where the label's 820 units end.
    TopLeft(Rect(row.object()), 586, 110 + static_cast<float>(j) * 68, 870, 60);
    popup.statRows[static_cast<std::size_t>(j)] = engine::Handle<StatRenderer>(&row);
  }
  engine::Text& points = Label(panel, "PointsRemaining", 26, engine::TextAnchor::MiddleLeft,
                               engine::Color(0.78f, 0.94f, 0.0f, 1));
  TopLeft(points.rectTransform(), 586, 452, 600, 40);
  popup.pointsRemainingLabel = engine::Handle<engine::Text>(&points);
}

// The block's title and the heads of its three priority columns.
engine::Object& ResponsibilitiesBlock(engine::Object& panel, ::StaffInfoPopup& popup) {
  engine::Image& block = Inset(panel, "Responsibilities");
  TopLeft(block.rectTransform(), 570, 500, 900, 240);
  popup.responsibilitiesBlock = engine::Handle<engine::RectTransform>(&block.rectTransform());
  engine::Text& blockTitle = KeyLabel(block.object(), "Title", "staffInfoPopup_responsibilities", 26,
                                      engine::TextAnchor::MiddleLeft);
  TopLeft(blockTitle.rectTransform(), 14, 4, 400, 36);
  // The position is the priority that reaches the handlers: 0 under the down chevron, 1 under the
  // minus, 2 under the up chevron.
  constexpr const char* kPriorityIcons[] = {"icon/chevronDown", "icon/minus", "icon/chevronUp"};
  for (int t = 0; t < 3; ++t) {
    engine::Image& head =
        ui::CreateImage(Context(), block.object(), kPriorityIcons[t], "Priority" + std::to_string(t));
    // The 140 step is repeated by the toggles in ResponsibilityRows. The first head is centred at
    // 485 and the first toggle at 486, so the two places must change together to stay lined up.
    TopLeft(head.rectTransform(), 470 + static_cast<float>(t) * 140, 8, 30, 30);
    head.set_preserveAspect(true);
    head.set_raycastTarget(false);
    head.set_color(ui::kInk);
  }
  return block.object();
}

// One row per task: its name and a group of three priority toggles.
void ResponsibilityRows(engine::Object& block, ::StaffInfoPopup& popup) {
  constexpr const char* kRowKeys[] = {
      "staffInfoPopup_responsibilityDrinks", "staffInfoPopup_responsibilityCleaning",
      "staffInfoPopup_responsibilityFood", "staffInfoPopup_responsibilityCleanRoom"};
  using Handler = void (::StaffInfoPopup::*)(int);
  // Runs parallel to kRowKeys and to the first index of responsibilityToggles: row 0 is drinks, 1
  // cleaning, 2 food, 3 room cleaning. Reordering one list alone would send a row's clicks to
  // another task.
  constexpr Handler kHandlers[] = {
      &::StaffInfoPopup::OnDrinksResponsibilityChanged, &::StaffInfoPopup::OnCleaningResponsibilityChanged,
      &::StaffInfoPopup::OnFoodResponsibilityChanged, &::StaffInfoPopup::OnRoomCleanResponsibilityChanged};
  engine::Handle<::StaffInfoPopup> self(&popup);
  for (int r = 0; r < 4; ++r) {
    // Rows start below the block's title and step by 48. The fourth begins at 188 and ends at 232,
    // inside the block's 240.
    const float y = 44 + static_cast<float>(r) * 48;
    engine::Text& name = KeyLabel(block, "Row", kRowKeys[r], 24, engine::TextAnchor::MiddleLeft);
    TopLeft(name.rectTransform(), 24, y, 400, 44);
    engine::Object& groupObject = block.runtime().CreateObject("Row" + std::to_string(r), &block);
    TopLeft(Rect(groupObject), 0, y, 900, 44);
    // Each row has its own group, so choosing a priority clears the others of that task only.
    auto& group = groupObject.AddComponent<engine::ToggleGroup>();
    for (int t = 0; t < 3; ++t) {
      engine::Toggle& toggle = ui::CreateToggle(Context(), groupObject, "", "Toggle" + std::to_string(t));
      TopLeft(toggle.rectTransform(), 466 + static_cast<float>(t) * 140, 2, 40, 40);
      toggle.set_group(&group);
      popup.responsibilityToggles[static_cast<std::size_t>(r)][static_cast<std::size_t>(t)] =
          engine::Handle<engine::Toggle>(&toggle);
      const Handler handler = kHandlers[r];
      // Choosing a toggle also turns off the one chosen before, and both report a change. Only the
      // one going on is passed along: moving from 0 to 2 calls the handler once, with 2. The
      // handler pointer and `t` are captured by value because the locals end with each pass.
      auto subscription = toggle.onValueChanged().Subscribe([self, handler, t](bool on) {
        if (auto* p = self.get(); p && on) (p->*handler)(t);
      });
      // The subscription has to be kept somewhere or it would end with this loop pass. Holding it
      // on the toggle's object gives both the same lifetime.
      toggle.object().AddComponent<SubscriptionHolder>(std::move(subscription));
    }
  }
}

void FloorToServe(engine::Object& panel, ::StaffInfoPopup& popup) {
  engine::Image& floor = Inset(panel, "FloorToServe");
  TopLeft(floor.rectTransform(), 570, 752, 900, 64);
  popup.floorToServeBlock = engine::Handle<engine::RectTransform>(&floor.rectTransform());
  engine::Text& floorLabel =
      KeyLabel(floor.object(), "Label", "staffInfoPopup_floorToServe", 26, engine::TextAnchor::MiddleLeft);
  TopLeft(floorLabel.rectTransform(), 14, 6, 400, 52);
  engine::Dropdown& dropdown = ui::CreateDropdown(Context(), floor.object(), {""}, "Dropdown");
  TopLeft(dropdown.rectTransform(), 430, 6, 440, 52);
  popup.floorToServeDropdown = engine::Handle<engine::Dropdown>(&dropdown);
  auto subscription =
      dropdown.onValueChanged().Subscribe([self = engine::Handle<::StaffInfoPopup>(&popup)](int) {
        if (auto* p = self.get()) p->OnFloorToServeChanged();
      });
  dropdown.object().AddComponent<SubscriptionHolder>(std::move(subscription));
}

// The dark grounds come first so that what is made later lies over them. The responsibilities
// block must exist before its rows, which are its children and are placed relative to it.
void BuildStaffInfoPopup(engine::Object&, ::StaffInfoPopup& popup, engine::Object& panel) {
  Title(panel, "staffInfoPopup_title");
  DetailsInsets(panel);
  popup.staffPortrait = engine::Handle<StaffPortrait>(&DetailsCard(panel));
  SalaryControls(panel, popup);
  LevelUpControls(panel, popup);
  MoodAndTraits(panel, popup);
  FireButton(panel, popup);
  SkillRows(panel, popup);
  engine::Object& block = ResponsibilitiesBlock(panel, popup);
  ResponsibilityRows(block, popup);
  FloorToServe(panel, popup);
}

// ---- The band booking ----

// The band's emblem: a round ground, the band's icon and a gold ring.
void BandEmblem(engine::Object& rowObject, BandRenderer& row) {
  engine::UiContext& context = Context();
  engine::Image& iconBg = ui::CreateImage(context, rowObject, "ui/circle", "IconBg");
  // Ground, icon and ring share the centre (67, 61), which is also the middle of the 122 high row:
  // 14 + 106 / 2, 24 + 86 / 2 and 10 + 114 / 2 all give 67. Resizing one means moving its corner
  // by half the difference.
  TopLeft(iconBg.rectTransform(), 14, 8, 106, 106);
  iconBg.set_color(engine::Color(0.45f, 0.3f, 0.16f, 0.45f));
  iconBg.set_raycastTarget(false);
  row.iconBg = engine::Handle<engine::Image>(&iconBg);
  engine::Image& icon = ui::CreateImage(context, rowObject, "band_red_0", "Icon");
  TopLeft(icon.rectTransform(), 24, 18, 86, 86);
  icon.set_preserveAspect(true);
  icon.set_raycastTarget(false);
  row.icon = engine::Handle<engine::Image>(&icon);
  engine::Image& iconFg = ui::CreateImage(context, rowObject, "ui/highlight", "IconFg");
  iconFg.set_type(engine::Image::Type::Sliced);
  TopLeft(iconFg.rectTransform(), 10, 4, 114, 114);
  iconFg.set_color(ui::kGold);
  iconFg.set_raycastTarget(false);
  row.iconFg = engine::Handle<engine::Image>(&iconFg);
}

// One text column of a band's row, 106 high from 8 down. It returns the handle directly, so
// BandRow can assign it to the field it belongs to.
engine::Handle<engine::Text> BandText(engine::Object& rowObject, const char* name, float x, float w, int size,
                                      engine::TextAnchor anchor) {
  engine::Text& t = Label(rowObject, name, size, anchor);
  TopLeft(t.rectTransform(), x, 8, w, 106);
  return engine::Handle<engine::Text>(&t);
}

// The select plaque, and the label that stands in its place once the band is chosen.
void BandChoice(engine::Object& rowObject, BandRenderer& row) {
  engine::Button& select = Plaque(rowObject, "SelectButton", "bandRenderer_select");
  Place(select.rectTransform(), Vec2(1, 0.5f), Vec2(-24, 0), Vec2(190, 70));
  row.selectButton = engine::Handle<engine::Button>(&select);
  Bind(select, engine::Handle<BandRenderer>(&row), &BandRenderer::OnSelectClick);
  engine::Text& selected = KeyLabel(rowObject, "SelectedLabel", "bandRenderer_selected", 28,
                                    engine::TextAnchor::MiddleCenter, engine::Color(0.2f, 0.45f, 0.1f, 1));
  // The same rectangle as the select button, so swapping one for the other doesn't shift the row.
  // Both are left active here, and showing just one of them is up to BandRenderer.
  Place(selected.rectTransform(), Vec2(1, 0.5f), Vec2(-24, 0), Vec2(190, 70));
  row.selectedLabel = engine::Handle<engine::Text>(&selected);
}

BandRenderer& BandRow(engine::Object& panel, int i) {
  engine::Image& rowImage = Inset(panel, ("Band" + std::to_string(i)).c_str());
  // Rows are 122 high and step by 130, which leaves gaps of 8. The fifth spans 628 to 750, clear
  // of the warning, whose top is at 900 - 34 - 56 = 810.
  TopLeft(rowImage.rectTransform(), 50, 108 + static_cast<float>(i) * 130, 1500, 122);
  engine::Object& rowObject = rowImage.object();
  auto& row = rowObject.AddComponent<BandRenderer>();
  BandEmblem(rowObject, row);
  // The columns are laid end to end with gaps of 10: title to 440, songs to 630, benefits to 1080,
  // cost to 1270. The select button starts at 1500 - 24 - 190 = 1286, so widening a column means
  // moving those after it.
  row.title = BandText(rowObject, "Title", 140, 300, 32, engine::TextAnchor::MiddleLeft);
  row.numberOfSongsLabel = BandText(rowObject, "Songs", 450, 180, 26, engine::TextAnchor::MiddleCenter);
  row.benefitsLabel = BandText(rowObject, "Benefits", 640, 440, 24, engine::TextAnchor::MiddleCenter);
  row.costLabel = BandText(rowObject, "Cost", 1090, 180, 26, engine::TextAnchor::MiddleCenter);
  BandChoice(rowObject, row);
  return row;
}

void BandWarning(engine::Object& panel, ::MusiciansPopup& popup) {
  engine::Text& warning = KeyLabel(panel, "Warning", "musiciansPopup_description", 28,
                                   engine::TextAnchor::MiddleCenter, engine::Color(0.62f, 0.25f, 0.05f, 1));
  Place(warning.rectTransform(), Vec2(0.5f, 0), Vec2(0, 34), Vec2(1300, 56));
  popup.warningText = engine::Handle<engine::Text>(&warning);
}

void BuildMusiciansPopup(engine::Object&, ::MusiciansPopup& popup, engine::Object& panel) {
  Title(panel, "musiciansPopup_title");
  // The count is fixed here, so bandRenderers must have at least five places. Row i on screen is
  // entry i of the array.
  for (int i = 0; i < 5; ++i)
    popup.bandRenderers[static_cast<std::size_t>(i)] = engine::Handle<BandRenderer>(&BandRow(panel, i));
  BandWarning(panel, popup);
}

}  // namespace

namespace StaffScreenTemplates {

// The prefab is made on the first call and the same one is returned from then on, so callers may
// keep its address. Inside this namespace the plain name means this function, which is why the
// popup class is written with a leading `::`.
const engine::Prefab& StaffPopup() {
  static const engine::Prefab prefab{"StaffPopup",
                                     PopupTemplates::Framed<::StaffPopup>(Vec2(1500, 900), BuildStaffPopup)};
  return prefab;
}

const engine::Prefab& HirePopup() {
  // Four slots in a 4:3 window's width (1663 units).
  static const engine::Prefab prefab{"HirePopup",
                                     PopupTemplates::Framed<::HirePopup>(Vec2(1620, 960), BuildHirePopup)};
  return prefab;
}

const engine::Prefab& StaffInfoPopup() {
  static const engine::Prefab prefab{
      "StaffInfoPopup", PopupTemplates::Framed<::StaffInfoPopup>(Vec2(1520, 940), BuildStaffInfoPopup)};
  return prefab;
}

const engine::Prefab& MusiciansPopup() {
  static const engine::Prefab prefab{
      "MusiciansPopup", PopupTemplates::Framed<::MusiciansPopup>(Vec2(1600, 900), BuildMusiciansPopup)};
  return prefab;
}

const engine::Prefab& StaffCard() {
  // The card has no popup frame, so its builder is given directly instead of through
  // PopupTemplates::Framed and works on the root object itself. BuildCard sets the 300 by 94 size,
  // which users of the card may override after instantiating it.
  static const engine::Prefab prefab{"StaffCard", [](engine::Object& root) { BuildCard(root); }};
  return prefab;
}

}  // namespace StaffScreenTemplates
