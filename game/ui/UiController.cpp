/*
 * Runs the main screen's HUD: game speed, header texts, notification dots, hotkeys and the
 * switches between camera modes. A click that changes the mode is checked against the tutorial,
 * closes the open shops, asks the scene for the new mode and slides the button rows. The speed
 * code shares GameSpeed in TemporaryModel; SetSpeed writes it, and the time scale and button
 * brightness follow from it. Init must run once the tavern model and popup opener exist, since it
 * subscribes only to what it finds then. LateTick polls the models and rewrites a header text only
 * when it has changed.
 */
#include "game/ui/UiController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Format.h"
#include "engine/io/Prefs.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/EventsModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/GameDate.h"
#include "game/core/GameServices.h"
#include "game/core/LocalizationModel.h"
#include "game/core/QuestsModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/publisher/AdMgrHelper.h"
#include "game/publisher/ButtonPanel.h"
#include "game/publisher/KozerilLoginMgr.h"
#include "game/publisher/PublisherPlatform.h"
#include "game/publisher/RewardRequest.h"
#include "game/publisher/RunForever.h"
#include "game/ui/ClickHandler.h"
#include "game/ui/MoneyUiIndicator.h"
#include "game/ui/NotificationCenter.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TextFormat.h"
#include "game/ui/TransitionController.h"

namespace {

using engine::Vec2;
using Step = TutorialModel::Step;

// A missing tutorial model counts as finished, so it blocks no button. TutorialAt answers false in
// that case, which is why handlers test the two together: they refuse a click when the tutorial is
// unfinished and not at their step.
bool TutorialFinished() {
  const TutorialModel* t = TutorialModel::I();
  return !t || t->IsFinished;
}

bool TutorialAt(Step step) {
  const TutorialModel* t = TutorialModel::I();
  return t && t->IsAtStep(step);
}

void SetAlpha(engine::Button* button, float alpha) {
  if (!button) return;
  if (engine::Image* image = button->image()) {
    engine::Color c = image->color();
    c.a = alpha;
    image->set_color(c);
  }
}

// Called for the notification dots on each LateTick, so it touches the object only when its state
// really changes.
void Show(engine::Image* image, bool on) {
  if (image && image->object().activeSelf() != on) image->object().SetActive(on);
}

// The pauses the popups of these kinds cause.
bool PausesTheGame(const Popup& popup) {
  // Popups are matched by their exact kind name, so a renamed kind must be changed here too. The
  // opening and closing handlers both ask this function, which keeps their count in balance.
  return popup.kindName == "PauseMenuPopup" || popup.kindName == "KitchenExplainPopup" ||
         popup.kindName == "HotelExplainPopup" || popup.kindName == "EventsExplainPopup";
}

}  // namespace

UiController* UiController::I = nullptr;

UiController::UiController() : fastSpeedRequest_(std::make_unique<RewardRequest>()) {
  I = this;
}

UiController::~UiController() {
  // Only the instance that is still registered clears the pointer. If a second controller was
  // created before this one went away, its registration stays.
  if (I == this) I = nullptr;
}

// The subscriptions hold callbacks that capture this controller, so they are dropped here;
// otherwise the tavern model or the popup opener could call into a destroyed HUD.
void UiController::OnDestroy() {
  moneyChanged_.Reset();
  propStateChanged_.Reset();
  popupOpened_.Reset();
  popupClosed_.Reset();
  if (I == this) I = nullptr;
}

// ---- Speed ---------------------------------------------------------------------------------------

void UiController::SetTimeScaleFromGameSpeed() {
  // GameSpeed is used directly as the time scale: 0 stops scaled time and 20 runs it twenty times
  // as fast. Without the model, time runs at 1.
  const TemporaryModel* temp = TemporaryModel::I();
  runtime().time().set_timeScale(temp ? static_cast<float>(temp->GameSpeed) : 1.0f);
}

// Lights the button of the current speed and dims the others to 0.2. A speed that belongs to none
// of the three leaves them all dim.
void UiController::RefreshTimeButtons() {
  const int speed = TemporaryModel::I() ? TemporaryModel::I()->GameSpeed : 1;
  SetAlpha(pauseButton.get(), speed == 0 ? 1.0f : 0.2f);
  SetAlpha(playButton.get(), speed == 1 ? 1.0f : 0.2f);
  SetAlpha(fastForwardButton.get(), speed == TemporaryModel::FastGameSpeed ? 1.0f : 0.2f);
}

// Dims all three buttons even when enabling them, so a caller that enables them must call
// RefreshTimeButtons afterwards to light the current one, as ChangeMode does.
void UiController::SetAllTimeControlButtonsActive(bool isActive) {
  for (engine::Button* b : {pauseButton.get(), playButton.get(), fastForwardButton.get()}) {
    SetAlpha(b, 0.2f);
    if (b) b->set_interactable(isActive);
  }
}

// The model is written first because both calls below read the speed back from it.
void UiController::SetSpeed(int speed) {
  if (TemporaryModel* temp = TemporaryModel::I()) temp->GameSpeed = speed;
  SetTimeScaleFromGameSpeed();
  RefreshTimeButtons();
}

void UiController::PauseGame() {
  AdMgrHelper::ShowADS(35);
  SetSpeed(0);
}

void UiController::UnPauseGame() {
  SetSpeed(1);
}

// During the tutorial this is ignored except at the ClickPlay step. UnPauseGame sets the same
// speed without that check.
void UiController::PlayNormalSpeed() {
  if (!TutorialFinished() && !TutorialAt(Step::ClickPlay)) return;
  AdMgrHelper::ShowADS(36);
  SetSpeed(1);
}

void UiController::AskToUnlockFastSpeed() {
  // The watch-a-video dialog: a completed rewarded video unlocks fast speed for good.
  engine::Handle<UiController> self(this);
  // The callback holds a handle instead of the raw pointer, because the dialog may be answered
  // after this HUD is gone; the answer then does nothing.
  PopupUtility::OpenWatchVideoPopup("watchVideo_unlockDoubleSpeed", [self] {
    if (UiController* hud = self.get()) {
      hud->fastSpeedRequest_->Ask(&UiController::Instance_OnADComplete);
    }
  });
}

// Only stores the unlock in the preferences and leaves the speed as it is, so fast speed has to be
// chosen again afterwards. It touches no member, so it doesn't depend on a living HUD.
void UiController::Instance_OnADComplete() {
  if (GameServices::Installed()) GameServices::Prefs().SetInt("LockQuick", 1);
}

bool UiController::IsFastSpeedUnlocked() {
  // Without an ad network no video can unlock it, and the speeds are no reward to withhold.
  if (!PublisherPlatform::Current().hasAdNetwork()) return true;
  // Despite the key's name, 1 means unlocked. A preference that was never written reads as 0 and
  // keeps fast speed locked.
  return GameServices::Installed() && GameServices::Prefs().GetInt("LockQuick", 0) == 1;
}

void UiController::OnFastForwardGame() {
  // While fast speed is locked, the call only opens the video dialog and the current speed stays.
  // This also holds when it comes from a hotkey.
  if (!IsFastSpeedUnlocked()) {
    AskToUnlockFastSpeed();
    return;
  }
  if (!TutorialFinished()) return;
  AdMgrHelper::ShowADS(37);
  SetSpeed(TemporaryModel::FastGameSpeed);
}

void UiController::QuickGame() {
  SetSpeed(20);
}

// ---- Set-up --------------------------------------------------------------------------------------

void UiController::Init() {
  // Starts the scene at normal speed, whatever GameSpeed still held from before.
  SetSpeed(1);
  if (auto* handler = clickHandler.get()) handler->Init();
  if (auto* notifications = notificationCenter.get()) notifications->Init(scene);
  if (TavernModel* tavern = TavernModel::I()) {
    // The returned subscriptions are kept in members, since OnDestroy ends the callbacks by
    // resetting them.
    moneyChanged_ = tavern->OnMoneyChanged.Subscribe([this] { OnMoneyChanged(); });
    propStateChanged_ = tavern->PropStateChanged.Subscribe([this] { OnPropStateChanged(); });
  }
  if (PopupOpener* opener = PopupOpener::I) {
    popupOpened_ = opener->PopupOpened.Subscribe([this](Popup& p) { OnPopupOpened(p); });
    popupClosed_ = opener->PopupClosed.Subscribe([this](Popup& p) { OnPopupClosed(p); });
  }
  RefreshLabels();
  HandleFloorButtons();
  // The notice is shown once: it is cleared as soon as it has been handed to the popup, so a later
  // Init finds it empty.
  if (TemporaryModel* temp = TemporaryModel::I(); temp && !temp->LoadNotice.empty()) {
    PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_warningTitle"), temp->LoadNotice,
                                   false);
    temp->LoadNotice.clear();
  }
  const TavernModel* tavern = TavernModel::I();
  // A sandbox game hides the quests and research buttons. The staff and kitchen buttons move to
  // the height of the event button and keep their own x.
  if (tavern && tavern->IsSandbox) {
    if (auto* b = questsButton.get()) b->object().SetActive(false);
    if (auto* b = upgradeButton.get()) b->object().SetActive(false);
    const float eventY = eventButton ? eventButton->rectTransform().anchoredPosition().y : 0.0f;
    for (engine::Button* b : {staffButton.get(), kitchenMenuButton.get()}) {
      if (!b) continue;
      auto& r = b->rectTransform();
      r.set_anchoredPosition(Vec2(r.anchoredPosition().x, eventY));
    }
  }
}

void UiController::DoTransition(std::function<void()> callback, bool isFadeIn, bool hasLoadingText) {
  if (auto* t = transitionController.get()) t->DoTransition(std::move(callback), isFadeIn, hasLoadingText);
}

// Research can also change MaxLevel, so the floor buttons are brought up to date together with the
// unlocked features.
void UiController::OnResearchDone(bool isKitchenUnlocked, bool areEventsUnlocked, bool isHotelUnlocked) {
  if (auto* b = kitchenMenuButton.get()) b->object().SetActive(isKitchenUnlocked);
  if (auto* b = eventButton.get()) b->object().SetActive(areEventsUnlocked);
  if (auto* b = hotelButton.get()) b->object().SetActive(isHotelUnlocked);
  HandleFloorButtons();
}

void UiController::OnLevelChanged() {
  HandleFloorButtons();
}

// Levels count from 0 but the label counts from 1. With MaxLevel 2 and level 0 the label shows 1,
// down is disabled and up enabled; at level 2 it is the other way round. With a MaxLevel of 0 the
// panel is hidden and the guests header stands at x -5 instead of -170.
void UiController::HandleFloorButtons() {
  const int maxLevel = TechTreeModel::I() ? TechTreeModel::I()->MaxLevel() : 0;
  const int level = TemporaryModel::I() ? TemporaryModel::I()->CurrentLevel : 0;
  const bool shown = maxLevel > 0;
  if (auto* panel = floorControlPanel.get()) panel->SetActive(shown);
  if (auto* header = peoplePerMinuteObject.get())
    header->set_anchoredPosition(Vec2(shown ? -170.0f : -5.0f, header->anchoredPosition().y));
  if (auto* b = floorDownButton.get()) b->set_interactable(level > 0);
  if (auto* b = floorUpButton.get()) b->set_interactable(level < maxLevel);
  if (auto* l = floorLabel.get())
    l->set_text(LocalizationModel::GetText("topHeader_floorLabel") + " " + std::to_string(level + 1));
}

// ---- Labels --------------------------------------------------------------------------------------

std::string UiController::MoneyText() {
  const TavernModel* tavern = TavernModel::I();
  // A sandbox game shows the infinity text in place of the amount, and a missing tavern shows 0.
  // The sprite tag in the text draws the coin icon after it.
  const std::string amount = !tavern             ? "0"
                             : tavern->IsSandbox ? LocalizationModel::GetText("money_infinity")
                                                 : std::to_string(tavern->GetMoney());
  return TextFormat::HeaderCaption(LocalizationModel::GetText("header_money")) + amount + "<sprite index=0>";
}

std::string UiController::FameText() {
  const TavernModel* tavern = TavernModel::I();
  return TextFormat::HeaderCaption(LocalizationModel::GetText("header_prestige")) +
         engine::Format("{0}{1}", tavern ? tavern->GetQuality() : 0, "<sprite index=6>");
}

// Has two forms: the guest rate on a normal day, and the progress of the special guests while a
// party runs.
std::string UiController::GuestsHeaderText() {
  const EventsModel* events = EventsModel::I();
  const bool party = events && events->IsEventInProgress();
  std::string text = TextFormat::HeaderCaption(
      LocalizationModel::GetText(party ? "header_guestsToGo" : "header_guestsPerMinute"));
  if (!party) {
    const TavernModel* tavern = TavernModel::I();
    text += (tavern ? tavern->PeoplePerMinuteStringCapped() : std::string("0.0")) + "<sprite index=4>";
    return text;
  }
  // Each special class of the party: served of all, with its icon.
  const PartyData& p = events->OngoingParty;
  const struct {
    int total, remaining;
    const char* icon;
  } classes[] = {{p.NumberOfRareGuests(), events->RareCustomersRemainingToday, "<sprite index=5> "},
                 {p.NumberOfGoldGuests(), events->GoldCustomersRemainingToday, "<sprite index=2> "},
                 {p.NumberOfRoyalGuests(), events->RoyalCustomersRemainingToday, "<sprite index=3> "}};
  // A class with no guests in this party is left out. With 5 gold guests and 2 still to come, the
  // entry reads 3/5 followed by its icon.
  for (const auto& c : classes) {
    if (c.total > 0) text += std::to_string(c.total - c.remaining) + "/" + std::to_string(c.total) + c.icon;
  }
  // Each entry's icon ends with a space that separates it from the next, so the one after the last
  // entry is cut off.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
    text.pop_back();
  return text;
}

// Takes the hour of the day as a fraction. In the 24-hour form 13.75 gives 13:45, and 24 wraps to
// 0:00.
std::string UiController::ClockText(float h, bool american) {
  if (!american) {
    int hours = static_cast<int>(std::floor(h));
    int minutes = static_cast<int>(std::floor((h - static_cast<float>(hours)) * 60.0f));
    if (hours >= 24) hours = 0, minutes = 0;
    return engine::Format("{0}:{1:D2}", hours, minutes);
  }
  // The American form shows whole hours, rounded to the nearest: 13.75 becomes 14 and reads 2pm.
  // Both 0 and 24 read 12am, while 12 reads 12pm.
  const int r = static_cast<int>(std::nearbyint(h));
  int shown = (r == 24 || r < 13) ? r : r - 12;
  if (shown == 0 || shown == 24) shown = 12;
  return std::to_string(shown) + ((r < 12 || r == 24) ? "am" : "pm");
}

void UiController::RefreshTime() {
  const TimeModel* time = TimeModel::I();
  const float progress = std::clamp(time ? time->DayTimerNormalized() : 0.0f, 0.0f, 1.0f);
  const SettingsModel* settings = SettingsModel::I();
  const bool american = !settings || settings->TimeFormat == SettingsModel::TimeFormatType::American;
  // The curve turns the share of the day that has passed, clamped to 0 to 1, into the hour to
  // show, so game hours need not run evenly.
  const float h = timeOfTheDay.Evaluate(progress);
  // What the clock shows changes a few times a game hour; the text is made only then.
  const int shown = american ? static_cast<int>(std::nearbyint(h)) + 1000
                             : static_cast<int>(std::floor(h)) * 60 +
                                   static_cast<int>(std::floor((h - std::floor(h)) * 60.0f));
  // A single integer stands for the text: in the 24-hour form 13:45 gives 825. While it stays the
  // same, the method returns before any string is made.
  if (shown == clockShown_) return;
  clockShown_ = shown;
  clockText_ = ClockText(h, american);
  if (auto* l = dayTime.get()) l->set_text(clockText_);
}

// Runs on each LateTick as well as from the money and prop events, so both texts are cached and
// rebuilt only when a value they depend on has changed. An empty cached text forces the first
// build.
void UiController::RefreshLabels() {
  const TavernModel* tavern = TavernModel::I();
  const int money = tavern ? tavern->GetMoney() : 0;
  const bool sandbox = tavern && tavern->IsSandbox;
  // LocalizationModel is used without a null test, so it has to exist before Init, which makes the
  // first call.
  const LanguageType language = LocalizationModel::I()->Language;
  if (money != shownMoney_ || sandbox != shownSandbox_ || language != shownLanguage_ || moneyText_.empty()) {
    shownMoney_ = money;
    shownSandbox_ = sandbox;
    moneyText_ = MoneyText();
    if (auto* l = moneyLabel.get()) l->set_text(moneyText_);
  }
  const int quality = tavern ? tavern->GetQuality() : 0;
  if (quality != shownQuality_ || language != shownLanguage_ || fameText_.empty()) {
    shownQuality_ = quality;
    fameText_ = FameText();
    if (auto* l = fameLabel.get()) l->set_text(fameText_);
  }
  // Stored only after both checks, because each compares against the old language. Setting it in
  // the money block would leave the fame text in the previous language.
  shownLanguage_ = language;
}

void UiController::RefreshGuestsHeader() {
  const EventsModel* events = EventsModel::I();
  const bool party = events && events->IsEventInProgress();
  const TavernModel* tavern = TavernModel::I();
  const float perMinute = tavern ? tavern->PeoplePerMinute() : 0.0f;
  const LanguageType language = LocalizationModel::I()->Language;
  // Outside a party the header changes only with the guest rate.
  if (!party && !guestsText_.empty() && perMinute == shownPerMinute_ && language == shownGuestsLanguage_)
    return;
  shownPerMinute_ = perMinute;
  shownGuestsLanguage_ = language;
  std::string text = GuestsHeaderText();
  // During a party the text is made anew on each call, since the remaining guests change. This
  // comparison keeps the label untouched while the numbers stand still.
  if (text == guestsText_) return;
  guestsText_ = std::move(text);
  if (auto* l = peoplePerMinuteLabel.get()) l->set_text(guestsText_);
}

void UiController::OnMoneyChanged() {
  RefreshLabels();
}

void UiController::OnPropStateChanged() {
  RefreshLabels();
}

// ---- Per frame -----------------------------------------------------------------------------------

void UiController::RefreshNotifications() {
  const TechTreeModel* research = TechTreeModel::I();
  if (auto* fill = upgradeFillBar.get()) {
    // Without a research model the bar is empty.
    fill->set_fillAmount(research ? research->GetNormalizedProgress() : 0.0f);
    if (const VisualSettings* v = VisualSettings::I()) fill->set_color(v->UpgradeGreen);
  }
  if (auto* label = upgradeButtonText.get()) {
    if (const VisualSettings* v = VisualSettings::I())
      label->set_color(research && research->IsResearchInProgress() ? v->UpgradeGreen : v->BoboGray);
  }
  const FoodsModel* foods = FoodsModel::I();
  bool kitchenDot = false;
  if (foods) {
    // Keys and values are parallel lists, and the index is held within the shorter one. A single
    // food whose experience equals the amount for its next star is enough to light the dot.
    for (std::size_t i = 0; i < foods->XpKeys.size() && i < foods->XpValues.size(); ++i) {
      if (foods->XpValues[i] == foods->XpNeededForNextStar(foods->XpKeys[i])) kitchenDot = true;
    }
  }
  Show(kitchenMenuNotification.get(), kitchenDot);

  const EventsModel* events = EventsModel::I();
  const TavernModel* tavern = TavernModel::I();
  const TimeModel* time = TimeModel::I();
  const DrinksModel* drinks = DrinksModel::I();
  // The event dot needs all four models, no event scheduled close to the next day, the Lemonade
  // barrel unlocked and a quality above 400, so 400 itself isn't enough.
  Show(eventNotification.get(),
       events && time && tavern && drinks && !events->IsEventScheduledClose(time->CurrentDateId + 1) &&
           tavern->GetQuality() > 400 && drinks->IsBarrelUnlocked(DrinkType::Lemonade));

  const StaffModel* staff = StaffModel::I();
  bool staffDot = false;
  // Stays dark through the tutorial. Two reasons are gathered separately because a staff member in
  // danger of leaving shows the red sprite, which wins over the normal one.
  if (TutorialFinished() && staff) {
    bool danger = false, normal = false;
    for (const StaffInfo& info : staff->StaffInfos) {
      if (StaffModel::IsStaffInDangerOfLeaving(info)) danger = true;
      if (info.Level < StaffModel::MaxStaffLevel && info.Xp == StaffModel::GetXpNeededForLevelUp(info.Level))
        normal = true;
    }
    // Lights when there are more staff places than the player has last seen: limits of 2, 1 and 1
    // make 4, which is above a seen count of 3.
    if (research && staff->LastSeenMaxStaffNumber <
                        research->MaxWaitresses() + research->MaxBartenders() + research->MaxChefs())
      normal = true;
    if (tavern && tavern->HasSeenOneFullThiefSequence && staff->GuardInfos.empty()) normal = true;
    staffDot = danger || normal;
    engine::UiContext* ui = GameServices::Installed() ? GameServices::Current().ui : nullptr;
    if (engine::Image* dot = staffNotification.get(); dot && staffDot && ui) {
      const engine::Sprite* sprite = ui->sprite(danger ? "NotificationRed" : "NotificationNormal");
      // The sprite is swapped only when it differs, and one that can't be found leaves the current
      // picture in place.
      if (sprite && dot->sprite() != sprite) dot->set_sprite(sprite);
    }
  }
  Show(staffNotification.get(), staffDot);
  // Reminds the player that research stands idle while there is still something left to research.
  Show(researchNotification.get(), TutorialFinished() && research && !research->IsResearchInProgress() &&
                                       !research->AreAllResearchesDone());
  const QuestsModel* quests = QuestsModel::I();
  Show(propShopNotification.get(), quests && quests->ShouldShowPropShopNotification);
  bool questsDot = false;
  if (quests) {
    // Three things light the quests dot: a quest not yet seen, a completed task not yet claimed,
    // or an unclaimed reward within reach. A reward that needs 50 points counts from exactly 50.
    questsDot = quests->HighestQuestNumberSeen < quests->NumberOfQuestsEver;
    if (quests->ActiveQuests) {
      for (const auto& task : *quests->ActiveQuests) {
        if (task && task->IsCompleted && !task->IsClaimed) questsDot = true;
      }
    }
    for (const auto& reward : quests->QuestRewards()) {
      if (reward && !quests->IsClaimed(reward->Id) && reward->QuestPointsNeeded <= quests->QuestPoints)
        questsDot = true;
    }
  }
  Show(questsNotification.get(), questsDot);
}

void UiController::HandleHotkeys() {
  const IHudScene* tavernScene = scene.get();
  if (!TutorialFinished() || !tavernScene || tavernScene->ActiveMode() != CameraMode::Normal) return;
  // Keys typed into a name are text; behind the pause menu the game stays paused.
  if (tavernScene->IsTextFieldFocused() || pausingPopups_ > 0) return;
  const engine::Input& input = runtime().input();
  TemporaryModel* temp = TemporaryModel::I();
  if (!temp) return;
  if (input.GetKeyDown(engine::KeyCode::Space)) {
    if (temp->GameSpeed != 0) {
      // The speed is remembered before PauseGame sets it to 0, so the next press of Space can go
      // back to it: a game paused at fast speed resumes at fast speed.
      gameSpeedBeforeSettingsOpened = temp->GameSpeed;
      PauseGame();
    } else if (gameSpeedBeforeSettingsOpened == 0 || gameSpeedBeforeSettingsOpened == 1) {
      PlayNormalSpeed();
    } else if (gameSpeedBeforeSettingsOpened == TemporaryModel::FastGameSpeed) {
      OnFastForwardGame();
    }
  }
  if (input.GetKeyDown(engine::KeyCode::Alpha1)) {
    PauseGame();
    // The number keys store the speed after the change, so the memory holds what really took
    // effect. After this key it is 0, for which Space resumes normal speed.
    gameSpeedBeforeSettingsOpened = temp->GameSpeed;
  }
  if (input.GetKeyDown(engine::KeyCode::Alpha2)) {
    PlayNormalSpeed();
    gameSpeedBeforeSettingsOpened = temp->GameSpeed;
  }
  if (input.GetKeyDown(engine::KeyCode::Alpha3)) {
    OnFastForwardGame();
    // If fast speed was still locked, GameSpeed hasn't changed and the memory simply takes the
    // current speed.
    gameSpeedBeforeSettingsOpened = temp->GameSpeed;
  }
}

// The hotkeys come after the check for a new day, so a pause made with a key during that wait
// lasts only until the next LateTick restores normal speed.
void UiController::LateTick() {
  RefreshGuestsHeader();
  RefreshLabels();
  RefreshNotifications();
  const TimeModel* time = TimeModel::I();
  const bool waiting = time && time->IsWaitingForNewDay;
  if (auto* b = startNextDayButton.get(); b && b->activeSelf() != waiting) b->SetActive(waiting);
  // The wait holds normal speed, except behind a popup that pauses the game.
  if (waiting && pausingPopups_ == 0 && TemporaryModel::I() && TemporaryModel::I()->GameSpeed != 1)
    SetSpeed(1);
  HandleRotateExplanation();
  HandleHotkeys();
  RefreshTime();
}

void UiController::Update() {
  if (runtime().input().GetKeyDown(engine::KeyCode::Escape)) KozerilLoginMgr::QuitThroughStore();
  if (auto* notifications = notificationCenter.get()) notifications->Refresh();
  // A timer that ends clears its flag; the next frame starts it again while its panel is open.
  if (const IHudScene* tavernScene = scene.get()) {
    // Each flag marks a timer that is already running. Without the test, a new one would start on
    // every frame while the shop is open.
    if (tavernScene->IsStructureShopOpen() && !IsOpenBulid) StartRoutine(StartTimeBulid());
    if (tavernScene->IsPropShopOpen() && !IsOpenpropShop) StartRoutine(StartTimepropShop());
    if (tavernScene->IsBarShopOpen() && !IsOpenbar) StartRoutine(StartTimebar());
  }
  // This timer doesn't depend on an open shop: it starts again each time it has run out.
  if (!IsGameDJS) StartRoutine(StartGameDsj());
}

// The flag is passed by reference and is written after the wait, so it must be something that
// outlives the routine, such as a member of this controller; a caller's local would be gone by
// then. The wait uses real time and therefore also counts while the game is paused.
engine::Routine UiController::AdTimer(bool& running, float wait, int point) {
  running = true;
  co_await engine::WaitForSecondsRealtime{wait};
  AdMgrHelper::ShowADS(point);
  running = false;
}

engine::Routine UiController::StartTimeBulid() {
  // Hands back the routine of AdTimer instead of waiting on it, so the flag and the wait are
  // handled in one place for all three shops.
  return AdTimer(IsOpenBulid, RunForever::MoveWait(), 6);
}

engine::Routine UiController::StartTimepropShop() {
  return AdTimer(IsOpenpropShop, RunForever::MoveWait(), 9);
}

engine::Routine UiController::StartTimebar() {
  return AdTimer(IsOpenbar, RunForever::MoveWait(), 12);
}

// Kept apart from AdTimer because it asks for two ad points when its wait ends. The flag goes up
// before the wait, which stops Update from starting a second one.
engine::Routine UiController::StartGameDsj() {
  IsGameDJS = true;
  co_await engine::WaitForSecondsRealtime{RunForever::GameDsjWait()};
  AdMgrHelper::ShowADS(40);
  AdMgrHelper::ShowADS(41);
  IsGameDJS = false;
}

engine::Object* UiController::PeoplePerMinuteObject() const {
  return peoplePerMinuteObject ? &peoplePerMinuteObject->object() : nullptr;
}

void UiController::HandleRotateExplanation() {
  const IHudScene* tavernScene = scene.get();
  const bool isMoving = tavernScene && tavernScene->IsMovingPropShown();
  engine::RectTransform* rotate = rotateExplanation.get();
  engine::RectTransform* floor = floorChangeExplanation.get();
  const auto show = [](engine::RectTransform* r, bool on) {
    if (r && r->object().activeSelf() != on) r->object().SetActive(on);
  };
  // Both hints are hidden as soon as no prop is being moved, and nothing else needs updating then.
  if (!isMoving) {
    show(rotate, false);
    show(floor, false);
    return;
  }
  const engine::Vec3 mouse = runtime().input().mousePosition();
  const engine::Screen& screen = runtime().screen();
  const Vec2 pointer(mouse.x, mouse.y);
  // The floor hint makes sense only when there is another floor to carry the prop to.
  const bool floors = TechTreeModel::I() && TechTreeModel::I()->MaxLevel() > 0;
  show(floor, floors);
  // The gap is a share of the screen and is added in pixels before the conversion to canvas units.
  // On a 1920 pixel wide screen it is about 173 pixels to the right, so it looks the same at any
  // resolution.
  if (floor && floors)
    floor->set_anchoredPosition(
        GetAnchoredMousePos(pointer + Vec2(0.09f * static_cast<float>(screen.width()), 0)));
  show(rotate, true);
  if (rotate)
    rotate->set_anchoredPosition(
        GetAnchoredMousePos(pointer + Vec2(0, 0.15f * static_cast<float>(screen.height()))));
  const SettingsModel* settings = SettingsModel::I();
  const ::KeyboardType keyboard = settings ? settings->KeyboardType : ::KeyboardType::Qwerty;
  // These letters name the same physical key, left of X in the bottom row, on the three keyboard
  // layouts. X itself doesn't move, so the right-hand label is fixed.
  const char* left = keyboard == ::KeyboardType::Azerty   ? "W"
                     : keyboard == ::KeyboardType::Qwertz ? "Y"
                                                          : "Z";
  if (auto* l = rotateExplanationLeft.get(); l && l->text() != left) l->set_text(left);
  if (auto* l = rotateExplanationRight.get(); l && l->text() != "X") l->set_text("X");
}

// Passed to ChangeMode as the arrival callback, so it runs after ResetStuffOnModeChange has closed
// the shops and hidden the rotate buttons.
void UiController::OnEnterBuildMode() {
  // The build-mode icons come with their feature.
  if (IHudScene* tavernScene = scene.get()) tavernScene->OpenPropShop();
  ButtonPanel::ShowCameraRoate(true);
}

void UiController::OnEnterHotelMode() {
  // The build-mode icons follow the furnishing mode, which the hotel mode is (BuildModeHud).
  if (IHudScene* tavernScene = scene.get()) tavernScene->OpenHotelShop();
  ButtonPanel::ShowCameraRoate(true);
}

// ---- Modes ---------------------------------------------------------------------------------------

bool UiController::IsTransitionInProgress() const {
  // Without a scene no transition counts as running, so the buttons still respond.
  const IHudScene* tavernScene = scene.get();
  return tavernScene && tavernScene->IsCameraTransitionRunning();
}

// With a scene, the scene takes over the whole change, including the callback. Without one, the
// method handles only the time: Build and DinningRoom stop it, Normal restores it, other modes
// leave it alone, and the callback runs at once.
void UiController::ChangeMode(CameraMode mode, BarController* bar, std::function<void()> onArrived) {
  if (IHudScene* tavernScene = scene.get()) {
    tavernScene->ChangeMode(mode, bar, std::move(onArrived));
    return;
  }
  if (mode == CameraMode::DinningRoom || mode == CameraMode::Build) {
    SetAllTimeControlButtonsActive(false);
    // Only the time scale is set to 0. GameSpeed keeps the player's choice, which is what the
    // return to Normal restores.
    runtime().time().set_timeScale(0.0f);
  } else if (mode == CameraMode::Normal) {
    // This call dims all the buttons, so RefreshTimeButtons has to follow it to light the current
    // speed.
    SetAllTimeControlButtonsActive(true);
    SetTimeScaleFromGameSpeed();
    RefreshTimeButtons();
  }
  if (onArrived) onArrived();
}

// Must run before the new mode is set up: it turns off the rotate buttons and the shop flag, which
// the arrival callbacks of the new mode may turn on again.
void UiController::ResetStuffOnModeChange() {
  // The other shops and the build-mode icons belong to their own features.
  if (IHudScene* tavernScene = scene.get()) tavernScene->CloseShops();
  ButtonPanel::ShowCameraRoate(false);
  GameDate::IsstructureShopoPen = false;
}

// With goDown the launch pad and the lower right group leave the screen and the back button comes
// up; otherwise the reverse. The two flags for the back button and the group leave that part where
// it is when false.
engine::Routine UiController::LaunchPadAnim(bool goDown, bool isInstant, bool includeBackButton,
                                            bool includeLowerRightGroup) {
  // Clicks are switched over at the start and not after the slide, so buttons on their way out no
  // longer react.
  if (auto* g = launchPad.get()) g->set_interactable(!goDown);
  if (auto* b = upgradeButton.get()) b->set_interactable(!goDown);
  if (auto* b = backButton.get()) b->set_interactable(goDown);
  engine::RectTransform* pad = launchPadRectTransform.get();
  engine::RectTransform* group = lowerRightGroup.get();
  engine::RectTransform* back = backButton ? &backButton->rectTransform() : nullptr;
  // The slide starts from wherever the parts are now, so a change of direction causes no jump.
  const float padStart = pad ? pad->anchoredPosition().y : 0.0f;
  const float groupStart = group ? group->anchoredPosition().y : 0.0f;
  const float backStart = back ? back->anchoredPosition().y : 0.0f;
  float v = 0;
  while (true) {
    // An instant call reaches the end positions in its first pass; otherwise the slide takes 0.2 s
    // of real time, which lets it run while the build modes hold the time scale at 0.
    v += isInstant ? 1.0f : time().unscaledDeltaTime() / 0.2f;
    if (pad) pad->set_anchoredPosition(Vec2(0, Popup::SmoothStep(padStart, goDown ? -130.0f : 5.0f, v)));
    if (includeBackButton && back)
      back->set_anchoredPosition(
          Vec2(back->anchoredPosition().x, Popup::SmoothStep(backStart, goDown ? 5.0f : -130.0f, v)));
    if (includeLowerRightGroup && group)
      group->set_anchoredPosition(
          Vec2(group->anchoredPosition().x, Popup::SmoothStep(groupStart, goDown ? -260.0f : 5.0f, v)));
    co_await engine::NextFrame{};
    if (v >= 1.0f) break;
  }
}

void UiController::OnBuildButtonClick() {
  SoundManager::PlayButtonClick();
  if (IsTransitionInProgress()) return;
  // While the tutorial runs, the button works only at the step that teaches it. The click sound
  // has already played, so a refused click is still heard.
  if (!TutorialFinished() && !TutorialAt(Step::OpenStructureShop)) return;
  // The beach tavern has no walls to build, so a message takes the place of the mode. This is
  // tested before anything is closed, which leaves the screen as it was.
  if (AllSavableModels::I && AllSavableModels::I->SelectedTavernType == AllSavableModels::TavernType::Beach) {
    PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_infoTitle"),
                                   LocalizationModel::GetText("messagePopup_beachNoWalls"), true);
    return;
  }
  ResetStuffOnModeChange();
  ChangeMode(CameraMode::Build, nullptr, [] {
    AdMgrHelper::ShowADS(4);
    AdMgrHelper::ShowADS(5);
    ButtonPanel::ShowCameraRoate(true);
    // Set on arrival, because ResetStuffOnModeChange has just cleared it for the mode being left.
    GameDate::IsstructureShopoPen = true;
  });
  // The button rows slide while the camera travels; they don't wait for the arrival callback.
  launchPadRoutine_ = StartRoutine(LaunchPadAnim(true, false, true, true));
}

void UiController::OnDinningRoomButtonClick() {
  SoundManager::PlayButtonClick();
  if (IsTransitionInProgress()) return;
  if (!TutorialFinished() && !TutorialAt(Step::OpenBuildMode)) return;
  AdMgrHelper::ShowADS(7);
  AdMgrHelper::ShowADS(8);
  ResetStuffOnModeChange();
  // The prop shop opens through OnEnterBuildMode, from the arrival callback and not from the click
  // itself.
  ChangeMode(CameraMode::DinningRoom, nullptr, [this] { OnEnterBuildMode(); });
  launchPadRoutine_ = StartRoutine(LaunchPadAnim(true, false, true, true));
}

void UiController::OnHotelButtonClick() {
  SoundManager::PlayButtonClick();
  // No tutorial step uses the hotel, so the button is refused until the tutorial is finished.
  if (IsTransitionInProgress() || !TutorialFinished()) return;
  ResetStuffOnModeChange();
  // The scene has its own call for the hotel mode. Without a scene, the dining room mode stands in
  // for it.
  if (IHudScene* tavernScene = scene.get()) {
    tavernScene->ChangeToHotelMode([this] { OnEnterHotelMode(); });
  } else {
    ChangeMode(CameraMode::DinningRoom, nullptr, [this] { OnEnterHotelMode(); });
  }
  launchPadRoutine_ = StartRoutine(LaunchPadAnim(true, false, true, true));
}

void UiController::OnQuestsButtonClick() {
  SoundManager::PlayButtonClick();
  if (!TutorialFinished()) return;
  AdMgrHelper::ShowADS(16);
  AdMgrHelper::ShowADS(17);
  if (IHudScene* tavernScene = scene.get()) tavernScene->OpenQuestsPopup();
}

// Asks the same question as GuestsHeaderText, whether an event is in progress, so the explanation
// fits the header that is being shown.
void UiController::OpenPeoplePerMinuteExplanation() {
  const EventsModel* events = EventsModel::I();
  if (events && events->IsEventInProgress()) {
    PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_infoTitle"),
                                   LocalizationModel::GetText("guestsToGo_popupExplanation"), true);
  } else {
    AdMgrHelper::ShowADS(27);
    AdMgrHelper::ShowADS(28);
    PopupUtility::OpenGuestsPerDayInfoPopup();
  }
  SoundManager::PlayButtonClick();
}

void UiController::OnBarClick(BarController* bar) {
  if (!TutorialFinished() && !TutorialAt(Step::OpenBar)) return;
  const IHudScene* tavernScene = scene.get();
  // A bar can be clicked only from the normal view, so a click on it while furnishing or building
  // doesn't leave that mode.
  if (tavernScene && tavernScene->ActiveMode() != CameraMode::Normal) return;
  ResetStuffOnModeChange();
  ChangeMode(CameraMode::Bar, bar, [] {
    AdMgrHelper::ShowADS(10);
    AdMgrHelper::ShowADS(11);
  });
  // Has to come after ResetStuffOnModeChange, which closes the shops and would close this one
  // again. Without a bar no shop is opened.
  if (IHudScene* shops = scene.get(); shops && bar) shops->OpenBarShop(*bar);
  launchPadRoutine_ = StartRoutine(LaunchPadAnim(true, false, true, true));
  SoundManager::PlayOpenBar();
}

void UiController::OnTavernNameBoardClick() {
  if (!TutorialFinished()) return;
  const IHudScene* tavernScene = scene.get();
  if (tavernScene && tavernScene->ActiveMode() != CameraMode::Normal) return;
  ResetStuffOnModeChange();
  // The name popup is opened from the arrival callback, so the change of view comes first.
  ChangeMode(CameraMode::TavernNameBoard, nullptr, [] { PopupUtility::OpenTavernNamePopup(); });
  launchPadRoutine_ = StartRoutine(LaunchPadAnim(true, false, true, true));
}

void UiController::OnBackButtonClick() {
  SoundManager::PlayButtonClick();
  if (IsTransitionInProgress()) return;
  // Three tutorial steps teach this button, one for each place the player returns from; at any
  // other step the click is refused.
  if (!TutorialFinished() && !TutorialAt(Step::ClickBackFromStructureShop) &&
      !TutorialAt(Step::ClickBackFromDiningRoom) && !TutorialAt(Step::ClickBackFromBar))
    return;
  ResetStuffOnModeChange();
  ChangeMode(CameraMode::Normal, nullptr, {});
  // At the tutorial step that leaves the dining room, the lower right group isn't included and
  // stays down, while the launch pad comes back up.
  launchPadRoutine_ =
      StartRoutine(LaunchPadAnim(false, false, true, !TutorialAt(Step::ClickBackFromDiningRoom)));
}

// ---- Popups pause the game -------------------------------------------------------------------------

void UiController::OnPopupOpened(Popup& popup) {
  if (!PausesTheGame(popup)) return;
  // LateTick and the hotkeys read this count and leave the speed alone while it is above 0.
  ++pausingPopups_;
  // Read before PauseGame, which overwrites GameSpeed with 0.
  speedBeforePopup_ = TemporaryModel::I() ? TemporaryModel::I()->GameSpeed : 0;
  PauseGame();
}

void UiController::OnPopupClosed(Popup& popup) {
  if (!PausesTheGame(popup)) return;
  // The lower bound keeps the count at 0 if a popup closes whose opening was never counted, for
  // example one opened before Init subscribed.
  pausingPopups_ = std::max(0, pausingPopups_ - 1);
  // A remembered speed of 0 matches neither case, so a game the player had paused before the popup
  // stays paused after it.
  if (speedBeforePopup_ == 1) {
    PlayNormalSpeed();
  } else if (speedBeforePopup_ == TemporaryModel::FastGameSpeed) {
    OnFastForwardGame();
  }
}

// ---- Elsewhere -----------------------------------------------------------------------------------

engine::Vec2 UiController::GetAnchoredMousePos(engine::Vec2 p) const {
  const engine::RectTransform* c = canvas.get();
  const engine::Screen& screen = const_cast<UiController*>(this)->runtime().screen();
  // Without a canvas, or with a screen that has no size yet, the point is returned in pixels; this
  // also keeps the division below from dividing by zero.
  if (!c || screen.width() <= 0 || screen.height() <= 0) return p;
  // Scales by the ratio of canvas to screen: a pointer at 960 on a 1920 pixel wide screen becomes
  // 640 on a canvas 1280 units wide.
  return Vec2(p.x * c->rect().width / static_cast<float>(screen.width()),
              p.y * c->rect().height / static_cast<float>(screen.height()));
}

void UiController::CreateFlyingCurrency(int amount, engine::Vec3 pos, bool checkLevel,
                                        const std::string& currency) {
  if (amount == 0) return;
  const int level = StructureModel::CalculateLevel(pos.y);
  const int current = TemporaryModel::I() ? TemporaryModel::I()->CurrentLevel : 0;
  // The floor is worked out from the height of the position. With checkLevel set, an amount earned
  // on a floor other than the one in view shows nothing.
  if (checkLevel && level != current) return;
  engine::Runtime* runtime = GameServices::Installed() ? GameServices::Current().runtime : nullptr;
  if (runtime) MoneyUiIndicator::CreateFlyingCurrency(*runtime, amount, pos, checkLevel, currency);
}
