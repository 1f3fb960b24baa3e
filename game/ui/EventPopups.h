#pragma once

// The party screens: the weekly calendar (one banner per day from today on), the party picker (the
// catalogue's parties; picking one checks what the party needs and books it) and the explanation of
// how parties work.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "game/core/TavernData.h"
#include "game/ui/Popup.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

class EventBannerRenderer;

class WeeklyEventsPopup : public Popup {
 public:
  static constexpr int DaysShown = 7;

  // One per day from today on.
  std::vector<engine::Handle<EventBannerRenderer>> eventBanners;

  // Refreshes now and after every change of the bookings, while the calendar is open.
  void Setup();
  void Refresh();
  void OnEventScheduled(TavernData::PartyType partyType, int dateId);

 protected:
  void OnDestroy() override;

 private:
  engine::Subscription eventsUpdated_;
};

class PickEventPopup : public FullscreenPopup {
 public:
  // The banners the picker has room for; parties beyond them are not offered.
  static constexpr int MaxBanners = 10;

  engine::Handle<engine::RectTransform> eventsParent;
  std::function<void(TavernData::PartyType)> onPartyTypeChosen;

  void Setup(std::function<void(TavernData::PartyType)> onChosen);
  // Books the party through the callback when the tavern meets its needs; otherwise warns.
  void OnEventChosen(TavernData::PartyType partyType);
  // The warning that refuses the party now ("" when it can be booked), in the order of the checks.
  static std::string RefusalText(TavernData::PartyType partyType);
  // "a", "a and b", "a, b and c": the joiners are the same in every language.
  static std::string JoinNames(const std::vector<std::string>& names);
};

class EventsExplainPopup : public Popup {
 public:
  engine::Handle<engine::Text> topLabel;

  void Setup(bool isUnlocked);
};

namespace EventScreens {
const engine::Prefab& WeeklyEventsPopupTemplate();
const engine::Prefab& PickEventPopupTemplate();
const engine::Prefab& EventsExplainPopupTemplate();
}  // namespace EventScreens
