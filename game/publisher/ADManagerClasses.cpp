/*
 * Maps ad manager class names to functions that find, add or fetch a manager of that class, and
 * numeric codes to those names. A lookup by code first finds the name and then takes the same path
 * as a lookup by name, so both end at the same rows. The tables are compile-time constants without
 * mutable state, and the pointers and spans handed out stay valid for the whole run.
 */
#include "game/publisher/ADManagerClasses.h"

#include <algorithm>
#include <array>
#include <utility>

#include "game/publisher/ADUnionADMgr.h"
#include "game/publisher/CSJADMgr.h"
#include "game/publisher/FBADMgr.h"
#include "game/publisher/GADADMgr.h"
#include "game/publisher/GDTADMgr.h"
#include "game/publisher/IronSourceADMgr.h"
#include "game/publisher/KZADMgr.h"
#include "game/publisher/KZNativeADMgr.h"
#include "game/publisher/KZVideoADMgr.h"
#include "game/publisher/LGADMgr.h"
#include "game/publisher/MetaAdADMgr.h"

namespace {

// Makes a table row from a manager class. The lambdas capture nothing, so they convert to plain
// function pointers and the row can be a constant expression. The class must derive from
// ADManagerCore and offer kClassName, ExistingInstance and GetInstance.
template <class T>
constexpr ADManagerClass Entry() {
  return ADManagerClass{
      T::kClassName,
      []() -> ADManagerCore* { return T::ExistingInstance(); },
      [](engine::Object& object) -> ADManagerCore& { return object.AddComponent<T>(); },
      []() -> ADManagerCore& { return T::GetInstance(); },
  };
}

// The name in a row comes from the class itself and has to be unique, because the lookup stops at
// the first match.
constexpr auto kClasses = std::array{
    Entry<GADReward>(),
    Entry<GADInterstitial>(),
    Entry<GADBanner>(),
    Entry<LGRewardADMgr>(),
    Entry<LGFullscreenADMgr>(),
    Entry<FBReward>(),
    Entry<FBInterstitial>(),
    Entry<FBBanner>(),
    Entry<CSJRewardADMgr>(),
    Entry<CSJFullscreenADMgr>(),
    Entry<CSJBannerADMgr>(),
    Entry<CSJInterstitialADMgr>(),
    Entry<CSJNewInterstitialADMgr>(),
    Entry<ADUnionVideoADMgr>(),
    Entry<ADUnionBannerADMgr>(),
    Entry<ADUnionInterstitialADMgr>(),
    Entry<IronSourceInterstitialADMgr>(),
    Entry<IronSourceVideoADMgr>(),
    Entry<GDTRewardADMgr>(),
    Entry<GDTInterADMgr>(),
    Entry<GDTBannerADMgr>(),
    Entry<MetaAdInterstitialADMgr>(),
    Entry<MetaAdInterstitialMgr>(),
    Entry<MetaAdVideoADMgr>(),
    Entry<MetaAdBannerMgr>(),
    Entry<MetaAdFullscreenMgr>(),
    // The store platform's network.
    Entry<KZBannerADMgr>(),
    Entry<KZInterstitialADMgr>(),
    Entry<KZInterstitialADMgr1>(),
    Entry<KZInterstitialADMgr2>(),
    Entry<KZInterstitialADMgr3>(),
    Entry<KZKaiPingADMgr>(),
    Entry<KZHalfFullMrg>(),
    Entry<KZVideoADMgr>(),
    Entry<KZVideoADMgr1>(),
    Entry<KZVideoADMgr2>(),
    Entry<KZVideoADMgr3>(),
    Entry<KZVideoADMgr4>(),
    Entry<KZVideoADMgr5>(),
    Entry<KZVideoADMgr6>(),
    Entry<KZNativeADMgr>(),
    Entry<KZNative1Mgr>(),
    Entry<KZNative2Mgr>(),
    Entry<KZNative3Mgr>(),
    Entry<KZNative4Mgr>(),
    Entry<KZNative5Mgr>(),
    Entry<KZNativeADMgr1>(),
    Entry<KZNativeADMgr2>(),
    Entry<KZNativeADMgr3>(),
    Entry<KZNativeADMgr4>(),
    Entry<KZNativeADMgr5>(),
};
// The array deduces its length, so adding or dropping a row fails to compile until this number is
// changed as well. It checks only the count, not whether a row appears twice.
static_assert(kClasses.size() == 51, "every manager class of every family stands in the table");

// The classes ADMgr::InitSDKByType fixes for its codes.
constexpr std::pair<std::int32_t, std::string_view> kInitCodes[] = {
    {201, "LGRewardADMgr"},           {202, "LGFullscreenADMgr"},
    {401, "CSJRewardADMgr"},          {402, "CSJFullscreenADMgr"},
    {403, "CSJBannerADMgr"},          {404, "CSJInterstitialADMgr"},
    {405, "CSJNewInterstitialADMgr"}, {501, "ADUnionInterstitialADMgr"},
    {502, "ADUnionVideoADMgr"},       {503, "ADUnionBannerADMgr"},
    {701, "GDTRewardADMgr"},          {702, "GDTInterADMgr"},
    {703, "GDTBannerADMgr"},          {803, "MetaAdBannerMgr"},
    {1101, "KZBannerADMgr"},          {1102, "KZInterstitialADMgr"},
    {1103, "KZVideoADMgr"},           {1104, "KZNativeADMgr"},
    {1105, "KZNativeADMgr1"},         {1106, "KZNativeADMgr2"},
    {1107, "KZNativeADMgr3"},         {1108, "KZNativeADMgr4"},
    {1109, "KZNativeADMgr5"},         {1110, "KZKaiPingADMgr"},
    {1111, "KZHalfFullMrg"},          {1112, "KZVideoADMgr1"},
    {1113, "KZVideoADMgr2"},          {1114, "KZVideoADMgr3"},
    {1115, "KZVideoADMgr4"},          {1116, "KZVideoADMgr5"},
    {1117, "KZVideoADMgr6"},          {1118, "KZInterstitialADMgr1"},
    {1119, "KZInterstitialADMgr2"},   {1120, "KZInterstitialADMgr3"},
};

}  // namespace

// Views the static table directly, so nothing is copied and callers have nothing to release.
std::span<const ADManagerClass> AllADManagerClasses() {
  return kClasses;
}

// The comparison is exact and case-sensitive: KZVideoADMgr is found, kzvideoadmgr gives null.
const ADManagerClass* FindADManagerClass(std::string_view name) {
  auto it =
      std::find_if(kClasses.begin(), kClasses.end(), [&](const ADManagerClass& c) { return c.name == name; });
  return it == kClasses.end() ? nullptr : &*it;
}

// For example, 1113 leads to KZVideoADMgr2 and from there to its row, while an unlisted code such
// as 1200 gives null. Names in kInitCodes are not checked against kClasses at compile time, so
// renaming a class without changing its entry there would also give null. Not every class has a
// code; GADReward, for one, is reachable only by name.
const ADManagerClass* ADManagerClassForInitCode(std::int32_t sdkType) {
  for (const auto& [code, name] : kInitCodes)
    if (code == sdkType) return FindADManagerClass(name);
  return nullptr;
}
