#pragma once

// The scene component that leads a new game through its first minutes: one routine runs the steps in
// order, each explaining the next action in a bubble, pointing at it with the hand and waiting until
// the player has done it through the normal screens. It also runs the quests screen's one-time
// pointer. Created by the tavern scene builder; Init starts the steps only while the tutorial is
// unfinished.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"

namespace engine {
class RectTransform;
}  // namespace engine
class ITutorialScene;
class TutorialHandController;
class TutorialMessage;
class UiController;
struct TutorialTarget;

class TutorialController : public engine::Component {
 public:
  engine::Handle<UiController> uiController;
  ITutorialScene* scene = nullptr;
  engine::Handle<TutorialMessage> tutorialMessage, tutorialMessageForPopups;
  engine::Handle<TutorialHandController> tutorialHandController, tutorialHandForPopupsController;
  engine::Handle<engine::RectTransform> canvas;
  engine::Handle<engine::RectTransform> structureShopButton, diningRoomButton, staffButton, backButton,
      playButton, researchButton;

  // Starts the steps when the tutorial is unfinished.
  void Init();
  // Points the popup hand at a completed task's points button of the quests screen, half a second
  // from now, until no popup is open or the pointer is pressed.
  void DoQuestsPopupTutorial(engine::RectTransform* target);

  // Where the popup hand points now; none while it is hidden.
  engine::RectTransform* PopupHandTarget() const { return popupHandTarget_.get(); }
  // The hints asked for since the scene started.
  int QuestsHintsAsked() const { return questsHintsAsked_; }
  // True while the steps run.
  bool IsFlowRunning() const { return flow_.running(); }
  // Stops the steps and leaves no bubble and no hand.
  void StopFlow();

  // A screen point in pixels as a position of the tutorial canvas from its lower-left corner.
  engine::Vec2 ScreenToCanvas(engine::Vec2 screen) const;

 protected:
  // A skip from the pause menu ends the steps at once, whatever they wait for.
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine TutorialFlow();
  engine::Routine WelcomeStep();
  engine::Routine OpenStructureShopStep();
  engine::Routine BuildWallStep();
  engine::Routine BuildDoorStep();
  engine::Routine BuildWindowStep();
  engine::Routine GoBackFormStructureShopStep();
  engine::Routine OpenBuildModeStep();
  engine::Routine BuyTableStep();
  engine::Routine BuyBench1Step();
  engine::Routine BuyBench2Step();
  engine::Routine BuyLightStep();
  engine::Routine GoBackFormDiningRoomStep();
  engine::Routine OpenBarStep();
  engine::Routine BuyBarrelStep();
  engine::Routine RefillBeerStep();
  engine::Routine GoBackFromBarStep();
  engine::Routine OpenStaffPopupStep();
  engine::Routine ClickToHireBartenderStep();
  engine::Routine ClickToHireWaitressStep();
  engine::Routine ClickToHireStep(int step, int control);
  engine::Routine HireBartenderStep();
  engine::Routine HireWaitressStep();
  engine::Routine CloseStaffPopupStep();
  engine::Routine OpenTechTreeStep();
  engine::Routine ResearchKitchenStep();
  engine::Routine CloseTechTreeStep();
  engine::Routine ExplainPeoplePerMinuteStep();
  engine::Routine ClickPlayStep();
  engine::Routine QuestsPopupTutorial(engine::Handle<engine::RectTransform> target);

  // Presentation.
  engine::Routine ShowAndWaitTutorialMessage(std::string message, float verticalOffset, float width);
  engine::Routine ShowAndWaitTutorialMessageForPopups(std::string message, float verticalOffset, float width);
  engine::Routine WaitClosed(TutorialMessage* message);
  void PointAt(int control, float rotation, bool forPopups, std::string_view what);
  void ShowBubble(std::string_view key, float verticalOffset, float width);
  void CloseBubble();
  void ShowHandTap(const engine::RectTransform* rectTransform, float rotation,
                   std::optional<engine::Vec2> offset = std::nullopt);
  void ShowHandTap(const TutorialTarget& target, float rotation);
  void ShowHandTapForPopups(const TutorialTarget& target, float rotation);
  // The popup hand at the open popup's close button.
  void PointAtPopupCloseButton(float rotation);
  void ShowPopupBubble(std::string_view key, float verticalOffset, float width);
  void ClosePopupBubble();
  void ShowHandTap(const engine::Vec3& worldPos, float rotation);
  void ShowHandTapForPopups(const engine::RectTransform* rectTransform, float rotation,
                            std::optional<engine::Vec2> offset = std::nullopt);
  void ShowHandDrag(engine::Vec2 startPos, engine::Vec2 targetPos, float rotation);
  void HideHand();
  void HidePopupHand();
  // Screen pixels per canvas unit.
  engine::Vec2 CanvasToScreenScale() const;
  // The point of a HUD rectangle as the HUD camera sees it, moved by factors of its size.
  std::optional<engine::Vec2> CanvasPointOf(const engine::RectTransform* rect,
                                            std::optional<engine::Vec2> offset) const;

  // Steps' helpers.
  engine::Routine CameraTo(float x, float z);
  engine::Routine SlideLaunchPadIn();
  engine::Routine BuyAt(engine::Vec3 handAt, std::span<const std::pair<int, int>> tiles,
                        std::function<bool()> done);
  // Logs once when a control the step points at is missing.
  void Missing(std::string_view what);

  engine::RoutineHandle flow_;
  engine::Handle<engine::RectTransform> popupHandTarget_;
  int questsHintsAsked_ = 0;
  bool loggedMissing_ = false;
};
