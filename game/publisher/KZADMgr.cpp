/*
 * Sends the banner and splash requests through the shared helpers of KZADManager and turns the
 * platform's reports into events. Show, load and completion reports raise events, while closes,
 * clicks and skips end as log lines. Each ReceiveBridgeMessage table decides which names its
 * manager accepts.
 */
#include "game/publisher/KZADMgr.h"

void KZBannerADMgr::ADLoad(const std::string& userId, bool) {
  // The caller's flag is dropped: the base step gets false even for a reload after a failure.
  ADManagerCore::ADLoad(userId, false);
  SendLoad("LoadBannerAd", {VIDEO_POSID});
}

void KZBannerADMgr::NewADLoad(const std::string& pos) {
  // Goes straight to the platform, without the base step that ADLoad takes first.
  SendLoad("LoadBannerAd", {pos});
}

bool KZBannerADMgr::ADShow() {
  engine::Log::Info(ObjectName() + " ADShow");
  ADManagerCore::ADShow();
  // Tested here because SendShow, unlike SendLoad and AskReady, does not check for an unbound
  // class itself.
  if (!_plugin) return false;
  return SendShow("ShowBannerAd");
}

void KZBannerADMgr::BannerShow() {
  RaiseShow("ADVIDEO_SHOW");
}
void KZBannerADMgr::BannerClose() {
  Note("BannerClose");
}
void KZBannerADMgr::BannerClick() {
  Note("BannerClick");
}
void KZBannerADMgr::BannerLoadOk() {
  RaiseLoadOk("ADVIDEO_LOAD_SUCCESS");
}
void KZBannerADMgr::BannerLoadError(const std::string& message) {
  // The event carries a fixed text; the platform's message reaches only the log line below.
  RaiseLoadFail("ADVideoLoadFail");
  Note("BannerLoadError", message);
}
void KZBannerADMgr::BannerShowFail(const std::string& message) {
  Note("BannerShowFail", message);
}
void KZBannerADMgr::OnADComplete() {
  RaiseComplete("ADVideoComplete");
  m_IsCompleted = true;
}

bool KZBannerADMgr::ReceiveBridgeMessage(std::string_view method, const std::string& text) {
  using Self = KZBannerADMgr;
  static constexpr std::array table{
      BRIMWOLD_CALLBACK(Self, BannerShow),           BRIMWOLD_CALLBACK(Self, BannerClose),
      BRIMWOLD_CALLBACK(Self, BannerClick),          BRIMWOLD_CALLBACK(Self, BannerLoadOk),
      BRIMWOLD_CALLBACK_TEXT(Self, BannerLoadError), BRIMWOLD_CALLBACK_TEXT(Self, BannerShowFail),
      BRIMWOLD_CALLBACK(Self, OnADComplete),
  };
  return DispatchBridgeCallback(*this, table, method, text);
}

void KZInterstitialADMgr::ADLoadNew(const std::string& psoid) {
  // Same method and flag as the family's ADLoad, but with the caller's placement.
  SendLoad("LoadInter", {psoid, true});
}

void KZKaiPingADMgr::ADLoad(const std::string& userId, bool) {
  ADManagerCore::ADLoad(userId, false);
  SendLoad("LoadSplash", {VIDEO_POSID});
}

bool KZKaiPingADMgr::ADShow() {
  engine::Log::Info(ObjectName() + " ADShow");
  ADManagerCore::ADShow();
  if (!_plugin) return false;
  // A show without a ready ad turns into a load and answers false, so the caller has to ask again
  // later. A failed readiness call takes the same path.
  if (!HasCached()) {
    ADLoad(_userId, false);
    return false;
  }
  // The same call as in ADLoad; only the readiness test above makes this one a show.
  return SendShow("LoadSplash", {VIDEO_POSID});
}

void KZKaiPingADMgr::SplashShow() {
  RaiseShow("ADVIDEO_SHOW");
}
void KZKaiPingADMgr::SplashClose() {
  Note("SplashClose");
}
void KZKaiPingADMgr::SplashClicked() {
  Note("SplashClicked");
}
void KZKaiPingADMgr::SplashSkip() {
  Note("SplashSkip");
}
void KZKaiPingADMgr::LoadError(const std::string& message) {
  RaiseLoadFail("ADVideoLoadFail");
  Note("LoadError", message);
}
// Only logged; the load-fail event comes from LoadError.
void KZKaiPingADMgr::SplashLoadError(const std::string& message) {
  Note("SplashLoadError", message);
}
void KZKaiPingADMgr::OnADComplete() {
  RaiseComplete("ADVideoComplete");
  m_IsCompleted = true;
}

bool KZKaiPingADMgr::ReceiveBridgeMessage(std::string_view method, const std::string& text) {
  using Self = KZKaiPingADMgr;
  static constexpr std::array table{
      BRIMWOLD_CALLBACK(Self, SplashShow),     BRIMWOLD_CALLBACK(Self, SplashClose),
      BRIMWOLD_CALLBACK(Self, SplashClicked),  BRIMWOLD_CALLBACK(Self, SplashSkip),
      BRIMWOLD_CALLBACK_TEXT(Self, LoadError), BRIMWOLD_CALLBACK_TEXT(Self, SplashLoadError),
      BRIMWOLD_CALLBACK(Self, OnADComplete),
  };
  return DispatchBridgeCallback(*this, table, method, text);
}
