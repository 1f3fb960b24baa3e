/*
 * Tests that repairs to loaded values are counted as they are made and show up as a single error
 * line after Report, or as no line when nothing needed repair.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/core/Log.h"
#include "engine/io/LoadRepairs.h"

namespace {

BRIMWOLD_ENUM(Colour, None = 0, Red = 1, Blue = 2)

TEST(LoadRepairs, CountsWhatItDropsAndCorrectsAndLogsOneLine) {
  engine::LogCapture log;
  engine::LoadRepairs repairs("The saved paint");
  std::vector<Colour> colours = {Colour::Red, static_cast<Colour>(9), Colour::Blue, static_cast<Colour>(-3)};
  repairs.DropInvalid(colours);
  // 5 is no named Colour, so the first Correct swaps in None. The second call then finds a valid
  // value and must leave its fallback Red unused.
  Colour single = static_cast<Colour>(5);
  EXPECT_TRUE(repairs.Correct(single, Colour::None));
  EXPECT_FALSE(repairs.Correct(single, Colour::Red)) << "a valid value stays";
  int amount = 70;
  EXPECT_TRUE(repairs.Clamp(amount, 0, 50));
  int inside = 20;
  EXPECT_FALSE(repairs.Clamp(inside, 0, 50));
  repairs.Report();

  EXPECT_EQ(colours, (std::vector<Colour>{Colour::Red, Colour::Blue}));
  EXPECT_EQ(single, Colour::None);
  EXPECT_EQ(amount, 50);
  EXPECT_EQ(repairs.dropped(), 2);
  EXPECT_EQ(repairs.corrected(), 2);
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
  EXPECT_TRUE(log.Contains("The saved paint: dropped 2 and corrected 2"));
}

TEST(LoadRepairs, NothingWrongLogsNothingAndAnEmptyRangeGivesItsLowEnd) {
  engine::LogCapture log;
  engine::LoadRepairs clean("The saved paint");
  clean.Report();
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);

  engine::LoadRepairs repairs("The saved looks");
  int body = 4;
  // When the high end is below the low end, the low end wins: 4 becomes 0, not -1.
  repairs.Clamp(body, 0, -1);  // a settings file without bodies
  EXPECT_EQ(body, 0);
}

}  // namespace
