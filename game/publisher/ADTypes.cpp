/*
 * Turns ad codes and formats into readable text, chiefly for log lines. Codes go through a table
 * and formats through a switch, and both fall back to the plain number, so each function returns a
 * non-empty string for whatever value it is given.
 */
#include "game/publisher/ADTypes.h"

#include <string_view>
#include <utility>

namespace {

// One row per enumerator of EADSDKType. Nothing ties the two together at compile time, so an
// enumerator added without a row still builds and prints as its number. The codes all differ, so
// the order of the rows has no effect on the result.
constexpr std::pair<EADSDKType, std::string_view> kNames[] = {
    {EADSDKType::None, "None"},
    {EADSDKType::GADReward, "GADReward"},
    {EADSDKType::GADInterstitial, "GADInterstitial"},
    {EADSDKType::GADBanner, "GADBanner"},
    {EADSDKType::LGReward, "LGReward"},
    {EADSDKType::LGFullscreen, "LGFullscreen"},
    {EADSDKType::FBReward, "FBReward"},
    {EADSDKType::FBInterstitial, "FBInterstitial"},
    {EADSDKType::FBBanner, "FBBanner"},
    {EADSDKType::CSJReward, "CSJReward"},
    {EADSDKType::CSJFullscreen, "CSJFullscreen"},
    {EADSDKType::CSJBanner, "CSJBanner"},
    {EADSDKType::CSJInterstitial, "CSJInterstitial"},
    {EADSDKType::CSJNewInterstitial, "CSJNewInterstitial"},
    {EADSDKType::ADUnionInter, "ADUnionInter"},
    {EADSDKType::ADUnionVideo, "ADUnionVideo"},
    {EADSDKType::ADUnionBanner, "ADUnionBanner"},
    {EADSDKType::IronSourceInterstitial, "IronSourceInterstitial"},
    {EADSDKType::IronSourceVideo, "IronSourceVideo"},
    {EADSDKType::GDTReward, "GDTReward"},
    {EADSDKType::GDTInter, "GDTInter"},
    {EADSDKType::GDTBanner, "GDTBanner"},
    {EADSDKType::GDTFullScreen, "GDTFullScreen"},
    {EADSDKType::MetaAdInter, "MetaAdInter"},
    {EADSDKType::MetaAdVideo, "MetaAdVideo"},
    {EADSDKType::MetaAdBanner, "MetaAdBanner"},
    {EADSDKType::MetaAdFull, "MetaAdFull"},
    {EADSDKType::KSReward, "KSReward"},
    {EADSDKType::KSInterstitial, "KSInterstitial"},
    {EADSDKType::KSFullScreen, "KSFullScreen"},
    {EADSDKType::ADUnionInterstitial, "ADUnionInterstitial"},
    {EADSDKType::KZADBanner, "KZADBanner"},
    {EADSDKType::KZADInter, "KZADInter"},
    {EADSDKType::KZADVideo, "KZADVideo"},
    {EADSDKType::KZADNative, "KZADNative"},
    {EADSDKType::KZADNative1, "KZADNative1"},
    {EADSDKType::KZADNative2, "KZADNative2"},
    {EADSDKType::KZADNative3, "KZADNative3"},
    {EADSDKType::KZADNative4, "KZADNative4"},
    {EADSDKType::KZADNative5, "KZADNative5"},
    {EADSDKType::KZADKaiPing, "KZADKaiPing"},
    {EADSDKType::KZADHalfFull, "KZADHalfFull"},
    {EADSDKType::KZADVideo1, "KZADVideo1"},
    {EADSDKType::KZADVideo2, "KZADVideo2"},
    {EADSDKType::KZADVideo3, "KZADVideo3"},
    {EADSDKType::KZADVideo4, "KZADVideo4"},
    {EADSDKType::KZADVideo5, "KZADVideo5"},
    {EADSDKType::KZADVideo6, "KZADVideo6"},
    {EADSDKType::KZADInter1, "KZADInter1"},
    {EADSDKType::KZADInter2, "KZADInter2"},
    {EADSDKType::KZADInter3, "KZADInter3"},
};

}  // namespace

// Walks the table from the top until a code matches: 1103 gives "KZADVideo" and -1 gives "None".
// The caller gets its own copy of the text.
std::string EADSDKTypeName(EADSDKType type) {
  for (const auto& [value, name] : kNames)
    if (value == type) return std::string(name);
  // A code cast from a raw integer, such as 999, matches no row and comes back as "999", so a log
  // line still identifies it.
  return std::to_string(Code(type));
}

std::string EADStyleName(EADStyle style) {
  // There is no default label, which lets a compiler warn when a new format has no case here.
  switch (style) {
    case EADStyle::None:
      return "None";
    case EADStyle::Banner:
      return "Banner";
    case EADStyle::Interstitial:
      return "Interstitial";
    case EADStyle::RewardVideo:
      return "RewardVideo";
    case EADStyle::FullScreenVideo:
      return "FullScreenVideo";
  }
  // Reached by values outside the enumerators, which the fixed underlying type permits: 7 gives
  // "7".
  return std::to_string(static_cast<std::int32_t>(style));
}
