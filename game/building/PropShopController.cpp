/*
 * Fills the prop shop's panel from the catalogue in VisualSettings and starts the placing preview
 * for the item the player picks. Create lays out the panel, its tabs and one scroll list per tab,
 * and the lists get their items later, when OnOpen or an items query needs them. A click on an
 * item goes through its PropItemRenderer to OnPropSelected, which checks the tutorial, the lock
 * and the money before asking the tavern scene for a preview. Items keep pointers into the
 * catalogue, so its entry lists must not be reallocated while items exist. One selection is shared
 * by all tabs, and changing tabs drops it together with its preview.
 */
#include "game/building/PropShopController.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/io/Format.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"
#include "game/building/ITavernScene.h"
#include "game/core/AllSavableModels.h"
#include "game/core/GameDate.h"
#include "game/core/LocalizationModel.h"
#include "game/core/QuestsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TutorialModel.h"
#include "game/ui/ClickBinding.h"
#include "game/ui/LocalizedLabel.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SoundManager.h"

using engine::Vec2;
using PropInfo = VisualSettings::PropInfo;
using PropType = TavernData::PropType;

namespace {

// Indexed by tab number, so the order must match the cases in PropList, ScrollView and
// EntriesOfTab: 0 is tables, 4 special, 5 kitchen, 6 carpets.
constexpr std::array<const char*, PropShopController::TabCount> kTabKeys = {
    "propShop_tabTables",  "propShop_tabSeats",   "propShop_tabDecorations", "propShop_tabLights",
    "propShop_tabSpecial", "propShop_tabKitchen", "propShop_tabCarpets"};

// The zero sizeDelta makes the text fill exactly the box between the two anchors, given as
// fractions of the parent, so the columns scale with the item. It takes no raycasts, so a click on
// the text still reaches the item's button.
engine::Text& ItemText(engine::UiContext& ui, engine::Object& parent, const char* name, int size, Vec2 min,
                       Vec2 max, engine::TextAnchor anchor) {
  engine::Text& text = engine::UiControls::CreateText(ui, parent, "", size, name);
  text.set_color(engine::UiControls::kInk);
  text.set_alignment(anchor);
  text.set_raycastTarget(false);
  text.rectTransform().SetAnchors(min, max);
  text.rectTransform().set_sizeDelta(Vec2(0, 0));
  return text;
}

// Prints a count of tenths using integers only, so the decimal point does not depend on the
// locale: 21 gives "2.1" and 30 gives "3.0".
std::string OneDecimal(int tenths) {
  return std::to_string(tenths / 10) + "." + std::to_string(std::abs(tenths % 10));
}

}  // namespace

// ---- PropItemRenderer ---------------------------------------------------------------------------

std::string PropItemRenderer::TitleText(const PropInfo& info) {
  // The two suffixes are independent, so an entry that meets both conditions gets both, the people
  // count first.
  std::string title = info.Name();
  if (info.HasNumberOfPeople) title += " " + std::to_string(info.NumberOfPeople) + "<sprite index=1>";
  if (info.PropType == PropType::Decoration || info.PropType == PropType::Curtain) {
    // For decorations and curtains NumberOfPeople feeds a figure worth 0.7 per unit, worked out in
    // tenths: 3 gives 21 tenths, shown as "2.1".
    const int tenths = engine::Mathf::RoundToInt(7.0f * static_cast<float>(info.NumberOfPeople));
    title += " " + OneDecimal(tenths) + "<sprite index=4>";
  }
  return title;
}

// A price of zero or below reads as the localized word for free, which is why the language handler
// in Init has to set this text again.
std::string PropItemRenderer::PriceText(const PropInfo& info) {
  if (info.Price <= 0) return LocalizationModel::GetText("propShop_free");
  return std::to_string(info.Price) + "<sprite index=0>";
}

// Gives owned over allowed, such as "2/5". The text is empty without a tavern, for a locked entry,
// and when the limit is -1, which stands for no limit here.
std::string PropItemRenderer::QuantityText(const PropInfo& info) {
  if (!TavernModel::I()) return "";
  const TavernModel& tavern = *TavernModel::I();
  const int limit = tavern.GetMaximumQuantityForPrefabId(info.PrefabId);
  if (info.IsLocked() || limit == -1) return "";
  return std::to_string(tavern.GetCountForPrefabId(info.PrefabId)) + "/" + std::to_string(limit);
}

// Binds the item to one catalogue entry and fills its labels. The entry is kept by address, so it
// must outlive the item. Each part is checked before use, so an item built without some of them
// still works, but parts have to be assigned before this call to be filled.
void PropItemRenderer::Init(const PropInfo& info, BuyCallback callback) {
  propInfo = &info;
  onBuyCallback = std::move(callback);
  // Emptied before subscribing again, so a repeated Init does not pile up handlers for the same
  // events.
  subscriptions_.clear();
  if (TavernModel* tavern = TavernModel::I())
    subscriptions_.push_back(tavern->OnMoneyChanged.Subscribe([this] { OnMoneyChanged(); }));
  if (TechTreeModel* research = TechTreeModel::I()) {
    subscriptions_.push_back(research->OnResearchDone.Subscribe(
        [this](TechTreeModel::TechTreeResearchType, bool, bool) { OnResearchDone(); }));
  }
  if (LocalizationModel* texts = LocalizationModel::I()) {
    // Only the title and the price can hold translated words; the other labels are figures and
    // sprites and stay as they are.
    subscriptions_.push_back(texts->OnLanguageChanged.Subscribe([this] {
      if (title && propInfo) title->set_text(TitleText(*propInfo));
      if (priceText && propInfo) priceText->set_text(PriceText(*propInfo));
    }));
  }
  if (dimensions) dimensions->set_text(std::to_string(info.Width) + "x" + std::to_string(info.Height));
  if (title) title->set_text(TitleText(info));
  if (priceText) priceText->set_text(PriceText(info));
  if (infoButton) infoButton->object().SetActive(info.PropType == PropType::AutoRefillBarrel);
  if (qualityLabel) {
    qualityLabel->set_text(info.Quality > 0 ? "+" + std::to_string(info.Quality) + "<sprite index=6>" : "");
  }
  if (colorPaletteIcon) colorPaletteIcon->object().SetActive(info.DefaultColor != FurnitureColor::None);
  Refresh();
}

// Updates what changes while the shop is open: the price colour, the lock and the owned count. It
// does nothing before Init has set the entry or while there is no tavern.
void PropItemRenderer::Refresh() {
  if (!propInfo || !TavernModel::I()) return;
  const VisualSettings& catalogue = *VisualSettings::I();
  if (priceText) {
    // Having exactly the price counts as affordable: with 50 coins a price of 50 is gold and 51 is
    // red. OnPropSelected draws the line at the same place.
    priceText->set_color(TavernModel::I()->GetMoney() < propInfo->Price ? catalogue.Red
                                                                        : catalogue.BuyGoldColor);
    priceText->object().SetActive(true);
  }
  if (lockImage) lockImage->object().SetActive(propInfo->IsLocked());
  if (quantityText) quantityText->set_text(QuantityText(*propInfo));
}

// The item decides nothing itself; it hands its entry and itself to the callback, so the shop can
// tell a second click on the same item from a click on another.
void PropItemRenderer::OnSelectClick() {
  if (onBuyCallback && propInfo) onBuyCallback(*propInfo, *this);
}

// Raises a global flag that UpOnclick lowers again. OnPropSelected raises the same flag when a
// preview starts, so the two uses affect each other.
void PropItemRenderer::DownOnclick() {
  GameDate::IsChose = true;
}

void PropItemRenderer::UpOnclick() {
  GameDate::IsChose = false;
}

void PropItemRenderer::OnInfoButtonClick() {
  PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_infoTitle"),
                                 LocalizationModel::GetText("messagePopup_barrelAutoRefillInfo"), true);
  SoundManager::PlayButtonClick();
}

// ---- PropShopController -------------------------------------------------------------------------

engine::Handle<engine::ScrollRect>& PropShopController::PropList(int tab) {
  // An index outside 0 to 5 falls through to the carpets instead of failing, so callers must check
  // the range themselves.
  switch (tab) {
    case 0:
      return tablePropsList;
    case 1:
      return sittingPropsList;
    case 2:
      return decorationPropsList;
    case 3:
      return lightPropsList;
    case 4:
      return specialPropsList;
    case 5:
      return kitchenPropsList;
    default:
      return carpetPropsList;
  }
}

// Despite the name this is the content holder inside a tab's scroll view, the object whose
// children are the items; Create stores list.content() here. Out-of-range indices give the carpet
// holder.
engine::Handle<engine::RectTransform>& PropShopController::ScrollView(int tab) {
  switch (tab) {
    case 0:
      return tablesScrollView;
    case 1:
      return sittingScrollView;
    case 2:
      return decorationsScrollView;
    case 3:
      return lightScrollView;
    case 4:
      return specialScrollView;
    case 5:
      return kitchenScrollView;
    default:
      return carpetScrollView;
  }
}

// Collects the entries a tab offers, in display order, as pointers into the catalogue. The result
// reflects the heating need and the claimed quests at the time of the call, so a list built from
// it can become outdated. An unknown tab gives an empty result.
std::vector<const PropInfo*> PropShopController::EntriesOfTab(int tab) {
  const VisualSettings& c = *VisualSettings::I();
  std::vector<const PropInfo*> out;
  const auto all = [&out](const auto& list) {
    for (const auto& e : list)
      out.push_back(&e);
  };
  switch (tab) {
    case 0:
      all(c.TablePropInfos);
      break;
    case 1:
      all(c.SittingPropInfos);
      break;
    case 2:
      all(c.DecorationPropInfos);
      break;
    case 3:
      all(c.LightPropInfos);
      break;
    case 4: {
      // The catalogue's bars carry no tavern type of their own, so every bar is offered.
      all(c.BarPropInfos);
      const bool heating = AllSavableModels::I && AllSavableModels::I->RequireHeating();
      for (const auto& e : c.SpecialPropInfos) {
        if (e.PropType != PropType::Heating || heating) out.push_back(&e);
      }
      all(c.StairsPropInfos);
      // Quest props come last, and only once their quest is claimed. HandleTabChange relies on
      // this place when it scrolls to the bottom to show new ones.
      for (const auto& e : c.QuestPropInfos) {
        if (QuestsModel::I() && QuestsModel::I()->IsClaimed(e.RequiredQuest)) out.push_back(&e);
      }
      break;
    }
    case 5:
      // Puts entries 6 and 7 ahead of 0 to 5. Indices past the end are skipped, so a catalogue of
      // 7 kitchen entries gives 6, 0, 1, 2, 3, 4, 5.
      for (std::size_t index : {6u, 7u, 0u, 1u, 2u, 3u, 4u, 5u}) {
        if (index < c.KitchenPropInfos.size()) out.push_back(&c.KitchenPropInfos[index]);
      }
      break;
    case 6:
      all(c.CarpetPropInfos);
      break;
    default:
      break;
  }
  return out;
}

namespace {

// ---- One item of a list: the prop's icon, its figures, the lock of a locked one, and the frame ----

void ItemIcon(engine::UiContext& ui, engine::Object& o, PropItemRenderer& item, const PropInfo& info) {
  item.image = &engine::UiControls::CreateImage(ui, o, info.Icon, "Icon");
  item.image->rectTransform().SetAnchors(Vec2(0, 0.5f), Vec2(0, 0.5f));
  item.image->rectTransform().set_sizeDelta(Vec2(80, 80));
  item.image->rectTransform().set_anchoredPosition(Vec2(50, 0));
  item.image->set_raycastTarget(false);
}

void ItemTexts(engine::UiContext& ui, engine::Object& o, PropItemRenderer& item) {
  item.title =
      &ItemText(ui, o, "Title", 24, Vec2(0.22f, 0.5f), Vec2(0.98f, 0.95f), engine::TextAnchor::MiddleLeft);
  item.dimensions = &ItemText(ui, o, "Dimensions", 20, Vec2(0.22f, 0.05f), Vec2(0.4f, 0.5f),
                              engine::TextAnchor::MiddleLeft);
  item.qualityLabel =
      &ItemText(ui, o, "Quality", 20, Vec2(0.4f, 0.05f), Vec2(0.58f, 0.5f), engine::TextAnchor::MiddleLeft);
  item.quantityText =
      &ItemText(ui, o, "Quantity", 20, Vec2(0.58f, 0.05f), Vec2(0.72f, 0.5f), engine::TextAnchor::MiddleLeft);
  item.priceText =
      &ItemText(ui, o, "Price", 24, Vec2(0.72f, 0.05f), Vec2(0.97f, 0.5f), engine::TextAnchor::MiddleRight);
}

void ItemLock(engine::UiContext& ui, engine::Object& o, PropItemRenderer& item) {
  item.lockImage = &engine::UiControls::CreateImage(ui, o, "icon/lock", "Lock");
  item.lockImage->rectTransform().SetAnchors(Vec2(0, 0.5f), Vec2(0, 0.5f));
  item.lockImage->rectTransform().set_sizeDelta(Vec2(40, 40));
  // The icon is placed at (50, 0) from the same anchor, so the lock sits 25 units right of and 25
  // below the icon's position.
  item.lockImage->rectTransform().set_anchoredPosition(Vec2(75, -25));
  item.lockImage->set_raycastTarget(false);
}

// The highlight of the item whose preview is being placed: a gold wash over the plaque.
void ItemFrame(engine::Object& o, PropItemRenderer& item) {
  engine::Object& frame = o.runtime().CreateObject("Frame", &o);
  item.frameImage = &frame.AddComponent<engine::Image>();
  item.frameImage->set_color(engine::Color(1.0f, 0.85f, 0.3f, 0.35f));
  item.frameImage->rectTransform().Stretch();
  item.frameImage->set_raycastTarget(false);
  // Starts hidden; OnPropSelected shows it and StopSelectedPropAnimation hides it again.
  item.frameImage->object().SetActive(false);
}

}  // namespace

// The order sets the sibling order and so what is drawn on top: the lock after the icon it
// overlaps, and the frame last so that its wash covers everything else.
void PropItemRenderer::BuildParts(engine::UiContext& ui, engine::Object& o, PropItemRenderer& item,
                                  const PropInfo& info) {
  ItemIcon(ui, o, item, info);
  ItemTexts(ui, o, item);
  ItemLock(ui, o, item);
  ItemFrame(o, item);
}

// Needs an existing holder for the tab, which BuildList checks first. The parts are built before
// Init because Init fills only the labels it finds.
PropItemRenderer& PropShopController::CreateItem(int tab, const PropInfo& info) {
  engine::RectTransform* holder = ScrollView(tab).get();
  engine::Button& button = engine::UiControls::CreatePlainButton(*ui, holder->object(), "PropItem");
  button.rectTransform().set_sizeDelta(Vec2(0, ItemHeight));
  engine::Object& o = button.object();
  auto& item = o.AddComponent<PropItemRenderer>();
  PropItemRenderer::BuildParts(*ui, o, item, info);
  // The click handler holds a Handle rather than a reference, so a click that arrives after the
  // item was destroyed by a rebuild does nothing.
  engine::Handle<PropItemRenderer> self(&item);
  o.AddComponent<ClickBinding>(button, [self] {
    if (auto* i = self.get()) i->OnSelectClick();
  });
  item.Init(info, [this](const PropInfo& e, PropItemRenderer& listItem) { OnPropSelected(e, listItem); });
  return item;
}

// Throws away a tab's items and makes them again from the current entries. Without a holder it
// returns before marking the list as built, so a later call tries again.
void PropShopController::BuildList(int tab) {
  engine::RectTransform* holder = ScrollView(tab).get();
  if (!holder) return;
  listBuilt_[static_cast<std::size_t>(tab)] = true;
  // Old items are destroyed at once, so that ItemsIn never finds them beside the new ones. The
  // selection is dropped first, so it does not point at a destroyed item; the preview itself is
  // left to StopSelectedPropAnimation.
  for (PropItemRenderer* item : ItemsIn(tab)) {
    if (item == selectedProp) selectedProp = nullptr;
    runtime().DestroyImmediate(item->object());
  }
  const std::vector<const PropInfo*> entries = EntriesOfTab(tab);
  for (const PropInfo* e : entries)
    CreateItem(tab, *e);
  // The kitchen holder counts every kitchen entry.
  const std::size_t count = tab == 5 ? VisualSettings::I()->KitchenPropInfos.size() : entries.size();
  // The content's height is one ItemHeight per counted entry, which sets how far the list scrolls;
  // the width stays as it was.
  holder->set_sizeDelta(Vec2(holder->sizeDelta().x, ItemHeight * static_cast<float>(count)));
}

// Builds a list on first use. The range test must come before the lookup in listBuilt_, and the
// const_cast lets const queries such as ItemsOfTab trigger the build.
void PropShopController::EnsureList(int tab) const {
  if (tab < 0 || tab >= TabCount || listBuilt_[static_cast<std::size_t>(tab)]) return;
  const_cast<PropShopController*>(this)->BuildList(tab);
}

std::vector<PropItemRenderer*> PropShopController::ItemsOfTab(int tab) const {
  EnsureList(tab);
  return ItemsIn(tab);
}

// Reads the holder's children as they are, without building anything, which is what BuildList
// needs while it replaces them. Children without a PropItemRenderer are passed over.
std::vector<PropItemRenderer*> PropShopController::ItemsIn(int tab) const {
  std::vector<PropItemRenderer*> items;
  engine::RectTransform* holder = ScrollView(tab).get();
  if (!holder) return items;
  for (engine::Transform* child : holder->transform().children()) {
    if (auto* item = child->object().GetComponent<PropItemRenderer>()) items.push_back(item);
  }
  return items;
}

// Builds the tab's list if needed, so asking for the first item of a tab that was not shown yet
// still works. Gives null for an empty tab.
engine::RectTransform* PropShopController::FirstItem(int tab) const {
  const std::vector<PropItemRenderer*> items = ItemsOfTab(tab);
  return items.empty() ? nullptr : items.front()->object().GetComponent<engine::RectTransform>();
}

// Resets the shop to the first tab. The old items stay in place until the next build, since only
// the built marks are cleared.
void PropShopController::Init() {
  TabSelected = 0;
  // Made again when next needed, with the entries of that time.
  listBuilt_.fill(false);
  HandleTabChange(TabSelected);
  // Called directly once so the kitchen tab's visibility is right from the start, not only after
  // the next finished research.
  OnResearchDone(TechTreeModel::TechTreeResearchType::None, false, false);
  subscriptions_.clear();
  if (TechTreeModel* research = TechTreeModel::I()) {
    subscriptions_.push_back(
        research->OnResearchDone.Subscribe([this](TechTreeModel::TechTreeResearchType type, bool sound,
                                                  bool popup) { OnResearchDone(type, sound, popup); }));
  }
}

// Run when the shop opens. The special list is rebuilt each time because heating and claimed
// quests change its entries, while the other lists are built only if they are not yet.
void PropShopController::OnOpen() {
  BuildList(4);
  for (int tab : {1, 0, 5, 2, 3, 6})
    EnsureList(tab);
  int questProps = 0;
  for (const PropInfo* e : EntriesOfTab(4)) {
    if (VisualSettings::I()->IsQuestProp(e->PrefabId)) ++questProps;
  }
  specialQuestProps_ = questProps;
  QuestsModel* quests = QuestsModel::I();
  // The mark appears only when more quest props are offered than the player has seen: with 2 seen
  // and 3 offered it shows, with 3 and 3 it does not.
  if (specialTabNotification)
    specialTabNotification->object().SetActive(quests && questProps > quests->MostQuestPropsSeen);
  if (quests) quests->ShouldShowPropShopNotification = false;
  TabSelected = 0;
  HandleTabChange(0);
}

// Shows one list and hides the others, without the tutorial's limits, which only SelectTab
// applies. It does not build the list.
void PropShopController::HandleTabChange(int tabIndex) {
  for (int tab = 0; tab < TabCount; ++tab) {
    if (auto* list = PropList(tab).get()) list->object().SetActive(tab == tabIndex);
  }
  const VisualSettings& catalogue = *VisualSettings::I();
  // tabTexts is matched to tabs by position, so the labels must have been added in tab order with
  // none left out, as the loop in Create does it.
  for (std::size_t i = 0; i < tabTexts.size(); ++i) {
    if (tabTexts[i])
      tabTexts[i]->set_color(static_cast<int>(i) == tabIndex ? catalogue.BuyGoldColor : catalogue.BoboGray);
  }
  // The first visit to the special tab while the mark shows jumps to the bottom (normalized
  // position 0), where the quest props are, then records them as seen. Hiding the mark keeps later
  // visits from jumping again.
  if (tabIndex == 4 && specialTabNotification && specialTabNotification->object().activeSelf()) {
    if (auto* list = PropList(4).get()) list->set_verticalNormalizedPosition(0.0f);
    if (QuestsModel::I()) QuestsModel::I()->RefreshMostQuestPropsSeen();
    specialTabNotification->object().SetActive(false);
  }
  if (tavernController) tavernController->OnPropShopTabChanged(tabIndex == CarpetsTab);
  // Runs on every tab change, so a preview never outlives the list its item is in.
  StopSelectedPropAnimation();
}

void PropShopController::OnResearchDone(TechTreeModel::TechTreeResearchType, bool, bool) {
  if (kitchenTab)
    kitchenTab->object().SetActive(TechTreeModel::I() && TechTreeModel::I()->IsKitchenUnlocked());
}

// Handles a tab click. During the tutorial it ignores all tabs up to the table step, lets only 3
// to 6 through at the light step and only the seats tab (1) at the others. The first test compares
// step numbers, so it depends on the order of TutorialModel::Step. Refused clicks make no sound.
void PropShopController::SelectTab(int index) {
  const TutorialModel* tutorial = TutorialModel::I();
  if (tutorial && !tutorial->IsFinished) {
    using Step = TutorialModel::Step;
    const int step = static_cast<int>(tutorial->CurrentStep);
    if (step <= static_cast<int>(Step::BuyTable)) return;
    if (tutorial->CurrentStep == Step::BuyLight) {
      if (index < 3 || index > 6) return;
    } else if (index != 1) {
      return;
    }
  }
  if (index < 0 || index >= TabCount) return;
  TabSelected = index;
  HandleTabChange(index);
  SoundManager::PlayButtonClick();
}

// The preview is destroyed even when no item is selected, because a list rebuild may already have
// cleared selectedProp while its preview still stands.
void PropShopController::StopSelectedPropAnimation() {
  if (selectedProp && selectedProp->frameImage) selectedProp->frameImage->object().SetActive(false);
  selectedProp = nullptr;
  if (tavernController) tavernController->DestroyFakeProp();
}

// Turns a click on an item into a preview, or into a message that says why not. The tutorial's
// check comes first, so its steps accept only prefab 1 for the table, 0 for the benches and 21 for
// the light.
void PropShopController::OnPropSelected(const PropInfo& propInfo, PropItemRenderer& listItem) {
  const std::string warningTitle = LocalizationModel::GetText("messagePopup_warningTitle");
  if (const TutorialModel* tutorial = TutorialModel::I(); tutorial && !tutorial->IsFinished) {
    using Step = TutorialModel::Step;
    const char* refusal = nullptr;
    if (tutorial->CurrentStep == Step::BuyTable && propInfo.PrefabId != 1)
      refusal = "messagePopup_butFirstTable";
    if ((tutorial->CurrentStep == Step::BuyFirstBench || tutorial->CurrentStep == Step::BuySecondBench) &&
        propInfo.PrefabId != 0)
      refusal = "messagePopup_butFirstBench";
    if (tutorial->CurrentStep == Step::BuyLight && propInfo.PrefabId != 21)
      refusal = "messagePopup_butFirstLight";
    if (refusal) {
      PopupUtility::OpenMessagePopup(warningTitle, LocalizationModel::GetText(refusal), true);
      return;
    }
  }
  // A second click on the selected item puts it away. This comes before the lock and money tests,
  // so it still works when the money has since run out.
  if (selectedProp == &listItem) {
    StopSelectedPropAnimation();
    return;
  }
  if (propInfo.IsLocked()) {
    PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_lockedTitle"),
                                   LocalizationModel::GetText("messagePopup_itemLocked"), true);
    return;
  }
  if (!TavernModel::I()) return;
  // The lower bound lets free entries through whatever the balance is.
  if (propInfo.Price >= 1 && propInfo.Price > TavernModel::I()->GetMoney()) {
    PopupUtility::OpenNotEnoughMoneyPopup();
    return;
  }
  // Must run before the new selection is stored, because it clears selectedProp and destroys the
  // current preview; run later, it would undo the new one.
  StopSelectedPropAnimation();
  selectedProp = &listItem;
  if (listItem.frameImage) listItem.frameImage->object().SetActive(true);
  GameDate::IsChose = true;
  if (tavernController) tavernController->PlaceFakeProp(propInfo);
}

namespace {

// ---- The panel's sections ----

void PropShopTitle(engine::UiContext& ui, engine::Object& panel) {
  engine::Text& title = engine::UiControls::CreateText(ui, panel, "", 36, "Title");
  title.set_color(engine::UiControls::kInk);
  title.set_alignment(engine::TextAnchor::MiddleCenter);
  title.rectTransform().Place(Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0, 56), Vec2(0, -18));
  title.object().AddComponent<LocalizedLabel>("propShop_title");
}

// A tab's plaque. The tutorial points at the seats, lights and kitchen tabs; the special tab carries the
// mark of new quest props.
void PropShopTabButton(engine::UiContext& ui, engine::Object& panel, PropShopController& shop, int tab) {
  engine::Button& button = engine::UiControls::CreateButton(ui, panel, "", "Tab" + std::to_string(tab));
  engine::RectTransform& r = button.rectTransform();
  // Three to a row, wide enough for the longest tab name (German, Russian) at a legible size.
  const int column = tab % 3, row = tab / 3;
  // Steps of 192 and 58 leave 6 units between plaques of 186 by 52. Tab 5 is column 2, row 1, so
  // it lands at x 24 + 384 = 408 and y -80 - 58 = -138.
  r.Place(Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(186, 52),
          Vec2(24.0f + 192.0f * static_cast<float>(column), -80.0f - 58.0f * static_cast<float>(row)));
  if (engine::Text* label = button.GetComponentInChildren<engine::Text>(true)) {
    label->set_fontSize(22);
    label->rectTransform().Stretch(Vec2(10, 6), Vec2(-10, -6));
    label->object().AddComponent<LocalizedLabel>(kTabKeys[static_cast<std::size_t>(tab)]);
    // Appended, not stored by index, so the buttons have to be created in tab order for
    // HandleTabChange to colour the right label.
    shop.tabTexts.emplace_back(label);
  }
  button.object().AddComponent<ClickBinding>(button, [self = engine::Handle<PropShopController>(&shop), tab] {
    if (auto* s = self.get()) s->SelectTab(tab);
  });
  if (tab == 1) shop.seatsTab = &r;
  if (tab == 3) shop.lightsTab = &r;
  if (tab == 5) shop.kitchenTab = &r;
  if (tab == 4) {
    engine::Image& marker = engine::UiControls::CreateImage(ui, button.object(), "Star", "Notification");
    marker.rectTransform().SetAnchors(Vec2(1, 1), Vec2(1, 1));
    marker.rectTransform().set_sizeDelta(Vec2(24, 24));
    marker.object().SetActive(false);
    shop.specialTabNotification = &marker;
  }
}

engine::ScrollRect& PropShopTabList(engine::UiContext& ui, engine::Object& panel, int tab) {
  engine::ScrollRect& list = engine::UiControls::CreateScrollView(ui, panel, "List" + std::to_string(tab));
  // The insets keep the lists clear of their neighbours. The third row of tabs ends at 80 + 116 +
  // 52 = 248 units down and the list starts at 263; the toggles reach up to 22 + 60 = 82 and the
  // list ends at 88. Changing the tab rows or the toggles means changing these too.
  list.object().GetComponent<engine::RectTransform>()->Stretch(Vec2(20, 88), Vec2(-20, -263));
  return list;
}

// A toggle of the light or heating coverage overlay, under the lists.
engine::Toggle& OverlayToggle(engine::UiContext& ui, engine::Object& panel, const char* name, const char* key,
                              float x) {
  engine::Toggle& toggle = engine::UiControls::CreateToggle(ui, panel, "", name);
  // Tall enough for a label of two lines.
  toggle.rectTransform().Place(Vec2(0, 0), Vec2(0, 0), Vec2(0, 0), Vec2(270, 60), Vec2(x, 22));
  if (engine::Text* label = toggle.GetComponentInChildren<engine::Text>(true)) {
    label->object().AddComponent<LocalizedLabel>(key);
  }
  return toggle;
}

}  // namespace

// Builds the whole panel and leaves it hidden, with its lists empty. The scene controller is not
// set here; the other methods skip their calls to it while it is null.
PropShopController& PropShopController::Create(engine::UiContext& ui, engine::Object& canvasObject) {
  engine::Image& panel = engine::UiControls::CreatePanel(ui, canvasObject, "PropShop");
  engine::RectTransform& pr = panel.rectTransform();
  // Below the header plaques (their bottom lies 116 units down), above the screen's bottom edge.
  pr.Place(Vec2(1, 0), Vec2(1, 1), Vec2(1, 0.5f), Vec2(620, -240), Vec2(-20, -20));
  auto& shop = panel.object().AddComponent<PropShopController>();
  shop.ui = &ui;
  PropShopTitle(ui, panel.object());
  // All seven lists lie on the same area, so only HandleTabChange, which leaves one of them
  // active, makes them readable.
  for (int tab = 0; tab < TabCount; ++tab) {
    PropShopTabButton(ui, panel.object(), shop, tab);
    engine::ScrollRect& list = PropShopTabList(ui, panel.object(), tab);
    shop.PropList(tab) = &list;
    shop.ScrollView(tab) = list.content();
  }
  // With a width of 270 the toggles span 30 to 300 and 320 to 590, which fits the panel's 620.
  shop.showLightsCheckbox =
      &OverlayToggle(ui, panel.object(), "ShowLightsToggle", "propShop_lightSwitch", 30);
  shop.showHeatingCheckbox =
      &OverlayToggle(ui, panel.object(), "ShowHeatingToggle", "propShop_showHeating", 320);
  panel.object().SetActive(false);
  return shop;
}
