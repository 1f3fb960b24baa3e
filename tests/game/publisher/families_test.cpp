// Each network family against its simulated platform class: what the managers send (names, argument
// order and types) and what their answers raise on the hub, in order.
#include <string>
#include <vector>

#include "tests/game/publisher/PublisherFixture.h"

namespace publishertest {
namespace {

using Sim = engine::SimBridgeHost;

// One row of the suite: the manager to configure, the calls it must send and the hub events those
// calls must lead to. Event lists use the journal's form, so "LoadOk:1103:ADVIDEO_LOAD_SUCCESS" is
// a load event of type code 1103 with that text. Rows are filled by position, so a field inserted
// in the middle shifts the values after it in each row.
struct FamilyCase {
  const char* managerClass;
  const char* entry;  // its member of the configuration document
  EADSDKType type;
  const char* bridge;
  // Arguments compare by type as well as by value, so numbers are written as std::int32_t and
  // texts as std::string. A bare literal may pick another alternative of the variant.
  std::vector<BridgeArg> init1, init2;  // the calls of InitSDK (an empty second: one call)
  const char* init1Method;
  // Null when set-up is a single call. InitCalls tests this pointer and not init2, so a second
  // call without arguments could be described too.
  const char* init2Method;
  const char* loadMethod;
  // The user id is listed only where the network's load call takes it: CSJRewardADMgr sends "P1",
  // 2 and "UUID", KZVideoADMgr just "P1".
  std::vector<BridgeArg> loadArgs;  // for the hub's LoadAD(type, "UUID", false)
  // Empty where the load raises no hub event, as for ADUnionVideoADMgr.
  Texts afterLoad;
  // Includes the readiness question where the manager asks one: "hasVideoCache" comes before
  // "ShowRewardAd", while GDTRewardADMgr sends "showRewardAd" at once.
  std::vector<const char*> showMethods;  // what ShowADByADType sends
  Texts afterShow;
  // Entries in the listener's queue once the show is over. A completion event does not imply one:
  // GDTRewardADMgr raises Complete and still expects 0.
  int rewardRequests;
  int reloads;  // load calls after the show: the hub reloads after every completion
};

// Builds the expected set-up calls in sending order. ADUnionVideoADMgr gives enableDebug(false,
// false) and then bind(activity, "A1"); KZVideoADMgr gives a single Init.
std::vector<SimBridgeCall> InitCalls(const FamilyCase& c) {
  std::vector<SimBridgeCall> out{Call(c.bridge, c.init1Method, c.init1)};
  if (c.init2Method) out.push_back(Call(c.bridge, c.init2Method, c.init2));
  return out;
}

// GoogleTest finds this overload by argument-dependent lookup and prints a row as its manager's
// name. Without it a failure would show the struct as raw bytes.
void PrintTo(const FamilyCase& c, std::ostream* out) {
  *out << c.managerClass;
}

// GoogleTest builds a new fixture for each row, and with it a new runtime, hub, journal and
// simulated bridge, so recorded calls and events do not carry over from one network to the next.
class Family : public PublisherTest, public ::testing::WithParamInterface<FamilyCase> {};

// Walks one network through set-up, load and show. The load and show stages first take the calls
// sent at once, then run frames and take the events raised by the simulated answers. Taking
// empties the list, so each check sees its own stage only and the stages must stay in this order.
TEST_P(Family, LoadShowCloseAndCompletionFollowTheNetworksProtocol) {
  const FamilyCase& c = GetParam();
  // Wraps the entry in a document with one member, such as
  // {"KZVideoADMgr":{"SetAPPKEY":"A1","SetPOSID":"P1"}}. The hub is called directly because
  // Configure would drop the set-up calls checked next.
  hub->InitSDK(std::string("{\"") + c.managerClass + "\":" + c.entry + "}");
  EXPECT_EQ(TakeCalls(), InitCalls(c)) << Describe(Calls());
  // Set-up must leave the manager in the dictionary under its type code, list that code once and
  // create one object named after the class. Platform answers are addressed to that object name.
  ASSERT_TRUE(ADMgr::mAdMgrDic.contains(Code(c.type)));
  EXPECT_EQ(hub->mAllADType, std::vector<std::int32_t>{Code(c.type)});
  EXPECT_EQ(ObjectsNamed(c.managerClass), 1);

  hub->LoadAD(Code(c.type), ADMgr::DEFAULT_USER(), false);
  // Kept for the last check as well: a reload must be the same call as this first load, with the
  // same arguments.
  const SimBridgeCall load = Call(c.bridge, c.loadMethod, c.loadArgs);
  EXPECT_EQ(TakeCalls(), std::vector<SimBridgeCall>{load});
  Frames(3);
  EXPECT_EQ(journal->Take(), c.afterLoad);

  EXPECT_TRUE(hub->ShowADByADType(Code(c.type)));
  std::vector<SimBridgeCall> show;
  // The splash is the one show call with arguments: it repeats the row's load call. The name is
  // compared as std::string because == on two char pointers would compare addresses.
  for (const char* method : c.showMethods)
    show.push_back(
        Call(c.bridge, method, method == std::string("LoadSplash") ? c.loadArgs : std::vector<BridgeArg>{}));
  // Taken into a variable because the failure message needs the calls after the list has been
  // cleared.
  const std::vector<SimBridgeCall> showCalls = TakeCalls();
  EXPECT_EQ(showCalls, show) << Describe(showCalls);
  // Long enough for the whole chain: show, completion, close, the hub's reload and the answer to
  // that reload. For GDTRewardADMgr the last event is the LoadOk of its second load.
  Frames(8);
  EXPECT_EQ(journal->Take(), c.afterShow);
  EXPECT_EQ(static_cast<int>(listener()._requestQueue.size()), c.rewardRequests);
  const std::vector<SimBridgeCall> reloads = TakeCalls();
  // Expands the number into equal calls: 2 for KZVideoADMgr means LoadReward("P1") twice and
  // nothing else, 0 means an empty list. The calls of the show were taken earlier, so the one
  // LoadSplash expected here for the splash row is its reload.
  EXPECT_EQ(reloads, std::vector<SimBridgeCall>(static_cast<std::size_t>(c.reloads), load))
      << Describe(reloads);
  // The capture covers the whole run, so an error that is logged but has no other effect still
  // fails the row.
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

// Configuration entry for managers that take their key and placement from the document. Their rows
// expect "A1" back in a set-up call and "P1" in the load call.
const char* kIds = R"({"SetAPPKEY":"A1","SetPOSID":"P1"})";

// One row per manager. The generator at the end puts the class name into the test name, so it must
// be unique in this list and hold only characters GoogleTest accepts there. A row's expectations
// hang together: for LGRewardADMgr the completion leads to one reload, the close to one reward
// request, and the reload's answer to the final LoadOk. A changed answer in the simulated bridge
// can therefore move afterLoad, afterShow and both counts at once.
INSTANTIATE_TEST_SUITE_P(
    Networks, Family,
    ::testing::Values(
        // The store network's rewarded video reports one view twice: two completions, two reloads.
        FamilyCase{
            "KZVideoADMgr",
            kIds,
            EADSDKType::KZADVideo,
            Sim::kKozerilAdBridge,
            {kActivity, std::string("A1"), std::string("Varnholt")},
            {},
            "Init",
            nullptr,
            "LoadReward",
            {std::string("P1")},
            {"LoadOk:1103:ADVIDEO_LOAD_SUCCESS"},
            {"hasVideoCache", "ShowRewardAd"},
            {"Show:1103:ADVIDEO_SHOW", "Complete:1103:ADVideoComplete", "Complete:1103:ADVideoComplete",
             "LoadOk:1103:ADVIDEO_LOAD_SUCCESS", "LoadOk:1103:ADVIDEO_LOAD_SUCCESS"},
            0,
            2},
        FamilyCase{
            "KZHalfFullMrg",
            kIds,
            EADSDKType::KZADHalfFull,
            Sim::kKozerilAdBridge,
            {kActivity, std::string("A1"), std::string("Varnholt")},
            {},
            "Init",
            nullptr,
            "LoadInterstitial",
            {std::string("P1")},
            {"LoadOk:1111:ADVIDEO_LOAD_SUCCESS"},
            {"hasInterstitialCache", "ShowInterstitial"},
            {"Show:1111:ADVIDEO_SHOW", "Complete:1111:ADVideoComplete", "LoadOk:1111:ADVIDEO_LOAD_SUCCESS"},
            0,
            1},
        // A placement banner is on screen as soon as it loads; its show asks no readiness.
        FamilyCase{"KZBannerADMgr",
                   kIds,
                   EADSDKType::KZADBanner,
                   Sim::kKozerilAdBridge,
                   {kActivity, std::string("A1"), std::string("Varnholt")},
                   {},
                   "Init",
                   nullptr,
                   "LoadBannerAd",
                   {std::string("P1")},
                   {"LoadOk:1101:ADVIDEO_LOAD_SUCCESS", "Show:1101:ADVIDEO_SHOW"},
                   {"ShowBannerAd"},
                   {"Show:1101:ADVIDEO_SHOW"},
                   0,
                   0},
        FamilyCase{
            "KZNative1Mgr",
            kIds,
            EADSDKType::KZADNative1,
            Sim::kKozerilAdBridge,
            {kActivity, std::string("A1"), std::string("Varnholt")},
            {},
            "Init",
            nullptr,
            "LoadNativeAd",
            {std::string("P1")},
            {"LoadOk:1105:ADVIDEO_LOAD_SUCCESS"},
            {"hasNativeCache", "ShowNativeAD"},
            {"Show:1105:ADVIDEO_SHOW", "Complete:1105:ADVideoComplete", "LoadOk:1105:ADVIDEO_LOAD_SUCCESS"},
            0,
            1},
        // The splash shows with a "LoadSplash" of a ready ad and sends no load answer.
        FamilyCase{"KZKaiPingADMgr",
                   kIds,
                   EADSDKType::KZADKaiPing,
                   Sim::kKozerilAdBridge,
                   {kActivity, std::string("A1"), std::string("Varnholt")},
                   {},
                   "Init",
                   nullptr,
                   "LoadSplash",
                   {std::string("P1")},
                   {},
                   {"hasNativeCache", "LoadSplash"},
                   {"Show:1110:ADVIDEO_SHOW", "Complete:1110:ADVideoComplete"},
                   0,
                   1},
        FamilyCase{"ADUnionVideoADMgr",
                   kIds,
                   EADSDKType::ADUnionVideo,
                   Sim::kAdUnionBridge,
                   {false, false},
                   {kActivity, std::string("A1")},
                   "enableDebug",
                   "bind",
                   "adLoadVideoAd",
                   {std::string("P1")},
                   {},
                   {"hasVideoAdCachedFinished", "adShowVideoAd"},
                   {"Show:502:ADVIDEO_SHOW", "Complete:502:ADVideoComplete", "Close:502:ADVIDEO_CLOSE"},
                   1,
                   1},
        FamilyCase{"CSJRewardADMgr",
                   kIds,
                   EADSDKType::CSJReward,
                   Sim::kCsjBridge,
                   {kActivity, std::string("A1"), std::string("Tollengard")},
                   {},
                   "bind",
                   nullptr,
                   "loadAd",
                   {std::string("P1"), std::int32_t{2}, std::string("UUID")},
                   {},
                   {"showAd"},
                   {"Show:401:ADVIDEO_SHOW", "Complete:401:ADVideoComplete", "Close:401:ADVIDEO_CLOSE"},
                   1,
                   1},
        FamilyCase{"CSJBannerADMgr",
                   kIds,
                   EADSDKType::CSJBanner,
                   Sim::kCsjBridge,
                   {kActivity, std::string("A1"), std::string("Harrowfell")},
                   {},
                   "bind",
                   nullptr,
                   "loadBanner",
                   {std::string("P1")},
                   {"LoadOk:403:ADVIDEO_LOAD_SUCCESS"},
                   {"showBanner"},
                   {"Show:403:"},
                   0,
                   0},
        // GDT shows without asking readiness, sends empty show and completion texts, and asks no reward.
        FamilyCase{
            "GDTRewardADMgr",
            kIds,
            EADSDKType::GDTReward,
            Sim::kGdtBridge,
            {false, false},
            {kActivity, std::string("A1"), std::string("TEST")},
            "enableDebug",
            "bind",
            "loadRewardAd",
            {std::string("P1"), std::string("UUID")},
            {"LoadOk:701:ADVIDEO_LOAD_SUCCESS"},
            {"showRewardAd"},
            {"Show:701:", "Complete:701:", "Close:701:ADVIDEO_CLOSE", "LoadOk:701:ADVIDEO_LOAD_SUCCESS"},
            0,
            1},
        FamilyCase{"MetaAdVideoADMgr",
                   kIds,
                   EADSDKType::MetaAdVideo,
                   Sim::kMetaAdBridge,
                   {false, false},
                   {kActivity, std::string("A1")},
                   "enableDebug",
                   "bind",
                   "adLoadVideoAd",
                   {std::string("P1")},
                   {},
                   {"hasVideoAdCachedFinished", "adShowVideoAd"},
                   {"Show:802:ADVIDEO_SHOW", "Complete:802:ADVideoComplete", "Close:802:ADVIDEO_CLOSE"},
                   1,
                   1},
        FamilyCase{"LGRewardADMgr",
                   kIds,
                   EADSDKType::LGReward,
                   Sim::kLgBridge,
                   {kActivity, std::string("A1"), std::string("Tollengard")},
                   {},
                   "bind",
                   nullptr,
                   "loadVideoAd",
                   {std::string("P1"), std::int32_t{2}, std::string("UUID")},
                   {"LoadOk:201:ADVIDEO_LOAD_SUCCESS"},
                   {"showVideoAd"},
                   {"Show:201:ADVIDEO_SHOW", "Complete:201:ADVideoComplete", "Close:201:ADVIDEO_CLOSE",
                    "LoadOk:201:ADVIDEO_LOAD_SUCCESS"},
                   1,
                   1},
        // IronSource's key is built in; its configuration entry names no operation.
        FamilyCase{"IronSourceVideoADMgr",
                   "{}",
                   EADSDKType::IronSourceVideo,
                   Sim::kIronSourceBridge,
                   {kActivity, std::string("e7d19f3c"), std::string("user123")},
                   {},
                   "bind",
                   nullptr,
                   "AdLoadVideoAd",
                   {},
                   {},
                   {"adShowVideoAd"},
                   {"Show:602:ADVIDEO_SHOW", "Complete:602:ADVideoComplete", "Close:602:ADVIDEO_CLOSE"},
                   1,
                   1},
        FamilyCase{"IronSourceInterstitialADMgr",
                   "{}",
                   EADSDKType::IronSourceInterstitial,
                   Sim::kIronSourceBridge,
                   {kActivity, std::string("e7d19f3c"), std::string("user123")},
                   {},
                   "bind",
                   nullptr,
                   "AdloadInterstitialAd",
                   {},
                   {},
                   {"adShowInterstitialAd"},
                   {"Show:601:ADVIDEO_SHOW", "Complete:601:ADVideoComplete", "Close:601:ADVIDEO_CLOSE"},
                   1,
                   1}),
    [](const auto& info) { return std::string(info.param.managerClass); });

}  // namespace
}  // namespace publishertest
