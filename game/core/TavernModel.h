#pragma once

// The saved state of one tavern: placed props, removable objects, bed prices, money, drink price
// increase, thief calendar, name, sandbox flag and band bookings. ChangeMoney is the one way money
// moves; every change is booked in the statistics by reason.
//
// The members that reach other models are defined beside the other cross-model code:
// StartNewDay and ChangeMoney in DayCycle.cpp; PeoplePerMinute and its texts, the musicians' bonuses
// and the buy limits (GetMaximumQuantityForPrefabId, CanBuyMoreProps) in GuestRate.cpp.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/io/Json.h"
#include "engine/math/Random.h"
#include "game/core/AllSavableModels.h"
#include "game/core/MusicianSchedule.h"
#include "game/core/RoomData.h"
#include "game/core/TavernData.h"

// The hotel's catalogue entry (game/core/HotelSettings.h).
struct HotelPropInfo;
class TavernModel;

// IsKitchenPropOwned for several types in a row, each type looked up once. For one pass of a caller:
// props added or removed afterwards are not seen.
class KitchenPropsOwned {
 public:
  explicit KitchenPropsOwned(const TavernModel& tavern) : tavern_(&tavern) {}
  // As tavern.IsKitchenPropOwned(type), errors included.
  bool Has(TavernData::KitchenPropType type);

 private:
  const TavernModel* tavern_;
  // Bits by type: looked up, and owned.
  std::uint32_t asked_ = 0;
  std::uint32_t owned_ = 0;
};

class TavernModel {
 public:
  // Grid occupant ids (see the placement grid).
  static constexpr int FakePropId = 2147483647;
  static constexpr int RemovableObjectId = 2147483646;
  static constexpr int NotAvailableForGroundId = 2147483645;
  static constexpr int TavernNameBoardId = 2147483644;
  static constexpr float PrestigeToGuestsPerMinuteMultiplier = 0.005f;
  static constexpr int KitchenUnlockCoinReward = 800;
  static constexpr int SandboxMoney = 100000;
  static constexpr const char* DefaultTavernName = "Emberhorn";

  // Saved, in this order.
  int HighestPropId = 0;
  std::vector<PropState> PropStates;
  std::vector<PropState> RemovableObjects;
  std::vector<BedPriceData> BedPrices;
  int money = 0;
  int customersServed = 0;
  int DeltaDrinkPrice = 0;
  bool HasSeenOneFullThiefSequence = false;
  int DateIdWhenThiefAppears = 0;
  int NumberOfRemovableObjectsTotal = 0;
  std::string TavernName;
  bool IsSandbox = false;
  std::vector<MusicianSchedule> ScheduledMusicians;

  engine::Event<> PropStateChanged;
  engine::Event<> OnMoneyChanged;
  engine::Event<> OnRemovableObjectRemoved;
  // Raised by the name screen after it sets TavernName.
  engine::Event<> OnTavernNameChanged;

  TavernModel();
  TavernModel(TavernModel&&) noexcept;
  TavernModel& operator=(TavernModel&&) noexcept;
  ~TavernModel();

  // The model of the selected tavern type of the current save root, or nullptr.
  static TavernModel* I();

  // ---- Lifecycle ---------------------------------------------------------------------------------
  // Saves up to this file version give props without colour their catalogue colour and the tavern
  // its default name.
  static constexpr int LastVersionWithoutColorsAndName = 0;

  void Init(bool isFirstTime, bool hasInitialProps, AllSavableModels::TavernType tavernType,
            int latestSaveFileVersion, bool isSandbox);
  void SetInitialState(bool hasInitialProps, AllSavableModels::TavernType tavernType);
  void StartNewDay();

  // ---- Props -------------------------------------------------------------------------------------
  // nullptr when no state has that id. The pointer stays valid until PropStates changes.
  PropState* GetPropState(int id);
  const PropState* GetPropState(int id) const;
  // An id already present is refused: returns false and logs an error.
  bool AddNewPropState(const PropState& state);
  void RemovePropState(int index);
  void ChangePropState(int index, const PropState& newState);
  void FlipProp(int propId);
  // The state must exist; throws otherwise.
  void ChangePropColor(int propId, FurnitureColor newColor);
  void RemoveRemovableObject(int id);
  int GetRemovePrice() const;

  // Counts by catalogue list; the preview prop is left out.
  int TablesOwned() const;
  int BenchesOwned() const;
  int DecorationsOwned() const;
  int LightsOwned() const;
  // The preview prop counts (the research limit on bartenders reads it).
  int BarsOwned() const;
  // The preview prop counts.
  bool IsKitchenPropOwned(KitchenPropType type) const;
  int GetCountForPrefabId(int prefabId) const;
  // -1 for no limit. Research raises the limits of bars and kitchen props.
  int GetMaximumQuantityForPrefabId(int prefabId) const;
  bool CanBuyMoreProps(int prefabId) const;

  // ---- Money -------------------------------------------------------------------------------------
  void ChangeMoney(int value, SummaryItem reason);
  int GetMoney() const { return IsSandbox ? SandboxMoney : money; }

  // ---- Quality and guests ------------------------------------------------------------------------
  int GetQuality() const { return Quality(); }
  int Quality() const { return quality_; }
  float PeoplePerMinuteFromDecoration() const { return peoplePerMinuteFromDecoration_; }
  // Quality / 500 clamped to 0..7.
  int Stage() const;
  float PeoplePerMinute() const;
  std::string PeoplePerMinuteString() const;
  std::string PeoplePerMinuteStringCapped() const;
  // The same texts for a given rate.
  static std::string PeoplePerMinuteStringFor(float peoplePerMinute);
  static std::string PeoplePerMinuteStringCappedFor(float peoplePerMinute);
  float PeoplePerMinuteBonusFromMusicians() const;
  int GetBonusSecondsFromMusicians(int floor) const;

  // ---- Random values -----------------------------------------------------------------------------
  // 0.00 to 0.99 in steps of 0.01.
  float GetRandomValue();
  // min to max - 1.
  int GetRandomInt(int min, int max);
  engine::SystemRandom& RandomGenerator() { return *randomGenerator; }

  // ---- Beds --------------------------------------------------------------------------------------
  float GetChanceForBedToBeOccupied(const RoomData& roomData, const PropState& bedState) const;
  float GetBedCostToRoomRatioScaled(const RoomData& roomData, const HotelPropInfo* bedInfo,
                                    int bedPriceSet) const;
  float GetBedCostToRoomRatio(const RoomData& roomData, const HotelPropInfo* bedInfo, int bedPriceSet) const;

  // -1 for AllFloors, 0..5 for First..Sixth; throws "No level for enum {0}" for any other value.
  static int FloorToServeToLevel(FloorToServeEnum floorToServe);

  // ---- Bands -------------------------------------------------------------------------------------
  void ScheduleBand(int podiumId, BandType bandType);
  // The first of Red, Purple, Green, Gray that no booking of another podium uses. When all four are
  // taken: the colour of ignorePodium's own booking that ends today, else Red.
  MusicianClothesColor GetNextBandColor(int ignorePodium) const;
  static std::vector<MusicianInfo> GetMusiciansForBand(const MusicianSchedule& scheduledBand);
  void RemovedScheduledBand(int podiumId);

  // Rebuilds the id map and both derived values (after PropStates was replaced wholesale).
  void RefreshDerivedState();

  BRIMWOLD_FIELDS(TavernModel, HighestPropId, PropStates, RemovableObjects, BedPrices, money, customersServed,
                  DeltaDrinkPrice, HasSeenOneFullThiefSequence, DateIdWhenThiefAppears,
                  NumberOfRemovableObjectsTotal, TavernName, IsSandbox, ScheduledMusicians)

 private:
  void RebuildIdMap();
  void RecalculateQuality();
  void RecalculatePeoplePerMinuteFromDecoration();
  int CountPrefabIdsIn(const std::vector<int>& prefabIds) const;
  // Range checks of a loaded save.
  void ValidateLoaded();

  std::unordered_map<int, std::size_t> PropStatesDict;  // id -> index in PropStates
  int quality_ = 0;
  float peoplePerMinuteFromDecoration_ = 0;
  std::unique_ptr<engine::SystemRandom> randomGenerator;
};
