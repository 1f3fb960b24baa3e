/*
 * Runs the tutorial as one coroutine, TutorialFlow, that awaits the step coroutines one after
 * another. A typical step records itself in TutorialModel, shows a bubble or a hand, polls the
 * scene or a model until the player has done the thing, then hides what it showed. Nothing calls
 * back into the flow, so a step passes on game state alone, however the player reached it. Update
 * watches TutorialModel's IsFinished and tears the flow down when it turns true. The pointer of
 * the quests screen is a separate routine that borrows the popup hand.
 */
#include "game/ui/TutorialController.h"

#include <array>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/core/DrinksModel.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TutorialModel.h"
#include "game/publisher/AdMgrHelper.h"
#include "game/ui/ITutorialScene.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/TextFormat.h"
#include "game/ui/TutorialHandController.h"
#include "game/ui/TutorialMessage.h"
#include "game/ui/UiController.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using Step = TutorialModel::Step;
using Control = ITutorialScene::Control;

// The publisher's placement requested between some of the steps.
constexpr int kStepsAdPoint = 3;
// The camera's turn on every tutorial move.
constexpr float kCameraYaw = 150.0f;

// Without a model the step goes unrecorded and the flow still moves on.
void SetStep(Step step) {
  if (TutorialModel* model = TutorialModel::I()) model->CurrentStep = step;
}

// A missing structure model counts as no wall, so BuildWallStep keeps waiting instead of passing
// by accident.
bool HasWallAt(const Vec3& position) {
  StructureModel* structure = StructureModel::I();
  return structure && structure->GetWallData(position) != nullptr;
}

// Looks through the whole wall list and accepts a match at any position. The door and window steps
// poll it, so they pass wherever the player put the piece, not just where the hand points.
bool HasStructureOfType(TavernData::StructureType type) {
  const StructureModel* structure = StructureModel::I();
  if (!structure) return false;
  for (const TavernData::WallData& wall : structure->WallDataList)
    if (wall.StructureType == type) return true;
  return false;
}

// Only the topmost popup counts: one of the right kind that lies under another gives false, as
// does a missing opener.
bool TopPopupIs(std::string_view kind) {
  const Popup* top = PopupOpener::I ? PopupOpener::I->GetPopupOnTop() : nullptr;
  return top && top->kindName == kind;
}

// Here a missing opener gives true, unlike in TopPopupIs, so a wait for the screens to close can't
// hang for lack of one.
bool NoPopupOpen() {
  return !PopupOpener::I || PopupOpener::I->NumberOfPopups() == 0;
}

// Zero without a staff model. The count covers the whole staff, which is why the two hiring steps
// wait for 1 and then for 2.
int Employees() {
  const StaffModel* staff = StaffModel::I();
  return staff ? static_cast<int>(staff->StaffInfos.size()) : 0;
}

// The bar of a new game.
constexpr int kBarPropId = 4;

// Takes the counter as a pointer to a member function, so the tables, benches and lights share one
// null check. Without a tavern the answer is 0 and the buying steps keep waiting.
int Owned(int (TavernModel::*count)() const) {
  const TavernModel* tavern = TavernModel::I();
  return tavern ? (tavern->*count)() : 0;
}

}  // namespace

// ---- Start and end -------------------------------------------------------------------------------

void TutorialController::Init() {
  // A second call while flow_ is set does nothing, so two flows can't fight over the same bubbles
  // and hands. A finished tutorial is not started again.
  const TutorialModel* model = TutorialModel::I();
  if (!model || model->IsFinished || flow_) return;
  flow_ = StartRoutine(TutorialFlow());
}

// Leaves nothing on screen at whatever step the flow was cut off. Resetting flow_ makes Update
// idle again and lets Init start a new flow.
void TutorialController::StopFlow() {
  if (flow_) StopRoutine(flow_);
  flow_.Reset();
  for (TutorialMessage* bubble : {tutorialMessage.get(), tutorialMessageForPopups.get()}) {
    if (!bubble) continue;
    // The bubble is switched off directly, not through Close(), and its own routines are stopped
    // first so that none of them goes on working on a hidden bubble.
    bubble->StopAllRoutines();
    bubble->object().SetActive(false);
  }
  for (TutorialHandController* hand : {tutorialHandController.get(), tutorialHandForPopupsController.get()})
    if (hand) hand->Hide();
}

// The single place where the flow is torn down from outside its steps: it reacts to IsFinished
// whoever set it, be it ClickPlayStep or other code, and to a model that has gone.
void TutorialController::Update() {
  if (!flow_) return;
  const TutorialModel* model = TutorialModel::I();
  if (!model || model->IsFinished) StopFlow();
}

// The waits capture this, so no routine may outlive the controller. This also covers the quests
// pointer, which flow_ does not hold.
void TutorialController::OnDestroy() {
  StopAllRoutines();
}

// Logs the first missing thing and stays silent about later ones. It doesn't end the step: the
// caller goes on to its wait, so the player can still do the task without a hand to show the way.
void TutorialController::Missing(std::string_view what) {
  if (loggedMissing_) return;
  loggedMissing_ = true;
  engine::Log::Warning(std::string("The tutorial found no ") + std::string(what) +
                       "; the pause menu's skip button leads on");
}

engine::Routine TutorialController::TutorialFlow() {
  if (UiController* ui = uiController.get()) {
    // Started on the UI controller and not awaited, so the flow runs on beside the animation, and
    // StopFlow does not stop it.
    ui->StartRoutine(ui->LaunchPadAnim(true, true, false, true));
    // The time buttons and the guest figure stay hidden until ExplainPeoplePerMinuteStep turns
    // them on again.
    if (engine::Object* time = ui->TimeControlButtons()) time->SetActive(false);
    if (engine::Object* guests = ui->PeoplePerMinuteObject()) guests->SetActive(false);
  }
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  co_await engine::WaitForSecondsRealtime{0.5f};

  // The order matters beyond the story: later waits count on what earlier steps left behind.
  // BuyBench1Step waits for 3 benches and BuyBench2Step for 4, the hiring steps for 1 and then 2
  // employees, and some steps expect the screen that the one before opened.
  co_await WelcomeStep();
  AdMgrHelper::ShowADS(kStepsAdPoint);
  co_await OpenStructureShopStep();
  co_await BuildWallStep();
  co_await BuildDoorStep();
  co_await BuildWindowStep();
  AdMgrHelper::ShowADS(kStepsAdPoint);
  co_await GoBackFormStructureShopStep();
  co_await OpenBuildModeStep();
  co_await BuyTableStep();
  co_await BuyBench1Step();
  co_await BuyBench2Step();
  co_await BuyLightStep();
  AdMgrHelper::ShowADS(kStepsAdPoint);
  co_await GoBackFormDiningRoomStep();
  co_await OpenBarStep();
  co_await BuyBarrelStep();
  co_await RefillBeerStep();
  co_await GoBackFromBarStep();
  co_await OpenStaffPopupStep();
  co_await ClickToHireBartenderStep();
  co_await HireBartenderStep();
  co_await ClickToHireWaitressStep();
  co_await HireWaitressStep();
  co_await CloseStaffPopupStep();
  co_await OpenTechTreeStep();
  co_await ResearchKitchenStep();
  co_await CloseTechTreeStep();
  co_await ExplainPeoplePerMinuteStep();
  AdMgrHelper::ShowADS(kStepsAdPoint);
  co_await ClickPlayStep();
  AdMgrHelper::ShowADS(kStepsAdPoint);
}

// ---- The steps -----------------------------------------------------------------------------------

engine::Routine TutorialController::WelcomeStep() {
  co_await ShowAndWaitTutorialMessage(LocalizationModel::GetText("tutorial_0"), -156, 510);
  const SettingsModel* settings = SettingsModel::I();
  // Missing settings fall back to the WASD text, as does every layout other than Azerty.
  const bool azerty = settings && settings->KeyboardType == ::KeyboardType::Azerty;
  if (TutorialMessage* bubble = tutorialMessage.get())
    bubble->Show(TextFormat::Text("tutorial_1", azerty ? "ZQSD" : "WASD"), false, -156, 510);
  AdMgrHelper::ShowADS(kStepsAdPoint);
  CloseBubble();
  co_await ShowAndWaitTutorialMessage(LocalizationModel::GetText("tutorial_2"), -140, 510);
}

engine::Routine TutorialController::OpenStructureShopStep() {
  SetStep(Step::OpenStructureShop);
  co_await ShowAndWaitTutorialMessage(LocalizationModel::GetText("tutorial_27"), -156, 510);
  // The hand's position is worked out once, when it is shown, so the launch pad needs its time to
  // slide in before the button is pointed at.
  co_await SlideLaunchPadIn();
  ShowHandTap(structureShopButton.get(), -120);
  // Without a scene this condition is never true. The flow then rests here until IsFinished is set
  // and Update stops it; the other waits on the scene's mode work the same way.
  co_await engine::WaitUntil{[this] { return scene && scene->ActiveMode() == CameraMode::Build; }};
  HideHand();
}

engine::Routine TutorialController::BuildWallStep() {
  SetStep(Step::BuildWall);
  // The camera has to arrive before the drag is shown below: both ends are turned into screen
  // points once, and a later camera move would leave the hand beside the wall line.
  co_await CameraTo(-26.25f, -0.86f);
  co_await engine::WaitForSecondsRealtime{0.3f};
  ShowBubble("tutorial_28", -150, 300);
  if (const auto item = scene ? scene->Find(Control::BuildWallItem) : std::nullopt)
    ShowHandTap(*item, 0);
  else
    Missing("wall item in the structure shop");
  co_await engine::WaitUntil{
      [this] { return scene && scene->ActiveWallTool() == ITutorialScene::WallTool::WallsAdd; }};
  HideHand();
  if (scene)
    ShowHandDrag(scene->WorldToScreen(Vec3(-26, 0, 6)), scene->WorldToScreen(Vec3(-26, 0, -6)), -120);
  // Passes when each allowed position has a wall, in whatever order they were built. A part of the
  // line is not enough. The bubble stays open afterwards, and BuildDoorStep puts its own text into
  // it.
  co_await engine::WaitUntil{[] {
    for (const Vec3& wall : TutorialModel::AllowedWalls)
      if (!HasWallAt(wall)) return false;
    return true;
  }};
  HideHand();
}

engine::Routine TutorialController::BuildDoorStep() {
  SetStep(Step::BuildDoor);
  co_await engine::WaitForSecondsRealtime{0.3f};
  ShowBubble("tutorial_29", -150, 300);
  if (const auto item = scene ? scene->Find(Control::BuildDoorItem) : std::nullopt)
    ShowHandTap(*item, 0);
  else
    Missing("door item in the structure shop");
  co_await engine::WaitUntil{
      [this] { return scene && scene->ActiveWallTool() == ITutorialScene::WallTool::Doors; }};
  CloseBubble();
  HideHand();
  // Moves to the door's spot only after the tool is chosen, and waits for the camera, since the
  // hand's world point is projected a single time.
  co_await CameraTo(-18.18f, -5.11f);
  // The hand aims two units above the door's ground position, so that it points at the wall and
  // not at its foot.
  ShowHandTap(TutorialModel::DoorPosition + Vec3(0, 2, 0), -120);
  co_await engine::WaitUntil{[] { return HasStructureOfType(TavernData::StructureType::Door); }};
  HideHand();
}

engine::Routine TutorialController::BuildWindowStep() {
  SetStep(Step::BuildWindow);
  co_await engine::WaitForSecondsRealtime{0.3f};
  ShowBubble("tutorial_30", -150, 300);
  if (const auto item = scene ? scene->Find(Control::BuildWindowItem) : std::nullopt)
    ShowHandTap(*item, 0);
  else
    Missing("window item in the structure shop");
  co_await engine::WaitUntil{
      [this] { return scene && scene->ActiveWallTool() == ITutorialScene::WallTool::Windows; }};
  CloseBubble();
  HideHand();
  // There is no camera move in this step; the spot is projected from wherever the camera stands
  // now, normally where BuildDoorStep left it.
  ShowHandTap(TutorialModel::WindowPosition + Vec3(0, 2, 0), -120);
  co_await engine::WaitUntil{[] { return HasStructureOfType(TavernData::StructureType::Window); }};
  HideHand();
  co_await ShowAndWaitTutorialMessage(LocalizationModel::GetText("tutorial_31"), -156, 510);
}

engine::Routine TutorialController::GoBackFormStructureShopStep() {
  SetStep(Step::ClickBackFromStructureShop);
  // The offset is in multiples of the button's own size: the hand sits 0.8 of a width to the right
  // of the middle and 0.8 of a height above it, leaving the button itself visible.
  ShowHandTap(backButton.get(), 120, Vec2(0.8f, 0.8f));
  co_await engine::WaitUntil{[this] { return scene && scene->ActiveMode() == CameraMode::Normal; }};
  HideHand();
}

engine::Routine TutorialController::OpenBuildModeStep() {
  SetStep(Step::OpenBuildMode);
  co_await SlideLaunchPadIn();
  ShowBubble("tutorial_3", -50, 510);
  ShowHandTap(diningRoomButton.get(), -120);
  co_await engine::WaitForSecondsRealtime{0.5f};
  co_await engine::WaitUntil{[this] { return scene && scene->ActiveMode() == CameraMode::DinningRoom; }};
  CloseBubble();
  HideHand();
}

// Renews the tile marks every frame until done() holds, which a plain WaitUntil would not do. The
// span does not own its tiles and is read across many frames, so callers must pass arrays that
// live on, as the static ones here do. The hand is left showing for the caller to hide.
engine::Routine TutorialController::BuyAt(Vec3 handAt, std::span<const std::pair<int, int>> tiles,
                                          std::function<bool()> done) {
  ShowHandTap(handAt, 0);
  while (!done()) {
    if (scene) scene->MarkTiles(tiles);
    co_await engine::NextFrame{};
  }
}

engine::Routine TutorialController::BuyTableStep() {
  SetStep(Step::BuyTable);
  co_await CameraTo(-21.63f, -2.83f);
  co_await engine::WaitForSecondsRealtime{0.2f};
  ShowBubble("tutorial_4", -150, 300);
  if (const auto item = scene ? scene->Find(Control::FirstTableItem) : std::nullopt)
    ShowHandTap(*item, 0);
  else
    Missing("first table of the prop shop");
  co_await engine::WaitUntil{[this] { return scene && scene->IsPreviewPropBeingPlaced(); }};
  static constexpr std::array<std::pair<int, int>, 6> kTiles{
      {{-6, -9}, {-5, -9}, {-4, -9}, {-6, -8}, {-5, -8}, {-4, -8}}};
  // The count takes in tables owned before the step: with one at the start, the first purchase
  // makes two and passes. The marked tiles are three wide and two deep, rows -9 and -8.
  co_await BuyAt(TutorialModel::TablePosition, kTiles, [] { return Owned(&TavernModel::TablesOwned) >= 2; });
  if (scene) scene->DeselectShopItem();
  CloseBubble();
  HideHand();
}

engine::Routine TutorialController::BuyBench1Step() {
  SetStep(Step::BuyFirstBench);
  co_await engine::WaitForSecondsRealtime{1.0f};
  ShowBubble("tutorial_5", -150, 300);
  if (const auto tab = scene ? scene->Find(Control::SeatsTab) : std::nullopt)
    ShowHandTap(*tab, -120);
  else
    Missing("seats tab of the prop shop");
  co_await engine::WaitUntil{[this] { return scene && scene->PropShopTabSelected() == 1; }};
  CloseBubble();
  HideHand();
  // The lookup comes one frame after the tab change, giving the new tab's items a chance to be
  // there for Find.
  co_await engine::NextFrame{};
  if (const auto item = scene ? scene->Find(Control::FirstBenchItem) : std::nullopt)
    ShowHandTap(*item, 0);
  else
    Missing("first seat of the prop shop");
  co_await engine::WaitUntil{[this] { return scene && scene->IsPreviewPropBeingPlaced(); }};
  // Row -10 borders the table's rows -9 and -8 on one side; BuyBench2Step marks row -7 on the
  // other, with the same three columns.
  static constexpr std::array<std::pair<int, int>, 3> kTiles{{{-6, -10}, {-5, -10}, {-4, -10}}};
  co_await BuyAt(TutorialModel::Bench1Position, kTiles,
                 [] { return Owned(&TavernModel::BenchesOwned) == 3; });
  // The shop item is deliberately not deselected here: BuyBench2Step goes straight to placing a
  // second bench and has no part that leads the player back to the shop.
  HideHand();
}

engine::Routine TutorialController::BuyBench2Step() {
  SetStep(Step::BuySecondBench);
  static constexpr std::array<std::pair<int, int>, 3> kTiles{{{-6, -7}, {-5, -7}, {-4, -7}}};
  co_await BuyAt(TutorialModel::Bench2Position, kTiles,
                 [] { return Owned(&TavernModel::BenchesOwned) == 4; });
  if (scene) scene->DeselectShopItem();
  HideHand();
}

engine::Routine TutorialController::BuyLightStep() {
  SetStep(Step::BuyLight);
  ShowBubble("tutorial_11", -150, 300);
  if (const auto box = scene ? scene->Find(Control::ShowLightsCheckbox) : std::nullopt)
    ShowHandTap(*box, -50);
  else
    Missing("show-lights checkbox of the prop shop");
  // If lights are already shown in edit mode, this condition holds from the start and the step
  // moves on to the lights tab.
  co_await engine::WaitUntil{[] { return SettingsModel::I() && SettingsModel::I()->ShowLightsInEditMode; }};
  CloseBubble();
  HideHand();
  ShowBubble("tutorial_12", -150, 300);
  if (const auto tab = scene ? scene->Find(Control::LightsTab) : std::nullopt)
    ShowHandTap(*tab, -120);
  else
    Missing("lights tab of the prop shop");
  co_await engine::WaitUntil{[this] { return scene && scene->PropShopTabSelected() == 3; }};
  CloseBubble();
  HideHand();
  co_await engine::NextFrame{};
  if (const auto item = scene ? scene->Find(Control::FirstLightItem) : std::nullopt)
    ShowHandTap(*item, 0);
  else
    Missing("first light of the prop shop");
  co_await engine::WaitUntil{[this] { return scene && scene->IsPreviewPropBeingPlaced(); }};
  // A light is guided by the hand alone; no tiles are marked, so a plain wait replaces BuyAt.
  ShowHandTap(TutorialModel::LightPosition, 0);
  co_await engine::WaitUntil{[] { return Owned(&TavernModel::LightsOwned) == 3; }};
  if (scene) scene->DeselectShopItem();
  CloseBubble();
  HideHand();
  co_await ShowAndWaitTutorialMessage(LocalizationModel::GetText("tutorial_13"), -120, 510);
}

engine::Routine TutorialController::GoBackFormDiningRoomStep() {
  SetStep(Step::ClickBackFromDiningRoom);
  ShowHandTap(backButton.get(), 120, Vec2(0.8f, 0.8f));
  co_await engine::WaitUntil{[this] { return scene && scene->ActiveMode() == CameraMode::Normal; }};
  HideHand();
}

engine::Routine TutorialController::OpenBarStep() {
  SetStep(Step::OpenBar);
  co_await CameraTo(-10.47f, -0.57f);
  ShowBubble("tutorial_14", -100, 510);
  if (const auto bar = scene ? scene->PropWorldPos(kBarPropId) : std::nullopt)
    ShowHandTap(*bar, -120);
  else
    Missing("bar of the new game");
  co_await engine::NextFrame{};
  // Waits in two stages: the bubble and hand go as soon as the transition begins, so they don't
  // hang over the moving view, and the step ends only once the bar mode is active.
  co_await engine::WaitUntil{[this] { return scene && scene->IsModeTransitionRunning(); }};
  CloseBubble();
  HideHand();
  co_await engine::WaitUntil{[this] { return scene && scene->ActiveMode() == CameraMode::Bar; }};
}

engine::Routine TutorialController::BuyBarrelStep() {
  SetStep(Step::BuyBarrel);
  co_await engine::WaitUntil{[this] { return scene && scene->ActiveMode() == CameraMode::Bar; }};
  co_await engine::WaitForSecondsRealtime{0.2f};
  ShowBubble("tutorial_15", -156, 510);
  PointAt(static_cast<int>(Control::FirstBarrelBuyButton), -120, false, "barrel row of the bar panel");
  // Looks at the first bar only and tests for an empty list before front(), which must not be
  // called on one. With one barrel unlocked at the start, the purchase makes two.
  co_await engine::WaitUntil{[] {
    const DrinksModel* drinks = DrinksModel::I();
    return drinks && !drinks->BarInfos.empty() && drinks->BarInfos.front().UnlockedBarrels.size() == 2;
  }};
  HideHand();
  CloseBubble();
}

engine::Routine TutorialController::RefillBeerStep() {
  SetStep(Step::RefillBeer);
  // The bar panel lays out the new barrel's row at the end of the frame it was bought in.
  co_await engine::NextFrame{};
  ShowBubble("tutorial_16", 50, 300);
  PointAt(static_cast<int>(Control::SecondFillBar), 0, false, "second fill bar of the bar panel");
  co_await engine::WaitUntil{[] { return TopPopupIs("DrinkRefillPopup"); }};
  HideHand();
  CloseBubble();
  co_await engine::WaitForSecondsRealtime{0.5f};
  if (const auto full = scene ? scene->Find(Control::FullRefillButton) : std::nullopt) {
    TutorialTarget shifted = *full;
    // The button's size is in canvas units but screenPoint is in screen pixels, hence the scale.
    // For a 200 by 50 button at scale 2, the shift of (-80, 10) becomes (-160, 20) pixels.
    // ShowHandTapForPopups converts the sum back to canvas units.
    shifted.screenPoint += CanvasToScreenScale() * Vec2(-0.4f * full->size.x, 0.2f * full->size.y);
    ShowHandTapForPopups(shifted, -60);
  } else {
    Missing("full refill button");
  }
  // Index 1 is the second drink, the one for the new barrel; the size test must come before it.
  // Any amount above zero passes, so a partial refill will do.
  co_await engine::WaitUntil{[] {
    const DrinksModel* drinks = DrinksModel::I();
    return drinks && !drinks->BarInfos.empty() && drinks->BarInfos.front().DrinkInfos.size() > 1 &&
           drinks->BarInfos.front().DrinkInfos[1].Amount > 0;
  }};
  HidePopupHand();
  PointAtPopupCloseButton(0);
  co_await engine::WaitUntil{[] { return NoPopupOpen(); }};
  HidePopupHand();
}

engine::Routine TutorialController::GoBackFromBarStep() {
  SetStep(Step::ClickBackFromBar);
  ShowHandTap(backButton.get(), 120, Vec2(0.8f, 0.8f));
  // First waits for the transition to start, then for it to end. Checking only for the end could
  // pass at once, before the camera has begun to move.
  co_await engine::WaitUntil{[this] { return scene && scene->IsCameraTransitionRunning(); }};
  HideHand();
  co_await engine::WaitUntil{[this] { return !scene || !scene->IsCameraTransitionRunning(); }};
}

engine::Routine TutorialController::OpenStaffPopupStep() {
  SetStep(Step::ExplainStaff);
  if (UiController* ui = uiController.get()) ui->StartRoutine(ui->LaunchPadAnim(false, true, true, true));
  co_await ShowAndWaitTutorialMessage(LocalizationModel::GetText("tutorial_17"), -90, 510);
  // The step is recorded twice over: ExplainStaff while the player reads, OpenStaffPopup once the
  // button is to be clicked.
  SetStep(Step::OpenStaffPopup);
  ShowBubble("tutorial_18", -100, 510);
  ShowHandTap(staffButton.get(), -120, Vec2(-0.5f, 0.5f));
  co_await engine::WaitUntil{[] { return TopPopupIs("StaffPopup"); }};
  CloseBubble();
  HideHand();
}

// Shared by both hiring steps; step and control arrive as plain integers and are cast back. The
// half second also separates the two hires: if the bartender's HirePopup were still on top
// afterwards, the waitress's wait would pass at once.
engine::Routine TutorialController::ClickToHireStep(int step, int control) {
  SetStep(static_cast<Step>(step));
  co_await engine::WaitForSecondsRealtime{0.5f};
  PointAt(control, -120, true, "hire slot of the staff screen");
  co_await engine::WaitUntil{[] { return TopPopupIs("HirePopup"); }};
  HidePopupHand();
}

engine::Routine TutorialController::ClickToHireBartenderStep() {
  co_await ClickToHireStep(static_cast<int>(Step::ClickToHireBartender),
                           static_cast<int>(Control::FirstBartenderSlot));
}

engine::Routine TutorialController::ClickToHireWaitressStep() {
  co_await ClickToHireStep(static_cast<int>(Step::ClickToHireWaitress),
                           static_cast<int>(Control::FirstWaitressSlot));
}

engine::Routine TutorialController::HireBartenderStep() {
  SetStep(Step::HireBartender);
  co_await engine::WaitForSecondsRealtime{0.5f};
  ShowPopupBubble("tutorial_19", -225, 740);
  co_await engine::WaitUntil{[] { return Employees() == 1; }};
  ClosePopupBubble();
}

engine::Routine TutorialController::HireWaitressStep() {
  SetStep(Step::HireWaitress);
  co_await engine::WaitForSecondsRealtime{0.5f};
  ShowPopupBubble("tutorial_20", -225, 510);
  co_await engine::WaitUntil{[] { return Employees() == 2; }};
  if (UiController* ui = uiController.get()) ui->PauseGame();
  ClosePopupBubble();
}

engine::Routine TutorialController::CloseStaffPopupStep() {
  SetStep(Step::CloseStaffPopup);
  co_await engine::WaitForSecondsRealtime{0.5f};
  PointAtPopupCloseButton(-120);
  co_await engine::WaitUntil{[] { return NoPopupOpen(); }};
  HidePopupHand();
}

engine::Routine TutorialController::OpenTechTreeStep() {
  SetStep(Step::OpenTechTree);
  ShowBubble("tutorial_21", -90, 510);
  ShowHandTap(researchButton.get(), -120, Vec2(-0.8f, 0.8f));
  co_await engine::WaitUntil{[] { return TopPopupIs("TechTreePopup"); }};
  CloseBubble();
  HideHand();
}

engine::Routine TutorialController::ResearchKitchenStep() {
  SetStep(Step::ResearchKitchen);
  co_await engine::WaitForSecondsRealtime{0.5f};
  std::string cost;
  // A failed cost lookup leaves the string empty. The message that quotes the price is then
  // skipped, but the rest of the step still runs.
  try {
    cost = std::to_string(TechTreeModel::GetKitchenCost());
  } catch (const std::exception&) {
    Missing("kitchen in the research tree");
  }
  if (!cost.empty())
    co_await ShowAndWaitTutorialMessageForPopups(TextFormat::Text("tutorial_22", cost), 150, 510);
  const TechTreeModel* research = TechTreeModel::I();
  // The player may have started a research while reading the price. Nothing is on screen at this
  // point, so the step can return without hiding a hand or bubble.
  if (research && research->IsResearchInProgress()) co_return;
  ShowPopupBubble("tutorial_23", -156, 510);
  PointAt(static_cast<int>(Control::KitchenResearchButton), -120, true, "kitchen research button");
  // Any research other than None passes, not just the kitchen. The pointer to the running research
  // is tested before its type is read.
  co_await engine::WaitUntil{[] {
    const TechTreeModel* model = TechTreeModel::I();
    return model && model->TechResearchInProgress &&
           model->TechResearchInProgress->Type != TechTreeModel::TechTreeResearchType::None;
  }};
  HidePopupHand();
  ClosePopupBubble();
}

engine::Routine TutorialController::CloseTechTreeStep() {
  SetStep(Step::CloseTechTree);
  co_await engine::WaitForSecondsRealtime{0.5f};
  PointAtPopupCloseButton(-120);
  co_await engine::WaitUntil{[] { return NoPopupOpen(); }};
  HidePopupHand();
}

engine::Routine TutorialController::ExplainPeoplePerMinuteStep() {
  SetStep(Step::ExplainPeoplePerMinute);
  // ClickPlayStep passes as soon as the game speed is 1, so the game must be paused by then for
  // the player's click to count.
  if (UiController* ui = uiController.get()) ui->PauseGame();
  co_await engine::WaitForSecondsRealtime{0.5f};
  if (UiController* ui = uiController.get()) {
    if (engine::Object* guests = ui->PeoplePerMinuteObject()) guests->SetActive(true);
    if (engine::Object* time = ui->TimeControlButtons()) time->SetActive(true);
  }
  co_await ShowAndWaitTutorialMessage(LocalizationModel::GetText("tutorial_24"), 0, 750);
}

engine::Routine TutorialController::ClickPlayStep() {
  co_await engine::WaitForSecondsRealtime{0.5f};
  SetStep(Step::ClickPlay);
  ShowBubble("tutorial_25", -100, 510);
  ShowHandTap(playButton.get(), 0, Vec2(0.5f, -0.75f));
  co_await engine::WaitUntil{[] { return TemporaryModel::I() && TemporaryModel::I()->GameSpeed == 1; }};
  HideHand();
  CloseBubble();
  co_await ShowAndWaitTutorialMessage(LocalizationModel::GetText("tutorial_26"), -100, 510);
  // Set before saving, so that the save is made with the tutorial finished. It also makes Update
  // stop the flow and clear the bubbles and hands.
  if (TutorialModel* model = TutorialModel::I()) model->IsFinished = true;
  if (scene) scene->SaveGame();
}

// ---- Steps' helpers ------------------------------------------------------------------------------

engine::Routine TutorialController::CameraTo(float x, float z) {
  // Without a scene the move is skipped and the step goes on. If the scene goes away during the
  // move, the wait ends too instead of hanging.
  if (!scene) co_return;
  scene->MoveCamera(Vec3(x, 0, z), kCameraYaw, 1.0f);
  co_await engine::WaitUntil{[this] { return !scene || !scene->IsCameraMoving(); }};
}

engine::Routine TutorialController::SlideLaunchPadIn() {
  if (UiController* ui = uiController.get()) ui->StartRoutine(ui->LaunchPadAnim(false, false, false, false));
  // The slide itself is not awaited; callers continue after this fixed time whatever state the
  // animation is in.
  co_await engine::WaitForSecondsRealtime{0.3f};
}

// ---- Bubbles and hands ---------------------------------------------------------------------------

// The bubble goes with the scene, and this routine with it.
engine::Routine TutorialController::WaitClosed(TutorialMessage* message) {
  co_await engine::WaitUntil{[message] { return !message->IsOpened(); }};
  // A short pause between bubbles, so the next one doesn't appear the moment the last one closes.
  co_await engine::WaitForSecondsRealtime{0.5f};
}

engine::Routine TutorialController::ShowAndWaitTutorialMessage(std::string message, float verticalOffset,
                                                               float width) {
  TutorialMessage* bubble = tutorialMessage.get();
  // With no bubble there is nothing the player could close, so the step continues at once.
  if (!bubble) co_return;
  bubble->Show(message, true, verticalOffset, width);
  co_await WaitClosed(bubble);
}

engine::Routine TutorialController::ShowAndWaitTutorialMessageForPopups(std::string message,
                                                                        float verticalOffset, float width) {
  TutorialMessage* bubble = tutorialMessageForPopups.get();
  if (!bubble) co_return;
  bubble->Show(message, true, verticalOffset, width);
  co_await WaitClosed(bubble);
}

// Looks the control up at the moment of the call and reports it by the given name if it isn't
// found. No hand is moved in that case.
void TutorialController::PointAt(int control, float rotation, bool forPopups, std::string_view what) {
  const auto target = scene ? scene->Find(static_cast<Control>(control)) : std::nullopt;
  if (!target) return Missing(what);
  if (forPopups)
    ShowHandTapForPopups(*target, rotation);
  else
    ShowHandTap(*target, rotation);
}

// Goes by whichever popup is on top now, so the popup to be closed must already be open.
void TutorialController::PointAtPopupCloseButton(float rotation) {
  Popup* top = PopupOpener::I ? PopupOpener::I->GetPopupOnTop() : nullptr;
  engine::Button* close = top ? top->CloseButton() : nullptr;
  if (!close) return Missing("close button of the open screen");
  ShowHandTapForPopups(&close->rectTransform(), rotation);
}

void TutorialController::ShowPopupBubble(std::string_view key, float verticalOffset, float width) {
  if (TutorialMessage* bubble = tutorialMessageForPopups.get())
    bubble->Show(LocalizationModel::GetText(key), false, verticalOffset, width);
}

void TutorialController::ClosePopupBubble() {
  if (TutorialMessage* bubble = tutorialMessageForPopups.get()) bubble->Close();
}

void TutorialController::HidePopupHand() {
  if (TutorialHandController* hand = tutorialHandForPopupsController.get()) hand->Hide();
}

// Screen pixels per canvas unit: a canvas 1920 units wide that covers 960 pixels gives 0.5. A
// missing or zero-sized canvas gives 1, which avoids a division by zero.
Vec2 TutorialController::CanvasToScreenScale() const {
  const engine::RectTransform* rect = canvas.get();
  if (!rect) return Vec2(1);
  const engine::Rect onScreen = rect->worldRect();
  const engine::Rect own = rect->rect();
  if (own.width <= 0 || own.height <= 0) return Vec2(1);
  return Vec2(onScreen.width / own.width, onScreen.height / own.height);
}

// Passes false where ShowAndWaitTutorialMessage passes true: the step closes this bubble itself
// when its condition is met, and does not wait for the player to close it.
void TutorialController::ShowBubble(std::string_view key, float verticalOffset, float width) {
  if (TutorialMessage* bubble = tutorialMessage.get())
    bubble->Show(LocalizationModel::GetText(key), false, verticalOffset, width);
}

void TutorialController::CloseBubble() {
  if (TutorialMessage* bubble = tutorialMessage.get()) bubble->Close();
}

// Gives canvas units from the lower-left corner, the space the hands are placed in. With a 1920 by
// 1080 canvas over 960 by 540 pixels at the origin, (480, 270) becomes (960, 540). Popup hands use
// this same canvas, so their own canvas has to cover the screen at the same scale.
Vec2 TutorialController::ScreenToCanvas(Vec2 screen) const {
  const engine::RectTransform* rect = canvas.get();
  if (!rect) return screen;
  const engine::Rect onScreen = rect->worldRect();
  const engine::Rect own = rect->rect();
  if (onScreen.width <= 0 || onScreen.height <= 0) return screen;
  return Vec2((screen.x - onScreen.x) / onScreen.width * own.width,
              (screen.y - onScreen.y) / onScreen.height * own.height);
}

std::optional<Vec2> TutorialController::CanvasPointOf(const engine::RectTransform* rect,
                                                      std::optional<Vec2> offset) const {
  if (!rect) return std::nullopt;
  // The middle of the rectangle, wherever its pivot sits.
  const engine::Rect box = rect->worldRect();
  Vec2 point = ScreenToCanvas(Vec2(box.x + box.width * 0.5f, box.y + box.height * 0.5f));
  // Added after the conversion, in the rectangle's own units, so it needs no screen scale. For a
  // button 100 by 60, an offset of (0.8, 0.8) adds (80, 48).
  if (offset) point += Vec2(offset->x * rect->width(), offset->y * rect->height());
  return point;
}

void TutorialController::ShowHandTap(const engine::RectTransform* rectTransform, float rotation,
                                     std::optional<Vec2> offset) {
  TutorialHandController* hand = tutorialHandController.get();
  const std::optional<Vec2> point = CanvasPointOf(rectTransform, offset);
  // Reports a missing hand as well as a missing button; the overloads below return silently when
  // there is no hand.
  if (!hand || !point) return Missing("button to point at");
  hand->DoTapAnimation(*point);
  hand->SetRotation(rotation);
}

void TutorialController::ShowHandTap(const TutorialTarget& target, float rotation) {
  TutorialHandController* hand = tutorialHandController.get();
  if (!hand) return;
  hand->DoTapAnimation(ScreenToCanvas(target.screenPoint));
  hand->SetRotation(rotation);
}

// Projects the world point once. The hand does not follow it, so the camera should be at rest when
// this is called.
void TutorialController::ShowHandTap(const Vec3& worldPos, float rotation) {
  TutorialHandController* hand = tutorialHandController.get();
  if (!hand || !scene) return;
  hand->DoTapAnimation(ScreenToCanvas(scene->WorldToScreen(worldPos)));
  hand->SetRotation(rotation);
}

void TutorialController::ShowHandTapForPopups(const engine::RectTransform* rectTransform, float rotation,
                                              std::optional<Vec2> offset) {
  TutorialHandController* hand = tutorialHandForPopupsController.get();
  const std::optional<Vec2> point = CanvasPointOf(rectTransform, offset);
  if (!hand || !point) return;
  hand->DoTapAnimation(*point);
  hand->SetRotation(rotation);
}

void TutorialController::ShowHandTapForPopups(const TutorialTarget& target, float rotation) {
  TutorialHandController* hand = tutorialHandForPopupsController.get();
  if (!hand) return;
  hand->DoTapAnimation(ScreenToCanvas(target.screenPoint));
  hand->SetRotation(rotation);
}

// Both ends are screen points, already projected by the caller, and are converted here to canvas
// units.
void TutorialController::ShowHandDrag(Vec2 startPos, Vec2 targetPos, float rotation) {
  TutorialHandController* hand = tutorialHandController.get();
  if (!hand) return;
  hand->DoDragAnimation(ScreenToCanvas(startPos), ScreenToCanvas(targetPos));
  hand->SetRotation(rotation);
}

void TutorialController::HideHand() {
  if (TutorialHandController* hand = tutorialHandController.get()) hand->Hide();
}

// ---- The quests screen's pointer -----------------------------------------------------------------

void TutorialController::DoQuestsPopupTutorial(engine::RectTransform* target) {
  ++questsHintsAsked_;
  // Not kept in flow_, so it also works with no tutorial running, and StopFlow hides the hand
  // without stopping this routine. The target travels as a handle because it is read only after a
  // half-second wait.
  StartRoutine(QuestsPopupTutorial(engine::Handle<engine::RectTransform>(target)));
}

engine::Routine TutorialController::QuestsPopupTutorial(engine::Handle<engine::RectTransform> target) {
  co_await engine::WaitForSecondsRealtime{0.5f};
  popupHandTarget_ = target;
  ShowHandTapForPopups(target.get(), -120);
  // Ends on a left mouse press anywhere, not just on the target, or once no popup is open. A
  // missing opener counts as no popup, so the hand can't stay up for good.
  co_await engine::WaitUntil{[this] {
    const bool popupOpen = PopupOpener::I && PopupOpener::I->NumberOfPopups() > 0;
    return !popupOpen || runtime().input().GetMouseButton(0);
  }};
  popupHandTarget_ = {};
  if (TutorialHandController* hand = tutorialHandForPopupsController.get()) hand->Hide();
}
