/*
 * Runs the employee screen: stat rows with add buttons, salary buttons that repeat while held, and
 * the popup that ties them together. The popup and its rows work on copies of a staff record;
 * edits go to the roster's record, found again by Id, and the copies are then renewed through
 * OnStaffUpdated or by hand. Popup Refresh hands its copy down to the rows, while the floor
 * dropdown is filled separately. Paid level-ups wait in a routine for a flag, and a dismissal is
 * carried out in the callback of a confirmation dialog.
 */
#include "game/staff/StaffInfoPopup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/io/Format.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "game/core/GameServices.h"
#include "game/core/LocalizationModel.h"
#include "game/core/StaffModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TimeModel.h"
#include "game/publisher/RewardRequest.h"
#include "game/staff/StaffPortrait.h"
#include "game/staff/StaffScreenText.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TextFormat.h"

namespace {

const engine::Sprite* FindSprite(std::string_view name) {
  engine::UiContext* ui = GameServices::Installed() ? GameServices::Current().ui : nullptr;
  return ui ? ui->sprite(name) : nullptr;
}

// Acts on a change of state alone, so callers may use it on each refresh or frame, and with a null
// component.
void Show(engine::Component* c, bool on) {
  if (c && c->object().activeSelf() != on) c->object().SetActive(on);
}

// The chef's dish skills and the trait that adds two pips to each.
bool HasDishTrait(const StaffInfo& info, StatType type) {
  switch (type) {
    case StatType::DessertMaking:
      return info.HasTrait(TraitEnum::DessertsExtra);
    case StatType::MainCourseMaking:
      return info.HasTrait(TraitEnum::MainCourseExtra);
    case StatType::SoupMaking:
      return info.HasTrait(TraitEnum::SoupExtra);
    default:
      return false;
  }
}

constexpr const char* kCoin = "<sprite index=0>";

}  // namespace

// ---- StatRenderer ---------------------------------------------------------------------------------

void StatRenderer::Awake() {
  if (StaffModel* model = StaffModel::I())
    staffUpdated_ = model->OnStaffUpdated.Subscribe([this] { Refresh(); });
}

// The subscribed callback holds a raw this, so the subscription has to end with the row.
void StatRenderer::OnDestroy() {
  staffUpdated_ = {};
}

void StatRenderer::Init(const StaffInfo& info, StatType type, bool forceDisable) {
  staffInfo = info;
  statType = type;
  forceDisableAddButton = forceDisable;
  Refresh();
}

// A dish trait raises the filled and the shown count alike, so the number of empty pips still
// equals the points that can be added. With a bonus of 2, a stat at 3 of 5 shows 5 filled pips out
// of 7.
int StatRenderer::FilledPips(const StaffInfo& info, const Stat& stat) {
  return stat.Points + (HasDishTrait(info, stat.Type) ? StaffModel::FoodBonusFromTrait : 0);
}

int StatRenderer::ShownPips(const StaffInfo& info, const Stat& stat) {
  return stat.MaxPoints + (HasDishTrait(info, stat.Type) ? StaffModel::FoodBonusFromTrait : 0);
}

std::string StatRenderer::LabelText(const StaffInfo& info, StatType type) {
  switch (type) {
    case StatType::NumberOfDrinksToCarry:
      return TextFormat::Text("staffInfoPopup_stat_numberOfDrinks", info.NumberOfDrinksToCarry());
    case StatType::WalkingSpeedEmptyHanded:
      return TextFormat::Text("staffInfoPopup_stat_walkingSpeedEmpty", info.WalkingSpeedEmptyHanded());
    case StatType::WalkingSpeedCarrying:
      return TextFormat::Text("staffInfoPopup_stat_walkingSpeedCarrying", info.WalkingSpeedCarrying());
    case StatType::TotalSpeed:
      return TextFormat::Text("staffInfoPopup_stat_totalSpeed", info.WalkingSpeedEmptyHanded());
    case StatType::DrinkFillingSpeed:
      return TextFormat::Text("staffInfoPopup_stat_drinkFillSpeed", info.DrinkPourSpeed());
    case StatType::TipBonus:
      return TextFormat::Text("staffInfoPopup_stat_tipBonus", info.TipBonus(), kCoin);
    case StatType::ClimbingStairsSpeed:
      return TextFormat::Text("staffInfoPopup_stat_stairClimbingSpeed", info.StairClimbingSpeed());
    case StatType::DessertMaking:
      return TextFormat::Text("staffInfoPopup_stat_desserMaking", info.DessertBonus(), kCoin);
    case StatType::MainCourseMaking:
      return TextFormat::Text("staffInfoPopup_stat_mainCourseMaking", info.MainCourseBonus(), kCoin);
    case StatType::SoupMaking:
      return TextFormat::Text("staffInfoPopup_stat_soupMaking", info.SoupBonus(), kCoin);
    // Reading speed is shown in fifths, rounded to a whole number: 52 gives 10.4 and reads as 10.
    case StatType::ReadingSpeed:
      return TextFormat::Text("staffInfoPopup_stat_readingSpeed",
                              engine::Mathf::RoundToInt(info.ReadingSpeed() / 5.0f), "<sprite index=12>");
    default:
      return {};
  }
}

void StatRenderer::Refresh() {
  // A hidden row ignores updates, so it has to be active before Init for its contents to be drawn.
  if (!object().activeInHierarchy()) return;
  // The employee screen's rows follow the roster; a candidate's row keeps its own record.
  if (!forceDisableAddButton) {
    // When the roster has no record under this Id, the row goes on showing its last copy.
    if (const StaffModel* model = StaffModel::I())
      if (const StaffInfo* record = model->GetStaffInfo(staffInfo.Id)) staffInfo = *record;
  }
  const Stat* stat = staffInfo.FindStat(statType);
  if (!stat) return;
  const int filled = FilledPips(staffInfo, *stat);
  const int shown = ShownPips(staffInfo, *stat);
  const engine::Sprite* full = FindSprite("StatFullSprite");
  const engine::Sprite* empty = FindSprite("StatEmptySprite");
  for (std::size_t i = 0; i < pips.size(); ++i) {
    engine::Image* pip = pips[i].get();
    if (!pip) continue;
    const int index = static_cast<int>(i);
    // Pips past the shown count are hidden; those below it are full up to the filled count and
    // empty after it.
    Show(pip, index < shown);
    pip->set_sprite(index < filled ? full : empty);
  }
  if (auto* label = nameLabel.get()) label->set_text(LabelText(staffInfo, statType));
  if (auto* button = addButton.get()) {
    Show(button, !forceDisableAddButton);
    // Compares the plain points, without the trait bonus, so pips given by a trait do not use up
    // room for spending.
    button->set_interactable(stat->Points < stat->MaxPoints && staffInfo.FreePoints > 0);
  }
}

void StatRenderer::OnAddClicked() {
  StaffModel* model = StaffModel::I();
  // Spends from the roster's record, not from the row's copy, which may be out of date.
  StaffInfo* record = model ? model->GetStaffInfo(staffInfo.Id) : nullptr;
  if (!record || forceDisableAddButton) return;
  const Stat* stat = record->FindStat(statType);
  // The button is off in these cases; a stray call spends nothing either.
  if (!stat || record->FreePoints <= 0 || stat->Points >= stat->MaxPoints) return;
  record->FreePoints -= 1;
  record->AddStat(statType);
  // Raised after both changes, so that listeners see the free point gone and the stat raised
  // together. This row redraws through its own subscription.
  model->OnStaffUpdated();
  SoundManager::PlayAssignStat();
}

// ---- SalaryChangeButton ---------------------------------------------------------------------------

int SalaryChangeButton::Step() const {
  // Control is read at each step, so pressing it during a hold makes the following steps ten times
  // larger. The sign of the increment is kept.
  const engine::Input& input = runtime().input();
  const bool control =
      input.GetKey(engine::KeyCode::LeftControl) || input.GetKey(engine::KeyCode::RightControl);
  return control ? 10 * increment : increment;
}

void SalaryChangeButton::OnPointerDown(engine::PointerEventData&) {
  isPressed = true;
  timer = 0;
  counter = 0;
  // The first step comes at once on the press; Update adds the repeats.
  if (auto* popup = staffInfoPopup.get()) popup->ChangeSalary(Step());
}

void SalaryChangeButton::OnPointerUp(engine::PointerEventData&) {
  isPressed = false;
}

void SalaryChangeButton::Update() {
  if (!isPressed) return;
  // Unscaled time keeps the repeat rate independent of the game's speed.
  timer += time().unscaledDeltaTime();
  if (timer <= 0.5f) return;
  if (auto* popup = staffInfoPopup.get()) popup->ChangeSalary(Step());
  // The timer restarts close to the 0.5 threshold, and the gap is what remains: 0.1 s after the
  // first eleven repeats (counter 0 to 10), then 0.03 s. One frame gives at most one step, so a
  // low frame rate slows the repeats.
  timer = counter <= 10 ? 0.4f : 0.47f;
  ++counter;
}

// ---- StaffInfoPopup -------------------------------------------------------------------------------

void StaffInfoPopup::Awake() {
  if (StaffModel* model = StaffModel::I()) {
    staffUpdated_ = model->OnStaffUpdated.Subscribe([this] {
      const StaffModel* roster = StaffModel::I();
      const StaffInfo* record = roster ? roster->GetStaffInfo(staffInfo.Id) : nullptr;
      if (!record) return;  // fired
      staffInfo = *record;
      Refresh();
    });
  }
  // The dropdown's option texts are built outside Refresh, so a new language needs both calls.
  languageChanged_ = LocalizationModel::I()->OnLanguageChanged.Subscribe([this] {
    Refresh();
    InitFloorToServeDropdown();
  });
}

void StaffInfoPopup::OnDestroy() {
  staffUpdated_ = {};
  languageChanged_ = {};
  Popup::OnDestroy();
}

void StaffInfoPopup::Init(const StaffInfo& info) {
  staffInfo = info;
  Refresh();
  InitFloorToServeDropdown();
}

bool StaffInfoPopup::IsLevelUpAvailable() const {
  // The level is tested first, so the experience threshold is not asked for at the top level.
  return staffInfo.Level < StaffModel::MaxStaffLevel &&
         staffInfo.Xp == StaffModel::GetXpNeededForLevelUp(staffInfo.Level);
}

void StaffInfoPopup::Refresh() {
  if (auto* card = staffPortrait.get()) card->Setup(nullptr, &staffInfo, staffInfo.Type, true, true);
  const bool levelUp = IsLevelUpAvailable();
  if (auto* label = salaryLabel.get()) {
    std::string text = StaffScreenText::SalaryLine(staffInfo.Salary);
    // Previews the raise that comes with the level-up next to the present salary.
    if (levelUp) text += engine::Format("<color=#C6F000>+{0}</color>", StaffModel::SalaryIncrement);
    text += kCoin;
    label->set_text(text);
  }
  if (auto* button = levelUpButton.get()) button->set_interactable(levelUp);
  if (auto* image = levelUpImage.get()) image->set_enabled(levelUp);

  const bool waitress = staffInfo.Type == StaffType::Waitress;
  Show(responsibilitiesBlock.get(), waitress);
  if (waitress) {
    // The order of these rows has to match the first index of responsibilityToggles, and the
    // second index is the priority value: priority 1 turns on toggle 1 and turns off 0 and 2. The
    // toggles are set without notification so that a redraw is not taken for a player's choice.
    constexpr std::array<ResponsibilityEnum, 4> rows{ResponsibilityEnum::Drinks, ResponsibilityEnum::Cleaning,
                                                     ResponsibilityEnum::Food, ResponsibilityEnum::CleanRoom};
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const auto priority = static_cast<int>(StaffModel::GetResponsibilityPriority(staffInfo, rows[r]));
      for (std::size_t t = 0; t < 3; ++t)
        if (auto* toggle = responsibilityToggles[r][t].get())
          toggle->SetIsOnWithoutNotify(static_cast<int>(t) == priority);
    }
  }
  Show(moodWarningText.get(), StaffModel::IsStaffInDangerOfLeaving(staffInfo));
  if (auto* label = traitsText.get()) label->set_text(StaffModel::GetTraitsString(staffInfo.Traits));
  for (std::size_t j = 0; j < statRows.size(); ++j) {
    StatRenderer* row = statRows[j].get();
    if (!row) continue;
    const bool used = j < staffInfo.Stats.size();
    // Shown before Init, because the row's Refresh returns early while it is inactive. Rows beyond
    // the employee's stats are hidden and keep their old contents.
    Show(row, used);
    if (used) row->Init(staffInfo, staffInfo.Stats[j].Type, false);
  }
  if (auto* label = pointsRemainingLabel.get())
    label->set_text(staffInfo.FreePoints != 0
                        ? TextFormat::Text("staffInfoPopup_stat_pointsRemaining", staffInfo.FreePoints)
                        : std::string());
}

void StaffInfoPopup::InitFloorToServeDropdown() {
  const TechTreeModel* tree = TechTreeModel::I();
  const int maxLevel = tree ? tree->MaxLevel() : 0;
  const bool shown = maxLevel > 0 && staffInfo.Type != StaffType::Scientist;
  Show(floorToServeBlock.get(), shown);
  engine::Dropdown* dropdown = floorToServeDropdown.get();
  if (!dropdown) return;
  // Entry 0 stands for all floors and entry i + 1 for floor i. With a maxLevel of 2 there are four
  // entries, and the last valid value is 3, which is maxLevel + 1.
  std::vector<std::string> options{LocalizationModel::GetText("staffInfoPopup_serveFloorAll")};
  for (int i = 0; i <= maxLevel; ++i)
    options.push_back(LocalizationModel::GetText(engine::Format("staffInfoPopup_serveFloor{0}", i)));
  dropdown->ClearOptions();
  dropdown->AddOptions(options);
  // The clamp affects the display alone: a stored 5 with a maxLevel of 2 shows entry 3, and the
  // record is left as it is, since no change is notified.
  dropdown->SetValueWithoutNotify(std::clamp(static_cast<int>(staffInfo.FloorToServe), 0, maxLevel + 1));
  dropdown->RefreshShownValue();
}

void StaffInfoPopup::Update() {
  Show(Wahtch.get(), staffInfo.Level < StaffModel::MaxStaffLevel);
  // The level-up pulse: 1 to 1.35 and back, each half one second, eased.
  pulseTime_ += time().unscaledDeltaTime();
  if (engine::Image* image = levelUpImage.get()) {
    // Folds a two-second cycle into a rise and a fall: at 3.5 s the phase is 1.5 and t is 0.5, on
    // the way back down.
    const float phase = std::fmod(pulseTime_, 2.0f);
    const float t = phase < 1.0f ? phase : 2.0f - phase;
    const float s = Popup::SmoothStep(1.0f, 1.35f, t);
    image->transform().set_localScale(engine::Vec3(s, s, 1.0f));
  }
}

void StaffInfoPopup::OnLevelUp() {
  if (!IsLevelUpAvailable()) return;
  if (StaffModel* model = StaffModel::I()) model->LevelUpEmployee(staffInfo.Id);
  SoundManager::PlayLevelUp();
}

// Polls IsLeveUp once per frame and grants the level when it is set.
engine::Routine StaffInfoPopup::WaitForLevelUpVideo() {
  while (!IsLeveUp)
    co_await engine::NextFrame{};
  // Cleared before granting, or the next wait would end at once without a video.
  IsLeveUp = false;
  // The level is tested again because it may have reached the limit during the wait.
  if (StaffModel* model = StaffModel::I(); model && staffInfo.Level < StaffModel::MaxStaffLevel)
    model->NewLevelUpEmployee(staffInfo.Id);
  SoundManager::PlayLevelUp();
}

void StaffInfoPopup::WhatchLeveUp() {
  if (staffInfo.Level >= StaffModel::MaxStaffLevel) return;
  // The dialog's callbacks and the video's answer can come after this popup is gone, so they go
  // through a handle and do nothing once it is empty.
  engine::Handle<StaffInfoPopup> self(this);
  auto* dialog = PopupUtility::OpenWatchVideoPopup(
      "watchVideo_levelUp",
      [self] {
        StaffInfoPopup* popup = self.get();
        if (!popup) return;
        // Created on the first request and reused for later ones; the cancel callback needs the
        // same object.
        if (!popup->levelUpVideo_) popup->levelUpVideo_ = std::make_shared<RewardRequest>();
        popup->levelUpVideo_->Ask([self] {
          if (StaffInfoPopup* shown = self.get()) shown->Instance_OnADComplete4();
        });
      },
      [self] {
        if (StaffInfoPopup* popup = self.get(); popup && popup->levelUpVideo_) popup->levelUpVideo_->Cancel();
      });
  // Without an ad network no video can come: nothing waits for one.
  if (!dialog) return;
  // A wait from an earlier opening is stopped first, so that a single routine polls the flag.
  StopRoutine(videoWait_);
  videoWait_ = StartRoutine(WaitForLevelUpVideo());
}

void StaffInfoPopup::ChangeResponsibility(ResponsibilityEnum responsibility, int priority) {
  // Tested before the cast, so that a number outside the three toggle columns does not reach the
  // model as a priority.
  if (priority < 0 || priority > 2) return;
  if (StaffModel* model = StaffModel::I())
    model->ChangeResponsibilityPriority(staffInfo.Id, responsibility,
                                        static_cast<ResponsibilityPriority>(priority));
  SoundManager::PlayButtonClick();
}

// These four handlers differ in the responsibility they pass; the priority counts from 0 to 2, as
// the toggle columns do in Refresh.
void StaffInfoPopup::OnDrinksResponsibilityChanged(int priority) {
  ChangeResponsibility(ResponsibilityEnum::Drinks, priority);
}
void StaffInfoPopup::OnCleaningResponsibilityChanged(int priority) {
  ChangeResponsibility(ResponsibilityEnum::Cleaning, priority);
}
void StaffInfoPopup::OnFoodResponsibilityChanged(int priority) {
  ChangeResponsibility(ResponsibilityEnum::Food, priority);
}
void StaffInfoPopup::OnRoomCleanResponsibilityChanged(int priority) {
  ChangeResponsibility(ResponsibilityEnum::CleanRoom, priority);
}

void StaffInfoPopup::OnFloorToServeChanged() {
  engine::Dropdown* dropdown = floorToServeDropdown.get();
  StaffModel* model = StaffModel::I();
  StaffInfo* record = model ? model->GetStaffInfo(staffInfo.Id) : nullptr;
  if (!dropdown || !record) return;
  // The dropdown index is stored unchanged, in the numbering that InitFloorToServeDropdown builds:
  // 0 for all floors, 1 for floor 0.
  record->FloorToServe = static_cast<FloorToServeEnum>(dropdown->value());
  // No update event is raised here, so the copy is written by hand; otherwise rebuilding the
  // dropdown would bring back the old choice.
  staffInfo.FloorToServe = record->FloorToServe;
}

void StaffInfoPopup::ChangeSalary(int amount) {
  StaffModel* model = StaffModel::I();
  if (!model) return;
  model->ChangeSalary(staffInfo.Id, amount);
  // The salary is read back from the roster instead of adding the amount to the copy, so the label
  // shows what the model settled on.
  if (const StaffInfo* record = model->GetStaffInfo(staffInfo.Id)) staffInfo = *record;
  Refresh();
  SoundManager::PlayButtonClick();
}

void StaffInfoPopup::RefreshPoints() {
  StaffModel* model = StaffModel::I();
  StaffInfo* record = model ? model->GetStaffInfo(staffInfo.Id) : nullptr;
  if (!record) return;
  for (Stat& stat : record->Stats) {
    // One point of the carrying stat is held back, so a reset employee who had one can still carry
    // drinks.
    const int keep = stat.Type == StatType::NumberOfDrinksToCarry ? 1 : 0;
    // Moves points without changing their sum: 3 in carrying, 2 in tips and 1 free become 1, 0 and
    // 5. A stat at or below its kept amount is skipped, so it cannot cost a free point.
    if (stat.Points > keep) {
      record->FreePoints += stat.Points - keep;
      stat.Points = keep;
    }
  }
  // The record was changed without an event, so the popup copies it and redraws its rows itself.
  staffInfo = *record;
  Refresh();
  SoundManager::PlayButtonClick();
}

int StaffInfoPopup::RemainingSalary(const StaffInfo& info) {
  const TimeModel* clock = TimeModel::I();
  const float remaining =
      clock ? clock->TimeRemainingInThisWeek() : static_cast<float>(TimeModel::WeekDuration());
  // The share is the part of the week worked so far. With a week of 100, hired at 20 and with 50
  // remaining, it is 1 - 70 / 100 = 0.3, so a salary of 200 gives 60. Without a clock the whole
  // week counts as remaining, which leaves nothing to pay.
  const float share = 1.0f - (info.TimeOfWeekPassedBeforeEmployment + remaining) /
                                 static_cast<float>(TimeModel::WeekDuration());
  // Never below nothing: a dismissal does not pay the player.
  return std::max(0, engine::Mathf::RoundToInt(share * static_cast<float>(info.Salary)));
}

void StaffInfoPopup::OnDismissClick() {
  PopupOpener* opener = PopupOpener::I;
  if (!opener) return;
  // Computed once, so the sum named in the question is the sum charged, even if game time moves on
  // before the answer.
  const int amount = RemainingSalary(staffInfo);
  auto* confirmation = dynamic_cast<AreYouSurePopup*>(opener->OpenPopup(PopupTemplates::AreYouSurePopup()));
  if (confirmation) {
    const int id = staffInfo.Id;
    engine::Handle<StaffInfoPopup> self(this);
    confirmation->Setup(TextFormat::Text("alertPopup_staffFire", amount), [id, amount, self] {
      StaffModel* model = StaffModel::I();
      if (!model) return;
      // Looked up by Id at the moment of the answer, since the roster may have changed meanwhile.
      // An employee who is already gone is not paid for a second time.
      auto it = std::find_if(model->StaffInfos.begin(), model->StaffInfos.end(),
                             [id](const StaffInfo& s) { return s.Id == id; });
      if (it == model->StaffInfos.end()) return;
      if (TavernModel* tavern = TavernModel::I()) tavern->ChangeMoney(-amount, SummaryItem::Salaries);
      model->StaffInfos.erase(it);
      // Raised after the erase, so listeners see the roster without the employee. This popup's own
      // handler then finds no record and keeps its last copy until it is closed below.
      model->OnStaffUpdated();
      if (auto* popup = self.get()) popup->Close();
    });
  }
  SoundManager::PlayButtonClick();
}
