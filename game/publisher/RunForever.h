#pragma once

// The persistent publisher object, one per run. At start it reads the remote configuration once:
// after privacy consent is stored, from the maker's server over HTTPS (certificate checks, a time
// limit, a size cap); the delivered copy in the read-only data folder serves when there is no server,
// when the fetch fails and when the fetched document is not a valid configuration. The document is
// put in force (ConfigDyncmicClient::ins), its placement recipes and timer lengths copied here, the
// first-run preferences written, and the whole text handed to the ad hub, which makes the managers it
// names. Logs give the document's size and a short hash, never its content.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

struct ConfigDyncmicClient;

class RunForever : public engine::Component {
 public:
  // Where the document lives, on the server and in the read-only data folder.
  static constexpr const char* kServerPath = "/qplx/KZ/GameDate_BRMWD_KZ.json";
  static constexpr const char* kDeliveredFile = "/GameDate_BRMWD_KZ.json";

  static RunForever* ins() { return ins_.get(); }
  static inline bool IsFirstGameLogin = true;
  static inline bool NetError = false;
  static inline bool VersionOut = false;

  // The version switches of this object; nothing in the game turns them on.
  std::array<bool, 9> VCode{};  // VCode1 to VCode9
  // The placement recipes of points 1 to 43.
  std::array<std::string, 43> AdPoints{};
  const std::string& AdPoint(int n) const;
  // The ad timers' waits in whole seconds of real time: the configuration's own default until a
  // configuration is read. A wait of 0 asks again a frame or two later.
  int MoveTime = 20;
  int GameDSJTime = 20;
  // The waits as the timers count them: none below 0, the default when there is no keeper.
  static float MoveWait();
  static float GameDsjWait();
  std::optional<std::string> Url;
  std::optional<std::string> TipWord;
  bool IsHaveBlood = true;
  bool IsChuShiHua = true;
  std::optional<std::string> GGJFullAppPos, GGStimulateAppPos, GADBanner, UmengCode;
  bool IsDeadFull = false;
  bool StartFull = false;
  int FullDjsJGTime = 0;

  // Where the configuration in force came from, for logs and tests: "server", "delivered" or empty.
  const std::string& source() const { return source_; }

  // The start-up routine; started by the creation of the object.
  engine::Routine CheckWeapon();
  // Starts the connectivity probe on the single instance, if there is one.
  static void CheckNetCondition();
  engine::Routine CheckNetError();
  // Holds StartFull set for FullDjsJGTime seconds of game time.
  engine::Routine StartFullTime();
  // The address prefix of the maker's server; empty when there is none.
  static std::string GetURLPre();

  // Privacy consent is stored (the preference "Privacy" exists). No request leaves the game before.
  static bool ConsentStored();

  // Steps 4 to 11 of the start-up on a received text; false (with NetError set) when the text is no
  // valid configuration. Public for tests.
  bool ApplyDocument(const std::string& text);
  // Why a text cannot be used as the configuration, or nothing when it can.
  static std::optional<std::string> Problem(std::string_view text);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static void ResetStatics();
  static inline engine::Handle<RunForever> ins_;
  std::string source_;
};
