/*
 * Pins down how StructureModel stores and finds wall and floor records: which storey a height
 * belongs to, when two positions count as the same, and how adding, changing and removing act on
 * its two lists. The lists keep their order and accept duplicates, so several cases check that the
 * earliest matching record answers. FloorLookup, built from a finished floor list, is held to the
 * same answers as the model's own scan. The last cases check the starting room and what
 * ValidateLoaded does to records read from JSON.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "game/core/StructureModel.h"
#include "tests/support/GameTestServices.h"

namespace {

using engine::Vec3;

TEST(Storeys, AHeightMapsToTheStoreyBelowIt) {
  struct Case {
    float height;
    int level;
  };
  for (const Case c : {Case{0.0f, 0}, Case{-0.05f, 0}, Case{-0.1f, -1}, Case{3.94f, 0}, Case{3.95f, 1},
                       Case{4.0f, 1}, Case{4.02f, 1}, Case{7.96f, 2}, Case{20.0f, 5}, Case{-4.0f, -1}}) {
    EXPECT_EQ(StructureModel::CalculateLevel(c.height), c.level) << c.height;
  }
}

TEST(Storeys, HeightsBeyondWhatAnIntCountsGiveNoStorey) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float height : {1e19f, -1e19f, 8.6e9f, -8.6e9f, inf, -inf, nan, std::numeric_limits<float>::max()}) {
    EXPECT_EQ(StructureModel::CalculateLevel(height), std::numeric_limits<int>::min()) << height;
  }
  // 4 * 2^31 is the first height whose storey an int cannot hold.
  EXPECT_EQ(StructureModel::CalculateLevel(0x1p32f), 1 << 30);
  EXPECT_EQ(StructureModel::CalculateLevel(-0x1p32f), -(1 << 30));
  EXPECT_EQ(StructureModel::CalculateLevel(0x1p33f), std::numeric_limits<int>::min());
}

// The given distance bounds x and z, while height keeps its own bound of 1. A height difference of
// exactly 1 therefore fails even with a distance of 50, and 0.99 passes with a distance of 0.01.
TEST(Closeness, IsStrictAndTheHeightBoundIsAlwaysOne) {
  const Vec3 a{-10, 0, -4};
  EXPECT_TRUE(StructureModel::AreClose(a, {-10.009f, 0.02f, -4.0f}, 0.01f));
  EXPECT_FALSE(StructureModel::AreClose(a, {-10.01f, 0.0f, -4.0f}, 0.01f)) << "strict";
  EXPECT_FALSE(StructureModel::AreClose(a, {-10.0f, 4.0f, -4.0f}, 0.01f)) << "another storey";
  EXPECT_TRUE(StructureModel::AreClose(a, {-10.0f, 0.99f, -4.0f}, 0.01f));
  EXPECT_FALSE(StructureModel::AreClose(a, {-10.0f, 1.0f, -4.0f}, 50.0f)) << "the height bound does not grow";
  // x and z are compared one axis at a time: both differ by 2, which is below 2.1, though the
  // straight-line distance is about 2.83.
  EXPECT_TRUE(StructureModel::AreClose(a, {-8.0f, 0.0f, -2.0f}, 2.1f));
  EXPECT_TRUE(StructureModel::AreCloseXZ(-10.0f, -4.0f, {-10.0f, 12.0f, -4.005f}, 0.01f));
  EXPECT_FALSE(StructureModel::AreCloseXZ(-10.0f, -4.0f, {-10.0f, 0.0f, -3.98f}, 0.01f));
  EXPECT_EQ(StructureModel::GetManhattanDistance(Vec3{1, 2, 3}, Vec3{-1, 4, 0}), 7.0f);
  EXPECT_EQ(StructureModel::GetManhattanDistance(1, 2, 3, -1, 4, 0), 7.0f);
}

class Structure : public ::testing::Test {
 protected:
  StructureModel model;
};

TEST_F(Structure, LookupsAndChangesActOnTheFirstMatchingRecord) {
  model.AddWall(StructureType::Wall, {4, 0, 2}, 90, WallType::NormalStone, WallType::NormalStone);
  model.AddWall(StructureType::Door, {4.005f, 0, 2}, 0, WallType::Wood, WallType::Wood);
  ASSERT_EQ(model.WallDataList.size(), 2u) << "no duplicate test";

  // The probe is 0.003 from the door and 0.008 from the wall, yet the wall is returned: list order
  // decides, not nearness.
  EXPECT_EQ(model.GetWallData({4.008f, 0.5f, 2}), &model.WallDataList[0]);
  model.ChangeWallStructure({4, 0, 2}, StructureType::Window);
  EXPECT_EQ(model.WallDataList[0].StructureType, StructureType::Window);
  EXPECT_EQ(model.WallDataList[1].StructureType, StructureType::Door);
  // Removal takes one record, so the door at 4.005 stays and moves to the front.
  model.RemoveWall({4, 0, 2});
  ASSERT_EQ(model.WallDataList.size(), 1u);
  EXPECT_EQ(model.WallDataList[0].StructureType, StructureType::Door);

  EXPECT_EQ(model.GetWallData({4, 4, 2}), nullptr) << "4 units higher matches nothing";
  model.RemoveWall({9, 0, 9});
  model.ChangeWallStructure({9, 0, 9}, StructureType::Arch);
  EXPECT_EQ(model.WallDataList.size(), 1u);
}

// AddWall is given no storey; it comes from the y of the position, here 8 / 4 = 2.
TEST_F(Structure, NewWallsTakeTheirStoreyFromTheirHeight) {
  model.AddWall(StructureType::ShortWall, {-12, 8, 6}, 0, WallType::Stone, WallType::YellowLux);
  const WallData& wall = model.WallDataList.back();
  EXPECT_EQ(wall.Level, 2);
  EXPECT_EQ(wall.WallType0, WallType::Stone);
  EXPECT_EQ(wall.WallType1, WallType::YellowLux);
  EXPECT_EQ(wall.Rotation, 0);
}

// An empty optional leaves that side's paint as it is, so the sides can be painted separately and
// a call with two empty ones changes nothing.
TEST_F(Structure, PaintChangesOnlyTheGivenSides) {
  model.AddWall(StructureType::Wall, {0, 0, 2}, 0, WallType::NormalStone, WallType::NormalStone);
  model.ChangeWallPaint({0, 0, 2}, std::nullopt, std::nullopt);
  EXPECT_EQ(model.WallDataList[0].WallType0, WallType::NormalStone);
  EXPECT_EQ(model.WallDataList[0].WallType1, WallType::NormalStone);
  model.ChangeWallPaint({0, 0, 2}, std::nullopt, WallType::Wood);
  EXPECT_EQ(model.WallDataList[0].WallType0, WallType::NormalStone);
  EXPECT_EQ(model.WallDataList[0].WallType1, WallType::Wood);
  model.ChangeWallPaint({0, 0, 2}, WallType::StoneWood, std::nullopt);
  EXPECT_EQ(model.WallDataList[0].WallType0, WallType::StoneWood);
}

// Tiles lie 0.02 above their storey, so a lookup at 4 finds the one at 4.02 within the height
// bound, while a lookup at 0 does not.
TEST_F(Structure, FloorTilesMatchAtTheirStorey) {
  model.AddFloor({-12, 4.02f, -4}, FloorType::Boards);
  model.AddFloor({-12, 4.02f, -4}, FloorType::Stone2);
  EXPECT_EQ(model.GetFloorData({-12, 4, -4})->FloorType, FloorType::Boards);
  EXPECT_EQ(model.GetFloorData({-12, 0, -4}), nullptr);
  model.RemoveFloor({-12, 4, -4});
  ASSERT_EQ(model.FloorDataList.size(), 1u);
  EXPECT_EQ(model.FloorDataList[0].FloorType, FloorType::Stone2);
  EXPECT_EQ(model.FloorDataList[0].Level(), 1);
}

TEST_F(Structure, TheFloorLookupFindsWhatTheScanFinds) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Close pairs across cell edges (every 2 units) in both list orders, a tile without a covering in
  // front of a covered one, other storeys, and records too far out or not finite to sort.
  const struct {
    Vec3 position;
    FloorType type;
  } records[] = {
      {{2.004f, 4.02f, 6}, FloorType::Boards},       {{1.995f, 4.02f, 6}, FloorType::Stone2},
      {{-0.004f, 4.02f, 0}, FloorType::Boards},      {{0.004f, 4.5f, 0}, FloorType::Stone2},
      {{-8, 8.02f, -12}, FloorType::None},           {{-8, 8.02f, -12.005f}, FloorType::Boards},
      {{-8, 12.02f, -12}, FloorType::Boards},        {{-8, 3.5f, -12}, FloorType::Stone2},
      {{3.999f, 4.02f, -2.001f}, FloorType::Boards}, {{2e9f, 4.02f, 0}, FloorType::Boards},
      {{nan, 4.02f, 0}, FloorType::Boards},          {{inf, 4.02f, 0}, FloorType::Stone2},
      {{0, 4.02f, -3e9f}, FloorType::Boards},        {{1e9f - 64.0f, 4.02f, 0}, FloorType::Boards},
  };
  for (const auto& r : records)
    model.AddFloor(r.position, r.type);
  // Built once the list is complete: the answers below are compared with addresses inside
  // FloorDataList, which a later AddFloor could move.
  const FloorLookup lookup(model.FloorDataList);

  // The lookup's own picks where cells and list order disagree.
  EXPECT_EQ(lookup.Find({2, 4, 6}), &model.FloorDataList[0]) << "the first in the list, in the later cell";
  // Records 2 and 3 lie 0.004 to either side of the cell edge at x 0 and both match, 0.02 and 0.5
  // off in height; the earlier one wins.
  EXPECT_EQ(lookup.Find({0, 4, 0}), &model.FloorDataList[2]);
  EXPECT_EQ(lookup.Find({-8, 8, -12}), &model.FloorDataList[4]) << "a record without covering still wins";
  EXPECT_EQ(lookup.Find({-8, 8, -12.013f}), &model.FloorDataList[5]);
  EXPECT_EQ(lookup.Find({2e9f, 4, 0}), &model.FloorDataList[9]);
  EXPECT_EQ(lookup.Find({0, 4, -3e9f}), &model.FloorDataList[12]);
  EXPECT_EQ(lookup.Find({nan, 4, 0}), nullptr);

  // Around every record, on the match distance's edges and across storeys, as GetFloorData answers.
  const float offsets[] = {-0.011f, -0.01f, -0.0099f, -0.005f, 0.0f, 0.005f, 0.0099f, 0.01f, 0.011f};
  const float heights[] = {0.0f, 0.97f, -0.97f, 0.99f, 1.0f, -1.0f, 4.0f};
  int checked = 0;
  for (const auto& r : records) {
    for (float dx : offsets) {
      for (float dz : offsets) {
        for (float dy : heights) {
          const Vec3 p = r.position + Vec3(dx, dy, dz);
          // An offset on a bound can fall to either side of it once added in float, so the scan's
          // answer is the expected one and not a fixed record.
          ASSERT_EQ(lookup.Find(p), model.GetFloorData(p)) << p.x << ", " << p.y << ", " << p.z;
          ++checked;
        }
      }
    }
  }
  // Near 1e9 floats are 64 apart, so that x is the very next value after record 13's and must
  // still be told apart from it.
  for (const Vec3& p :
       {Vec3{inf, 4, 0}, Vec3{-inf, 4, 0}, Vec3{0, nan, 0}, Vec3{1e9f, 4, 0}, Vec3{50, 4, 50}})
    EXPECT_EQ(lookup.Find(p), model.GetFloorData(p)) << p.x << ", " << p.y << ", " << p.z;
  EXPECT_EQ(checked, 14 * 9 * 9 * 7);

  const std::vector<FloorData> none;
  EXPECT_EQ(FloorLookup(none).Find({0, 0, 0}), nullptr);
}

TEST(StartingLayout, IsTheRoomOfElevenWallsAndTwelveTiles) {
  testsupport::GameTestServices services;
  const StructureModel model = StructureModel::CreateInitialModel(true);
  // Pieces at x -10 run along z and are turned by 90; those at z 6 and -6 stay at 0. The list
  // order is part of what is checked.
  const struct {
    float x, z;
    int rotation;
  } walls[] = {{-10, -4, 90}, {-10, 0, 90}, {-10, 4, 90}, {-12, 6, 0},  {-16, 6, 0}, {-20, 6, 0},
               {-24, 6, 0},   {-24, -6, 0}, {-20, -6, 0}, {-16, -6, 0}, {-12, -6, 0}};
  ASSERT_EQ(model.WallDataList.size(), 11u);
  for (std::size_t i = 0; i < 11; ++i) {
    const WallData& w = model.WallDataList[i];
    EXPECT_EQ(w.Position, Vec3(walls[i].x, 0, walls[i].z)) << i;
    EXPECT_EQ(w.Rotation, walls[i].rotation) << i;
    EXPECT_EQ(w.StructureType, StructureType::Wall);
    EXPECT_EQ(w.WallType0, WallType::NormalStone);
    EXPECT_EQ(w.WallType1, WallType::NormalStone);
    EXPECT_EQ(w.Level, 0);
  }
  const struct {
    float x, z;
  } tiles[] = {{-12, -4}, {-12, 0}, {-12, 4}, {-16, 4}, {-16, 0}, {-16, -4},
               {-20, -4}, {-20, 0}, {-20, 4}, {-24, 4}, {-24, 0}, {-24, -4}};
  ASSERT_EQ(model.FloorDataList.size(), 12u);
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(model.FloorDataList[i].Position, Vec3(tiles[i].x, 0.02f, tiles[i].z)) << i;
    EXPECT_EQ(model.FloorDataList[i].FloorType, FloorType::Wood);
  }
  EXPECT_TRUE(StructureModel::CreateInitialModel(false).WallDataList.empty());
  EXPECT_TRUE(StructureModel::CreateInitialModel(false).FloorDataList.empty());
}

// Two walls and two tiles are dropped and one storey is corrected, yet the whole load reports a
// single error.
TEST(LoadedStructure, RecordsWithUnknownValuesAreDroppedWithOneError) {
  auto model = engine::FromJson<StructureModel>(
      R"({"WallDataList":[)"
      R"({"StructureType":1,"Position":{"x":0,"y":0,"z":2},"WallType0":1,"WallType1":1,"Rotation":0},)"
      R"({"StructureType":12,"Position":{"x":4,"y":0,"z":2},"WallType0":1,"WallType1":1,"Rotation":0},)"
      R"({"StructureType":2,"Position":{"x":8,"y":0,"z":2},"WallType0":9,"WallType1":1,"Rotation":0},)"
      R"({"StructureType":3,"Position":{"x":8,"y":8,"z":2},"WallType0":1,"WallType1":1,"Rotation":0,"Level":40}],)"
      R"("FloorDataList":[{"Position":{"x":0,"y":0.02,"z":0},"FloorType":6},)"
      R"({"Position":{"x":0,"y":0.02,"z":4},"FloorType":11},{"Position":{"x":0,"y":40,"z":4},"FloorType":1}]})");
  // Capturing starts after the parsing, so the count covers ValidateLoaded alone.
  engine::LogCapture log;
  model.ValidateLoaded();
  ASSERT_EQ(model.WallDataList.size(), 2u);
  EXPECT_EQ(model.WallDataList[0].Level, 0) << "no Level reads as the ground floor";
  EXPECT_EQ(model.WallDataList[1].Level, 2) << "an impossible storey is taken from the height";
  ASSERT_EQ(model.FloorDataList.size(), 1u);
  EXPECT_EQ(model.FloorDataList[0].FloorType, FloorType::Boards);
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
}

// A height such as 1e19 has no storey that an int can hold, so Level cannot be worked out from it
// and the record is dropped instead of corrected.
TEST(LoadedStructure, RecordsAtHugeHeightsAreDropped) {
  auto model = engine::FromJson<StructureModel>(
      R"({"WallDataList":[)"
      R"({"StructureType":1,"Position":{"x":0,"y":1e19,"z":2},"WallType0":1,"WallType1":1,"Level":-1},)"
      R"({"StructureType":1,"Position":{"x":0,"y":-1e19,"z":2},"WallType0":1,"WallType1":1,"Level":9}],)"
      R"("FloorDataList":[{"Position":{"x":0,"y":1e19,"z":0},"FloorType":1},)"
      R"({"Position":{"x":0,"y":-3e38,"z":0},"FloorType":1}]})");
  engine::LogCapture log;
  model.ValidateLoaded();
  EXPECT_TRUE(model.WallDataList.empty());
  EXPECT_TRUE(model.FloorDataList.empty());
  // The 4 counts both lists together, two walls and two tiles; the text compared ends before the
  // number of corrected records.
  EXPECT_TRUE(log.Contains("The structure of the save: dropped 4 and corrected"));
}

}  // namespace
