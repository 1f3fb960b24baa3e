/*
 * Runs a real TavernController with the real game models, but replaces its collaborators with
 * subclasses that write their calls as strings into one shared log. Comparing that log checks the
 * order of the calls as well as their effects. BuildScene wires the objects and the first frame
 * starts the controller, so a typical test builds, runs a frame, clears the log and then acts. The
 * recording interface and camera can hold back a callback, which lets a test look at the state in
 * the middle of a fade or a camera move. The models are global, so the fixture resets them for
 * each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/ScriptedInput.h"
#include "game/building/PropController.h"
#include "game/building/SittingProp.h"
#include "game/building/TableProp.h"
#include "game/building/WallEditorController.h"
#include "game/characters/CustomerSpawner.h"
#include "game/characters/service/BarController.h"
#include "game/characters/service/OrdersModel.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/StaffModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/tavern/EnvironmentSpawner.h"
#include "game/core/tavern/RaycastController.h"
#include "game/core/tavern/TavernCameraController.h"
#include "game/core/tavern/TavernController.h"
#include "game/progression/AdventurerSpawner.h"
#include "game/staff/MusicianSpawner.h"
#include "game/staff/StaffDockController.h"
#include "game/ui/UiController.h"
#include "tests/support/GameTestServices.h"
#include "tests/support/SceneTestFixture.h"

namespace {

using Log = std::vector<std::string>;
using CameraMode = TavernCameraController::CameraMode;
using engine::KeyCode;

// The scene's collaborators, each writing its calls into one shared log.
struct RecordingUi : UiController {
  // Points at the fixture's log and must be set before the first recorded call, since the
  // overrides write through it unchecked.
  Log* log = nullptr;
  // A fade's callback waits here until the test lets the screen go black.
  std::vector<std::function<void()>> pendingFades;
  // While false, a fade finishes inside the call that asked for it, so a whole change of day
  // completes in one step. Set to true, it leaves the test in the dark half of the fade until the
  // callback is run by hand.
  bool holdFades = false;
  void Init() override { log->push_back("Ui.Init"); }
  void LateTick() override { log->push_back("Ui.LateTick"); }
  void OnBackButtonClick() override { log->push_back("Ui.Back"); }
  void SetAllTimeControlButtonsActive(bool active) override {
    log->push_back(active ? "Ui.TimeButtons(on)" : "Ui.TimeButtons(off)");
  }
  // Calls the base as well, unlike the other overrides here: the mode tests check the time scale
  // that really results, not just that it was asked for.
  void SetTimeScaleFromGameSpeed() override {
    log->push_back("Ui.TimeScaleFromSpeed");
    UiController::SetTimeScaleFromGameSpeed();
  }
  void OnLevelChanged() override { log->push_back("Ui.LevelChanged"); }
  void DoTransition(std::function<void()> callback, bool isFadeIn, bool) override {
    log->push_back(isFadeIn ? "Ui.FadeIn" : "Ui.FadeOut");
    if (holdFades) {
      // Empty callbacks are stored as well, so the size of the list equals the number of fades
      // requested while they are held.
      pendingFades.push_back(std::move(callback));
    } else if (callback) {
      callback();
    }
  }
};
// None of these overrides calls the base, so no customers are spawned and the controller's own
// effects stay alone in the tests.
struct RecordingCustomers : CustomerSpawner {
  Log* log = nullptr;
  void Init(CustomerWalkPath*) override { log->push_back("Customers.Init"); }
  void Tick() override { log->push_back("Customers.Tick"); }
  void CalculateHotelGuestSpawnTimes() override { log->push_back("Customers.HotelGuestTimes"); }
  // Logs the number of seats handed over, which shows that the controller collected the tavern's
  // sitting props before it called.
  void OnEnterBuildMode(std::span<const int>, std::span<SittingProp* const> seats) override {
    log->push_back("Customers.EnterBuild(" + std::to_string(seats.size()) + " seats)");
  }
  void OnExitBuildMode(HotelController*) override { log->push_back("Customers.ExitBuild"); }
  void ResetState() override { log->push_back("Customers.Reset"); }
  void OnNewDayStart() override { log->push_back("Customers.NewDay"); }
};
struct RecordingAdventurers : AdventurerSpawner {
  Log* log = nullptr;
  void Init(IAdventurerScene*) override { log->push_back("Adventurers.Init"); }
  void OnNewDayStarted() override { log->push_back("Adventurers.NewDay"); }
  void Tick() override { log->push_back("Adventurers.Tick"); }
  void OnEnterBuildMode() override { log->push_back("Adventurers.EnterBuild"); }
  void OnExitBuildMode() override { log->push_back("Adventurers.ExitBuild"); }
};
struct RecordingMusicians : MusicianSpawner {
  Log* log = nullptr;
  void Init(IStaffScene*) override { log->push_back("Musicians.Init"); }
  void OnNewDayStarted() override { log->push_back("Musicians.NewDay"); }
  void Tick() override { log->push_back("Musicians.Tick"); }
  void OnExitBuildMode() override { log->push_back("Musicians.ExitBuild"); }
};
struct RecordingDock : StaffDockController {
  Log* log = nullptr;
  void Init(IStaffScene*) override { log->push_back("Dock.Init"); }
  void OnDiningModeEnter() override { log->push_back("Dock.DiningMode"); }
  void OnNormalModeEnter() override { log->push_back("Dock.NormalMode"); }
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
// The tick writes down its flag, so the frame order test can tell in which modes the camera is
// told it is building.
struct RecordingRotate : CameraRotate {
  Log* log = nullptr;
  void Setup(TavernController*) override { log->push_back("CameraRotate.Setup"); }
  void Tick(bool isBuildMode) override {
    log->push_back(isBuildMode ? "CameraRotate.Tick(build)" : "CameraRotate.Tick");
  }
};
struct RecordingCamera : TavernCameraController {
  Log* log = nullptr;
  // Set by a test to pretend the camera is moving; Escape must then do nothing.
  bool transition = false;
  // The completion of a camera move to the bar or the name board, run when the test ends the move.
  std::function<void()> pendingMove;
  bool IsTransitionRunning() const override { return transition; }
  // Moves to the bar and the name board keep their completion until the test runs pendingMove, so
  // the state before arrival can be checked. For the other modes the completion runs at once,
  // inside the call.
  void GoToMode(CameraMode mode, bool, std::function<void()> onComplete, engine::Transform*) override {
    if (log) log->push_back("Camera.GoTo(" + std::to_string(static_cast<int>(mode)) + ")");
    if (mode == CameraMode::Bar || mode == CameraMode::TavernNameBoard) {
      pendingMove = std::move(onComplete);
    } else if (onComplete) {
      onComplete();
    }
  }
  // The completion is dropped, not run, so nothing in these tests may depend on the camera's
  // return being finished.
  void GoFromMode(std::function<void()>) override {
    if (log) log->push_back("Camera.Back");
  }
  void OnLevelChanged(int level) override {
    if (log) log->push_back("Camera.Level(" + std::to_string(level) + ")");
  }
};
// Keeps the popups as a stack with the last element on top, which is enough for the Escape and key
// rules to be tested without real popups.
struct RecordingShell : ITavernSceneShell {
  Log* log = nullptr;
  std::vector<PopupKind> popups;
  bool overUi = false;
  int NumberOfPopups() const override { return static_cast<int>(popups.size()); }
  PopupKind PopupOnTop() const override { return popups.empty() ? PopupKind::None : popups.back(); }
  // Needs at least one popup, as pop_back on an empty vector is undefined. The controller has to
  // ask for the number of popups first.
  void ClosePopupOnTop() override {
    log->push_back("ClosePopup");
    popups.pop_back();
  }
  // Also puts the menu on the stack, so later calls see it as open, as they would in the game.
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

// Makes an object with one component and connects it to the log straight away. The component has
// not started yet, so its first recorded call already finds the log.
template <class T>
T& Add(engine::Runtime& rt, const char* name, Log& log) {
  T& component = rt.CreateObject(name).AddComponent<T>();
  component.log = &log;
  return component;
}

// services is declared before the runtime, so it is constructed first and destroyed after it.
class TavernControllerTest : public ::testing::Test, public testsupport::FrameStepper {
 protected:
  testsupport::GameTestServices services;
  engine::Runtime rt;
  engine::ScriptedInput* input = nullptr;
  Log log;
  RecordingShell shell;
  RecordingCamera* camera = nullptr;
  RecordingUi* ui = nullptr;
  TavernController* tavern = nullptr;

  TavernControllerTest() : FrameStepper(rt) {
    // The runtime takes ownership of the input backend, so the raw pointer is taken before the
    // move. It stays valid for as long as the runtime keeps that backend.
    auto owned = std::make_unique<engine::ScriptedInput>(rt.time());
    input = owned.get();
    rt.SetInputBackend(std::move(owned));
    AllSavableModels::NewGame(false);
    // The viewed floor, the game speed and the order flag live in a global model. Clearing it here
    // and in the destructor keeps one test's floor from showing up in the next.
    TemporaryModel::Clear();
    shell.log = &log;
  }
  ~TavernControllerTest() override { TemporaryModel::Clear(); }

  // The scene with every collaborator; the controller starts in the first frame.
  TavernController& BuildScene() {
    camera = &rt.CreateObject("Camera").AddComponent<RecordingCamera>();
    camera->log = &log;
    camera->cameraRotate = &Add<RecordingRotate>(rt, "CameraRotate", log);
    ui = &Add<RecordingUi>(rt, "Ui", log);
    // Adding the component already claims the global slot, resets the viewed floor and makes the
    // parents for the props. The start-up itself waits for the first frame, which leaves time to
    // set the fields below.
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

  // The log is emptied after the key is scheduled and before the frame runs, so afterwards it
  // holds the calls of that one frame.
  void FrameWithKey(KeyCode key) {
    input->At(NextFrame()).Tap(key);
    log.clear();
    Frame();
  }
};

TEST_F(TavernControllerTest, StartUpRunsInOrderOnceAndMakesThePlainObjects) {
  // A floor left over from earlier play. The controller must put it back to 0 as soon as it is
  // added, before any frame has run.
  TemporaryModel::I()->CurrentLevel = 3;
  TavernController& controller = BuildScene();
  EXPECT_EQ(TemporaryModel::I()->CurrentLevel, 0);
  // Floors count from 0 up to and including the highest level, so there is one more parent than
  // MaxPossibleLevel.
  for (int i = 0; i <= TechTreeModel::MaxPossibleLevel; ++i) {
    ASSERT_NE(controller.propsParents[static_cast<std::size_t>(i)], nullptr);
    EXPECT_EQ(controller.propsParents[static_cast<std::size_t>(i)]->name(), "Props " + std::to_string(i));
    EXPECT_EQ(controller.propsParents[static_cast<std::size_t>(i)]->parent(), &controller.object());
  }
  EXPECT_FALSE(controller.isGameActive);

  Frame();
  // Only the first twelve entries belong to the start-up; the same frame goes on to its ordinary
  // ticks, which are left out of the comparison. The interface comes before the spawners, and the
  // sounds come last.
  const Log startUp(log.begin(), log.begin() + 12);
  EXPECT_EQ(startUp,
            (Log{"WallEditor.Init", "Environment.Setup", "Ui.Init", "Customers.Init", "Adventurers.Init",
                 "Musicians.Init", "Customers.HotelGuestTimes", "CameraRotate.Setup", "Adventurers.NewDay",
                 "Musicians.NewDay", "Dock.Init", "Sounds.Init"}));
  EXPECT_TRUE(controller.isGameActive);
  EXPECT_EQ(rt.time().targetFrameRate(), 60);
  // The starting tavern's props, its candle on the bar included.
  EXPECT_EQ(controller.InstantiatedProps().size(), TavernModel::I()->PropStates.size());
  EXPECT_TRUE(controller.UnplacedPropIds.empty());
  EXPECT_TRUE(controller.lightController && controller.heatingController && controller.orderOverseer &&
              controller.hotelController && controller.thiefSpawner && controller.dynamicOcclusion);

  // The second frame shows that the start-up is not repeated. Ui.Init stands for the whole
  // sequence here.
  log.clear();
  Frame();
  EXPECT_EQ(std::count(log.begin(), log.end(), "Ui.Init"), 0) << "start-up runs once";
}

// Customers are ticked in the normal and bar modes and stand still in the two edit modes, while
// the pointer, the adventurers, the musicians and the interface are ticked in all four. The
// camera's build flag is set in the dining room mode alone.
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
  Frame();
  for (const Case& c : cases) {
    // The mode is written directly instead of going through the mode functions, so their own calls
    // stay out of the log and the time scale keeps its value.
    controller.ActiveMode = c.mode;
    log.clear();
    Frame();
    EXPECT_EQ(log, c.frame) << "mode " << static_cast<int>(c.mode);
  }
}

// Calls both ticks by hand before the first frame. Until the start-up has run, neither may reach a
// collaborator.
TEST_F(TavernControllerTest, FrameDoesNothingBeforeStartUp) {
  TavernController& controller = BuildScene();
  controller.Tick();
  controller.LateTick();
  EXPECT_TRUE(log.empty());
}

// The table fixes which rule wins. A running camera change blocks Escape. In the tutorial it
// closes the pause menu or the settings if one is on top and otherwise opens the pause menu, even
// over another popup. After the tutorial the name board is left first, then a popup closes, then
// an edit mode is left, and only then does the pause menu open.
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
    TutorialModel::I()->IsFinished = c.tutorialFinished;
    controller.ActiveMode = c.mode;
    shell.popups = c.popups;
    camera->transition = c.transition;
    log.clear();
    // Calls the handler directly, so the two ad points that belong to the key press do not appear
    // in the log.
    controller.OnEscapeClicked();
    EXPECT_EQ(log, c.calls) << c.name;
  }
}

TEST_F(TavernControllerTest, EscapeKeyShowsBothAdPointsThenHandlesEscape) {
  TutorialModel::I()->IsFinished = true;
  BuildScene();
  Frame();
  FrameWithKey(KeyCode::Escape);
  // The frame logs ticks around the key handling, so the test looks for the first ad point and
  // checks its two followers. The length check comes first, so that reading two entries further
  // stays inside the log.
  const auto ads = std::find(log.begin(), log.end(), "Ads.42");
  ASSERT_NE(ads, log.end());
  ASSERT_GE(log.end() - ads, 3);
  EXPECT_EQ(*(ads + 1), "Ads.43");
  EXPECT_EQ(*(ads + 2), "PauseMenu");
}

TEST_F(TavernControllerTest, FloorKeysOnlyWithoutPopups) {
  // Floors are numbered from 0, so researching Floor2 makes level 1 the highest one that can be
  // viewed.
  TechTreeModel::I()->ResearchedTechs.push_back(TechTreeModel::TechTreeResearchType::Floor2);
  BuildScene();
  Frame();
  FrameWithKey(KeyCode::R);
  EXPECT_EQ(TemporaryModel::I()->CurrentLevel, 1);
  FrameWithKey(KeyCode::R);
  EXPECT_EQ(TemporaryModel::I()->CurrentLevel, 1) << "no floor above the researched ones";
  // With a popup open the key must be ignored, so the view stays on floor 1. Once the popup is
  // gone, F goes down to floor 0, which shows that the popup was what blocked it.
  shell.popups = {ITavernSceneShell::PopupKind::Other};
  FrameWithKey(KeyCode::PageDown);
  EXPECT_EQ(TemporaryModel::I()->CurrentLevel, 1);
  shell.popups.clear();
  FrameWithKey(KeyCode::F);
  EXPECT_EQ(TemporaryModel::I()->CurrentLevel, 0);
}

// Return leaves the name board through the interface's back button, the same way Escape does, and
// does not ask for a new day.
TEST_F(TavernControllerTest, ReturnInTheNameBoardLeavesIt) {
  TavernController& controller = BuildScene();
  Frame();
  controller.ActiveMode = CameraMode::TavernNameBoard;
  FrameWithKey(KeyCode::Return);
  EXPECT_NE(std::find(log.begin(), log.end(), "Ui.Back"), log.end());
}

TEST_F(TavernControllerTest, PreviewOverTheInterfaceHidesItAndRaisesOneChangeEachWay) {
  TavernController& controller = BuildScene();
  Frame();
  engine::Object& previewObject = rt.CreateObject("Preview");
  controller.FakePropBeingMovedProp = &previewObject.AddComponent<PropController>();
  int changes = 0;
  // Counts the model's change events. Each situation is held for two frames below, so an event
  // raised per frame instead of per change would count 2 after the first half instead of 1.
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

// The slot goes to the first controller and is emptied when that one is destroyed. The second,
// though still alive, does not move up; a controller added after that takes the empty slot.
TEST_F(TavernControllerTest, SecondControllerDoesNotTakeTheSlot) {
  TavernController& first = BuildScene();
  TavernController& second = rt.CreateObject("Tavern 2").AddComponent<TavernController>();
  EXPECT_EQ(TavernController::tavernController.get(), &first);
  rt.DestroyImmediate(first.object());
  EXPECT_EQ(TavernController::tavernController.get(), nullptr);
  TavernController& third = rt.CreateObject("Tavern 3").AddComponent<TavernController>();
  EXPECT_EQ(TavernController::tavernController.get(), &third);
  // The second controller is needed only for being there; the cast keeps the compiler from warning
  // about an unused variable.
  static_cast<void>(second);
}

TEST_F(TavernControllerTest, LeavingTheSceneSavesWithoutThePreviewProp) {
  TavernController& controller = BuildScene();
  Frame();
  PropState preview;
  // The preview is put both into the model and into the controller's list, as during a real
  // purchase, so the save has to take it out again.
  preview.Id = TavernModel::FakePropId;
  TavernModel::I()->PropStates.push_back(preview);
  controller.FakePropBeingMovedProp = &rt.CreateObject("Preview").AddComponent<PropController>();
  controller.InstantiatedPropsList.push_back(controller.FakePropBeingMovedProp);
  // A value a new game does not start with: finding 7 in the loaded file proves that the file was
  // written from this state.
  TimeModel::I()->DaysPassed = 7;
  TutorialModel::I()->IsFinished = true;  // an unfinished tutorial's save starts a new game on load
  // Makes sure there is no autosave yet, so the one found later can only come from the
  // controller's destruction.
  ASSERT_FALSE(AllSavableModels::AutoSaveExists());

  // Destroying the controller stands for leaving the scene: it saves on its way out, without being
  // asked by the test.
  rt.DestroyImmediate(controller.object());

  ASSERT_TRUE(AllSavableModels::AutoSaveExists());
  auto loaded = AllSavableModels::Load(AllSavableModels::AutoSaveFileName);
  ASSERT_TRUE(loaded.root);
  EXPECT_EQ(loaded.root->TimeModel->DaysPassed, 7);
  for (const PropState& state : loaded.root->TavernModel()->PropStates)
    EXPECT_NE(state.Id, TavernModel::FakePropId);
}

// ---- Modes ---------------------------------------------------------------------------------------

TEST_F(TavernControllerTest, EditModesStopTimeAndLeavingThemRescansAndReturnsTheSpeed) {
  struct Case {
    CameraMode mode;
    Log entry;
    Log leave;
  };
  // The two modes differ in more than the camera: only the dining room mode informs the staff
  // dock, and it runs the callback before the time buttons go off, while the build mode runs it
  // after them.
  const Case cases[] = {
      {CameraMode::DinningRoom,
       {"Camera.GoTo(1)", "Dock.DiningMode", "Customers.EnterBuild(2 seats)", "Adventurers.EnterBuild",
        "Callback", "Ui.TimeButtons(off)"},
       {"Ui.TimeButtons(on)", "Ui.TimeScaleFromSpeed", "Dock.NormalMode", "Customers.ExitBuild",
        "Adventurers.ExitBuild", "Musicians.ExitBuild", "Camera.Back"}},
      {CameraMode::Build,
       {"Camera.GoTo(3)", "Customers.EnterBuild(2 seats)", "Adventurers.EnterBuild", "Ui.TimeButtons(off)",
        "Callback"},
       {"Ui.TimeButtons(on)", "Ui.TimeScaleFromSpeed", "Customers.ExitBuild", "Adventurers.ExitBuild",
        "Musicians.ExitBuild", "Camera.Back"}},
  };
  TavernController& controller = BuildScene();
  Frame();
  for (const Case& c : cases) {
    // The speed chosen by the player is kept in the model, and the time scale is derived from it
    // on leaving. With the fast speed that gives 3 again, although the scale was 0 in between.
    TemporaryModel::I()->GameSpeed = TemporaryModel::FastGameSpeed;
    rt.time().set_timeScale(3.0f);
    log.clear();
    auto callback = [this] { log.push_back("Callback"); };
    if (c.mode == CameraMode::DinningRoom)
      controller.GoToDinningRoomMode(callback, false);
    else
      controller.GoToBuildMode(callback);
    EXPECT_EQ(log, c.entry) << static_cast<int>(c.mode);
    EXPECT_EQ(controller.ActiveMode, c.mode);
    EXPECT_EQ(rt.time().timeScale(), 0.0f);
    Frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Customers.Tick"), 0) << "no customers in an edit mode";

    log.clear();
    controller.GoToNormalMode();
    EXPECT_EQ(log, c.leave) << static_cast<int>(c.mode);
    EXPECT_EQ(controller.ActiveMode, CameraMode::Normal);
    EXPECT_EQ(rt.time().timeScale(), 3.0f);
    EXPECT_TRUE(TemporaryModel::I()->StopLookingForOrders) << "no orders while the paths are recalculated";
    // The path recalculation spreads over several frames and lifts the order stop at its end; ten
    // frames are enough for it. This also gives the second case a clean start.
    for (int i = 0; i < 10; ++i)
      Frame();
    EXPECT_FALSE(TemporaryModel::I()->StopLookingForOrders);
  }
}

// Unlike the edit modes, the bar mode leaves time running and the paths untouched, so going back
// must not tell the spawners or start a recalculation.
TEST_F(TavernControllerTest, TheBarModeBeginsAfterTheCameraMoveKeepsTimeAndLeavesWithoutARescan) {
  TavernController& controller = BuildScene();
  Frame();
  rt.time().set_timeScale(1.0f);
  engine::Object& bar = rt.CreateObject("Bar");
  bool called = false;
  controller.GoToBarMode(bar.transform(), [&] { called = true; });
  EXPECT_EQ(controller.ActiveMode, CameraMode::Normal) << "until the camera arrives";
  ASSERT_TRUE(camera->pendingMove);
  // Plays the camera's arrival. Both the change of mode and the caller's callback hang on this
  // completion.
  camera->pendingMove();
  EXPECT_EQ(controller.ActiveMode, CameraMode::Bar);
  EXPECT_TRUE(called);
  EXPECT_EQ(rt.time().timeScale(), 1.0f);

  // Floor 1 is researched, so only the mode can be what stops the key here, not a missing floor.
  TechTreeModel::I()->ResearchedTechs.push_back(TechTreeModel::TechTreeResearchType::Floor2);
  FrameWithKey(KeyCode::R);
  EXPECT_EQ(TemporaryModel::I()->CurrentLevel, 0) << "no floor keys at the bar";

  log.clear();
  controller.GoToNormalMode();
  EXPECT_EQ(std::count(log.begin(), log.end(), "Customers.ExitBuild"), 0);
  EXPECT_FALSE(TemporaryModel::I()->StopLookingForOrders);
  EXPECT_FALSE(controller.recalculatePathCoroutine);
}

TEST_F(TavernControllerTest, LeavingAnEditModeTwiceKeepsOnlyTheSecondRecalculation) {
  TavernController& controller = BuildScene();
  Frame();
  // An empty callback is allowed; the controller must check it before the call, since calling an
  // empty std::function throws.
  controller.GoToBuildMode({});
  controller.GoToNormalMode();
  // Two frames let the first recalculation get part of the way before the second one begins, so
  // their ends fall in different frames.
  Frame();
  Frame();
  controller.GoToBuildMode({});
  controller.GoToNormalMode();
  // The first routine would have ended by now; the second keeps the orders back until its own end.
  for (int i = 0; i < 5; ++i)
    Frame();
  // Seven frames after the first start and five after the second. If the first routine were still
  // running, its end would have released the orders while the second was busy with the paths.
  EXPECT_TRUE(TemporaryModel::I()->StopLookingForOrders);
  for (int i = 0; i < 5; ++i)
    Frame();
  EXPECT_FALSE(TemporaryModel::I()->StopLookingForOrders);
}

TEST_F(TavernControllerTest, FloorChangesAtTheTopStillRefreshAndShowTheFloorsUpToTheViewedOne) {
  TechTreeModel::I()->ResearchedTechs.push_back(TechTreeModel::TechTreeResearchType::Floor2);
  TavernController& controller = BuildScene();
  Frame();
  controller.GoFloorUp();
  EXPECT_EQ(TemporaryModel::I()->CurrentLevel, 1);
  log.clear();
  // The floor stays at 1, but the camera and the interface are still told, so callers may rely on
  // a refresh even when nothing changed.
  controller.GoFloorUp();
  EXPECT_EQ(TemporaryModel::I()->CurrentLevel, 1);
  EXPECT_EQ(log, (Log{"Camera.Level(1)", "Ui.LevelChanged"})) << "the level change runs at the top too";
  // With floor 1 in view, parents 0 and 1 are active and the higher ones are hidden, so upper
  // storeys do not cover the one being looked at.
  for (std::size_t i = 0; i < controller.propsParents.size(); ++i)
    EXPECT_EQ(controller.propsParents[i]->activeSelf(), i <= 1) << i;
  // The second step down is one too many: from floor 1 the first reaches 0 and the second must
  // stay there, not go to -1.
  controller.GoFloorDown();
  controller.GoFloorDown();
  EXPECT_EQ(TemporaryModel::I()->CurrentLevel, 0);
  EXPECT_TRUE(controller.propsParents[0]->activeSelf());
  EXPECT_FALSE(controller.propsParents[1]->activeSelf());
}

// ---- Day end and new day -------------------------------------------------------------------------

TEST_F(TavernControllerTest, TheDayEndsAt420WithOneAutosaveAndWaitsForTheSpawnerBeforeANewDay) {
  TutorialModel::I()->IsFinished = true;
  TavernController& controller = BuildScene();
  Frame();
  rt.time().set_timeScale(1.0f);
  TimeModel& time = *TimeModel::I();
  // Set 0.05 s before the end. One frame must fall short of 420 and four together must reach it,
  // so the test relies on a frame step between 0.0125 and 0.05 s.
  time.DayTimer = 419.95f;
  time.IsDayEnded = false;
  time.IsWaitingForNewDay = false;
  Frame();
  EXPECT_FALSE(time.IsDayEnded);
  EXPECT_FALSE(AllSavableModels::AutoSaveExists());
  Frame();
  Frame();
  Frame();
  EXPECT_TRUE(time.IsDayEnded);
  // The timer is held at 420 and does not keep the overshoot of the last frame, although further
  // frames have run.
  EXPECT_FLOAT_EQ(time.DayTimer, 420.0f);
  ASSERT_TRUE(AllSavableModels::AutoSaveExists());
  // The day has ended, but customers may still be inside: Return starts nothing yet.
  const int days = time.DaysPassed;
  // Two flags separate the states: IsDayEnded says the clock has run out, IsWaitingForNewDay that
  // the tavern is empty. Return needs the second one.
  FrameWithKey(KeyCode::Return);
  EXPECT_EQ(time.DaysPassed, days);
  // Once the spawner says the tavern is empty, Return starts the next day.
  time.IsWaitingForNewDay = true;
  FrameWithKey(KeyCode::Return);
  EXPECT_EQ(time.DaysPassed, days + 1);
  EXPECT_FALSE(time.IsWaitingForNewDay);
  static_cast<void>(controller);
}

TEST_F(TavernControllerTest, TheNewDayRunsItsStepsInOrderOnceAndAutosavesTheNewDate) {
  TutorialModel::I()->IsFinished = true;
  TavernController& controller = BuildScene();
  Frame();
  TimeModel& time = *TimeModel::I();
  // Sets the end of the day by hand, which spares the test from playing through the evening and
  // leaves no earlier autosave from it.
  time.DayTimer = 420.0f;
  time.IsDayEnded = true;
  time.IsWaitingForNewDay = true;
  const int date = time.CurrentDateId;
  // The thief is ten days away, so this night is ordinary. The same value must still be there
  // after the change of day.
  TavernModel::I()->DateIdWhenThiefAppears = date + 10;
  ui->holdFades = true;

  log.clear();
  FrameWithKey(KeyCode::Return);
  // Copied because the next FrameWithKey empties the log.
  const Log first = log;
  // A second request while the screen goes black is ignored.
  controller.OnStartNewDayClicked();
  FrameWithKey(KeyCode::Return);
  ASSERT_EQ(ui->pendingFades.size(), 1u);
  EXPECT_EQ(std::count(first.begin(), first.end(), "Ui.FadeIn"), 1);
  EXPECT_EQ(time.CurrentDateId, date) << "the new day waits for the black screen";

  log.clear();
  // Moved out of the list before it runs: the new day asks for a fade-out, which adds to the same
  // list while fades are held, and a growing vector may move its elements while one of them is
  // being executed.
  auto black = std::move(ui->pendingFades.front());
  ui->pendingFades.clear();
  black();
  // The spawners get the new day first, the hotel guests' times are worked out after that, and the
  // screen brightens only when all of it is done.
  EXPECT_EQ(log, (Log{"Customers.NewDay", "Adventurers.NewDay", "Musicians.NewDay",
                      "Customers.HotelGuestTimes", "Ui.FadeOut"}));
  EXPECT_EQ(time.CurrentDateId, date + 1);
  EXPECT_FALSE(time.IsDayEnded);
  EXPECT_EQ(TavernModel::I()->DateIdWhenThiefAppears, date + 10);

  // Reads the file back to show that saving comes after the date has changed. A save taken before
  // that would replay the finished day on load.
  auto loaded = AllSavableModels::Load(AllSavableModels::AutoSaveFileName);
  ASSERT_TRUE(loaded.root);
  EXPECT_EQ(loaded.root->TimeModel->CurrentDateId, date + 1) << "the autosave holds the new date";

  // Once the new day has started, the next one may be asked for again.
  ui->holdFades = false;
  // The fade-out's callback was never run, so the controller must accept the next request without
  // it. With fades no longer held, the whole change happens inside this call, giving the second
  // new date.
  controller.OnStartNewDayClicked();
  EXPECT_EQ(TimeModel::I()->CurrentDateId, date + 2);
}

TEST_F(TavernControllerTest, OnTheThiefDateWithoutAStealableBarrelTheNightIsOrdinaryAndTheDateStays) {
  TutorialModel::I()->IsFinished = true;
  TavernController& controller = BuildScene();
  Frame();
  TimeModel& time = *TimeModel::I();
  const int date = time.CurrentDateId;
  // The thief is due today, but with no drinks in any bar there is nothing to steal. A negative
  // index from GetBarWithStealableBarrels means that no bar qualifies.
  TavernModel::I()->DateIdWhenThiefAppears = date;
  for (DrinksModel::BarInfo& bar : DrinksModel::I()->BarInfos)
    bar.DrinkInfos.clear();
  ASSERT_LT(DrinksModel::I()->GetBarWithStealableBarrels(), 0);
  log.clear();
  controller.OnStartNewDayClicked();
  EXPECT_EQ(std::count(log.begin(), log.end(), "ThiefMusic"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Ui.FadeIn"), 1);
  EXPECT_EQ(time.CurrentDateId, date + 1);
  // The date is left as it was, neither moved on nor cleared, because the thief has not come.
  EXPECT_EQ(TavernModel::I()->DateIdWhenThiefAppears, date);
}

TEST_F(TavernControllerTest, TheNewDayFreesTheSeatsAndEmptiesTheOrders) {
  TutorialModel::I()->IsFinished = true;
  TavernController& controller = BuildScene();
  Frame();
  SittingProp* seat = nullptr;
  // Keeps the last sitting prop found; which one it is does not matter. The cast gives null for
  // props of other kinds.
  for (PropController* prop : controller.InstantiatedProps()) {
    if (auto* s = dynamic_cast<SittingProp*>(prop)) seat = s;
  }
  ASSERT_NE(seat, nullptr);
  // Writes through the returned reference into the seat's own list and marks two places as taken,
  // as if guests were still sitting there.
  seat->IsSeatFree().assign(2, false);
  engine::Object& cleanup = rt.CreateObject("Mug");
  OrdersModel::Order order;
  // The order refers to the mug left on the table. Clearing the orders must destroy that object
  // too, or it would stay in the scene with nothing pointing at it.
  order.CleanupObject = &cleanup;
  OrdersModel::I()->Orders.push_back(order);
  // Dishes that belong to no order are found through this parent, so the leftover dish tests a
  // second way of cleaning up.
  controller.drinkAndFoodParent = &rt.CreateObject("DrinkAndFood");
  engine::Object& leftDish = rt.CreateObject("Dish", controller.drinkAndFoodParent.get());
  // Starts the day directly, without the fade. The frame after it allows for objects whose removal
  // is completed at the end of a frame.
  controller.StartNextDay();
  Frame();
  EXPECT_EQ(seat->IsSeatFree(), std::vector<bool>(2, true));
  EXPECT_TRUE(OrdersModel::I()->Orders.empty());
  EXPECT_EQ(rt.Find("Mug"), nullptr);
  EXPECT_EQ(rt.Find("Dish"), nullptr);
  static_cast<void>(leftDish);
}

TEST_F(TavernControllerTest, AnAutoRefillBarrelRefillsTheBarsOfItsOwnFloorOnlyAndForFree) {
  struct Case {
    int barrelLevel;
    bool refilled;
  };
  for (const Case c : {Case{1, false}, Case{0, true}}) {
    // Both cases run inside one test, so the fixture's reset does not happen between them and is
    // repeated here. Otherwise the second case would also contain the first case's barrel.
    AllSavableModels::NewGame(false);
    TemporaryModel::Clear();
    TutorialModel::I()->IsFinished = true;
    PropState barrel;
    // Takes the next free id and moves the counter on, so props placed later cannot get the same
    // one.
    barrel.Id = TavernModel::I()->HighestPropId++;
    barrel.PrefabId = 51;
    barrel.PropType = TavernData::PropType::AutoRefillBarrel;
    barrel.Width = barrel.Height = 2;
    barrel.X = -6;
    barrel.Y = -4;
    barrel.Level = c.barrelLevel;
    // Added to the model before the scene is built, so the start-up creates the barrel like any
    // other saved prop.
    TavernModel::I()->PropStates.push_back(barrel);
    TavernController& controller = BuildScene();
    Frame();
    ASSERT_FALSE(controller.InstantiatedBars.empty());
    DrinksModel::BarInfo* bar = DrinksModel::I()->GetBarInfo(controller.InstantiatedBars.front()->Id);
    ASSERT_TRUE(bar && !bar->DrinkInfos.empty());
    bar->DrinkInfos.front().Amount = 0;
    // Brings the balance to -100 whatever it was: with 500 in hand the change is -600. A refill
    // that had to be paid for would show up as a changed balance or fail for lack of money.
    TavernModel::I()->ChangeMoney(-TavernModel::I()->GetMoney() - 100, SummaryItem::Purchases);
    const int money = TavernModel::I()->GetMoney();
    controller.AutoRefillBarsAndCrates();
    const DrinksModel::DrinkInfo& drink = bar->DrinkInfos.front();
    // A full drink means amount equals capacity. The bar stands on floor 0, so the barrel on floor
    // 1 leaves it at 0 and the one on floor 0 fills it.
    EXPECT_EQ(drink.Amount == drink.Capacity, c.refilled) << "barrel on floor " << c.barrelLevel;
    EXPECT_EQ(TavernModel::I()->GetMoney(), money);
    // Destroys the controller to empty the global slot, so that the next case's controller can
    // take it.
    rt.DestroyImmediate(controller.object());
  }
}

// ---- Placed props --------------------------------------------------------------------------------

TEST_F(TavernControllerTest, ABarWithAStationedEmployeeIsNotSoldUntilTheEmployeeGoes) {
  TavernController& controller = BuildScene();
  Frame();
  ASSERT_FALSE(controller.InstantiatedBars.empty());
  const int barId = controller.InstantiatedBars.front()->Id;
  StaffInfo bartender;
  bartender.Id = 77;
  bartender.Type = TavernData::StaffType::Bartender;
  // The employee is tied to the bar by this id. While such an entry exists, the sale is refused
  // without touching the prop, its state or the money.
  bartender.DockPropId = barId;
  StaffModel::I()->StaffInfos.push_back(bartender);
  const int money = TavernModel::I()->GetMoney();
  controller.SellProp(barId);
  EXPECT_NE(controller.GetPropController(barId), nullptr);
  EXPECT_NE(TavernModel::I()->GetPropState(barId), nullptr);
  EXPECT_EQ(TavernModel::I()->GetMoney(), money);

  StaffModel::I()->StaffInfos.clear();
  log.clear();
  // A completed sale has to clear all the places that know the bar: the controller, the prop
  // state, the drinks model and the list of bars. A leftover entry in one of them would refer to a
  // bar that is gone.
  controller.SellProp(barId);
  EXPECT_EQ(controller.GetPropController(barId), nullptr);
  EXPECT_EQ(TavernModel::I()->GetPropState(barId), nullptr);
  EXPECT_EQ(DrinksModel::I()->GetBarInfo(barId), nullptr);
  EXPECT_TRUE(controller.InstantiatedBars.empty());
  EXPECT_GT(TavernModel::I()->GetMoney(), money);
}

TEST_F(TavernControllerTest, TurningAPropFourTimesBringsItBackAndATableIsFoundOnlyAsATable) {
  TavernController& controller = BuildScene();
  Frame();
  ASSERT_FALSE(controller.InstantiatedTables.empty());
  const int tableId = controller.InstantiatedTables.front()->Id;
  EXPECT_NE(controller.GetPropController(tableId, TavernData::PropType::Table), nullptr);
  // This prop exists but is not a table. The lookup without a type finds it, so the null result
  // with the type comes from the filter and not from a wrong id.
  const int seatId = 1;
  EXPECT_EQ(controller.GetPropController(seatId, TavernData::PropType::Table), nullptr);
  EXPECT_NE(controller.GetPropController(seatId), nullptr);

  // Copied by value, because the turns change the state in the model and a reference would compare
  // it with itself.
  const PropState before = *TavernModel::I()->GetPropState(tableId);
  for (int i = 0; i < 4; ++i)
    controller.RotateDiningRoomPropIfPossible(tableId, true);
  const PropState& after = *TavernModel::I()->GetPropState(tableId);
  EXPECT_EQ(after.Rotation, before.Rotation);
}

TEST_F(TavernControllerTest, BuyingDuringTheTutorialNeedsTheCellTheHandPointsAt) {
  TavernController& controller = BuildScene();
  Frame();
  TutorialModel::I()->IsFinished = false;
  TutorialModel::I()->CurrentStep = TutorialModel::Step::BuyTable;
  const VisualSettings::PropInfo& table = VisualSettings::I()->GetPropInfo(1);
  const std::size_t props = TavernModel::I()->PropStates.size();
  const int money = TavernModel::I()->GetMoney();
  // One cell beside the expected one, at X -5 instead of -6. The purchase is refused before a prop
  // is added or the 100 is taken.
  controller.PlaceNewProp(table, 100, -5, -9, 0);
  EXPECT_EQ(TavernModel::I()->PropStates.size(), props);
  EXPECT_EQ(TavernModel::I()->GetMoney(), money);

  log.clear();
  controller.PlaceNewProp(table, 100, -6, -9, 0);
  EXPECT_EQ(TavernModel::I()->PropStates.size(), props + 1);
  EXPECT_EQ(TavernModel::I()->GetMoney(), money - 100);

  TutorialModel::I()->IsFinished = true;
  // With the tutorial finished, the hand's cell no longer matters and the prop goes to a different
  // place. Its price of 0 leaves the balance where the first purchase put it.
  controller.PlaceNewProp(table, 0, 0, -4, 0);
  EXPECT_EQ(TavernModel::I()->GetMoney(), money - 100) << "a free prop costs nothing";
}

TEST_F(TavernControllerTest, ThePreviewIsSpawnedOutsideTheFloorsAndLeftOutOfTheLists) {
  TavernController& controller = BuildScene();
  Frame();
  controller.PlaceFakeProp(VisualSettings::I()->GetPropInfo(1));
  PropController* preview = controller.FakePropBeingMoved();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->Id, TavernModel::FakePropId);
  // The preview has no floor as its parent, so hiding or showing a floor does not hide or show it.
  EXPECT_EQ(preview->transform().parent(), nullptr);
  // The lists are rebuilt while the preview exists, and since it is a table itself, it would turn
  // up among the tables if it were not filtered out by its id.
  controller.RefreshInstantiatedSpecificProps();
  for (TableProp* table : controller.InstantiatedTables)
    EXPECT_NE(table->Id, TavernModel::FakePropId);
  // Removes the prop and its state in the model together; a state left behind would be counted as
  // a placed prop.
  controller.DestroyFakeProp();
  EXPECT_EQ(controller.FakePropBeingMoved(), nullptr);
  EXPECT_EQ(TavernModel::I()->GetPropState(TavernModel::FakePropId), nullptr);
}

}  // namespace
