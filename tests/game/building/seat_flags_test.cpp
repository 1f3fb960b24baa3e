/*
 * Runs SeatFlags side by side with a std::vector<bool>: both get the same writes and must then
 * agree in size, in each place, through iterators and in comparisons. The lengths lie around 64 as
 * well as at the small and large ends. The second test is about equality, and about flags dropped
 * by a shorter assign.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "game/building/SeatFlags.h"

namespace {

// The flags must read and change as a std::vector<bool> of the same places does, for seats kept in the
// object and for those longer than that.
TEST(SeatFlags, ReadAndChangeAsAVectorOfBoolsOfEveryLength) {
  for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{63},
                                  std::size_t{64}, std::size_t{65}, std::size_t{130}}) {
    for (const bool start : {false, true}) {
      SCOPED_TRACE(testing::Message() << count << " places starting " << start);
      // Starts from the opposite value, so a place that assign passes over gives itself away.
      SeatFlags flags(count, !start);
      flags.assign(count, start);
      std::vector<bool> expected(count, start);
      ASSERT_EQ(flags.size(), count);
      EXPECT_EQ(flags.empty(), count == 0);
      EXPECT_EQ(flags, expected);

      for (std::size_t i = 0; i < count; i += 3) {
        flags[i] = !start;
        expected[i] = !start;
      }
      // Reading one place while writing another has to pass on the value alone. Lengths 0 and 1
      // are left out: the first has no place 0, the second no other place to write.
      if (count > 1) {
        flags[count - 1] = flags[0];
        expected[count - 1] = expected[0];
      }
      EXPECT_EQ(flags, expected);
      const SeatFlags& read = flags;
      for (std::size_t i = 0; i < count; ++i)
        EXPECT_EQ(read[i], expected[i]) << "place " << i;
      EXPECT_EQ(static_cast<std::size_t>(std::count(read.begin(), read.end(), true)),
                static_cast<std::size_t>(std::count(expected.begin(), expected.end(), true)));

      const SeatFlags copy = flags;
      // Writes through the iterators, and after the copy was made, so flags shared between the two
      // objects would change the copy as well.
      std::fill(flags.begin(), flags.end(), true);
      EXPECT_EQ(flags, std::vector<bool>(count, true));
      EXPECT_EQ(copy, expected) << "a copy keeps its own flags";
    }
  }
}

TEST(SeatFlags, EqualOnlyToTheSameFlagsOfTheSameLength) {
  EXPECT_EQ(SeatFlags({true, false, true}), (std::vector<bool>{true, false, true}));
  EXPECT_NE(SeatFlags({true, false, true}), (std::vector<bool>{true, false}));
  EXPECT_NE(SeatFlags({true, false, true}), (std::vector<bool>{true, true, true}));
  // Two flags against three, all of them false: the length has to be part of the comparison.
  EXPECT_NE(SeatFlags(2, false), SeatFlags(3, false));
  // Shrinking and growing again must not bring back the flags that were dropped.
  SeatFlags flags(70, true);
  flags.assign(2, false);
  EXPECT_EQ(flags, std::vector<bool>(2, false));
  flags.assign(70, false);
  EXPECT_EQ(flags, std::vector<bool>(70, false));
}

}  // namespace
