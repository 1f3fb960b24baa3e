// Hotel rooms found in a loaded tavern: the fill from each bed, the door and window counts on the
// border, the furniture inside, the stars and errors, and the price list kept per placed bed.

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "game/building/BedPropController.h"
#include "game/building/BuildModeIconsController.h"
#include "game/core/TechTreeModel.h"
#include "game/progression/HotelShopController.h"
#include "tests/game/core/tavern/HotelFixture.h"

namespace hotel {
namespace {

// Tiles of the starting room used below.
constexpr float kAx = -12, kAz = -4;  // by the east wall and the south wall
// Tile centres lie 4 units apart and a piece sits on the edge halfway between two of them: (-14,
// -4) is the edge between C and A, and (-12, -2) the edge between A and B.
constexpr float kBx = -12, kBz = 0;   // north of A
constexpr float kCx = -16, kCz = -4;  // west of A
constexpr float kDx = -16, kDz = 0;   // west of B

// tileX and tileZ name the tile by its centre; cellX and cellZ shift the prop inside that tile, so
// that several props can share one.
struct Prop {
  int prefabId;
  float tileX, tileZ;
  int cellX, cellZ;
};

// The cases fill this by position, so a field added or moved here shifts the values in every row
// of Cases().
struct RoomCase {
  std::string name;
  std::vector<Piece> pieces;
  bool clearWalls;
  std::vector<Prop> props;  // the first is a bed
  int rooms;
  int bedsOutside;
  // Of the first room, when there is one.
  int area, windows, beds, stars;
  bool door, error;
  // The mean of the room's tile centres: A at z -4 and B at z 0 give z -2.
  Vec3 center;
  // The storey of the pieces and props, reached by a flight of stairs from each storey below.
  int storey = 0;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const RoomCase& c, std::ostream* os) {
  *os << c.name;
}

// Two-star furniture in one tile: a bed, a wardrobe, a decoration and a light.
std::vector<Prop> TwoStarFurnitureIn(float tx, float tz) {
  // Stars also depend on the area: this same set gives one star in a 16-unit tile and two stars in
  // 32 units.
  return {{2001, tx, tz, 0, 0}, {2012, tx, tz, 2, 0}, {1100, tx, tz, 2, 2}, {22, tx, tz, 3, 3}};
}

// Tile A closed on its own on an upper storey, with a door and a window.
std::vector<Piece> OneTileUpstairs(int storey) {
  // All four edges of A are listed because the starting room's east and south walls, which close A
  // on the ground floor, do not stand on this storey.
  return {{Structure::Wall, -10, kAz, storey},
          {Structure::Wall, kAx, -6, storey},
          {Structure::Door, -14, kAz, storey},
          {Structure::Window, kAx, -2, storey}};
}

// Closes the west and north sides of C, D, B and A; the starting room's own east and south walls
// do the rest. Four tiles of 4 by 4 make an area of 64.
const std::vector<Piece> kClosedFourTiles = {{Structure::Door, -18, -4},
                                             {Structure::Wall, -18, 0},
                                             {Structure::Wall, -16, 2},
                                             {Structure::Wall, -12, 2}};

std::vector<RoomCase> Cases() {
  std::vector<RoomCase> cases;
  // With no rooms expected the test returns early, so the zeros and the empty centre after the two
  // counts are never compared.
  cases.push_back({"NoWalls", {}, true, {{2000, kAx, kAz, 0, 0}}, 0, 1, 0, 0, 0, 0, false, false, {}});
  // Arches and fences bound a room as walls do, but an arch is no door: the tile is found as a
  // room of 16, with an error.
  cases.push_back({"ArchesAndFencesOnly",
                   {{Structure::Arch, -14, -4},
                    {Structure::ArchFence, -12, -2},
                    {Structure::FenceWooden, -10, -4},
                    {Structure::Arch, -12, -6}},
                   false,
                   {{2000, kAx, kAz, 0, 0}, {2010, kAx, kAz, 2, 0}, {1100, kAx, kAz, 2, 2}},
                   1,
                   0,
                   16,
                   0,
                   1,
                   0,
                   false,
                   true,
                   Vec3(kAx, 0, kAz)});
  cases.push_back({"OneTileWithTwoStarFurniture",
                   {{Structure::Door, -14, -4}, {Structure::Window, -12, -2}},
                   false,
                   TwoStarFurnitureIn(kAx, kAz),
                   1,
                   0,
                   16,
                   1,
                   1,
                   1,
                   true,
                   false,
                   Vec3(kAx, 0, kAz)});
  // The edge between A and B is left open here, so the fill from the bed in A goes on into B and
  // stops at the pieces around both.
  cases.push_back({"GrownToTwoTiles",
                   {{Structure::Door, -14, -4},
                    {Structure::Wall, -14, 0},
                    {Structure::Wall, -12, 2},
                    {Structure::Window, -10, -4}},
                   false,
                   TwoStarFurnitureIn(kAx, kAz),
                   1,
                   0,
                   32,
                   1,
                   1,
                   2,
                   true,
                   false,
                   Vec3(-12, 0, -2)});
  // The fill gets from A to B the long way round, through C and D, so this window has the room on
  // both sides and is counted once from each: two windows from one piece.
  std::vector<Piece> windowInside = kClosedFourTiles;
  windowInside.push_back({Structure::Window, -12, -2});  // between A and B, both in the room
  cases.push_back({"WindowBetweenTwoTilesOfTheRoom",
                   windowInside,
                   false,
                   {{2000, kAx, kAz, 0, 0}, {2010, kCx, kCz, 0, 0}, {1100, kCx, kCz, 2, 2}},
                   1,
                   0,
                   64,
                   2,
                   1,
                   1,
                   true,
                   false,
                   Vec3(-14, 0, -2)});
  // Door, window and furniture are all there, so it is the number of beds that sets the error,
  // while the room still keeps its one star.
  std::vector<Piece> sixBeds = kClosedFourTiles;
  sixBeds.push_back({Structure::Window, -10, 0});
  cases.push_back({"SixBeds",
                   sixBeds,
                   false,
                   {{2000, kAx, kAz, 0, 0},
                    {2000, kAx, kAz, 2, 0},
                    {2000, kBx, kBz, 0, 0},
                    {2000, kBx, kBz, 2, 0},
                    {2000, kCx, kCz, 0, 0},
                    {2000, kCx, kCz, 2, 0},
                    {2010, kDx, kDz, 0, 0},
                    {1100, kDx, kDz, 2, 2}},
                   1,
                   0,
                   64,
                   1,
                   6,
                   1,
                   true,
                   true,
                   Vec3(-14, 0, -2)});
  // The expected values repeat the one-tile case on the ground; just the height of the centre
  // changes, by 4 units a storey: 4 for the first, 8 for the second.
  for (int storey : {1, 2}) {
    cases.push_back({storey == 1 ? "UpOneFlightOfStairs" : "UpTwoFlightsOfStairs", OneTileUpstairs(storey),
                     false, TwoStarFurnitureIn(kAx, kAz), 1, 0, 16, 1, 1, 1, true, false,
                     Vec3(kAx, 4.0f * static_cast<float>(storey), kAz), storey});
  }
  return cases;
}

constexpr int kStairs = 26;

class HotelRoomsTable : public HotelTest, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(HotelRoomsTable, FindsTheRoomsOfTheLayout) {
  const RoomCase& c = GetParam();
  // Set before StartWithPieces, since the researched floors, walls and tiles have to be in the
  // models by the time the tavern loads.
  beforeLoad = [&] {
    using Research = TechTreeModel::TechTreeResearchType;
    // Indexed by level - 1: storey 1 needs Floor2 and storey 2 needs Floor3 as well.
    const Research floors[] = {Research::Floor2, Research::Floor3};
    // A storey has tiles where the walls of the storey below enclose them: the starting room's walls
    // go up to the storey under the rooms.
    StructureModel& structure = *StructureModel::I();
    // A copy, so that the walls added below do not change the list being walked, and each storey
    // repeats the ground walls alone.
    const std::vector<TavernData::WallData> ground = structure.WallDataList;
    // Stops one short of the rooms' storey. For storey 1 nothing is added, as the ground walls
    // already enclose it; for storey 2 one ring is added at height 4.
    for (int level = 1; level < c.storey; ++level) {
      for (const TavernData::WallData& wall : ground)
        structure.AddWall(Structure::Wall, wall.Position + Vec3(0.0f, 4.0f * static_cast<float>(level), 0.0f),
                          wall.Rotation, wall.WallType0, wall.WallType1);
    }
    // Unlike the walls, the floors include the rooms' own storey: four tiles along x by three
    // along z on each, tile A among them.
    for (int level = 1; level <= c.storey; ++level) {
      TechTreeModel::I()->ResearchedTechs.push_back(floors[level - 1]);
      for (float x = -24; x <= -12; x += 4) {
        for (float z = -4; z <= 4; z += 4)
          structure.AddFloor(Vec3(x, 4.0f * static_cast<float>(level), z), TavernData::FloorType::Wood);
      }
    }
  };
  StartWithPieces(c.pieces, c.clearWalls);
  // The flights stand side by side at the starting room's west end, away from the rooms.
  for (int level = 0; level < c.storey; ++level) {
    // Put takes no storey, so the current level has to be set before each call. The first flight
    // stands at x -24, the second at x -20.
    TemporaryModel::I()->CurrentLevel = level;
    ASSERT_GE(Put(kStairs, -24.0f + 4.0f * static_cast<float>(level), 0), 0);
  }
  TemporaryModel::I()->CurrentLevel = c.storey;
  // Runs parallel to c.props: the price check below matches ids[i] with c.props[i].
  std::vector<int> ids;
  for (const Prop& p : c.props)
    ids.push_back(Put(p.prefabId, p.tileX, p.tileZ, p.cellX, p.cellZ));
  const int bed = ids.front();

  // An assertion that stops the test, because the first room is read below without another check.
  ASSERT_EQ(static_cast<int>(Rooms().size()), c.rooms);
  EXPECT_EQ(static_cast<int>(hotel->BedsOutsideOfRooms.size()), c.bedsOutside);
  // Every placed bed has its default price, in or out of a room.
  for (std::size_t i = 0; i < c.props.size(); ++i) {
    if (!VisualSettings::I()->IsBed(c.props[i].prefabId)) continue;
    // Holds for the bed kinds in the table, 2000 and 2001; a row with another kind needs its own
    // default here.
    EXPECT_EQ(PriceOf(ids[i]), c.props[i].prefabId == 2001 ? 45 : 25) << "bed " << i;
  }
  // One entry per bed and no more: an entry doubled by a later scan, or made for a wardrobe, would
  // show in the size.
  EXPECT_EQ(TavernModel::I()->BedPrices.size(),
            static_cast<std::size_t>(std::count_if(c.props.begin(), c.props.end(), [](const Prop& p) {
              return VisualSettings::I()->IsBed(p.prefabId);
            })));
  if (c.rooms == 0) {
    EXPECT_FALSE(hotel->GetRoomWhichContainsBed(bed).has_value());
    EXPECT_FALSE(hotel->IsBedInsideAnyProperRoom(bed));
    return;
  }
  const RoomData& room = Rooms().front();
  EXPECT_EQ(room.RoomNumber, 0);
  EXPECT_EQ(room.Area, c.area);
  EXPECT_EQ(room.HasDoor, c.door);
  EXPECT_EQ(room.NumberOfWindows, c.windows);
  EXPECT_EQ(room.NumberOfBeds, c.beds);
  EXPECT_EQ(room.NumberOfStars(), c.stars);
  EXPECT_EQ(room.HasError(), c.error);
  // Beds count among the props inside, so the six-bed room holds eight. The stairs do not, as they
  // stand on the storeys below.
  EXPECT_EQ(room.PropsInside.size(), c.props.size());
  EXPECT_NEAR(room.Center.x, c.center.x, 1e-4f);
  EXPECT_NEAR(room.Center.y, c.center.y, 1e-4f);
  EXPECT_NEAR(room.Center.z, c.center.z, 1e-4f);
  const std::optional<RoomData> found = hotel->GetRoomWhichContainsBed(bed);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->RoomNumber, 0);
  // A room with an error still contains its bed, as the lookup above shows, but it is not a proper
  // room.
  EXPECT_EQ(hotel->IsBedInsideAnyProperRoom(bed), !c.error);
}

// GoogleTest requires these names to be unique and made of letters and digits, so the case names
// have no spaces.
INSTANTIATE_TEST_SUITE_P(Layouts, HotelRoomsTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(HotelTest, TwoRoomsAreNumberedInTheOrderOfTheirFirstBed) {
  // A and B are two rooms, split by the wall between them; the bed in B is bought first.
  StartWithPieces({{Structure::Door, -14, -4},
                   {Structure::Door, -14, 0},
                   {Structure::Wall, -12, -2},
                   {Structure::Wall, -12, 2}});
  // Bought in B before A, so that a numbering by position in the tavern could not pass by chance.
  const int inB = Put(2000, kBx, kBz);
  const int inA = Put(2003, kAx, kAz);
  ASSERT_EQ(Rooms().size(), 2u);
  EXPECT_EQ(hotel->GetRoomWhichContainsBed(inB)->RoomNumber, 0);
  EXPECT_EQ(hotel->GetRoomWhichContainsBed(inA)->RoomNumber, 1);
  EXPECT_NEAR(Rooms()[1].Center.z, kAz, 1e-4f);
  EXPECT_EQ(Rooms()[1].MinBedStar, 4);
  EXPECT_EQ(PriceOf(inA), 130);
}

TEST_F(HotelTest, ASoldBedLosesItsPriceAndABedBoughtAgainStartsAtTheDefault) {
  StartWithPieces({{Structure::Door, -14, -4}, {Structure::Window, -12, -2}});
  const int bed = Put(2001, kAx, kAz);
  ASSERT_EQ(PriceOf(bed), 45);
  // The list holds this bed's entry alone, so front() is its price. 70 differs from the default of
  // 45, which a reset would bring back.
  TavernModel::I()->BedPrices.front().Price = 70;
  const int wardrobe = Put(2012, kAx, kAz, 2, 0);
  EXPECT_EQ(PriceOf(bed), 70) << "a scan keeps a set price";
  ASSERT_EQ(Rooms().size(), 1u);
  EXPECT_TRUE(Rooms().front().HasWardrobe);

  // The frame after the sale gives the tavern its chance to scan again before the prices and rooms
  // are read.
  tavern->SellProp(bed);
  Frame();
  EXPECT_FALSE(PriceOf(bed).has_value());
  EXPECT_TRUE(TavernModel::I()->BedPrices.empty());
  EXPECT_TRUE(Rooms().empty()) << "no bed, no room";
  const int again = Put(2001, kAx, kAz);
  // The new bed gets a fresh id, so nothing kept under the sold bed's id can apply to it.
  EXPECT_NE(again, bed);
  EXPECT_EQ(PriceOf(again), 45);
  EXPECT_EQ(TavernModel::I()->BedPrices.size(), 1u);
  static_cast<void>(wardrobe);
}

TEST_F(HotelTest, TheHotelButtonShowsTheShopAndTheBedIconsUntilBack) {
  beforeLoad = [] {
    TechTreeModel::I()->ResearchedTechs.push_back(TechTreeModel::TechTreeResearchType::Hotel);
  };
  StartWithPieces({{Structure::Door, -14, -4}, {Structure::Window, -12, -2}});
  Put(2001, kAx, kAz);                      // in a room without a wardrobe: an error, but in a room
  // D is not closed off by the door and window around A, so this bed gets the icon that the bed in
  // A must not have.
  const int outside = Put(2000, kDx, kDz);  // in the open starting room
  Press("HotelButton");
  Settle();
  ASSERT_EQ(tavern->ActiveMode, TavernController::CameraMode::DinningRoom);
  auto* shop = runtime.FindObjectOfType<HotelShopController>(true);
  ASSERT_NE(shop, nullptr);
  EXPECT_TRUE(shop->object().activeInHierarchy());
  EXPECT_EQ(TemporaryModel::I()->GridMode, TemporaryModel::GridModeEnum::Normal);
  auto* icons = runtime.FindObjectOfType<BuildModeIconsController>(true);
  ASSERT_NE(icons, nullptr);
  ASSERT_EQ(icons->bedIcons.size(), 2u);
  for (std::size_t i = 0; i < icons->bedIcons.size(); ++i) {
    const engine::Image& icon = *icons->bedIcons[i];
    const bool isOutside = icons->bedIds[i] == outside;
    // All three conditions must hold together for the bed outside; for the bed in the room it is
    // enough that one fails, such as a fully transparent icon.
    EXPECT_EQ(
        icon.object().activeInHierarchy() && icon.sprite() == icons->notInRoomSprite && icon.color().a > 0.0f,
        isOutside)
        << "bed " << icons->bedIds[i];
  }

  Press("BackButton");
  Settle();
  EXPECT_EQ(tavern->ActiveMode, TavernController::CameraMode::Normal);
  EXPECT_FALSE(shop->object().activeInHierarchy());
  EXPECT_TRUE(icons->bedIcons.empty());
}

TEST_F(HotelTest, AMessOnADoubleBedTurnsThatSidesPillowAndMakingTheBedRestoresIt) {
  StartWithPieces({});
  auto* single = dynamic_cast<BedPropController*>(tavern->GetPropController(Put(2000, kBx, kBz)));
  auto* twin = dynamic_cast<BedPropController*>(tavern->GetPropController(Put(2002, kAx, kAz)));
  ASSERT_NE(single, nullptr);
  ASSERT_NE(twin, nullptr);
  EXPECT_FALSE(single->IsDoubleBed);
  EXPECT_TRUE(twin->IsDoubleBed);
  // A single bed has one pillow, reached from both sides, so code that takes a side works on
  // either kind of bed.
  EXPECT_EQ(single->pillows[0], single->pillows[1]);
  ASSERT_NE(twin->pillows[0], twin->pillows[1]);
  ASSERT_TRUE(twin->sheets);
  EXPECT_FALSE(twin->IsMessy);

  // Brings the angle into -180 to 180, so that a turn of 350 degrees reads as -10 and a tiny
  // negative one stays near zero.
  const auto yawOf = [](const PropPart<engine::Object>& pillow) {
    float yaw = pillow->transform().localEulerAngles().y;
    return yaw > 180.0f ? yaw - 360.0f : yaw;
  };
  // Several nights on the same bed show that the turn stays between 10 and 15 degrees each time
  // and does not add up from one mess to the next.
  for (int night = 0; night < 8; ++night) {
    twin->MakeAMess(1);
    EXPECT_TRUE(twin->IsMessy);
    // The size alone is checked, as the pillow may turn either way.
    const float yaw = std::abs(yawOf(twin->pillows[1]));
    EXPECT_GE(yaw, 10.0f - 1e-3f);
    EXPECT_LE(yaw, 15.0f + 1e-3f);
    EXPECT_NEAR(yawOf(twin->pillows[0]), 0.0f, 1e-3f) << "the other side's pillow stays";
    EXPECT_EQ(twin->sheets->transform().localScale(), Vec3(1.0f, 1.0f, 0.6f));
    // Takes no side: it restores the pillow and the sheets, which were squeezed to 0.6 along z.
    twin->MakeBed();
    EXPECT_FALSE(twin->IsMessy);
    EXPECT_NEAR(yawOf(twin->pillows[1]), 0.0f, 1e-3f);
    EXPECT_EQ(twin->sheets->transform().localScale(), Vec3(1.0f));
  }
}

}  // namespace
}  // namespace hotel
