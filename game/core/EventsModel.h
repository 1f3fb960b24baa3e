#pragma once

// The party calendar of one tavern: the fixed catalogue of ten parties, the bookings, and today's
// party with the guests still to let in. Sizes, rewards and prices grow with the floors researched
// (PartyData's scaled values).

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/io/Json.h"
#include "game/core/PartyData.h"
#include "game/core/StatsModel.h"
#include "game/core/TavernData.h"

class EventsModel {
 public:
  // A booking stays on the calendar this many days after its date.
  static constexpr int DaysKeptAfterParty = 5;
  // Bookings this close (in days) to a date count as close.
  static constexpr int CloseDays = 2;
  // Saves of this version or older have no usable bookings.
  static constexpr int LastVersionWithoutBookings = 2;

  // ---- Saved -------------------------------------------------------------------------------------
  PartyData OngoingParty;
  // Rebuilt at every start.
  std::vector<PartyData> AvailableParties;
  std::vector<PartyData> ScheduledParties;
  bool HasSpawnedBlacksmithToday = false;
  bool HasSpawnedKingToday = false;
  bool HasSpawnedQueenToday = false;
  bool HasSpawnedWizardToday = false;
  bool HasSpawnedPrinceToday = false;
  int RareCustomersRemainingToday = 0;
  int GoldCustomersRemainingToday = 0;
  int RoyalCustomersRemainingToday = 0;

  // ---- Not saved ---------------------------------------------------------------------------------
  // Raised when the schedule changes.
  engine::Event<> OnEventsUpdated;
  // Raised once when the last guest of today's party was let in, with the reward paid; the interface
  // shows the reward message ("messagePopup_eventBonus") from it.
  engine::Event<int> OnPartyRewardPaid;
  // The template of a day without a party.
  static const PartyData DefaultParty;
  static constexpr const char* RewardMessageTitleKey = "messagePopup_infoTitle";
  static constexpr const char* RewardMessageKey = "messagePopup_eventBonus";

  EventsModel();
  EventsModel(EventsModel&&) noexcept = default;
  EventsModel& operator=(EventsModel&&) noexcept = default;

  // The model of the selected tavern type of the current save root, or nullptr.
  static EventsModel* I();

  // ---- Set-up ------------------------------------------------------------------------------------
  void Init(bool isFirstTime, int latestSaveFileVersion);
  void SetAvailableParties();
  void SetOngoingParty(int dateId);

  // ---- Calendar ----------------------------------------------------------------------------------
  void OnNewDayStart(int currentDateId);
  bool IsEventInProgress() const { return OngoingParty.PartyType != TavernData::PartyType::None; }
  void ScheduleParty(TavernData::PartyType partyType, int dateId);
  void DeleteScheduledParty(int dateId);
  // Throws "No party available for party type {0}".
  const PartyData& GetPartyData(TavernData::PartyType partyType) const;
  // Today's party for today's date id, else the first booking of that date, else nullptr.
  const PartyData* GetPartyDataForDateId(int dateId) const;
  bool IsEventScheduledClose(int dateId) const;
  // The guests of today's party not yet let in.
  int CustomersRemainingToday() const;
  // One party guest of that class was let in. Throws "No rarity for customer type {0}" for a class
  // without a party counter.
  void ReduceCustomerRemaining(StatsModel::CustomerClass customerClass);
  // The title's text key; throws "No name for party type {0}" for None and unknown values.
  static std::string_view GetEventTitleKey(TavernData::PartyType partyType);
  static std::string GetEventTitle(TavernData::PartyType partyType);

  BRIMWOLD_FIELDS(EventsModel, OngoingParty, AvailableParties, ScheduledParties, HasSpawnedBlacksmithToday,
                  HasSpawnedKingToday, HasSpawnedQueenToday, HasSpawnedWizardToday, HasSpawnedPrinceToday,
                  RareCustomersRemainingToday, GoldCustomersRemainingToday, RoyalCustomersRemainingToday)

 private:
  // Range checks of a loaded save.
  void ValidateLoaded();
};
