/*
 * Tests how a numbered placement point turns into one platform load. ShowADS reads the recipe that
 * the RunForever keeper holds for the point, draws two random numbers, and loads a banner,
 * interstitial or native ad by an id from ConfigDyncmicClient. A recipe has three parts split by
 * semicolons, in that order of ad kinds; each is a share, a hash sign and a list of weights, two
 * for banners and eight for each other kind. Scripted rolls make the draws predictable.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "game/publisher/AdMgrHelper.h"
#include "game/publisher/ConfigDyncmicClient.h"
#include "game/publisher/KZADMgr.h"
#include "game/publisher/RunForever.h"
#include "tests/game/publisher/PublisherFixture.h"

namespace publishertest {
namespace {

using Sim = engine::SimBridgeHost;

constexpr const char* kNoAds = "0#0,0;0#0,0,0,0,0,0,0,0;0#0,0,0,0,0,0,0,0";

// Prepares the keeper, the ids and three bound managers, so that a test just has to supply a
// recipe and two rolls.
class PlacementPoints : public PublisherTest {
 protected:
  PlacementPoints() {
    // The keeper of the recipes; without consent it reads no document.
    keeper = &runtime.CreateObject("RunForever").AddComponent<RunForever>();
    // The ids run on through the three parts: 1 and 2 are banners, 3 to 10 interstitials, 11 to 18
    // native ads. The first and last of each part are set, which lets a returned id prove which
    // weight was picked.
    ConfigDyncmicClient config;
    config.AdPos1 = "2001";
    config.AdPos2 = "2002";
    config.AdPos3 = "2003";
    config.AdPos10 = "2010";
    config.AdPos11 = "2011";
    config.AdPos18 = "2018";
    ConfigDyncmicClient::set_ins(config);
    Configure(
        R"({"KZBannerADMgr":{"SetAPPKEY":"A","SetPOSID":"B"},"KZInterstitialADMgr":{"SetAPPKEY":"A","SetPOSID":"I"},"KZNativeADMgr":{"SetAPPKEY":"A","SetPOSID":"N"}})");
  }
  // Gives point 5 this recipe and these rolls; returns what reached the platform.
  std::vector<SimBridgeCall> Show(const std::string& recipe, std::vector<int> rolls, int point = 5) {
    // Points count from 1, the array from 0.
    keeper->AdPoints[static_cast<std::size_t>(point - 1)] = recipe;
    auto random = std::make_unique<engine::ScriptedRandom>(std::move(rolls));
    // Ownership moves to services on the next line. The raw pointer is kept to ask for unused
    // rolls and is good until the generator is replaced.
    scripted = random.get();
    services.SetRandom(std::move(random));
    AdMgrHelper::ShowADS(point);
    return TakeCalls();
  }
  RunForever* keeper = nullptr;
  engine::ScriptedRandom* scripted = nullptr;
};

std::vector<SimBridgeCall> Banner(const char* id) {
  return {Call(Sim::kKozerilAdBridge, "LoadBannerAd", {std::string(id)})};
}
std::vector<SimBridgeCall> Inter(const char* id) {
  return {Call(Sim::kKozerilAdBridge, "LoadInter", {std::string(id), true})};
}
std::vector<SimBridgeCall> Native(const char* id) {
  return {Call(Sim::kKozerilAdBridge, "LoadNewNativeAD", {std::string(id)})};
}
const std::vector<SimBridgeCall> kNone;

struct RollCase {
  // Not owned: the text must outlive the case list, as the named strings in the test do.
  const char* recipe;
  std::vector<int> rolls;  // band roll, then the placement roll
  std::vector<SimBridgeCall> expected;
};

TEST_F(PlacementPoints, TwoRollsPickABandInclusivelyAndAPlacementExclusively) {
  // A banner part has no empty outcome: a second roll that is not below the first weight takes the
  // second banner, even when both weights are 0.
  const std::string bannersOnly = "100#0,0;0#0,0,0,0,0,0,0,0;0#0,0,0,0,0,0,0,0";
  const std::string interMostly = "0#100,0;100#100,0,0,0,0,0,0,0;0#0,0,0,0,0,0,0,0";
  // The shares add up to 20, 50 and 100, and the first roll may equal the sum. Roll 20 is a
  // banner, 21 and 50 are interstitials, 51 is a native ad.
  const std::string split = "20#50,0;30#0,0,0,0,0,0,0,0;50#0,0,0,0,0,0,0,100";
  // The weights add up to 10, 20 and so on to 80, and the second roll must be below the sum. Roll
  // 79 takes the eighth interstitial, 2010, and 80 takes none.
  const std::string tens = "0#0,0;100#10,10,10,10,10,10,10,10;0#0,0,0,0,0,0,0,0";
  const std::vector<RollCase> cases{
      {bannersOnly.c_str(), {57, 0}, Banner("2002")},  // threshold 0: no roll is below it
      {bannersOnly.c_str(), {99, 99}, Banner("2002")},
      {interMostly.c_str(), {0, 99}, Banner("2001")},  // a share of 0 still takes the roll 0
      {interMostly.c_str(), {1, 0}, Inter("2003")},
      {interMostly.c_str(), {99, 99}, Inter("2003")},
      {split.c_str(), {20, 10}, Banner("2001")},
      {split.c_str(), {21, 0}, kNone},  // interstitial weights all 0
      {split.c_str(), {50, 0}, kNone},
      {split.c_str(), {51, 99}, Native("2018")},
      {tens.c_str(), {40, 79}, Inter("2010")},
      {tens.c_str(), {40, 80}, kNone},  // the weights end at 80
      {"10#0,0;10#0,0,0,0,0,0,0,0;10#100,0,0,0,0,0,0,0", {30, 0}, Native("2011")},
      {"10#0,0;10#0,0,0,0,0,0,0,0;10#100,0,0,0,0,0,0,0", {31, 0}, kNone},  // shares short of 100
      // Running sums that an int could not hold: every one is below 0, so no roll is below them.
      {"0#0,0;100#-2147483648,-1,100,0,0,0,0,0;0#0,0,0,0,0,0,0,0", {50, 0}, kNone},
      {"0#0,0;100#2147483647,2147483647,0,0,0,0,0,0;0#0,0,0,0,0,0,0,0", {50, 99}, Inter("2003")},
  };
  for (const RollCase& c : cases) {
    EXPECT_EQ(Show(c.recipe, c.rolls), c.expected)
        << c.recipe << " rolls " << c.rolls[0] << "," << c.rolls[1];
  }
}

TEST_F(PlacementPoints, PointsOutsideOneToFortyOneDoNothingAtAll) {
  // All stored points get a recipe that shows a banner, so a number wrongly clamped or wrapped
  // into range would be noticed.
  keeper->AdPoints.fill("100#100,0;0#0,0,0,0,0,0,0,0;0#0,0,0,0,0,0,0,0");
  for (int point : {0, 42, 43, -1, 100, 1, 41}) {
    const bool inside = point == 1 || point == 41;
    auto random = std::make_unique<engine::ScriptedRandom>(std::vector<int>{0, 0});
    engine::ScriptedRandom& rolls = *random;
    services.SetRandom(std::move(random));
    log.Clear();
    AdMgrHelper::ShowADS(point);
    // Both rolls left over means that the point was refused before a draw, not that the draw
    // picked nothing.
    EXPECT_EQ(rolls.intsLeft(), inside ? 0u : 2u) << "point " << point;
    EXPECT_EQ(TakeCalls(), inside ? Banner("2001") : kNone) << "point " << point;
    if (!inside) {
      EXPECT_TRUE(log.records().empty()) << "no log line at point " << point;
    }
  }
}

TEST_F(PlacementPoints, AMissingOrMalformedRecipeShowsNothingAndDoesNotThrow) {
  for (const char* recipe :
       {"", "garbage", "100#0,0;0#0,0", "100;0;0", "100#x,0;0#0,0,0,0,0,0,0,0;0#0,0,0,0,0,0,0,0",
        "100#0;0#0,0,0,0,0,0,0,0;0#0,0,0,0,0,0,0,0", "100#0,0;0#0,0,0;0#0,0,0,0,0,0,0,0",
        // A share is a width of the 100 values of the roll.
        "101#0,0;0#0,0,0,0,0,0,0,0;0#0,0,0,0,0,0,0,0", "-1#0,0;0#0,0,0,0,0,0,0,0;100#0,0,0,0,0,0,0,0",
        "2147483647#0,0;2147483647#0,0,0,0,0,0,0,0;2147483647#0,0,0,0,0,0,0,0"}) {
    EXPECT_NO_THROW(EXPECT_EQ(Show(recipe, {0, 0}), kNone)) << recipe;
    // The text is checked as a whole before the first draw. In "100#0,0;0#0,0" a roll of 0 would
    // land in the sound banner part, yet the missing third part stops it.
    EXPECT_EQ(scripted->intsLeft(), 2u) << recipe;
  }
  // Pieces beyond the shape are ignored.
  EXPECT_EQ(Show("100#0,0,7;0#0,0,0,0,0,0,0,0,9;0#0,0,0,0,0,0,0,0;extra", {0, 0}), Banner("2002"));
}

TEST_F(PlacementPoints, PlacementIdsNeverReachTheLog) {
  Show("100#100,0;0#0,0,0,0,0,0,0,0;0#0,0,0,0,0,0,0,0", {0, 0}, 1);
  EXPECT_FALSE(log.Contains("2001"));
}

// Leaves out the Configure step of the other fixture, so no manager exists when the test begins.
class PlacementPointsUnconfigured : public PublisherTest {};

TEST_F(PlacementPointsUnconfigured, AManagerTheConfigurationNeverNamedIsMadeUnboundAndOnlyLogs) {
  RunForever& keeper = runtime.CreateObject("RunForever").AddComponent<RunForever>();
  // Share and weight are both 100, so rolls from 0 to 99 end at the first banner and no scripted
  // generator is needed.
  keeper.AdPoints.fill("100#100,0;0#0,0,0,0,0,0,0,0;0#0,0,0,0,0,0,0,0");
  AdMgrHelper::ShowADS(1);
  ASSERT_NE(KZBannerADMgr::ExistingInstance(), nullptr);
  EXPECT_FALSE(KZBannerADMgr::ExistingInstance()->bound());
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(log.Contains("KZBannerADMgr ADLoad"));
}

}  // namespace
}  // namespace publishertest
