/*
 * Runs the RunForever keeper against a local HTTPS server and checks which configuration ends up
 * in force: the server's document, the delivered copy or the built-in defaults. Once consent is
 * stored, the keeper obtains a document and hands it on in steps: recipes, the ConfigDyncmicClient
 * record, its own timers, then the ad hub. Its source() is empty until this has ended, which is
 * what Settle waits for. Serve must run before Start, so that the keeper finds the server's
 * address and limits.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/io/Prefs.h"
#include "game/publisher/ConfigDyncmicClient.h"
#include "game/publisher/KZVideoADMgr.h"
#include "game/publisher/RunForever.h"
#include "tests/game/publisher/PublisherFixture.h"
#include "tests/support/LoopbackHttpsServer.h"

namespace publishertest {
namespace {

using namespace std::chrono_literals;
using testsupport::LoopbackHttpsServer;

// The values differ from the defaults, such as 33 against 20 for MoveTime, so a test can tell
// whose document won. The SRV- prefix makes a leak into the log easy to search for.
const std::string kGoodDocument = R"({
  "version": "2.0",
  "MoveTime": 33,
  "GameDSJTime": 44,
  "OrderADReward": ["KZ"],
  "AdPoint7": "100#0,0;0#0,0,0,0,0,0,0,0;0#0,0,0,0,0,0,0,0",
  "AdPos2": "SRV-POS-2",
  "KZVideoADMgr": {"SetAPPKEY": "SRV-APP", "SetPOSID": "SRV-VIDEO"},
  "FutureManagerADMgr": {"SetAPPKEY": "SRV-OTHER"}
})";

class RemoteConfiguration : public PublisherTest {
 protected:
  void Serve(LoopbackHttpsServer::Response response, bool trusted = true) {
    // The response is captured by value because the handler answers after Serve has returned. With
    // trusted false the server's certificate is one the client refuses.
    server =
        std::make_unique<LoopbackHttpsServer>([response](const std::string&) { return response; }, trusted);
    platform.configServer = server->origin();
    platform.fetchOptions.caFile = server->authorityFile();
    // Tight limits keep the slow and oversized cases quick and small.
    platform.fetchOptions.timeout = 300ms;
    platform.fetchOptions.maxBytes = 4096;
  }
  RunForever& Start() { return runtime.CreateObject("RunForever").AddComponent<RunForever>(); }
  void Consent() { services.prefs().SetString("Privacy", "Agreement"); }
  // Runs frames until the document is in, at most a few seconds.
  bool Settle(RunForever& keeper) {
    // The deadline is in real time, since the network does not follow the runtime's simulated
    // frames. The short sleep in the loop gives the server a chance to answer.
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (keeper.source().empty() && std::chrono::steady_clock::now() < end) {
      Frame();
      std::this_thread::sleep_for(2ms);
    }
    // One more update after the source is known, before the test looks at the results.
    Frame();
    return !keeper.source().empty();
  }
  // The delivered copy in data/ is in force.
  void ExpectDeliveredCopy(const RunForever& keeper) {
    EXPECT_EQ(keeper.source(), "delivered");
    EXPECT_FALSE(RunForever::NetError);
    EXPECT_EQ(keeper.MoveTime, 20);
    EXPECT_EQ(ConfigDyncmicClient::ins().OrderADReward, std::vector<std::string>{"KZ"});
    // Four codes mark the delivered copy; the server's document would register 1103 alone.
    EXPECT_EQ(hub->mAllADType, (std::vector<std::int32_t>{1101, 1102, 1103, 1104}));
    EXPECT_FALSE(log.Contains("SRV-"));
  }

  std::unique_ptr<LoopbackHttpsServer> server;
};

TEST_F(RemoteConfiguration, AGoodDocumentFromTheServerIsPutInForceWhole) {
  Serve({200, kGoodDocument});
  Consent();
  RunForever& keeper = Start();
  ASSERT_TRUE(Settle(keeper));
  EXPECT_EQ(keeper.source(), "server");
  // The whole list is compared, so a second request would fail the test as well.
  EXPECT_EQ(server->requests(), std::vector<std::string>{"/qplx/KZ/GameDate_BRMWD_KZ.json"});
  EXPECT_FALSE(RunForever::NetError);
  EXPECT_EQ(ConfigDyncmicClient::ins().MoveTime, 33);
  EXPECT_EQ(ConfigDyncmicClient::ins().AdPos2, "SRV-POS-2");
  EXPECT_EQ(keeper.MoveTime, 33);
  EXPECT_EQ(keeper.GameDSJTime, 44);
  EXPECT_EQ(keeper.AdPoint(7), "100#0,0;0#0,0,0,0,0,0,0,0;0#0,0,0,0,0,0,0,0");
  EXPECT_EQ(hub->mAllADType, std::vector<std::int32_t>{1103});
  ASSERT_NE(KZVideoADMgr::ExistingInstance(), nullptr);
  EXPECT_EQ(KZVideoADMgr::ExistingInstance()->appId(), "SRV-APP");
  EXPECT_TRUE(log.Contains("FutureManagerADMgr")) << "the unknown class is named once";
  for (const char* secret : {"SRV-APP", "SRV-VIDEO", "SRV-POS-2", "SRV-OTHER", "\"MoveTime\""})
    EXPECT_FALSE(log.Contains(secret)) << "the log gets a size and a hash, never the document";
  EXPECT_TRUE(log.Contains("bytes, hash"));
  // The fallback of -1 tells a missing preference from a stored 0.
  EXPECT_EQ(services.prefs().GetInt("QualityLv", -1), 1);
  EXPECT_EQ(services.prefs().GetInt("PaoFen", -1), 0);
  EXPECT_EQ(services.prefs().GetInt("NoWatchAD", -1), 1);
  EXPECT_EQ(services.prefs().GetInt("NoFreeAD", -1), 0);
}

struct FallbackCase {
  // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  LoopbackHttpsServer::Response response;
  bool trusted;
};

// The base already is a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second test base.
class RemoteFallback : public RemoteConfiguration, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(RemoteFallback, TheDeliveredCopyServesWhenTheServersDocumentCannotBeUsed) {
  Serve(GetParam().response, GetParam().trusted);
  Consent();
  const auto start = std::chrono::steady_clock::now();
  RunForever& keeper = Start();
  ASSERT_TRUE(Settle(keeper));
  // The slow case answers after 3000 ms, so staying below 3 s shows that the 300 ms limit ended
  // the wait.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  // One connection means that a failed fetch is not tried again before the fallback.
  EXPECT_EQ(server->connections(), 1);
  ExpectDeliveredCopy(keeper);
  EXPECT_TRUE(log.Contains("using the delivered copy"));
}

// Each case spoils one thing. The oversized body stays valid JSON, because 8000 blanks merely push
// it past 4096 bytes. The wrong shape pairs a bad MoveTime with a good AdPos1, which must not be
// applied on its own. The server error carries a good document, so the status alone has to reject
// it.
INSTANTIATE_TEST_SUITE_P(
    Faults, RemoteFallback,
    ::testing::Values(
        FallbackCase{"BadCertificate", {200, kGoodDocument}, false},
        FallbackCase{"SlowPastTheTimeLimit", {200, kGoodDocument, 3000ms}, true},
        FallbackCase{"Oversized", {200, kGoodDocument + std::string(8000, ' ')}, true},
        FallbackCase{"NotJson", {200, "{\"version\": \"2.0\", "}, true},
        FallbackCase{"NotAnObject", {200, "[\"version\"]"}, true},
        FallbackCase{"WrongShape", {200, R"({"version":"2.0","MoveTime":"soon","AdPos1":"SRV-POS"})"}, true},
        FallbackCase{"NoVersion", {200, R"({"MoveTime":5,"KZVideoADMgr":{"SetAPPKEY":"SRV-APP"}})"}, true},
        FallbackCase{"ServerError", {500, kGoodDocument}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteConfiguration, NothingIsRequestedBeforePrivacyConsentIsStored) {
  Serve({200, kGoodDocument});
  RunForever& keeper = Start();
  // At least 150 ms of real time pass, so an early request would have had time to connect.
  for (int i = 0; i < 30; ++i) {
    Frame();
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(server->connections(), 0);
  EXPECT_TRUE(keeper.source().empty());
  EXPECT_FALSE(ADMgr::mHasInitSDK);
  RunForever::CheckNetCondition();  // the connectivity probe waits for consent too
  Frames(5);
  EXPECT_EQ(server->connections(), 0);
  // The same keeper notices the consent in a later frame; no restart is needed.
  Consent();
  ASSERT_TRUE(Settle(keeper));
  EXPECT_EQ(keeper.source(), "server");
}

TEST_F(RemoteConfiguration, WithoutAServerTheDeliveredCopyIsReadAndNothingIsSent) {
  Serve({200, kGoodDocument});
  // The server keeps running while its address is withheld, which gives the connection count of 0
  // its meaning.
  platform.configServer = "";
  Consent();
  RunForever& keeper = Start();
  ASSERT_TRUE(Settle(keeper));
  ExpectDeliveredCopy(keeper);
  EXPECT_EQ(server->connections(), 0);
}

TEST_F(RemoteConfiguration, WhenTheDeliveredCopyFailsTooTheDefaultsStayAndNetErrorIsSet) {
  const std::filesystem::path folder = services.writable() / "assets";
  std::filesystem::create_directories(folder);
  // The replacement copy has no version and is refused. Its MoveTime of 5 must not show up
  // anywhere, so the checks below expect 20.
  std::ofstream(folder / "GameDate_BRMWD_KZ.json") << R"({"MoveTime": 5})";
  services.services().folders.readOnly = folder;
  platform.configServer = "";
  Consent();
  RunForever& keeper = Start();
  ASSERT_TRUE(Settle(keeper));
  EXPECT_TRUE(RunForever::NetError);
  EXPECT_EQ(keeper.MoveTime, 20);
  EXPECT_EQ(ConfigDyncmicClient::ins().MoveTime, 20);
  EXPECT_TRUE(ConfigDyncmicClient::ins().EnableADBanner);
  EXPECT_FALSE(ADMgr::mHasInitSDK);
  EXPECT_FALSE(services.prefs().HasKey("QualityLv"));
}

TEST_F(RemoteConfiguration, AVersionSwitchOfFourOrMoreStopsBeforeTheHub) {
  Serve({200, kGoodDocument});
  platform.applicationVersion = "5.1";
  Consent();
  RunForever& keeper = Start();
  // Set between Start and Settle, so that the switch is on before the document is handled in a
  // later frame.
  keeper.VCode[4] = true;  // VCode5
  ASSERT_TRUE(Settle(keeper));
  EXPECT_TRUE(RunForever::VersionOut);
  EXPECT_EQ(keeper.AdPoint(7), "100#0,0;0#0,0,0,0,0,0,0,0;0#0,0,0,0,0,0,0,0")
      << "the recipes are already copied";
  // The recipes are copied before the version check, the timers and the record after it. The
  // recipe is therefore the server's, while both MoveTime values stay at 20 instead of 33.
  EXPECT_EQ(keeper.MoveTime, 20);
  EXPECT_EQ(ConfigDyncmicClient::ins().MoveTime, 20);
  EXPECT_FALSE(ADMgr::mHasInitSDK);
  EXPECT_TRUE(keeper.Url.has_value());
}

TEST_F(RemoteConfiguration, AnEmptyGateListKeepsTheDefaultRecordButStillFeedsTimersAndHub) {
  // The empty list makes the record refuse the document as a whole and stay at 20. The keeper's
  // timers and the hub read the same document separately and do take it.
  Serve({200, R"({"version":"2.0","weapon1_ad_list1":[],"MoveTime":33,"KZVideoADMgr":{"SetAPPKEY":"A"}})"});
  Consent();
  RunForever& keeper = Start();
  ASSERT_TRUE(Settle(keeper));
  EXPECT_EQ(ConfigDyncmicClient::ins().MoveTime, 20);
  EXPECT_EQ(keeper.MoveTime, 33);
  EXPECT_TRUE(ADMgr::mHasInitSDK);
}

TEST_F(RemoteConfiguration, TheFirstRunPreferencesAreWrittenOnlyOnce) {
  Serve({200, kGoodDocument});
  // An existing QualityLv marks the first run as done for the whole group, so PaoFen is not
  // written either.
  services.prefs().SetInt("QualityLv", 3);
  Consent();
  RunForever& keeper = Start();
  ASSERT_TRUE(Settle(keeper));
  EXPECT_EQ(services.prefs().GetInt("QualityLv"), 3);
  EXPECT_FALSE(services.prefs().HasKey("PaoFen"));
}

TEST_F(RemoteConfiguration, ASecondKeeperIsDestroyedAndReadsNothing) {
  Serve({200, kGoodDocument});
  Consent();
  RunForever& keeper = Start();
  // Added while the first keeper is alive. It must go without fetching, which the single
  // connection at the end confirms.
  runtime.CreateObject("Second").AddComponent<RunForever>();
  ASSERT_TRUE(Settle(keeper));
  EXPECT_EQ(ObjectsNamed("Second"), 0);
  EXPECT_EQ(RunForever::ins(), &keeper);
  EXPECT_EQ(server->connections(), 1);
}

TEST_F(RemoteConfiguration, TheConnectivityProbeAsksOnlyTheMakersServer) {
  // This answer has no version, so it is no use as a configuration, but it is enough for the probe
  // to get a reply.
  Serve({200, "{\"ok\": true}"});
  Consent();
  RunForever& keeper = Start();
  ASSERT_TRUE(Settle(keeper));
  RunForever::CheckNetCondition();
  const auto end = std::chrono::steady_clock::now() + 3s;
  // The first connection was the keeper's own fetch. The probe makes the second, and the loop
  // gives it up to 3 s of real time.
  while (server->connections() < 2 && std::chrono::steady_clock::now() < end) {
    Frame();
    std::this_thread::sleep_for(2ms);
  }
  // A few frames let the probe's result be taken in before the flag is read.
  Frames(3);
  EXPECT_FALSE(RunForever::NetError);
  for (const std::string& path : server->requests())
    EXPECT_EQ(path, "/qplx/KZ/GameDate_BRMWD_KZ.json");
}

}  // namespace
}  // namespace publishertest
