/*
 * Builds and runs the hotel's furniture shop: a panel with five tabs, a scroll list for each, and
 * a clickable row per catalogue entry. Create lays out the panel and hides it; Init then fills the
 * lists from the settings and shows tab 0. Rows get OnPropSelected as their callback, which checks
 * lock and price before it asks the tavern scene for a preview prop. These paths share
 * selectedProp, which is null while nothing is chosen; a tab change clears it together with the
 * preview.
 */
#include "game/progression/HotelShopController.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"
#include "game/building/ITavernScene.h"
#include "game/building/PropShopController.h"
#include "game/core/GameDate.h"
#include "game/core/HotelSettings.h"
#include "game/core/LocalizationModel.h"
#include "game/core/TavernModel.h"
#include "game/ui/ClickBinding.h"
#include "game/ui/LocalizedLabel.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SoundManager.h"

using engine::Vec2;
using PropInfo = VisualSettings::PropInfo;

namespace {

// Indexed by tab number, so the order has to match the cases in EntriesOfTab, PropList and
// ScrollView.
constexpr std::array<const char*, HotelShopController::TabCount> kTabKeys = {
    "hotelShop_tabBed", "hotelShop_tabWardrobe", "hotelShop_tabMisc", "propShop_tabDecorations",
    "propShop_tabLights"};

// The selected caption is gold (FFC000), the others grey (B0B0B0).
constexpr engine::Color kSelectedTab(1.0f, 0.7529412f, 0.0f, 1.0f);
constexpr engine::Color kOtherTab(0.6901961f, 0.6901961f, 0.6901961f, 1.0f);

}  // namespace

// Returns a reference so that Create can assign the handle through it. Any number outside 0 to 3
// lands on the lights list, so callers check the range themselves.
engine::Handle<engine::ScrollRect>& HotelShopController::PropList(int tab) {
  switch (tab) {
    case 0:
      return bedPropsList;
    case 1:
      return wardrobePropsList;
    case 2:
      return miscPropsList;
    case 3:
      return decorationPropsList;
    default:
      return lightPropsList;
  }
}

// Gives the content area that holds the rows, while PropList gives the scroll list around it. The
// numbers map the same way, with the same fallback to lights.
engine::Handle<engine::RectTransform>& HotelShopController::ScrollView(int tab) {
  switch (tab) {
    case 0:
      return bedScrollView;
    case 1:
      return wardrobeScrollView;
    case 2:
      return miscScrollView;
    case 3:
      return decorationScrollView;
    default:
      return lightScrollView;
  }
}

// The pointers lead into the settings' own lists, so they hold only while those lists stay
// unchanged. Without VisualSettings even the hotel tabs come back empty; without HotelSettings
// just tabs 0 to 2 do.
std::vector<const PropInfo*> HotelShopController::EntriesOfTab(int tab) {
  std::vector<const PropInfo*> out;
  const VisualSettings* catalogue = VisualSettings::I();
  if (!catalogue) return out;
  const HotelSettings* hotel = HotelSettings::I();
  const auto all = [&out](const auto& list) {
    for (const auto& e : list)
      out.push_back(&e);
  };
  switch (tab) {
    case 0:
      if (hotel) all(hotel->BedInfos);
      break;
    case 1:
      if (hotel) all(hotel->WardrobeInfos);
      break;
    case 2:
      if (hotel) all(hotel->MiscInfos);
      break;
    case 3:
      all(catalogue->DecorationPropInfos);
      break;
    case 4:
      all(catalogue->LightPropInfos);
      break;
    default:
      break;
  }
  return out;
}

// The range check comes before ScrollView, which would answer a bad number with the lights area.
// Children without a PropItemRenderer are skipped.
std::vector<PropItemRenderer*> HotelShopController::ItemsOfTab(int tab) const {
  std::vector<PropItemRenderer*> items;
  engine::RectTransform* holder = tab >= 0 && tab < TabCount ? ScrollView(tab).get() : nullptr;
  if (!holder) return items;
  for (engine::Transform* child : holder->transform().children()) {
    if (auto* item = child->object().GetComponent<PropItemRenderer>()) items.push_back(item);
  }
  return items;
}

// Needs the tab's content area to exist; FillList checks that before it calls.
PropItemRenderer& HotelShopController::CreateItem(int tab, const PropInfo& info) {
  engine::RectTransform* holder = ScrollView(tab).get();
  engine::Button& button = engine::UiControls::CreatePlainButton(*ui, holder->object(), "PropItem");
  button.rectTransform().set_sizeDelta(Vec2(0, ItemHeight));
  engine::Object& o = button.object();
  o.transform().set_localScale(engine::Vec3(1.0f, 1.0f, 1.0f));
  auto& item = o.AddComponent<PropItemRenderer>();
  PropItemRenderer::BuildParts(*ui, o, item, info);
  engine::Handle<PropItemRenderer> self(&item);
  o.AddComponent<ClickBinding>(button, [self] {
    if (auto* i = self.get()) i->OnSelectClick();
  });
  // The callback holds a bare pointer to the shop, so the shop must live as long as its rows can
  // be clicked; they sit below its own panel.
  item.Init(info, [this](const PropInfo& e, PropItemRenderer& listItem) { OnPropSelected(e, listItem); });
  return item;
}

// Appends rows without clearing old ones, so it is meant to run once per list.
void HotelShopController::FillList(int tab) {
  engine::RectTransform* holder = ScrollView(tab).get();
  if (!holder) return;
  const std::vector<const PropInfo*> entries = EntriesOfTab(tab);
  for (const PropInfo* e : entries)
    CreateItem(tab, *e);
  // The content height follows the row count: 8 entries give 8 * 100 = 800, and an empty tab gives
  // 0. The width is kept.
  holder->set_sizeDelta(Vec2(holder->sizeDelta().x, ItemHeight * static_cast<float>(entries.size())));
}

void HotelShopController::Init() {
  TabSelected = 0;
  for (int tab = 0; tab < TabCount; ++tab)
    FillList(tab);
  // Called directly because SelectTab would also play the click sound.
  HandleTabChange(0);
}

void HotelShopController::SelectTab(int index) {
  if (index < 0 || index >= TabCount) return;
  TabSelected = index;
  HandleTabChange(index);
  SoundManager::PlayButtonClick();
}

void HotelShopController::HandleTabChange(int tabIndex) {
  for (int tab = 0; tab < TabCount; ++tab) {
    if (auto* list = PropList(tab).get()) list->object().SetActive(tab == tabIndex);
  }
  // Captions are matched to tabs by position, which relies on Create adding them in tab order.
  for (std::size_t i = 0; i < tabTexts.size(); ++i) {
    if (tabTexts[i]) tabTexts[i]->set_color(static_cast<int>(i) == tabIndex ? kSelectedTab : kOtherTab);
  }
  // The chosen row may sit on the tab now hidden, so the choice and its preview end here, even if
  // the same tab was clicked again.
  StopSelectedPropAnimation();
}

// Works with nothing chosen too: the preview is dropped either way. The frame is reached through
// selectedProp, so it is hidden before the pointer is cleared.
void HotelShopController::StopSelectedPropAnimation() {
  if (selectedProp && selectedProp->frameImage) selectedProp->frameImage->object().SetActive(false);
  selectedProp = nullptr;
  if (tavernController) tavernController->DestroyFakeProp();
}

void HotelShopController::OnPropSelected(const PropInfo& propInfo, PropItemRenderer& listItem) {
  // Tested before lock and price, so a chosen item can be put back even if the money has since run
  // short.
  if (selectedProp == &listItem) {
    StopSelectedPropAnimation();
    return;
  }
  if (propInfo.IsLocked()) {
    PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_lockedTitle"),
                                   LocalizationModel::GetText("messagePopup_itemLocked"), true);
    return;
  }
  const TavernModel* tavern = TavernModel::I();
  // Having exactly the price is enough, and a free item passes whatever the balance. A refusal
  // here or above returns early and leaves an earlier choice and its preview in place.
  if (propInfo.Price > 0 && tavern && tavern->GetMoney() < propInfo.Price) {
    PopupUtility::OpenNotEnoughMoneyPopup();
    return;
  }
  // Must come before the new choice is stored, since it clears selectedProp and removes the old
  // preview.
  StopSelectedPropAnimation();
  selectedProp = &listItem;
  if (listItem.frameImage) listItem.frameImage->object().SetActive(true);
  GameDate::IsChose = true;
  if (tavernController) tavernController->PlaceFakeProp(propInfo);
}

// Leaves tavernController null and the lists empty: the caller has to set the scene and call Init
// before a choice can show a preview.
HotelShopController& HotelShopController::Create(engine::UiContext& ui, engine::Object& canvasObject) {
  engine::Image& panel = engine::UiControls::CreatePanel(ui, canvasObject, "HotelShop");
  engine::RectTransform& pr = panel.rectTransform();
  // Where the prop shop stands: below the header plaques, above the screen's bottom edge.
  pr.Place(Vec2(1, 0), Vec2(1, 1), Vec2(1, 0.5f), Vec2(620, -240), Vec2(-20, -20));
  auto& shop = panel.object().AddComponent<HotelShopController>();
  shop.ui = &ui;
  shop.shopRectTransform = engine::Handle<engine::RectTransform>(&pr);
  engine::Text& title = engine::UiControls::CreateText(ui, panel.object(), "", 36, "Title");
  title.set_color(engine::UiControls::kInk);
  title.set_alignment(engine::TextAnchor::MiddleCenter);
  title.rectTransform().Place(Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0, 56), Vec2(0, -18));
  title.object().AddComponent<LocalizedLabel>("propShop_title");
  for (int tab = 0; tab < TabCount; ++tab) {
    engine::Button& button =
        engine::UiControls::CreateButton(ui, panel.object(), "", "Tab" + std::to_string(tab));
    // Three to a row, as in the prop shop.
    const int column = tab % 3, row = tab / 3;
    // Steps of 192 and 58 leave gaps of 6 between buttons of 186 by 52. Tab 4 has column 1 and row
    // 1, so it stands at x 24 + 192 = 216 and y -80 - 58 = -138.
    button.rectTransform().Place(
        Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(186, 52),
        Vec2(24.0f + 192.0f * static_cast<float>(column), -80.0f - 58.0f * static_cast<float>(row)));
    if (engine::Text* label = button.GetComponentInChildren<engine::Text>(true)) {
      label->set_fontSize(22);
      label->rectTransform().Stretch(Vec2(10, 6), Vec2(-10, -6));
      label->object().AddComponent<LocalizedLabel>(kTabKeys[static_cast<std::size_t>(tab)]);
      shop.tabTexts.emplace_back(label);
    }
    button.object().AddComponent<ClickBinding>(button,
                                               [self = engine::Handle<HotelShopController>(&shop), tab] {
                                                 if (auto* s = self.get()) s->SelectTab(tab);
                                               });
    engine::ScrollRect& list =
        engine::UiControls::CreateScrollView(ui, panel.object(), "List" + std::to_string(tab));
    // The second row of tabs ends 138 + 52 = 190 below the panel's top, so the inset of 205 keeps
    // the list 15 clear of it.
    list.object().GetComponent<engine::RectTransform>()->Stretch(Vec2(20, 20), Vec2(-20, -205));
    shop.PropList(tab) = &list;
    shop.ScrollView(tab) = list.content();
  }
  panel.object().SetActive(false);
  return shop;
}
