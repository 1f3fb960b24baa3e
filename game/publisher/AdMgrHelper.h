#pragma once

// The doors through which the game reaches ads: the numbered placement points (ShowADS), the
// rewarded video by the configuration's reward order (ShowReward), and the other shows by network
// order. Each call reads the configuration in force at that moment; nothing is kept between calls.

#include <array>
#include <optional>
#include <string_view>

#include "game/publisher/ADTypes.h"

// One placement point's recipe: "P#A,B;P#w1,...,w8;P#w1,...,w8" (banner, interstitial, native).
struct AdRecipe {
  int bannerShare = 0;      // the shares are 0 to 100
  int bannerThreshold = 0;  // the chance in percent of AdPos1, otherwise AdPos2
  int interstitialShare = 0;
  std::array<int, 8> interstitialWeights{};  // AdPos3 to AdPos10
  int nativeShare = 0;
  std::array<int, 8> nativeWeights{};  // AdPos11 to AdPos18

  // Nothing for a text of another shape (the empty text included) or a share outside 0 to 100;
  // pieces beyond the shape are ignored.
  static std::optional<AdRecipe> Parse(std::string_view text);
};

class AdMgrHelper {
 public:
  // Placement point 1 to 41: two rolls pick a band and a placement id of the store network, whose
  // banner, interstitial or native manager is asked to load (and so show) it. Other points, and
  // points whose recipe is missing or malformed, do nothing.
  static void ShowADS(int Point);
  // The start scene's ad hook: no network offers it, so nothing is shown, whatever the type.
  static bool ShowADGeneral(int type);

  // Asks the network at position Num of the reward order to show a rewarded video, or to load one
  // when none is ready. True when a show was started; the reward itself arrives later through
  // ADMgr::OnADComplete (see RewardRequest).
  static bool ShowReward(int Num);
  static bool ShowBanner(int Num);
  static bool ShowFullScreen(int Num);
  static bool ShowGoogleFullScreen();
  static bool ShowInterstitial(int Num);
  static bool ShowNative(int Num);

  static bool IsRewardType(EADSDKType type);
  static bool IsBannerType(EADSDKType type);
  static bool IsFullScreenType(EADSDKType type);

  // The manager code that the network name of the reward order shows ("KZ" -> KZADVideo);
  // None for another name.
  static EADSDKType RewardTypeOfNetwork(std::string_view network);
};
