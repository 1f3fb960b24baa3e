#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "game/core/TavernData.h"
#include "game/ui/Popup.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
class GuardPortrait;

// The guard hire screen: the day's candidates, each with one piece of level-1 equipment, the same
// all day long. Hiring is free.
class HireGuardPopup : public Popup {
 public:
  // One of each per candidate slot.
  std::vector<engine::Handle<GuardPortrait>> portraits;
  std::vector<engine::Handle<engine::Image>> helmets;
  std::vector<engine::Handle<engine::Image>> armors;
  std::vector<engine::Handle<engine::Image>> weapons;
  std::vector<engine::Handle<engine::Text>> salaryLabels;
  std::vector<engine::Handle<engine::Button>> hireButtons;
  TavernData::StaffType type = TavernData::StaffType::Guard;
  engine::Handle<engine::Component> tavernController;
  std::vector<TavernData::GuardInfo> generatedInfos;

  void Init(TavernData::StaffType staffType, engine::Component* controller);
  void Refresh();
  void HirePerson(int id);

  // The day's candidates for this many slots (fewer when there are fewer names), as Refresh makes them.
  static std::vector<TavernData::GuardInfo> GenerateCandidates(int slots, TavernData::StaffType staffType);
};
