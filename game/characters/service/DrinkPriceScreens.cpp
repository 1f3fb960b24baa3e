/*
 * Runs the drink price popup, the barrel refill popup and a price button that can follow a point
 * in the world. The openers in PopupUtility open a template from DrinkPriceScreens and then call
 * Setup, which fills the widgets whose handles the template stored. From there each screen redraws
 * through its Refresh: the price popup after a click or a language change, the refill popup also
 * at each Update, the price button when the money changes. The refill popup works on copies of the
 * drink and bar, renewed from DrinksModel by id, and writes a purchase to the live record.
 */
#include "game/characters/service/DrinkPriceScreens.h"

#include <algorithm>
#include <limits>

#include "engine/core/Runtime.h"
#include "engine/io/Format.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiControls.h"
#include "game/characters/service/DrinkFillBar.h"
#include "game/core/Economy.h"
#include "game/core/EventsModel.h"
#include "game/core/LocalizationModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/ScreenLayout.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TextFormat.h"

namespace {

using engine::Vec2;
namespace L = ScreenLayout;
// A rich text tag, so a label that shows it needs rich text switched on. The templates do this for
// their button labels.
constexpr const char* kCoin = "<sprite index=0>";

// Without a tavern the money counts as 0, so prices above 0 are shown as unaffordable.
int Money() {
  const TavernModel* tavern = TavernModel::I();
  return tavern ? tavern->GetMoney() : 0;
}

// A true result also means that EventsModel exists, which DrinkPricePopup::Refresh relies on when
// it reads the ongoing party.
bool PartyInProgress() {
  const EventsModel* events = EventsModel::I();
  return events && events->IsEventInProgress();
}

// The alpha carries the enabled state: the refill popup passes 1 for a usable choice and 0.2 for a
// blocked one.
void SetTextColour(engine::Text* text, engine::Color colour, float alpha) {
  if (text) text->set_color(L::WithAlpha(colour, alpha));
}

// A missing tutorial model counts as not running, so no tutorial limits apply then.
bool TutorialRunning() {
  const TutorialModel* tutorial = TutorialModel::I();
  return tutorial && !tutorial->IsFinished;
}

}  // namespace

// ---- DrinkPricePopup ----------------------------------------------------------------------------

std::array<DrinkType, DrinkPricePopup::RowCount> DrinkPricePopup::RowsFor(AllSavableModels::TavernType type) {
  using D = DrinkType;
  // The position in the list is the row in the popup, from the top. None marks a row to hide,
  // which is how tavern types with fewer drinks fill the same layout.
  switch (type) {
    case AllSavableModels::TavernType::Base:
      return {D::Water, D::Beer, D::Lemonade, D::Wine, D::Ale, D::Mead, D::Milk, D::Cider};
    case AllSavableModels::TavernType::Winter:
      return {D::Water, D::FruitTea, D::MulledWine, D::None, D::BlackTea, D::WarmMilk, D::Coffee, D::None};
    case AllSavableModels::TavernType::Beach:
      return {D::Water, D::Rum, D::OrangeJuice, D::Peanuts, D::Grog, D::Gin, D::WhiteWine, D::None};
    default:
      break;
  }
  // Filled by hand because a plain std::array of an enum starts with indeterminate values.
  std::array<DrinkType, RowCount> none;
  none.fill(D::None);
  return none;
}

// Drink names and the warning are localised text written by code, so a language change has to run
// Refresh again. LocalizationModel must exist by this time.
void DrinkPricePopup::Awake() {
  languageChanged_ = LocalizationModel::I()->OnLanguageChanged.Subscribe([this] { Refresh(); });
}

// The subscription's callback holds this popup's raw pointer, so it is dropped before the popup
// goes away.
void DrinkPricePopup::OnDestroy() {
  languageChanged_.Reset();
  Popup::OnDestroy();
}

void DrinkPricePopup::Setup() {
  Refresh();
}

// Rewrites the rows, the visitor rate and the party warning from the models. It keeps no state of
// its own, so it may be called at any time after the template has set the handles.
void DrinkPricePopup::Refresh() {
  // Without a loaded save model the Base list is shown.
  const AllSavableModels::TavernType type =
      AllSavableModels::I ? AllSavableModels::I->SelectedTavernType : AllSavableModels::TavernType::Base;
  const auto rows = RowsFor(type);
  const bool anyTavernType = type == AllSavableModels::TavernType::Base ||
                             type == AllSavableModels::TavernType::Winter ||
                             type == AllSavableModels::TavernType::Beach;
  for (int i = 0; i < RowCount; ++i) {
    const DrinkType drink = rows[static_cast<std::size_t>(i)];
    engine::Text* name = drinkNames[static_cast<std::size_t>(i)].get();
    // For a tavern type without a list the rows keep their present state instead of being hidden.
    // The labels after the loop are still updated.
    if (!anyTavernType) continue;  // no row is filled
    // The name label's parent is the row object made in PriceRows, so hiding it takes the stripe
    // and both prices along.
    engine::Object* row = name && name->object().parent() ? name->object().parent() : nullptr;
    if (drink == DrinkType::None) {
      if (row) row->SetActive(false);
      continue;
    }
    // Needed because an earlier Refresh may have hidden this row. Index 3 is None in Winter but
    // Wine in Base.
    if (row) row->SetActive(true);
    if (name) name->set_text(DrinksModel::GetColoredDrinkName(drink, false));
    if (auto* t = refillPrices[static_cast<std::size_t>(i)].get())
      t->set_text(std::to_string(Economy::GetRefillCost(drink)));
    if (auto* t = sellPrices[static_cast<std::size_t>(i)].get())
      t->set_text(std::to_string(Economy::GetDrinkPrice(drink)));
  }
  if (auto* t = peoplePerMinuteLabel.get(); t && TavernModel::I())
    t->set_text(TavernModel::I()->PeoplePerMinuteString() + "<sprite index=4>");
  if (engine::Text* warning = eventWarningMessage.get()) {
    const bool party = PartyInProgress();
    // The warning object is switched in both directions, so it disappears again on the first
    // Refresh after the party.
    warning->object().SetActive(party);
    if (party)
      warning->set_text(
          TextFormat::Text("drinkPricePopup_eventWarning",
                           std::to_string(EventsModel::I()->OngoingParty.PricePerDrink()) + kCoin));
  }
}

// Besides answering, it opens the message popup when a party is on. Call it in reply to a click,
// not as a plain query from Refresh.
bool DrinkPricePopup::RefusedDuringParty() const {
  if (!PartyInProgress()) return false;
  PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_infoTitle"),
                                 LocalizationModel::GetText("messagePopup_drinkPriceDuringEvent"), true);
  return true;
}

void DrinkPricePopup::IncreaseDeltaPrice() {
  if (RefusedDuringParty()) return;
  TavernModel* tavern = TavernModel::I();
  if (!tavern) return;
  // Stops at the largest int, since going past it would be signed overflow, which is undefined.
  if (tavern->DeltaDrinkPrice < std::numeric_limits<int>::max()) ++tavern->DeltaDrinkPrice;
  Refresh();
  SoundManager::PlayButtonClick();
}

void DrinkPricePopup::DecreaseDeltaPrice() {
  if (RefusedDuringParty()) return;
  TavernModel* tavern = TavernModel::I();
  if (!tavern) return;
  // The surcharge does not drop below 0: from 1 it goes to 0, and from 0 it stays at 0.
  tavern->DeltaDrinkPrice = std::max(0, tavern->DeltaDrinkPrice - 1);
  Refresh();
  SoundManager::PlayButtonClick();
}

// ---- DrinkRefillPopup ---------------------------------------------------------------------------

void DrinkRefillPopup::Awake() {
  // Both calls are needed: Refresh leaves the title and the drink's name alone, and ShowTexts does
  // not touch the quantity or the buttons.
  languageChanged_ = LocalizationModel::I()->OnLanguageChanged.Subscribe([this] {
    ShowTexts();
    Refresh();
  });
}

// Drops the callback that captured this popup, then lets the base class clean up.
void DrinkRefillPopup::OnDestroy() {
  languageChanged_.Reset();
  Popup::OnDestroy();
}

// Finds the model's own record for the copied bar. The result may be null and is looked up anew
// for each use instead of being stored, so no pointer into the model is held between frames.
DrinksModel::BarInfo* DrinkRefillPopup::LiveBar() const {
  DrinksModel* drinks = DrinksModel::I();
  return drinks ? drinks->GetBarInfo(barInfo.Id) : nullptr;
}

// Writes the two texts that depend on the drink's type and the language. Peanuts have their own
// title.
void DrinkRefillPopup::ShowTexts() {
  const DrinkType drink = drinkInfo.DrinkType;
  if (auto* t = titleLabel.get())
    t->set_text(LocalizationModel::GetText(drink == DrinkType::Peanuts ? "drinkRefillPopup_titlePeanuts"
                                                                       : "drinkRefillPopup_title"));
  if (auto* t = drinkNameLabel.get())
    t->set_text(DrinksModel::GetColoredDrinkName(drink, false) +
                engine::Format(" ({0}{1})", Economy::GetDrinkPrice(drink), kCoin));
}

// The copies must be in place first, since ShowTexts and Refresh read the drink and bar from the
// members.
void DrinkRefillPopup::Setup(const DrinksModel::DrinkInfo& drink, const DrinksModel::BarInfo& bar) {
  drinkInfo = drink;
  barInfo = bar;
  ShowTexts();
  Refresh();
  // A free drink needs one choice, so the outer two buttons and their descriptions go. The middle
  // button stays, and UpdateButtons relabels it as the full refill.
  if (Economy::GetRefillCost(drinkInfo.DrinkType) == 0) {
    for (auto* b : {refill1Button.get(), refillMaxButton.get()})
      if (b) b->object().SetActive(false);
    for (auto* t : {refill1Description.get(), refillMaxDescription.get()})
      if (t) t->object().SetActive(false);
  }
}

// The smaller of free space and what the money pays for, not below 0. With capacity 50, amount 20,
// cost 3 and money 60, space allows 30 and money 20, so the result is 20.
int DrinkRefillPopup::MaxDrinksToBuy() const {
  const int c = Economy::GetRefillCost(drinkInfo.DrinkType);
  const int affordable = c != 0 ? Money() / c : 1000000;
  return std::max(0, std::min(drinkInfo.Capacity - drinkInfo.Amount, affordable));
}

// Renews the copies from the model, then redraws the gauge, quantity and buttons. If the bar or
// the barrel is no longer found, the last copies stay on show.
void DrinkRefillPopup::Refresh() {
  if (DrinksModel::BarInfo* live = LiveBar()) {
    barInfo = *live;
    // Barrels are matched by id and not by drink type, as the id is what ties the copy to its
    // record.
    for (const DrinksModel::DrinkInfo& d : live->DrinkInfos)
      if (d.BarrelId == drinkInfo.BarrelId) drinkInfo = d;
  }
  // The gauge is passed as not clickable, so it does not open a second refill popup from within
  // this one.
  if (DrinkFillBar* bar = fillBar.get()) bar->SetData(drinkInfo, barInfo, false, false);
  if (engine::Text* t = quantityText.get()) {
    if (drinkInfo.DrinkType == DrinkType::Peanuts) {
      // One unit of peanuts is shown as half a kilogram: 20 of 50 units reads as 10 of 25. Other
      // drinks show their units directly as litres.
      t->set_text(engine::ToString(drinkInfo.Amount * 0.5) + "/" +
                  engine::ToString(drinkInfo.Capacity * 0.5) + " " +
                  LocalizationModel::GetText("kilograms_long"));
    } else {
      t->set_text(std::to_string(drinkInfo.Amount) + "/" + std::to_string(drinkInfo.Capacity) + " " +
                  LocalizationModel::GetText("liter_long"));
    }
  }
  UpdateButtons();
}

void DrinkRefillPopup::UpdateButtons() {
  const int c = Economy::GetRefillCost(drinkInfo.DrinkType);
  VisualSettings* catalogue = VisualSettings::I();
  // The free case returns early, so the prices, the space check and the texts below apply to paid
  // drinks alone.
  if (c == 0) {
    if (auto* b = refill10Button.get()) b->set_interactable(true);
    if (auto* t = refill10ButtonText.get()) t->set_text(LocalizationModel::GetText("drinkRefillPopup_free"));
    if (auto* t = refill10Description.get())
      t->set_text(LocalizationModel::GetText("drinkRefillPopup_fullRefill"));
    // Position 0 is the middle of the row, as the panel is anchored to the row's centre.
    if (auto* r = refill10Panel.get()) r->set_anchoredPosition(Vec2(0, 0));
    return;
  }
  const int free = drinkInfo.Capacity - drinkInfo.Amount;
  const int money = Money();
  // Buttons depend on free space and not on money. With 9 units free, the buttons for 1 and max
  // work and the one for 10 is blocked.
  const bool on1 = free > 0, on10 = free > 9, onMax = free > 0;
  if (auto* b = refill1Button.get()) b->set_interactable(on1);
  if (auto* b = refill10Button.get()) b->set_interactable(on10);
  if (auto* b = refillMaxButton.get()) b->set_interactable(onMax);
  const bool peanuts = drinkInfo.DrinkType == DrinkType::Peanuts;
  if (auto* t = refill1ButtonText.get()) {
    t->set_text(std::to_string(c) + kCoin);
    // Lack of money turns the price red but leaves the button usable; OnRefillClick then answers
    // with the not enough money popup.
    SetTextColour(t, money < c ? catalogue->Red : catalogue->BuyGoldColor, on1 ? 1.0f : 0.2f);
  }
  if (auto* t = refill10ButtonText.get()) {
    t->set_text(std::to_string(10 * c) + kCoin);
    SetTextColour(t, money < 10 * c ? catalogue->Red : catalogue->BuyGoldColor, on10 ? 1.0f : 0.2f);
  }
  if (auto* t = refillMaxButtonText.get()) {
    // This price is built from an amount already limited by the money, so it has no red case. With
    // cost 3 and money 10 it covers at most 3 units and shows 9.
    t->set_text(std::to_string(c * MaxDrinksToBuy()) + kCoin);
    SetTextColour(t, catalogue->BuyGoldColor, onMax ? 1.0f : 0.2f);
  }
  if (auto* t = refill1Description.get())
    t->set_text(LocalizationModel::GetText(peanuts ? "drinkRefillPopup_refillPeanuts1L"
                                                   : "drinkRefillPopup_refill1l"));
  if (auto* t = refill10Description.get())
    t->set_text(LocalizationModel::GetText(peanuts ? "drinkRefillPopup_refillPeanuts10l"
                                                   : "drinkRefillPopup_refill10l"));
  if (auto* t = refillMaxDescription.get())
    t->set_text(LocalizationModel::GetText("drinkRefillPopup_maxRefill"));
}

// Buys units for the shown barrel. The order matters: settle the amount, find the live record,
// limit the amount to its free space, check the price, then refill and charge.
void DrinkRefillPopup::OnRefillClick(int amount) {
  const int c = Economy::GetRefillCost(drinkInfo.DrinkType);
  // The max button passes -1. For a free drink the amount of the pressed button is replaced too,
  // so the middle button fills the barrel instead of adding 10.
  if (amount == -1 || c == 0) amount = MaxDrinksToBuy();
  if (TutorialRunning() && (amount == 1 || amount == 10)) return;
  DrinksModel::BarInfo* live = LiveBar();
  // Points into the live bar's list and not at the popup's copy, so that the refill changes the
  // model. It is used within this call and not kept.
  DrinksModel::DrinkInfo* record = nullptr;
  if (live) {
    for (DrinksModel::DrinkInfo& d : live->DrinkInfos)
      if (d.BarrelId == drinkInfo.BarrelId) record = &d;
  }
  // Without a live record nothing is sold and no money is taken.
  if (!record) {
    Refresh();
    return;
  }
  // Never more than the barrel holds.
  amount = std::max(0, std::min(amount, record->Capacity - record->Amount));
  // Priced after the limit, so the player pays for what fits. Asking for 10 with 4 units free at
  // cost 3 comes to 12, not 30.
  const int cost = c * amount;
  // A cost of 0 skips the money check, so a free refill goes through even when the money is below
  // 0.
  if (cost != 0 && Money() < cost) {
    PopupUtility::OpenNotEnoughMoneyPopup();
    return;
  }
  // DrinksModel exists at this point, because LiveBar found the record through it.
  DrinksModel::I()->RefillDrink(*record, amount);
  record->DrinkType = drinkInfo.DrinkType;
  // Takes over the new amount, so the popup's copy agrees with the record it has just changed.
  drinkInfo = *record;
  // The charge is a negative change, booked under Refills.
  if (TavernModel* tavern = TavernModel::I()) tavern->ChangeMoney(-cost, SummaryItem::Refills);
  SoundManager::PlayRefillDrink();
  Refresh();
}

// Refreshing each frame keeps the amount and prices current while the popup is open, for instance
// when money or barrel contents change elsewhere. A closing popup is left as it is.
void DrinkRefillPopup::Update() {
  if (isClosing) return;
  Refresh();
  if (TutorialRunning()) {
    // The first bought barrel (after the water) has to be filled before the popup can close.
    const bool mayClose = barInfo.DrinkInfos.size() <= 1 || barInfo.DrinkInfos[1].Amount > 0;
    // The close button and the background behind the popup are both blocked, since either one
    // could dismiss it.
    if (engine::Button* close = CloseButton()) close->set_interactable(mayClose);
    if (engine::Button* back = backgroundDisabler.get()) back->set_interactable(mayClose);
  }
}

engine::RectTransform* DrinkRefillPopup::FullRefillButtonRectTransform() const {
  engine::Button* b = refillMaxButton.get();
  return b ? &b->rectTransform() : nullptr;
}

// ---- PriceButton --------------------------------------------------------------------------------

void PriceButton::Setup(engine::RectTransform* canvasRect, int newPrice, const std::string& newData,
                        std::function<void(const std::string&)> callback,
                        std::optional<engine::Vec3> followTarget) {
  // Setup may be called again to reuse the button with another price or target. An empty follow
  // target leaves the position to the caller, as LateUpdate then returns early.
  canvas = engine::Handle<engine::RectTransform>(canvasRect);
  price = newPrice;
  data = newData;
  onClickCallback = std::move(callback);
  worldPosFollowTarget = followTarget;
  Refresh();
}

// The camera is taken once here. The subscription recolours the price when the money changes, so
// the button needs no polling.
void PriceButton::Start() {
  mainCamera = engine::Handle<engine::Camera>(runtime().renderScene().mainCamera());
  if (TavernModel* tavern = TavernModel::I())
    moneyChanged_ = tavern->OnMoneyChanged.Subscribe([this] { Refresh(); });
}

// Ends the money callback, which captured this button's raw pointer.
void PriceButton::OnDestroy() {
  moneyChanged_.Reset();
}

// Having exactly the price counts as enough: the text turns red just when the money is below it.
void PriceButton::Refresh() {
  engine::Text* text = label.get();
  if (!text) return;
  text->set_text(std::to_string(price) + kCoin);
  VisualSettings* catalogue = VisualSettings::I();
  text->set_color(Money() < price ? catalogue->Red : catalogue->BuyGoldColor);
}

// Moves the button over its world point, in late update and so after the frame's ordinary updates.
// It does nothing until the target, camera, own rectangle and canvas are all present.
void PriceButton::LateUpdate() {
  engine::Camera* camera = mainCamera.get();
  engine::RectTransform* own = rectTransform.get();
  engine::RectTransform* area = canvas.get();
  if (!worldPosFollowTarget || !camera || !own || !area) return;
  const engine::Vec3 screenPoint = camera->WorldToScreenPoint(*worldPosFollowTarget);
  const engine::Screen& screen = runtime().screen();
  // Guards the divisions below against a screen without size.
  if (screen.width() <= 0 || screen.height() <= 0) return;
  // Converts screen pixels to canvas units by proportion. On a 1920 by 1080 screen with a 1280 by
  // 720 canvas, the pixel (960, 270) becomes (640, 180). This relies on the template's anchor in
  // the canvas's (0, 0) corner.
  own->set_anchoredPosition(Vec2(screenPoint.x / static_cast<float>(screen.width()) * area->width(),
                                 screenPoint.y / static_cast<float>(screen.height()) * area->height()));
}

// Hands back the string given to Setup, so one callback can serve several buttons and tell them
// apart.
void PriceButton::OnClick() {
  if (onClickCallback) onClickCallback(data);
}

// ---- Openers and templates ----------------------------------------------------------------------

Popup* PopupUtility::OpenDrinkPricePopup() {
  // Without a PopupOpener nothing is opened and the caller gets null.
  if (!PopupOpener::I) return nullptr;
  Popup* opened = PopupOpener::I->OpenPopup(DrinkPriceScreens::DrinkPricePopupTemplate());
  // The cast gives null both for no popup and for one of another type, so Setup is skipped in
  // those cases while the result is still returned.
  if (auto* popup = dynamic_cast<DrinkPricePopup*>(opened)) popup->Setup();
  return opened;
}

Popup* PopupUtility::OpenDrinkRefillPopup(DrinksModel::DrinkInfo& drinkInfo, DrinksModel::BarInfo& barInfo) {
  if (!PopupOpener::I) return nullptr;
  Popup* opened = PopupOpener::I->OpenPopup(DrinkPriceScreens::DrinkRefillPopupTemplate());
  // Setup copies both records, so the caller's objects need not outlive this call.
  if (auto* popup = dynamic_cast<DrinkRefillPopup*>(opened)) popup->Setup(drinkInfo, barInfo);
  return opened;
}

namespace DrinkPriceScreens {

namespace {

// ---- The price popup's sections ----

void PriceHeader(engine::Object& panel) {
  L::Label(panel, "Title", "drinkPricePopup_title", 46, 100, 30, 800, 70);
  // The headers stand over the price columns of PriceRows: rows start at x 80 and their refill
  // price at 380, which gives 460, and the selling price at 600 gives 680.
  L::Label(panel, "RefillHeader", "drinkPricePopup_refill", 28, 460, 110, 200, 50);
  L::Label(panel, "SellHeader", "drinkPricePopup_sell", 28, 680, 110, 200, 50);
}

// One striped row per drink: its name, refill price and selling price.
void PriceRows(engine::Object& panel, DrinkPricePopup& popup) {
  for (int i = 0; i < DrinkPricePopup::RowCount; ++i) {
    engine::Object& row = panel.runtime().CreateObject("Row" + std::to_string(i), &panel);
    // Rows are 58 high at steps of 62, which leaves a gap of 4. The eighth row starts at 599 and
    // ends at 657, above the selling price label at 675.
    L::Place(L::RectOf(row), 80, 165.0f + 62.0f * static_cast<float>(i), 840, 58);
    engine::Image& stripe = engine::UiControls::CreateImage(L::Context(), row, "ui/rounded", "Stripe");
    stripe.set_type(engine::Image::Type::Sliced);
    // Dark wood, so that the drinks' own light colours read well.
    stripe.set_color(engine::Color(0.27f, 0.17f, 0.09f, i % 2 == 0 ? 0.92f : 0.82f));
    stripe.set_raycastTarget(false);
    stripe.rectTransform().Stretch();
    const auto idx = static_cast<std::size_t>(i);
    // The label has to be a direct child of the row, because Refresh reaches the row through the
    // label's parent.
    popup.drinkNames[idx] = engine::Handle<engine::Text>(
        &L::RichLabel(row, "DrinkName", 30, 20, 0, 340, 58, engine::TextAnchor::MiddleLeft));
    popup.refillPrices[idx] =
        engine::Handle<engine::Text>(&L::RichLabel(row, "RefillPrice", 30, 380, 0, 200, 58));
    popup.sellPrices[idx] =
        engine::Handle<engine::Text>(&L::RichLabel(row, "SellPrice", 30, 600, 0, 200, 58));
    popup.refillPrices[idx]->set_color(engine::UiControls::kCream);
    popup.sellPrices[idx]->set_color(engine::UiControls::kGold);
  }
}

// Both clicks go to the popup's own methods, which refuse them during a party and otherwise
// refresh the rows.
void SellPriceButtons(engine::Object& panel, DrinkPricePopup& popup) {
  L::Label(panel, "SellPriceLabel", "drinkPricePopup_sellPrice", 30, 80, 675, 840, 50);
  engine::Button& decrease =
      L::Button(panel, "DecreaseButton", "drinkPricePopup_decrease", 160, 730, 300, 80);
  engine::Button& increase =
      L::Button(panel, "IncreaseButton", "drinkPricePopup_increase", 540, 730, 300, 80);
  L::OnClick(decrease, popup, &DrinkPricePopup::DecreaseDeltaPrice);
  L::OnClick(increase, popup, &DrinkPricePopup::IncreaseDeltaPrice);
}

// Leaves both texts empty; Refresh fills them and decides whether the warning is shown.
void PriceFooter(engine::Object& panel, DrinkPricePopup& popup) {
  popup.peoplePerMinuteLabel =
      engine::Handle<engine::Text>(&L::RichLabel(panel, "PeoplePerMinute", 32, 80, 820, 840, 50));
  engine::Text& warning = L::RichLabel(panel, "EventWarning", 28, 80, 868, 840, 46);
  warning.set_color(engine::Color(0.7f, 0.12f, 0.08f, 1));
  popup.eventWarningMessage = engine::Handle<engine::Text>(&warning);
}

// ---- The refill popup's sections ----

void RefillHeader(engine::Object& panel, DrinkRefillPopup& popup) {
  // Title and drink name start without text, since they depend on the drink that Setup receives
  // later.
  popup.titleLabel = engine::Handle<engine::Text>(&L::Label(panel, "Title", "", 44, 150, 30, 800, 70));
  popup.drinkNameLabel =
      engine::Handle<engine::Text>(&L::RichLabel(panel, "DrinkName", 36, 150, 105, 800, 56));
  engine::Object& gauge = panel.runtime().CreateObject("FillBar", &panel);
  // Build returns nothing but adds the component to the gauge object, so it is fetched from there
  // below. It also sets the object's size, hence Place follows it with the same 600 by 26.
  DrinkFillBar::Build(gauge, 600, 26, false);
  L::Place(L::RectOf(gauge), 250, 180, 600, 26);
  auto* bar = gauge.GetComponent<DrinkFillBar>();
  popup.fillBar = engine::Handle<DrinkFillBar>(bar);
  popup.quantityText = engine::Handle<engine::Text>(&L::RichLabel(panel, "Quantity", 30, 250, 228, 600, 50));
}

// One refill choice: a button with its price, and a description under it.
struct RefillColumn {
  const char* name;
  // The value passed to OnRefillClick, where -1 asks for as much as fits and can be paid.
  int amount;
  // Offset of the column's centre from the centre of the row.
  float x;
};

// Plain pointers for use while the template is being built; RefillColumns turns them into handles.
// The price may be null if the button has no label.
struct RefillColumnParts {
  engine::RectTransform* holder;
  engine::Button* button;
  engine::Text* price;
  engine::Text* description;
};

RefillColumnParts BuildRefillColumn(engine::Object& row, DrinkRefillPopup& popup, const RefillColumn& c) {
  engine::Object& holder = row.runtime().CreateObject(std::string(c.name) + "Panel", &row);
  auto& holderRect = L::RectOf(holder);
  // Anchors and pivot in the centre make the position an offset between the two centres, so
  // UpdateButtons can centre the panel with (0, 0).
  holderRect.SetAnchors(Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
  holderRect.set_pivot(Vec2(0.5f, 0.5f));
  holderRect.set_sizeDelta(Vec2(280, 200));
  holderRect.set_anchoredPosition(Vec2(c.x, 0));
  engine::Button& b = L::Button(holder, std::string(c.name) + "Button", "", 0, 0, 280, 110, 38);
  engine::Text* price = L::ButtonLabel(b);
  if (price) price->set_supportRichText(true);
  // The description starts at 120, which is 10 below the button's height of 110.
  engine::Text& description = L::Label(holder, std::string(c.name) + "Description", "", 28, 0, 120, 280, 60);
  // The click keeps a handle and tests it when pressed, not a bare pointer. The amount is copied
  // because the column entry belongs to a local array that is gone by then.
  engine::Handle<DrinkRefillPopup> self(&popup);
  const int amount = c.amount;
  L::OnClick(b, [self, amount] {
    if (auto* p = self.get()) p->OnRefillClick(amount);
  });
  return {&holderRect, &b, price, &description};
}

// The three refill choices side by side; a free refill centres its one button in the row.
void RefillColumns(engine::Object& panel, DrinkRefillPopup& popup) {
  // Columns 280 wide at steps of 300 leave gaps of 20. Together they span 880 of the row's 1100.
  const RefillColumn columns[] = {{"Refill1", 1, -300}, {"Refill10", 10, 0}, {"RefillMax", -1, 300}};
  engine::Object& row = panel.runtime().CreateObject("Buttons", &panel);
  L::Place(L::RectOf(row), 0, 300, 1100, 240);
  for (const RefillColumn& c : columns) {
    const RefillColumnParts parts = BuildRefillColumn(row, popup, c);
    // The amount decides which of the popup's handles a column fills. A changed amount in the
    // table needs the same change here, or the column lands in the max handles.
    if (c.amount == 1) {
      popup.refill1Button = engine::Handle<engine::Button>(parts.button);
      popup.refill1ButtonText = engine::Handle<engine::Text>(parts.price);
      popup.refill1Description = engine::Handle<engine::Text>(parts.description);
    } else if (c.amount == 10) {
      popup.refill10Button = engine::Handle<engine::Button>(parts.button);
      popup.refill10ButtonText = engine::Handle<engine::Text>(parts.price);
      popup.refill10Description = engine::Handle<engine::Text>(parts.description);
      // The middle column alone stores its holder, since it is the one UpdateButtons moves.
      popup.refill10Panel = engine::Handle<engine::RectTransform>(parts.holder);
    } else {
      popup.refillMaxButton = engine::Handle<engine::Button>(parts.button);
      popup.refillMaxButtonText = engine::Handle<engine::Text>(parts.price);
      popup.refillMaxDescription = engine::Handle<engine::Text>(parts.description);
    }
  }
}

}  // namespace

// The callback builds the widgets and stores their handles; the contents follow when the opener
// calls Setup.
const engine::Prefab& DrinkPricePopupTemplate() {
  return PopupTemplates::Register<DrinkPricePopup>(
      PopupTemplates::DrinkPricePopup(), Vec2(1000, 940),
      [](engine::Object&, DrinkPricePopup& popup, engine::Object& panel) {
        PriceHeader(panel);
        PriceRows(panel, popup);
        SellPriceButtons(panel, popup);
        PriceFooter(panel, popup);
      });
}

// The header creates the gauge and texts, the columns the buttons. Both have to store their
// handles before Setup runs, because Setup skips whatever has no handle.
const engine::Prefab& DrinkRefillPopupTemplate() {
  return PopupTemplates::Register<DrinkRefillPopup>(
      PopupTemplates::DrinkRefillPopup(), Vec2(1100, 600),
      [](engine::Object&, DrinkRefillPopup& popup, engine::Object& panel) {
        RefillHeader(panel, popup);
        RefillColumns(panel, popup);
      });
}

const engine::Prefab& PriceButtonTemplate() {
  static const engine::Prefab prefab{"PriceButton", [](engine::Object& root) {
                                       engine::Button& b =
                                           engine::UiControls::CreateButton(L::Context(), root, "", "Button");
                                       auto& rect = L::RectOf(root);
                                       // Anchored to the (0, 0) corner of its parent, which is the
                                       // origin LateUpdate measures from.
                                       rect.SetAnchors(Vec2(0, 0), Vec2(0, 0));
                                       rect.set_sizeDelta(Vec2(160, 60));
                                       b.rectTransform().Stretch();
                                       auto& price = root.AddComponent<PriceButton>();
                                       price.rectTransform = engine::Handle<engine::RectTransform>(&rect);
                                       // Without a label the button still works as a click target;
                                       // Refresh returns early in that case.
                                       if (engine::Text* label = L::ButtonLabel(b)) {
                                         label->set_supportRichText(true);
                                         price.label = engine::Handle<engine::Text>(label);
                                       }
                                       L::OnClick(b, price, &PriceButton::OnClick);
                                     }};
  return prefab;
}

}  // namespace DrinkPriceScreens
