/*
 * Reads the configuration document at start, puts it in force and keeps the values that other
 * publisher code asks for. Awake keeps one instance alive and starts CheckWeapon, which waits for
 * consent, picks the server's text or the delivered copy, and passes it to ApplyDocument.
 * ReadRecord is the shared gate: Problem turns its exception into a reason, ApplyDocument turns it
 * into NetError. CheckNetError is a separate probe that can set the same flag.
 */
#include "game/publisher/RunForever.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Prefs.h"
#include "engine/platform/HttpsFetch.h"
#include "game/core/GameServices.h"
#include "game/core/SingleInstances.h"
#include "game/publisher/ADMgr.h"
#include "game/publisher/AdMgrHelper.h"
#include "game/publisher/ConfigDyncmicClient.h"
#include "game/publisher/PublisherKeys.h"
#include "game/publisher/PublisherPlatform.h"
#include "game/publisher/SceneGameLogin.h"

namespace {

// Size and a short hash: enough to tell documents apart in a log without showing their keys.
std::string Fingerprint(const std::string& text) {
  // This is 32-bit FNV-1a: XOR first, then multiply, with unsigned arithmetic wrapping on
  // overflow. An empty text skips the loop and gives "0 bytes, hash 811c9dc5".
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08x", hash);
  return std::to_string(text.size()) + " bytes, hash " + buffer;
}

// A failure without the document's values: a JSON error names only its path.
class ConfigurationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Returns a record only for a JSON object with correctly typed members and a version; otherwise it
// throws ConfigurationError. JsonError is translated so that the member's path reaches the log
// without its value.
ConfigDyncmicClient ReadRecord(std::string_view text) {
  if (text.empty()) throw ConfigurationError("the document is empty");
  std::optional<engine::ordered_json> document = engine::ParseJson(text);
  if (!document) throw ConfigurationError("the document is not JSON");
  if (!document->is_object()) throw ConfigurationError("the document is not a JSON object");
  ConfigDyncmicClient record;
  try {
    engine::ReadInto(*document, record);
  } catch (const engine::JsonError& e) {
    throw ConfigurationError("the member " + e.path() + " has the wrong type");
  }
  if (record.version.empty()) throw ConfigurationError("the document has no version");
  return record;
}

}  // namespace

void RunForever::ResetStatics() {
  IsFirstGameLogin = true;
  NetError = false;
  VersionOut = false;
}

const std::string& RunForever::AdPoint(int n) const {
  static const std::string empty;
  // Points count from 1: point 1 reads slot 0 and point 43 reads slot 42, while 0 and 44 give the
  // empty text. That text is static because a reference to it is returned.
  if (n < 1 || n > static_cast<int>(AdPoints.size())) return empty;
  return AdPoints[static_cast<std::size_t>(n - 1)];
}

void RunForever::Awake() {
  // A second keeper destroys its own object and returns before it can start another routine.
  // OnDestroy then leaves ins_ alone, because the handle still names the first keeper.
  if (ins_) {
    runtime().DestroyImmediate(object());
    return;
  }
  SingleInstances::Register(&NetError, [] { ResetStatics(); });
  ins_ = this;
  runtime().DontDestroyOnLoad(object());
  StartRoutine(CheckWeapon());
}

void RunForever::OnDestroy() {
  if (ins_.get() == this) ins_.Reset();
}

bool RunForever::ConsentStored() {
  return GameServices::Installed() && GameServices::Current().prefs &&
         GameServices::Prefs().HasKey("Privacy");
}

std::string RunForever::GetURLPre() {
  const PublisherPlatform& platform = PublisherPlatform::Current();
  // An optional that holds an empty text still wins here and means no server; the keys are read
  // only when it is unset.
  if (platform.configServer) return *platform.configServer;
  return PublisherKeys::Get("RemoteConfiguration", "Server");
}

std::optional<std::string> RunForever::Problem(std::string_view text) {
  try {
    ReadRecord(text);
    return std::nullopt;
  } catch (const ConfigurationError& e) {
    return std::string(e.what());
  }
}

engine::Routine RunForever::CheckWeapon() {
  if (!ConsentStored()) {
    engine::Log::Info("Remote configuration: waiting for privacy consent");
    co_await engine::WaitUntil{[] { return ConsentStored(); }};
  }
  std::string text;
  const std::string server = GetURLPre();
  if (!server.empty()) {
    engine::Log::Info("Remote configuration: online, asking the server");
    auto fetch =
        std::make_unique<engine::HttpsFetch>(server + kServerPath, PublisherPlatform::Current().fetchOptions);
    // The lambda refers to fetch in the coroutine's frame, which stays alive while the routine is
    // suspended here.
    co_await engine::WaitUntil{[&fetch] { return fetch->done(); }};
    if (fetch->status() != engine::HttpsFetchStatus::Ok) {
      engine::Log::Warning("Remote configuration: the server's document could not be fetched (" +
                           std::string(engine::HttpsFetchStatusName(fetch->status())) +
                           "); using the delivered copy");
    } else if (std::optional<std::string> problem = Problem(fetch->body())) {
      engine::Log::Warning("Remote configuration: the server's document is not used (" + *problem +
                           "); using the delivered copy");
    } else {
      text = fetch->body();
      source_ = "server";
    }
  } else {
    engine::Log::Info("Remote configuration: offline, reading the delivered copy");
  }
  // An empty source_ means that no server text was accepted. A missing delivered file becomes an
  // empty text, which ApplyDocument rejects and reports.
  if (source_.empty()) {
    const std::string path = GameServices::StreamingAssetsPath() + kDeliveredFile;
    text = engine::Files::ReadAllText(path).value_or(std::string());
    source_ = "delivered";
  }
  engine::Log::Debug("Remote configuration from the " + source_ + ": " + Fingerprint(text));
  // The start image is named by the document just put in force.
  if (ApplyDocument(text))
    if (SceneGameLogin* start = SceneGameLogin::ins()) start->CheckNewGameStatus();
}

bool RunForever::ApplyDocument(const std::string& text) {
  try {
    // Set before parsing, so it tells whether a text arrived even when the document is then
    // rejected.
    IsChuShiHua = !text.empty();
    ConfigDyncmicClient record = ReadRecord(text);
    const std::string& appVersion = PublisherPlatform::Current().applicationVersion;
    if (appVersion.empty()) throw ConfigurationError("the application has no version");
    const char appFirst = appVersion.front();

    IsHaveBlood = record.IsHaveBlood;
    GGJFullAppPos = record.GGJFullAppPos;
    engine::Log::Info(std::string("GGJFullAppPos ") + (GGJFullAppPos ? "set" : "absent"));
    GGStimulateAppPos = record.GGStimulateAppPos;
    GADBanner = record.GADBanner;
    std::string malformed;
    // A malformed recipe is still copied, and its number goes into the warning: with points 3 and
    // 17 malformed the list reads "3, 17". An empty recipe is not counted as malformed.
    for (int n = 1; n <= static_cast<int>(AdPoints.size()); ++n) {
      AdPoints[static_cast<std::size_t>(n - 1)] = record.AdPoint(n);
      if (!record.AdPoint(n).empty() && !AdRecipe::Parse(record.AdPoint(n)))
        malformed += (malformed.empty() ? "" : ", ") + std::to_string(n);
    }
    if (!malformed.empty())
      engine::Log::Warning("Remote configuration: malformed recipes at placement points " + malformed +
                           "; they show no ad");
    UmengCode = record.UmengCode;

    engine::Prefs& prefs = GameServices::Prefs();
    // The presence of QualityLv guards all four values, so later starts leave saved preferences
    // alone.
    if (!prefs.HasKey("QualityLv")) {
      prefs.SetInt("QualityLv", 1);
      prefs.SetInt("PaoFen", 0);
      prefs.SetInt("NoWatchAD", 1);
      prefs.SetInt("NoFreeAD", 0);
    }

    // Switch n matches when VCode[n - 1] is on and the version's first character is the digit n,
    // so "4.2" matches 4 and "12.0" matches 1. A match from 4 up returns here, leaving the ad
    // configuration, the waits and the hub untouched; after a match from 1 to 3 the steps below
    // still run.
    for (int n = 1; n <= 9; ++n) {
      if (VCode[static_cast<std::size_t>(n - 1)] && appFirst == static_cast<char>('0' + n)) {
        VersionOut = true;
        Url = record.url;
        TipWord = record.tip;
        if (n >= 4) return true;
      }
    }

    // With an empty first list the configuration already in force stays, but the waits below are
    // taken from the new record either way.
    if (!record.weapon1_ad_list1.empty()) ConfigDyncmicClient::set_ins(record);
    VersionOut = false;
    MoveTime = record.MoveTime;
    GameDSJTime = record.GameDSJTime;

    // A failure in the hub is caught separately, so it does not set NetError and the method still
    // returns true.
    try {
      ADMgr::InitSDKWhenHubExists(text);
    } catch (const std::exception& e) {
      engine::Log::Warning(std::string("Remote configuration: the ad hub failed: ") + e.what());
    }
    return true;
  } catch (const std::exception& e) {
    // ReadRecord and the version check run before any copying, so a document they reject changes
    // nothing but IsChuShiHua and NetError.
    NetError = true;
    engine::Log::Error(std::string("Remote configuration: not used: ") + e.what());
    return false;
  }
}

float RunForever::MoveWait() {
  const RunForever* keeper = ins();
  // A negative setting is raised to 0 so that the timers do not get a negative wait: -5 gives 0.0
  // and 35 gives 35.0.
  return keeper ? static_cast<float>(std::max(0, keeper->MoveTime)) : 20.0f;
}

float RunForever::GameDsjWait() {
  const RunForever* keeper = ins();
  return keeper ? static_cast<float>(std::max(0, keeper->GameDSJTime)) : 20.0f;
}

void RunForever::CheckNetCondition() {
  if (RunForever* keeper = ins()) keeper->StartRoutine(keeper->CheckNetError());
}

// Asks two addresses in turn and stops at the first that answers Ok with more than 3 bytes.
// NetError is set when there is no server or when both fail; a success leaves the flag as it was.
engine::Routine RunForever::CheckNetError() {
  // Only the maker's own server is asked, and only after consent.
  co_await engine::WaitUntil{[] { return ConsentStored(); }};
  const std::string server = GetURLPre();
  if (server.empty()) {
    NetError = true;
    co_return;
  }
  const std::array<std::string, 2> addresses{server + kServerPath, server + "/"};
  for (const std::string& address : addresses) {
    auto probe = std::make_unique<engine::HttpsFetch>(address, PublisherPlatform::Current().fetchOptions);
    co_await engine::WaitUntil{[&probe] { return probe->done(); }};
    if (probe->status() == engine::HttpsFetchStatus::Ok && probe->body().size() > 3) co_return;
  }
  NetError = true;
}

engine::Routine RunForever::StartFullTime() {
  StartFull = true;
  // The length is read when the wait begins, so changing FullDjsJGTime during the wait does not
  // alter it.
  co_await engine::WaitForSeconds{static_cast<float>(FullDjsJGTime)};
  StartFull = false;
}
