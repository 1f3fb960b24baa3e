/*
 * Shows a day's candidates for one staff type and hires the one that is picked. Init opens the
 * normal list and Inits the reward list, where a held unlock asks for a gold candidate in slot 0;
 * both end in Fill, which generates the candidates and draws the slots. HirePerson then works on
 * that same list by slot number, so Fill has to run first. A successful hire may use up the reward
 * and closes the popup, while a refused one leaves it open.
 */
#include "game/staff/HirePopup.h"

#include <algorithm>
#include <string>

#include "engine/io/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/GameDate.h"
#include "game/core/GameServices.h"
#include "game/core/LocalizationModel.h"
#include "game/core/StaffModel.h"
#include "game/core/StaffUtil.h"
#include "game/core/TavernModel.h"
#include "game/core/TimeModel.h"
#include "game/core/TutorialModel.h"
#include "game/staff/StaffInfoPopup.h"
#include "game/staff/StaffPortrait.h"
#include "game/staff/StaffScreenText.h"
#include "game/ui/HireContol.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SoundManager.h"

namespace {

// The publisher's reward channels in the order they are looked at: count and used preferences.
// What a hire finds in a scene that offers no work places: none, so the hire is refused with
// the usual message.
class NoDocks : public StaffDockSearch {
 public:
  // A pair of -1 means that no place was found.
  std::pair<int, int> GetFirstEmptyAccessibleBar(StaffType) override { return {-1, -1}; }
  std::pair<int, int> GetFirstEmptyAccessibleKitchenCounter(StaffType) override { return {-1, -1}; }
  std::pair<int, int> GetFirstEmptyAccessibleResearchDesk(StaffType) override { return {-1, -1}; }
};

// Ties a staff type to its two saved preferences. HirePerson uses up a reward only when the count
// is exactly 3 and the used value is not yet 1.
struct RewardChannel {
  StaffType type;
  const char* countKey;
  const char* usedKey;
};
constexpr RewardChannel kRewardChannels[] = {
    {StaffType::Waitress, "HireTime1", "Hire1"},   // waitress
    {StaffType::Bartender, "HireTime2", "Hire2"},  // bartender
    {StaffType::Chef, "HireTime3", "Hire3"},       // chef
};

}  // namespace

void HirePopup::Awake() {
  // Fill passes the language on to the generator, so a change of language needs a full refill, in
  // the mode that is already showing.
  languageChanged_ = LocalizationModel::I()->OnLanguageChanged.Subscribe([this] { Fill(isReward_); });
  if (StaffModel* model = StaffModel::I()) {
    // Refusals are reported through this event, which is why HirePerson can simply return when the
    // model says no.
    hireFailed_ = model->OnHireFailed.Subscribe([](std::string_view key) {
      PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_warningTitle"),
                                     LocalizationModel::GetText(key), true);
    });
  }
}

void HirePopup::OnDestroy() {
  // Dropping the subscription matters because its callback uses this popup.
  languageChanged_ = {};
  hireFailed_ = {};
  Popup::OnDestroy();
}

void HirePopup::Init(StaffType type, IStaffScene* controller) {
  staffType = type;
  tavernController = engine::ComponentRefOf(controller);
  // A dock search that is already set is kept, even when the popup is opened again for another
  // controller.
  if (!dockSearch) dockSearch = controller ? controller->DockSearch() : nullptr;
  Fill(false);
}

void HirePopup::Inits(StaffType type, IStaffScene* controller) {
  staffType = type;
  tavernController = engine::ComponentRefOf(controller);
  if (!dockSearch) dockSearch = controller ? controller->DockSearch() : nullptr;
  // The unlock's hand-over: its flag asks for one gold candidate, which this screen then holds.
  bool* unlocked = type == StaffType::Waitress    ? &GameDate::IsWaitress
                   : type == StaffType::Bartender ? &GameDate::IsBartender
                   : type == StaffType::Chef      ? &GameDate::IsChef
                                                  : nullptr;
  // The unlock is moved, not copied: the GameDate flag is cleared and the popup's own flag takes
  // over. Opening the list again therefore still offers the gold candidate until a hire clears
  // that flag.
  if (unlocked && *unlocked) {
    *unlocked = false;
    if (bool* held = RewardFlag(type)) *held = true;
  }
  Fill(true);
}

void HirePopup::OnRefreshClick() {
  Fill(isReward_);
}

// Null for a staff type without a reward, so callers must test the pointer before reading it.
bool* HirePopup::RewardFlag(StaffType type) {
  switch (type) {
    case StaffType::Waitress:
      return &Waitress;
    case StaffType::Chef:
      return &Chef;
    case StaffType::Bartender:
      return &Bartender;
    default:
      return nullptr;
  }
}

void HirePopup::Fill(bool isReward) {
  isReward_ = isReward;
  const bool* held = RewardFlag(staffType);
  // Slot 0 is the gold one only in reward mode with the flag held; -1 asks for none.
  const int goldSlot = isReward && held && *held ? 0 : -1;
  const TimeModel* clock = TimeModel::I();
  const TavernModel* tavern = TavernModel::I();
  candidates = StaffUtil::GenerateDayCandidates(staffType, clock ? clock->CurrentDateId : 0,
                                                tavern ? tavern->Stage() : 0,
                                                LocalizationModel::I()->Language, goldSlot);
  // Bounded by both limits, since the generator may return fewer candidates than there are slots.
  for (std::size_t slot = 0; slot < Slots && slot < candidates.size(); ++slot) {
    const StaffInfo& candidate = candidates[slot];
    if (auto* card = portraits[slot].get())
      card->Setup(tavernController.get(), &candidate, staffType, true, false);
    if (auto* label = salaryLabels[slot].get())
      label->set_text(StaffScreenText::SalaryLine(candidate.Salary) + "<sprite index=0>");
    if (auto* label = traitsLabels[slot].get())
      label->set_text(StaffModel::GetTraitsString(candidate.Traits));
    for (std::size_t row = 0; row < StatRowsPerSlot; ++row) {
      StatRenderer* renderer = statRows[slot][row].get();
      if (!renderer) continue;
      const bool used = row < candidate.Stats.size();
      // Rows beyond the candidate's stats are hidden, because an earlier fill may have left them
      // showing.
      renderer->object().SetActive(used);
      if (used) renderer->Init(candidate, candidate.Stats[row].Type, true);
    }
    if (auto* group = slotGroups[slot].get()) {
      // Undoes the dimming of an earlier fill before today's hires are marked again below.
      group->set_alpha(1.0f);
      group->set_interactable(true);
    }
  }
  // The reward list marks no slot as already hired.
  if (isReward) return;
  StaffModel* model = StaffModel::I();
  const std::vector<int>* hiredToday = model ? model->HiredTodayList(staffType) : nullptr;
  if (!hiredToday) return;
  for (int slot : *hiredToday) {
    // The slot numbers come from the model, so they are checked before being used as an index.
    if (slot < 0 || slot >= Slots) continue;
    if (auto* group = slotGroups[static_cast<std::size_t>(slot)].get()) {
      group->set_alpha(0.2f);
      // This is more than a look: HirePerson refuses a slot whose group is not interactable.
      group->set_interactable(false);
    }
  }
}

// During the two hiring steps of the tutorial the popup can't be closed until one person of that
// type is hired. In other steps the button is left alone.
void HirePopup::Update() {
  const TutorialModel* tutorial = TutorialModel::I();
  const StaffModel* model = StaffModel::I();
  if (!tutorial || !tutorial->IsRunning() || !model) return;
  engine::Button* close = CloseButton();
  if (!close) return;
  if (tutorial->IsAtStep(TutorialModel::Step::HireBartender))
    close->set_interactable(model->NumberOfStaffHired(StaffType::Bartender) >= 1);
  else if (tutorial->IsAtStep(TutorialModel::Step::HireWaitress))
    close->set_interactable(model->NumberOfStaffHired(StaffType::Waitress) >= 1);
}

// Here id is the slot on the screen, not the id of a staff member.
void HirePopup::HirePerson(int id) {
  SoundManager::PlayButtonClick();
  // isClosing stops a second click from hiring again while the popup goes away.
  if (isClosing || id < 0 || id >= Slots || static_cast<std::size_t>(id) >= candidates.size()) return;
  // A slot hired today cannot be hired again, whoever asks.
  if (const auto* group = slotGroups[static_cast<std::size_t>(id)].get(); group && !group->interactable())
    return;
  StaffModel* model = StaffModel::I();
  if (!model) return;
  NoDocks none;
  StaffDockSearch& docks = dockSearch ? *dockSearch : none;
  // A copy, so that the employment time set below does not change the candidate on display.
  StaffInfo candidate = candidates[static_cast<std::size_t>(id)];
  if (const TimeModel* clock = TimeModel::I())
    candidate.TimeOfWeekPassedBeforeEmployment = clock->TimePassedInThisWeek();
  if (!model->HirePerson(candidate, id, docks)) return;

  if (GameServices::Installed() && GameServices::Current().prefs) {
    engine::Prefs& prefs = GameServices::Prefs();
    for (const RewardChannel& channel : kRewardChannels) {
      if (channel.type != staffType || prefs.GetInt(channel.countKey) != 3 ||
          prefs.GetInt(channel.usedKey) == 1)
        continue;
      bool* flag = RewardFlag(channel.type);
      // Only the gold slot uses up the reward. For a chef with HireTime3 at 3 and the flag held,
      // hiring slot 0 sets Hire3 to 1, clears the flag and hides the button; hiring slot 1 changes
      // none of them.
      if (id == 0 && flag && *flag) {
        prefs.SetInt(channel.usedKey, 1);
        *flag = false;
        if (HireContol* unlocks = HireContol::instance.get()) unlocks->HideButton(channel.type);
      }
    }
  }
  SoundManager::PlayHire();
  Close();
}
