#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/ScriptedInput.h"
#include "game/building/PropController.h"
#include "game/building/WallEditorController.h"
#include "game/characters/AdventurerSpawner.h"
#include "game/characters/CustomerSpawner.h"
#include "game/characters/MusicianSpawner.h"
#include "game/core/AllSavableModels.h"
#include "game/core/EnvironmentSpawner.h"
#include "game/core/RaycastController.h"
#include "game/core/TavernCameraController.h"
#include "game/core/TavernController.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TimeModel.h"
#include "game/staff/StaffDockController.h"
#include "game/ui/TutorialModel.h"
#include "game/ui/UiController.h"
#include "tests/support/GameTestServices.h"

namespace {

using Log = std::vector<std::string>;
using CameraMode = TavernCameraController::CameraMode;
using engine::KeyCode;

// The scene's collaborators, each writing its calls into one shared log.
struct RecordingUi : UiController {
  // The overrides use this pointer without a check, so Add fills it in as soon as the component
  // exists and before a frame runs.
  Log* log = nullptr;
  void Init() override { log->push_back("Ui.Init"); }
  void LateTick() override { log->push_back("Ui.LateTick"); }
  void OnBackButtonClick() override { log->push_back("Ui.Back"); }
};
struct RecordingCustomers : CustomerSpawner {
  Log* log = nullptr;
  // The path is ignored, as are the arguments of the other Init overrides: the tests look at when
  // the call comes, not at what it carries.
  void Init(CustomerWalkPath*) override { log->push_back("Customers.Init"); }
  void Tick() override { log->push_back("Customers.Tick"); }
  void CalculateHotelGuestSpawnTimes() override { log->push_back("Customers.HotelGuestTimes"); }
};
struct RecordingAdventurers : AdventurerSpawner {
  Log* log = nullptr;
  void Init(TavernController*) override { log->push_back("Adventurers.Init"); }
  // Logged under its own name because start-up is expected to call it well after Init, once the
  // camera rotation is set up.
  void OnNewDayStarted() override { log->push_back("Adventurers.NewDay"); }
  void Tick() override { log->push_back("Adventurers.Tick"); }
};
struct RecordingMusicians : MusicianSpawner {
  Log* log = nullptr;
  void Init(TavernController*) override { log->push_back("Musicians.Init"); }
  void OnNewDayStarted() override { log->push_back("Musicians.NewDay"); }
  void Tick() override { log->push_back("Musicians.Tick"); }
};
struct RecordingDock : StaffDockController {
  Log* log = nullptr;
  void Init(TavernController*) override { log->push_back("Dock.Init"); }
};
struct RecordingWallEditor : WallEditorController {
  Log* log = nullptr;
  void Init(std::function<void()>, MasterGridController*) override { log->push_back("WallEditor.Init"); }
};
struct RecordingEnvironment : EnvironmentSpawner {
  Log* log = nullptr;
  void Setup(AllSavableModels::TavernType, PropWorldPos) override { log->push_back("Environment.Setup"); }
};
struct RecordingRaycast : RaycastController {
  Log* log = nullptr;
  void Tick() override { log->push_back("Raycast.Tick"); }
};
struct RecordingRotate : CameraRotate {
  Log* log = nullptr;
  void Setup(TavernController*) override { log->push_back("CameraRotate.Setup"); }
  void Tick(bool isBuildMode) override {
    // The flag goes into the text, so one string comparison also checks the argument. The dining
    // room mode must give the build variant, while the mode called Build must give the plain one.
    log->push_back(isBuildMode ? "CameraRotate.Tick(build)" : "CameraRotate.Tick");
  }
};
struct RecordingCamera : TavernCameraController {
  // A test sets this to pretend that a camera change is running. The class writes nothing to the
  // log, so the scene creates it without Add.
  bool transition = false;
  bool IsTransitionRunning() const override { return transition; }
};
struct RecordingShell : ITavernSceneShell {
  Log* log = nullptr;
  // A stack whose last element is the popup on top. Opening and closing change it as well as
  // writing to the log, so later questions see the result.
  std::vector<PopupKind> popups;
  // Set by a test to pretend that the pointer is over the interface.
  bool overUi = false;
  int NumberOfPopups() const override { return static_cast<int>(popups.size()); }
  // The empty case has to be answered first, because back() may not be called on an empty vector.
  PopupKind PopupOnTop() const override { return popups.empty() ? PopupKind::None : popups.back(); }
  // Expects at least one open popup, since pop_back() needs an element; the controller has to ask
  // before it closes.
  void ClosePopupOnTop() override {
    log->push_back("ClosePopup");
    popups.pop_back();
  }
  void OpenPauseMenuPopup() override {
    log->push_back("PauseMenu");
    popups.push_back(PopupKind::PauseMenu);
  }
  bool IsPointerOverUIObject() const override { return overUi; }
  void ShowADS(int point) override { log->push_back("Ads." + std::to_string(point)); }
  void PlayButtonClick() override { log->push_back("Click"); }
  void InitSounds() override { log->push_back("Sounds.Init"); }
  void PlayThiefMusic() override { log->push_back("ThiefMusic"); }
  void OpenExplainPopup(TechTreeModel::TechTreeResearchType) override { log->push_back("Explain"); }
};

// Creates an object holding one recording component and connects it to the log. T needs a public
// log pointer, which is why RecordingCamera cannot go through here.
template <class T>
T& Add(engine::Runtime& rt, const char* name, Log& log) {
  T& component = rt.CreateObject(name).AddComponent<T>();
  component.log = &log;
  return component;
}

// Members are built from top to bottom and destroyed in reverse, so the services exist before the
// runtime and outlive it. The raw pointers own nothing: the runtime holds the input backend and
// the scene's components.
class TavernControllerTest : public ::testing::Test {
 protected:
  testsupport::GameTestServices services;
  engine::Runtime rt;
  engine::ScriptedInput* input = nullptr;
  Log log;
  RecordingShell shell;
  RecordingCamera* camera = nullptr;
  RecordingUi* ui = nullptr;
  TavernController* tavern = nullptr;

  TavernControllerTest() {
    auto owned = std::make_unique<engine::ScriptedInput>(rt.time());
    // The pointer is taken before the move, because owned is null afterwards and the tests still
    // need to schedule keys.
    input = owned.get();
    rt.SetInputBackend(std::move(owned));
    AllSavableModels::NewGame(false);
    // Temporary state such as the current floor is cleared here and again in the destructor, so
    // one test's floor does not reach the next.
    TemporaryModel::Clear();
    shell.log = &log;
  }
  ~TavernControllerTest() override { TemporaryModel::Clear(); }

  // The scene with every collaborator; the controller starts in the first frame.
  TavernController& BuildScene() {
    camera = &rt.CreateObject("Camera").AddComponent<RecordingCamera>();
    camera->cameraRotate = &Add<RecordingRotate>(rt, "CameraRotate", log);
    ui = &Add<RecordingUi>(rt, "Ui", log);
    // Adding the controller already takes the static slot, resets the current floor and makes the
    // parents for the props. Start-up waits for the first frame, so the collaborators can still be
    // assigned below, but they must be in place before Frame is called.
    tavern = &rt.CreateObject("Tavern").AddComponent<TavernController>();
    tavern->tavernCameraController = camera;
    tavern->uiController = ui;
    tavern->customerSpawner = &Add<RecordingCustomers>(rt, "Customers", log);
    tavern->adventurerSpawner = &Add<RecordingAdventurers>(rt, "Adventurers", log);
    tavern->musicianSpawner = &Add<RecordingMusicians>(rt, "Musicians", log);
    tavern->staffDockController = &Add<RecordingDock>(rt, "Dock", log);
    tavern->wallEditor = &Add<RecordingWallEditor>(rt, "WallEditor", log);
    tavern->environmentSpawner = &Add<RecordingEnvironment>(rt, "Environment", log);
    tavern->raycastController = &Add<RecordingRaycast>(rt, "Raycast", log);
    tavern->shell = &shell;
    return *tavern;
  }

  void Frame() { rt.Frame(1.0 / 60.0); }
  void FrameWithKey(KeyCode key) {
    // The tap is planned for the frame about to run: when one frame has passed the count is 1, and
    // the key goes to frame 2. The log is cleared just before, so it holds that frame's calls
    // alone.
    input->At(rt.time().frameCount() + 1).Tap(key);
    log.clear();
    Frame();
  }
};

// Creation and start-up are two stages here. The checks before Frame cover what exists as soon as
// the component is added; the ones after it cover what the first frame does.
TEST_F(TavernControllerTest, StartUpRunsInOrderOnceAndMakesThePlainObjects) {
  // A floor left over from earlier, set so that the reset to 0 can be seen.
  TemporaryModel::I()->CurrentLevel = 3;
  TavernController& controller = BuildScene();
  EXPECT_EQ(TemporaryModel::I()->CurrentLevel, 0);
  // The upper bound is included, as floors count from 0: a highest level of 5 would mean six
  // parents, from Props 0 to Props 5.
  for (int i = 0; i <= TechTreeModel::MaxPossibleLevel; ++i) {
    ASSERT_NE(controller.propsParents[static_cast<std::size_t>(i)], nullptr);
    EXPECT_EQ(controller.propsParents[static_cast<std::size_t>(i)]->name(), "Props " + std::to_string(i));
    EXPECT_EQ(controller.propsParents[static_cast<std::size_t>(i)]->parent(), &controller.object());
  }
  EXPECT_FALSE(controller.isGameActive);

  Frame();
  // Ticks may follow start-up within the same frame, so the comparison covers just the first 12
  // entries, one for each expected call.
  const Log startUp(log.begin(), log.begin() + 12);
  // The order is part of the contract: the spawners are initialised before the hotel guest times
  // are worked out, the new-day calls follow the camera setup, and the staff dock comes after
  // both.
  EXPECT_EQ(startUp,
            (Log{"WallEditor.Init", "Environment.Setup", "Ui.Init", "Customers.Init", "Adventurers.Init",
                 "Musicians.Init", "Customers.HotelGuestTimes", "CameraRotate.Setup", "Adventurers.NewDay",
                 "Musicians.NewDay", "Dock.Init", "Sounds.Init"}));
  EXPECT_TRUE(controller.isGameActive);
  EXPECT_EQ(rt.time().targetFrameRate(), 60);
  // The starting tavern's props, its candle on the bar included.
  EXPECT_EQ(controller.InstantiatedProps().size(), TavernModel::I()->PropStates.size());
  EXPECT_TRUE(controller.UnplacedPropIds.empty());
  // BuildScene assigns none of these, so the controller must have made them itself.
  EXPECT_TRUE(controller.lightController && controller.heatingController && controller.orderOverseer &&
              controller.hotelController && controller.thiefSpawner && controller.dynamicOcclusion);

  log.clear();
  Frame();
  EXPECT_EQ(std::count(log.begin(), log.end(), "Ui.Init"), 0) << "start-up runs once";
}

// The customer spawner ticks in the normal and bar modes but stands still in the dining room and
// build modes. The other collaborators keep their places in the order whichever mode is active.
TEST_F(TavernControllerTest, FrameOrderFollowsTheMode) {
  struct Case {
    CameraMode mode;
    Log frame;
  };
  const Case cases[] = {
      {CameraMode::Normal,
       {"Customers.Tick", "CameraRotate.Tick", "Raycast.Tick", "Adventurers.Tick", "Musicians.Tick",
        "Ui.LateTick"}},
      {CameraMode::Bar,
       {"Customers.Tick", "CameraRotate.Tick", "Raycast.Tick", "Adventurers.Tick", "Musicians.Tick",
        "Ui.LateTick"}},
      {CameraMode::DinningRoom,
       {"CameraRotate.Tick(build)", "Raycast.Tick", "Adventurers.Tick", "Musicians.Tick", "Ui.LateTick"}},
      {CameraMode::Build,
       {"CameraRotate.Tick", "Raycast.Tick", "Adventurers.Tick", "Musicians.Tick", "Ui.LateTick"}},
  };
  TavernController& controller = BuildScene();
  // Uses up start-up, so that its calls do not mix with the frames compared below.
  Frame();
  for (const Case& c : cases) {
    controller.ActiveMode = c.mode;
    log.clear();
    Frame();
    EXPECT_EQ(log, c.frame) << "mode " << static_cast<int>(c.mode);
  }
}

// Calls the two tick methods directly, because a whole frame would run start-up first. The
// collaborators are already assigned, so an empty log shows that the controller itself holds back.
TEST_F(TavernControllerTest, FrameDoesNothingBeforeStartUp) {
  TavernController& controller = BuildScene();
  controller.Tick();
  controller.LateTick();
  EXPECT_TRUE(log.empty());
}

// The table fixes which rule wins when several apply. With the tutorial finished, a running camera
// change blocks Escape, the name board is left even under a popup, another mode closes the popup
// first, and an empty screen in normal mode gets the pause menu. During the tutorial the pause
// menu opens over an ordinary popup, while an open pause menu or settings popup is closed.
TEST_F(TavernControllerTest, EscapeRules) {
  using Kind = ITavernSceneShell::PopupKind;
  struct Case {
    const char* name;
    bool tutorialFinished;
    CameraMode mode;
    std::vector<Kind> popups;
    bool transition;
    Log calls;
  };
  const Case cases[] = {
      {"normal opens the pause menu", true, CameraMode::Normal, {}, false, {"PauseMenu"}},
      {"a popup closes first", true, CameraMode::Normal, {Kind::Other}, false, {"ClosePopup"}},
      {"building mode with a popup closes it", true, CameraMode::Build, {Kind::Other}, false, {"ClosePopup"}},
      {"building mode leaves the mode", true, CameraMode::DinningRoom, {}, false, {"Ui.Back"}},
      {"name board leaves even with a popup",
       true,
       CameraMode::TavernNameBoard,
       {Kind::Other},
       false,
       {"Ui.Back"}},
      {"nothing during a camera change", true, CameraMode::Normal, {}, true, {}},
      {"tutorial opens the pause menu", false, CameraMode::Build, {Kind::Other}, false, {"PauseMenu"}},
      {"tutorial closes the pause menu", false, CameraMode::Normal, {Kind::PauseMenu}, false, {"ClosePopup"}},
      {"tutorial closes the settings", false, CameraMode::Normal, {Kind::Settings}, false, {"ClosePopup"}},
  };
  TavernController& controller = BuildScene();
  Frame();
  for (const Case& c : cases) {
    // The cases share one scene, so each input is set again every time. The first case, for
    // example, leaves a pause menu on the stack that would change the second.
    TutorialModel::I()->IsFinished = c.tutorialFinished;
    controller.ActiveMode = c.mode;
    shell.popups = c.popups;
    camera->transition = c.transition;
    log.clear();
    // Called directly rather than through the key, which would put the two ad entries and the
    // frame's ticks into the log as well.
    controller.OnEscapeClicked();
    EXPECT_EQ(log, c.calls) << c.name;
  }
}

TEST_F(TavernControllerTest, EscapeKeyShowsBothAdPointsThenHandlesEscape) {
  TutorialModel::I()->IsFinished = true;
  BuildScene();
  Frame();
  FrameWithKey(KeyCode::Escape);
  const auto ads = std::find(log.begin(), log.end(), "Ads.42");
  ASSERT_NE(ads, log.end());
  // Makes sure that two more entries follow the first ad point before they are read. The three
  // must stand directly after one another, with no tick between them.
  ASSERT_GE(log.end() - ads, 3);
  EXPECT_EQ(*(ads + 1), "Ads.43");
  EXPECT_EQ(*(ads + 2), "PauseMenu");
}

// R goes up a floor and F goes down. With Floor2 researched the highest index is 1, so the second
// R changes nothing. Page Down under a popup must leave the floor at 1, and F then reaches 0 once
// the popup is gone.
TEST_F(TavernControllerTest, FloorKeysOnlyWithoutPopups) {
  TechTreeModel::I()->ResearchedTechs.push_back(TechTreeModel::TechTreeResearchType::Floor2);
  BuildScene();
  Frame();
  FrameWithKey(KeyCode::R);
  EXPECT_EQ(TemporaryModel::I()->CurrentLevel, 1);
  FrameWithKey(KeyCode::R);
  EXPECT_EQ(TemporaryModel::I()->CurrentLevel, 1) << "no floor above the researched ones";
  shell.popups = {ITavernSceneShell::PopupKind::Other};
  FrameWithKey(KeyCode::PageDown);
  EXPECT_EQ(TemporaryModel::I()->CurrentLevel, 1);
  shell.popups.clear();
  FrameWithKey(KeyCode::F);
  EXPECT_EQ(TemporaryModel::I()->CurrentLevel, 0);
}

TEST_F(TavernControllerTest, ReturnInTheNameBoardLeavesIt) {
  TavernController& controller = BuildScene();
  Frame();
  controller.ActiveMode = CameraMode::TavernNameBoard;
  FrameWithKey(KeyCode::Return);
  // The frame logs its ticks too, so the call is searched for instead of comparing the whole log.
  EXPECT_NE(std::find(log.begin(), log.end(), "Ui.Back"), log.end());
}

// Each pointer state lasts two frames, which shows that the change is raised when the state flips
// and not on every frame: the count is 1 after two frames over the interface and 2 after two
// frames away from it.
TEST_F(TavernControllerTest, PreviewOverTheInterfaceHidesItAndRaisesOneChangeEachWay) {
  TavernController& controller = BuildScene();
  Frame();
  engine::Object& previewObject = rt.CreateObject("Preview");
  controller.FakePropBeingMovedProp = &previewObject.AddComponent<PropController>();
  int changes = 0;
  auto subscription = TavernModel::I()->PropStateChanged.Subscribe([&] { ++changes; });
  shell.overUi = true;
  Frame();
  Frame();
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(previewObject.activeSelf());
  shell.overUi = false;
  Frame();
  Frame();
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(previewObject.activeSelf());
}

// The static slot belongs to the first controller. When that one is destroyed the slot becomes
// empty and does not pass to the second, which is still alive; a controller created afterwards can
// take it.
TEST_F(TavernControllerTest, SecondControllerDoesNotTakeTheSlot) {
  TavernController& first = BuildScene();
  TavernController& second = rt.CreateObject("Tavern 2").AddComponent<TavernController>();
  EXPECT_EQ(TavernController::tavernController.get(), &first);
  rt.DestroyImmediate(first.object());
  EXPECT_EQ(TavernController::tavernController.get(), nullptr);
  TavernController& third = rt.CreateObject("Tavern 3").AddComponent<TavernController>();
  EXPECT_EQ(TavernController::tavernController.get(), &third);
  static_cast<void>(second);
}

// Sets up the state in the middle of placing a prop, with the preview in the model and among the
// instantiated props, and then tears the controller down. The save must carry the game's state but
// leave the preview out.
TEST_F(TavernControllerTest, LeavingTheSceneSavesWithoutThePreviewProp) {
  TavernController& controller = BuildScene();
  Frame();
  PropState preview;
  preview.Id = TavernModel::FakePropId;
  TavernModel::I()->PropStates.push_back(preview);
  controller.FakePropBeingMovedProp = &rt.CreateObject("Preview").AddComponent<PropController>();
  controller.InstantiatedPropsList.push_back(controller.FakePropBeingMovedProp);
  TimeModel::I()->DaysPassed = 7;
  TutorialModel::I()->IsFinished = true;  // an unfinished tutorial's save starts a new game on load
  // With no autosave on disk beforehand, the one found later must come from destroying the
  // controller.
  ASSERT_FALSE(AllSavableModels::AutoSaveExists());

  // Destroys at once instead of at the end of a frame, so the file can be checked on the next
  // line.
  rt.DestroyImmediate(controller.object());

  ASSERT_TRUE(AllSavableModels::AutoSaveExists());
  auto loaded = AllSavableModels::Load(AllSavableModels::AutoSaveFileName);
  ASSERT_TRUE(loaded.root);
  EXPECT_EQ(loaded.root->TimeModel->DaysPassed, 7);
  for (const PropState& state : loaded.root->TavernModel()->PropStates)
    EXPECT_NE(state.Id, TavernModel::FakePropId);
}

}  // namespace
