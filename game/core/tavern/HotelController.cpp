/*
 * Finds the closed rooms that hold beds, records what stands in them and books what the guests
 * pay. A scan rebuilds the tile grid without room numbers, fills outwards from beds to number the
 * tiles of each closed area, and then sorts the props into rooms by the number on the tile beneath
 * them. The rooms are kept in TemporaryModel::AllRoomData, where a room's number is also its
 * index. The same scan renews the bed prices and the list of beds outside rooms, so all these
 * results belong together and go stale together when walls or props change.
 */
#include "game/core/tavern/HotelController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/building/WallEditorController.h"
#include "game/characters/CustomerController.h"
#include "game/core/Economy.h"
#include "game/core/HotelSettings.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/UtilExtensionMethods.h"
#include "game/core/VisualSettings.h"
#include "game/core/tavern/TavernController.h"
#include "game/ui/UiController.h"

using engine::Vec3;

namespace {

constexpr float kTileSize = 4.0f;
// Tile centres and wall positions are computed floats, so they are matched within this distance
// and not by equality.
constexpr float kTolerance = StructureModel::MatchDistance;
constexpr int kFloors = TechTreeModel::MaxPossibleLevel + 1;

}  // namespace

// The grid exists from here on with every tile at -1, so AllTileData can be read before the first
// Scan. tavernController_ must be set first, because the grid is measured through it.
HotelController::HotelController(TavernController& tavernController) : tavernController_(&tavernController) {
  InitAllTileData();
}

HotelController::~HotelController() = default;

// Without a wall editor all four limits are 0. The grid is then 0 by 0 too, so FindTile refuses
// every position before it uses them.
float HotelController::MinX() const {
  const WallEditorController* editor = tavernController_->wallEditor.get();
  return editor ? editor->MinX : 0.0f;
}
float HotelController::MaxX() const {
  const WallEditorController* editor = tavernController_->wallEditor.get();
  return editor ? editor->MaxX : 0.0f;
}
float HotelController::MinZ() const {
  const WallEditorController* editor = tavernController_->wallEditor.get();
  return editor ? editor->MinZ : 0.0f;
}
float HotelController::MaxZ() const {
  const WallEditorController* editor = tavernController_->wallEditor.get();
  return editor ? editor->MaxZ : 0.0f;
}

void HotelController::Tick() {
  // Outside hotel mode the list of markers in use is empty once they are hidden, so this costs
  // next to nothing.
  TickRoomMarkers();
}

// The order matters: numbers left from an earlier scan would make FindDistinctRooms skip beds as
// already housed, and FillRoomData can place props only through the new numbers.
void HotelController::Scan() {
  InitAllTileData();
  FindDistinctRooms();
  FillRoomData();
}

void HotelController::OnEnterHotelMode() {
  isInHotelMode = true;
  // The markers are built from AllRoomData, so the scan has to come first.
  Scan();
  ShowRoomMarkers();
}

void HotelController::OnExitHotelMode() {
  isInHotelMode = false;
  HideRoomMarkers();
}

void HotelController::InitAllTileData() {
  // Room numbers on the tiles are indexes into this list, so both are emptied together.
  if (TemporaryModel* temporary = TemporaryModel::I()) temporary->AllRoomData.clear();
  const WallEditorController* editor = tavernController_->wallEditor.get();
  gridWidth_ = editor ? std::max(editor->Size.x, 0) : 0;
  gridDepth_ = editor ? std::max(editor->Size.y, 0) : 0;
  const float minX = MinX();
  const float minZ = MinZ();
  allTileData.resize(kFloors);
  for (int level = 0; level < kFloors; ++level) {
    std::vector<TileData>& floor = allTileData[static_cast<std::size_t>(level)];
    floor.clear();
    // x is the outer loop and z the inner one; FindTile computes its index from this layout, so
    // the two must change together.
    for (int j = 0; j < gridWidth_; ++j) {
      for (int k = 0; k < gridDepth_; ++k) {
        floor.push_back(
            TileData{Vec3(minX + kTileSize * static_cast<float>(j), kTileSize * static_cast<float>(level),
                          minZ + kTileSize * static_cast<float>(k)),
                     -1});
      }
    }
  }
}

HotelController::TileData* HotelController::FindTile(int level, const Vec3& position) {
  if (level < 0 || level >= kFloors || gridWidth_ == 0 || gridDepth_ == 0) return nullptr;
  const float fj = std::round((position.x - MinX()) / kTileSize);
  const float fk = std::round((position.z - MinZ()) / kTileSize);
  // The range is tested on the floats because casting an out-of-range float to int is undefined.
  // The negated form also turns away NaN, for which every comparison is false.
  if (!(fj >= 0.0f && fk >= 0.0f && fj < static_cast<float>(gridWidth_) &&
        fk < static_cast<float>(gridDepth_)))
    return nullptr;
  // With a grid 3 wide and 4 deep, the tile at j = 2, k = 1 has index 2 * 4 + 1 = 9.
  const int index = static_cast<int>(fj) * gridDepth_ + static_cast<int>(fk);
  TileData& tile = allTileData[static_cast<std::size_t>(level)][static_cast<std::size_t>(index)];
  // Rounding alone would accept a point up to 2 units away from the centre along x or z, so the
  // stored centre has the last word.
  return StructureModel::AreClose(tile.Position, position, kTolerance) ? &tile : nullptr;
}

HotelController::TileData* HotelController::TileOfProp(const PropState& state) {
  const WallEditorController* editor = tavernController_->wallEditor.get();
  if (!editor) return nullptr;
  const Vec3 tile = editor->FindClosestTile(tavernController_->GetPropWorldPos(state), state.Level);
  return FindTile(state.Level, tile);
}

// Expects a grid fresh from InitAllTileData. Rooms are numbered in the order in which their first
// bed appears in PropStates, so numbers can change from one scan to the next and should not be
// stored.
void HotelController::FindDistinctRooms() {
  TavernModel& tavern = *TavernModel::I();
  const VisualSettings& catalogue = *VisualSettings::I();
  const WallEditorController* editor = tavernController_->wallEditor.get();
  BedsOutsideOfRooms.clear();
  std::vector<BedPriceData> prices;
  int nextRoomNumber = 0;
  for (const PropState& state : tavern.PropStates) {
    if (state.Id == TavernModel::FakePropId) continue;
    const VisualSettings::PropInfo* info = catalogue.FindPropInfo(state.PrefabId);
    if (!info || info->PropType != TavernData::PropType::Bed) continue;

    // A price already set for this bed is kept. The list is built anew from the placed beds, so
    // entries of beds that are gone drop out, and beds outside rooms keep theirs.
    const auto existing = std::find_if(tavern.BedPrices.begin(), tavern.BedPrices.end(),
                                       [&](const BedPriceData& entry) { return entry.BedId == state.Id; });
    if (existing != tavern.BedPrices.end()) {
      prices.push_back(*existing);
    } else {
      // The catalogue is checked at load to give every bed a default price.
      const HotelPropInfo* bed = dynamic_cast<const HotelPropInfo*>(info);
      prices.push_back(BedPriceData{state.Id, bed ? Economy::GetDefaultBedCost(*bed) : 0});
    }

    if (!editor) {
      BedsOutsideOfRooms.push_back(state.Id);
      continue;
    }
    const Vec3 bedTile = editor->FindClosestTile(tavernController_->GetPropWorldPos(state), state.Level);
    const TileData* tile = FindTile(state.Level, bedTile);
    // An earlier bed's fill has already numbered this tile, so a second bed in the same room does
    // not create the room twice.
    if (tile && tile->RoomNumber != -1) continue;
    // On success the fill leaves its result in tilesProcessed, foundDoor and foundWindowCount,
    // which have to be read before the next call resets them.
    if (!tile || !IsInsideRoom(state, bedTile)) {
      BedsOutsideOfRooms.push_back(state.Id);
      continue;
    }

    // The limits start inverted, at plus and minus infinity, so the first tile sets all four.
    float minX = std::numeric_limits<float>::infinity(), maxX = -minX;
    float minZ = minX, maxZ = -minX;
    for (const Vec3& processed : tilesProcessed) {
      // Tiles are numbered only after a fill has succeeded. A fill that escapes leaves them at -1,
      // and another bed in the same open area is then tested by a fill of its own.
      if (TileData* t = FindTile(state.Level, processed)) t->RoomNumber = nextRoomNumber;
      minX = std::min(minX, processed.x);
      maxX = std::max(maxX, processed.x);
      minZ = std::min(minZ, processed.z);
      maxZ = std::max(maxZ, processed.z);
    }
    RoomData room;
    room.RoomNumber = nextRoomNumber;
    room.HasDoor = foundDoor;
    room.NumberOfWindows = foundWindowCount;
    // The middle of the bounding box, not of the tiles: centres from x 0 to 8 and z 0 to 4 give
    // (4, 2) on the plan. In an L-shaped room this point can lie outside the room.
    room.Center =
        Vec3((minX + maxX) * 0.5f, kTileSize * static_cast<float>(state.Level), (minZ + maxZ) * 0.5f);
    // A tile is 4 by 4 units, so 6 tiles give an area of 96. The 16 has to follow kTileSize.
    room.Area = 16 * static_cast<int>(tilesProcessed.size());
    TemporaryModel::I()->AllRoomData.push_back(std::move(room));
    ++nextRoomNumber;
  }
  // Replaced only after the loop, because the old list is searched for each bed until then.
  tavern.BedPrices = std::move(prices);
}

// The answer is true when the fill runs out of tiles without leaving the building area. After
// false, tilesProcessed holds only the part visited so far and does not describe a room.
bool HotelController::IsInsideRoom(const PropState& bedState, const Vec3& bedTile) {
  tilesProcessed.clear();
  foundDoor = false;
  foundWindowCount = 0;
  wallDataArray.clear();
  if (const StructureModel* structure = StructureModel::I()) {
    for (const TavernData::WallData& wall : structure->WallDataList) {
      // Walls of other floors are left out here, which keeps the search made for every step of the
      // fill short.
      if (wall.Level == bedState.Level) wallDataArray.push_back(wall);
    }
  }
  wallDataArrayCounter = static_cast<int>(wallDataArray.size());

  const float minX = MinX(), maxX = MaxX(), minZ = MinZ(), maxZ = MaxZ();
  visited_.assign(static_cast<std::size_t>(gridWidth_ * gridDepth_), 0);
  fillStack_.clear();
  fillStack_.push_back(FillStep{bedTile, bedTile, false});
  // Depth first with an explicit stack, in the order a recursive fill visits: the neighbours are
  // pushed in reverse so that +x comes off first. An edge with a wall piece closes the branch before
  // the visited test, so a door or window is counted once for every step that meets it.
  while (!fillStack_.empty()) {
    // Copied, not referenced: the pushes below may reallocate the stack while the tile is still
    // being read.
    const FillStep step = fillStack_.back();
    fillStack_.pop_back();
    if (step.hasPrevious) {
      // A wall piece stands halfway between two tile centres: tiles at x 4 and x 8 are parted by a
      // piece at x 6.
      const Vec3 middle = (step.tile + step.previous) * 0.5f;
      bool closed = false;
      for (int i = 0; i < wallDataArrayCounter && !closed; ++i) {
        const TavernData::WallData& wall = wallDataArray[static_cast<std::size_t>(i)];
        if (!StructureModel::AreClose(wall.Position, middle, kTolerance)) continue;
        closed = true;
        if (wall.StructureType == TavernData::StructureType::Door) foundDoor = true;
        // A window in an outer wall is met once, from inside. One in a partition with both sides
        // in the same room is met from each side and adds 2.
        if (wall.StructureType == TavernData::StructureType::Window) ++foundWindowCount;
      }
      if (closed) continue;
    }
    const Vec3& t = step.tile;
    // This comes after the wall test, so a wall on the border of the area still closes a room
    // there, and before the index below, which is valid only inside the grid. The 0.1 absorbs
    // rounding errors.
    if (t.z < minZ - 0.1f || t.z > maxZ + 0.1f || t.x < minX - 0.1f || t.x > maxX + 0.1f) return false;
    const int j = static_cast<int>(std::round((t.x - minX) / kTileSize));
    const int k = static_cast<int>(std::round((t.z - minZ) / kTileSize));
    char& seen = visited_[static_cast<std::size_t>(j * gridDepth_ + k)];
    // Each tile pushes its neighbours only on its first visit, so the fill ends after at most four
    // steps per tile plus the first.
    if (seen) continue;
    seen = 1;
    tilesProcessed.push_back(t);
    fillStack_.push_back(FillStep{t + Vec3(0.0f, 0.0f, -kTileSize), t, true});
    fillStack_.push_back(FillStep{t + Vec3(0.0f, 0.0f, kTileSize), t, true});
    fillStack_.push_back(FillStep{t + Vec3(-kTileSize, 0.0f, 0.0f), t, true});
    fillStack_.push_back(FillStep{t + Vec3(kTileSize, 0.0f, 0.0f), t, true});
  }
  return true;
}

void HotelController::FillRoomData() {
  std::vector<RoomData>& rooms = TemporaryModel::I()->AllRoomData;
  if (rooms.empty()) return;
  const VisualSettings& catalogue = *VisualSettings::I();
  for (const PropState& state : TavernModel::I()->PropStates) {
    if (state.Id == TavernModel::FakePropId) continue;
    const TileData* tile = TileOfProp(state);
    if (!tile || tile->RoomNumber < 0 || tile->RoomNumber >= static_cast<int>(rooms.size())) continue;
    RoomData& room = rooms[static_cast<std::size_t>(tile->RoomNumber)];
    // Added before the catalogue lookup, so a prop without a catalogue entry still counts as
    // inside the room.
    room.PropsInside.push_back(state);
    const VisualSettings::PropInfo* info = catalogue.FindPropInfo(state.PrefabId);
    if (!info) continue;
    const auto* hotelInfo = dynamic_cast<const HotelPropInfo*>(info);
    const int stars = hotelInfo ? hotelInfo->Stars : 0;
    using Type = TavernData::PropType;
    switch (info->PropType) {
      case Type::Wardrobe:
        room.HasWardrobe = true;
        // The lowest star rating wins, and 0 is read as not set yet: ratings of 3, 2 and 4 in turn
        // leave 2.
        if (room.MinWardrobeStar == 0 || stars < room.MinWardrobeStar) room.MinWardrobeStar = stars;
        break;
      case Type::Light:
        room.HasLight = true;
        break;
      case Type::Decoration:
      case Type::HotelMisc:
      case Type::Curtain:
        // A fireplace, basin or bedside table of these types raises the decoration count as well
        // as setting its own flag.
        ++room.NumberOfDecorations;
        if (info->PrefabId == VisualSettings::FireplacePrefabId) {
          room.HasFireplace = true;
        } else if (hotelInfo) {
          if (hotelInfo->HotelPropType == HotelPropType::Basin) room.HasBathtub = true;
          if (hotelInfo->HotelPropType == HotelPropType::BedsideTable) room.HasBedsideTable = true;
        }
        break;
      case Type::Bed:
        if (room.MinBedStar == 0 || stars < room.MinBedStar) room.MinBedStar = stars;
        ++room.NumberOfBeds;
        break;
      case Type::Seat:
      case Type::Table:
      case Type::KitchenProp:
      case Type::Bar:
      case Type::ResearchDesk:
        room.HasIllegalProps = true;
        break;
      default:
        if (UtilExtensionMethods::IsStairs(info->PropType)) room.HasIllegalProps = true;
        break;
    }
  }
}

bool HotelController::IsBedInsideAnyProperRoom(int bedId) const {
  // The leading :: picks the free function; without it the name would find this member first.
  return ::IsBedInsideAnyProperRoom(TemporaryModel::I()->AllRoomData, bedId);
}

std::optional<RoomData> HotelController::GetRoomWhichContainsBed(int bedId) const {
  for (const RoomData& room : TemporaryModel::I()->AllRoomData) {
    for (const PropState& prop : room.PropsInside) {
      // The room is returned as a copy, so changing it does not alter AllRoomData.
      if (prop.Id == bedId) return room;
    }
  }
  return std::nullopt;
}

void HotelController::CollectMoneyFromHotel(std::span<CustomerController* const> customers) {
  int sum = 0;
  for (CustomerController* customer : customers) {
    // A guest who gave up its bed (angry at a mess, or its bed changed) pays nothing.
    if (!customer || !customer->Bed || !customer->IsGoingToHotel) continue;
    // Each paying guest gets a coin effect 2 units above its position, while the money is booked
    // once: prices of 10 and 15 show two effects and one entry of 25.
    UiController::CreateFlyingCurrency(customer->BedPriceRemembered,
                                       customer->transform().position() + Vec3(0.0f, 2.0f, 0.0f), true,
                                       "<sprite index=0>");
    sum += customer->BedPriceRemembered;
  }
  if (sum != 0) TavernModel::I()->ChangeMoney(sum, SummaryItem::RoomProfit);
}
