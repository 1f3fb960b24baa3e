#pragma once

// The heads-up display of the tavern scene and its hub for interface state: the time-speed buttons
// and hotkeys, the game speed and the engine's time scale, the money and fame labels, the mode
// buttons with the back button and the slide of the button bar, the floor buttons, the notification
// dots, the clock, the guests header, the new-day button and the floating money. The tavern hub calls
// Init once, LateTick after every frame's updates, and the mode, research and floor notifications.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"
#include "game/localisation/Language.h"
#include "game/ui/IHudScene.h"

namespace engine {
class Button;
class Camera;
class CanvasGroup;
class Image;
class Object;
class RectTransform;
class Text;
}  // namespace engine
class BarController;
class ClickHandler;
class NotificationCenter;
class Popup;
class RewardRequest;
class TransitionController;

class UiController : public engine::Component {
 public:
  UiController();
  ~UiController() override;
  static UiController* I;

  engine::Handle<engine::RectTransform> canvas;
  // The tavern scene the buttons and hotkeys act on. Without one a mode change only stops time in the
  // furnishing and build modes and runs its callback at once.
  HudSceneRef scene;
  engine::Handle<engine::Object> gameUi;
  engine::Handle<engine::Camera> mainCamera, uiCamera, prePassCamera;
  // The object the camera follows.
  engine::Handle<engine::Object> cameraFollow;
  engine::Handle<engine::Button> pauseButton, playButton, fastForwardButton;
  engine::Handle<engine::Object> timeControlButtons;
  engine::Handle<engine::Text> moneyLabel, fameLabel;
  engine::Handle<engine::CanvasGroup> launchPad;
  engine::Handle<engine::RectTransform> launchPadRectTransform;
  engine::Handle<engine::Button> backButton;
  engine::Handle<engine::Image> upgradeFillBar;
  engine::Handle<engine::Text> upgradeButtonText;
  engine::Handle<engine::Button> upgradeButton;
  engine::Handle<engine::Button> staffButton, questsButton, kitchenMenuButton, eventButton, hotelButton;
  engine::Handle<engine::RectTransform> lowerRightGroup;
  engine::Handle<engine::Image> staffNotification, kitchenMenuNotification, eventNotification,
      researchNotification, propShopNotification, questsNotification;
  // The guests header: its panel and its text.
  engine::Handle<engine::RectTransform> peoplePerMinuteObject;
  engine::Handle<engine::Text> peoplePerMinuteLabel;
  engine::Handle<engine::Object> startNextDayButton;
  engine::Handle<ClickHandler> clickHandler;
  engine::Handle<::TransitionController> transitionController;
  engine::Handle<engine::Button> floorUpButton, floorDownButton;
  engine::Handle<engine::Object> floorControlPanel;
  engine::Handle<engine::Text> floorLabel;
  engine::Handle<NotificationCenter> notificationCenter;
  engine::Handle<engine::RectTransform> rotateExplanation, floorChangeExplanation;
  engine::Handle<engine::Text> rotateExplanationLeft, rotateExplanationRight;
  engine::Handle<engine::Object> skipButton;
  engine::Handle<engine::RectTransform> selectImage;
  engine::Handle<engine::Text> dayTime;
  engine::AnimationCurve timeOfTheDay = engine::AnimationCurve::Linear(0, 8, 1, 24);
  int gameSpeedBeforeSettingsOpened = 0;
  bool IsGameDJS = false, IsOpenbar = false, IsOpenpropShop = false, IsOpenBulid = false;

  ::TransitionController* TransitionController() const { return transitionController.get(); }
  engine::Camera* MainCamera() const { return mainCamera.get(); }
  engine::Camera* UiCamera() const { return uiCamera.get(); }
  engine::Camera* PrePassCamera() const { return prePassCamera.get(); }
  engine::Object* CameraFollow() const { return cameraFollow.get(); }
  engine::Object* PeoplePerMinuteObject() const;
  engine::RectTransform* SelectImage() const { return selectImage.get(); }
  engine::Object* GameUi() const { return gameUi.get(); }
  engine::Object* TimeControlButtons() const { return timeControlButtons.get(); }
  engine::Object* SkipButton() const { return skipButton.get(); }

  // ---- Called by the tavern hub ------------------------------------------------------------------
  virtual void Init();
  virtual void LateTick();
  // Virtual: the hub's tests record these calls.
  virtual void DoTransition(std::function<void()> callback, bool isFadeIn, bool hasLoadingText);
  virtual void OnResearchDone(bool isKitchenUnlocked, bool areEventsUnlocked, bool isHotelUnlocked);
  virtual void OnLevelChanged();
  virtual void OnBackButtonClick();
  void OnTavernNameBoardClick();
  void OnBarClick(BarController* bar);
  virtual void SetAllTimeControlButtonsActive(bool isActive);
  virtual void SetTimeScaleFromGameSpeed();
  virtual void RefreshTimeButtons();

  // ---- Buttons -----------------------------------------------------------------------------------
  void PauseGame();
  void UnPauseGame();
  void PlayNormalSpeed();
  void OnFastForwardGame();
  void QuickGame();
  // Fast speed needs no video where no ad network is bound; elsewhere it needs the unlock ("LockQuick").
  static bool IsFastSpeedUnlocked();
  // The unlocking video's reward: fast speed for good.
  static void Instance_OnADComplete();
  void OnBuildButtonClick();
  void OnDinningRoomButtonClick();
  void OnHotelButtonClick();
  void OnQuestsButtonClick();
  // A click on the guests header: the party's explanation, or the guests-per-day breakdown.
  void OpenPeoplePerMinuteExplanation();

  static void CreateFlyingCurrency(int amount, engine::Vec3 pos, bool checkLevel,
                                   const std::string& currency);
  engine::Vec2 GetAnchoredMousePos(engine::Vec2 p) const;
  engine::Routine LaunchPadAnim(bool goDown, bool isInstant, bool includeBackButton,
                                bool includeLowerRightGroup);

  // The labels' texts.
  static std::string MoneyText();
  static std::string FameText();
  static std::string GuestsHeaderText();
  // The clock for an hour value of the day (0..24) in the format of the settings.
  static std::string ClockText(float hour, bool american);
  void RefreshTime();
  // The rotate and floor-change hints beside the pointer while a prop moves.
  void HandleRotateExplanation();
  // When the camera has arrived in the furnishing mode and in the hotel mode.
  void OnEnterBuildMode();
  void OnEnterHotelMode();
  // The publisher's game timer: placements 40 and 41 once every GameDSJTime seconds of real time.
  engine::Routine StartGameDsj();
  // While the structure shop, the prop shop or the bar panel is open: placement 6, 9 or 12 once
  // every MoveTime seconds of real time.
  engine::Routine StartTimeBulid();
  engine::Routine StartTimepropShop();
  engine::Routine StartTimebar();
  void HandleFloorButtons();

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void SetSpeed(int speed);
  void OnMoneyChanged();
  void OnPropStateChanged();
  void OnPopupOpened(Popup& popup);
  void OnPopupClosed(Popup& popup);
  void ResetStuffOnModeChange();
  void ChangeMode(CameraMode mode, BarController* bar, std::function<void()> onArrived);
  bool IsTransitionInProgress() const;
  void RefreshNotifications();
  void HandleHotkeys();
  void RefreshLabels();
  void RefreshGuestsHeader();
  void AskToUnlockFastSpeed();
  engine::Routine AdTimer(bool& running, float wait, int point);

  // The rewarded video that unlocks fast speed.
  std::unique_ptr<RewardRequest> fastSpeedRequest_;
  engine::Subscription moneyChanged_, propStateChanged_, popupOpened_, popupClosed_;
  int speedBeforePopup_ = 0;
  // Popups open now that pause the game (the pause menu, the explanations).
  int pausingPopups_ = 0;
  engine::RoutineHandle launchPadRoutine_;
  // The texts last written, so a label is touched only when its text changes.
  std::string moneyText_, fameText_, guestsText_, clockText_;
  int shownMoney_ = 0, shownQuality_ = 0, clockShown_ = -1;
  bool shownSandbox_ = false;
  float shownPerMinute_ = -1;
  LanguageType shownLanguage_ = LanguageType::English, shownGuestsLanguage_ = LanguageType::English;
};
