// Loading a save from the main menu's load list, headless and through the pointer: the chosen save's
// tavern opens behind the fade, the menu goes with everything it held, and a save that cannot be read
// keeps the menu as it was.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Handle.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/building/GridController.h"
#include "game/building/MasterGridController.h"
#include "game/building/PropController.h"
#include "game/building/WallEditorController.h"
#include "game/characters/service/OrdersModel.h"
#include "game/core/AllSavableModels.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/shell/MainMenuController.h"
#include "game/core/shell/SaveLoadScreens.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/TavernController.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/TransitionController.h"
#include "tests/support/SceneTestFixture.h"
#include "tests/support/VecNear.h"

namespace {

namespace fs = std::filesystem;
using TavernData::FurnitureColor;

// What the other tavern was saved with, to compare the opened scene against.
struct SavedTavern {
  std::string name;
  int money = 0;
  int daysPassed = 0;
  int dateId = 0;
  std::vector<PropState> props;
  std::size_t groundWalls = 0;
  std::size_t upperFloorTiles = 0;
};

using Listeners = std::map<std::string, std::size_t>;

class MenuLoadTest : public testsupport::SceneTest {
 protected:
  // The file names in the list; "Hilltop" holds another tavern and is older than "Harbour".
  static constexpr const char* kOther = "Hilltop";
  static constexpr const char* kNewest = "Harbour";

  void Boot() {
    services.prefs().SetString("Privacy", "Agreement");  // accepted on an earlier start
    runtime.LoadSceneNow(SceneIndices::Consent);
    ASSERT_TRUE(RunUntil([&] { return scene().name == "MainMenu"; }, 10));
    Frames(40);  // the menu's Start and its uncover
  }

  // The autosave and the newest named save hold a fresh tavern called "Marked"; the older named save
  // holds another tavern with two storeys. Leaves the "Marked" root current.
  void WriteSaves() {
    AllSavableModels& other = AllSavableModels::NewGame(false);
    other.TutorialModel->IsFinished = true;
    BuildOtherTavern();
    ASSERT_TRUE(other.Save(false, kOther));

    AllSavableModels& plain = AllSavableModels::NewGame(false);
    plain.TutorialModel->IsFinished = true;
    plain.TavernModel()->TavernName = "Marked";
    ASSERT_TRUE(plain.Save(false, kNewest));
    ASSERT_TRUE(plain.Save(true));
    // Days apart, so the list's order does not hang on the clock's resolution.
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(NamedSavePath(kOther), now - std::chrono::hours(48));
    fs::last_write_time(NamedSavePath(kNewest), now - std::chrono::hours(24));
  }

  // Another name, money and date; the first floor researched, walled round and floored over the
  // whole buildable area; props of both storeys in their own places, turns, flips and colours.
  void BuildOtherTavern() {
    TavernModel& tavern = *TavernModel::I();
    tavern.TavernName = "Hilltop Rest";
    tavern.money = 4321;
    TimeModel& time = *TimeModel::I();
    time.DaysPassed = 12;
    time.CurrentDateId += 12;
    time.DayTimer = 200.0f;
    TechTreeModel::I()->ResearchedTechs.push_back(TechTreeModel::TechTreeResearchType::Floor2);

    StructureModel& structure = *StructureModel::I();
    structure.WallDataList.clear();
    structure.FloorDataList.clear();
    auto wall = [&](float x, float z, int rotation) {
      TavernData::WallData w;
      w.StructureType = TavernData::StructureType::Wall;
      w.Position = engine::Vec3(x, 0.0f, z);
      w.Rotation = rotation;
      structure.WallDataList.push_back(w);
    };
    for (int i = 0; i < 8; ++i) {
      wall(-32.0f + 4.0f * static_cast<float>(i), -6.0f, 0);
      wall(-32.0f + 4.0f * static_cast<float>(i), 18.0f, 0);
    }
    for (int j = 0; j < 6; ++j) {
      wall(-34.0f, -4.0f + 4.0f * static_cast<float>(j), 90);
      wall(-2.0f, -4.0f + 4.0f * static_cast<float>(j), 90);
    }
    for (int level = 0; level < 2; ++level) {
      for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 6; ++j) {
          TavernData::FloorData tile;
          tile.Position =
              engine::Vec3(-32.0f + 4.0f * static_cast<float>(i), 4.0f * static_cast<float>(level) + 0.02f,
                           -4.0f + 4.0f * static_cast<float>(j));
          tile.FloorType = TavernData::FloorType::Wood;
          structure.FloorDataList.push_back(tile);
        }
      }
    }

    struct Placed {
      int prefabId, x, y, level, rotation;
      bool flipped;
      FurnitureColor color;  // None: the catalogue's default
    };
    const Placed placed[] = {
        {25, 4, -12, 0, 0, true, FurnitureColor::None},    // bar, mirrored
        {1, -10, -5, 0, 90, false, FurnitureColor::Red},   // table
        {11, -6, 2, 1, 270, false, FurnitureColor::Blue},  // small table upstairs
        {3, -9, 2, 1, 90, false, FurnitureColor::None},    // stool
        {1100, 0, 5, 1, 0, false, FurnitureColor::None},   // plant
        {21, 3, 8, 1, 180, false, FurnitureColor::None},   // candle
    };
    tavern.PropStates.clear();
    for (const Placed& p : placed) {
      const VisualSettings::PropInfo& info = VisualSettings::I()->GetPropInfo(p.prefabId);
      PropState state;
      state.Id = tavern.HighestPropId++;
      state.PrefabId = p.prefabId;
      state.PropType = info.PropType;
      state.X = p.x;
      state.Y = p.y;
      state.Level = p.level;
      state.Width = info.Width;
      state.Height = info.Height;
      state.Rotation = p.rotation;
      state.IsFlipped = p.flipped;
      state.Color = p.color == FurnitureColor::None ? info.DefaultColor : p.color;
      ASSERT_TRUE(tavern.AddNewPropState(state));
    }

    saved = SavedTavern{tavern.TavernName,
                        tavern.money,
                        time.DaysPassed,
                        time.CurrentDateId,
                        tavern.PropStates,
                        structure.WallDataList.size(),
                        structure.FloorDataList.size() / 2};
  }

  fs::path NamedSavePath(const std::string& name) const {
    return services.writable() / "CustomSave" / ("s_" + name + ".json");
  }

  MainMenuController* Menu() { return runtime.FindObjectOfType<MainMenuController>(); }

  void ClickAt(engine::Vec2 point) {
    script->At(runtime.time().frameCount() + 1).Click(0, point);
    Frame();
  }
  engine::Vec2 CentreOf(engine::RectTransform& rect) {
    for (engine::Canvas* c : testsupport::SharedUiContext().canvases())
      c->Refresh();
    return rect.worldRect().center();
  }
  void ClickOn(const char* name) { ClickAt(CentreOf(*Named(name).GetComponent<engine::RectTransform>())); }
  void ClickOn(SaveFileButton& row) { ClickAt(CentreOf(*row.RectTransform())); }

  // Opens the load list with the menu's button and waits for the popup to finish opening.
  LoadGamePopup* OpenLoadList() {
    ClickOn("LoadButton");
    auto* popup = PopupOpener::I ? dynamic_cast<LoadGamePopup*>(PopupOpener::I->GetPopupOnTop()) : nullptr;
    Frames(40);
    return popup;
  }
  static std::vector<SaveFileButton*> Rows(LoadGamePopup& popup) {
    std::vector<SaveFileButton*> rows;
    for (engine::Transform* child : popup.loadGameList->container->object().transform().children())
      if (auto* row = child->object().GetComponent<SaveFileButton>()) rows.push_back(row);
    return rows;
  }
  static std::vector<std::string> Labels(LoadGamePopup& popup) {
    std::vector<std::string> labels;
    for (SaveFileButton* row : Rows(popup))
      labels.push_back(row->fileNameLabel->text());
    return labels;
  }
  static SaveFileButton* Row(LoadGamePopup& popup, const std::string& label) {
    for (SaveFileButton* row : Rows(popup))
      if (row->fileNameLabel->text() == label) return row;
    return nullptr;
  }
  void Close(Popup& popup) { ClickAt(CentreOf(popup.CloseButton()->rectTransform())); }
  MessagePopup* Message() {
    return PopupOpener::I ? dynamic_cast<MessagePopup*>(PopupOpener::I->GetPopupOnTop()) : nullptr;
  }

  // The subscribers of the models' events and of the long-lived texts and settings.
  static Listeners ModelListeners() {
    return {{"PropStateChanged", TavernModel::I()->PropStateChanged.size()},
            {"OnMoneyChanged", TavernModel::I()->OnMoneyChanged.size()},
            {"OnTavernNameChanged", TavernModel::I()->OnTavernNameChanged.size()},
            {"OnStaffUpdated", StaffModel::I()->OnStaffUpdated.size()},
            {"OnResearchDone", TechTreeModel::I()->OnResearchDone.size()},
            {"OnLanguageChanged", LocalizationModel::I()->OnLanguageChanged.size()},
            {"OnScreenResolutionChanged", SettingsModel::I()->OnScreenResolutionChanged.size()}};
  }

  SavedTavern saved;
};

TEST_F(MenuLoadTest, AnOlderSaveFromTheListOpensItsTavernBehindTheFadeAndTheMenuGoes) {
  WriteSaves();
  Boot();
  // What one tavern scene of that save subscribes, next to the long-lived objects of the boot,
  // reached without the menu's list.
  ASSERT_TRUE(AllSavableModels::Load(AllSavableModels::CustomSaveLoadName(kOther)));
  runtime.LoadSceneNow(SceneIndices::Tavern);
  Frames(5);
  const Listeners alone = ModelListeners();
  runtime.LoadSceneNow(SceneIndices::MainMenuName);
  WriteSaves();  // leaving the tavern wrote the autosave
  Frames(40);

  engine::Handle<MainMenuController> menu(Menu());
  ASSERT_TRUE(menu);
  engine::Handle<TransitionController> menuFade(menu->transitionController.get());
  ASSERT_TRUE(menuFade);
  engine::Handle<engine::Image> fadeImage(menuFade->fade.get());
  engine::Handle<engine::Text> loadingText(menuFade->loadingText.get());
  ASSERT_TRUE(fadeImage);
  ASSERT_TRUE(loadingText);

  LoadGamePopup* list = OpenLoadList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Labels(*list), (std::vector<std::string>{"autosave", kNewest, kOther}));
  engine::Handle<LoadGamePopup> listHandle(list);
  SaveFileButton* other = Row(*list, kOther);
  SaveFileButton* newest = Row(*list, kNewest);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(newest, nullptr);

  int loads = 0;
  engine::Subscription counted = runtime.scenes().sceneLoaded.Subscribe([&](const engine::Scene& s) {
    if (s.buildIndex == SceneIndices::Tavern) ++loads;
  });
  const std::int64_t picked = runtime.time().frameCount();
  ClickOn(*other);
  EXPECT_EQ(PopupOpener::I->GetPopupOnTop(), list) << "from the menu a load does not ask";
  // A second pick while the screen covers: as the row's own button in the same frame, then by the
  // pointer in the next.
  newest->OnClick();
  ClickOn(*newest);

  float imageAlpha = 0.0f, textAlpha = 0.0f;
  std::int64_t arrived = -1;
  for (int i = 0; i < 120 && arrived < 0; ++i) {
    if (engine::Image* image = fadeImage.get()) imageAlpha = std::max(imageAlpha, image->color().a);
    if (engine::Text* text = loadingText.get()) textAlpha = std::max(textAlpha, text->color().a);
    Frame();
    if (scene().buildIndex == SceneIndices::Tavern) arrived = runtime.time().frameCount();
  }
  ASSERT_GE(arrived, 0) << "the tavern scene never opened";
  // Covered, then the loading text shown, 0.3 s each, before the scene changed.
  EXPECT_FLOAT_EQ(imageAlpha, 1.0f);
  EXPECT_FLOAT_EQ(textAlpha, 1.0f);
  EXPECT_GE(arrived - picked, 36);

  // The menu and all it held are gone; only the tavern's own fade and popup layer are left.
  EXPECT_FALSE(menu);
  EXPECT_FALSE(menuFade);
  EXPECT_FALSE(listHandle);
  EXPECT_TRUE(runtime.FindObjectsOfType<MainMenuController>(true).empty());
  EXPECT_TRUE(runtime.FindObjectsOfType<LoadGameListController>(true).empty());
  EXPECT_TRUE(runtime.FindObjectsOfType<SaveFileButton>(true).empty());
  ASSERT_EQ(runtime.FindObjectsOfType<TransitionController>(true).size(), 1u);
  ASSERT_EQ(runtime.FindObjectsOfType<PopupOpener>(true).size(), 1u);
  EXPECT_EQ(PopupOpener::I, runtime.FindObjectOfType<PopupOpener>(true));
  EXPECT_EQ(PopupOpener::I->NumberOfPopups(), 0);

  // The tavern scene uncovers with its own fade.
  TransitionController* tavernFade = runtime.FindObjectOfType<TransitionController>(true);
  ASSERT_NE(tavernFade, nullptr);
  ASSERT_NE(tavernFade->fade.get(), nullptr);
  EXPECT_TRUE(RunUntil([&] { return !tavernFade->fade->enabled(); }, 60));

  // The older save's tavern, not the newest nor the autosave; the second pick changed nothing.
  Frames(60);
  EXPECT_EQ(loads, 1);
  ASSERT_EQ(runtime.FindObjectsOfType<TavernController>().size(), 1u);
  TavernController* tavern = TavernController::tavernController.get();
  ASSERT_NE(tavern, nullptr);
  EXPECT_EQ(tavern, runtime.FindObjectOfType<TavernController>());
  EXPECT_EQ(TavernModel::I()->TavernName, saved.name);
  EXPECT_EQ(TavernModel::I()->GetMoney(), saved.money);
  EXPECT_EQ(TimeModel::I()->DaysPassed, saved.daysPassed);
  EXPECT_EQ(TimeModel::I()->CurrentDateId, saved.dateId);

  // Both storeys stand, the viewed one is the ground floor.
  EXPECT_EQ(TechTreeModel::I()->MaxLevel(), 1);
  ASSERT_NE(tavern->wallEditor.get(), nullptr);
  EXPECT_EQ(tavern->wallEditor->GetBuiltWallsAtLevel(0).size(), saved.groundWalls);
  EXPECT_EQ(tavern->wallEditor->GetBuiltFloorsAtLevel(1).size(), saved.upperFloorTiles);
  const GridController* upper = tavern->masterGridController->GetGrid(1);
  ASSERT_NE(upper, nullptr);
  EXPECT_GT(upper->TileCount(), 0);
  EXPECT_TRUE(tavern->propsParents[0]->activeSelf());
  EXPECT_FALSE(tavern->propsParents[1]->activeSelf());

  // Every saved prop stands with its state, on its storey.
  EXPECT_TRUE(tavern->UnplacedPropIds.empty());
  ASSERT_EQ(tavern->InstantiatedPropsList.size(), saved.props.size());
  for (const PropState& state : saved.props) {
    const auto found =
        std::find_if(tavern->InstantiatedPropsList.begin(), tavern->InstantiatedPropsList.end(),
                     [&](const PropController* p) { return p->Id == state.Id; });
    ASSERT_NE(found, tavern->InstantiatedPropsList.end()) << "prop " << state.Id;
    const PropController& prop = **found;
    const PropState* loaded = TavernModel::I()->GetPropState(state.Id);
    ASSERT_NE(loaded, nullptr) << "prop " << state.Id;
    EXPECT_EQ(loaded->Color, state.Color) << "prop " << state.Id;
    EXPECT_EQ(prop.PrefabId, state.PrefabId) << "prop " << state.Id;
    EXPECT_EQ(prop.IsFlipped, state.IsFlipped) << "prop " << state.Id;
    EXPECT_NEAR(prop.transform().eulerAngles().y, static_cast<float>(state.Rotation), 0.01f)
        << "prop " << state.Id;
    EXPECT_EQ(prop.object().parent(), tavern->propsParents[static_cast<std::size_t>(state.Level)])
        << "prop " << state.Id;
    EXPECT_TRUE(testsupport::VecNear(prop.transform().position(), tavern->GetPropWorldPos(state), 1e-4f))
        << "prop " << state.Id;
    if (prop.CanChangeColor() && state.Color != FurnitureColor::None) {
      ASSERT_TRUE(prop.CurrentColoredMaterial().has_value()) << "prop " << state.Id;
      EXPECT_EQ(prop.CurrentColoredMaterial()->Color, state.Color) << "prop " << state.Id;
    }
  }
  // The new scene hears each model event exactly as a scene reached without the menu does.
  EXPECT_EQ(ModelListeners(), alone);
}

TEST_F(MenuLoadTest, ASaveThatCannotBeReadShowsWhyAndTheMenuStaysAsItWas) {
  engine::ordered_json document = engine::ordered_json::parse(AllSavableModels::NewGame(false).ToDocument());
  document["TutorialModel"]["IsFinished"] = true;  // so every model is required
  engine::ordered_json wrongTypes = document;
  wrongTypes["TavernModelBase"]["money"] = "plenty";
  engine::ordered_json noStructure = document;
  noStructure.erase("StructureModelBase");
  struct Case {
    const char* what;
    std::string text;
    bool goneAfterListing;
  };
  const Case cases[] = {
      {"not JSON", "{ not json", false},
      {"empty", "", false},
      {"binary", std::string("\xff\xfe\0\x01{", 5), false},
      {"an array", "[1, 2, 3]\n", false},
      {"wrong types", engine::DumpJson(wrongTypes) + "\n", false},
      {"a model missing", engine::DumpJson(noStructure) + "\n", false},
      {"removed after the list showed it", engine::DumpJson(document) + "\n", true},
  };

  WriteSaves();
  Boot();
  AllSavableModels* current = AllSavableModels::I;
  ASSERT_NE(current, nullptr);
  engine::Handle<MainMenuController> menu(Menu());
  ASSERT_TRUE(menu);
  const bool continueOn = menu->continueButton->interactable();
  int loads = 0;
  engine::Subscription counted =
      runtime.scenes().sceneLoaded.Subscribe([&](const engine::Scene&) { ++loads; });

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::ofstream out(NamedSavePath("Broken"), std::ios::binary);
      out << c.text;
    }
    LoadGamePopup* list = OpenLoadList();
    ASSERT_NE(list, nullptr);
    SaveFileButton* broken = Row(*list, "Broken");
    SaveFileButton* good = Row(*list, kNewest);
    ASSERT_NE(broken, nullptr);
    ASSERT_NE(good, nullptr);
    if (c.goneAfterListing) fs::remove(NamedSavePath("Broken"));
    ClickOn(*broken);
    good->OnClick();  // while the failing load runs
    ASSERT_TRUE(RunUntil([&] { return Message() != nullptr; }, 120));
    MessagePopup* message = Message();
    EXPECT_EQ(message->titleLabel->text(), LocalizationModel::GetText("messagePopup_warningTitle"));
    EXPECT_FALSE(message->messageLabel->text().empty());

    // The menu uncovers and is the one it was; nothing was loaded, written or deleted.
    Frames(60);
    EXPECT_EQ(scene().name, "MainMenu");
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(menu);
    EXPECT_EQ(Menu(), menu.get());
    EXPECT_FALSE(menu->IsStartingGame());
    EXPECT_EQ(menu->continueButton->interactable(), continueOn);
    EXPECT_FALSE(menu->transitionController->fade->enabled()) << "the menu takes the pointer again";
    EXPECT_EQ(AllSavableModels::I, current);
    EXPECT_EQ(AllSavableModels::I->TavernModel()->TavernName, "Marked");
    if (c.goneAfterListing) {
      EXPECT_FALSE(fs::exists(NamedSavePath("Broken")));
    } else {
      EXPECT_EQ(engine::Files::ReadAllText(NamedSavePath("Broken")), c.text) << "nothing is written";
    }
    EXPECT_EQ(Message(), message) << "the good save picked during the failing load was ignored";

    // Closing the message and the list leaves the menu as it was before the list opened.
    Close(*message);
    Frames(40);
    ASSERT_EQ(PopupOpener::I->GetPopupOnTop(), list);
    Close(*list);
    Frames(40);
    EXPECT_EQ(PopupOpener::I->NumberOfPopups(), 0);
  }

  // The list still loads a good save.
  LoadGamePopup* list = OpenLoadList();
  ASSERT_NE(list, nullptr);
  ClickOn(*Row(*list, kOther));
  ASSERT_TRUE(RunUntil([&] { return scene().buildIndex == SceneIndices::Tavern; }, 120));
  Frame();
  EXPECT_EQ(TavernModel::I()->TavernName, "Hilltop Rest");
}

TEST_F(MenuLoadTest, EveryWayFromTheMenuIntoATavernStartsWithoutTheOrdersOfTheGameBefore) {
  enum class Way { NewGame, Continue, LoadList };
  struct Case {
    const char* what;
    Way way;
  };
  const Case cases[] = {
      {"new game", Way::NewGame},
      {"continue", Way::Continue},
      {"the load list", Way::LoadList},
  };
  constexpr int kLeftBehind = 987654;
  auto leftOrders = [] {
    const auto& orders = OrdersModel::I()->Orders;
    return std::count_if(orders.begin(), orders.end(),
                         [](const OrdersModel::Order& o) { return o.CustomerId == kLeftBehind; });
  };

  WriteSaves();
  Boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // What the pause menu's way back to the menu leaves of the game before.
    OrdersModel::I()->AddOrder(kLeftBehind, OrdersModel::OrderType::FillDrink, 2, DrinkType::None,
                               FoodType::None, 0, {}, {}, 0, false, {}, {});
    switch (c.way) {
      case Way::NewGame:
        ClickOn("NewGameButton");
        Frames(40);
        ClickOn("YesButton");  // over the autosave
        break;
      case Way::Continue:
        ClickOn("ContinueButton");
        break;
      case Way::LoadList: {
        LoadGamePopup* list = OpenLoadList();
        ASSERT_NE(list, nullptr);
        ClickOn(*Row(*list, kOther));
        break;
      }
    }
    ASSERT_TRUE(RunUntil([&] { return scene().buildIndex == SceneIndices::Tavern; }, 120));
    Frame();
    EXPECT_EQ(leftOrders(), 0);
    runtime.LoadSceneNow(SceneIndices::MainMenuName);
    Frames(40);
  }
}

}  // namespace
