#pragma once

// The codes and formats by which the ad hub registers and chooses the ad-network managers.

#include <cstdint>
#include <string>

// The code of one ad network and ad kind, mostly network x 100 + kind; the store platform's network
// KZ uses 1101 to 1120. The key of the hub's registry and the first argument of every ad event.
enum class EADSDKType : std::int32_t {
  None = -1,
  GADReward = 101,
  GADInterstitial = 102,
  GADBanner = 103,
  LGReward = 201,
  LGFullscreen = 202,
  FBReward = 301,
  FBInterstitial = 302,
  FBBanner = 303,
  CSJReward = 401,
  CSJFullscreen = 402,
  CSJBanner = 403,
  CSJInterstitial = 404,
  CSJNewInterstitial = 405,
  ADUnionInter = 501,
  ADUnionVideo = 502,
  ADUnionBanner = 503,
  IronSourceInterstitial = 601,
  IronSourceVideo = 602,
  GDTReward = 701,
  GDTInter = 702,
  GDTBanner = 703,
  GDTFullScreen = 704,
  MetaAdInter = 801,
  MetaAdVideo = 802,
  MetaAdBanner = 803,
  MetaAdFull = 804,
  KSReward = 901,
  KSInterstitial = 902,
  KSFullScreen = 903,
  ADUnionInterstitial = 1003,
  KZADBanner = 1101,
  KZADInter = 1102,
  KZADVideo = 1103,
  KZADNative = 1104,
  KZADNative1 = 1105,
  KZADNative2 = 1106,
  KZADNative3 = 1107,
  KZADNative4 = 1108,
  KZADNative5 = 1109,
  KZADKaiPing = 1110,
  KZADHalfFull = 1111,
  KZADVideo1 = 1112,
  KZADVideo2 = 1113,
  KZADVideo3 = 1114,
  KZADVideo4 = 1115,
  KZADVideo5 = 1116,
  KZADVideo6 = 1117,
  KZADInter1 = 1118,
  KZADInter2 = 1119,
  KZADInter3 = 1120,
};

// The ad format of a manager; None (-1) means any format in queries.
enum class EADStyle : std::int32_t {
  None = -1,
  Banner = 0,
  Interstitial = 1,
  RewardVideo = 2,
  FullScreenVideo = 3
};

// The value's name ("KZADVideo"); the number as text for a code outside the list.
std::string EADSDKTypeName(EADSDKType type);
std::string EADStyleName(EADStyle style);

constexpr std::int32_t Code(EADSDKType type) {
  return static_cast<std::int32_t>(type);
}
