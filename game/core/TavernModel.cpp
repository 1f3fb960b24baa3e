/*
 * Keeps the tavern's saved state: placed props, removable objects, bed prices and band bookings,
 * with the numbers computed from them. Init fills or repairs the saved lists and must run before
 * lookups by id, since it builds the map from id to position in PropStates. Code that edits
 * PropStates directly has to refresh that map and the cached quality and decoration totals, as the
 * add and remove methods do. The remaining methods answer questions from these lists and from the
 * VisualSettings catalogue, or change bookings and single props.
 */
#include "game/core/TavernModel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/io/Format.h"
#include "engine/io/LoadRepairs.h"
#include "game/core/GameServices.h"
#include "game/core/HotelSettings.h"
#include "game/core/TimeModel.h"
#include "game/core/VisualSettings.h"

namespace {

// Storeys count from 0, so the valid levels are 0 to 5, matching FloorToServeToLevel, where Sixth
// gives 5.
constexpr int kHighestStorey = 5;
// Without a clock the day counts as 0, so bookings can still be made.
int TodayDateId() {
  const TimeModel* clock = TimeModel::I();
  return clock ? clock->CurrentDateId : 0;
}

PropState MakeState(int id, int prefabId, PropType type, int x, int y, int width, int height, int rotation) {
  PropState state;
  state.Id = id;
  state.PrefabId = prefabId;
  state.PropType = type;
  state.X = x;
  state.Y = y;
  state.Level = 0;
  state.Width = width;
  state.Height = height;
  state.Rotation = rotation;
  state.IsFlipped = false;
  state.Color = FurnitureColor::None;
  return state;
}

}  // namespace

// The fixed seed only gives the generator a valid object; Init replaces it with a randomly seeded
// one.
TavernModel::TavernModel() : randomGenerator(std::make_unique<engine::SystemRandom>(0)) {}
TavernModel::TavernModel(TavernModel&&) noexcept = default;
TavernModel& TavernModel::operator=(TavernModel&&) noexcept = default;
TavernModel::~TavernModel() = default;

// Null until the set of savable models exists, so early callers must check.
TavernModel* TavernModel::I() {
  return AllSavableModels::I ? AllSavableModels::I->TavernModel() : nullptr;
}

// ---- Lifecycle -------------------------------------------------------------------------------------

void TavernModel::Init(bool isFirstTime, bool hasInitialProps, AllSavableModels::TavernType tavernType,
                       int latestSaveFileVersion, bool isSandbox) {
  // The starting props go in first, so they pass through the same catalogue filter as loaded ones.
  if (isFirstTime) SetInitialState(hasInitialProps, tavernType);

  const VisualSettings& catalogue = *VisualSettings::I();
  // Props whose prefab the catalogue does not list are dropped. When the catalogue gives no list
  // at all, nothing is removed, since an absent list would otherwise empty the tavern.
  if (auto ids = catalogue.GetAllPrefabIds(false)) {
    const std::unordered_set<int> known(ids->begin(), ids->end());
    std::erase_if(PropStates, [&known](const PropState& state) { return !known.contains(state.PrefabId); });
  }
  // Repairs run before the id map is built, because dropping records shifts positions in
  // PropStates.
  if (!isFirstTime) ValidateLoaded();

  // Saves up to this version carry neither colours nor a name. Props without a colour take the
  // catalogue default if it has one, and the name is set to the default.
  if (latestSaveFileVersion <= LastVersionWithoutColorsAndName) {
    for (auto& state : PropStates) {
      if (state.Color != FurnitureColor::None) continue;
      const FurnitureColor defaultColor = catalogue.GetPropInfo(state.PrefabId).DefaultColor;
      if (defaultColor != FurnitureColor::None) state.Color = defaultColor;
    }
    TavernName = DefaultTavernName;
  }

  randomGenerator = std::make_unique<engine::SystemRandom>(GameServices::Random().Range(0, 1000));
  // Must follow the last direct edit of PropStates; the map and totals would otherwise describe
  // the list as it was before filtering and repair.
  RefreshDerivedState();
  IsSandbox = isSandbox;
}

void TavernModel::SetInitialState(bool hasInitialProps, AllSavableModels::TavernType /*tavernType*/) {
  if (hasInitialProps) {
    PropStates.push_back(MakeState(1, 0, PropType::Seat, -1, -10, 3, 1, 0));
    PropStates.push_back(MakeState(2, 1, PropType::Table, -1, -9, 3, 2, 0));
    PropStates.push_back(MakeState(3, 0, PropType::Seat, -1, -7, 3, 1, 0));
    PropStates.push_back(MakeState(4, 25, PropType::Bar, 4, -12, 4, 11, 0));
    PropStates.push_back(MakeState(5, 21, PropType::Light, -5, -1, 2, 1, 180));
    // One cell left of where it overlapped the bar's first cell: an overlap marks the grid invalid, and
    // no prop could be bought or moved in a new tavern.
    PropStates.push_back(MakeState(6, 21, PropType::Light, 2, -12, 2, 1, 0));
  }
  // The next free id, not the highest one in use: six starting props give 7, and an empty tavern
  // gives 1.
  HighestPropId = static_cast<int>(PropStates.size()) + 1;
  money = 1000;
  customersServed = 0;
  // The thief's day is drawn relative to the starting date, so it lies at least 12 days in.
  DateIdWhenThiefAppears = TimeModel::StartingDateId() + GameServices::Random().Range(12, 15);
  TavernName = DefaultTavernName;
}

void TavernModel::ValidateLoaded() {
  engine::LoadRepairs repairs("The tavern of the save");
  std::unordered_set<int> seen;
  repairs.DropIf(PropStates, [&seen](const PropState& state) {
    // The id is recorded last, after the other tests have passed. A record dropped for a bad type
    // or level thus does not claim its id, and a valid record with the same id later in the list
    // survives. Of two valid records with one id, the first stays.
    return !engine::IsValidEnum(state.PropType) || state.Level < 0 || state.Level > kHighestStorey ||
           !seen.insert(state.Id).second;
  });
  for (auto& state : PropStates) {
    repairs.Correct(state.Color, FurnitureColor::None);
    // WorldWidth and WorldHeight swap sides only at exactly 90 or 270, so an angle such as 450
    // would be treated as unturned. It is reset to 0 instead of rounded.
    if (state.Rotation != 0 && state.Rotation != 90 && state.Rotation != 180 && state.Rotation != 270) {
      state.Rotation = 0;
      repairs.Corrected();
    }
    // Each prop must cover at least one cell. Only the side that is too small changes: 0 by 3
    // becomes 1 by 3.
    if (state.Width < 1 || state.Height < 1) {
      state.Width = std::max(state.Width, 1);
      state.Height = std::max(state.Height, 1);
      repairs.Corrected();
    }
  }

  // Ids handed out later must not collide with the loaded ones.
  int highestUsed = 0;
  for (const auto& state : PropStates) {
    // The preview's id is reserved and does not come from the counter, so it must not push the
    // counter up.
    if (state.Id != FakePropId) highestUsed = std::max(highestUsed, state.Id);
  }
  // With a highest loaded id of 12, a counter of 12 or less becomes 13. A larger counter is kept.
  if (HighestPropId <= highestUsed) {
    HighestPropId = highestUsed + 1;
    repairs.Corrected();
  }
  // The removal price counts down from this total; below the count it would pay the player.
  const int removables = static_cast<int>(RemovableObjects.size());
  // The upper bound is never below the current value, so this can only raise the total. With 3
  // objects left and a saved total of 1, the total becomes 3 and the next removal costs 100.
  repairs.Clamp(NumberOfRemovableObjectsTotal, removables,
                std::max(NumberOfRemovableObjectsTotal, removables));
  // Negative values become 0; positive ones pass unchanged, for the same reason as above.
  repairs.Clamp(DeltaDrinkPrice, 0, std::max(DeltaDrinkPrice, 0));
  // A booking needs a real band and a known colour. None is a valid enum value, so it has its own
  // test.
  repairs.DropIf(ScheduledMusicians, [](const MusicianSchedule& booking) {
    return booking.BandType == BandType::None || !engine::IsValidEnum(booking.BandType) ||
           !engine::IsValidEnum(booking.Color);
  });
  repairs.Report();
}

// ---- Props -----------------------------------------------------------------------------------------

void TavernModel::RebuildIdMap() {
  // The map stores positions rather than pointers, because growing the vector can move its
  // elements. If two records share an id, emplace keeps the first.
  PropStatesDict.clear();
  PropStatesDict.reserve(PropStates.size());
  for (std::size_t i = 0; i < PropStates.size(); ++i)
    PropStatesDict.emplace(PropStates[i].Id, i);
}

// Sums the catalogue quality over the placed props. The preview is left out, so the rating does
// not rise before a purchase, and a prefab missing from the catalogue adds nothing.
void TavernModel::RecalculateQuality() {
  const VisualSettings& catalogue = *VisualSettings::I();
  int quality = 0;
  for (const auto& state : PropStates) {
    if (state.Id == FakePropId) continue;
    if (const auto* info = catalogue.FindPropInfo(state.PrefabId)) quality += info->Quality;
  }
  quality_ = quality;
}

void TavernModel::RecalculatePeoplePerMinuteFromDecoration() {
  const VisualSettings& catalogue = *VisualSettings::I();
  float total = 0;
  for (const auto& state : PropStates) {
    if (state.PropType != PropType::Decoration) continue;
    if (const auto* info = catalogue.FindPropInfo(state.PrefabId)) {
      // The catalogue holds tenths, so a NumberOfPeople of 7 adds 0.7 people per minute. The cast
      // keeps the fraction that integer division would lose.
      total += static_cast<float>(info->NumberOfPeople) / 10.0f;
    }
  }
  peoplePerMinuteFromDecoration_ = total;
}

void TavernModel::RefreshDerivedState() {
  RebuildIdMap();
  RecalculateQuality();
  RecalculatePeoplePerMinuteFromDecoration();
}

// The pointer refers into PropStates, so it must not be held across an add or a removal.
PropState* TavernModel::GetPropState(int id) {
  auto it = PropStatesDict.find(id);
  return it == PropStatesDict.end() ? nullptr : &PropStates[it->second];
}

const PropState* TavernModel::GetPropState(int id) const {
  auto it = PropStatesDict.find(id);
  return it == PropStatesDict.end() ? nullptr : &PropStates[it->second];
}

// Rejects an id already in the map and leaves the list untouched. Success does not invoke
// PropStateChanged: PlaceNewProp does so itself after charging, and PlaceFakeProp stays silent.
bool TavernModel::AddNewPropState(const PropState& state) {
  if (PropStatesDict.contains(state.Id)) {
    engine::Log::Error(engine::Format("A prop with id {0} is already placed", state.Id));
    return false;
  }
  PropStates.push_back(state);
  // The new record is last, so its position is size minus one, and no other entry has to change.
  PropStatesDict.emplace(state.Id, PropStates.size() - 1);
  RecalculateQuality();
  RecalculatePeoplePerMinuteFromDecoration();
  return true;
}

// Takes a position in PropStates, not a prop id, and throws when it is out of range.
void TavernModel::RemovePropState(int index) {
  if (index < 0 || index >= static_cast<int>(PropStates.size())) {
    throw std::out_of_range(engine::Format("No prop at index {0}", index));
  }
  PropStates.erase(PropStates.begin() + index);
  // Erasing shifts later records down by one: after removing position 1 of 3, the prop at 2 sits
  // at 1. The whole map is therefore rebuilt before listeners run.
  RefreshDerivedState();
  PropStateChanged.Invoke();
}

// Replaces the whole record at a position, not at an id. Unlike RemovePropState, it does not
// invoke PropStateChanged.
void TavernModel::ChangePropState(int index, const PropState& newState) {
  if (index < 0 || index >= static_cast<int>(PropStates.size())) {
    throw std::out_of_range(engine::Format("No prop at index {0}", index));
  }
  PropStates[static_cast<std::size_t>(index)] = newState;
  PropStatesDict[newState.Id] = static_cast<std::size_t>(index);
  RecalculateQuality();
}

void TavernModel::FlipProp(int propId) {
  for (auto& state : PropStates) {
    if (state.Id == propId) {
      state.IsFlipped = !state.IsFlipped;
      break;
    }
  }
  // Listeners are called even when no prop has this id.
  PropStateChanged.Invoke();
}

void TavernModel::ChangePropColor(int propId, FurnitureColor newColor) {
  PropState* state = GetPropState(propId);
  // An unknown id is an error here, while FlipProp ignores one. No event follows the colour
  // change.
  if (!state) throw std::runtime_error(engine::Format("No prop with id {0}", propId));
  state->Color = newColor;
}

void TavernModel::RemoveRemovableObject(int id) {
  auto it = std::find_if(RemovableObjects.begin(), RemovableObjects.end(),
                         [id](const PropState& state) { return state.Id == id; });
  if (it != RemovableObjects.end()) RemovableObjects.erase(it);
  // Both events fire even when the id was not found. The total stays as it was, which is what
  // makes the next removal dearer.
  OnRemovableObjectRemoved.Invoke();
  PropStateChanged.Invoke();
}

int TavernModel::GetRemovePrice() const {
  // Each object already removed adds 100: with a total of 5, the first removal costs 100, and with
  // 3 left it costs (5 - 3) * 100 + 100 = 300.
  return (NumberOfRemovableObjectsTotal - static_cast<int>(RemovableObjects.size())) * 100 + 100;
}

// Counts placed props, not distinct prefabs, so two tables of one kind count as 2. The preview is
// not owned and is skipped.
int TavernModel::CountPrefabIdsIn(const std::vector<int>& prefabIds) const {
  int count = 0;
  for (const auto& state : PropStates) {
    if (state.Id == FakePropId) continue;
    if (std::find(prefabIds.begin(), prefabIds.end(), state.PrefabId) != prefabIds.end()) ++count;
  }
  return count;
}

namespace {
std::vector<int> IdsOf(const std::vector<VisualSettings::PropInfo>& list) {
  std::vector<int> ids;
  ids.reserve(list.size());
  for (const auto& info : list)
    ids.push_back(info.PrefabId);
  return ids;
}
}  // namespace

int TavernModel::TablesOwned() const {
  return CountPrefabIdsIn(IdsOf(VisualSettings::I()->TablePropInfos));
}

int TavernModel::BenchesOwned() const {
  return CountPrefabIdsIn(IdsOf(VisualSettings::I()->SittingPropInfos));
}

int TavernModel::DecorationsOwned() const {
  return CountPrefabIdsIn(IdsOf(VisualSettings::I()->DecorationPropInfos));
}

int TavernModel::LightsOwned() const {
  return CountPrefabIdsIn(IdsOf(VisualSettings::I()->LightPropInfos));
}

int TavernModel::BarsOwned() const {
  // Bars are recognised by their type, so this count needs no catalogue list.
  return static_cast<int>(std::count_if(PropStates.begin(), PropStates.end(),
                                        [](const PropState& s) { return s.PropType == PropType::Bar; }));
}

bool TavernModel::IsKitchenPropOwned(KitchenPropType type) const {
  const int prefabId = VisualSettings::I()->GetKitchenPropInfo(type).PrefabId;
  return std::any_of(PropStates.begin(), PropStates.end(),
                     [prefabId](const PropState& s) { return s.PrefabId == prefabId; });
}

bool KitchenPropsOwned::Has(KitchenPropType type) {
  // Two bit masks remember the answers: asked_ marks the types already looked up and owned_ those
  // found. Oven, with value 3, uses bit 8. An answer is kept once given, so a prop bought
  // afterwards does not show in the same object.
  const auto t = static_cast<unsigned>(type);
  // Shifting a 32-bit value by 32 or more is undefined, so such types bypass the masks and scan
  // the props each time.
  if (t >= 32) return tavern_->IsKitchenPropOwned(type);
  const std::uint32_t bit = 1u << t;
  if (!(asked_ & bit)) {
    if (tavern_->IsKitchenPropOwned(type)) owned_ |= bit;
    asked_ |= bit;
  }
  return owned_ & bit;
}

int TavernModel::GetCountForPrefabId(int prefabId) const {
  return static_cast<int>(std::count_if(PropStates.begin(), PropStates.end(), [prefabId](const PropState& s) {
    return s.Id != FakePropId && s.PrefabId == prefabId;
  }));
}

// ---- Quality and guests ----------------------------------------------------------------------------

int TavernModel::Stage() const {
  // One stage per 500 quality, held between 0 and 7: 1250 gives 2, and 3500 or more gives 7.
  return std::clamp(quality_ / 500, 0, 7);
}

// ---- Random values ---------------------------------------------------------------------------------

float TavernModel::GetRandomValue() {
  // Works in whole hundredths, so a drawn 37 gives 0.37.
  return static_cast<float>(randomGenerator->Next(0, 100)) / 100.0f;
}

int TavernModel::GetRandomInt(int min, int max) {
  return randomGenerator->Next(min, max);
}

// ---- Beds ------------------------------------------------------------------------------------------

float TavernModel::GetChanceForBedToBeOccupied(const RoomData& roomData, const PropState& bedState) const {
  // A bed without an entry in BedPrices counts as priced at 0.
  int price = 0;
  for (const auto& entry : BedPrices) {
    if (entry.BedId == bedState.Id) {
      price = entry.Price;
      break;
    }
  }
  const HotelSettings* hotel = HotelSettings::I();
  const HotelPropInfo* bedInfo = hotel ? hotel->FindHotelPropInfo(bedState.PrefabId) : nullptr;
  const float ratio = GetBedCostToRoomRatioScaled(roomData, bedInfo, price);
  // A room without value and a price of 0 has no ratio: such a bed is never rented.
  if (std::isnan(ratio)) return 0.0f;
  // A price of at most 5 percent of the room's value fills the bed for certain, and one above 25
  // percent never does. NaN has to be caught before this, since it fails both comparisons and
  // would reach the curve.
  if (ratio <= 0.05f) return 1.0f;
  if (ratio > 0.25f) return 0.0f;
  const float curve = hotel ? hotel->PercentOfCostToRoiDay().Evaluate(ratio) : 0.0f;
  // The chance falls as price or curve value grows: a ratio of 0.1 with a curve value of 20 gives
  // 1 / 2 = 0.5.
  return 1.0f / (ratio * curve);
}

float TavernModel::GetBedCostToRoomRatioScaled(const RoomData& roomData, const HotelPropInfo* bedInfo,
                                               int bedPriceSet) const {
  return GetBedCostToRoomRatio(roomData, bedInfo, bedPriceSet) *
         HotelSettings::GetCostMultiplierBasedOnNumberOfBeds(roomData.NumberOfBeds);
}

// Divides the bed's price by a room value made of the prices of the props inside plus a bonus,
// capped by stars. Three stars with props worth 2000 give 2300, so a price of 230 has ratio 0.1;
// props worth 3000 give 3300, capped to 2700.
float TavernModel::GetBedCostToRoomRatio(const RoomData& roomData, const HotelPropInfo* /*bedInfo*/,
                                         int bedPriceSet) const {
  const VisualSettings& catalogue = *VisualSettings::I();
  int sum = 0;
  for (const auto& prop : roomData.PropsInside) {
    if (const auto* info = catalogue.FindPropInfo(prop.PrefabId)) sum += info->Price;
  }
  int base = 500;
  int cap = 0;
  switch (roomData.NumberOfStars()) {
    case 5:
      base = sum + 400;
      cap = 10000;
      break;
    case 4:
      base = sum + 400;
      cap = 6500;
      break;
    case 3:
      base = sum + 300;
      cap = 2700;
      break;
    case 2:
      base = sum + 300;
      cap = 1750;
      break;
    case 1:
      base = sum + 200;
      cap = 1100;
      break;
    default:
      // The cap of 0 beats the base, so a room outside one to five stars has value 0. A positive
      // price then divides to infinity, which is above the 0.25 limit, and a price of 0 gives NaN.
      base = 500;
      cap = 0;
      break;
  }
  const int value = std::clamp(base, 0, cap);
  return static_cast<float>(bedPriceSet) / static_cast<float>(value);
}

// Enum values are one above the level: First gives 0 and Sixth gives 5. AllFloors gives -1, which
// is no real level, so callers must test for it before comparing levels.
int TavernModel::FloorToServeToLevel(FloorToServeEnum floorToServe) {
  const int value = static_cast<int>(floorToServe);
  if (floorToServe == FloorToServeEnum::AllFloors) return -1;
  if (value >= static_cast<int>(FloorToServeEnum::First) &&
      value <= static_cast<int>(FloorToServeEnum::Sixth)) {
    return value - 1;
  }
  throw std::runtime_error(engine::Format("No level for enum {0}", engine::EnumName(floorToServe)));
}

// ---- Bands -----------------------------------------------------------------------------------------

void TavernModel::ScheduleBand(int podiumId, BandType bandType) {
  const int today = TodayDateId();
  // Bookings that have not begun are simply dropped. On day 10 that covers a start on day 11, but
  // not one on day 10.
  std::erase_if(ScheduledMusicians, [podiumId, today](const MusicianSchedule& booking) {
    return booking.PodiumId == podiumId && today < booking.StartDate;
  });
  // What remains for this podium has already started, so it is only marked for deletion and the
  // band is not cut off at once.
  for (auto& booking : ScheduledMusicians) {
    if (booking.PodiumId == podiumId) booking.ShouldBeDeleted = true;
  }
  // Choosing None cancels: the steps above have run and no new booking follows.
  if (bandType == BandType::None) return;
  MusicianSchedule booking;
  booking.PodiumId = podiumId;
  booking.BandType = bandType;
  // The colour is chosen before the booking joins the list, and after the old one was marked,
  // since GetNextBandColor looks for that mark.
  booking.Color = GetNextBandColor(podiumId);
  booking.StartDate = today + 1;
  booking.ShouldBeDeleted = false;
  ScheduledMusicians.push_back(booking);
}

// Gives the first colour in the fixed order that no other podium's booking uses. This podium's own
// bookings do not block a colour, so its new band may wear the old one's.
MusicianClothesColor TavernModel::GetNextBandColor(int ignorePodium) const {
  static constexpr MusicianClothesColor kOrder[] = {MusicianClothesColor::Red, MusicianClothesColor::Purple,
                                                    MusicianClothesColor::Green, MusicianClothesColor::Gray};
  for (auto color : kOrder) {
    const bool used = std::any_of(
        ScheduledMusicians.begin(), ScheduledMusicians.end(),
        [&](const MusicianSchedule& b) { return b.PodiumId != ignorePodium && b.Color == color; });
    if (!used) return color;
  }
  // Four other podiums' bookings can hold every colour for the day after a band was replaced.
  for (const auto& booking : ScheduledMusicians) {
    // With all four colours taken elsewhere, the new band inherits the colour of the band it
    // replaces.
    if (booking.PodiumId == ignorePodium && booking.ShouldBeDeleted) return booking.Color;
  }
  // Reached when every colour is taken and this podium has no outgoing band; the colour is then
  // shared.
  return MusicianClothesColor::Red;
}

std::vector<MusicianInfo> TavernModel::GetMusiciansForBand(const MusicianSchedule& scheduledBand) {
  static constexpr MusicianType kTypes[] = {MusicianType::Lute, MusicianType::Recorder, MusicianType::Violin,
                                            MusicianType::Drum};
  // A band type without a row in kBands yields an empty list rather than an error.
  const BandRow* band = engine::EnumRow(kBands, scheduledBand.BandType);
  const int members = band ? band->members : 0;
  std::vector<MusicianInfo> musicians;
  for (int k = 0; k < members; ++k) {
    // Ids are the podium id times ten plus the place in the band, so podium 7 gets 70, 71 and so
    // on. They stay distinct between podiums for up to ten members, but kTypes has four entries,
    // so a row in kBands must not ask for more than four.
    musicians.emplace_back(scheduledBand.PodiumId * 10 + k, kTypes[k], scheduledBand.Color);
  }
  return musicians;
}

void TavernModel::RemovedScheduledBand(int podiumId) {
  // Removes every booking of the podium, whether it is running, marked or still to come.
  std::erase_if(ScheduledMusicians, [podiumId](const MusicianSchedule& b) { return b.PodiumId == podiumId; });
}
