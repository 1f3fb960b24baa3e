/*
 * Checks that the test services are installed globally for exactly as long as their object lives,
 * and that global calls reach its folder and preferences meanwhile.
 */
#include <gtest/gtest.h>

#include "game/core/GameServices.h"
#include "tests/support/GameTestServices.h"

TEST(GameServices, TestServicesAreInstalledOnlyWhileAlive) {
  EXPECT_FALSE(GameServices::Installed());
  EXPECT_THROW(GameServices::Current(), std::logic_error);
  {
    testsupport::GameTestServices test;
    ASSERT_TRUE(GameServices::Installed());
    EXPECT_EQ(GameServices::PersistentDataPath(), test.writable().string());
    EXPECT_TRUE(std::filesystem::is_directory(test.writable()));
    GameServices::Prefs().SetInt("k", 3);
    EXPECT_EQ(test.prefs().GetInt("k"), 3);
  }
  EXPECT_FALSE(GameServices::Installed());
}
