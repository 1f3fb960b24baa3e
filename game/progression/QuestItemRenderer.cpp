/*
 * Drives the reward rows of the quest track: each shows its reward, pulses while it can be claimed
 * and handles the claim on a click. A kind's Init stores the entry through SetEntry, and
 * OnQuestPointsUpdated then picks the look: claimed, not ready or ready. A click that passes
 * IsClaimable reaches the kind's OnClaim, which plays the sound through the base and, if the claim
 * succeeds, ends in CompleteClaim. The row points at the entry it was given, and the IsClaimed
 * flag there blocks a second claim.
 */
#include "game/progression/QuestItemRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "game/core/GameServices.h"
#include "game/core/LocalizationModel.h"
#include "game/core/QuestsModel.h"
#include "game/core/StaffModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/VisualSettings.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SoundManager.h"

namespace {

// Gives null when the services or their UI context are not there, so SetIcon then sets no sprite
// instead of failing.
const engine::Sprite* FindSprite(const std::string& name) {
  engine::UiContext* ui = GameServices::Installed() ? GameServices::Current().ui : nullptr;
  return ui ? ui->sprite(name) : nullptr;
}

void SetIcon(engine::Image* image, const std::string& sprite) {
  if (image) image->set_sprite(FindSprite(sprite));
}

void SetText(engine::Text* label, const std::string& text) {
  if (label) label->set_text(text);
}

float Lerp(float a, float b, float t) {
  return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
float EaseOutSine(float t) {
  return std::sin(t * std::numbers::pi_v<float> / 2);
}
// Used reversed for the falling half of the pulse: at t = 0.5 it gives about 0.29, and 1 - 0.29 =
// 0.71 equals what EaseOutSine gives there, so rise and fall mirror each other.
float EaseInSine(float t) {
  return 1 - std::cos(t * std::numbers::pi_v<float> / 2);
}

}  // namespace

// Keeps a pointer, not a copy, so the entry must outlive the row; CompleteClaim later writes
// through it.
void QuestItemRenderer::SetEntry(QuestsData::QuestReward& entry) {
  questReward = &entry;
  OnQuestPointsUpdated();
}

void QuestItemRenderer::InitBase() {
  OnQuestPointsUpdated();
}

// Reaching the needed points exactly is enough: 30 of 30 can be claimed, 29 cannot. Without an
// entry or a quests model nothing can be.
bool QuestItemRenderer::IsClaimable() const {
  const QuestsModel* quests = QuestsModel::I();
  return questReward && quests && !questReward->IsClaimed &&
         quests->QuestPoints >= questReward->QuestPointsNeeded;
}

void QuestItemRenderer::OnQuestPointsUpdated() {
  if (!questReward) return;
  engine::Text* label = pointsNeededLabel.get();
  SetText(label, std::to_string(questReward->QuestPointsNeeded) + "<sprite index=22>");
  const QuestsModel* quests = QuestsModel::I();
  // The claimed state is tested first, so a claimed reward stays claimed whatever the points are
  // now.
  if (questReward->IsClaimed) {
    if (label) label->object().SetActive(false);
    OnClaimCompleted();
  } else if (!quests || quests->QuestPoints < questReward->QuestPointsNeeded) {
    if (label) label->object().SetActive(true);
    OnClaimNotReady();
  } else {
    if (label) label->object().SetActive(false);
    // Points can change many times while the reward waits; the check keeps one pulse going instead
    // of starting a second on top.
    if (!claimAnimation.running()) claimAnimation = StartRoutine(ReadyForClaimAnimation());
  }
}

void QuestItemRenderer::OnClicked() {
  // The button shows only while claimable; a second click of the same press finds the entry claimed.
  if (!IsClaimable()) return;
  OnClaim();
}

// The base part only plays the sound. Each kind calls it first, then does its own work and calls
// CompleteClaim once the reward is really given.
void QuestItemRenderer::OnClaim() {
  SoundManager::PlayQuestReward();
}

void QuestItemRenderer::OnClaimNotReady() {
  if (auto* button = clickButton.get()) button->object().SetActive(false);
}

void QuestItemRenderer::OnClaimCompleted() {
  if (auto* group = canvasGroup.get()) group->set_alpha(0.3f);
  if (auto* button = clickButton.get()) button->object().SetActive(false);
  if (claimAnimation.running()) StopRoutine(claimAnimation);
  claimAnimation.Reset();
  // The pulse may be stopped at any frame, with the row enlarged or brightened, so both are put
  // back to 1 after it ends.
  ResetAnimation();
}

void QuestItemRenderer::ResetAnimation() {
  if (auto* c = container.get()) c->transform().set_localScale(engine::Vec3(1, 1, 1));
  if (auto* bg = bgImage.get()) bg->set_brightness(1);
}

// Never finishes by itself; OnClaimCompleted stops it. The pulse state lives inside the routine,
// so each start begins a fresh pulse, and unscaled time keeps it moving while the game is paused.
engine::Routine QuestItemRenderer::ReadyForClaimAnimation() {
  if (auto* button = clickButton.get()) button->object().SetActive(true);
  for (ClaimPulse pulse;;) {
    const ClaimPulse::Look look = pulse.Advance(time().unscaledDeltaTime());
    if (auto* bg = bgImage.get()) bg->set_brightness(look.brightness);
    if (auto* c = container.get()) c->transform().set_localScale(engine::Vec3(look.scale, look.scale, 1));
    co_await engine::NextFrame{};
  }
}

ClaimPulse::Look ClaimPulse::Advance(float unscaledDeltaTime) {
  // The turn waits for the call after the end was reached, so the peak or the low point is shown
  // for one frame. Both halves meet at the same value, so nothing jumps when the direction flips.
  if (t_ >= 1) {
    t_ = 0;
    rising_ = !rising_;
  }
  // Each half takes 0.5 seconds. From t_ = 0, two frames of 0.25 seconds give 0.5 and then 1, and
  // the third call turns around.
  t_ += 2 * unscaledDeltaTime;
  const float u = std::min(t_, 1.0f);
  const float e = rising_ ? EaseOutSine(u) : 1 - EaseInSine(u);
  // Brightness runs from 1 to 2 and scale from 1 to 1.1. Halfway up, e is about 0.71, which gives
  // a brightness of 1.71 and a scale of 1.07.
  return {Lerp(1, 2, e), Lerp(1, 1.1f, e)};
}

// Needs a stored entry, which OnClicked has checked through IsClaimable. Sets the flag on the
// entry and reports its Id to the quests model before the row switches to its claimed look.
void QuestItemRenderer::CompleteClaim() {
  questReward->IsClaimed = true;
  if (QuestsModel* quests = QuestsModel::I()) quests->MarkRewardAsClaimed(questReward->Id);
  OnClaimCompleted();
}

void QuestItemRenderer::SetClaimedText(engine::Text* label) {
  SetText(label, LocalizationModel::GetText("questsPopup_claimed"));
}

// ---- The kinds ----

void QuestItemCoinRenderer::Init(QuestsData::QuestRewardMoney& info) {
  SetEntry(info);
  questInfo = &info;
  if (info.IsClaimed)
    SetClaimedText(coinLabel.get());
  else
    SetText(coinLabel.get(), std::to_string(info.MoneyAmount) + "<sprite index=0>");
}

void QuestItemCoinRenderer::OnClaim() {
  QuestItemRenderer::OnClaim();
  // The money is booked under Bonuses and paid before CompleteClaim marks the entry.
  if (TavernModel* tavern = TavernModel::I())
    tavern->ChangeMoney(questInfo->MoneyAmount, SummaryItem::Bonuses);
  SetClaimedText(coinLabel.get());
  CompleteClaim();
}

void QuestItemFoodRenderer::Init(QuestsData::QuestRewardFood& info) {
  SetEntry(info);
  questInfo = &info;
  SetIcon(foodIcon.get(), VisualSettings::GetFoodIcon(info.FoodType));
  if (info.IsClaimed)
    SetClaimedText(titleLabel.get());
  else
    SetText(titleLabel.get(), LocalizationModel::GetText("questReward_newRecipe"));
}

// Gives nothing out directly: the claim is passed on through CompleteClaim, which reports the
// reward's Id to the quests model. The prop and floor tile kinds work the same way.
void QuestItemFoodRenderer::OnClaim() {
  QuestItemRenderer::OnClaim();
  SetClaimedText(titleLabel.get());
  CompleteClaim();
}

void QuestItemPropRenderer::Init(QuestsData::QuestRewardProp& info) {
  SetEntry(info);
  questInfo = &info;
  // The track's build checked that every quest prop is in the catalogue.
  const VisualSettings::QuestPropInfo& prop = VisualSettings::I()->GetQuestPropInfo(info.Id);
  SetIcon(propIcon.get(), prop.Icon);
  if (info.IsClaimed)
    SetClaimedText(titleLabel.get());
  else
    SetText(titleLabel.get(), LocalizationModel::GetText(prop.LocalizationKey));
}

void QuestItemPropRenderer::OnClaim() {
  QuestItemRenderer::OnClaim();
  SetClaimedText(titleLabel.get());
  CompleteClaim();
}

void QuestItemTileRenderer::Init(QuestsData::QuestRewardFloorTile& info) {
  SetEntry(info);
  questInfo = &info;
  SetIcon(floorIcon.get(), VisualSettings::GetFloorTileIcon(info.FloorType));
  if (info.IsClaimed)
    SetClaimedText(titleLabel.get());
  else
    SetText(titleLabel.get(), LocalizationModel::GetText("questReward_floorTile"));
}

void QuestItemTileRenderer::OnClaim() {
  QuestItemRenderer::OnClaim();
  SetClaimedText(titleLabel.get());
  CompleteClaim();
}

namespace {

// Any type besides waitress and chef gets the bartender title, the same fallback OnClaim uses for
// the cap and the warning.
const char* EliteTitleKey(StaffType type) {
  switch (type) {
    case StaffType::Waitress:
      return "questReward_eliteWaitress";
    case StaffType::Chef:
      return "questReward_eliteChef";
    default:
      return "questReward_eliteBartender";
  }
}

}  // namespace

void QuestItemStaffRenderer::Init(QuestsData::QuestRewardStaff& info, IQuestsScene* controller) {
  SetEntry(info);
  questInfo = &info;
  // Held as a weak reference, since the scene may be gone by the time the player claims; OnClaim
  // asks for it again.
  tavernController = engine::ComponentRefOf(controller);
  if (auto* slot = staffPortrait.get(); slot && controller)
    controller->ShowStaffPortrait(slot->object(), info.StaffInfo);
  if (info.IsClaimed)
    SetClaimedText(titleLabel.get());
  else
    SetText(titleLabel.get(), LocalizationModel::GetText(EliteTitleKey(info.StaffInfo.Type)));
}

// The one kind whose claim can be refused. Every early return comes before CompleteClaim, so the
// reward stays unclaimed and can be tried again, for example after a place becomes free.
void QuestItemStaffRenderer::OnClaim() {
  QuestItemRenderer::OnClaim();
  StaffModel* staff = StaffModel::I();
  const TechTreeModel* research = TechTreeModel::I();
  if (!staff || !research) return;
  const StaffType type = questInfo->StaffInfo.Type;
  int cap = research->MaxBartenders();
  const char* warning = "messagePopup_questStaffNoSpaceBartender";
  if (type == StaffType::Chef) {
    cap = research->MaxChefs();
    warning = "messagePopup_questStaffNoSpaceChef";
  } else if (type == StaffType::Waitress) {
    cap = research->MaxWaitresses();
    warning = "messagePopup_questStaffNoSpaceWaitress";
  }
  // A damaged save may hold more than the cap: that is full too.
  if (staff->NumberOfStaffHired(type) >= cap) {
    PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_warningTitle"),
                                   LocalizationModel::GetText(warning), true);
    return;
  }
  IQuestsScene* scene = tavernController.get();
  StaffDockSearch* docks = scene ? scene->DockSearch() : nullptr;
  if (!docks) return;
  // The number has to be set before HirePerson receives the info. If the hire fails, the next
  // attempt overwrites it with the count at that time.
  questInfo->StaffInfo.Id = staff->PeopleHiredEver;
  // The claim is completed only after the hire succeeds, so a failed hire does not use up the
  // reward.
  if (!staff->HirePerson(questInfo->StaffInfo, -1, *docks)) return;
  SetClaimedText(titleLabel.get());
  CompleteClaim();
}
