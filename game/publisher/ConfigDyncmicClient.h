/*
 * Holds the remotely supplied settings as plain members with defaults, so a record that was never
 * filled is still usable. The field list at the end ties each member to its document name, and
 * IsField draws on that list as well. Code reads the current record through ins(), a downloaded
 * one is put in place with set_ins, and the numbered ids and recipes can be fetched by index.
 */
#pragma once

// The remote configuration record: ad switches, network orders, placement ids and recipes, timer
// lengths and start-scene links. Each field is a member of the configuration document under the same
// name; a missing member keeps the default below, members that name no field are ignored. Texts that
// may be absent (no text at all, unlike the empty text) are optional.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Json.h"

// Adding a field takes a member with a default here and its name in BRIMWOLD_FIELDS below; a
// numbered AdPos or AdPoint also needs a case in its getter.
struct ConfigDyncmicClient {
  // The only list with a default entry; the other lists of the record start empty.
  std::vector<std::string> weapon1_ad_list1{"ak:0"};
  std::vector<std::string> unlock_ad_infantrys_list;
  int victoryPoints = 0;
  bool NetworkMode = true;
  // A separate value from NetworkMode: both have a default, so a document can change one and leave
  // the other.
  int NetworkModeUnlockMatchCount = 3;
  std::string version;
  // Without a value until the document supplies one, so test it before use; version beside it is a
  // plain text and starts empty.
  std::optional<std::string> version_msg;
  bool show_close = false;
  std::string str_loadout;
  std::string url;
  std::string newGameImageURL;
  std::string newGameClickURL;
  // This switch and the five after it that follow suit start as true, up to EnableNewChaPing;
  // EnableXinXiLiu starts as false. A document that omits them therefore leaves the former on.
  bool EnableADBanner = true;
  bool EnableADFullScreen = true;
  bool EnableADReward = true;
  bool EnableAdAutoFire = true;
  bool EnableGameLoginAD = true;
  bool EnableNewChaPing = true;
  bool EnableXinXiLiu = false;
  std::optional<std::string> UmengCode;
  // The CSJ ids have no built-in value. Test each one before dereferencing it: reading an empty
  // optional with * is undefined, and value() throws.
  std::optional<std::string> CSJID;
  std::optional<std::string> CSJBanner;
  std::optional<std::string> CSJReward;
  std::optional<std::string> CSJInterstitial;
  std::optional<std::string> CSJNewFull;
  // This and GameDSJTime are 20 when the document does not give them.
  int MoveTime = 20;
  int GameDSJTime = 20;
  int GDTBanner = 0;
  int GDTReward = 0;
  int GDTInterstitial = 0;
  int GDTNewFull = 0;
  std::string tip;
  // A second group of CSJ texts, independent of CSJID and the fields after it: filling one group
  // leaves the other without values.
  std::optional<std::string> CSJAppKey;
  std::optional<std::string> CSJStimulateAppPos;
  std::optional<std::string> CSJFullAppPos;
  std::optional<std::string> CSJBannerAppPos;
  std::optional<std::string> CSJDialogADAppPos;
  std::optional<std::string> CSJNewChaPing;
  // The three values from here on start at 0, unlike ChaPingTime, which starts at 120.
  int FirstFullDjsTime = 0;
  int FullDjsJGTime = 0;
  int FullDJS = 0;
  int ChaPingTime = 120;
  bool IsGuoShen233 = false;
  // Nine separate flags, all off by default. No getter takes a number for them, so each is read by
  // its own name.
  bool VCode1 = false;
  bool VCode2 = false;
  bool VCode3 = false;
  bool VCode4 = false;
  bool VCode5 = false;
  bool VCode6 = false;
  bool VCode7 = false;
  bool VCode8 = false;
  bool VCode9 = false;
  bool GoogleTest = false;
  // Optional like the CSJ ids, so absence can be told from an empty text.
  std::optional<std::string> GGJFullAppPos;
  std::optional<std::string> GGStimulateAppPos;
  std::optional<std::string> GADBanner;
  bool IsHaveBlood = false;
  // From here to EnableADBattleDie the settings are int, not bool like the switches further up, so
  // a document can carry values other than 0 and 1. The default 0 converts to false in a
  // condition.
  int EnableADSettingBtn = 0;
  int EnableADSceneLoading = 0;
  int EnableADBattleStart = 0;
  int EnableADMainSingle = 0;
  int EnableADMainReturn = 0;
  int EnableADMain = 0;
  int EnableADBattleSelect1 = 0;
  int EnableADBattleSelect2 = 0;
  int EnableADBattleSelect3 = 0;
  int EnableADBattleSelect4 = 0;
  int EnableADBattleSelect5 = 0;
  int EnableADBattleSelectUIOK = 0;
  int EnableADBattleSelectUIBack = 0;
  int EnableADBattleUIRun = 0;
  int EnableADBattleUISetting = 0;
  int EnableADBattleUIAim = 0;
  int EnableADBattleUIJump = 0;
  int EnableADBattleDie = 0;
  // One list for each of four ad kinds. Being vectors, they keep the sequence of their entries; an
  // empty list is the default.
  std::vector<std::string> OrderADBanner;
  std::vector<std::string> OrderADFullScreen;
  std::vector<std::string> OrderADReward;
  std::vector<std::string> OrderADInterstitial;
  // Plain texts, not optionals: an id the document omits is empty, just like the answer of AdPos
  // for a number outside 1 to 19. A caller has one check, for the empty text, to cover both cases.
  std::string AdPos1;
  std::string AdPos2;
  std::string AdPos3;
  std::string AdPos4;
  std::string AdPos5;
  std::string AdPos6;
  std::string AdPos7;
  std::string AdPos8;
  std::string AdPos9;
  std::string AdPos10;
  std::string AdPos11;
  std::string AdPos12;
  std::string AdPos13;
  std::string AdPos14;
  std::string AdPos15;
  std::string AdPos16;
  std::string AdPos17;
  std::string AdPos18;
  std::string AdPos19;
  // The recipes follow the same convention as the ids, but run to 43. A number such as 25 is
  // therefore valid for AdPoint and gives the empty text from AdPos.
  std::string AdPoint1;
  std::string AdPoint2;
  std::string AdPoint3;
  std::string AdPoint4;
  std::string AdPoint5;
  std::string AdPoint6;
  std::string AdPoint7;
  std::string AdPoint8;
  std::string AdPoint9;
  std::string AdPoint10;
  std::string AdPoint11;
  std::string AdPoint12;
  std::string AdPoint13;
  std::string AdPoint14;
  std::string AdPoint15;
  std::string AdPoint16;
  std::string AdPoint17;
  std::string AdPoint18;
  std::string AdPoint19;
  std::string AdPoint20;
  std::string AdPoint21;
  std::string AdPoint22;
  std::string AdPoint23;
  std::string AdPoint24;
  std::string AdPoint25;
  std::string AdPoint26;
  std::string AdPoint27;
  std::string AdPoint28;
  std::string AdPoint29;
  std::string AdPoint30;
  std::string AdPoint31;
  std::string AdPoint32;
  std::string AdPoint33;
  std::string AdPoint34;
  std::string AdPoint35;
  std::string AdPoint36;
  std::string AdPoint37;
  std::string AdPoint38;
  std::string AdPoint39;
  std::string AdPoint40;
  std::string AdPoint41;
  std::string AdPoint42;
  std::string AdPoint43;

  // The record in force: a default record until a downloaded one replaces it.
  static const ConfigDyncmicClient& ins();
  // Takes the record by value, so a caller that no longer needs its own can move it in and avoid
  // copying the many texts.
  static void set_ins(ConfigDyncmicClient record);

  // Placement id n (1 to 19) and placement recipe n (1 to 43); the empty text outside the range.
  const std::string& AdPos(int n) const;
  // Returns a reference into the record; copy the text if it has to outlast a later set_ins.
  const std::string& AdPoint(int n) const;

  // Whether a document member of that name fills a field of the record.
  static bool IsField(std::string_view name);

  // The names listed here are the document's member names, so renaming a member changes what the
  // document must contain. A member left out would still compile, but would not be visited as a
  // field, and IsField would answer false for it.
  BRIMWOLD_FIELDS(ConfigDyncmicClient, weapon1_ad_list1, unlock_ad_infantrys_list, victoryPoints, NetworkMode,
                  NetworkModeUnlockMatchCount, version, version_msg, show_close, str_loadout, url,
                  newGameImageURL, newGameClickURL, EnableADBanner, EnableADFullScreen, EnableADReward,
                  EnableAdAutoFire, EnableGameLoginAD, EnableNewChaPing, EnableXinXiLiu, UmengCode, CSJID,
                  CSJBanner, CSJReward, CSJInterstitial, CSJNewFull, MoveTime, GameDSJTime, GDTBanner,
                  GDTReward, GDTInterstitial, GDTNewFull, tip, CSJAppKey, CSJStimulateAppPos, CSJFullAppPos,
                  CSJBannerAppPos, CSJDialogADAppPos, CSJNewChaPing, FirstFullDjsTime, FullDjsJGTime, FullDJS,
                  ChaPingTime, IsGuoShen233, VCode1, VCode2, VCode3, VCode4, VCode5, VCode6, VCode7, VCode8,
                  VCode9, GoogleTest, GGJFullAppPos, GGStimulateAppPos, GADBanner, IsHaveBlood,
                  EnableADSettingBtn, EnableADSceneLoading, EnableADBattleStart, EnableADMainSingle,
                  EnableADMainReturn, EnableADMain, EnableADBattleSelect1, EnableADBattleSelect2,
                  EnableADBattleSelect3, EnableADBattleSelect4, EnableADBattleSelect5,
                  EnableADBattleSelectUIOK, EnableADBattleSelectUIBack, EnableADBattleUIRun,
                  EnableADBattleUISetting, EnableADBattleUIAim, EnableADBattleUIJump, EnableADBattleDie,
                  OrderADBanner, OrderADFullScreen, OrderADReward, OrderADInterstitial, AdPos1, AdPos2,
                  AdPos3, AdPos4, AdPos5, AdPos6, AdPos7, AdPos8, AdPos9, AdPos10, AdPos11, AdPos12, AdPos13,
                  AdPos14, AdPos15, AdPos16, AdPos17, AdPos18, AdPos19, AdPoint1, AdPoint2, AdPoint3,
                  AdPoint4, AdPoint5, AdPoint6, AdPoint7, AdPoint8, AdPoint9, AdPoint10, AdPoint11, AdPoint12,
                  AdPoint13, AdPoint14, AdPoint15, AdPoint16, AdPoint17, AdPoint18, AdPoint19, AdPoint20,
                  AdPoint21, AdPoint22, AdPoint23, AdPoint24, AdPoint25, AdPoint26, AdPoint27, AdPoint28,
                  AdPoint29, AdPoint30, AdPoint31, AdPoint32, AdPoint33, AdPoint34, AdPoint35, AdPoint36,
                  AdPoint37, AdPoint38, AdPoint39, AdPoint40, AdPoint41, AdPoint42, AdPoint43)
};
