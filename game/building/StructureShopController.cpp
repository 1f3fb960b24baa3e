/*
 * Builds and runs a shop panel with three tabs (structures, wall paints, floor coverings) whose
 * items put the wall editor into a mode. CreatePanel makes the widgets and the item template but
 * leaves the lists empty; Init fills them and must come after it. A click runs from the item's
 * OnClick, which filters it during the tutorial, to the shop's OnPropSelected, which moves the
 * selection and runs the item's action on the editor. The selected item and the editor's mode
 * belong together, and StopSelectedPropAnimation resets both.
 */
#include "game/building/StructureShopController.h"

#include <string>

#include "engine/core/EnumInfo.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"
#include "game/core/Economy.h"
#include "game/core/QuestsModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/ui/ClickBinding.h"
#include "game/ui/LocalizedLabel.h"
#include "game/ui/SoundManager.h"

namespace {

using engine::Object;
using engine::Vec2;
using Mode = WallEditorController::Mode;
using TavernData::FloorType;
using TavernData::StructureType;
using TavernData::WallType;

// Height of one row of two items including the gap below it; FitContent multiplies it by the
// number of rows.
constexpr int kBuildingRowHeight = 90;
constexpr int kPaintRowHeight = 85;
constexpr Vec2 kItemSize(190, 82);

// Can be called again on the same object, as StructureTabList does for the viewport: the existing
// component is returned.
engine::RectTransform& Rect(Object& o) {
  if (auto* r = o.GetComponent<engine::RectTransform>()) return *r;
  return o.AddComponent<engine::RectTransform>();
}

// The catalogue colours of the tab labels, with readable stand-ins before the catalogue is read.
engine::Color TabColor(bool isShown) {
  const VisualSettings* catalogue = VisualSettings::I();
  if (!catalogue) return isShown ? engine::UiControls::kGold : engine::UiControls::kCream;
  return isShown ? catalogue->BuyGoldColor : catalogue->BoboGray;
}

}  // namespace

// ---- Item -----------------------------------------------------------------------------------------

void StructureItemRenderer::Init(Mode itemMode, std::string_view iconSprite, const engine::Color& iconColor,
                                 SelectionCallback onSelected, Action itemAction, int price,
                                 const std::string& nameKey) {
  mode = itemMode;
  onSelected_ = std::move(onSelected);
  action_ = std::move(itemAction);
  if (engine::Image* image = icon.get()) {
    if (!iconSprite.empty()) {
      // The sprite lookup needs uiContext, which BuildStructureItem sets before Init runs. An
      // empty sprite name, as the paints pass, leaves the image as the template made it and just
      // tints it.
      if (uiContext) image->set_sprite(uiContext->sprite(iconSprite));
    }
    image->set_color(iconColor);
  }
  if (engine::Text* label = priceLabel.get()) {
    // A price of 0 leaves the label empty, so the delete, door, window, paint and floor items show
    // none.
    label->set_text(price > 0 ? std::to_string(price) + "<sprite index=0>" : std::string());
    // Without a price the name has the item's whole height.
    if (engine::Text* name = nameLabel.get()) {
      name->rectTransform().Stretch(Vec2(80, price > 0 ? 38 : 4), Vec2(-10, -4));
    }
  }
  if (engine::Text* name = nameLabel.get()) {
    // A label that is already localized gets the new key, so running Init again does not add a
    // second LocalizedLabel to the same text.
    if (auto* localized = name->object().GetComponent<LocalizedLabel>()) {
      localized->key = nameKey;
      localized->Refresh();
    } else {
      name->object().AddComponent<LocalizedLabel>(nameKey);
    }
  }
  // Items start unselected; OnPropSelected shows the frame.
  if (engine::Image* frame = FrameImage.get()) frame->object().SetActive(false);
}

void StructureItemRenderer::OnClick() {
  // The tutorial model must exist before a click arrives, as it is used without a null check here
  // and in the shop.
  const TutorialModel& tutorial = *TutorialModel::I();
  if (!tutorial.IsFinished) {
    using Step = TutorialModel::Step;
    // The mode is compared, not the structure, so in the BuildWall step the arches and fences
    // react like the plain wall. Deleting, paints and floors stay dead until the tutorial is
    // finished.
    const bool reacts = (tutorial.CurrentStep == Step::BuildWall && mode == Mode::WallsAdd) ||
                        (tutorial.CurrentStep == Step::BuildDoor && mode == Mode::Doors) ||
                        (tutorial.CurrentStep == Step::BuildWindow && mode == Mode::Windows);
    if (!reacts) return;
  }
  // The action is handed over rather than run, because the shop may treat the click as a
  // deselection.
  if (onSelected_) onSelected_(*this, action_);
}

// ---- Shop -----------------------------------------------------------------------------------------

StructureItemRenderer& StructureShopController::MakeItem(int tab, Mode mode, const std::string& iconSprite,
                                                         const engine::Color& iconColor,
                                                         StructureItemRenderer::Action action, int price,
                                                         const std::string& nameKey) {
  engine::RectTransform* content = tabContents[static_cast<std::size_t>(tab)].get();
  Object& o = runtime().Instantiate(itemTemplate, content ? &content->object() : nullptr);
  // Puts the item flat in the list's plane at its natural scale; x and y are left to the grid.
  engine::Vec3 local = o.transform().localPosition();
  local.z = 0.0f;
  o.transform().set_localPosition(local);
  o.transform().set_localScale(engine::Vec3(1.0f));
  auto* item = o.GetComponent<StructureItemRenderer>();
  // An item added here has no icon or labels, and Init skips what is missing.
  if (!item) item = &o.AddComponent<StructureItemRenderer>();
  // The callback holds the shop by pointer, so the shop must outlive its items.
  item->Init(
      mode, iconSprite, iconColor,
      [this](StructureItemRenderer& chosen, const StructureItemRenderer::Action& act) {
        OnPropSelected(chosen, act);
      },
      std::move(action), price, nameKey);
  return *item;
}

void StructureShopController::FitContent(int tab, int rowHeight) {
  engine::RectTransform* content = tabContents[static_cast<std::size_t>(tab)].get();
  if (!content) return;
  const int n = static_cast<int>(content->transform().children().size());
  // Rounds up to whole rows: 11 items give (11 + 1) / 2 = 6 rows, so 540 units at 90 a row. That
  // is exactly six cells of 82, five gaps of 8 and the grid's padding of 4 above and below. The
  // width is kept.
  content->set_sizeDelta(Vec2(content->sizeDelta().x, static_cast<float>((n + 1) / 2 * rowHeight)));
}

void StructureShopController::ClearList(int tab) {
  engine::RectTransform* content = tabContents[static_cast<std::size_t>(tab)].get();
  if (!content) return;
  // The selection must be dropped before its item is destroyed below; a selection in another tab
  // stays.
  if (selectedItem && &selectedItem->object().transform().parent()->object() == &content->object()) {
    selectedItem = nullptr;
  }
  // Collected first, since destroying a child changes the list being walked.
  std::vector<Object*> children;
  for (engine::Transform* child : content->transform().children())
    children.push_back(&child->object());
  // Destroyed at once, so that FitContent, which counts the children after the refill, does not
  // count the old items as well.
  for (Object* child : children)
    runtime().DestroyImmediate(*child);
}

void StructureShopController::FillBuildingList() {
  // The icon also names the item's text key, while kind is what the editor receives. They differ
  // for doors and windows, where the mode says enough and kind stays None.
  struct Row {
    StructureType icon;
    Mode mode;
    StructureType kind;
    bool hasPrice;
  };
  // The order matters: BuildWallButton, BuildDoorButton and BuildWindowButton find their items at
  // positions 1, 2 and 3, so new rows belong after the window.
  static constexpr Row rows[] = {
      {StructureType::None, Mode::WallsDelete, StructureType::None, false},
      {StructureType::Wall, Mode::WallsAdd, StructureType::Wall, true},
      {StructureType::Door, Mode::Doors, StructureType::None, false},
      {StructureType::Window, Mode::Windows, StructureType::None, false},
      {StructureType::ShortWall, Mode::WallsAdd, StructureType::ShortWall, true},
      {StructureType::ShortWallShortPillar, Mode::WallsAdd, StructureType::ShortWallShortPillar, true},
      {StructureType::Arch, Mode::WallsAdd, StructureType::Arch, true},
      {StructureType::ArchFence, Mode::WallsAdd, StructureType::ArchFence, true},
      {StructureType::Mesh, Mode::WallsAdd, StructureType::Mesh, true},
      {StructureType::FenceWooden, Mode::WallsAdd, StructureType::FenceWooden, true},
      {StructureType::FenceNice, Mode::WallsAdd, StructureType::FenceNice, true},
  };
  for (const Row& row : rows) {
    // Read while filling, so a shown price stays as it is until the list is filled again.
    const int price = row.hasPrice ? Economy::GetWallCost(row.kind) : 0;
    // The text key ends in the icon's enum name, except for the first row: its icon None becomes
    // structureShop_buildDelete.
    MakeItem(
        0, row.mode, VisualSettings::GetStructureIcon(row.icon), engine::Color::white,
        [this, row] {
          if (WallEditorController* editor = wallEditor.get()) editor->SelectMode(row.mode, row.kind);
        },
        price,
        std::string("structureShop_build") +
            (row.icon == StructureType::None ? std::string("Delete") : engine::EnumName(row.icon)));
  }
  FitContent(0, kBuildingRowHeight);
}

void StructureShopController::FillPaintList() {
  // PaintOrder and paintIcons are read side by side, so a paint added to one needs its colour at
  // the same position in the other. CreatePanel sets the colours, which is why it has to run
  // first.
  for (std::size_t i = 0; i < PaintOrder.size(); ++i) {
    const WallType paint = PaintOrder[i];
    MakeItem(
        1, Mode::WallPaint, "", paintIcons[i],
        [this, paint] {
          if (WallEditorController* editor = wallEditor.get()) {
            editor->SelectMode(Mode::WallPaint, StructureType::None);
            editor->SelectWallType(paint);
          }
        },
        0, "structureShop_paint" + engine::EnumName(paint));
  }
  FitContent(1, kPaintRowHeight);
}

void StructureShopController::FillCoveringList() {
  std::vector<FloorType> coverings = {FloorType::None, FloorType::Wood, FloorType::StoneSmall,
                                      FloorType::StoneBig, FloorType::BlackWhite};
  // Quest rewards add up to two more coverings at the end; without a quest model the list keeps
  // its five basic ones.
  if (const QuestsModel* quests = QuestsModel::I()) {
    if (quests->IsClaimed(QuestsData::QuestRewardId::FloorTile1)) coverings.push_back(FloorType::Stone2);
    if (quests->IsClaimed(QuestsData::QuestRewardId::FloorTile2)) coverings.push_back(FloorType::Boards);
  }
  for (FloorType covering : coverings) {
    MakeItem(
        2, Mode::FloorAdd, VisualSettings::GetFloorTileIcon(covering), engine::Color::white,
        [this, covering] {
          if (WallEditorController* editor = wallEditor.get()) {
            editor->SelectMode(Mode::FloorAdd, StructureType::None);
            editor->SelectFloorType(covering);
          }
        },
        0, "structureShop_floor" + engine::EnumName(covering));
  }
  FitContent(2, kBuildingRowHeight);
}

// Can be run again, because the lists are cleared before they are filled. The tab is set directly,
// since SelectTab refuses while the tutorial runs and plays a click sound. The final
// HandleTabChange shows the first tab and resets the selection and the editor's mode.
void StructureShopController::Init() {
  TabSelected = 0;
  for (int tab = 0; tab < 3; ++tab)
    ClearList(tab);
  FillBuildingList();
  FillPaintList();
  FillCoveringList();
  HandleTabChange();
}

// Rebuilds the floor tab alone, the one list that depends on claimed quest rewards, so a covering
// earned since the last filling appears.
void StructureShopController::OnOpen() {
  ClearList(2);
  FillCoveringList();
}

void StructureShopController::SelectTab(int tab) {
  // Until the tutorial is finished the shop stays on its current tab, after Init the first, which
  // holds the wall, door and window items the steps ask for.
  if (!TutorialModel::I()->IsFinished) return;
  TabSelected = tab;
  HandleTabChange();
  SoundManager::PlayButtonClick();
}

void StructureShopController::HandleTabChange() {
  for (int tab = 0; tab < 3; ++tab) {
    const bool shown = tab == TabSelected;
    if (Object* list = tabLists[static_cast<std::size_t>(tab)].get()) list->SetActive(shown);
    if (engine::Text* label = tabLabels[static_cast<std::size_t>(tab)].get())
      label->set_color(TabColor(shown));
  }
  // Any tab change ends the selection, so the editor does not keep working with an item that is
  // now hidden. Clicking the tab already shown has the same effect.
  StopSelectedPropAnimation();
}

// Does more than hide the frame: it also forgets the selected item and puts the editor back to
// Mode::None. The frame is reached through selectedItem, so it has to be hidden before that is
// cleared.
void StructureShopController::StopSelectedPropAnimation() {
  if (selectedItem) {
    if (engine::Image* frame = selectedItem->FrameImage.get()) frame->object().SetActive(false);
  }
  selectedItem = nullptr;
  if (WallEditorController* editor = wallEditor.get()) editor->SelectMode(Mode::None, StructureType::None);
}

// A click on a new item selects it and runs its action; a second click on the same item deselects
// it. During the tutorial the second click does nothing, so the mode a step needs cannot be
// switched off by accident.
void StructureShopController::OnPropSelected(StructureItemRenderer& item,
                                             const StructureItemRenderer::Action& action) {
  if (selectedItem != &item) {
    // Must come before the action: it sets the editor to Mode::None, which would otherwise undo
    // the mode the action has just chosen.
    StopSelectedPropAnimation();
    selectedItem = &item;
    if (engine::Image* frame = item.FrameImage.get()) frame->object().SetActive(true);
    if (action) action();
  } else if (TutorialModel::I()->IsFinished) {
    StopSelectedPropAnimation();
  }
}

// Returns the items in the order they were filled in. A tab outside 0 to 2 or one without content
// gives an empty list.
std::vector<StructureItemRenderer*> StructureShopController::Items(int tab) const {
  std::vector<StructureItemRenderer*> items;
  if (tab < 0 || tab > 2) return items;
  if (engine::RectTransform* content = tabContents[static_cast<std::size_t>(tab)].get()) {
    for (engine::Transform* child : content->transform().children()) {
      if (auto* item = child->object().GetComponent<StructureItemRenderer>()) items.push_back(item);
    }
  }
  return items;
}

// Position 1 is the plain wall in FillBuildingList, after the delete item. This and the two
// methods below return null while the list is too short, as before Init.
engine::RectTransform* StructureShopController::BuildWallButton() const {
  const auto items = Items(0);
  return items.size() > 1 ? items[1]->RectTransform.get() : nullptr;
}

engine::RectTransform* StructureShopController::BuildDoorButton() const {
  const auto items = Items(0);
  return items.size() > 2 ? items[2]->RectTransform.get() : nullptr;
}

engine::RectTransform* StructureShopController::BuildWindowButton() const {
  const auto items = Items(0);
  return items.size() > 3 ? items[3]->RectTransform.get() : nullptr;
}

// ---- The panel ------------------------------------------------------------------------------------

namespace {

void StructureTabButton(engine::UiContext& ui, Object& panel, StructureShopController& shop, int tab) {
  static constexpr const char* tabKeys[] = {"structureShop_tabBuild", "structureShop_tabWallTexture",
                                            "structureShop_tabFloorTexture"};
  engine::Button& button =
      engine::UiControls::CreateButton(ui, panel, "", std::string("Tab") + std::to_string(tab));
  // Tabs stand 136 apart, 128 wide with a gap of 8. The last starts at 18 + 2 * 136 = 290 and ends
  // at 418, within the panel's width of 440; a fourth would not fit.
  engine::RectTransform& r = button.rectTransform();
  r.Place(Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(128, 56),
          Vec2(18.0f + 136.0f * static_cast<float>(tab), -18));
  // The button is created with an empty text; its label gets the words from the key, and the font
  // shrinks to 12 at the least for long translations.
  if (engine::Text* label = button.GetComponentInChildren<engine::Text>(true)) {
    label->object().AddComponent<LocalizedLabel>(tabKeys[tab]);
    label->set_resizeTextForBestFit(true);
    label->set_resizeTextMinSize(12);
    shop.tabLabels[static_cast<std::size_t>(tab)] = label;
  }
  // The shop is a component of the panel that holds this button, so the captured reference lasts
  // as long as the button does.
  button.object().AddComponent<ClickBinding>(button, [&shop, tab] { shop.SelectTab(tab); });
}

// A tab's list: a clipped viewport whose content grows by rows of two items.
void StructureTabList(Object& panel, StructureShopController& shop, int tab) {
  engine::Runtime& rt = panel.runtime();
  Object& list = rt.CreateObject(std::string("List") + std::to_string(tab), &panel);
  engine::RectTransform& listRect = Rect(list);
  // The top inset of 86 clears the tab buttons, which end 18 + 56 = 74 below the panel's top edge.
  listRect.Stretch(Vec2(14, 14), Vec2(-14, -86));
  auto& scroll = list.AddComponent<engine::ScrollRect>();
  Object& viewport = rt.CreateObject("Viewport", &list);
  Rect(viewport).Stretch();
  viewport.AddComponent<engine::RectMask2D>();
  viewport.AddComponent<engine::Image>().set_color(engine::Color(1, 1, 1, 0));
  Object& content = rt.CreateObject("Content", &viewport);
  engine::RectTransform& contentRect = Rect(content);
  // Anchored and pivoted at the top edge, so that when FitContent sets the height the content
  // grows downwards and the first row stays in place. A width delta of 0 means as wide as the
  // viewport.
  contentRect.SetAnchors(Vec2(0, 1), Vec2(1, 1));
  contentRect.set_pivot(Vec2(0.5f, 1));
  contentRect.set_sizeDelta(Vec2(0, 0));
  auto& grid = content.AddComponent<engine::GridLayoutGroup>();
  grid.set_cellSize(kItemSize);
  // The vertical gap is 90 - 82 = 8, which makes one row as high as kBuildingRowHeight.
  grid.set_spacing(Vec2(12, static_cast<float>(kBuildingRowHeight) - kItemSize.y));
  grid.set_constraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
  // Two columns need 2 * 190 + 12 + 12 = 404 units with gap and padding; the list has 440 - 28 =
  // 412.
  grid.set_constraintCount(2);
  grid.set_padding(engine::RectOffset{6, 6, 4, 4});
  scroll.set_content(&contentRect);
  scroll.set_viewport(&Rect(viewport));
  scroll.set_horizontal(false);
  shop.tabLists[static_cast<std::size_t>(tab)] = &list;
  shop.tabContents[static_cast<std::size_t>(tab)] = &contentRect;
}

// ---- One item of a list: an icon plaque with its name and price, and the frame of the chosen one ----

void ItemIcon(engine::UiContext& ui, Object& button, StructureItemRenderer& item) {
  engine::Image& icon = engine::UiControls::CreateImage(ui, button, "", "Icon");
  // Icon, texts and frame take no pointer hits, so a click anywhere on the item reaches the
  // button.
  icon.set_raycastTarget(false);
  icon.set_preserveAspect(true);
  // The icon ends at 14 + 60 = 74, just before the name and price, which start at 80.
  icon.rectTransform().Place(Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(60, 60), Vec2(14, 0));
  item.icon = &icon;
}

void ItemNameAndPrice(engine::UiContext& ui, Object& button, StructureItemRenderer& item) {
  engine::Text& name = engine::UiControls::CreateText(ui, button, "", 22, "Name");
  name.set_raycastTarget(false);
  name.set_color(engine::UiControls::kCream);
  name.set_alignment(engine::TextAnchor::MiddleLeft);
  name.set_resizeTextForBestFit(true);
  name.set_resizeTextMinSize(12);
  name.set_resizeTextMaxSize(22);
  // The layout for an item with a price; Init sets it again once the price is known.
  name.rectTransform().Stretch(Vec2(80, 38), Vec2(-10, -4));
  item.nameLabel = &name;
  engine::Text& price = engine::UiControls::CreateText(ui, button, "", 24, "Price");
  price.set_raycastTarget(false);
  price.set_color(engine::UiControls::kCream);
  price.set_alignment(engine::TextAnchor::MiddleRight);
  price.rectTransform().Stretch(Vec2(80, 4), Vec2(-16, -42));
  item.priceLabel = &price;
}

void ItemFrame(engine::UiContext& ui, Object& root, StructureItemRenderer& item) {
  engine::Image& frame = engine::UiControls::CreateImage(ui, root, "ui/highlight", "Frame");
  frame.set_raycastTarget(false);
  frame.set_type(engine::Image::Type::Sliced);
  // Reaches 4 units beyond the item on all sides.
  frame.rectTransform().Stretch(Vec2(-4, -4), Vec2(4, 4));
  item.FrameImage = &frame;
}

// Builds one item from an empty root and fills in the parts that Init later writes to, so it must
// have run before Init does.
void BuildStructureItem(engine::UiContext& ui, Object& root) {
  engine::RectTransform& r = Rect(root);
  r.set_sizeDelta(kItemSize);
  engine::Button& button = engine::UiControls::CreatePlainButton(ui, root, "Button");
  button.rectTransform().Stretch();
  auto& item = root.AddComponent<StructureItemRenderer>();
  item.uiContext = &ui;
  item.RectTransform = &r;
  ItemIcon(ui, button.object(), item);
  ItemNameAndPrice(ui, button.object(), item);
  ItemFrame(ui, root, item);
  root.AddComponent<ClickBinding>(button, [&item] { item.OnClick(); });
}

}  // namespace

// The shop component is added before the tabs, because building them stores their labels, lists
// and contents in it. The panel comes back hidden and with empty lists. The context and the editor
// are kept, not owned.
StructureShopController& StructureShopController::CreatePanel(engine::UiContext& ui, Object& canvas,
                                                              WallEditorController& editor) {
  engine::Image& panel = engine::UiControls::CreatePanel(ui, canvas, "StructureShop");
  engine::RectTransform& panelRect = panel.rectTransform();
  // Tied to the canvas's right edge and stretched over its height, so the negative height means
  // 260 less than the canvas: 820 on one 1080 high, with equal margins above and below.
  panelRect.Place(Vec2(1, 0), Vec2(1, 1), Vec2(1, 0.5f), Vec2(440, -260), Vec2(-16, 0));
  auto& shop = panel.object().AddComponent<StructureShopController>();
  shop.wallEditor = &editor;
  shop.ShopRectTransform = &panelRect;
  for (int tab = 0; tab < 3; ++tab) {
    StructureTabButton(ui, panel.object(), shop, tab);
    StructureTabList(panel.object(), shop, tab);
  }

  // The paints as swatches in the colour of their plaster.
  shop.paintIcons = {engine::Color(0.93f, 0.89f, 0.82f), engine::Color(0.64f, 0.42f, 0.23f),
                     engine::Color(0.43f, 0.41f, 0.39f), engine::Color(0.72f, 0.54f, 0.35f),
                     engine::Color(0.85f, 0.81f, 0.72f), engine::Color(0.91f, 0.78f, 0.45f)};

  engine::UiContext* context = &ui;
  shop.itemTemplate.name = "StructureItem";
  // Kept for the later Instantiate calls, so the context must live as long as the shop makes
  // items.
  shop.itemTemplate.build = [context](Object& root) { BuildStructureItem(*context, root); };
  panel.object().SetActive(false);
  return shop;
}
