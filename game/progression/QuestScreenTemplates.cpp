/*
 * Builds the quests screen and its reward rows in code: the builders create the objects, lay them
 * out in fixed units and store handles to the parts in the components that drive them later.
 * OpenQuestsPopup hands the registered template to the opener and then calls Setup, which relies
 * on those handles being filled. The popup itself receives pointers to the row and token templates
 * and instantiates them when it fills the strip or sends points flying. Sibling order matters,
 * because later children are drawn over earlier ones.
 */
#include "game/progression/QuestScreenTemplates.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"
#include "game/core/GameServices.h"
#include "game/progression/QuestItemRenderer.h"
#include "game/progression/QuestsPopup.h"
#include "game/ui/ClickBinding.h"
#include "game/ui/LocalizedLabel.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/PopupUtility.h"

namespace {

using engine::Vec2;
namespace ui = engine::UiControls;

constexpr float kRowWidth = 140;
constexpr float kRowHeight = 230;
// The strip and the task rows share this width: 50 on the left plus 1400 leaves 50 on the right of
// the 1500 wide panel.
constexpr float kStripWidth = 1400;
constexpr float kStripHeight = 360;

// Looked up on each call, so a builder uses the context installed at the time it runs. Throws when
// there is none, as nothing could be drawn without it.
engine::UiContext& Context() {
  engine::UiContext* context = GameServices::Current().ui;
  if (!context) throw std::logic_error("The quests screen needs the interface context (GameServices::ui)");
  return *context;
}

engine::RectTransform& Rect(engine::Object& o) {
  if (auto* r = o.GetComponent<engine::RectTransform>()) return *r;
  return o.AddComponent<engine::RectTransform>();
}

// Anchors and pivot share one point, so offset runs from that point of the parent to the same
// point of the element, and sizeDelta is the plain size because the anchors don't spread.
engine::RectTransform& Place(engine::RectTransform& r, Vec2 at, Vec2 offset, Vec2 size) {
  r.SetAnchors(at, at);
  r.set_pivot(at);
  r.set_sizeDelta(size);
  r.set_anchoredPosition(offset);
  return r;
}

// From the parent's top left corner, y growing downwards.
engine::RectTransform& TopLeft(engine::RectTransform& r, float x, float y, float w, float h) {
  return Place(r, Vec2(0, 1), Vec2(x, -y), Vec2(w, h));
}

// The text starts empty and is filled in later. It shrinks to fit its box, down to the smaller of
// kSmallestDenseText and size, so the minimum can't exceed the maximum for a small label. It takes
// no raycasts, so a click on it reaches the button beneath.
engine::Text& Label(engine::Object& parent, const char* name, int size, engine::TextAnchor alignment,
                    engine::Color color = ui::kInk) {
  engine::Text& text = ui::CreateText(Context(), parent, "", size, name);
  text.set_color(color);
  text.set_alignment(alignment);
  text.set_resizeTextForBestFit(true);
  text.set_resizeTextMinSize(std::min(ui::kSmallestDenseText, size));
  text.set_resizeTextMaxSize(size);
  text.set_raycastTarget(false);
  return text;
}

engine::Image& Picture(engine::Object& parent, const char* sprite, const char* name) {
  engine::Image& image = ui::CreateImage(Context(), parent, sprite, name);
  image.set_preserveAspect(true);
  image.set_raycastTarget(false);
  return image;
}

engine::Image& Inset(engine::Object& parent, const char* name, engine::Color color) {
  engine::Image& image = ui::CreateImage(Context(), parent, "ui/rounded", name);
  image.set_type(engine::Image::Type::Sliced);
  image.set_color(color);
  image.set_raycastTarget(false);
  return image;
}

const engine::Color kDarkWood(0.2f, 0.12f, 0.06f, 0.9f);

// ---- Reward rows ----

// The parts every reward row has; returns the container the kind puts its picture and title into.
engine::Object& RowBase(engine::Object& root, QuestItemRenderer& row) {
  // The pivot is at the top centre, so the x that Populate gives a row is its middle: the row
  // reaches 70 to either side of its place on the track.
  engine::RectTransform& rect = Rect(root);
  rect.SetAnchors(Vec2(0, 1), Vec2(0, 1));
  rect.set_pivot(Vec2(0.5f, 1));
  rect.set_sizeDelta(Vec2(kRowWidth, kRowHeight));
  row.rectTransform = engine::Handle<engine::RectTransform>(&rect);
  row.canvasGroup = engine::Handle<engine::CanvasGroup>(&root.AddComponent<engine::CanvasGroup>());

  engine::Object& container = root.runtime().CreateObject("Container", &root);
  Rect(container).Stretch();
  row.container = engine::Handle<engine::RectTransform>(&Rect(container));
  engine::Image& bg = Inset(container, "Background", engine::Color(0.45f, 0.3f, 0.16f, 1));
  bg.rectTransform().Stretch();
  row.bgImage = engine::Handle<engine::Image>(&bg);

  // From 184 down to 224, which leaves 6 below it in the 230 high row; the title above ends at
  // 182.
  engine::Text& points = Label(container, "PointsNeeded", 28, engine::TextAnchor::MiddleCenter, ui::kCream);
  TopLeft(points.rectTransform(), 6, kRowHeight - 46, kRowWidth - 12, 40);
  row.pointsNeededLabel = engine::Handle<engine::Text>(&points);
  return container;
}

// The whole row is the claim button, laid over the rest and shown only while the reward can be claimed.
void ClaimButton(engine::Object& container, QuestItemRenderer& row) {
  // The builders call this last, since a part added to the container afterwards would be drawn
  // over the button. Zero alpha hides the image but leaves it there to catch the clicks.
  engine::Button& button = ui::CreatePlainButton(Context(), container, "ClaimButton");
  button.GetComponent<engine::Image>()->set_color(engine::Color(1, 1, 1, 0));
  Rect(button.object()).Stretch();
  row.clickButton = engine::Handle<engine::Button>(&button);
  // The handle is looked up on each click, so a click that comes after the row is gone does
  // nothing.
  button.object().AddComponent<ClickBinding>(button, [self = engine::Handle<QuestItemRenderer>(&row)] {
    if (auto* r = self.get()) r->OnClicked();
  });
}

engine::Handle<engine::Text> Title(engine::Object& container) {
  engine::Text& title = Label(container, "Title", 22, engine::TextAnchor::MiddleCenter, ui::kCream);
  TopLeft(title.rectTransform(), 6, 116, kRowWidth - 12, 66);
  return engine::Handle<engine::Text>(&title);
}

engine::Handle<engine::Image> Icon(engine::Object& container, const char* name) {
  engine::Image& icon = Picture(container, "QuestPoint", name);
  TopLeft(icon.rectTransform(), 20, 10, kRowWidth - 40, 100);
  return engine::Handle<engine::Image>(&icon);
}

void BuildCoinRow(engine::Object& root) {
  auto& row = root.AddComponent<QuestItemCoinRenderer>();
  engine::Object& container = RowBase(root, row);
  TopLeft(Picture(container, "Coin", "CoinIcon").rectTransform(), 30, 16, 80, 80);
  engine::Text& coins = Label(container, "Coins", 30, engine::TextAnchor::MiddleCenter, ui::kGold);
  TopLeft(coins.rectTransform(), 6, 116, kRowWidth - 12, 66);
  row.coinLabel = engine::Handle<engine::Text>(&coins);
  ClaimButton(container, row);
}

// One builder for the three kinds that differ only in their component and in the handle that holds
// the picture. Field points to that member, so the icon ends up in foodIcon, propIcon or
// floorIcon.
template <class R, auto Field>
void BuildPictureRow(engine::Object& root, const char* iconName) {
  auto& row = root.AddComponent<R>();
  engine::Object& container = RowBase(root, row);
  row.*Field = Icon(container, iconName);
  row.titleLabel = Title(container);
  ClaimButton(container, row);
}

void BuildStaffRow(engine::Object& root) {
  auto& row = root.AddComponent<QuestItemStaffRenderer>();
  engine::Object& container = RowBase(root, row);
  engine::Object& slot = root.runtime().CreateObject("StaffPortrait", &container);
  TopLeft(Rect(slot), 4, 30, kRowWidth - 8, 60);
  row.staffPortrait = engine::Handle<engine::RectTransform>(&Rect(slot));
  row.titleLabel = Title(container);
  ClaimButton(container, row);
}

// Starts inactive so that it isn't seen before AnimatePoints has placed it and switched it on. Its
// anchors are the middle of the parent, so the positions of its flight count from there.
void BuildToken(engine::Object& root) {
  auto& image = root.AddComponent<engine::Image>();
  image.set_sprite(Context().sprite("QuestPoint"));
  image.set_preserveAspect(true);
  image.set_raycastTarget(false);
  Place(Rect(root), Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(56, 56));
  root.SetActive(false);
}

// ---- The screen ----

// One board task: its text, progress and points button, with the glow that sweeps a new row.
QuestTaskRenderer& TaskRow(engine::Object& panel, int i) {
  // Rows are 88 apart and 80 high, so the four start at 100, 188, 276 and 364, and the last ends
  // at 444, above the strip at 466.
  engine::Image& inset = Inset(panel, ("Task" + std::to_string(i)).c_str(), kDarkWood);
  TopLeft(inset.rectTransform(), 50, 100 + static_cast<float>(i) * 88, kStripWidth, 80);
  engine::Object& rowObject = inset.object();
  auto& row = rowObject.AddComponent<QuestTaskRenderer>();

  // The mask clips the glow to the row. The glow waits a full width to the left, at -1400, so it
  // can't be seen until DoNotSeenAnimation sweeps it across. It is created before the texts and
  // the button, which are therefore drawn over it.
  engine::Object& mask = panel.runtime().CreateObject("GlowMask", &rowObject);
  Rect(mask).Stretch();
  mask.AddComponent<engine::RectMask2D>();
  engine::Image& glow = ui::CreateImage(Context(), mask, "ui/highlight", "Glow");
  glow.set_type(engine::Image::Type::Sliced);
  glow.set_color(engine::Color(1, 0.9f, 0.55f, 0.35f));
  glow.set_raycastTarget(false);
  Place(glow.rectTransform(), Vec2(0.5f, 0.5f), Vec2(-kStripWidth, 0), Vec2(kStripWidth, 80));
  row.glowImage = engine::Handle<engine::RectTransform>(&glow.rectTransform());

  engine::Text& task = Label(rowObject, "TaskText", 28, engine::TextAnchor::MiddleLeft, engine::Color::white);
  TopLeft(task.rectTransform(), 24, 6, 900, 68);
  row.taskText = engine::Handle<engine::Text>(&task);
  engine::Text& progress = Label(rowObject, "ProgressText", 28, engine::TextAnchor::MiddleCenter, ui::kCream);
  TopLeft(progress.rectTransform(), 940, 6, 220, 68);
  row.progressText = engine::Handle<engine::Text>(&progress);

  engine::Button& button = ui::CreatePlainButton(Context(), rowObject, "PointButton");
  TopLeft(button.rectTransform(), 1190, 8, 190, 64);
  row.pointButton = engine::Handle<engine::Button>(&button);
  // The offsets are insets from the edges of the 190 wide button: the icon takes 12 to 70 and the
  // amount 70 to 180.
  Picture(button.object(), "QuestPoint", "Icon").rectTransform().Stretch(Vec2(12, 8), Vec2(-120, -8));
  engine::Text& amount =
      Label(button.object(), "PointsAmount", 30, engine::TextAnchor::MiddleCenter, ui::kInk);
  amount.rectTransform().Stretch(Vec2(70, 4), Vec2(-10, -4));
  row.pointsAmount = engine::Handle<engine::Text>(&amount);
  button.object().AddComponent<ClickBinding>(button, [self = engine::Handle<QuestTaskRenderer>(&row)] {
    if (auto* r = self.get()) r->OnQuestPointCollect();
  });
  return row;
}

// The strip scrolled sideways: the point bar, its marker and the reward rows.
void Strip(engine::Object& panel, ::QuestsPopup& popup) {
  engine::Object& viewport = panel.runtime().CreateObject("Scroll View", &panel);
  TopLeft(Rect(viewport), 50, 466, kStripWidth, kStripHeight);
  viewport.AddComponent<engine::RectMask2D>();
  engine::Image& viewportImage =
      Inset(viewport, "StripBackground", engine::Color(0.55f, 0.38f, 0.22f, 0.22f));
  viewportImage.rectTransform().Stretch();
  // Inset switches raycasts off; here they are needed, so that a drag begun between the rows still
  // hits something within the scroll view.
  viewportImage.set_raycastTarget(true);
  auto& scroll = viewport.AddComponent<engine::ScrollRect>();
  engine::Object& content = panel.runtime().CreateObject("Content", &viewport);
  // Only a starting width: Populate sets the one that fits the last reward.
  TopLeft(Rect(content), 0, 0, kStripWidth, kStripHeight);
  scroll.set_content(&Rect(content));
  scroll.set_viewport(&Rect(viewport));
  scroll.set_vertical(false);
  popup.scrollView = engine::Handle<engine::ScrollRect>(&scroll);
  popup.contentPanel = engine::Handle<engine::RectTransform>(&Rect(content));

  // Belongs to the panel, so it doesn't scroll with the content. Once it is linked, MoveScroll
  // sets the bar's value instead of the scroll position.
  engine::Scrollbar& bar = ui::CreateScrollbar(Context(), panel, false, "Scrollbar Horizontal");
  TopLeft(bar.rectTransform(), 50, 466 + kStripHeight + 6, kStripWidth, 24);
  scroll.set_horizontalScrollbar(&bar);

  engine::Image& track = Inset(content, "Bar", kDarkWood);
  engine::RectTransform& trackRect = track.rectTransform();
  // Anchored to both upper corners of the content, so the track grows with it. With the two
  // paddings taken off, its length is the last reward's points times OnePointWidth, which is also
  // the full length of the fill.
  trackRect.SetAnchors(Vec2(0, 1), Vec2(1, 1));
  trackRect.set_pivot(Vec2(0, 1));
  trackRect.set_offsetMin(Vec2(::QuestsPopup::LeftPadding, -64));
  trackRect.set_offsetMax(Vec2(-::QuestsPopup::RightPadding, -40));
  engine::Image& fill = Inset(track.object(), "BarFill", ui::kGold);
  Place(fill.rectTransform(), Vec2(0, 0.5f), Vec2(0, 0), Vec2(0, 24));
  popup.barFill = engine::Handle<engine::Image>(&fill);

  engine::Object& items = panel.runtime().CreateObject("Items", &content);
  // A point without size at the start of the track: rows inside it are placed by their points
  // alone, without the padding.
  TopLeft(Rect(items), ::QuestsPopup::LeftPadding, 0, 0, 0);
  popup.itemsParent = engine::Handle<engine::RectTransform>(&Rect(items));

  // Comes after the rows so that it is drawn over them. At -52 it is centred on the bar, which
  // runs from 40 to 64 below the top.
  engine::Image& marker = ui::CreateImage(Context(), content, "ui/rounded", "PointsMarker");
  marker.set_type(engine::Image::Type::Sliced);
  marker.set_color(ui::kCream);
  marker.set_raycastTarget(false);
  engine::RectTransform& markerRect = marker.rectTransform();
  markerRect.SetAnchors(Vec2(0, 1), Vec2(0, 1));
  markerRect.set_pivot(Vec2(0.5f, 0.5f));
  markerRect.set_sizeDelta(Vec2(110, 44));
  markerRect.set_anchoredPosition(Vec2(::QuestsPopup::LeftPadding, -52));
  popup.pointsParent = engine::Handle<engine::RectTransform>(&markerRect);
  engine::Text& points = Label(marker.object(), "Points", 28, engine::TextAnchor::MiddleCenter);
  points.rectTransform().Stretch(Vec2(6, 2), Vec2(-6, -2));
  popup.pointsLabel = engine::Handle<engine::Text>(&points);
}

void BuildQuestsPopup(engine::Object&, ::QuestsPopup& popup, engine::Object& panel) {
  engine::Text& title = Label(panel, "Title", 46, engine::TextAnchor::MiddleCenter);
  title.object().AddComponent<LocalizedLabel>("questsPopup_title");
  Place(title.rectTransform(), Vec2(0.5f, 1), Vec2(0, -28), Vec2(700, 64));
  for (int i = 0; i < 4; ++i)
    popup.questTaskRenderers[static_cast<std::size_t>(i)] =
        engine::Handle<QuestTaskRenderer>(&TaskRow(panel, i));
  Strip(panel, popup);
  // The popup keeps bare pointers. They stay good because each template is a static that lives
  // until the program ends.
  popup.itemCoinPrefab = &QuestScreenTemplates::CoinRow();
  popup.itemFoodRenderer = &QuestScreenTemplates::FoodRow();
  popup.itemPropRenderer = &QuestScreenTemplates::PropRow();
  popup.itemFloorTileRenderer = &QuestScreenTemplates::TileRow();
  popup.itemStaffRenderer = &QuestScreenTemplates::StaffRow();
  popup.questPointPrefab = &QuestScreenTemplates::QuestPointToken();
  // Over everything else, so that the tokens fly above the rows and the bar.
  engine::Object& tokens = panel.runtime().CreateObject("Tokens", &panel);
  Rect(tokens).Stretch();
  popup.animationPanel = engine::Handle<engine::RectTransform>(&Rect(tokens));
}

}  // namespace

namespace QuestScreenTemplates {

// In this namespace QuestsPopup is this function, so the popup's class has to be written
// ::QuestsPopup.
const engine::Prefab& QuestsPopup() {
  return PopupTemplates::Register<::QuestsPopup>(PopupTemplates::QuestsPopup(), Vec2(1500, 900),
                                                 BuildQuestsPopup);
}

// Made on the first call; later calls return the same object, so its address can be kept.
const engine::Prefab& CoinRow() {
  static const engine::Prefab prefab{"QuestItemCoin", BuildCoinRow};
  return prefab;
}
const engine::Prefab& FoodRow() {
  static const engine::Prefab prefab{
      "QuestItemFood", [](engine::Object& root) {
        BuildPictureRow<QuestItemFoodRenderer, &QuestItemFoodRenderer::foodIcon>(root, "FoodIcon");
      }};
  return prefab;
}
const engine::Prefab& PropRow() {
  static const engine::Prefab prefab{
      "QuestItemProp", [](engine::Object& root) {
        BuildPictureRow<QuestItemPropRenderer, &QuestItemPropRenderer::propIcon>(root, "PropIcon");
      }};
  return prefab;
}
const engine::Prefab& TileRow() {
  static const engine::Prefab prefab{
      "QuestItemTile", [](engine::Object& root) {
        BuildPictureRow<QuestItemTileRenderer, &QuestItemTileRenderer::floorIcon>(root, "FloorIcon");
      }};
  return prefab;
}
const engine::Prefab& StaffRow() {
  static const engine::Prefab prefab{"QuestItemStaff", BuildStaffRow};
  return prefab;
}
const engine::Prefab& QuestPointToken() {
  static const engine::Prefab prefab{"QuestPoint", BuildToken};
  return prefab;
}

}  // namespace QuestScreenTemplates

// Returns null when there is no opener, when it opens nothing or when what it opens isn't a quests
// popup; Setup is then skipped. Otherwise the screen comes back already set up.
Popup* PopupUtility::OpenQuestsPopup(IQuestsScene* tavernController) {
  PopupOpener* opener = PopupOpener::I;
  auto* popup =
      opener ? dynamic_cast<::QuestsPopup*>(opener->OpenPopup(QuestScreenTemplates::QuestsPopup())) : nullptr;
  if (popup) popup->Setup(tavernController);
  return popup;
}
