// The save, settings, pause, name, bar and kitchen screens drawn over the tavern in a real window
// (Xvfb with Mesa under scripts/test). The pictures are kept in test-artifacts/.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/support/gl/TestWindow.h"

#include "engine/platform/Png.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "game/building/PropController.h"
#include "game/characters/service/BarController.h"
#include "game/characters/service/BarShop.h"
#include "game/characters/service/KitchenScreens.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/shell/SaveLoadScreens.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/shell/SettingsScreens.h"
#include "game/core/tavern/EnvironmentSpawner.h"
#include "game/core/tavern/TavernController.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/UiController.h"
#include "tests/support/SceneTestFixture.h"

namespace {

using testsupport::ArtifactFolder;

// Tests the first three bytes at p for a light, warm tone. For example (230, 210, 170) passes,
// while pure white (255, 255, 255) fails because red must exceed blue.
bool Parchment(const std::uint8_t* p) {
  return p[0] > 200 && p[1] > 185 && p[2] > 130 && p[0] > p[2];
}

// Each test starts from a new game with the tavern scene loaded. The usual round is to open a
// popup, call Shoot, then CloseAll, so that the next picture does not show the previous screen.
class ScreensWindowTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    // A non-empty string is the reason the window could not open. The skip returns from SetUp at
    // once and the test body does not run, though TearDown still does.
    if (const std::string why = gl.Open(runtime, "Brimwold screens test"); !why.empty()) GTEST_SKIP() << why;
    AllSavableModels& root = AllSavableModels::NewGame(false);
    root.TutorialModel->IsFinished = true;
    // The name and the money are set before both saves and before the scene loads, so all of them
    // start from the same values.
    root.TavernModel()->TavernName = "The Gilded Goose";
    root.TavernModel()->money = 240;
    // A failed assertion in SetUp also keeps the test body from running, so no test goes on
    // without its two saves.
    ASSERT_TRUE(root.Save(true));
    ASSERT_TRUE(root.Save(false, "Before the feast"));
    runtime.LoadSceneNow(SceneIndices::Tavern);
    Skip(1.0);  // the uncover is over
  }
  void TearDown() override { gl.Close(runtime); }
  // Software drawing is slow: the animations are passed over in a few long frames.
  void Skip(double seconds) {
    // Skip(0.6) runs three frames of 0.2 seconds each, so the cost in drawing is the same however
    // long the time passed over.
    for (int i = 0; i < 3; ++i)
      runtime.Frame(seconds / 3.0);
  }

  // Lets the popup spring open, takes the picture and checks that its panel is parchment.
  void Shoot(const std::string& file, bool expectPanel = true) {
    Skip(0.6);
    const engine::Image2D picture = gl.Picture(runtime, file);
    // A failed assertion here leaves only Shoot. The calling test carries on with its next step.
    ASSERT_EQ(picture.width, 1280);
    std::set<int> colours;
    int parchment = 0;
    // The step of 20 bytes samples every fifth pixel, which is 184,320 samples in a 1280 by 720
    // picture. The i + 3 bound keeps a whole pixel inside the buffer.
    for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4 * 5) {
      // Keeps the top five bits of each channel and packs them into one number, so nearly equal
      // shades count as one colour. For example (255, 128, 8) gives 31, 16 and 1, packed as 32257.
      colours.insert((picture.rgba[i] >> 3) << 10 | (picture.rgba[i + 1] >> 3) << 5 |
                     (picture.rgba[i + 2] >> 3));
      if (Parchment(&picture.rgba[i])) ++parchment;
    }
    EXPECT_GT(colours.size(), 60u) << file << ": not blank";
    // The threshold counts samples, not pixels: 3000 of them stand for about 15,000 pixels of the
    // picture.
    if (expectPanel) {
      EXPECT_GT(parchment, 3000) << file << ": a parchment panel";
    }
  }
  void CloseAll() {
    // The loop relies on each close lowering the count at once. The frames afterwards give the
    // closing animations time to end before another screen opens.
    while (PopupOpener::I && PopupOpener::I->NumberOfPopups() > 0)
      PopupOpener::I->ClosePopupOnTop();
    Skip(0.6);
  }
  TransitionController* Fade() {
    return Named("HUD").GetComponent<UiController>()->transitionController.get();
  }
  // Skips empty entries and returns null when no bar is left, which the caller has to check.
  BarController* FirstBar() {
    for (BarController* bar : TavernController::tavernController->InstantiatedBars)
      if (bar) return bar;
    return nullptr;
  }

  testsupport::TestWindow gl;
};

TEST_F(ScreensWindowTest, TheSaveSettingsAndPauseScreens) {
  PopupUtility::OpenPauseMenuPopup(Fade());
  Shoot("screen_pause_menu_en.png");
  Press("SaveGameButton");
  Shoot("screen_save_game_en.png");
  auto* save = dynamic_cast<SaveGamePopup*>(PopupOpener::I->GetPopupOnTop());
  ASSERT_NE(save, nullptr);
  // Calls the button's handler directly, without moving the pointer. The popup it opens is then
  // expected on top of the stack.
  save->newSaveButton->OnClick();
  // The text only fills the field for the picture. Nothing confirms it before CloseAll.
  if (auto* name = dynamic_cast<EnterSaveFileNamePopup*>(PopupOpener::I->GetPopupOnTop()))
    name->inputField->set_text("Harvest week");
  Shoot("screen_enter_save_name_en.png");
  CloseAll();
  PopupUtility::OpenLoadGamePopup(Fade(), false);
  Shoot("screen_load_game_en.png");
  CloseAll();
  PopupUtility::OpenSettingsPopup(false);
  Shoot("screen_settings_general_en.png");
  if (auto* settings = dynamic_cast<SettingsPopup*>(PopupOpener::I->GetPopupOnTop())) settings->OnTabClick(1);
  Shoot("screen_settings_controls_en.png");
  CloseAll();
}

TEST_F(ScreensWindowTest, TheNameBoardAndItsPopup) {
  engine::Object* board = TavernController::tavernController->environmentSpawner->TavernNameBoard.get();
  ASSERT_NE(board, nullptr);
  engine::Object& camera = Named("Main Camera");
  // The aim point is 2.2 above the board's origin. The camera stands 6.5 away along z and 1.5
  // higher, so it looks down by about 13 degrees. The position must be set before LookAt, which
  // turns the camera from where it stands.
  const engine::Vec3 at = board->transform().position() + engine::Vec3(0, 2.2f, 0);
  camera.transform().set_position(at + engine::Vec3(0, 1.5f, 6.5f));
  camera.transform().LookAt(at);
  // No popup is open yet, so the parchment check is switched off.
  Shoot("screen_name_board_en.png", false);
  PopupUtility::OpenTavernNamePopup();
  Shoot("screen_tavern_name_en.png");
  CloseAll();
}

TEST_F(ScreensWindowTest, TheBarScreens) {
  BarController* bar = FirstBar();
  ASSERT_NE(bar, nullptr);
  DrinksModel::BarInfo* record = DrinksModel::I()->GetBarInfo(bar->Id);
  ASSERT_NE(record, nullptr);
  BarShopController* shop = BarShopController::instance;
  ASSERT_NE(shop, nullptr);
  // The second barrel and its beer are added before the panel opens, so that its first picture
  // already has them.
  record->UnlockedBarrels.push_back(1);
  record->DrinkInfos.emplace_back(DrinkType::Beer, 60, 150, 1);
  // The window shows the tavern's own pointer, not the system arrow.
  EXPECT_NE(SDL_GetCursor(), SDL_GetDefaultCursor());
  // The player clicks the counter; the camera flies to the bar and the panel opens.
  const engine::Vec2 counter = ScreenOfWorld(bar->transform().TransformPoint(engine::Vec3(1.1f, 1.0f, 0.5f)));
  // A UI element over the counter would take the click instead of the bar. Only no element, or one
  // tagged DragArea, is accepted. The message may use top because the assertion can fail only when
  // it is not null.
  const engine::Object* top = TopElementAt(counter);
  ASSERT_TRUE(!top || top->CompareTag("DragArea")) << top->name() << " covers the counter";
  ClickAt(counter);
  Skip(1.5);
  EXPECT_EQ(TavernController::tavernController->ActiveMode, TavernController::CameraMode::Bar);
  ASSERT_TRUE(shop->object().activeSelf());
  EXPECT_EQ(shop->barClicked.get(), bar);
  Shoot("screen_bar_panel_en.png");
  // The panel stays open while the language changes, so the second picture shows whether its texts
  // follow.
  SettingsModel::I()->ChosenLanguage = LanguageType::ChineseSimplified;
  LocalizationModel::I()->ChangeLanguage(LanguageType::ChineseSimplified);
  Shoot("screen_bar_panel_zh.png");
  SettingsModel::I()->ChosenLanguage = LanguageType::English;
  LocalizationModel::I()->ChangeLanguage(LanguageType::English);
  PopupUtility::OpenDrinkPricePopup();
  Shoot("screen_drink_price_en.png");
  CloseAll();
  // The refill popup below needs an entry at index 1, so one is added if the record holds fewer
  // than two.
  if (record->DrinkInfos.size() < 2) {
    record->UnlockedBarrels.push_back(1);
    record->DrinkInfos.emplace_back(DrinkType::Beer, 0, 150, 1);
  }
  // This reference is taken after the last emplace_back, since growing the vector could leave an
  // earlier one dangling.
  DrinksModel::DrinkInfo& content = record->DrinkInfos[1];
  content.Amount = 50;
  PopupUtility::OpenDrinkRefillPopup(content, *record);
  Shoot("screen_drink_refill_en.png");
  CloseAll();
  // The panel is hidden directly, because CloseAll deals only with the popups that PopupOpener
  // counts.
  shop->object().SetActive(false);
}

TEST_F(ScreensWindowTest, TheKitchenScreensInEnglishAndJapanese) {
  FoodsModel& foods = *FoodsModel::I();
  // A kitchen that cooks most dishes.
  for (auto type : {TavernData::KitchenPropType::Crate, TavernData::KitchenPropType::Stove,
                    TavernData::KitchenPropType::ChoppingTable, TavernData::KitchenPropType::Basin,
                    TavernData::KitchenPropType::Cauldron, TavernData::KitchenPropType::SpicesShelf}) {
    PropState prop;
    // Adding the type's value gives each prop its own id, counted up from 9000.
    prop.Id = 9000 + static_cast<int>(type);
    prop.PrefabId = VisualSettings::I()->GetKitchenPropInfo(type).PrefabId;
    prop.PropType = TavernData::PropType::KitchenProp;
    TavernModel::I()->PropStates.push_back(prop);
  }
  // Makes sure that CrateInfos[0], used below, exists.
  if (foods.CrateInfos.empty()) foods.AddNewCrateInfo(9000);
  foods.AddXp(FoodType::Bread, 5);
  foods.AddLevel(FoodType::Pie);
  // The XP is asked for after AddLevel, so the amount added is the one needed from the pie's new
  // level, not from its old one.
  foods.AddXp(FoodType::Pie, foods.XpNeededForNextStar(FoodType::Pie));
  foods.CrateInfos[0].GetIngredientInfo(IngredientType::Meat).Amount = 12;
  foods.FoodSelected = {FoodType::Bread, FoodType::Pie};
  PopupUtility::OpenKitchenMenuPopup();
  Shoot("screen_kitchen_menu_en.png");
  CloseAll();
  PopupUtility::OpenIngredientRefillPopup(foods.CrateInfos[0]);
  Shoot("screen_ingredient_refill_en.png");
  CloseAll();
  PopupUtility::OpenKitchenExplainPopup(true, true);
  Shoot("screen_kitchen_explain_en.png");
  CloseAll();

  // The setting and the localization model are changed together, before the popups open, so these
  // are built in Japanese from the start.
  SettingsModel::I()->ChosenLanguage = LanguageType::Japanese;
  LocalizationModel::I()->ChangeLanguage(LanguageType::Japanese);
  PopupUtility::OpenKitchenMenuPopup();
  Shoot("screen_kitchen_menu_ja.png");
  CloseAll();
  PopupUtility::OpenSettingsPopup(false);
  Shoot("screen_settings_general_ja.png");
  CloseAll();
}

TEST_F(ScreensWindowTest, TheGuestsBreakdownThePauseMenuDuringTheTutorialAndTheNoVideoMessage) {
  PopupUtility::OpenGuestsPerDayInfoPopup();
  Shoot("screen_guests_per_day_en.png");
  CloseAll();
  // The flag is lowered only while this pause menu is opened and drawn, then raised again for the
  // remaining screens.
  TutorialModel::I()->IsFinished = false;
  PopupUtility::OpenPauseMenuPopup(Fade());
  Shoot("screen_pause_menu_tutorial_en.png");
  CloseAll();
  TutorialModel::I()->IsFinished = true;
  SettingsModel::I()->ChosenLanguage = LanguageType::ChineseSimplified;
  LocalizationModel::I()->ChangeLanguage(LanguageType::ChineseSimplified);
  PopupUtility::OpenNoVideoPopup();
  Shoot("screen_no_video_zh.png");
  CloseAll();
  // The same menu as in the first test, now opened with Chinese already chosen and the tutorial
  // finished.
  PopupUtility::OpenPauseMenuPopup(Fade());
  Shoot("screen_pause_menu_zh.png");
  CloseAll();
}

}  // namespace
