/*
 * Checks the descriptions that the enum macros produce: counts, validity and table rows are
 * settled at compile time by static_assert, while names and value lists are compared in the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EnumInfo.h"

namespace {

BRIMWOLD_ENUM(Drink, None = 0, Beer = 1, Wine = 2)
BRIMWOLD_ENUM(Plain, First, Second, Third, Fourth)

class Holder {
 public:
  // Mixes explicit and implied values: Middle follows Start and so is 1, just below End.
  BRIMWOLD_MEMBER_ENUM(Step, Start = 0, Middle, End = 2)
};

struct Row {
  const char* key;
};
// Rows are found by enumerator value, so their order must follow Drink: Beer is 1 and lands on
// kRows[1].
constexpr Row kRows[] = {
    {""},            // None
    {"drink_beer"},  // Beer
    {"drink_wine"},  // Wine
};

// The description is a compile-time fact; these hold or the build fails.
static_assert(engine::EnumCount<Drink> == 3);
static_assert(engine::EnumCount<Plain> == 4);
static_assert(engine::EnumCount<Holder::Step> == 3);
static_assert(engine::IsValidEnum(Drink::Wine));
// The values run from 0 to 2, so 3 and -1 are the nearest misses at either end.
static_assert(!engine::IsValidEnum(static_cast<Drink>(3)));
static_assert(!engine::IsValidEnum(static_cast<Drink>(-1)));
static_assert(engine::EnumRow(kRows, Drink::Beer) == &kRows[1]);
// A value with no row gives null instead of an address beyond the three rows.
static_assert(engine::EnumRow(kRows, static_cast<Drink>(7)) == nullptr);

TEST(EnumInfo, NamesAreTheEnumeratorsWithoutTheirValues) {
  EXPECT_EQ(engine::EnumName(Drink::None), "None");
  EXPECT_EQ(engine::EnumName(Drink::Wine), "Wine");
  EXPECT_EQ(engine::EnumName(Plain::Fourth), "Fourth");
  EXPECT_EQ(engine::EnumName(Holder::Step::Middle), "Middle");
  EXPECT_EQ(engine::EnumName(Holder::Step::End), "End");
}

TEST(EnumInfo, ValuesTheEnumDoesNotNameReadAsTheirNumber) {
  EXPECT_EQ(engine::EnumName(static_cast<Drink>(3)), "3");
  EXPECT_EQ(engine::EnumName(static_cast<Drink>(-1)), "-1");
}

TEST(EnumInfo, ValuesListEveryEnumeratorInOrder) {
  std::vector<std::string> names;
  for (Plain value : engine::EnumValues<Plain>())
    names.push_back(engine::EnumName(value));
  EXPECT_EQ(names, (std::vector<std::string>{"First", "Second", "Third", "Fourth"}));
}

}  // namespace
