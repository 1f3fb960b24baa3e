/*
 * Runs the start scene: it creates the persistent RunForever object once, tries to show ads at set
 * moments and loads the start image. Start asks for the image straight away, but that attempt ends
 * early without consent or an image address, so RunForever calls CheckNewGameStatus again after
 * applying a configuration. AsyncLoadImage uses a cached file named by the address's hash, or else
 * fetches the image and stores it.
 */
#include "game/publisher/SceneGameLogin.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Files.h"
#include "engine/platform/HttpsFetch.h"
#include "engine/platform/Png.h"
#include "game/core/GameServices.h"
#include "game/core/SingleInstances.h"
#include "game/publisher/AdMgrHelper.h"
#include "game/publisher/ConfigDyncmicClient.h"
#include "game/publisher/PublisherPlatform.h"
#include "game/publisher/RunForever.h"

namespace {

// The 64-bit FNV-1a hash as 16 zero-padded hex digits, which gives cache names of one length
// without the address's slashes. The text and its terminator take 17 of the buffer's 20 bytes.
std::string AddressHash(const std::string& address) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : address) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char buffer[20];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
  return buffer;
}

}  // namespace

void SceneGameLogin::Start() {
  ins_ = this;
  if (!run_forever) {
    SingleInstances::Register(&run_forever, [] { run_forever.Reset(); });
    engine::Object& keeper = runtime().CreateObject("RunForever");
    run_forever = keeper.handle();
    keeper.AddComponent<RunForever>();
  }
  if (engine::Object* root = ui.get()) root->SetActive(true);
  // The probe is started through RunForever::ins(), so this comes after the keeper's creation. The
  // flag is static, so opening the scene again in the same run does not probe again.
  if (RunForever::IsFirstGameLogin) RunForever::CheckNetCondition();
  RunForever::IsFirstGameLogin = false;
  CheckNewGameStatus();
}

void SceneGameLogin::OnDestroy() {
  // A newer scene's Start may already have replaced ins_, so it is cleared only while it still
  // names this one.
  if (ins_.get() == this) ins_.Reset();
}

void SceneGameLogin::Update() {
  // Tries on frames whose count divides by 60, about once a second at 60 frames a second, until an
  // ad is reported as shown.
  if (has_playad || runtime().time().frameCount() % 60 != 0) return;
  if (AdMgrHelper::ShowADGeneral(ConfigDyncmicClient::ins().EnableADMain)) has_playad = true;
}

void SceneGameLogin::CheckNewGameStatus() {
  try {
    StartRoutine(AsyncLoadImage());
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("Start image: not asked for: ") + e.what());
  }
}

std::string SceneGameLogin::GetWriteablePath() {
  return GameServices::PersistentDataPath();
}

std::string SceneGameLogin::CachePath(const std::string& imageUrl) {
  return GetWriteablePath() + "/cache_new_game_" + AddressHash(imageUrl) + ".png";
}

engine::Routine SceneGameLogin::AsyncLoadImage() {
  // Nothing leaves the machine before consent; the configuration that names the image waits too.
  if (!RunForever::ConsentStored()) co_return;
  // Copied, so that the cache path and the fetch keep to one address even if another configuration
  // is put in force during the wait.
  const std::string address = ConfigDyncmicClient::ins().newGameImageURL;
  if (address.empty()) co_return;
  const std::string cache = CachePath(address);
  // Stays unset for a missing or unreadable file, which leads to the fetch without the damage
  // warning.
  std::optional<std::string> kept;
  if (engine::Files::Exists(cache)) kept = engine::Files::ReadAllText(cache);
  if (kept) {
    if (std::optional<engine::Image2D> image = engine::DecodePng(*kept)) {
      startImage_ = std::move(image);
      co_return;
    }
    engine::Log::Warning("Start image: the kept copy is damaged; fetching it again");
  }
  // The options are copied so that the image's size cap does not change the one used for
  // configuration fetches.
  engine::HttpsFetchOptions options = PublisherPlatform::Current().fetchOptions;
  options.maxBytes = maxImageBytes;
  ++imageRequests_;
  auto fetch = std::make_unique<engine::HttpsFetch>(address, options);
  co_await engine::WaitUntil{[&fetch] { return fetch->done(); }};
  if (fetch->status() != engine::HttpsFetchStatus::Ok) {
    engine::Log::Warning("Start image: not fetched (" +
                         std::string(engine::HttpsFetchStatusName(fetch->status())) + ")");
    co_return;
  }
  std::optional<engine::Image2D> image = engine::DecodePng(fetch->body());
  if (!image) {
    engine::Log::Warning("Start image: the fetched file is no image");
    co_return;
  }
  // Kept only once it is known to be a picture.
  if (!engine::Files::WriteAllText(cache, fetch->body()))
    engine::Log::Warning("Start image: the copy cannot be kept");
  // The image is used even when its copy could not be written; a later load then has to fetch it
  // again.
  startImage_ = std::move(image);
}

void SceneGameLogin::OnClickNewGame() {
  const std::string& link = ConfigDyncmicClient::ins().newGameClickURL;
  // Without an address or an opener the click does nothing.
  if (!link.empty() && openLink) openLink(link);
}

void SceneGameLogin::OnClickPlayerStep1_Go() {
  // The result is not checked, so the handler ends the same way whether or not an ad was shown.
  AdMgrHelper::ShowADGeneral(ConfigDyncmicClient::ins().EnableADMainSingle);
}

void SceneGameLogin::OnClickOffLineMode() {
  AdMgrHelper::ShowADGeneral(ConfigDyncmicClient::ins().EnableADMainSingle);
}

void SceneGameLogin::OnClickPlayerStep2_Back() {
  AdMgrHelper::ShowADGeneral(ConfigDyncmicClient::ins().EnableADMainReturn);
}
