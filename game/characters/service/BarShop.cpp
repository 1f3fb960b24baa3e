/*
 * Builds and runs the interface for stocking a bar: rows that sell barrels, fill bars floating
 * over the installed ones, a refill paid for by watching a video, and a hover tooltip.
 * BarShopController::Create builds a hidden panel, Init then makes one row per catalogue entry,
 * and OnOpenBarMode stores the clicked bar. From there Refresh runs each frame and redraws from
 * that bar's record in DrinksModel, so buying and refilling change the model and leave the drawing
 * to Refresh. Init must come after Create and before the first Refresh, because it sizes the flags
 * that Refresh indexes.
 */
#include "game/characters/service/BarShop.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"
#include "game/characters/service/BarController.h"
#include "game/characters/service/DrinkFillBar.h"
#include "game/core/AllSavableModels.h"
#include "game/core/LocalizationModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TutorialModel.h"
#include "game/publisher/RewardRequest.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/ScreenLayout.h"
#include "game/ui/SoundManager.h"
#include "game/ui/Tooltips.h"

namespace {

using engine::Vec2;
using engine::Vec3;
namespace L = ScreenLayout;

// Used both for a row's own size and for the height of the whole list, so the two stay in step.
constexpr float kRowHeight = 100.0f;
constexpr int kFillBarCount = DrinksModel::MaxBarrelsPerBar;

// Without a tavern the player counts as having nothing, so a row with a positive price shows it in
// red.
int Money() {
  const TavernModel* tavern = TavernModel::I();
  return tavern ? tavern->GetMoney() : 0;
}

// Returns a reference to the catalogue's own list, not a copy. The rows keep pointers to its
// entries, so the list must stay in place as long as they live.
const std::vector<VisualSettings::BarrelPropInfo>& BarrelCatalogue() {
  VisualSettings* catalogue = VisualSettings::I();
  const auto type =
      AllSavableModels::I ? AllSavableModels::I->SelectedTavernType : AllSavableModels::TavernType::Base;
  switch (type) {
    case AllSavableModels::TavernType::Winter:
      return catalogue->BarrelInfosWinter;
    case AllSavableModels::TavernType::Beach:
      return catalogue->BarrelInfosBeach;
    default:
      return catalogue->BarrelInfos;
  }
}

}  // namespace

// ---- BarrelItemRenderer -------------------------------------------------------------------------

void BarrelItemRenderer::Init(const VisualSettings::BarrelPropInfo& info, BuyCallback callback) {
  // Only the address is kept: the entry must outlive the row.
  propInfo = &info;
  onBuyCallback = std::move(callback);
  engine::UiContext& ui = L::Context();
  if (auto* i = image.get()) i->set_sprite(ui.sprite(info.Icon));
  if (auto* t = title.get()) t->set_text(info.Name());
  // The sprite tag after the number needs rich text, which BarrelPurchase turns on for this label.
  if (auto* t = priceText.get()) t->set_text(std::to_string(info.Price) + "<sprite index=0>");
  if (auto* i = drinkImage.get()) i->set_sprite(ui.sprite(info.DrinkIcon));
}

void BarrelItemRenderer::Awake() {
  // The callback captures a bare this pointer, so OnDestroy has to end the subscription. propInfo
  // is still null if the language changes between Awake and Init, hence the check.
  languageChanged_ = LocalizationModel::I()->OnLanguageChanged.Subscribe([this] {
    if (auto* t = title.get(); t && propInfo) t->set_text(propInfo->Name());
  });
}

void BarrelItemRenderer::OnDestroy() {
  languageChanged_.Reset();
}

void BarrelItemRenderer::Refresh(const DrinksModel::BarInfo& barInfo) {
  if (!propInfo) return;
  // A barrel with several drinks owns consecutive ids starting at its catalogue Id, and OnBuy
  // stores them together, so looking for the first is enough: with Id 5 and three drinks the
  // record holds 5, 6 and 7, and finding 5 means bought.
  const bool bought = std::find(barInfo.UnlockedBarrels.begin(), barInfo.UnlockedBarrels.end(),
                                propInfo->Id) != barInfo.UnlockedBarrels.end();
  if (auto* b = buyButton.get()) b->object().SetActive(!bought);
  if (auto* t = boughtText.get()) t->object().SetActive(bought);
  // The price is visible only while the barrel can be bought. Money equal to the price keeps the
  // gold colour, which agrees with OnBuy refusing only when there is less.
  if (!bought) {
    VisualSettings* catalogue = VisualSettings::I();
    if (auto* t = priceText.get())
      t->set_color(Money() < propInfo->Price ? catalogue->Red : catalogue->BuyGoldColor);
  }
  // The lock and the drink's icon exclude each other, whether or not the barrel is bought.
  // OnBuyClick later reads the lock icon's state, so this line also decides what a click does.
  const bool locked = propInfo->IsLocked();
  if (auto* o = lockIcon.get()) o->SetActive(locked);
  if (auto* i = drinkImage.get()) i->object().SetActive(!locked);
}

void BarrelItemRenderer::OnBuyClick() {
  if (!propInfo) return;
  const engine::Object* lock = lockIcon.get();
  // The lock is judged by what the row shows since its last Refresh, not by asking IsLocked again.
  // A row with no lock icon counts as unlocked. Money is not looked at here: OnBuy does that.
  if (!lock || !lock->activeSelf()) {
    if (onBuyCallback) onBuyCallback(*propInfo);
    return;
  }
  PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_warningTitle"),
                                 LocalizationModel::GetText("messagePopup_drinkLocked"), true);
}

engine::RectTransform* BarrelItemRenderer::BuyButtonRectTransform() const {
  engine::Button* b = buyButton.get();
  return b ? &b->rectTransform() : nullptr;
}

namespace {

// ---- A barrel's row in the bar's list ----

void BarrelIcons(engine::Object& root, BarrelItemRenderer& row) {
  engine::UiContext& ui = L::Context();
  engine::Image& icon = engine::UiControls::CreateImage(ui, root, "", "Icon");
  icon.set_preserveAspect(true);
  L::Place(icon.rectTransform(), 10, 10, 80, 80);
  row.image = engine::Handle<engine::Image>(&icon);
  engine::Image& drink = engine::UiControls::CreateImage(ui, root, "", "DrinkIcon");
  drink.set_preserveAspect(true);
  // Overlaps the corner of the barrel's icon: that one spans 10 to 90 both ways, this one 62 to
  // 100 across and 56 to 94 down.
  L::Place(drink.rectTransform(), 62, 56, 38, 38);
  row.drinkImage = engine::Handle<engine::Image>(&drink);
}

// The barrel's name, and either "bought" or the buy plaque with the price on it.
void BarrelPurchase(engine::Object& root, BarrelItemRenderer& row) {
  row.title = engine::Handle<engine::Text>(
      &L::Label(root, "Title", "", 28, 104, 8, 182, 44, engine::TextAnchor::MiddleLeft));
  // Takes the same place as the buy button, 140 wide from 290, because Refresh shows just one of
  // the two.
  engine::Text& bought = L::Label(root, "Bought", "prop_bought", 26, 290, 26, 140, 48);
  bought.set_color(VisualSettings::I()->UpgradeGreen);
  row.boughtText = engine::Handle<engine::Text>(&bought);
  engine::Button& buy = L::Button(root, "BuyButton", "", 290, 20, 140, 60, 28);
  L::OnClick(buy, row, &BarrelItemRenderer::OnBuyClick);
  row.buyButton = engine::Handle<engine::Button>(&buy);
  if (engine::Text* price = L::ButtonLabel(buy)) {
    price->set_supportRichText(true);
    row.priceText = engine::Handle<engine::Text>(price);
  }
}

void BarrelLock(engine::Object& root, BarrelItemRenderer& row) {
  engine::Text& lock = L::Label(root, "LockIcon", "", 40, 10, 10, 80, 80);
  lock.set_text("🔒");
  row.lockIcon = lock.object().handle();
}

void BuildBarrelItem(engine::Object& root) {
  auto& rect = L::RectOf(root);
  rect.set_sizeDelta(Vec2(440, kRowHeight));
  engine::Image& back = engine::UiControls::CreateImage(L::Context(), root, "ui/parchment", "Background");
  back.set_type(engine::Image::Type::Sliced);
  // The inset of 4 above and below leaves a gap of 8 between the backgrounds of neighbouring rows,
  // since the list itself has no spacing.
  back.rectTransform().Stretch(Vec2(0, 4), Vec2(0, -4));
  // Added before the parts are built, because the helpers store their handles in it.
  auto& row = root.AddComponent<BarrelItemRenderer>();
  BarrelIcons(root, row);
  BarrelPurchase(root, row);
  BarrelLock(root, row);
}

}  // namespace

const engine::Prefab& BarrelItemRenderer::Template() {
  // Built on first use and kept until the program ends, so barrelItemPrefab can hold its plain
  // address.
  static const engine::Prefab prefab{"BarrelItem", BuildBarrelItem};
  return prefab;
}

// ---- BarShopController --------------------------------------------------------------------------

BarShopController* BarShopController::instance = nullptr;

BarShopController::BarShopController() {
  // The newest panel is that of the scene being built. The panel of the scene before may outlive
  // it until the end of the frame: it never woke (the panel starts hidden), so no OnDestroy of its
  // own lets go of the instance.
  instance = this;
}

BarShopController::~BarShopController() {
  // An older panel destroyed after a newer one was made must not clear the newer one's pointer.
  if (instance == this) instance = nullptr;
}

void BarShopController::OnDestroy() {
  if (instance == this) instance = nullptr;
  refillReward_.reset();
}

void BarShopController::Init() {
  // One flag per fill bar, with matching indices. Refresh walks fillBars and reads the flag of the
  // same index without a size check.
  shouldActivateFillBar.assign(fillBars.size(), false);
  // Once per scene: a second call keeps the rows it has.
  if (renderers.empty()) InstantiateBarrelItems();
}

void BarShopController::InstantiateBarrelItems() {
  engine::RectTransform* list = barrelScrollView.get();
  // With no list or prefab no rows are made, and since renderers stays empty a later Init tries
  // again.
  if (!list || !barrelItemPrefab) return;
  const auto& catalogue = BarrelCatalogue();
  // The rows' callbacks hold a handle, so a click that comes after the shop is gone does nothing.
  engine::Handle<BarShopController> self(this);
  for (const VisualSettings::BarrelPropInfo& info : catalogue) {
    auto& row = runtime().InstantiateAs<BarrelItemRenderer>(*barrelItemPrefab, &list->object());
    row.transform().set_localScale(Vec3(1, 1, 1));
    row.Init(info, [self](const VisualSettings::BarrelPropInfo& bought) {
      if (auto* shop = self.get()) shop->OnBuy(bought);
    });
    renderers.emplace_back(&row);
  }
  // The content has to be as tall as its rows for scrolling to reach the last one: 6 barrels give
  // 600 in a view 480 high.
  list->set_sizeDelta(Vec2(list->sizeDelta().x, kRowHeight * static_cast<float>(catalogue.size())));
}

void BarShopController::OnOpenBarMode(BarController& bar) {
  barClicked = engine::Handle<BarController>(&bar);
  // Redraws at once, so the panel does not wait for the next Update to show the new bar.
  Refresh();
}

void BarShopController::Update() {
  Refresh();
}

// Polls everything instead of listening for changes: the camera, the money and the drink amounts
// can each differ from the last frame. Without a clicked bar or its record all fill bars are
// hidden and the rows keep their last look.
void BarShopController::Refresh() {
  if (auto* b = changePriceButton.get()) {
    const TechTreeModel* research = TechTreeModel::I();
    b->object().SetActive(research && research->IsDrinkPriceUnlocked());
  }
  BarController* bar = barClicked.get();
  DrinksModel* drinks = DrinksModel::I();
  const DrinksModel::BarInfo* record = bar && drinks ? drinks->GetBarInfo(bar->Id) : nullptr;
  // Flags are cleared first, set for each content found, and only then are unflagged bars hidden.
  // A bar still in use is therefore never switched off and on again within a refresh.
  std::fill(shouldActivateFillBar.begin(), shouldActivateFillBar.end(), false);
  if (record) {
    engine::Camera* camera = runtime().renderScene().mainCamera();
    const engine::Screen& screen = runtime().screen();
    engine::RectTransform* area = canvas.get();
    for (const DrinksModel::DrinkInfo& content : record->DrinkInfos) {
      const int b = content.BarrelId;
      // The id comes from the record and is used as an index below, so one without a fill bar is
      // skipped.
      if (b < 0 || b >= static_cast<int>(fillBars.size()) || b >= DrinksModel::MaxBarrelsPerBar) continue;
      DrinkFillBar* fillBar = fillBars[static_cast<std::size_t>(b)].get();
      engine::Object* barrel = bar->Barrels()[static_cast<std::size_t>(b)].get();
      if (!fillBar) continue;
      // If the position can't be worked out, the bar still appears with its data, at the place it
      // had before.
      if (camera && barrel && area && screen.width() > 0 && screen.height() > 0) {
        const Vec3 offset = bar->IsFlipped
                                ? DrinksModel::BarrelFillBarOffsetsFlipped[static_cast<std::size_t>(b)]
                                : DrinksModel::BarrelFillBarOffsets[static_cast<std::size_t>(b)];
        const Vec3 screenPoint = camera->WorldToScreenPoint(barrel->transform().position() + offset);
        // Turns screen pixels into canvas units: on a screen 1920 wide with a canvas 1280 wide,
        // pixel 960 becomes 960 / 1920 * 1280 = 640. This relies on the fill bars being anchored
        // to the lower left corner, as BarrelFillBars does.
        if (engine::RectTransform* r = fillBar->RectTransform())
          r->set_anchoredPosition(Vec2(screenPoint.x / static_cast<float>(screen.width()) * area->width(),
                                       screenPoint.y / static_cast<float>(screen.height()) * area->height()));
      }
      fillBar->object().SetActive(true);
      fillBar->SetData(content, *record, true, true);
      shouldActivateFillBar[static_cast<std::size_t>(b)] = true;
    }
  }
  for (std::size_t i = 0; i < fillBars.size(); ++i) {
    if (DrinkFillBar* fillBar = fillBars[i].get(); fillBar && !shouldActivateFillBar[i])
      fillBar->object().SetActive(false);
  }
  if (record) {
    for (auto& row : renderers)
      if (BarrelItemRenderer* r = row.get()) r->Refresh(*record);
  }
  // Set on each refresh, so the label follows a change of language without a subscription.
  if (auto* t = refillAllLabel.get()) t->set_text(LocalizationModel::GetText("barShop_refillAllVideo"));
}

// Makes every check before touching the model, so a refused purchase neither costs money nor
// leaves a half-filled record.
void BarShopController::OnBuy(const VisualSettings::BarrelPropInfo& info) {
  TavernModel* tavern = TavernModel::I();
  DrinksModel* drinks = DrinksModel::I();
  BarController* bar = barClicked.get();
  if (!tavern || !drinks || !bar) return;
  if (tavern->GetMoney() < info.Price) {
    PopupUtility::OpenNotEnoughMoneyPopup();
    return;
  }
  DrinksModel::BarInfo* record = drinks->GetBarInfo(bar->Id);
  if (!record) return;
  // A barrel already on the bar is not bought twice.
  if (std::find(record->UnlockedBarrels.begin(), record->UnlockedBarrels.end(), info.Id) !=
      record->UnlockedBarrels.end())
    return;
  tavern->ChangeMoney(-info.Price, SummaryItem::Purchases);
  for (std::size_t i = 0; i < info.DrinkTypes.size(); ++i) {
    // Each drink gets its own barrel id and its own content entry with the full info.Capacity. Id
    // 5 with three drinks adds 5, 6 and 7 for a single price.
    const int id = info.Id + static_cast<int>(i);
    record->UnlockedBarrels.push_back(id);
    record->DrinkInfos.emplace_back(info.DrinkTypes[i], 0, info.Capacity, id);
  }
  // Raised after the record is complete, so listeners find all the new ids in it.
  drinks->OnBarrelBought.Invoke();
  Refresh();
  SoundManager::PlayBuyCoins();
}

void BarShopController::RefillAll(int barId, bool, bool shouldPlaySound, bool) {
  DrinksModel* drinks = DrinksModel::I();
  DrinksModel::BarInfo* record = drinks ? drinks->GetBarInfo(barId) : nullptr;
  if (!record) return;
  // Asks for just the missing part: capacity 100 with 30 left asks for 70. The lower bound of 0
  // keeps a content above its capacity from being reduced.
  for (DrinksModel::DrinkInfo& content : record->DrinkInfos)
    drinks->RefillDrink(content, std::max(0, content.Capacity - content.Amount));
  if (shouldPlaySound) SoundManager::PlayRefillDrink();
}

void BarShopController::OnRefillAllClick() {
  // The popup and the video may outlast the shop, so each callback goes through a handle and
  // checks it before use.
  engine::Handle<BarShopController> self(this);
  PopupUtility::OpenWatchVideoPopup(
      "watchVideo_refillAllDrinks",
      [self] {
        BarShopController* shop = self.get();
        if (!shop) return;
        // Made on the first request and reused afterwards. The cancelling callback below therefore
        // has to allow for none having been made.
        if (!shop->refillReward_) shop->refillReward_ = std::make_unique<RewardRequest>();
        shop->refillReward_->Ask([self] {
          if (auto* s = self.get()) s->Instance_OnADComplete1();
        });
      },
      [self] {
        if (auto* shop = self.get(); shop && shop->refillReward_) shop->refillReward_->Cancel();
      });
}

void BarShopController::WhatchOnclcik() {
  // Uses the bar that is selected when the reward arrives; if it no longer exists, nothing is
  // refilled.
  if (BarController* bar = barClicked.get()) RefillAll(bar->Id, false, true, false);
  Refresh();
}

// The row of the catalogue's first entry; null until Init has made the rows.
engine::Button* BarShopController::FirstBarrelBuyButton() const {
  if (renderers.empty() || !renderers[0]) return nullptr;
  return renderers[0]->buyButton.get();
}

DrinkFillBar* BarShopController::SecondFillBar() const {
  return fillBars.size() > 1 ? fillBars[1].get() : nullptr;
}

namespace {

// ---- The bar panel's sections ----

// The fill bars over the barrels, under the panel.
void BarrelFillBars(engine::Object& root, BarShopController& shop) {
  // The order matters: Refresh uses a barrel's id as the index into fillBars.
  for (int i = 0; i < kFillBarCount; ++i) {
    auto& bar = root.runtime().InstantiateAs<DrinkFillBar>(DrinkFillBar::Template(), &root);
    bar.object().set_name("FillBar" + std::to_string(i));
    auto& r = L::RectOf(bar.object());
    // Anchoring to the lower left corner makes the anchored position a plain canvas coordinate,
    // which Refresh counts on. The pivot at the middle of the lower edge centres the bar above its
    // point.
    r.SetAnchors(Vec2(0, 0), Vec2(0, 0));
    r.set_pivot(Vec2(0.5f, 0));
    bar.object().SetActive(false);
    shop.fillBars.emplace_back(&bar);
  }
}

void BarrelList(engine::Object& panel, BarShopController& shop) {
  L::Label(panel, "Title", "barShop_title", 40, 40, 24, 440, 60);
  engine::ScrollRect& scroll = engine::UiControls::CreateScrollView(L::Context(), panel, "BarrelList");
  L::Place(L::RectOf(scroll.object()), 20, 96, 480, 480);
  // Spacing or padding here would make the rows taller together than the height
  // InstantiateBarrelItems gives the list, which counts only whole rows.
  if (auto* column = scroll.content()->GetComponent<engine::VerticalLayoutGroup>()) {
    column->set_spacing(0);
    column->set_padding(engine::RectOffset{0, 0, 0, 0});
  }
  shop.barrelScrollView = engine::Handle<engine::RectTransform>(scroll.content());
  shop.barrelItemPrefab = &BarrelItemRenderer::Template();
}

void BarButtons(engine::Object& panel, BarShopController& shop) {
  engine::Button& price =
      L::Button(panel, "ChangePriceButton", "barShop_changePricesButton", 40, 596, 440, 70, 28);
  L::OnClick(price, [] { PopupUtility::OpenDrinkPricePopup(); });
  shop.changePriceButton = engine::Handle<engine::Button>(&price);
  engine::Button& refill = L::Button(panel, "RefillAllButton", "", 40, 676, 440, 64, 28);
  L::OnClick(refill, shop, &BarShopController::OnRefillAllClick);
  shop.refillAllLabel = engine::Handle<engine::Text>(L::ButtonLabel(refill));
}

}  // namespace

BarShopController& BarShopController::Create(engine::Object& canvasObject) {
  engine::Object& root = canvasObject.runtime().CreateObject("BarShop", &canvasObject);
  // The root covers the whole canvas, so its lower left corner, where the fill bars are anchored,
  // is also the canvas's.
  L::RectOf(root).Stretch();
  auto& shop = root.AddComponent<BarShopController>();
  shop.canvas = engine::Handle<engine::RectTransform>(&L::RectOf(canvasObject));
  BarrelFillBars(root, shop);
  engine::Image& panel = engine::UiControls::CreatePanel(L::Context(), root, "BarPanel");
  panel.rectTransform().Place(Vec2(1, 0.5f), Vec2(1, 0.5f), Vec2(1, 0.5f), Vec2(520, 760), Vec2(-20, 0));
  BarrelList(panel.object(), shop);
  BarButtons(panel.object(), shop);
  // Shown by bar mode.
  root.SetActive(false);
  return shop;
}

// ---- BarTooltipController -----------------------------------------------------------------------

void BarTooltipController::ShowTooltip(const DrinksModel::BarInfo& barInfo) {
  const TutorialModel* tutorial = TutorialModel::I();
  // Hovering shows nothing until the tutorial is finished.
  if (!tutorial || !tutorial->IsFinished) return;
  showNow = true;
  if (engine::RectTransform* panel = rect.get()) panel->object().SetActive(true);
  const std::size_t n = barInfo.DrinkInfos.size();
  // Bars are filled by position in the record, not by barrel id as in the shop, so no gaps appear:
  // contents of barrels 0 and 5 take the first two bars.
  for (std::size_t i = 0; i < fillBars.size(); ++i) {
    DrinkFillBar* bar = fillBars[i].get();
    if (!bar) continue;
    bar->object().SetActive(i < n);
    if (i < n) bar->SetData(barInfo.DrinkInfos[i], barInfo, false, false);
  }
  Resize(static_cast<int>(n));
}

void BarTooltipController::HideTooltip() {
  // Parks the panel once per showing; further calls do nothing until ShowTooltip runs again.
  if (!showNow) return;
  showNow = false;
  if (engine::RectTransform* panel = rect.get()) TooltipPanel::Park(*panel);
}

void BarTooltipController::Start() {
  if (TooltipSingleton* tooltips = TooltipSingleton::I)
    tooltips->barTooltip = engine::Handle<BarTooltipController>(this);
}

void BarTooltipController::Update() {
  UpdateShow();
}

void BarTooltipController::UpdateShow() {
  engine::RectTransform* panel = rect.get();
  engine::RectTransform* area = canvas.get();
  if (showNow && panel && area) TooltipPanel::FollowPointer(*panel, *area);
}

void BarTooltipController::Resize(int n) {
  engine::RectTransform* panel = rect.get();
  engine::VerticalLayoutGroup* group = verticalGroup.get();
  if (!panel || !group) return;
  // Each bar is 15 high, the height Create builds them with, and the two must change together.
  // With spacing 6 and padding 10, three bars give 45 + 12 + 20 = 77. The lower bound keeps an
  // empty bar from subtracting a gap, leaving 20.
  const float height = 15.0f * static_cast<float>(n) +
                       group->spacing() * static_cast<float>(std::max(0, n - 1)) +
                       static_cast<float>(group->padding().top + group->padding().bottom);
  panel->set_sizeDelta(Vec2(panel->sizeDelta().x, height));
}

BarTooltipController& BarTooltipController::Create(engine::Object& canvasObject) {
  engine::Runtime& runtime = canvasObject.runtime();
  engine::Object& root = runtime.CreateObject("BarTooltip", &canvasObject);
  L::RectOf(root).Stretch();
  auto& tooltip = root.AddComponent<BarTooltipController>();
  tooltip.canvas = engine::Handle<engine::RectTransform>(&L::RectOf(canvasObject));
  engine::Image& panel = TooltipPanel::Create(root, "Panel", Vec2(220, 100));
  auto& panelRect = panel.rectTransform();
  auto& column = panel.object().AddComponent<engine::VerticalLayoutGroup>();
  column.set_spacing(6);
  column.set_padding(engine::RectOffset{10, 10, 10, 10});
  column.set_childControlWidth(true);
  // The column sets the bars' width but leaves their height alone, as Resize assumes.
  column.set_childControlHeight(false);
  column.set_childForceExpandHeight(false);
  tooltip.rect = engine::Handle<engine::RectTransform>(&panelRect);
  tooltip.verticalGroup = engine::Handle<engine::VerticalLayoutGroup>(&column);
  for (int i = 0; i < kFillBarCount; ++i) {
    engine::Object& o = runtime.CreateObject("FillBar" + std::to_string(i), &panel.object());
    DrinkFillBar::Build(o, 200, 15, false);
    if (auto* bar = o.GetComponent<DrinkFillBar>()) tooltip.fillBars.emplace_back(bar);
  }
  // Only the panel is hidden. The component sits on the root, which stays active, so Start can
  // still register the tooltip and Update keeps running.
  panel.object().SetActive(false);
  return tooltip;
}
