#pragma once

#include <memory>

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/EventData.h"
#include "game/core/TavernData.h"
#include "game/ui/Popup.h"

namespace engine {
class Button;
class Dropdown;
class Image;
class RectTransform;
class Text;
class Toggle;
}  // namespace engine
class RewardRequest;
class StaffPortrait;

// One skill as pips with its value and, on the employee screen, a button that spends a free point.
class StatRenderer : public engine::Component {
 public:
  engine::Handle<engine::Text> nameLabel;
  std::vector<engine::Handle<engine::Image>> pips;
  engine::Handle<engine::Button> addButton;

  StaffInfo staffInfo;
  StatType statType = StatType::None;
  bool forceDisableAddButton = false;

  void Init(const StaffInfo& info, StatType type, bool forceDisable);
  void Refresh();
  void OnAddClicked();
  // What the row shows for a stat of a record: filled and shown pips, and the label.
  static int FilledPips(const StaffInfo& info, const Stat& stat);
  static int ShownPips(const StaffInfo& info, const Stat& stat);
  static std::string LabelText(const StaffInfo& info, StatType type);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscription staffUpdated_;
};

class StaffInfoPopup;

// A salary button that repeats while held: after 0.5 s every 0.1 s, after eleven repeats every 0.03 s.
// Control makes each step ten times larger.
class SalaryChangeButton : public engine::Component,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler {
 public:
  engine::Handle<StaffInfoPopup> staffInfoPopup;
  int increment = 1;
  bool isPressed = false;
  float timer = 0;
  int counter = 0;

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;

 protected:
  void Update() override;

 private:
  int Step() const;
};

// The employee screen: salary, level-up, skill points, a waitress's priorities, the floor to serve,
// renaming through the card, and firing.
class StaffInfoPopup : public Popup {
 public:
  static constexpr int StatRows = 5;

  engine::Handle<StaffPortrait> staffPortrait;
  engine::Handle<engine::Text> salaryLabel;
  engine::Handle<engine::Button> levelUpButton;
  engine::Handle<engine::Image> levelUpImage;
  engine::Handle<engine::RectTransform> responsibilitiesBlock;
  engine::Handle<engine::Text> moodWarningText;
  engine::Handle<engine::Text> traitsText;
  engine::Handle<engine::RectTransform> floorToServeBlock;
  engine::Handle<engine::Dropdown> floorToServeDropdown;
  // drinks, cleaning, food, room service; toggle i stands for priority i (Low, Medium, High).
  std::array<std::array<engine::Handle<engine::Toggle>, 3>, 4> responsibilityToggles;
  std::array<engine::Handle<StatRenderer>, StatRows> statRows;
  engine::Handle<engine::Text> pointsRemainingLabel;
  engine::Handle<engine::Button> Wahtch;

  StaffInfo staffInfo;
  // Set by the rewarded-video dialog when the video was watched to the end.
  bool IsLeveUp = false;

  void Init(const StaffInfo& info);
  void OnLevelUp();
  void WhatchLeveUp();
  // The level-up video's reward, which the waiting routine takes up.
  void Instance_OnADComplete4() { IsLeveUp = true; }
  void OnDrinksResponsibilityChanged(int priority);
  void OnCleaningResponsibilityChanged(int priority);
  void OnFoodResponsibilityChanged(int priority);
  void OnRoomCleanResponsibilityChanged(int priority);
  void OnFloorToServeChanged();
  void ChangeSalary(int amount);
  void OnDismissClick();
  void RefreshPoints();
  // The amount a dismissal charges now: the salary share of the week worked and not yet paid.
  static int RemainingSalary(const StaffInfo& info);
  bool IsLevelUpAvailable() const;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Refresh();
  void InitFloorToServeDropdown();
  void ChangeResponsibility(ResponsibilityEnum responsibility, int priority);
  engine::Routine WaitForLevelUpVideo();
  engine::Subscription staffUpdated_;
  engine::Subscription languageChanged_;
  engine::RoutineHandle videoWait_;
  // The rewarded video of the level-up; made when first asked for.
  std::shared_ptr<RewardRequest> levelUpVideo_;
  float pulseTime_ = 0;
};
