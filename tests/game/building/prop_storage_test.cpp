/*
 * Checks two small containers against standard ones: SeatFlags against std::vector<bool>, and
 * InlineList against a std::vector<int> of the values its items point to. The same changes are
 * made to the container and to its model, and the two are compared after each stage. The lengths
 * run from nothing to well past what the list keeps in the object, so both ways of storing are
 * covered. The use counts of the shared pointers show whether copying, moving and clearing hold or
 * release the right items.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "game/building/InlineList.h"
#include "game/building/SeatFlags.h"

namespace {

// The flags must read and change as a std::vector<bool> of the same places does, for seats kept in the
// object and for those longer than that.
TEST(SeatFlags, ReadAndChangeAsAVectorOfBoolsOfEveryLength) {
  for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{63},
                                  std::size_t{64}, std::size_t{65}, std::size_t{130}}) {
    for (const bool start : {false, true}) {
      SCOPED_TRACE(testing::Message() << count << " places starting " << start);
      // Built with the opposite value first, so that assign has to write every place; one it
      // missed would still read !start.
      SeatFlags flags(count, !start);
      flags.assign(count, start);
      std::vector<bool> expected(count, start);
      ASSERT_EQ(flags.size(), count);
      EXPECT_EQ(flags.empty(), count == 0);
      EXPECT_EQ(flags, expected);

      // Flips places 0, 3, 6 and so on (up to 129 of 130), so that a write which also touches a
      // neighbour shows.
      for (std::size_t i = 0; i < count; i += 3) {
        flags[i] = !start;
        expected[i] = !start;
      }
      // Assigning one place to another must copy the flag's value. The guard keeps out length 0,
      // where count - 1 would wrap around to a huge index.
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
  // Every flag is false on both sides, so only the length can tell them apart.
  EXPECT_NE(SeatFlags(2, false), SeatFlags(3, false));
  // Shrinking and growing again must not bring back the flags that were dropped.
  SeatFlags flags(70, true);
  flags.assign(2, false);
  EXPECT_EQ(flags, std::vector<bool>(2, false));
  flags.assign(70, false);
  EXPECT_EQ(flags, std::vector<bool>(70, false));
}

// Items with a life of their own (as handles are), so that a lost, doubled or stale item shows.
using Item = std::shared_ptr<int>;

// Reads the list through its iterators. An empty pointer becomes -1, which no test stores, so a
// lost item fails the comparison instead of being dereferenced.
std::vector<int> Values(const InlineList<Item, 2>& list) {
  std::vector<int> values;
  for (const Item& item : list)
    values.push_back(item ? *item : -1);
  return values;
}

TEST(InlineList, KeepsItsItemsInOrderWithinTheObjectAndBeyondIt) {
  for (const int count : {0, 1, 2, 3, 7}) {
    SCOPED_TRACE(testing::Message() << count << " items");
    InlineList<Item, 2> list;
    std::vector<int> expected;
    for (int i = 0; i < count; ++i) {
      list.emplace_back(std::make_shared<int>(i));
      expected.push_back(i);
    }
    ASSERT_EQ(list.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(list.empty(), count == 0);
    EXPECT_EQ(Values(list), expected);
    for (int i = 0; i < count; ++i)
      EXPECT_EQ(*list[static_cast<std::size_t>(i)], i);

    if (count > 0) {
      list.emplace_back(list[0]);  // an item of the list itself, even when that makes it spill over
      expected.push_back(0);
      EXPECT_EQ(Values(list), expected);
      EXPECT_EQ(list[0].use_count(), 2) << "held by the list twice and by nothing else";
    }

    // Comparing shared pointers compares addresses, so the copy has to share the ints and not
    // clone them.
    const InlineList<Item, 2> copy = list;
    ASSERT_EQ(copy.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
      EXPECT_EQ(copy[i], list[i]) << "a copy holds the same items";

    InlineList<Item, 2> moved = std::move(list);
    EXPECT_EQ(moved.size(), expected.size());
    EXPECT_TRUE(list.empty()) << "the list moved from is left empty";
    list.emplace_back(std::make_shared<int>(42));
    EXPECT_EQ(Values(list), std::vector<int>{42});

    moved.clear();
    EXPECT_TRUE(moved.empty());
    if (count > 0) {
      // The copy holds item 0 at both its first and its last place, which makes two. A reference
      // left behind in the cleared list or in the one moved from would raise the count.
      EXPECT_EQ(copy[0].use_count(), 2) << "cleared items are let go";
    }
  }
}

TEST(InlineList, TakesTheItemsOfAListOfValues) {
  InlineList<Item, 2> list = {std::make_shared<int>(1), std::make_shared<int>(2), std::make_shared<int>(3)};
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
  // Goes from three items, more than fit in the object, to one; the old items must be replaced,
  // not added to.
  list = {std::make_shared<int>(4)};
  EXPECT_EQ(Values(list), std::vector<int>{4});
  list = {};
  EXPECT_TRUE(list.empty());
}

}  // namespace
