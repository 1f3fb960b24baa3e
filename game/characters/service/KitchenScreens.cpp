/*
 * Runs the kitchen's screens: the dish menu, the refill popup for one crate, the explanation popup
 * and the crate tooltip that follows the pointer. The template builders create the widgets and
 * store handles to them in the components; the openers then open a popup through PopupOpener and
 * pass it its data with Setup or Init. Clicks on dishes change the shared
 * FoodsModel::FoodSelected, and the cards and the menu list are redrawn from it, so the model
 * holds the choice and not the screen. The refill popup and its rows keep only a crate's id, look
 * the crate up when they need it and read its stock again on each update.
 */
#include "game/characters/service/KitchenScreens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/io/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"
#include "game/core/Economy.h"
#include "game/core/EventsModel.h"
#include "game/core/LocalizationModel.h"
#include "game/core/QuestsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TextPlaceholders.h"
#include "game/core/UtilExtensionMethods.h"
#include "game/core/VisualSettings.h"
#include "game/publisher/AdMgrHelper.h"
#include "game/publisher/RewardRequest.h"
#include "game/publisher/RunForever.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/ScreenLayout.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TextFormat.h"
#include "game/ui/Tooltips.h"

namespace {

using engine::Vec2;
using engine::Vec3;
namespace L = ScreenLayout;
// Rich-text tag appended to an amount to draw the coin. A label that shows it needs rich text
// switched on, as the buy-all button's label has below.
constexpr const char* kCoin = "<sprite index=0>";

// Without a tavern the player counts as having no money, so prices above zero are drawn as too
// dear and their purchases are refused.
int Money() {
  const TavernModel* tavern = TavernModel::I();
  return tavern ? tavern->GetMoney() : 0;
}

// Points into EventsModel's own party record, or is null when no event runs. Callers ask again on
// each refresh instead of keeping the pointer, because the event may end in between.
const PartyData* PartyInProgress() {
  const EventsModel* events = EventsModel::I();
  return events && events->IsEventInProgress() ? &events->OngoingParty : nullptr;
}

// A dish counts as locked while either model is absent, so nothing can be put on the menu before
// the unlock rules can be checked.
bool IsLocked(FoodType food) {
  TavernModel* tavern = TavernModel::I();
  QuestsModel* quests = QuestsModel::I();
  return tavern && quests ? FoodsModel::IsFoodTypeLocked(food, *tavern, *quests) : true;
}

bool Contains(const std::vector<FoodType>& list, FoodType food) {
  return std::find(list.begin(), list.end(), food) != list.end();
}

void SetAlpha(engine::Text* text, float alpha) {
  if (text) text->set_color(L::WithAlpha(text->color(), alpha));
}

}  // namespace

namespace KitchenScreens {

// The sprite's name is built from the enumerator's name, so FoodType::Pie looks for
// "FoodIcons/Pie". Renaming an enumerator therefore means renaming its sprite too.
std::string FoodIcon(FoodType food) {
  return "FoodIcons/" + std::string(engine::EnumName(food));
}

// Same scheme without a folder: IngredientType::Wheat looks for "IngredientWheat".
std::string IngredientIcon(IngredientType ingredient) {
  return "Ingredient" + std::string(engine::EnumName(ingredient));
}

}  // namespace KitchenScreens

// ---- FoodPortrait -------------------------------------------------------------------------------

void FoodPortrait::Setup(FoodType food, std::function<void(FoodType)> callback) {
  // The menu calls this again on every tab change, so a card is reused for another dish and each
  // part has to be set both ways, shown and hidden. The dish and its lock state are stored first
  // because OnFoodXpChanged and RefreshSelectedState below read them.
  foodType_ = food;
  onClickCallback = std::move(callback);
  isLocked = IsLocked(food);
  if (auto* i = portraitImage.get()) i->object().SetActive(true);
  if (auto* t = nameLabel.get()) t->object().SetActive(true);
  // A locked card keeps its portrait and name but loses its price, experience, stars and recipe.
  // Handles that were not filled are passed over.
  for (engine::Object* o :
       {price ? &price->object() : nullptr, xpFillBar ? &xpFillBar->object() : nullptr,
        xpFillBarBg ? &xpFillBarBg->object() : nullptr, xpLabel ? &xpLabel->object() : nullptr,
        starsPanel.get(), recipeLabel ? &recipeLabel->object() : nullptr})
    if (o) o->SetActive(!isLocked);
  if (auto* i = portraitImage.get()) i->set_sprite(L::Context().sprite(KitchenScreens::FoodIcon(food)));
  OnFoodXpChanged();
  if (auto* o = lockOverlay.get()) o->SetActive(isLocked);
  if (auto* t = recipeLabel.get()) t->set_text(FoodsModel::GetRecipeString(food));
  RefreshSelectedState();
}

void FoodPortrait::Start() {
  // The subscription is held in xpChanged_ because the handler captures this; OnDestroy resets it
  // so that the model cannot call a card that is gone.
  if (FoodsModel* foods = FoodsModel::I())
    xpChanged_ = foods->OnFoodXpChanged.Subscribe([this] { OnFoodXpChanged(); });
  levelUpButtonAnimation = StartRoutine(LevelUpPulse());
}

void FoodPortrait::OnDestroy() {
  xpChanged_.Reset();
  StopRoutine(levelUpButtonAnimation);
}

// The level-up plaque pulses on real time for the card's life: 1 to 1.05 and back, a second each way.
engine::Routine FoodPortrait::LevelUpPulse() {
  float from = 1.0f, to = 1.05f;
  for (;;) {
    // The wait sits inside this loop, and t starts at zero, so each half of the pulse yields for
    // at least one frame even after a very long one. Without that the endless outer loop could
    // block the game.
    for (float t = 0; t < 1.0f; t += runtime().time().unscaledDeltaTime()) {
      const float s = Popup::SmoothStep(from, to, t);
      // The button is fetched from its handle on each frame, since it may disappear while the
      // routine is waiting.
      if (engine::Button* b = levelUpButton.get()) b->transform().set_localScale(Vec3(s, s, 1));
      co_await engine::NextFrame{};
    }
    // Swapping the ends makes the next second run back the other way, from 1.05 down to 1 and then
    // up again.
    std::swap(from, to);
  }
}

// Redraws all that depends on the dish's level and experience. Setup calls it directly, and the
// model's event calls it on every card, whichever dish has changed.
void FoodPortrait::OnFoodXpChanged() {
  const FoodType food = foodType_;
  FoodsModel* foods = FoodsModel::I();
  // A card that has not been given a dish yet has nothing to look up.
  if (food == FoodType::None || !foods) return;
  const int level = foods->GetFoodLevel(food);
  const int xp = foods->GetFoodXp(food);
  const int need = foods->XpNeededForNextStar(food);
  // Reached stars are opaque and the others faint: at level 2 the stars with index 0 and 1 get
  // alpha 1, and those from index 2 on get 0.2.
  for (std::size_t i = 0; i < stars.size(); ++i)
    if (engine::Image* star = stars[i].get())
      star->set_color(L::WithAlpha(star->color(), static_cast<int>(i) < level ? 1.0f : 0.2f));
  VisualSettings* catalogue = VisualSettings::I();
  if (engine::Image* bar = xpFillBar.get()) {
    if (level < FoodsModel::MaxFoodLevel) {
      // With 3 of 12 points the bar is a quarter full. A need of zero gives a full bar and avoids
      // dividing by zero.
      bar->set_fillAmount(need > 0 ? static_cast<float>(xp) / static_cast<float>(need) : 1.0f);
    } else {
      // At the top level there is no next star to count towards, so the bar is simply full and the
      // label under it is left blank.
      bar->set_fillAmount(1.0f);
    }
    bar->set_color(xp == need ? catalogue->UpgradeGreen : catalogue->BuyGoldColor);
  }
  if (engine::Text* label = xpLabel.get())
    label->set_text(level < FoodsModel::MaxFoodLevel ? std::to_string(xp) + "/" + std::to_string(need) : "");
  if (engine::Text* label = price.get()) label->set_text(std::to_string(Economy::GetFoodPrice(food)) + kCoin);
  // A full bar alone is not enough, as a dish at the top level has no star left to buy.
  // OnLevelUpClick applies the same two conditions.
  const bool canLevelUp = level < FoodsModel::MaxFoodLevel && xp == need;
  if (engine::Button* b = levelUpButton.get()) {
    b->set_interactable(canLevelUp);
    // Turning off the graphic and the label as well makes the plaque vanish instead of showing it
    // greyed out.
    if (engine::Graphic* g = b->targetGraphic()) g->set_enabled(canLevelUp);
  }
  if (engine::Text* t = levelUpButtonLabel.get()) t->set_enabled(canLevelUp);
}

// The highlight is worked out from the model each time and not remembered by the card, so it must
// be called after any change to FoodSelected. The dish of a running party counts as selected even
// if the player did not choose it, while a locked dish does not, whatever the lists say.
void FoodPortrait::RefreshSelectedState() {
  const FoodsModel* foods = FoodsModel::I();
  const PartyData* party = PartyInProgress();
  const bool selected =
      ((foods && Contains(foods->FoodSelected, foodType_)) || (party && party->FoodNeeded == foodType_)) &&
      !isLocked;
  if (auto* t = nameLabel.get()) t->set_text(FoodsModel::GetColoredFoodName(foodType_, !selected));
  if (auto* i = backgroundHighlighter.get()) i->set_enabled(selected);
  if (auto* i = portraitImage.get()) {
    if (isLocked) {
      // A black tint turns the locked dish into a silhouette; below, an unselected dish keeps its
      // colours but fades to 0.3.
      i->set_color(engine::Color(0, 0, 0, 1));
    } else {
      i->set_color(engine::Color(1, 1, 1, selected ? 1.0f : 0.3f));
    }
  }
}

void FoodPortrait::OnClick() {
  // The checks go from the strongest reason to the weakest: a locked dish explains itself, the
  // party's dish refuses to be taken off, and only then does the click reach the menu.
  if (isLocked) {
    ShowErrorMessage();
    return;
  }
  const PartyData* party = PartyInProgress();
  if (party && party->FoodNeeded == foodType_) {
    PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_warningTitle"),
                                   LocalizationModel::GetText("messagePopup_cannotDeselectFoodDuringEvent"),
                                   true);
    return;
  }
  // The callback changes FoodSelected, so it has to run before the refresh that reads it; the
  // other way round the card would show the state before the click.
  if (onClickCallback) onClickCallback(foodType_);
  RefreshSelectedState();
}

void FoodPortrait::ShowErrorMessage() {
  // The grill message is the fallback when no case below applies. The order decides which reason
  // wins: a soup that is also locked by a quest gets the quest message, since that test comes
  // first.
  const char* key = "messagePopup_grillWarning";
  const QuestsModel* quests = QuestsModel::I();
  if (quests && quests->IsFoodLocked(foodType_)) {
    key = "messagePopup_foodLockedBecauseOfQuest";
  } else if (UtilExtensionMethods::IsSoup(foodType_)) {
    key = "messagePopup_soupsWarning";
  } else if (UtilExtensionMethods::IsCrateFood(foodType_)) {
    key = "messagePopup_crateWarning";
  } else if (UtilExtensionMethods::RequiresChoppingTable(foodType_)) {
    key = "messagePopup_choppingTableWarning";
  }
  PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_warningTitle"),
                                 LocalizationModel::GetText(key), true);
}

void FoodPortrait::OnLevelUpClick() {
  // The conditions are tested again on the click because the button only reflects the last
  // refresh. The card is not redrawn here; that is left to OnFoodXpChanged.
  FoodsModel* foods = FoodsModel::I();
  if (!foods) return;
  // Only a full experience bar buys the next star.
  const int level = foods->GetFoodLevel(foodType_);
  if (level >= FoodsModel::MaxFoodLevel ||
      foods->GetFoodXp(foodType_) != foods->XpNeededForNextStar(foodType_))
    return;
  foods->AddLevel(foodType_);
  SoundManager::PlayLevelUp();
}

// ---- KitchenMenuPopup ---------------------------------------------------------------------------

KitchenMenuPopup::KitchenMenuPopup()
    : regularDesserts{FoodType::Pie, FoodType::Rolls, FoodType::FruitBowl, FoodType::Cake},
      regularMainCourses{FoodType::Bread, FoodType::Fish1, FoodType::DrumstickBucket, FoodType::FishAlt,
                         FoodType::Steak},
      regularSoups{FoodType::TomatoSoup, FoodType::LeekSoup, FoodType::VegetableSoup},
      eventDesserts{FoodType::StrawberryCake, FoodType::WalnutCake, FoodType::CoconutPudding},
      eventMainCourses{FoodType::Cheese, FoodType::Ham, FoodType::Turkey},
      eventSoups{FoodType::MushroomSoup, FoodType::GreenPeas, FoodType::FishStew} {}

void KitchenMenuPopup::Setup() {
  // Cleared first so that a second Setup does not list each dish twice. The order built here,
  // desserts, main courses and soups with the regular dishes before the event ones, is also the
  // order of the menu list, so it must be ready before RefreshFoodSelectedList.
  allFoodTypes.clear();
  for (const auto* list :
       {&regularDesserts, &eventDesserts, &regularMainCourses, &eventMainCourses, &regularSoups, &eventSoups})
    allFoodTypes.insert(allFoodTypes.end(), list->begin(), list->end());
  currentTab = 0;
  RefreshTab();
  RefreshTabButtons();
  OnXpChanged();
  RefreshFoodSelectedList();
  // Opening the menu records that all dishes unlocked so far have been seen.
  if (FoodsModel* foods = FoodsModel::I()) foods->MaximumMealsSeenInMenu = foods->UnlockedFoodCount;
  if (auto* note = customersTooltip.get()) note->infoLeft = VisualSettings::GetCustomersTooltipMessage();
}

void KitchenMenuPopup::Start() {
  if (FoodsModel* foods = FoodsModel::I())
    xpChanged_ = foods->OnFoodXpChanged.Subscribe([this] { OnXpChanged(); });
  // Card names, guest chances and the menu list are composed in code, so a change of language has
  // to build them again. RefreshTab reaches the names through each card's Setup.
  languageChanged_ = LocalizationModel::I()->OnLanguageChanged.Subscribe([this] {
    RefreshTab();
    OnXpChanged();
    RefreshFoodSelectedList();
  });
}

void KitchenMenuPopup::OnDestroy() {
  xpChanged_.Reset();
  languageChanged_.Reset();
  // The override replaces the base version, so the popup's own cleanup has to be called by hand.
  Popup::OnDestroy();
}

// Column numbers are shared with the bands built in DishBand: 0 desserts, 1 main courses, 2 soups.
// Any other number gives null, which SelectAll and SelectNone check for.
std::vector<engine::Handle<FoodPortrait>>* KitchenMenuPopup::Column(int column) {
  switch (column) {
    case 0:
      return &dessertPortraits;
    case 1:
      return &mainCoursePortraits;
    case 2:
      return &soupPortraits;
    default:
      return nullptr;
  }
}

void KitchenMenuPopup::RefreshTab() {
  const bool regular = currentTab == 0;
  // Same order as Column, so that lists[1] and Column(1) both mean main courses.
  const std::vector<FoodType>* lists[] = {regular ? &regularDesserts : &eventDesserts,
                                          regular ? &regularMainCourses : &eventMainCourses,
                                          regular ? &regularSoups : &eventSoups};
  // The cards' callbacks hold a handle and not this, so a click that comes after the popup has
  // gone finds nothing and does no harm.
  engine::Handle<KitchenMenuPopup> self(this);
  for (int column = 0; column < 3; ++column) {
    auto& portraits = *Column(column);
    const auto& list = *lists[column];
    for (std::size_t i = 0; i < portraits.size(); ++i) {
      FoodPortrait* card = portraits[i].get();
      if (!card) continue;
      // The cards are fixed in number and the lists are not: the event tab has three main courses
      // for five cards, so the last two are hidden. SelectAll and SelectNone rely on this to tell
      // which cards are in use.
      card->object().SetActive(i < list.size());
      if (i < list.size())
        card->Setup(list[i], [self](FoodType food) {
          if (auto* p = self.get()) p->OnSelectFood(food);
        });
    }
  }
}

void KitchenMenuPopup::RefreshTabButtons() {
  VisualSettings* catalogue = VisualSettings::I();
  // A label's position in tabLabels is its tab number, with 0 for regular and 1 for event dishes.
  for (std::size_t i = 0; i < tabLabels.size(); ++i)
    if (engine::Text* t = tabLabels[i].get())
      t->set_color(static_cast<int>(i) == currentTab ? catalogue->BuyGoldColor : catalogue->BoboGray);
}

void KitchenMenuPopup::OnTabClick(int index) {
  // The tab must be stored before the two refreshes read it. The menu list is left alone because
  // it covers the dishes of both tabs, and switching tabs does not change the choice.
  currentTab = index;
  RefreshTab();
  RefreshTabButtons();
}

void KitchenMenuPopup::OnXpChanged() {
  const FoodsModel* foods = FoodsModel::I();
  engine::Text* label = chanceForGuestsLabel.get();
  if (!foods || !label) return;
  // The chances are fractions and are shown as whole percentages: 0.25 becomes 25.
  auto chance = [](double value, const char* icon) {
    return TextFormat::Text("kitchenMenuPopup_chanceForSpecialGuests",
                            engine::Format("{0:F0}", value * 100.0), icon);
  };
  // The average is given with two decimals, so 2.5 reads 2.50, followed by the chances of rare,
  // gold and royal guests, each with its own icon.
  label->set_text(
      "<color=#FFE700>" +
      TextFormat::Text("kitchenMenuPopup_average", engine::Format("{0:F2}", foods->GetAverageStars())) +
      "<sprite index=7> =" + "</color> " + chance(foods->GetChanceForRareGuest(), "<sprite index=5>") + ", " +
      chance(foods->GetChanceForGoldGuest(), "<sprite index=2>") + ", " +
      chance(foods->GetChanceForRoyalGuest(), "<sprite index=3>"));
}

void KitchenMenuPopup::RefreshFoodSelectedList() {
  const FoodsModel* foods = FoodsModel::I();
  if (!foods) return;
  VisualSettings* catalogue = VisualSettings::I();
  const PartyData* party = PartyInProgress();
  if (engine::Text* t = bonusFromFoodSelected.get()) {
    // During a party the line about bonus guests gives way to a notice that the event is running,
    // in gold instead of grey.
    if (party) {
      t->set_text(LocalizationModel::GetText("kitchenMenuPopup_eventIsInProgress"));
      t->set_color(catalogue->BuyGoldColor);
    } else {
      t->set_text(foods->GetBonusGuestsFromSelectedFoodString());
      t->set_color(catalogue->BoboGray);
    }
  }
  // This is a copy, so adding the party's dish, dropping locked ones and sorting below affect only
  // the text and leave the player's choice as it was.
  std::vector<FoodType> menu = foods->FoodSelected;
  // The party's dish is listed even if the player has not selected it, but only once if he has.
  if (party && party->FoodNeeded != FoodType::None && !Contains(menu, party->FoodNeeded))
    menu.push_back(party->FoodNeeded);
  std::erase_if(menu, [](FoodType food) { return IsLocked(food); });
  // A dish's rank is its index in allFoodTypes. One that is not in any list ranks after all the
  // others, because find then returns the end.
  auto position = [this](FoodType food) {
    const auto it = std::find(allFoodTypes.begin(), allFoodTypes.end(), food);
    return static_cast<int>(it - allFoodTypes.begin());
  };
  // A simple exchange sort by rank, ample for a list this short. With TomatoSoup, Steak and Pie
  // selected in that order, the ranks are 15, 11 and 0, and the text lists Pie, Steak, TomatoSoup.
  for (std::size_t i = 0; i < menu.size(); ++i)
    for (std::size_t j = i + 1; j < menu.size(); ++j)
      if (position(menu[j]) < position(menu[i])) std::swap(menu[i], menu[j]);
  std::string text;
  for (FoodType food : menu)
    text += "- " + FoodsModel::GetColoredFoodName(food, false) + "\n";
  // Removes the line break after the last dish. The cast matters because isspace is undefined for
  // negative values, which the bytes of accented letters can be where char is signed.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.pop_back();
  if (engine::Text* t = onMenuList.get()) t->set_text(text);
}

// Toggles the dish: a selected one is removed, any other is added at the end.
// FoodPortrait::OnClick has already turned back locked dishes and the party's dish, and it
// refreshes the card after this returns, so only the list is redrawn here.
void KitchenMenuPopup::OnSelectFood(FoodType food) {
  FoodsModel* foods = FoodsModel::I();
  if (!foods) return;
  auto& selected = foods->FoodSelected;
  if (const auto it = std::find(selected.begin(), selected.end(), food); it != selected.end()) {
    selected.erase(it);
  } else {
    selected.push_back(food);
  }
  RefreshFoodSelectedList();
}

void KitchenMenuPopup::SelectAll(int column) {
  FoodsModel* foods = FoodsModel::I();
  auto* portraits = Column(column);
  if (!foods || !portraits) return;
  for (auto& handle : *portraits) {
    FoodPortrait* card = handle.get();
    // Hidden cards still hold the dish of an earlier tab, so without this test a click on the
    // event tab could also select regular dishes the player cannot see.
    if (!card || !card->object().activeSelf()) continue;
    // The search prevents a dish from entering the list twice, and locked dishes are left out.
    if (!Contains(foods->FoodSelected, card->GetFoodType()) && !card->isLocked)
      foods->FoodSelected.push_back(card->GetFoodType());
    card->RefreshSelectedState();
  }
  // The text is rebuilt once after the loop, when the whole column is settled, and not for each
  // card.
  RefreshFoodSelectedList();
}

void KitchenMenuPopup::SelectNone(int column) {
  FoodsModel* foods = FoodsModel::I();
  auto* portraits = Column(column);
  if (!foods || !portraits) return;
  for (auto& handle : *portraits) {
    FoodPortrait* card = handle.get();
    if (!card || !card->object().activeSelf()) continue;
    // Removing a dish that is not selected changes nothing. The party's dish may leave
    // FoodSelected here, yet its card stays highlighted and the list still names it, as both also
    // ask for the running party.
    std::erase(foods->FoodSelected, card->GetFoodType());
    card->RefreshSelectedState();
  }
  RefreshFoodSelectedList();
}

void KitchenMenuPopup::Update() {
  // While the menu is open the publisher's placement 26 is asked every MoveTime real seconds.
  if (!IsOpenBulid) {
    IsOpenBulid = true;
    adTimer_ = 0;
  }
  // Real time is used, so the count goes on even if the game's clock is slowed or stopped.
  adTimer_ += runtime().time().unscaledDeltaTime();
  if (adTimer_ >= RunForever::MoveWait()) {
    AdMgrHelper::ShowADS(26);
    // Clearing the flag makes the next Update start again from zero, which is what repeats the
    // request.
    IsOpenBulid = false;
  }
}

// ---- IngredientInfoRenderer ---------------------------------------------------------------------

IngredientInfoRenderer::IngredientInfoRenderer() = default;
// Defined here, where RewardRequest is a complete type, because destroying the row also destroys
// the request it owns.
IngredientInfoRenderer::~IngredientInfoRenderer() = default;

// The crate is searched by id on each call and no pointer is kept, so a change to CrateInfos
// cannot leave the row with a stale address. Callers must expect null when no crate has that id.
FoodsModel::CrateInfo* IngredientInfoRenderer::Crate() const {
  FoodsModel* foods = FoodsModel::I();
  if (!foods) return nullptr;
  for (FoodsModel::CrateInfo& crate : foods->CrateInfos)
    if (crate.Id == crateId) return &crate;
  return nullptr;
}

void IngredientInfoRenderer::Init(IngredientType type, const FoodsModel::CrateInfo& crate) {
  // The type and the crate id have to be stored before the calls below, which find the crate and
  // its slot through them.
  ingredientType = type;
  crateId = crate.Id;
  if (auto* i = icon.get()) i->set_sprite(L::Context().sprite(KitchenScreens::IngredientIcon(type)));
  ShowNames();
  SetQuantityLabel();
  SetPrices();
}

void IngredientInfoRenderer::ShowNames() {
  // A row without an ingredient has no name to show, which matters when the language changes
  // before Init has run.
  if (ingredientType == IngredientType::None) return;
  if (auto* t = titleLabel.get()) t->set_text(FoodsModel::GetIngredientName(ingredientType));
  if (auto* t = buy1Label.get()) t->set_text(LocalizationModel::GetText("refillIngredientPopup_buy1"));
}

void IngredientInfoRenderer::Awake() {
  languageChanged_ = LocalizationModel::I()->OnLanguageChanged.Subscribe([this] { ShowNames(); });
}

void IngredientInfoRenderer::Update() {
  // Stock, money and prices can change outside this row, for example through the popup's BuyAll,
  // so the row reads them again on each update and needs no event.
  Refresh();
}

void IngredientInfoRenderer::OnDestroy() {
  // The request goes first, so that nothing of it outlives the row that asked.
  reward_.reset();
  languageChanged_.Reset();
}

void IngredientInfoRenderer::Refresh() {
  SetQuantityLabel();
  SetPrices();
}

void IngredientInfoRenderer::SetQuantityLabel() {
  FoodsModel::CrateInfo* crate = Crate();
  if (!crate) return;
  const FoodsModel::IngredientInfo& slot = crate->GetIngredientInfo(ingredientType);
  if (auto* t = quantityLabel.get())
    t->set_text(std::to_string(slot.Amount) + "/" + std::to_string(slot.Max));
  engine::UiContext& ui = L::Context();
  const engine::Sprite* full = ui.sprite("ui/slider_fill");
  const engine::Sprite* empty = ui.sprite("ui/slider_track");
  for (std::size_t i = 0; i < points.size(); ++i)
    if (engine::Image* p = points[i].get()) p->set_sprite(static_cast<int>(i) < slot.Amount ? full : empty);
  // The note shows the total over all crates, unlike the label above, which shows only this
  // crate's slot.
  if (auto* note = quillnote.get(); note && FoodsModel::I())
    note->infoLeft = (TextFormat::Text("eventBigBanner_requirement_tooltip",
                                       std::to_string(FoodsModel::I()->GetTotalIngredients(ingredientType)),
                                       TextPlaceholders::IngredientToPlaceholderString(ingredientType)));
}

void IngredientInfoRenderer::SetPrices() {
  // The small rows are built without buy plaques, so there is nothing to fill in.
  if (isSmallVersion) return;
  FoodsModel::CrateInfo* crate = Crate();
  if (!crate) return;
  const int p = FoodsModel::GetIngredientRefillPrice1(ingredientType);
  // The largest amount that can be bought at once. At a unit price of 5 and an amount of 12 the
  // second plaque shows 60; with an amount of 0 it shows 0, faded, and its button is off.
  const int m = FoodsModel::GetIngredientRefillMaxAmount(ingredientType, *crate);
  VisualSettings* catalogue = VisualSettings::I();
  // Only free space decides whether the single purchase is enabled, not money. A player who is
  // short of money sees a red price but can still click, and is then told so by the popup in
  // OnBuy1Click.
  const bool on1 = crate->GetIngredientInfo(ingredientType).FreeSpace() > 0;
  const bool onMax = m > 0;
  if (auto* t = buy1Price.get()) {
    t->set_text(std::to_string(p) + kCoin);
    t->set_color(L::WithAlpha(Money() < p ? catalogue->Red : catalogue->BuyGoldColor, on1 ? 1.0f : 0.3f));
  }
  if (auto* t = buyMaxPrice.get()) {
    t->set_text(std::to_string(p * m) + kCoin);
    // Only the transparency changes, so the price keeps the gold colour it was given when the row
    // was built.
    SetAlpha(t, onMax ? 1.0f : 0.3f);
  }
  if (auto* t = buyMaxLabel.get()) t->set_text(TextFormat::Text("refillIngredientPopup_buyMax", m));
  if (auto* b = buy1Button.get()) b->set_interactable(on1);
  if (auto* b = buyMaxButton.get()) b->set_interactable(onMax);
}

void IngredientInfoRenderer::OnBuy1Click() {
  FoodsModel::CrateInfo* crate = Crate();
  if (!crate) return;
  if (Money() < FoodsModel::GetIngredientRefillPrice1(ingredientType)) {
    // Nothing has been bought at this point, so the early return leaves the stock and the money
    // untouched.
    PopupUtility::OpenNotEnoughMoneyPopup();
    return;
  }
  FoodsModel::BuyIngredient(ingredientType, *crate, 1);
  // Shows the new stock and prices at once, without waiting for the next Update.
  Refresh();
  SoundManager::PlayButtonClick();
}

void IngredientInfoRenderer::OnBuyMaxClick() {
  FoodsModel::CrateInfo* crate = Crate();
  if (!crate) return;
  const int p = FoodsModel::GetIngredientRefillPrice1(ingredientType);
  // Amount and price are worked out again on the click, since the stock may have changed after the
  // label was last drawn; the check and the purchase then use the same figures.
  const int m = FoodsModel::GetIngredientRefillMaxAmount(ingredientType, *crate);
  if (Money() < p * m) {
    PopupUtility::OpenNotEnoughMoneyPopup();
    return;
  }
  FoodsModel::BuyIngredient(ingredientType, *crate, m);
  Refresh();
  SoundManager::PlayButtonClick();
}

void IngredientInfoRenderer::AddFoods() {
  // The request is created on first use and kept for later ones, until OnDestroy releases it.
  if (!reward_) reward_ = std::make_unique<RewardRequest>();
  // The answer may arrive much later, so the callback holds a handle and looks up both row and
  // crate anew. If either has gone by then, no ingredients are added.
  engine::Handle<IngredientInfoRenderer> self(this);
  reward_->Ask([self] {
    IngredientInfoRenderer* row = self.get();
    if (!row) return;
    // The free space bounds the gift, so the crate never holds more than it can.
    if (FoodsModel::CrateInfo* crate = row->Crate())
      FoodsModel::AddRewardIngredients(row->ingredientType, *crate, 10);
    row->Refresh();
  });
}

// ---- RefillIngredientsPopup ---------------------------------------------------------------------

FoodsModel::CrateInfo* RefillIngredientsPopup::Crate() const {
  // Same lookup as in the rows: by id on every call, with null when the crate is not found.
  FoodsModel* foods = FoodsModel::I();
  if (!foods) return nullptr;
  for (FoodsModel::CrateInfo& crate : foods->CrateInfos)
    if (crate.Id == crateId) return &crate;
  return nullptr;
}

void RefillIngredientsPopup::Init(const FoodsModel::CrateInfo& crate) {
  crateId = crate.Id;
  using I = IngredientType;
  // The rows take their ingredients by position, so these two arrays fix the order on screen. They
  // hold four and nine entries, and the popup's row arrays must not be longer, or the loops would
  // read past the end.
  const I large[] = {I::Wheat, I::Fruit, I::Vegetable, I::Meat};
  const I small[] = {I::Strawberry, I::Coconut,   I::Walnut,   I::Cheese, I::Ham,
                     I::Turkey,     I::GreenPeas, I::Mushroom, I::Trout};
  for (std::size_t i = 0; i < ingredientInfos.size(); ++i)
    if (auto* row = ingredientInfos[i].get()) row->Init(large[i], crate);
  for (std::size_t i = 0; i < ingredientSmallInfos.size(); ++i)
    if (auto* row = ingredientSmallInfos[i].get()) row->Init(small[i], crate);
  Refresh();
}

void RefillIngredientsPopup::Update() {
  // A popup that is closing keeps its last figures.
  if (!isClosing) Refresh();
}

void RefillIngredientsPopup::Refresh() {
  FoodsModel::CrateInfo* crate = Crate();
  if (!crate) return;
  const int total = FoodsModel::GetTotalIngredientsPrice(*crate);
  // A total of zero means there is nothing to buy, so the button is switched off and its text
  // faded. Lack of money only turns the text red and leaves the button clickable, as in the rows.
  const bool on = total > 0;
  if (auto* b = totalBuyButton.get()) b->set_interactable(on);
  if (auto* t = totalBuyButtonLabel.get()) {
    t->set_text(TextFormat::Text("refillIngredientPopup_buyAll", total, kCoin));
    VisualSettings* catalogue = VisualSettings::I();
    t->set_color(L::WithAlpha(Money() < total ? catalogue->Red : catalogue->BuyGoldColor, on ? 1.0f : 0.3f));
  }
}

void RefillIngredientsPopup::BuyAll() {
  FoodsModel::CrateInfo* crate = Crate();
  if (!crate) return;
  // The total is computed again on the click and compared as a whole: the player either pays for
  // everything or gets the popup and buys nothing.
  if (Money() < FoodsModel::GetTotalIngredientsPrice(*crate)) {
    PopupUtility::OpenNotEnoughMoneyPopup();
    return;
  }
  // No refresh is needed here, because the popup and its rows read the crate again in their next
  // Update.
  FoodsModel::BuyAllIngredients(*crate);
  SoundManager::PlayButtonClick();
}

// ---- KitchenExplainPopup ------------------------------------------------------------------------

void KitchenExplainPopup::Awake() {
  // The label was filled for one of two cases, so the stored flag is passed back in to get the
  // same case in the new language.
  languageChanged_ = LocalizationModel::I()->OnLanguageChanged.Subscribe([this] { Setup(isUnlocked_); });
}

void KitchenExplainPopup::OnDestroy() {
  languageChanged_.Reset();
  Popup::OnDestroy();
}

void KitchenExplainPopup::Setup(bool isUnlocked) {
  // Stored before the label is checked, so the language handler has the right case in any event.
  isUnlocked_ = isUnlocked;
  engine::Text* label = topLabel.get();
  if (!label) return;
  if (isUnlocked) {
    label->set_text(TextFormat::Text("messagePopup_kitchenBonus",
                                     std::to_string(TavernModel::KitchenUnlockCoinReward) + kCoin));
  } else {
    label->set_text(LocalizationModel::GetText("kitchenExplainPopup_notUnlockedTopLabel"));
  }
}

// ---- CrateTooltipController ---------------------------------------------------------------------

void CrateTooltipController::Start() {
  showNow = true;  // so that the first hide runs
  HideTooltip();
  // Registers the tooltip in the shared singleton, through which other code can reach it.
  if (TooltipSingleton* tooltips = TooltipSingleton::I)
    tooltips->crateTooltip = engine::Handle<CrateTooltipController>(this);
}

// Builds two columns with one line per slot: the ingredient's icon text on the left and its stock,
// such as 12/50, on the right. Both are filled in the same loop, so their lines stay level.
void CrateTooltipController::ShowTooltip(const FoodsModel::CrateInfo& crate) {
  showNow = true;
  if (engine::RectTransform* panel = rect.get()) panel->object().SetActive(true);
  std::string left, right;
  for (const FoodsModel::IngredientInfo& slot : crate.Ingredients) {
    left += TextPlaceholders::IngredientToPlaceholderString(slot.Type);
    left += "\n";
    right += std::to_string(slot.Amount) + "/" + std::to_string(slot.Max) + "\n";
  }
  // The closing line break is removed from both columns, since an empty last line would make the
  // panel too tall.
  while (!left.empty() && std::isspace(static_cast<unsigned char>(left.back())))
    left.pop_back();
  while (!right.empty() && std::isspace(static_cast<unsigned char>(right.back())))
    right.pop_back();
  if (auto* t = textLeft.get()) t->set_text(left);
  if (auto* t = textRight.get()) t->set_text(right);
  Resize();
}

void CrateTooltipController::HideTooltip() {
  // Repeated calls return at once, so the panel is parked only on the change from shown to hidden.
  if (!showNow) return;
  showNow = false;
  if (engine::RectTransform* panel = rect.get()) TooltipPanel::Park(*panel);
}

void CrateTooltipController::Resize() {
  engine::RectTransform* panel = rect.get();
  engine::Text* left = textLeft.get();
  if (!panel || !left) return;
  // Only the left column is measured, which is enough because the right one has the same number of
  // lines. A text 260 high with a margin of 10 gives a panel height of 280; the width stays as it
  // is.
  const float textHeight = left->preferredHeight();
  const float margin = left->margin().y;
  panel->set_sizeDelta(Vec2(panel->sizeDelta().x, textHeight + 2.0f * margin));
}

void CrateTooltipController::Update() {
  engine::RectTransform* panel = rect.get();
  engine::RectTransform* area = canvas.get();
  // The panel is moved only while it is shown; otherwise this would pull it back from where
  // HideTooltip parked it.
  if (showNow && panel && area) TooltipPanel::FollowPointer(*panel, *area);
}

CrateTooltipController& CrateTooltipController::Create(engine::Object& canvasObject) {
  engine::Runtime& runtime = canvasObject.runtime();
  engine::Object& root = runtime.CreateObject("CrateTooltip", &canvasObject);
  L::RectOf(root).Stretch();
  // The component sits on the root, which spans the canvas, and only the panel inside it moves and
  // changes size.
  auto& tooltip = root.AddComponent<CrateTooltipController>();
  tooltip.canvas = engine::Handle<engine::RectTransform>(&L::RectOf(canvasObject));
  engine::Image& panel = TooltipPanel::Create(root, "Panel", Vec2(200, 400));
  tooltip.rect = engine::Handle<engine::RectTransform>(&panel.rectTransform());
  engine::Text& left =
      L::RichLabel(panel.object(), "TextLeft", 24, 0, 0, 80, 400, engine::TextAnchor::UpperCenter);
  // Both columns keep a fixed text size. If each shrank to fit on its own, the icons and the
  // amounts would no longer line up, and Resize would have no steady height to measure.
  left.set_resizeTextForBestFit(false);
  left.set_margin(engine::Vec4(0, 10, 0, 10));
  // Anchored to the panel's left edge over its full height, with no extra height of its own, so
  // the column follows when Resize changes the panel. The right column does the same from x 80,
  // where this one ends.
  left.rectTransform().SetAnchors(Vec2(0, 0), Vec2(0, 1));
  left.rectTransform().set_sizeDelta(Vec2(80, 0));
  left.rectTransform().set_anchoredPosition(Vec2(0, 0));
  left.rectTransform().set_pivot(Vec2(0, 0.5f));
  engine::Text& right =
      L::RichLabel(panel.object(), "TextRight", 24, 80, 0, 110, 400, engine::TextAnchor::UpperLeft);
  right.set_resizeTextForBestFit(false);
  right.set_margin(engine::Vec4(0, 10, 0, 10));
  right.set_color(engine::UiControls::kCream);
  right.rectTransform().SetAnchors(Vec2(0, 0), Vec2(0, 1));
  right.rectTransform().set_sizeDelta(Vec2(110, 0));
  right.rectTransform().set_anchoredPosition(Vec2(80, 0));
  right.rectTransform().set_pivot(Vec2(0, 0.5f));
  tooltip.textLeft = engine::Handle<engine::Text>(&left);
  tooltip.textRight = engine::Handle<engine::Text>(&right);
  return tooltip;
}

// ---- Openers and templates ----------------------------------------------------------------------

Popup* PopupUtility::OpenKitchenMenuPopup() {
  // Gives null when there is no opener. Otherwise the result of OpenPopup is returned as it is,
  // and Setup runs only if that really is a kitchen menu.
  if (!PopupOpener::I) return nullptr;
  Popup* opened = PopupOpener::I->OpenPopup(KitchenScreens::KitchenMenuPopupTemplate());
  if (auto* popup = dynamic_cast<KitchenMenuPopup*>(opened)) popup->Setup();
  return opened;
}

Popup* PopupUtility::OpenIngredientRefillPopup(FoodsModel::CrateInfo& crateInfo) {
  if (!PopupOpener::I) return nullptr;
  Popup* opened = PopupOpener::I->OpenPopup(KitchenScreens::RefillIngredientsPopupTemplate());
  // Init copies the crate's id and hands the crate on to the rows, so the popup does not depend on
  // the caller's reference later.
  if (auto* popup = dynamic_cast<RefillIngredientsPopup*>(opened)) popup->Init(crateInfo);
  return opened;
}

void PopupUtility::OpenKitchenExplainPopup(bool isUnlocked, bool shouldOpenInstantly) {
  // The flag is captured by value because the call may be scheduled and run after this function
  // has returned. For the same reason the opener is tested again inside.
  auto open = [isUnlocked] {
    if (!PopupOpener::I) return;
    if (auto* popup = dynamic_cast<KitchenExplainPopup*>(
            PopupOpener::I->OpenPopup(KitchenScreens::KitchenExplainPopupTemplate())))
      popup->Setup(isUnlocked);
  };
  if (shouldOpenInstantly) {
    open();
  } else if (PopupOpener::I) {
    PopupOpener::I->SchedulePopupOpen(open);
  }
}

namespace KitchenScreens {

namespace {

constexpr float kCardWidth = 180, kCardHeight = 222;

// ---- A dish's card on the menu ----

// The card's parchment, clickable, and its highlight when the dish is on the menu.
FoodPortrait& CardBackground(engine::Object& root) {
  engine::UiContext& ui = L::Context();
  engine::Image& back = engine::UiControls::CreateImage(ui, root, "ui/parchment", "Background");
  back.set_type(engine::Image::Type::Sliced);
  back.rectTransform().Stretch();
  auto& card = root.AddComponent<FoodPortrait>();
  auto& button = back.object().AddComponent<engine::Button>();
  // The button is on the background, which fills the card, so a click anywhere on the card's free
  // area selects the dish.
  button.set_targetGraphic(&back);
  L::OnClick(button, card, &FoodPortrait::OnClick);
  engine::Image& highlight = engine::UiControls::CreateImage(ui, root, "ui/highlight", "Highlighter");
  highlight.set_type(engine::Image::Type::Sliced);
  // The highlight lies over the whole card and would otherwise catch the clicks meant for the
  // background's button. The portrait lets them through for the same reason.
  highlight.set_raycastTarget(false);
  highlight.rectTransform().Stretch(Vec2(-4, -4), Vec2(4, 4));
  card.backgroundHighlighter = engine::Handle<engine::Image>(&highlight);
  return card;
}

void CardNameAndPortrait(engine::Object& root, FoodPortrait& card) {
  card.nameLabel = engine::Handle<engine::Text>(&L::RichLabel(root, "Name", 24, 6, 4, kCardWidth - 12, 34));
  // Dish names vary in length, so this label may shrink further than usual to stay within the
  // card.
  card.nameLabel->set_resizeTextMinSize(engine::UiControls::kSmallestDenseText);
  engine::Image& portrait = engine::UiControls::CreateImage(L::Context(), root, "", "Portrait");
  portrait.set_preserveAspect(true);
  portrait.set_raycastTarget(false);
  L::Place(portrait.rectTransform(), 50, 38, 80, 74);
  card.portraitImage = engine::Handle<engine::Image>(&portrait);
}

// The dish's level in stars and the experience towards the next one.
void CardLevel(engine::Object& root, FoodPortrait& card) {
  engine::UiContext& ui = L::Context();
  engine::Object& starRow = root.runtime().CreateObject("Stars", &root);
  L::Place(L::RectOf(starRow), 25, 114, 130, 26);
  // The card keeps the row as a whole, so Setup can hide all the stars of a locked dish with one
  // call.
  card.starsPanel = starRow.handle();
  for (int i = 0; i < FoodsModel::MaxFoodLevel; ++i) {
    engine::Image& star = engine::UiControls::CreateImage(ui, starRow, "Star", "Star" + std::to_string(i));
    star.set_raycastTarget(false);
    L::Place(star.rectTransform(), 26.0f * static_cast<float>(i), 0, 24, 24);
    // Stars are added from left to right, because OnFoodXpChanged compares their index with the
    // level. At 26 units each, five of them fill the row's 130.
    card.stars.emplace_back(&star);
  }
  engine::Image& xpBack = engine::UiControls::CreateImage(ui, root, "ui/slider_track", "XpBarBg");
  xpBack.set_type(engine::Image::Type::Sliced);
  xpBack.set_raycastTarget(false);
  L::Place(xpBack.rectTransform(), 16, 144, kCardWidth - 32, 20);
  card.xpFillBarBg = engine::Handle<engine::Image>(&xpBack);
  engine::Image& xpBar = engine::UiControls::CreateImage(ui, root, "", "XpBar");
  xpBar.set_type(engine::Image::Type::Filled);
  xpBar.set_fillMethod(engine::Image::FillMethod::Horizontal);
  xpBar.set_raycastTarget(false);
  // Inset by 3 units on each side of the track, whose edge therefore stays visible around the bar.
  // The two rectangles have to be changed together.
  L::Place(xpBar.rectTransform(), 19, 147, kCardWidth - 38, 14);
  card.xpFillBar = engine::Handle<engine::Image>(&xpBar);
  engine::Text& xp = L::Label(root, "XpLabel", "", 16, 16, 144, kCardWidth - 32, 20);
  card.xpLabel = engine::Handle<engine::Text>(&xp);
}

void CardPriceAndRecipe(engine::Object& root, FoodPortrait& card) {
  card.price = engine::Handle<engine::Text>(&L::RichLabel(root, "Price", 24, 6, 164, kCardWidth - 12, 28));
  card.recipeLabel =
      engine::Handle<engine::Text>(&L::RichLabel(root, "Recipe", 20, 6, 192, kCardWidth - 12, 28));
}

void CardLevelUpButton(engine::Object& root, FoodPortrait& card) {
  // Placed in the upper right corner: it starts at 108 and is 66 wide, which leaves 6 units to the
  // card's edge. It shows only while a star can be bought.
  engine::Button& levelUp = L::Button(root, "LevelUpButton", "", kCardWidth - 72, 40, 66, 46, 22);
  if (engine::Text* label = L::ButtonLabel(levelUp)) {
    label->rectTransform().Stretch(Vec2(4, 2), Vec2(-4, -2));
    label->set_supportRichText(true);
    label->set_text("+<sprite index=7>");
    card.levelUpButtonLabel = engine::Handle<engine::Text>(label);
  }
  L::OnClick(levelUp, card, &FoodPortrait::OnLevelUpClick);
  card.levelUpButton = engine::Handle<engine::Button>(&levelUp);
}

void CardLock(engine::Object& root, FoodPortrait& card) {
  engine::Text& lock = L::Label(root, "LockOverlay", "", 44, 50, 52, 80, 60);
  lock.set_text("🔒");
  // Setup switches this object on for a locked dish and off for any other.
  card.lockOverlay = lock.object().handle();
}

FoodPortrait& BuildCard(engine::Object& parent, const std::string& name, float x, float y) {
  engine::Object& root = parent.runtime().CreateObject(name, &parent);
  L::Place(L::RectOf(root), x, y, kCardWidth, kCardHeight);
  // The background comes first because it also creates the FoodPortrait component, in which the
  // following steps store their handles.
  FoodPortrait& card = CardBackground(root);
  CardNameAndPortrait(root, card);
  CardLevel(root, card);
  CardPriceAndRecipe(root, card);
  CardLevelUpButton(root, card);
  CardLock(root, card);
  return card;
}

// ---- The kitchen menu's sections ----

void MenuTitleAndTabs(engine::Object& panel, KitchenMenuPopup& popup) {
  L::Label(panel, "Title", "kitchenMenuPopup_title", 46, 440, 24, 800, 64);
  engine::Handle<KitchenMenuPopup> self(&popup);
  const char* tabKeys[] = {"kitchenMenuPopup_regularFood", "kitchenMenuPopup_eventFood"};
  for (int i = 0; i < 2; ++i) {
    engine::Button& tab = L::Button(panel, "Tab" + std::to_string(i), tabKeys[i],
                                    60.0f + 250.0f * static_cast<float>(i), 96, 230, 64, 28);
    // The labels must be added in tab order, as RefreshTabButtons compares their index with
    // currentTab. The same i goes to OnTabClick below.
    popup.tabLabels.emplace_back(L::ButtonLabel(tab));
    L::OnClick(tab, [self, i] {
      if (auto* p = self.get()) p->OnTabClick(i);
    });
  }
}

// One band per dish kind: its name, select all / none and its cards.
void DishBand(engine::Object& panel, KitchenMenuPopup& popup, int band) {
  const char* bandKeys[] = {"kitchenMenuPopup_desserts", "kitchenMenuPopup_mainCourses",
                            "kitchenMenuPopup_soups"};
  // Cards per band, matching the longest list of each kind, the regular ones with 4, 5 and 3
  // dishes. A dish added beyond that would have no card to appear on, so this array must grow with
  // the lists.
  const int cards[] = {4, 5, 3};
  // The bands start at 172, 412 and 652. With cards 222 high this leaves 18 units between them and
  // ends the last band at 874, above the guest chances at 900.
  const float top = 172.0f + 240.0f * static_cast<float>(band);
  L::Label(panel, "Band" + std::to_string(band), bandKeys[band], 28, 60, top, 220, 40,
           engine::TextAnchor::MiddleLeft);
  engine::Button& all = L::Button(panel, "SelectAll" + std::to_string(band), "kitchenMenuPopup_selectAll", 60,
                                  top + 50, 200, 56, 22);
  engine::Button& none = L::Button(panel, "SelectNone" + std::to_string(band), "kitchenMenuPopup_selectNone",
                                   60, top + 116, 200, 56, 22);
  engine::Handle<KitchenMenuPopup> self(&popup);
  L::OnClick(all, [self, band] {
    if (auto* p = self.get()) p->SelectAll(band);
  });
  L::OnClick(none, [self, band] {
    if (auto* p = self.get()) p->SelectNone(band);
  });
  auto& column = band == 0   ? popup.dessertPortraits
                 : band == 1 ? popup.mainCoursePortraits
                             : popup.soupPortraits;
  for (int i = 0; i < cards[band]; ++i) {
    // Cards stand 188 units apart, so the fifth main course runs from 1022 to 1202 and just clears
    // the menu side, which starts at 1226. A sixth card would not fit.
    FoodPortrait& card = BuildCard(panel, "Card" + std::to_string(band) + "_" + std::to_string(i),
                                   270.0f + (kCardWidth + 8) * static_cast<float>(i), top);
    column.emplace_back(&card);
  }
}

// The menu as it stands, on the right.
void MenuSide(engine::Object& panel, KitchenMenuPopup& popup) {
  engine::Image& side = engine::UiControls::CreateImage(L::Context(), panel, "ui/parchment", "MenuSide");
  side.set_type(engine::Image::Type::Sliced);
  L::Place(side.rectTransform(), 1226, 100, 360, 780);
  L::Label(side.object(), "OnMenuTitle", "kitchenMenuPopup_onMenuTitle", 32, 20, 16, 320, 50);
  engine::Text& list =
      L::RichLabel(side.object(), "OnMenuList", 26, 24, 76, 312, 560, engine::TextAnchor::UpperLeft);
  // The list can hold dishes from both tabs, so its text may shrink to stay inside the parchment.
  list.set_resizeTextMinSize(engine::UiControls::kSmallestText);
  popup.onMenuList = engine::Handle<engine::Text>(&list);
  engine::Text& bonus = L::RichLabel(side.object(), "BonusFromFood", 24, 20, 650, 320, 110);
  popup.bonusFromFoodSelected = engine::Handle<engine::Text>(&bonus);
}

void GuestChances(engine::Object& panel, KitchenMenuPopup& popup) {
  engine::Text& chance =
      L::RichLabel(panel, "ChanceForGuests", 26, 60, 900, 1200, 50, engine::TextAnchor::MiddleLeft);
  popup.chanceForGuestsLabel = engine::Handle<engine::Text>(&chance);
  // The guest classes are explained while the pointer rests on the chances.
  chance.set_raycastTarget(true);
  auto& note = chance.object().AddComponent<Quillnote>();
  note.isUIObject = true;
  // The note's text is filled in by KitchenMenuPopup::Setup each time the menu is set up.
  popup.customersTooltip = engine::Handle<Quillnote>(&note);
}

}  // namespace

const engine::Prefab& KitchenMenuPopupTemplate() {
  // As wide as a 4:3 window allows (1663 units).
  return PopupTemplates::Register<KitchenMenuPopup>(
      PopupTemplates::KitchenMenuPopup(), Vec2(1620, 1000),
      [](engine::Object&, KitchenMenuPopup& popup, engine::Object& panel) {
        MenuTitleAndTabs(panel, popup);
        for (int band = 0; band < 3; ++band)
          DishBand(panel, popup, band);
        MenuSide(panel, popup);
        GuestChances(panel, popup);
      });
}

namespace {

// ---- An ingredient's row ----

// The row's icon, whose note tells the stock of every crate while the pointer rests on it.
void IngredientIcon(engine::Object& root, IngredientInfoRenderer& row, float height) {
  engine::Image& icon = engine::UiControls::CreateImage(L::Context(), root, "", "Icon");
  icon.set_preserveAspect(true);
  // A square with 8 units free above and below: 80 on a large row, 54 on a small one.
  L::Place(icon.rectTransform(), 10, 8, height - 16, height - 16);
  row.icon = engine::Handle<engine::Image>(&icon);
  auto& note = icon.object().AddComponent<Quillnote>();
  note.isUIObject = true;
  row.quillnote = engine::Handle<Quillnote>(&note);
}

void IngredientLabels(engine::Object& root, IngredientInfoRenderer& row, float height, bool small) {
  // The row's height serves as the left edge, just past the square icon. On a large row the
  // quantity stands under the name; on a small one it stands beside it, from 254 to 320 of the 330
  // units.
  row.titleLabel =
      engine::Handle<engine::Text>(&L::Label(root, "Title", "", small ? 22 : 28, height, 4, small ? 176 : 220,
                                             small ? 30 : 44, engine::TextAnchor::MiddleLeft));
  // The small rows stand three abreast: their names may go a little smaller.
  if (small) row.titleLabel->set_resizeTextMinSize(engine::UiControls::kSmallestDenseText);
  row.quantityLabel = engine::Handle<engine::Text>(
      &L::Label(root, "Quantity", "", small ? 22 : 26, small ? 254 : height, small ? 4 : 48, small ? 66 : 90,
                small ? 30 : 40, engine::TextAnchor::MiddleLeft));
}

// One point per five units of the slot's 50.
void StockPoints(engine::Object& root, IngredientInfoRenderer& row, float height, bool small) {
  const int pointCount = 10;
  for (int i = 0; i < pointCount; ++i) {
    engine::Image& point =
        engine::UiControls::CreateImage(L::Context(), root, "ui/slider_track", "Point" + std::to_string(i));
    point.set_type(engine::Image::Type::Sliced);
    point.set_raycastTarget(false);
    // On a large row the ten points end at 586, before the first buy plaque at 620; on a small one
    // they end at 286 of 330. A wider step would have to respect these limits.
    L::Place(point.rectTransform(),
             (small ? height : 330.0f) + (small ? 22.0f : 26.0f) * static_cast<float>(i), small ? 40 : 30,
             small ? 18 : 22, small ? 18 : 36);
    row.points.emplace_back(&point);
  }
}

// A buy plaque: what it buys above, its price under it.
struct BuyPlaque {
  engine::Button& button;
  // A pointer, unlike the other two, because the button may come without a label. The row's handle
  // is then empty, and ShowNames and SetPrices pass over it.
  engine::Text* label;
  engine::Text& price;
};

BuyPlaque BuildBuyPlaque(engine::Object& root, const char* name, float x) {
  engine::Button& button = L::Button(root, name, "", x, 14, 170, 68, 24);
  engine::Text* label = L::ButtonLabel(button);
  if (label) L::Place(label->rectTransform(), 0, 0, 170, 32);
  engine::Text& price = L::RichLabel(button.object(), "Price", 24, 0, 32, 170, 34);
  return {button, label, price};
}

void BuyPlaques(engine::Object& root, IngredientInfoRenderer& row) {
  const BuyPlaque one = BuildBuyPlaque(root, "Buy1Button", 620);
  row.buy1Label = engine::Handle<engine::Text>(one.label);
  row.buy1Price = engine::Handle<engine::Text>(&one.price);
  L::OnClick(one.button, row, &IngredientInfoRenderer::OnBuy1Click);
  row.buy1Button = engine::Handle<engine::Button>(&one.button);
  const BuyPlaque max = BuildBuyPlaque(root, "BuyMaxButton", 810);
  row.buyMaxLabel = engine::Handle<engine::Text>(max.label);
  // Set once here, since SetPrices later changes only this label's transparency. The price for one
  // unit is recoloured on every refresh and needs no starting colour.
  max.price.set_color(VisualSettings::I()->BuyGoldColor);
  row.buyMaxPrice = engine::Handle<engine::Text>(&max.price);
  L::OnClick(max.button, row, &IngredientInfoRenderer::OnBuyMaxClick);
  row.buyMaxButton = engine::Handle<engine::Button>(&max.button);
}

IngredientInfoRenderer& BuildIngredientRow(engine::Object& parent, const std::string& name, float x, float y,
                                           bool small) {
  engine::Object& root = parent.runtime().CreateObject(name, &parent);
  const float width = small ? 330 : 1000, height = small ? 70 : 96;
  L::Place(L::RectOf(root), x, y, width, height);
  engine::Image& back = engine::UiControls::CreateImage(L::Context(), root, "ui/parchment", "Background");
  back.set_type(engine::Image::Type::Sliced);
  back.rectTransform().Stretch();
  auto& row = root.AddComponent<IngredientInfoRenderer>();
  // Tells SetPrices to skip this row, so it has to agree with the test below that leaves out the
  // plaques.
  row.isSmallVersion = small;
  IngredientIcon(root, row, height);
  IngredientLabels(root, row, height, small);
  StockPoints(root, row, height, small);
  if (!small) BuyPlaques(root, row);
  return row;
}

}  // namespace

const engine::Prefab& RefillIngredientsPopupTemplate() {
  return PopupTemplates::Register<RefillIngredientsPopup>(
      PopupTemplates::RefillIngredientsPopup(), Vec2(1160, 980),
      [](engine::Object&, RefillIngredientsPopup& popup, engine::Object& panel) {
        L::Label(panel, "Title", "refillIngredientPopup_title", 46, 180, 24, 800, 64);
        // Four large rows, 104 units apart, run from 110 to 518, so the small ones can start at
        // 540.
        for (std::size_t i = 0; i < popup.ingredientInfos.size(); ++i)
          popup.ingredientInfos[i] = engine::Handle<IngredientInfoRenderer>(&BuildIngredientRow(
              panel, "Ingredient" + std::to_string(i), 80, 110.0f + 104.0f * static_cast<float>(i), false));
        for (std::size_t i = 0; i < popup.ingredientSmallInfos.size(); ++i)
          popup.ingredientSmallInfos[i] = engine::Handle<IngredientInfoRenderer>(&BuildIngredientRow(
              panel, "SmallIngredient" + std::to_string(i), 80.0f + 340.0f * static_cast<float>(i % 3),
              540.0f + 78.0f * static_cast<float>(i / 3), true));
        engine::Button& all = L::Button(panel, "BuyAllButton", "", 380, 800, 400, 80, 30);
        if (engine::Text* label = L::ButtonLabel(all)) {
          // Needed because the button's text contains the coin tag, which would otherwise be shown
          // as plain letters.
          label->set_supportRichText(true);
          popup.totalBuyButtonLabel = engine::Handle<engine::Text>(label);
        }
        L::OnClick(all, popup, &RefillIngredientsPopup::BuyAll);
        popup.totalBuyButton = engine::Handle<engine::Button>(&all);
      });
}

const engine::Prefab& KitchenExplainPopupTemplate() {
  return PopupTemplates::Register<KitchenExplainPopup>(
      PopupTemplates::KitchenExplainPopup(), Vec2(1200, 860),
      [](engine::Object&, KitchenExplainPopup& popup, engine::Object& panel) {
        L::Label(panel, "Title", "kitchenExplainPopup_title", 46, 200, 24, 800, 64);
        popup.topLabel =
            engine::Handle<engine::Text>(&L::RichLabel(panel, "TopLabel", 30, 80, 110, 1040, 100));
        // The steps count from 1 in their text keys but from 0 in their position, so step 4 stands
        // at 650 and ends at 770 on a panel 860 high.
        for (int i = 0; i < 4; ++i)
          L::Label(panel, "Step" + std::to_string(i + 1), "kitchenExplainPopup_step" + std::to_string(i + 1),
                   28, 100, 230.0f + 140.0f * static_cast<float>(i), 1000, 120,
                   engine::TextAnchor::MiddleLeft);
      });
}

}  // namespace KitchenScreens
