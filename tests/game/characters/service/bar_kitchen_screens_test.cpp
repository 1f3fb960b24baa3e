// The bar panel and tooltip, the drink price and refill popups and the kitchen screens, driven as the
// player would, against the models they change.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/EnumInfo.h"
#include "engine/core/Runtime.h"
#include "engine/io/Format.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/characters/service/BarController.h"
#include "game/characters/service/BarShop.h"
#include "game/characters/service/DrinkFillBar.h"
#include "game/characters/service/DrinkPriceScreens.h"
#include "game/characters/service/KitchenScreens.h"
#include "game/core/AllSavableModels.h"
#include "game/core/Economy.h"
#include "game/core/EventsModel.h"
#include "game/core/LocalizationModel.h"
#include "game/core/QuestsModel.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SceneInterface.h"
#include "game/ui/SmallPopups.h"
#include "tests/support/SceneTestFixture.h"
#include "tests/support/TextFit.h"

namespace {

using Kit = TavernData::KitchenPropType;
constexpr int kBarId = 77;

// Starts each test from a new game with the tutorial marked finished, one bar registered under
// kBarId and one frame already run. Tests that need the tutorial rules switch IsFinished back off
// themselves. The helpers read and change the models directly, so a test can set up a state
// without clicking through the screens that lead to it.
class ServiceScreensTest : public testsupport::SceneTest {
 protected:
  ServiceScreensTest() {
    AllSavableModels& root = AllSavableModels::NewGame(false);
    root.TutorialModel->IsFinished = true;
    ui = SceneInterface::Create(runtime, "");
    opener = ui.popupOpener;
    DrinksModel::I()->AddNewBarInfo(kBarId);
    Frame();
  }
  TavernModel& Tavern() { return *TavernModel::I(); }
  void SetMoney(int amount) { Tavern().money = amount; }
  DrinksModel::BarInfo& Bar() { return *DrinksModel::I()->GetBarInfo(kBarId); }
  // Uses the current number of drinks as the barrel id, so id and index agree as long as drinks
  // are only appended. A new bar already holds its water at index 0, so the first drink added here
  // gets id 1 and is read back as DrinkInfos[1].
  DrinksModel::DrinkInfo& AddContent(DrinkType type, int amount, int capacity) {
    DrinksModel::BarInfo& bar = Bar();
    const int id = static_cast<int>(bar.DrinkInfos.size());
    bar.UnlockedBarrels.push_back(id);
    bar.DrinkInfos.emplace_back(type, amount, capacity, id);
    return bar.DrinkInfos.back();
  }
  template <typename T>
  T* Top() {
    // The cast gives null when another kind of popup is on top, so a single null check in a test
    // proves both that a popup opened and that it is the expected one.
    return dynamic_cast<T*>(opener->GetPopupOnTop());
  }
  std::string Message() {
    auto* message = Top<MessagePopup>();
    // Falls back to an empty string when the top popup is not a message or has no label, so a
    // message that never appeared shows up as a failed comparison and not as a crash.
    return message && message->messageLabel ? message->messageLabel->text() : std::string();
  }
  int BookedAs(SummaryItem reason) {
    int sum = 0;
    // Only the last day in the list is summed. Spending is booked as negative values, so a refill
    // for 3 reads as -3.
    for (const auto& item : StatsModel::I()->DayFinancialData.back().FinancialItems)
      if (item.ItemType == reason) sum += item.Value;
    return sum;
  }
  // Puts a prop of this kind straight into the tavern model and returns its id. A crate also needs
  // a record of its contents under the same id, because the ingredient popup and the crate tooltip
  // are opened from that record.
  int Own(Kit type) {
    PropState prop;
    prop.Id = Tavern().HighestPropId++;
    prop.PrefabId = VisualSettings::I()->GetKitchenPropInfo(type).PrefabId;
    prop.PropType = TavernData::PropType::KitchenProp;
    prop.Width = 1;
    prop.Height = 1;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(Tavern().AddNewPropState(prop));
    if (type == Kit::Crate) FoodsModel::I()->AddNewCrateInfo(prop.Id);
    return prop.Id;
  }

  SceneInterface ui;
  PopupOpener* opener = nullptr;
};

// ---- Drink prices -------------------------------------------------------------------------------

TEST_F(ServiceScreensTest, PricePopupShowsTheRowsAndMovesTheCommonIncreaseNeverBelowZero) {
  Tavern().DeltaDrinkPrice = 0;
  PopupUtility::OpenDrinkPricePopup();
  auto* popup = Top<DrinkPricePopup>();
  ASSERT_NE(popup, nullptr);
  // Row 1 is beer in all three label lists: name, refill price and sell price.
  EXPECT_EQ(popup->drinkNames[1]->text(), DrinksModel::GetColoredDrinkName(DrinkType::Beer, false));
  EXPECT_EQ(popup->refillPrices[1]->text(), std::to_string(Economy::GetRefillCost(DrinkType::Beer)));
  EXPECT_EQ(popup->sellPrices[1]->text(), std::to_string(Economy::BeerPrice));
  EXPECT_FALSE(popup->eventWarningMessage->object().activeSelf());
  // Copied before any price change, to be compared with the label once the increase has gone up.
  const std::string rate = popup->peoplePerMinuteLabel->text();

  // The increase is already 0, so this press has to be swallowed. The three presses that follow
  // then give exactly 3, which also shows that the swallowed one left no debt behind.
  Press("DecreaseButton");
  EXPECT_EQ(Tavern().DeltaDrinkPrice, 0);
  for (int i = 0; i < 3; ++i)
    Press("IncreaseButton");
  EXPECT_EQ(Tavern().DeltaDrinkPrice, 3);
  EXPECT_EQ(popup->sellPrices[1]->text(), std::to_string(Economy::BeerPrice + 3));
  EXPECT_NE(popup->peoplePerMinuteLabel->text(), rate) << "the guest rate follows the prices";
}

TEST_F(ServiceScreensTest, PricesCannotChangeDuringAParty) {
  // The party has to be under way before the popup opens, because the warning is expected right
  // after opening. The increase starts at 2, so a wrong step in either direction would show.
  EventsModel::I()->OngoingParty = EventsModel::I()->GetPartyData(TavernData::PartyType::Regular);
  Tavern().DeltaDrinkPrice = 2;
  PopupUtility::OpenDrinkPricePopup();
  auto* popup = Top<DrinkPricePopup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->eventWarningMessage->object().activeSelf());
  // Calls the handler directly. The refusal opens a message over the price popup, so that message
  // is closed before the decrease is tried; the price popup stays open underneath and its pointer
  // remains usable.
  popup->IncreaseDeltaPrice();
  EXPECT_EQ(Message(), LocalizationModel::GetText("messagePopup_drinkPriceDuringEvent"));
  opener->ClosePopupOnTop();
  popup->DecreaseDeltaPrice();
  EXPECT_EQ(Tavern().DeltaDrinkPrice, 2);
}

// ---- Refills ------------------------------------------------------------------------------------

TEST_F(ServiceScreensTest, ARefillCostsWhatThePricesSayAndIsBooked) {
  // There is room for 150 - 145 = 5 units but money for only 3 at 1 each, so the smaller number,
  // 3, is what the max button offers. One unit is affordable and ten are not, which is why the two
  // fixed buttons differ.
  AddContent(DrinkType::Beer, 145, 150);
  SetMoney(3);
  PopupUtility::OpenDrinkRefillPopup(Bar().DrinkInfos[1], Bar());
  auto* popup = Top<DrinkRefillPopup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->quantityText->text(), "145/150 " + LocalizationModel::GetText("liter_long"));
  EXPECT_TRUE(popup->refill1Button->interactable());
  EXPECT_FALSE(popup->refill10Button->interactable());
  EXPECT_EQ(popup->MaxDrinksToBuy(), 3);
  EXPECT_EQ(popup->refillMaxButtonText->text(), "3<sprite index=0>");
  EXPECT_EQ(popup->refill10ButtonText->color(), VisualSettings::I()->Red.WithAlpha(0.2f));

  // An argument of -1 asks for the maximum: 145 + 3 = 148 units, and 3 - 3 = 0 money left.
  popup->OnRefillClick(-1);
  EXPECT_EQ(Bar().DrinkInfos[1].Amount, 148);
  EXPECT_EQ(Tavern().GetMoney(), 0);
  EXPECT_EQ(BookedAs(SummaryItem::Refills), -3);

  // Too little money: the popup, and nothing changes.
  popup->OnRefillClick(1);
  EXPECT_EQ(Message(), LocalizationModel::GetText("messagePopup_notEnoughMoney"));
  EXPECT_EQ(Bar().DrinkInfos[1].Amount, 148);
  EXPECT_EQ(Tavern().GetMoney(), 0);
}

TEST_F(ServiceScreensTest, WaterRefillsFullyForFreeAndPeanutsReadInKilograms) {
  // Fifty units short with no money at all, so a refill can only succeed if it costs nothing.
  Bar().DrinkInfos[0].Amount = 100;
  SetMoney(0);
  PopupUtility::OpenDrinkRefillPopup(Bar().DrinkInfos[0], Bar());
  auto* popup = Top<DrinkRefillPopup>();
  ASSERT_NE(popup, nullptr);
  // Water needs only one button. The ten-unit one takes on the free full refill and the other two
  // are hidden.
  EXPECT_FALSE(popup->refill1Button->object().activeSelf());
  EXPECT_FALSE(popup->refillMaxButton->object().activeSelf());
  EXPECT_EQ(popup->refill10ButtonText->text(), LocalizationModel::GetText("drinkRefillPopup_free"));
  EXPECT_EQ(popup->refill10Description->text(), LocalizationModel::GetText("drinkRefillPopup_fullRefill"));
  // The 10 is not taken as a quantity here: the water goes from 100 to 150, a step of 50.
  popup->OnRefillClick(10);
  EXPECT_EQ(Bar().DrinkInfos[0].Amount, 150);
  EXPECT_EQ(Tavern().GetMoney(), 0);
  popup->Close();

  // Two units of peanuts make one kilogram, so 41 reads as 20.5 and the capacity of 150 as 75. The
  // odd amount is there to show that the half is kept.
  AddContent(DrinkType::Peanuts, 41, 150);
  PopupUtility::OpenDrinkRefillPopup(Bar().DrinkInfos[1], Bar());
  popup = Top<DrinkRefillPopup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->quantityText->text(), "20.5/75 " + LocalizationModel::GetText("kilograms_long"));
  EXPECT_EQ(popup->titleLabel->text(), LocalizationModel::GetText("drinkRefillPopup_titlePeanuts"));
}

TEST_F(ServiceScreensTest, DuringTheTutorialOnlyTheMaxRefillActs) {
  TutorialModel::I()->IsFinished = false;
  AddContent(DrinkType::Beer, 140, 150);
  // Far more than any of these refills costs, so a click that does nothing is refused by the
  // tutorial and not for lack of money.
  SetMoney(1000);
  PopupUtility::OpenDrinkRefillPopup(Bar().DrinkInfos[1], Bar());
  auto* popup = Top<DrinkRefillPopup>();
  ASSERT_NE(popup, nullptr);
  popup->OnRefillClick(1);
  popup->OnRefillClick(10);
  EXPECT_EQ(Bar().DrinkInfos[1].Amount, 140);
  popup->OnRefillClick(-1);  // 10 units: also ignored
  EXPECT_EQ(Bar().DrinkInfos[1].Amount, 140);
  // An empty barrel raises the max refill from 10 units to 150. That same click is now accepted,
  // while the ten-unit one just before was ignored.
  Bar().DrinkInfos[1].Amount = 0;
  // The close button is read only after a frame has run on the changed amount, here and again
  // after the refill.
  Frame();
  EXPECT_FALSE(popup->CloseButton()->interactable()) << "the first barrel must be filled first";
  popup->OnRefillClick(-1);
  EXPECT_EQ(Bar().DrinkInfos[1].Amount, 150);
  Frame();
  EXPECT_TRUE(popup->CloseButton()->interactable());
}

// ---- Bar panel ----------------------------------------------------------------------------------

class BarPanelTest : public ServiceScreensTest {
 protected:
  // The base constructor has already registered the bar's drinks under kBarId, so the controller
  // only needs that id to be tied to them. The panel is activated and initialised before it is
  // opened on the bar.
  BarPanelTest() {
    engine::Object& barObject = runtime.CreateObject("Bar");
    bar = &barObject.AddComponent<BarController>();
    bar->Id = kBarId;
    shop = &BarShopController::Create(ui.canvas->object());
    shop->object().SetActive(true);
    shop->Init();
    shop->OnOpenBarMode(*bar);
  }
  // Finds a row by its barrel id and not by its position, so the tests do not depend on the
  // catalogue's order. Returns null when no row carries the id.
  BarrelItemRenderer* Row(int barrelId) {
    for (auto& handle : shop->renderers)
      if (handle && handle->propInfo->Id == barrelId) return handle.get();
    return nullptr;
  }
  BarController* bar = nullptr;
  BarShopController* shop = nullptr;
};

TEST_F(BarPanelTest, BuyingABarrelTakesExactlyItsPriceAndAddsAnEmptyBarrel) {
  const auto& catalogue = VisualSettings::I()->BarrelInfos;
  ASSERT_EQ(shop->renderers.size(), catalogue.size());
  BarrelItemRenderer* beer = Row(1);
  ASSERT_NE(beer, nullptr);
  // One short of the price of 100. The refusal must leave the bar with its single starting drink,
  // the water.
  SetMoney(99);
  Frame();
  EXPECT_EQ(beer->priceText->color(), VisualSettings::I()->Red);
  beer->OnBuyClick();
  EXPECT_EQ(Message(), LocalizationModel::GetText("messagePopup_notEnoughMoney"));
  EXPECT_EQ(Bar().DrinkInfos.size(), 1u);
  opener->ClosePopupOnTop();

  // Exactly the price, so the purchase must go through and leave 0. Together with the attempt at
  // 99 this pins the limit from both sides.
  SetMoney(100);
  int bought = 0;
  auto sub = DrinksModel::I()->OnBarrelBought.Subscribe([&] { ++bought; });
  beer->OnBuyClick();
  EXPECT_EQ(Tavern().GetMoney(), 0);
  EXPECT_EQ(BookedAs(SummaryItem::Purchases), -100);
  ASSERT_EQ(Bar().DrinkInfos.size(), 2u);
  EXPECT_EQ(Bar().DrinkInfos[1].DrinkType, DrinkType::Beer);
  EXPECT_EQ(Bar().DrinkInfos[1].Amount, 0);
  EXPECT_EQ(Bar().DrinkInfos[1].BarrelId, 1);
  EXPECT_EQ(bought, 1);
  // The models and the event are checked straight after the click, but the row and the fill bars
  // only after a frame.
  Frame();
  EXPECT_FALSE(beer->buyButton->object().activeSelf());
  EXPECT_TRUE(beer->boughtText->object().activeSelf());
  ASSERT_NE(shop->SecondFillBar(), nullptr);
  EXPECT_TRUE(shop->SecondFillBar()->object().activeSelf()) << "a fill bar shows over the new barrel";
  EXPECT_TRUE(shop->SecondFillBar()->redGlow->activeSelf()) << "empty";
  // The bar now holds two drinks, so the third fill bar must stay hidden.
  EXPECT_FALSE(shop->fillBars[2]->object().activeSelf());
}

TEST_F(BarPanelTest, ALockedBarrelIsRefusedWithItsWarning) {
  BarrelItemRenderer* wine = Row(2);  // needs a research
  ASSERT_NE(wine, nullptr);
  // Plenty of money, so the refusal can only come from the lock.
  SetMoney(10000);
  Frame();
  EXPECT_TRUE(wine->lockIcon->activeSelf());
  wine->OnBuyClick();
  EXPECT_EQ(Message(), LocalizationModel::GetText("messagePopup_drinkLocked"));
  EXPECT_EQ(Tavern().GetMoney(), 10000);
  EXPECT_EQ(Bar().DrinkInfos.size(), 1u);
}

// Every player reads the panel in their own language: the refill-all plaque too, and no barrel's
// name runs on under its price plaque.
TEST_F(BarPanelTest, ThePanelReadsInThePlayersLanguageAndNamesStayClearOfThePrices) {
  for (const LanguageType language : testsupport::AllLanguages()) {
    testsupport::UseLanguage(language);
    // The language is switched while the panel is open, so its texts are refreshed and a frame is
    // run before anything is read or measured.
    shop->Refresh();
    Frame();
    const std::string name(engine::EnumName(language));
    ASSERT_NE(shop->refillAllLabel.get(), nullptr);
    EXPECT_EQ(shop->refillAllLabel->text(), LocalizationModel::GetText("barShop_refillAllVideo")) << name;
    EXPECT_EQ(testsupport::FitProblem(*shop->refillAllLabel), "") << name;
    for (const auto& row : shop->renderers) {
      const engine::Rect title = row->title->rectTransform().worldRect();
      const engine::Rect price = row->buyButton->rectTransform().worldRect();
      // The name's right edge may touch the price button's left edge but not pass it. Both
      // rectangles are in world space, so they can be compared although they belong to different
      // objects.
      EXPECT_LE(title.x + title.width, price.x) << name << ": " << row->title->text();
      EXPECT_EQ(testsupport::FitProblem(*row->title), "") << name;
    }
  }
  testsupport::UseLanguage(LanguageType::English);
  // The loop compares the plaque with the same lookup that fills it, so a text missing on both
  // sides would still match. The literal pins the key to real words.
  EXPECT_EQ(LocalizationModel::GetText("barShop_refillAllVideo"), "Refill all drinks");
}

TEST_F(BarPanelTest, RefillAllFillsOnlyThatBarForFree) {
  AddContent(DrinkType::Beer, 3, 150);
  // A second bar with its water at 5, there to show that the refill does not spill over to other
  // bars.
  DrinksModel::I()->AddNewBarInfo(kBarId + 1);
  DrinksModel::I()->GetBarInfo(kBarId + 1)->DrinkInfos[0].Amount = 5;
  // Filling the beer from 3 to 150 would cost 147 at the normal price of 1 a unit. The untouched 7
  // shows that nothing was charged.
  SetMoney(7);
  BarShopController::RefillAll(kBarId, true, false, true);
  EXPECT_EQ(Bar().DrinkInfos[1].Amount, 150);
  EXPECT_EQ(Tavern().GetMoney(), 7);
  EXPECT_EQ(DrinksModel::I()->GetBarInfo(kBarId + 1)->DrinkInfos[0].Amount, 5);
}

TEST_F(ServiceScreensTest, TheBarTooltipSizesToItsBarrelsAndStaysOnTheCanvas) {
  BarTooltipController& tooltip = BarTooltipController::Create(ui.canvas->object());
  Frame();
  // Four beers on top of the starting water make five rows: fill bars 0 to 4 show, bar 5 does not,
  // and the height counts the four gaps between the rows.
  for (int i = 0; i < 4; ++i)
    AddContent(DrinkType::Beer, 10, 150);
  tooltip.ShowTooltip(Bar());
  ASSERT_TRUE(tooltip.showNow);
  const float spacing = tooltip.verticalGroup->spacing();
  const auto& padding = tooltip.verticalGroup->padding();
  EXPECT_FLOAT_EQ(tooltip.rect->sizeDelta().y, 75 + 4 * spacing + padding.top + padding.bottom);
  EXPECT_TRUE(tooltip.fillBars[4]->object().activeSelf());
  EXPECT_FALSE(tooltip.fillBars[5]->object().activeSelf());

  const engine::Screen& screen = runtime.screen();
  // The mouse move is scripted for the next frame, so frames have to run before the tooltip can
  // have followed it. The pointer ends 5 short of the screen's far corner, where a tooltip growing
  // up or to the right would leave the canvas.
  script->At(runtime.time().frameCount() + 1)
      .MouseMove(engine::Vec2(screen.width() - 5.0f, screen.height() - 5.0f));
  Frame();
  Frame();
  EXPECT_EQ(tooltip.rect->pivot(), engine::Vec2(1, 1)) << "left of and below the pointer";
  tooltip.HideTooltip();
  EXPECT_FALSE(tooltip.showNow);
  EXPECT_FALSE(tooltip.rect->object().activeSelf());

  // The same bar was accepted a moment ago, so only the tutorial flag can make this call refuse.
  TutorialModel::I()->IsFinished = false;
  tooltip.ShowTooltip(Bar());
  EXPECT_FALSE(tooltip.showNow) << "no tooltip during the tutorial";
}

// ---- Kitchen ------------------------------------------------------------------------------------

TEST_F(ServiceScreensTest, SelectingAllMainCoursesTakesOnlyTheUnlockedOnesAndNoneClearsThemAll) {
  // A crate and a stove unlock the simple dishes. The chopping table is left out on purpose, to
  // keep some main courses locked.
  Own(Kit::Crate);
  Own(Kit::Stove);
  // A reference to the model's own list, so the later checks see each change the menu makes.
  auto& selected = FoodsModel::I()->FoodSelected;
  selected = {FoodType::FishAlt, FoodType::Steak};  // locked: no chopping table
  PopupUtility::OpenKitchenMenuPopup();
  auto* menu = Top<KitchenMenuPopup>();
  ASSERT_NE(menu, nullptr);
  ASSERT_GE(menu->mainCoursePortraits.size(), 5u);
  EXPECT_TRUE(menu->mainCoursePortraits[3]->isLocked);

  // The 1 stands for the main courses and is not a tab number: OnTabClick(1) further down brings
  // up a different set of cards.
  menu->SelectAll(1);
  for (FoodType food : {FoodType::Bread, FoodType::Fish1, FoodType::DrumstickBucket})
    EXPECT_NE(std::find(selected.begin(), selected.end(), food), selected.end()) << engine::EnumName(food);
  // The three unlocked dishes join the two locked ones chosen at the start. Selecting all adds to
  // the list and does not drop locked choices; those are only left out of the menu text.
  EXPECT_EQ(selected.size(), 5u);
  const std::string list = menu->onMenuList->text();
  EXPECT_NE(list.find("- "), std::string::npos);
  EXPECT_EQ(list.find(FoodsModel::GetColoredFoodName(FoodType::Steak, false)), std::string::npos)
      << "locked dishes are not on the menu";

  // Clearing, unlike selecting, also reaches the locked dishes, so nothing is left of the five.
  menu->SelectNone(1);
  EXPECT_TRUE(selected.empty());
  EXPECT_EQ(menu->onMenuList->text(), "");

  // A locked card says why and changes nothing.
  menu->mainCoursePortraits[3]->OnClick();
  EXPECT_EQ(Message(), LocalizationModel::GetText("messagePopup_choppingTableWarning"));
  EXPECT_TRUE(selected.empty());
  opener->ClosePopupOnTop();
  // The card objects are reused between tabs: the first one now shows cheese where it showed
  // bread, and the fourth has no dish on this tab and is hidden.
  menu->OnTabClick(1);
  EXPECT_EQ(menu->tabLabels[1]->color(), VisualSettings::I()->BuyGoldColor);
  EXPECT_EQ(menu->mainCoursePortraits[0]->GetFoodType(), FoodType::Cheese);
  EXPECT_FALSE(menu->mainCoursePortraits[3]->object().activeSelf());
}

TEST_F(ServiceScreensTest, AFullExperienceBarOffersTheNextStarAndTheTopStarNone) {
  Own(Kit::Crate);
  Own(Kit::Stove);
  FoodsModel& foods = *FoodsModel::I();
  PopupUtility::OpenKitchenMenuPopup();
  auto* menu = Top<KitchenMenuPopup>();
  ASSERT_NE(menu, nullptr);
  Frame();  // the cards listen from their start
  FoodPortrait& bread = *menu->mainCoursePortraits[0];
  ASSERT_EQ(bread.GetFoodType(), FoodType::Bread);
  EXPECT_FALSE(bread.levelUpButton->interactable());
  // Exactly the experience still needed, which is enough to enable the button. No frame runs
  // before the check, so the card must react to the change itself.
  foods.AddXp(FoodType::Bread, foods.XpNeededForNextStar(FoodType::Bread));
  EXPECT_TRUE(bread.levelUpButton->interactable());
  const int level = foods.GetFoodLevel(FoodType::Bread);
  bread.OnLevelUpClick();
  EXPECT_EQ(foods.GetFoodLevel(FoodType::Bread), level + 1);
  // Raises the level in the model, past the card's own button, so the card is then told to redraw
  // by hand. At the top star the bar stays full, without a number and with nothing left to buy.
  while (foods.GetFoodLevel(FoodType::Bread) < FoodsModel::MaxFoodLevel)
    foods.AddLevel(FoodType::Bread);
  bread.OnFoodXpChanged();
  EXPECT_FLOAT_EQ(bread.xpFillBar->fillAmount(), 1.0f);
  EXPECT_EQ(bread.xpLabel->text(), "");
  EXPECT_FALSE(bread.levelUpButton->interactable());
}

TEST_F(ServiceScreensTest, IngredientRowsPriceWhatMoneyAndSpaceAllow) {
  const int crateId = Own(Kit::Crate);
  // The crate just added is the last in the list, which the id check confirms. The reference stays
  // good because no other crate is added in this test.
  FoodsModel::CrateInfo& crate = FoodsModel::I()->CrateInfos.back();
  ASSERT_EQ(crate.Id, crateId);
  // Every slot is filled and then one unit of meat is taken out, so meat is the only thing left to
  // buy.
  for (auto& slot : crate.Ingredients)
    slot.Amount = slot.Max;
  crate.GetIngredientInfo(IngredientType::Meat).Amount = 49;
  SetMoney(7);
  PopupUtility::OpenIngredientRefillPopup(crate);
  auto* popup = Top<RefillIngredientsPopup>();
  ASSERT_NE(popup, nullptr);
  IngredientInfoRenderer& meat = *popup->ingredientInfos[3];
  ASSERT_EQ(meat.ingredientType, IngredientType::Meat);
  EXPECT_EQ(meat.quantityLabel->text(), "49/50");
  EXPECT_EQ(meat.buy1Price->text(), "5<sprite index=0>");
  EXPECT_EQ(meat.buy1Price->color(), VisualSettings::I()->BuyGoldColor);
  // There is room for one unit and 7 money buys one at 5, so the most that can be bought is 1, at
  // the same price as the single purchase.
  EXPECT_EQ(meat.buyMaxLabel->text(),
            engine::Format(LocalizationModel::GetText("refillIngredientPopup_buyMax"), 1));
  EXPECT_EQ(meat.buyMaxPrice->text(), "5<sprite index=0>");
  EXPECT_FALSE(popup->ingredientInfos[0]->buy1Button->interactable()) << "a full slot";

  // Fills the last gap, 49 to 50, and leaves 7 - 5 = 2 money, too little for the bulk purchase
  // tried at the end.
  meat.OnBuyMaxClick();
  EXPECT_EQ(crate.GetIngredientInfo(IngredientType::Meat).Amount, 50);
  EXPECT_EQ(Tavern().GetMoney(), 2);
  Frame();
  EXPECT_FALSE(popup->totalBuyButton->interactable()) << "every basic slot is full";
  EXPECT_EQ(
      popup->totalBuyButtonLabel->text(),
      engine::Format(LocalizationModel::GetText("refillIngredientPopup_buyAll"), 0, "<sprite index=0>"));

  // An empty wheat slot gives the bulk purchase something to charge for again. With only 2 money
  // it must be refused, and both the slot and the money stay as they were.
  crate.GetIngredientInfo(IngredientType::Wheat).Amount = 0;
  Frame();
  popup->BuyAll();
  EXPECT_EQ(Message(), LocalizationModel::GetText("messagePopup_notEnoughMoney"));
  EXPECT_EQ(crate.GetIngredientInfo(IngredientType::Wheat).Amount, 0);
  EXPECT_EQ(Tavern().GetMoney(), 2);
}

TEST_F(ServiceScreensTest, TheCrateTooltipListsEverySlotAndHangsInsideTheCorner) {
  Own(Kit::Crate);
  CrateTooltipController& tooltip = CrateTooltipController::Create(ui.canvas->object());
  Frame();
  EXPECT_FALSE(tooltip.rect->object().activeSelf());
  tooltip.ShowTooltip(FoodsModel::I()->CrateInfos.back());
  const std::string right = tooltip.textRight->text();
  // Twelve line breaks separate thirteen lines, so the text must not end with a break of its own.
  EXPECT_EQ(std::count(right.begin(), right.end(), '\n'), 12) << "thirteen slots";
  const engine::Screen& screen = runtime.screen();
  script->At(runtime.time().frameCount() + 1)
      .MouseMove(engine::Vec2(screen.width() - 2.0f, screen.height() - 2.0f));
  Frame();
  Frame();
  EXPECT_EQ(tooltip.rect->pivot(), engine::Vec2(1, 1));
}

TEST_F(ServiceScreensTest, TheKitchenExplanationTellsTheBonusOnceUnlocked) {
  PopupUtility::OpenKitchenExplainPopup(true, true);
  auto* popup = Top<KitchenExplainPopup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->topLabel->text(),
            engine::Format(LocalizationModel::GetText("messagePopup_kitchenBonus"), "800<sprite index=0>"));
  // Sets up the popup that is already open a second time, so the top text has to be replaced in
  // both directions and not only filled on opening.
  popup->Setup(false);
  EXPECT_EQ(popup->topLabel->text(), LocalizationModel::GetText("kitchenExplainPopup_notUnlockedTopLabel"));
}

}  // namespace

namespace {

TEST_F(ServiceScreensTest, ALanguageChangeRedrawsTheOpenScreensAtOnce) {
  AddContent(DrinkType::Beer, 10, 150);
  const int crateId = Own(Kit::Crate);
  PopupUtility::OpenKitchenExplainPopup(true, true);
  // Each pointer is fetched while its popup is on top, because Top sees nothing below that. The
  // earlier popups stay open under the later ones.
  auto* explain = Top<KitchenExplainPopup>();
  PopupUtility::OpenIngredientRefillPopup(FoodsModel::I()->CrateInfos.back());
  auto* ingredients = Top<RefillIngredientsPopup>();
  PopupUtility::OpenDrinkRefillPopup(Bar().DrinkInfos[1], Bar());
  auto* refill = Top<DrinkRefillPopup>();
  ASSERT_TRUE(explain && ingredients && refill);
  ASSERT_EQ(ingredients->crateId, crateId);

  // No frame runs between the switch and the checks, so the covered popups must redraw during the
  // call itself and not when they next come to the front.
  LocalizationModel::I()->ChangeLanguage(LanguageType::French);
  EXPECT_EQ(refill->titleLabel->text(), LocalizationModel::GetText("drinkRefillPopup_title"));
  EXPECT_EQ(refill->refill1Description->text(), LocalizationModel::GetText("drinkRefillPopup_refill1l"));
  EXPECT_EQ(ingredients->ingredientInfos[0]->titleLabel->text(),
            FoodsModel::GetIngredientName(IngredientType::Wheat));
  EXPECT_EQ(explain->topLabel->text(),
            engine::Format(LocalizationModel::GetText("messagePopup_kitchenBonus"), "800<sprite index=0>"));
  // Both sides of the comparison above come from the same format text, so a translation that lost
  // its placeholder would pass there. This catches the missing number.
  EXPECT_NE(explain->topLabel->text().find("800"), std::string::npos);
  LocalizationModel::I()->ChangeLanguage(LanguageType::English);
}

}  // namespace
