// Every label of the save, settings, pause, name, bar and kitchen screens, filled with its texts, fits
// its box in each of the twelve languages (tests/support/TextFit.h measures with the text layout).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/EnumInfo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/characters/service/BarController.h"
#include "game/characters/service/BarShop.h"
#include "game/characters/service/DrinkPriceScreens.h"
#include "game/characters/service/KitchenScreens.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/LocalizationModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/shell/SaveLoadScreens.h"
#include "game/core/shell/SettingsScreens.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SceneInterface.h"
#include "tests/support/SceneTestFixture.h"
#include "tests/support/TextFit.h"

namespace {

using testing::IsEmpty;

// Runs its tests once per language. The constructor starts a new game with long names in the
// chosen language, and the tests then open one screen after another and ask for the labels that do
// not fit.
class ScreensTextFitTest : public testsupport::SceneTest, public testing::WithParamInterface<LanguageType> {
 protected:
  ScreensTextFitTest() {
    AllSavableModels& root = AllSavableModels::NewGame(false);
    root.TutorialModel->IsFinished = true;
    root.TavernModel()->TavernName = "The Gilded Goose of Emberhorn";
    // The language is set before the interface is built and stays in force until the destructor
    // runs.
    testsupport::UseLanguage(GetParam());
    ui = SceneInterface::Create(runtime, "");
    // Long names and large figures.
    EXPECT_TRUE(root.Save(true));
    // Forty capital W, a very wide letter in proportional fonts, make the save name a hard case
    // for its row.
    EXPECT_TRUE(root.Save(false, std::string(40, 'W')));
    Frame();
  }
  // The language outlives the fixture, so it goes back to English; otherwise tests that run later
  // would see the language of this one.
  ~ScreensTextFitTest() override { testsupport::UseLanguage(LanguageType::English); }
  // What does not fit of the popup on top once it has opened, at each window size.
  std::vector<std::string> TopMisfits() {
    Frames(40);
    Popup* top = PopupOpener::I ? PopupOpener::I->GetPopupOnTop() : nullptr;
    // A missing popup is reported as a misfit. An empty list would pass the IsEmpty checks
    // although nothing was measured.
    if (!top) return {"no popup"};
    std::vector<std::string> out;
    for (const testsupport::WindowSize size : testsupport::WindowSizes()) {
      testsupport::UseWindowSize(runtime, size);
      for (std::string& problem : testsupport::ScreenProblems(top->object()))
        out.push_back(std::string(size.name) + ": " + problem);
    }
    return out;
  }
  void CloseAll() {
    // Relies on the number of popups falling with each close. The frames afterwards give the
    // closing popups time to finish before the next one opens.
    while (PopupOpener::I && PopupOpener::I->NumberOfPopups() > 0)
      PopupOpener::I->ClosePopupOnTop();
    Frames(40);
  }
  SceneInterface ui;
};

TEST_P(ScreensTextFitTest, TheSaveSettingsPauseAndNameScreens) {
  PopupUtility::OpenPauseMenuPopup(ui.transition);
  TutorialModel::I()->IsFinished = false;  // the skip button shows
  PopupUtility::OpenPauseMenuPopup(ui.transition);
  EXPECT_THAT(TopMisfits(), IsEmpty()) << "pause menu";
  // The pause menu stays open underneath. TopMisfits looks only at the topmost popup, so each new
  // one is measured alone.
  PopupUtility::OpenSaveGamePopup();
  EXPECT_THAT(TopMisfits(), IsEmpty()) << "save";
  PopupUtility::OpenEnterSaveFileNamePopup([](const std::string&) {});
  EXPECT_THAT(TopMisfits(), IsEmpty()) << "save name";
  CloseAll();
  PopupUtility::OpenLoadGamePopup(ui.transition, false);
  EXPECT_THAT(TopMisfits(), IsEmpty()) << "load";
  CloseAll();
  auto* settings = dynamic_cast<SettingsPopup*>(PopupUtility::OpenSettingsPopup(false));
  // Stops the test here if the popup has another type, because OnTabClick below would go through a
  // null pointer.
  ASSERT_NE(settings, nullptr);
  EXPECT_THAT(TopMisfits(), IsEmpty()) << "settings, general";
  // Both tabs belong to the same popup, so it is measured a second time after the switch.
  settings->OnTabClick(1);
  EXPECT_THAT(TopMisfits(), IsEmpty()) << "settings, controls";
  CloseAll();
  PopupUtility::OpenTavernNamePopup();
  EXPECT_THAT(TopMisfits(), IsEmpty()) << "tavern name";
  CloseAll();
}

TEST_P(ScreensTextFitTest, TheBarAndKitchenScreens) {
  DrinksModel& drinks = *DrinksModel::I();
  // The record must exist before the next line, which dereferences the result of the lookup.
  drinks.AddNewBarInfo(5);
  DrinksModel::BarInfo& bar = *drinks.GetBarInfo(5);
  bar.DrinkInfos.emplace_back(DrinkType::Peanuts, 41, 150, 1);
  PopupUtility::OpenDrinkPricePopup();
  EXPECT_THAT(TopMisfits(), IsEmpty()) << "drink prices";
  // Index 1 relies on the new bar already holding a drink before the peanuts were appended.
  PopupUtility::OpenDrinkRefillPopup(bar.DrinkInfos[1], bar);
  EXPECT_THAT(TopMisfits(), IsEmpty()) << "refill";
  CloseAll();
  FoodsModel& foods = *FoodsModel::I();
  foods.AddNewCrateInfo(900);
  foods.FoodSelected = {FoodType::Pie, FoodType::Bread, FoodType::TomatoSoup, FoodType::DrumstickBucket};
  PopupUtility::OpenKitchenMenuPopup();
  EXPECT_THAT(TopMisfits(), IsEmpty()) << "kitchen menu";
  CloseAll();
  PopupUtility::OpenIngredientRefillPopup(foods.CrateInfos.back());
  EXPECT_THAT(TopMisfits(), IsEmpty()) << "ingredients";
  CloseAll();
  PopupUtility::OpenKitchenExplainPopup(true, true);
  EXPECT_THAT(TopMisfits(), IsEmpty()) << "kitchen explanation";
  CloseAll();

  engine::Object& barObject = runtime.CreateObject("Bar");
  auto& barProp = barObject.AddComponent<BarController>();
  // The same id as the bar record added to DrinksModel above.
  barProp.Id = 5;
  BarShopController& shop = BarShopController::Create(ui.canvas->object());
  shop.object().SetActive(true);
  shop.Init();
  shop.OnOpenBarMode(barProp);
  Frames(2);
  // The panel is measured without TopMisfits, which handles popups only. Its canvases are
  // therefore refreshed here, and it is checked at the current window size alone.
  for (engine::Canvas* c : testsupport::SharedUiContext().canvases())
    c->Refresh();
  // Only its labels: the fill bars follow the bar in the world, which this test puts nowhere.
  EXPECT_THAT(testsupport::LabelsThatDoNotFit(shop.object()), IsEmpty()) << "bar panel";
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreensTextFitTest, testing::ValuesIn(testsupport::AllLanguages()),
                         [](const testing::TestParamInfo<LanguageType>& info) {
                           // The enum name becomes the test suffix, so a failure shows its
                           // language. GoogleTest needs these names to be unique and made of
                           // letters, digits or underscores.
                           return std::string(engine::EnumName(info.param));
                         });

}  // namespace
