// Random play of whole days with the invariants checked after every action. The short runs here keep
// to fixed seeds; scripts/soak plays longer runs from a seed of its own.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/game/whole/SoakFixture.h"

namespace soak {
namespace {

TEST_F(SoakTest, TwoDaysOfRandomPlayKeepTheTavernConsistent) {
  Soak(2026, 2);
}

// Run by scripts/soak, which sets the days and the seed.
TEST_F(SoakTest, LongRunFromTheEnvironment) {
  const char* days = std::getenv("BRIMWOLD_SOAK_DAYS");
  const char* seed = std::getenv("BRIMWOLD_SOAK_SEED");
  if (!days || !seed) GTEST_SKIP() << "scripts/soak runs this with BRIMWOLD_SOAK_DAYS and BRIMWOLD_SOAK_SEED";
  Soak(static_cast<std::uint32_t>(std::stoul(seed)), std::stoi(days));
}

}  // namespace
}  // namespace soak
