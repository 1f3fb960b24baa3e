/*
 * Plays the part of several ad networks from a table built in the constructor. A call is recorded
 * and matched to its network by Resolve, then Call picks an ad kind by method name and queries,
 * loads or shows it. Load, Show and Present do not answer at once: they queue actions through
 * Later, and Tick advances the frame counter and runs those that are due, which post messages to
 * scene objects. Without Tick no load ever finishes. The loaded flag of each kind links these
 * steps: a finished load sets it, queries read it and a show uses it up, except for banners.
 */
#include "engine/platform/SimBridgeHost.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {
namespace {

using Methods = std::vector<std::string>;

// The arguments are positional and many share a type, so a swapped pair still compiles. An empty
// callback name means that event is never sent; showFailed is empty unless given.
SimAdKind MakeKind(std::string name, std::string target, Methods load, Methods show, Methods ready,
                   std::string loaded, std::string loadFailed, std::string shown, Methods completed,
                   std::string closed, std::string showFailed = {}) {
  SimAdKind kind;
  kind.name = std::move(name);
  kind.target = std::move(target);
  kind.loadMethods = std::move(load);
  kind.showMethods = std::move(show);
  kind.readyMethods = std::move(ready);
  kind.loadedCallback = std::move(loaded);
  kind.loadFailedCallback = std::move(loadFailed);
  kind.shownCallback = std::move(shown);
  kind.completedCallbacks = std::move(completed);
  kind.closedCallback = std::move(closed);
  kind.showFailedCallback = std::move(showFailed);
  return kind;
}

// Present stops after the shown callback for such a kind, so it stays loaded and can be shown
// again without another load.
SimAdKind Banner(SimAdKind kind) {
  kind.staysShown = true;
  return kind;
}

// The action queued by Load goes straight on to Present for such a kind, without the completion
// callbacks.
SimAdKind PresentsOnLoad(SimAdKind kind) {
  kind.presentsOnLoad = true;
  return kind;
}

bool Lists(const Methods& methods, std::string_view method) {
  return std::find(methods.begin(), methods.end(), method) != methods.end();
}

// Gives text such as Class.method(a, b), with one entry from BridgeArgKind for each argument.
std::string Signature(std::string_view className, std::string_view method, std::span<const BridgeArg> args) {
  std::string out = std::string(className) + "." + std::string(method) + "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out += ", ";
    out += BridgeArgKind(args[i]);
  }
  return out + ")";
}

constexpr const char* kNoFill = "sim: no fill";

}  // namespace

SimBridgeHost::SimBridgeHost() {
  // Room for the eight Add calls below, so the table does not move while it is filled.
  networks_.reserve(8);
  // The store platform's network: the calls carry no manager, so each kind answers one object.
  std::vector<SimAdKind> kz{
      PresentsOnLoad(
          Banner(MakeKind("banner", "KZBannerADMgr", {"LoadBannerAd"}, {"ShowBannerAd"}, {"hasBannerCache"},
                          "BannerLoadOk", "BannerLoadError", "BannerShow", {}, "", "BannerShowFail"))),
      PresentsOnLoad(MakeKind("inter", "KZInterstitialADMgr", {"LoadInter"},
                              {"ShowInterstitialAd", "ShowInterstitial"}, {"hasInterstitialCache"},
                              "InterLoadOk", "InterLoadError", "InterShow", {"OnADComplete"}, "InterClosed",
                              "InterShowFail")),
      MakeKind("half", "KZHalfFullMrg", {"LoadInterstitial"}, {"ShowInterstitial"}, {"hasInterstitialCache"},
               "InterLoadOk", "InterLoadError", "InterShow", {"OnADComplete"}, "InterClosed",
               "InterShowFail"),
      MakeKind("splash", "KZKaiPingADMgr", {"LoadSplash"}, {"LoadSplash"}, {"hasNativeCache"}, "",
               "LoadError", "SplashShow", {"OnADComplete"}, "SplashClose", "SplashLoadError"),
      MakeKind("video", "KZVideoADMgr", {"LoadReward"}, {"ShowRewardAd"}, {"hasVideoCache"}, "RewardAdLoadOk",
               "RewardAdLoadError", "RewardAdShow", {"RewardAdComplete", "RewardAdReward"}, "RewardAdClosed",
               "RewardAdShowFail"),
  };
  // Adds video1 to video6. Each has a load method of its own, such as LoadReward3, but all share
  // ShowRewardAd and hasVideoCache with the plain video kind. If only video3 is loaded,
  // ShowRewardAd therefore shows video3; if several are loaded, the earliest in the table wins.
  for (int n = 1; n <= 6; ++n) {
    const std::string digit = std::to_string(n);
    kz.push_back(MakeKind("video" + digit, "KZVideoADMgr" + digit, {"LoadReward" + digit}, {"ShowRewardAd"},
                          {"hasVideoCache"}, "RewardAdLoadOk", "RewardAdLoadError", "RewardAdShow",
                          {"OnAdReward"}, "RewardAdClosed", "RewardAdShowFail"));
  }
  // This kind shares ShowNewNativeAD and hasNewNativeCache with newNative below. It stands first
  // in the table, so it takes the shared show whenever it is loaded. Changing the order of the
  // kinds changes which object is answered.
  kz.push_back(MakeKind("native", "KZNative1Mgr", {"LoadNativeAd"}, {"ShowNativeAD", "ShowNewNativeAD"},
                        {"hasNativeCache", "hasNewNativeCache"}, "LoadOk", "LoadError", "AdShow",
                        {"OnADComplete"}, "InterClosed", "ADError"));
  kz.push_back(PresentsOnLoad(MakeKind("newNative", "KZNativeADMgr", {"LoadNewNativeAD"}, {"ShowNewNativeAD"},
                                       {"hasNewNativeCache"}, "LoadOk", "LoadError", "AdShow",
                                       {"OnADComplete"}, "InterClosed", "ADError")));
  Add(kKozerilAdBridge, {"Init"}, std::move(kz));
  // The store's login: plain calls, nothing comes back.
  Add(kKozerilStoreBridge, {"Init", "Login", "setExitClickListener", "AgreenPrivacy"}, {});

  // closeBanner is a plain method: it is recorded and logged, but the banner kind keeps its loaded
  // flag.
  Add(kCsjBridge, {"enableDebug", "bind", "closeBanner"},
      {MakeKind("reward", "CSJRewardADMgr", {"loadAd"}, {"showAd"}, {"hasCached"}, "TTADLoadOk",
                "TTADLoadFail", "TTADVideoShow", {"TTADVideoComplete"}, "TTADVideoClose"),
       MakeKind("full", "CSJFullscreenADMgr", {"loadFullScreenAd"}, {"showFullScreenAd"},
                {"hasFullScreenCachedFinished"}, "TTFullADLoadOk", "TTFullADLoadFail", "TTFullADVideoShow",
                {"TTFullADVideoComplete"}, "TTFullADVideoClose"),
       Banner(MakeKind("banner", "CSJBannerADMgr", {"loadBanner"}, {"showBanner"},
                       {"hasBannerCachedFinished"}, "OnADLoadOk", "OnADLoadFail", "OnADShow", {}, "")),
       MakeKind("inter", "CSJInterstitialADMgr", {"loadInteraction"}, {"showInteractionAd"},
                {"hasInteractionFinished"}, "OnADLoadOk", "TTInterADLoadFail", "TTInterADVideoShow",
                {"TTInterADVideoComplete"}, "OnADClose"),
       MakeKind("newInter", "CSJNewInterstitialADMgr", {"loadNewInteraction"}, {"showNewInteractionAd"},
                {"hasNewInteractionCachedFinished"}, "TTNewInterADLoadOk", "TTNewInterADLoadFail",
                "TTNewInterADVideoShow", {"TTNewInterADVideoComplete"}, "TTNewInterADVideoClose")});

  // These kinds use the same callback names, so only the target object tells a reward answer from
  // an interstitial or banner one.
  Add(kGdtBridge, {"enableDebug", "bind", "closeBanner"},
      {MakeKind("reward", "GDTRewardADMgr", {"loadRewardAd"}, {"showRewardAd"}, {"hasCachedFinished"},
                "OnADLoadOk", "OnADLoadFail", "OnADShow", {"OnADComplete"}, "OnADClose"),
       MakeKind("inter", "GDTInterADMgr", {"loadInter"}, {"showInter"}, {"hasInterCachedFinished"},
                "OnADLoadOk", "OnADLoadFail", "OnADShow", {"OnADComplete"}, "OnADClose"),
       Banner(MakeKind("banner", "GDTBannerADMgr", {"loadBanner"}, {"showBanner"},
                       {"hasBannerCachedFinished"}, "OnADLoadOk", "OnADLoadFail", "OnADShow", {}, ""))});

  // The inter and full kinds list no completion callbacks, so a show of either sends shown after
  // one frame and closed after two.
  Add(kMetaAdBridge, {"enableDebug", "bind"},
      {MakeKind("video", "MetaAdVideoADMgr", {"adLoadVideoAd"}, {"adShowVideoAd"},
                {"hasVideoAdCachedFinished"}, "MetaAdVideoAdLoaded", "MetaAdVideoAdFailed",
                "MetaAdVideoAdShow", {"MetaAdVideoAdComplete"}, "MetaAdVideoAdClosed",
                "MetaAdVideoAdShowFail"),
       Banner(MakeKind("banner", "MetaAdBannerMgr", {"adLoadBannerAd"}, {"adShowBannerAd"},
                       {"hasBannerAdCachedFinished"}, "MetaAdBannerLoaded", "MetaAdBannerAdFailed",
                       "MetaAdBannerAdShow", {}, "")),
       MakeKind("inter", "MetaAdInterstitialMgr", {"adLoadInterstitialAd"}, {"adShowInterstitialAd"},
                {"hasInterstitialAdCachedFinished"}, "MetaAdInterstitialLoaded", "MetaAdInterstitialAdFailed",
                "MetaAdInterstitialAdShow", {}, "MetaAdInterstitialAdClosed"),
       MakeKind("full", "MetaAdFullscreenMgr", {"adLoadFullAd"}, {"adShowFullAd"},
                {"hasFullAdCachedFinished"}, "MetaAdFullAdLoaded", "MetaAdFullAdFailed", "MetaAdFullAdShow",
                {}, "MetaAdFullAdClosed")});

  Add(kAdUnionBridge, {"enableDebug", "bind"},
      {Banner(MakeKind("banner", "ADUnionBannerADMgr", {"adLoadBanner"}, {"adShowBanner"},
                       {"hasBannerCachedFinished"}, "OnADLoadOk", "OnADLoadFail", "OnADShow", {}, "")),
       MakeKind("inter", "ADUnionInterstitialADMgr", {"adLoadInterstitialAd"}, {"adShowInterstitialAd"},
                {"hasInterstitialCachedFinished"}, "AdInterstitialLoaded", "AdInterstitialLoadFailed",
                "AdInterstitialShow", {"AdInterstitialComplete"}, "AdInterstitialClosed",
                "AdInterstitialShowFail"),
       MakeKind("video", "ADUnionVideoADMgr", {"adLoadVideoAd"}, {"adShowVideoAd"},
                {"hasVideoAdCachedFinished"}, "AdUnionVideoAdLoaded", "AdUnionVideoAdFailed",
                "AdUnionVideoAdShow", {"AdUnionVideoAdComplete"}, "AdUnionVideoAdClosed",
                "AdUnionVideoAdShowFail")});

  // Both kinds send identical callback names and differ only in their methods and target.
  Add(kLgBridge, {"enableDebug", "bind"},
      {MakeKind("reward", "LGRewardADMgr", {"loadVideoAd"}, {"showVideoAd"}, {"hasVideoCachedFinished"},
                "OnADLoadOk", "OnADLoadFail", "OnADShow", {"OnADComplete"}, "OnADClose"),
       MakeKind("full", "LGFullscreenADMgr", {"loadFullScreenAd"}, {"showFullScreenAd"},
                {"hasFullScreenCachedFinished"}, "OnADLoadOk", "OnADLoadFail", "OnADShow", {"OnADComplete"},
                "OnADClose")});

  // Method names are compared exactly, including case: AdloadInterstitialAd and AdLoadVideoAd are
  // spelled differently on purpose of matching, and a call must use the same spelling. The video
  // kind has no load-failed callback, so with failLoads its load simply stays unanswered, as with
  // neverLoads.
  Add(kIronSourceBridge, {"enableDebug", "bind"},
      {MakeKind("inter", "IronSourceInterstitialADMgr", {"AdloadInterstitialAd"}, {"adShowInterstitialAd"},
                {"hasInterstitialCachedFinished"}, "onInterstitialAdReady", "onInterstitialAdLoadFailed",
                "onInterstitialAdOpened", {"onInterstitialAdShowSucceeded"}, "onInterstitialAdClosed"),
       MakeKind("video", "IronSourceVideoADMgr", {"AdLoadVideoAd"}, {"adShowVideoAd"},
                {"hasVideoAdCachedFinished"}, "onRewardedVideoAdLoaded", "", "onRewardedVideoAdOpened",
                {"onRewardedVideoAdRewarded"}, "onRewardedVideoAdClosed", "onRewardedVideoAdShowFailed")});
}

// Ids count up from 1 in the order of the calls. The returned reference holds only until networks_
// next reallocates.
SimBridgeHost::Network& SimBridgeHost::Add(std::string className,
                                           std::set<std::string, std::less<>> plainMethods,
                                           std::vector<SimAdKind> kinds) {
  Network network;
  network.className = std::move(className);
  network.id = nextId_++;
  network.plainMethods = std::move(plainMethods);
  network.kinds = std::move(kinds);
  networks_.push_back(std::move(network));
  return networks_.back();
}

// A removed class is treated like one that never existed. Lookups are not recorded in calls_; only
// method calls are.
BridgeClassRef SimBridgeHost::FindClass(std::string_view className) {
  for (const Network& network : networks_) {
    if (network.className == className && !network.removed) return {network.className, network.id};
  }
  Log::Info("[sim-ad] no class " + std::string(className));
  throw BridgeClassNotFound(className);
}

SimBridgeHost::Network& SimBridgeHost::Resolve(const BridgeClassRef& cls, std::string_view method,
                                               std::span<const BridgeArg> args) {
  // Recorded before any check, so a call that throws below still shows up in CallsTo and
  // CountCalls.
  calls_.push_back({cls.name, std::string(method), std::vector<BridgeArg>(args.begin(), args.end())});
  for (Network& network : networks_) {
    if (network.id != cls.id || network.className != cls.name) continue;
    // A handle found before RemoveClass still matches by id and name, and leaves the loop here to
    // reach the throw at the end.
    if (network.removed) break;
    // Tested before the method is looked up, so ThrowOn works for plain methods as well as for
    // those of an ad kind.
    if (network.throwing.contains(method)) {
      Log::Info("[sim-ad] " + Signature(cls.name, method, args) + " throws");
      throw BridgeError("sim: " + std::string(method) + " failed");
    }
    return network;
  }
  throw BridgeError("sim: the class " + cls.name + " is not there");
}

void SimBridgeHost::CallStatic(const BridgeClassRef& cls, std::string_view method,
                               std::span<const BridgeArg> args) {
  // The result is dropped, so a caller of a show with nothing loaded learns of it only through the
  // show-failed callback, if the kind has one.
  Call(cls, method, args);
}

bool SimBridgeHost::CallStaticBool(const BridgeClassRef& cls, std::string_view method,
                                   std::span<const BridgeArg> args) {
  return Call(cls, method, args);
}

// Plain methods are tried first, then the kinds in table order; the first kind that lists the
// method decides what it means. The result is true for plain methods and loads, the loaded state
// for a query, and whether an ad was there for a show.
bool SimBridgeHost::Call(const BridgeClassRef& cls, std::string_view method,
                         std::span<const BridgeArg> args) {
  Network& network = Resolve(cls, method, args);
  const std::string signature = Signature(cls.name, method, args);
  if (network.plainMethods.contains(method)) {
    Log::Info("[sim-ad] " + signature);
    return true;
  }
  for (SimAdKind& kind : network.kinds) {
    if (Lists(kind.readyMethods, method)) {
      // Any kind that answers this query counts.
      bool ready = false;
      // hasVideoCache is listed by seven kinds, for example, and is true when only video4 is
      // loaded.
      for (const SimAdKind& other : network.kinds)
        ready = ready || (Lists(other.readyMethods, method) && other.loaded);
      Log::Info("[sim-ad] " + signature + " -> " + (ready ? "true" : "false"));
      return ready;
    }
    const bool loads = Lists(kind.loadMethods, method);
    const bool shows = Lists(kind.showMethods, method);
    // A method may both load and show. LoadSplash is one: while the splash is not loaded the call
    // falls through to the load below, and once it is loaded the next call shows it.
    if (shows && (!loads || kind.loaded)) {
      // A show goes to the first loaded kind that takes this method.
      for (SimAdKind& other : network.kinds) {
        if (Lists(other.showMethods, method) && other.loaded) {
          Log::Info("[sim-ad] " + signature + " shows " + other.name);
          return Show(network, other);
        }
      }
      Log::Info("[sim-ad] " + signature + ": nothing loaded");
      // With nothing loaded, the failure is charged to the first kind that lists the method.
      // ShowRewardAd then counts as a show request of video and sends RewardAdShowFail to
      // KZVideoADMgr.
      return Show(network, kind);
    }
    if (loads) {
      Log::Info("[sim-ad] " + signature + " loads " + kind.name);
      Load(network, kind);
      return true;
    }
  }
  Log::Info("[sim-ad] " + signature + ": no such method");
  throw BridgeError("sim: NoSuchMethodError " + std::string(method));
}

// The behaviour switches for a load are read when it is requested, so changing them later does not
// affect a load already queued. neverLoads wins over failLoads, and both still count the request.
void SimBridgeHost::Load(Network& network, SimAdKind& kind) {
  ++kind.loadRequests;
  if (kind.behaviour.neverLoads) return;
  // At least one frame, so the answer never arrives inside the load call itself; a loadFrames of 0
  // acts like 1.
  const std::int64_t delay = std::max(1, kind.behaviour.loadFrames);
  if (kind.behaviour.failLoads) {
    if (!kind.loadFailedCallback.empty()) Answer(delay, kind, kind.loadFailedCallback, kNoFill);
    // A failed load leaves the loaded flag as it was, so an ad loaded earlier can still be shown.
    return;
  }
  // The queued action keeps plain pointers into networks_ and its kinds. They hold because neither
  // vector grows or shrinks after the constructor; adding networks or kinds later could leave them
  // dangling.
  SimAdKind* k = &kind;
  Network* n = &network;
  Later(delay, [this, k, n] {
    // Set before the loaded message is posted, so no receiver can get the message ahead of the
    // flag. The delay of 0 below posts it within this same action.
    k->loaded = true;
    if (!k->loadedCallback.empty()) Answer(0, *k, k->loadedCallback);
    // Unless the kind is a banner, Present clears the flag again at once, so a later show call
    // finds nothing loaded.
    if (k->presentsOnLoad) Present(*n, *k, false);
  });
}

bool SimBridgeHost::Show(Network& network, SimAdKind& kind) {
  ++kind.showRequests;
  if (!kind.loaded) {
    // The refusal is returned at once, while the callback follows one frame later.
    if (!kind.showFailedCallback.empty()) Answer(1, kind, kind.showFailedCallback, "sim: nothing loaded");
    return false;
  }
  Present(network, kind, true);
  return true;
}

// Queues the whole life of one showing in advance, one callback per frame. For the video kind that
// is RewardAdShow after 1 frame, RewardAdComplete after 2, RewardAdReward after 3 and
// RewardAdClosed after 4. With completeTwice the completions fill frames 2 to 5 and the close
// moves to 6.
void SimBridgeHost::Present(Network&, SimAdKind& kind, bool completes) {
  if (!kind.shownCallback.empty()) Answer(1, kind, kind.shownCallback);
  if (kind.staysShown) return;
  // The ad is used up when the show starts, not when it closes, so a second show right after this
  // one fails unless another load has finished.
  kind.loaded = false;
  const SimAdBehaviour& b = kind.behaviour;
  std::vector<std::string> completion;
  if (completes && !b.closeWithoutCompleting) {
    for (int round = 0; round < (b.completeTwice ? 2 : 1); ++round)
      completion.insert(completion.end(), kind.completedCallbacks.begin(), kind.completedCallbacks.end());
  }
  std::int64_t at = 2;
  // Out of order, the close takes frame 2 and the completions start at 3. If the kind has no
  // closed callback, they start at 2 as usual.
  if (b.closeBeforeCompleting && !kind.closedCallback.empty()) Answer(at++, kind, kind.closedCallback);
  for (const std::string& callback : completion)
    Answer(at++, kind, callback);
  if (!b.closeBeforeCompleting && !kind.closedCallback.empty()) Answer(at, kind, kind.closedCallback);
}

void SimBridgeHost::Answer(std::int64_t delay, const SimAdKind& kind, const std::string& callback,
                           std::string text) {
  std::string target = kind.target;
  // The target, callback and text are copied into the action, so the message does not depend on
  // the kind when it is finally posted.
  Later(delay, [this, target = std::move(target), callback, text = std::move(text)] {
    Log::Info("[sim-ad] answer " + callback + " to " + target);
    messages().Post({target, callback, text});
  });
}

// The delay counts from the current frame: 2 at frame 10 runs in the Tick that reaches frame 12.
// Zero or less runs the action before returning, without queueing it.
void SimBridgeHost::Later(std::int64_t delay, std::function<void()> action) {
  if (delay <= 0) {
    action();
    return;
  }
  pending_.push_back({frame_ + delay, std::move(action)});
}

void SimBridgeHost::Tick() {
  ++frame_;
  // Actions may schedule more; those that fall due now run in the same round.
  for (std::size_t i = 0; i < pending_.size();) {
    if (pending_[i].due <= frame_) {
      // Moved out and erased before it runs, because the action may append to pending_ and so move
      // or reallocate its elements.
      auto action = std::move(pending_[i].action);
      pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
      action();
      // Scanning restarts from the front since the action may have changed the list. Entries are
      // kept in the order they were queued, so those due in the same frame run in that order.
      i = 0;
    } else {
      ++i;
    }
  }
}

// Removed classes are searched too. The reference stays usable as long as the host, since the
// table is not resized after construction.
SimAdKind& SimBridgeHost::Kind(std::string_view className, std::string_view kindName) {
  for (Network& network : networks_) {
    if (network.className != className) continue;
    for (SimAdKind& kind : network.kinds)
      if (kind.name == kindName) return kind;
  }
  throw std::out_of_range("no simulated ad kind " + std::string(kindName) + " of " + std::string(className));
}

// Only marks the entry. Erasing it would invalidate the pointers held by queued loads, and answers
// already queued are still posted. An unknown name has no effect.
void SimBridgeHost::RemoveClass(std::string_view className) {
  for (Network& network : networks_)
    if (network.className == className) network.removed = true;
}

// The method name is not checked against the table, and the setting stays for the life of the
// host.
void SimBridgeHost::ThrowOn(std::string_view className, std::string_view method) {
  for (Network& network : networks_)
    if (network.className == className) network.throwing.insert(std::string(method));
}

// Returns copies, so the result survives a later ClearCalls.
std::vector<SimBridgeCall> SimBridgeHost::CallsTo(std::string_view className) const {
  std::vector<SimBridgeCall> out;
  for (const SimBridgeCall& call : calls_)
    if (call.className == className) out.push_back(call);
  return out;
}

int SimBridgeHost::CountCalls(std::string_view className, std::string_view method) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const SimBridgeCall& c) {
    return c.className == className && c.method == method;
  }));
}

}  // namespace engine
