#pragma once

#include <array>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/core/TavernData.h"
#include "game/staff/IStaffScene.h"
#include "game/ui/Popup.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine
class StaffDockSearch;
class StaffPortrait;
class StatRenderer;

// The hire screen: the day's four candidates of one staff type. A hire closes the screen; a slot hired
// today stays dimmed until the next day.
class HirePopup : public Popup {
 public:
  static constexpr int Slots = 4;
  static constexpr int StatRowsPerSlot = 5;

  std::array<engine::Handle<engine::CanvasGroup>, Slots> slotGroups;
  std::array<engine::Handle<StaffPortrait>, Slots> portraits;
  std::array<engine::Handle<engine::Text>, Slots> salaryLabels;
  std::array<engine::Handle<engine::Text>, Slots> traitsLabels;
  std::array<std::array<engine::Handle<StatRenderer>, StatRowsPerSlot>, Slots> statRows;
  std::array<engine::Handle<engine::Button>, Slots> hireButtons;

  StaffType staffType = StaffType::Bartender;
  StaffSceneRef tavernController;
  // Where a hire looks for a free work place: the scene's dock searches unless a test puts its own.
  StaffDockSearch* dockSearch = nullptr;
  std::vector<StaffInfo> candidates;
  // A gold reward candidate of that type sits in slot 0.
  bool Waitress = false;
  bool Chef = false;
  bool Bartender = false;

  void Init(StaffType type, IStaffScene* controller);
  // The variant of the rewarded videos: slot 0 holds a gold candidate of level 9.
  void Inits(StaffType type, IStaffScene* controller);
  void OnRefreshClick();
  void HirePerson(int id);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Fill(bool isReward);
  bool* RewardFlag(StaffType type);
  bool isReward_ = false;
  engine::Subscription languageChanged_;
  engine::Subscription hireFailed_;
};
