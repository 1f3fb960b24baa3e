/*
 * Runs the analytics component against a recording SDK and checks which calls reach it, in what
 * order and with what contents. The fixture hands the recorder to the platform before a test
 * creates the component. Frames then let the component look for the stored consent. Registration
 * and login calls land in the same list, behind the start call.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AnalyticsSdk.h"
#include "game/publisher/TalkingDateMangger.h"
#include "tests/game/publisher/PublisherFixture.h"

namespace publishertest {
namespace {

class Analytics : public PublisherTest {
 protected:
  Analytics() : sdk(std::make_shared<engine::RecordingAnalyticsSdk>()) { platform.SetAnalytics(sdk); }
  std::shared_ptr<engine::RecordingAnalyticsSdk> sdk;
};

TEST_F(Analytics, TheSdkStartsOncePerRunAndOnlyAfterConsent) {
  TalkingDateMangger& first = runtime.CreateObject("Analytics").AddComponent<TalkingDateMangger>();
  Frames(5);
  EXPECT_TRUE(sdk->calls.empty()) << "nothing before privacy consent";
  first.ZhuChe();
  first.Login();
  EXPECT_TRUE(sdk->calls.empty());

  // Consent is stored while the component is already running, so the next frames have to pick it
  // up without a new object. The registration and login made before it are dropped, not queued:
  // the list then holds the start alone.
  services.prefs().SetString("Privacy", "Agreement");
  Frames(2);
  ASSERT_EQ(sdk->calls.size(), 1u);
  EXPECT_EQ(sdk->calls[0].what, "Start");
  EXPECT_EQ(sdk->calls[0].texts,
            (std::vector<std::string>{"7B4C19A0E6D35F28C1A9047E5D2B6F83", "Kozeril", "Init"}));
  // The application id goes to the SDK but must stay out of the log.
  EXPECT_FALSE(log.Contains("7B4C19A0E6D35F28C1A9047E5D2B6F83"));

  runtime.CreateObject("Second").AddComponent<TalkingDateMangger>();
  Frames(3);
  EXPECT_EQ(ObjectsNamed("Second"), 0);
  EXPECT_EQ(TalkingDateMangger::ins(), &first);
  EXPECT_EQ(sdk->calls.size(), 1u) << "the second copy starts nothing";
}

TEST_F(Analytics, RegistrationAndLoginCarryTheSampleProfile) {
  services.prefs().SetString("Privacy", "Agreement");
  TalkingDateMangger& manager = runtime.CreateObject("Analytics").AddComponent<TalkingDateMangger>();
  Frames(2);
  manager.ZhuChe();
  manager.Login();
  // Index 0 is the start call, so registration is at 1 and login at 2.
  ASSERT_EQ(sdk->calls.size(), 3u);
  EXPECT_EQ(sdk->calls[1].what, "OnRegister");
  EXPECT_EQ(sdk->calls[1].texts, (std::vector<std::string>{"user01", "907381"}));
  EXPECT_EQ(sdk->calls[2].what, "OnLogin");
  EXPECT_EQ(sdk->calls[2].texts, std::vector<std::string>{"user01"});
  const engine::AnalyticsProfile& p = sdk->calls[2].profile;
  EXPECT_EQ(p.name, "name01");
  EXPECT_EQ(p.accountType, 6);
  EXPECT_EQ(p.gender, 1);
  EXPECT_EQ(p.age, 18);
  using P = engine::AnalyticsProfile::Property;
  EXPECT_EQ(p.properties, (std::vector<P>{std::string("property1"), 2, 3.14, std::string("property4"),
                                          std::string("property5"), 0.618, std::string("property7"),
                                          std::string("property8"), 9.8, std::string("property10")}));
  EXPECT_EQ(sdk->calls[1].profile, p);
}

}  // namespace
}  // namespace publishertest
