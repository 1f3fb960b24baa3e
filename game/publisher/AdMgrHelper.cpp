/*
 * Decides which ad to show from the remote configuration, then shows it or has it loaded for a
 * later ask. ShowADS draws lots: a recipe is parsed into shares and weights, one roll picks the
 * format and a second one the placement. The reward, banner, full-screen and interstitial methods
 * instead take a network name from a configured order list and branch on it. The type tests at the
 * end sort ad codes by purpose.
 */
#include "game/publisher/AdMgrHelper.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "game/core/GameServices.h"
#include "game/publisher/ADMgr.h"
#include "game/publisher/ADUnionADMgr.h"
#include "game/publisher/CSJADMgr.h"
#include "game/publisher/ConfigDyncmicClient.h"
#include "game/publisher/GDTADMgr.h"
#include "game/publisher/KZADMgr.h"
#include "game/publisher/KZNativeADMgr.h"
#include "game/publisher/KZVideoADMgr.h"
#include "game/publisher/MetaAdADMgr.h"
#include "game/publisher/RunForever.h"

namespace {

// Empty pieces are kept: "a,,b" gives three and an empty text gives one empty piece, so the result
// is never empty and callers can count fields. The pieces are views into text, which must outlive
// them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(separator, start);
    out.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

// A decimal integer, with surrounding blanks and a sign allowed.
std::optional<int> ParseInt(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  // std::from_chars accepts a minus sign but no plus, so the plus is removed by hand.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be a number that fits an int: " 12 " gives 12, while "12a", an empty
  // text and an overflowing value give nothing.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool ParseList(std::string_view text, std::size_t count, int* out) {
  std::vector<std::string_view> items = Split(text, ',');
  // Extra items are ignored, but too few fail the list. On a bad item out may already be partly
  // filled, so callers must discard it on false.
  if (items.size() < count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    std::optional<int> value = ParseInt(items[i]);
    if (!value) return false;
    out[i] = *value;
  }
  return true;
}

int Roll() {
  return GameServices::Random().Range(0, 100);
}

// The first k with s < w1 + ... + wk, or 0. Summed in 64 bits: eight weights of any int cannot
// overflow there.
int Walk(const std::array<int, 8>& weights, int s) {
  // With weights 10, 20, 30 and five zeros, a roll of 25 passes 10 and stops at 30, giving 2. A
  // roll of 75 lies beyond the total of 60 and gives 0, which callers take as "show nothing". A
  // zero weight leaves the sum unchanged, so its slot is never the one chosen.
  std::int64_t sum = 0;
  for (int k = 0; k < 8; ++k) {
    sum += weights[static_cast<std::size_t>(k)];
    if (s < sum) return k + 1;
  }
  return 0;
}

// The pointer refers into the configured list, so it must not be kept across a change of that
// list.
const std::string* NameAt(const std::vector<std::string>& order, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= order.size()) return nullptr;
  return &order[static_cast<std::size_t>(index)];
}

std::string RandomUserId() {
  return std::to_string(GameServices::Random().Range(1, 10000000));
}

// The manager shows when it has an ad ready; else the hub is asked to load the code.
template <class M>
bool ShowOrLoad(std::int32_t code) {
  M& manager = M::Instance();
  // True means that a ready ad was told to show; false means that at most a load was requested.
  // Without a hub not even that happens.
  if (manager.HasCached()) {
    manager.ADShow();
    return true;
  }
  if (ADMgr* hub = ADMgr::Instance()) hub->LoadAD(code);
  return false;
}

// Like ShowOrLoad, but the load carries a random user id in place of the hub's generated one and
// passes false for useCount.
template <class M>
bool ShowOrLoadRandomUser(std::int32_t code) {
  M& manager = M::Instance();
  if (manager.HasCached()) {
    manager.ADShow();
    return true;
  }
  if (ADMgr* hub = ADMgr::Instance()) hub->LoadAD(code, RandomUserId(), false);
  return false;
}

}  // namespace

// Reads three parts separated by ';' for banner, interstitial and native, each a share, a '#' and
// a list. In "30#70,30;50#10,20,70,0,0,0,0,0;20#100,0,0,0,0,0,0,0" the shares are 30, 50 and 20.
// One bad field rejects the whole recipe, so a caller never works with a half-read one; further
// parts are ignored.
std::optional<AdRecipe> AdRecipe::Parse(std::string_view text) {
  std::vector<std::string_view> parts = Split(text, ';');
  if (parts.size() < 3) return std::nullopt;
  AdRecipe recipe;
  int* shares[3] = {&recipe.bannerShare, &recipe.interstitialShare, &recipe.nativeShare};
  std::string_view lists[3];
  for (int i = 0; i < 3; ++i) {
    std::vector<std::string_view> pieces = Split(parts[static_cast<std::size_t>(i)], '#');
    if (pieces.size() < 2) return std::nullopt;
    std::optional<int> share = ParseInt(pieces[0]);
    // A share is a width of the roll's 100 values.
    if (!share || *share < 0 || *share > 100) return std::nullopt;
    *shares[i] = *share;
    lists[i] = pieces[1];
  }
  // Two numbers must be present but only the first is kept: with "70,30" a roll below 70 takes
  // banner position 1 and any other takes position 2.
  int banner[2];
  if (!ParseList(lists[0], 2, banner)) return std::nullopt;
  recipe.bannerThreshold = banner[0];
  if (!ParseList(lists[1], 8, recipe.interstitialWeights.data())) return std::nullopt;
  if (!ParseList(lists[2], 8, recipe.nativeWeights.data())) return std::nullopt;
  return recipe;
}

void AdMgrHelper::ShowADS(int Point) {
  if (Point < 1 || Point > 41) return;
  RunForever* keeper = RunForever::ins();
  const std::string recipeText = keeper ? keeper->AdPoint(Point) : std::string();
  // Recipes are weights, never ids: the placement ids stay out of the log.
  engine::Log::Debug("ShowADS " + std::to_string(Point) + ": " + recipeText);
  std::optional<AdRecipe> recipe = AdRecipe::Parse(recipeText);
  if (!recipe) return;  // no configuration yet, or a malformed recipe (warned when it was read)
  const ConfigDyncmicClient& config = ConfigDyncmicClient::ins();
  const int r = Roll();
  // The shares are laid end to end. With 30, 50 and 20, a roll of 60 is above 30 but within 80, so
  // an interstitial is chosen. When the shares add up to less than the roll, nothing is shown.
  if (r <= recipe->bannerShare) {
    const int s = Roll();
    KZBannerADMgr::Instance().NewADLoad(config.AdPos(s < recipe->bannerThreshold ? 1 : 2));
  } else if (r <= recipe->bannerShare + recipe->interstitialShare) {
    // Walk gives 1 to 8, so interstitials use positions 3 to 10 and natives, with their offset of
    // 10, positions 11 to 18. Positions 1 and 2 belong to the banners.
    if (int k = Walk(recipe->interstitialWeights, Roll()))
      KZInterstitialADMgr::Instance().ADLoadNew(config.AdPos(2 + k));
  } else if (r <= recipe->bannerShare + recipe->interstitialShare + recipe->nativeShare) {
    if (int k = Walk(recipe->nativeWeights, Roll()))
      KZNativeADMgr::Instance().ADLoadNew(config.AdPos(10 + k));
  }
}

bool AdMgrHelper::ShowReward(int Num) {
  const ConfigDyncmicClient& config = ConfigDyncmicClient::ins();
  if (!config.EnableADReward) return false;
  const std::string* name = NameAt(config.OrderADReward, Num);
  if (!name) return false;
  ADMgr* hub = ADMgr::Instance();
  if (*name == "Meta") {
    MetaAdVideoADMgr& manager = MetaAdVideoADMgr::Instance();
    // Read before the loads, so the answer tells whether an ad was ready on entry, whatever the
    // loads change.
    const bool cached = manager.HasCached();
    manager.ADLoad("user123", false);
    if (hub) hub->LoadAD(Code(EADSDKType::MetaAdVideo), RandomUserId(), false);
    manager.ADShow();
    return cached;
  }
  if (*name == "CSJ") {
    CSJRewardADMgr& manager = CSJRewardADMgr::Instance();
    if (manager.HasCached()) {
      engine::Log::Info("Coming");
      // One show request per ask: a second one would ask the network for a second video.
      if (manager.ADShow()) return true;
      if (hub) hub->LoadAD(Code(EADSDKType::CSJReward));
      return false;
    }
    if (hub) {
      engine::Log::Info("ComingNo");
      hub->LoadAD(Code(EADSDKType::CSJReward));
    }
    return false;
  }
  if (*name == "GDT") return ShowOrLoad<GDTRewardADMgr>(Code(EADSDKType::GDTReward));
  if (*name == "M4399") return ShowOrLoad<ADUnionVideoADMgr>(Code(EADSDKType::ADUnionVideo));
  if (*name == "KZ") {
    // Not ready, the manager loads instead: that is no show, so the answer is false.
    return KZVideoADMgr::Instance().ADShow();
  }
  return false;
}

bool AdMgrHelper::ShowBanner(int Num) {
  engine::Log::Info("ShowBanner");
  const ConfigDyncmicClient& config = ConfigDyncmicClient::ins();
  if (!config.EnableADBanner) return false;
  const std::string* name = NameAt(config.OrderADBanner, Num);
  if (!name) return false;
  if (*name == "Meta") return ShowOrLoadRandomUser<MetaAdBannerMgr>(Code(EADSDKType::MetaAdBanner));
  if (*name == "CSJ") return ShowOrLoad<CSJBannerADMgr>(Code(EADSDKType::CSJBanner));
  if (*name == "GDT") return ShowOrLoad<GDTBannerADMgr>(Code(EADSDKType::GDTBanner));
  if (*name == "M4399") return ShowOrLoad<ADUnionBannerADMgr>(Code(EADSDKType::ADUnionBanner));
  if (*name == "KZ") {
    // This branch goes through a hub load without asking readiness, so true does not mean that a
    // banner is visible.
    if (ADMgr* hub = ADMgr::Instance()) hub->LoadAD(Code(EADSDKType::KZADBanner));
    return true;
  }
  return false;
}

bool AdMgrHelper::ShowFullScreen(int) {
  RunForever* keeper = RunForever::ins();
  if (!keeper || !keeper->IsDeadFull || keeper->StartFull) return false;
  // The routine starts before the configuration is looked at, so it also runs when full-screen ads
  // are disabled or the network name is unknown.
  keeper->StartRoutine(keeper->StartFullTime());
  const ConfigDyncmicClient& config = ConfigDyncmicClient::ins();
  if (!config.EnableADFullScreen) return false;
  // Only the first name of the list is tried; there is no fallback to the next network.
  const std::string* name = NameAt(config.OrderADFullScreen, 0);
  if (!name) return false;
  if (*name == "Meta") return ShowOrLoadRandomUser<MetaAdFullscreenMgr>(Code(EADSDKType::MetaAdInter));
  if (*name == "CSJ") {
    CSJFullscreenADMgr& manager = CSJFullscreenADMgr::Instance();
    // A failed show and an empty cache both end in the same single load request below.
    if (manager.HasCached() && manager.ADShow()) return true;
    if (ADMgr* hub = ADMgr::Instance()) hub->LoadAD(Code(EADSDKType::CSJFullscreen));
    return false;
  }
  if (*name == "GDT") return ShowOrLoad<GDTInterADMgr>(Code(EADSDKType::GDTInter));
  // The 4399 interstitial registers under its own code, 1003.
  if (*name == "M4399") return ShowOrLoad<ADUnionInterstitialADMgr>(Code(EADSDKType::ADUnionInterstitial));
  if (*name == "KZ") return ShowOrLoad<KZInterstitialADMgr>(Code(EADSDKType::KZADInter));
  return false;
}

// The answer tells that the keeper's flags allowed an attempt, not that an ad appeared: the result
// of ShowFullScreen is dropped.
bool AdMgrHelper::ShowGoogleFullScreen() {
  RunForever* keeper = RunForever::ins();
  if (!keeper || !keeper->IsDeadFull || keeper->StartFull) return false;
  keeper->StartRoutine(keeper->StartFullTime());
  if (ConfigDyncmicClient::ins().EnableADFullScreen) ShowFullScreen(0);
  return true;
}

bool AdMgrHelper::ShowInterstitial(int) {
  const ConfigDyncmicClient& config = ConfigDyncmicClient::ins();
  if (!config.EnableNewChaPing) return false;
  const std::string* name = NameAt(config.OrderADInterstitial, 0);
  if (!name) return false;
  if (*name == "Meta") return ShowOrLoadRandomUser<MetaAdInterstitialMgr>(Code(EADSDKType::MetaAdInter));
  if (*name == "CSJ") return ShowOrLoad<CSJNewInterstitialADMgr>(Code(EADSDKType::CSJNewInterstitial));
  if (*name == "GDT") return ShowOrLoad<GDTInterADMgr>(Code(EADSDKType::GDTInter));
  if (*name == "M4399") return ShowOrLoad<ADUnionInterstitialADMgr>(Code(EADSDKType::ADUnionInterstitial));
  if (*name == "KZ") {
    if (ADMgr* hub = ADMgr::Instance()) hub->LoadAD(Code(EADSDKType::KZADInter));
    return true;
  }
  return false;
}

bool AdMgrHelper::ShowNative(int) {
  engine::Log::Info("ShowNative");
  ADMgr* hub = ADMgr::Instance();
  if (!hub) return false;
  // No configuration switch is consulted here, and true means only that the load was handed to the
  // hub.
  hub->LoadAD(Code(EADSDKType::KZADNative));
  return true;
}

bool AdMgrHelper::IsRewardType(EADSDKType type) {
  // The last digit does not mean the same kind for each network (a reward is 401 for CSJ but 502
  // for ADUnion), so the codes are listed, not computed.
  switch (Code(type)) {
    case 101:
    case 201:
    case 301:
    case 401:
    case 502:
    case 602:
    case 701:
    case 802:
      return true;
    default:
      return false;
  }
}

bool AdMgrHelper::IsBannerType(EADSDKType type) {
  // A final 3 alone would not do as a test: 903 is KSFullScreen and 1103 is KZADVideo.
  switch (Code(type)) {
    case 103:
    case 303:
    case 403:
    case 503:
    case 703:
      return true;
    default:
      return false;
  }
}

bool AdMgrHelper::IsFullScreenType(EADSDKType type) {
  // Interstitials and full-screen videos count alike here: 102 is GADInterstitial and 402 is
  // CSJFullscreen.
  switch (Code(type)) {
    case 102:
    case 202:
    case 302:
    case 402:
    case 601:
    case 702:
      return true;
    default:
      return false;
  }
}

// Knows the same five names as ShowReward, compared with case, so a network added there needs a
// line here too. For Meta, CSJ, GDT and M4399 the result is the code that ShowReward asks the hub
// to load; an unknown name gives None (-1).
EADSDKType AdMgrHelper::RewardTypeOfNetwork(std::string_view network) {
  if (network == "Meta") return EADSDKType::MetaAdVideo;
  if (network == "CSJ") return EADSDKType::CSJReward;
  if (network == "GDT") return EADSDKType::GDTReward;
  if (network == "M4399") return EADSDKType::ADUnionVideo;
  if (network == "KZ") return EADSDKType::KZADVideo;
  return EADSDKType::None;
}

bool AdMgrHelper::ShowADGeneral(int) {
  return false;
}
