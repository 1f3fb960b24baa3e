/*
 * Binds the Meta bridge class and relays its callbacks to this component's own text events. Each
 * callback raises its event first and then writes a debug line, while the listeners added in Start
 * log the event itself. Awake decides which copy survives and binds it; OnDestroy releases the
 * subscriptions and the single-instance handle.
 */
#include "game/publisher/MateADMangger.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/publisher/MetaAdADMgr.h"
#include "game/publisher/PublisherKeys.h"
#include "game/publisher/PublisherPlatform.h"

// The keys are read at construction, so AppKey is in place when Awake calls Init.
MateADMangger::MateADMangger()
    : AppKey(PublisherKeys::Get("MateADMangger", "AppKey")),
      StimulateAppPos(PublisherKeys::Get("MateADMangger", "StimulateAppPos")),
      FullAppPos(PublisherKeys::Get("MateADMangger", "FullAppPos")),
      BannerAppPos(PublisherKeys::Get("MateADMangger", "BannerAppPos")),
      BBannerAppPos(PublisherKeys::Get("MateADMangger", "BBannerAppPos")) {}

void MateADMangger::Awake() {
  // The flag is set before DestroyImmediate because OnDestroy reads it. Just this component is
  // removed; the object that carries it stays, unlike in KozerilLoginMgr.
  if (instance) {
    // A later copy removes itself before binding or renaming anything.
    duplicate_ = true;
    runtime().DestroyImmediate(*this);
    return;
  }
  instance = this;
  object().set_name("MateADMangger");
  runtime().DontDestroyOnLoad(object());
  Init();
}

void MateADMangger::Init() {
  // Any standard exception from the lookup or the bind is logged and swallowed, so the component
  // lives on and its events can still be raised by hand.
  try {
    engine::BridgeHost& host = PublisherPlatform::Current().bridge();
    engine::BridgeObjectRef activity = host.CurrentActivity();
    _plugin = host.FindClass(kMetaAdBridge);
    host.CallStatic(_plugin, "bind", {activity, AppKey});
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("MateADMangger init error: ") + e.what());
  }
}

void MateADMangger::Start() {
  // Keeps every subscription in listeners_ so that OnDestroy can drop them. The inner lambda
  // stores the name as a bare pointer, which holds because the callers below pass string literals.
  auto listen = [this](TextEvent& event, const char* name) {
    listeners_.push_back(event.Subscribe([name](const std::string& text) {
      engine::Log::Debug(std::string("MateADMangger ") + name + " " + text);
    }));
  };
  listen(OnADLoadOk, "OnADLoadOk");
  listen(OnADLoadFail, "OnADLoadFail");
  listen(OnADShow, "OnADShow");
  listen(OnADClose, "OnADClose");
  listen(OnADComplete, "OnADComplete");
  listen(OnADClicked, "OnADClicked");
  listen(OnADSkiped, "OnADClose");  // the close listener serves the skip too
  listen(OnADSendStimulate, "OnADSendStimulate");
  listen(OnBannerLoadFail, "OnBannerLoadFail");
  listen(OnBannerShow, "OnBannerShow");
  listen(OnBannerClose, "OnBannerClose");
  listen(OnBannerClicked, "OnBannerClicked");
}

void MateADMangger::OnDestroy() {
  listeners_.clear();
  // A duplicate never owned the handle, so it must leave the survivor's instance alone.
  if (!duplicate_ && instance.get() == this) instance.Reset();
}

void MateADMangger::PlayVideoAds(ADType AD) {
  // The type is printed as its number: StimulateAD appears as 2.
  engine::Log::Info("MateADMangger PlayVideoAds " + std::to_string(static_cast<int>(AD)));
}

namespace {
// Called after the event, so once Start has run, a close with text "x" logs "MateADMangger
// OnADClose x" and then "MateADMangger MetaAdVideoAdClosed x".
void After(const char* callback, const std::string& text) {
  engine::Log::Debug(std::string("MateADMangger ") + callback + " " + text);
}
}  // namespace

void MateADMangger::InitResult(const std::string& text) {
  // The start-up result has no event of its own and shares OnADLoadOk. The prefix means
  // "initialisation" and lets listeners tell the two apart: "ok" arrives as "初始化ok".
  TriggerADLoadOk("初始化" + text);
  After("InitResult", text);
}
void MateADMangger::MetaAdVideoAdComplete(const std::string& text) {
  TriggerADComplete(text);
  After("MetaAdVideoAdComplete", text);
}
void MateADMangger::MetaAdVideoAdClosed(const std::string& text) {
  TriggerADClose(text);
  After("MetaAdVideoAdClosed", text);
}
void MateADMangger::MetaAdVideoAdShow(const std::string& text) {
  // The platform's text is not forwarded to the listeners, unlike in the complete and closed
  // callbacks; it appears only in the log line below.
  TriggerADShow("");
  After("MetaAdVideoAdShow", text);
}
void MateADMangger::MetaAdVideoAdFailed(const std::string& text) {
  TriggerADLoadFail("");
  After("MetaAdVideoAdFailed", text);
}
void MateADMangger::MetaAdVideoAdClick(const std::string& text) {
  TriggerADClicked("");
  After("MetaAdVideoAdClick", text);
}
void MateADMangger::SendStimulate(const std::string& text) {
  TriggerADStimulate("");
  After("SendStimulate", text);
}
void MateADMangger::BannerADShow(const std::string& text) {
  TriggerBannerShow("");
  After("BannerADShow", text);
}
// Despite its name, this callback reports a banner that failed to load.
void MateADMangger::BannerFiled(const std::string& text) {
  TriggerBannerLoadFail("");
  After("BannerFiled", text);
}
void MateADMangger::BannerClick(const std::string& text) {
  TriggerBannerClicked("");
  After("BannerClick", text);
}
void MateADMangger::BannerClose(const std::string& text) {
  TriggerBannerClose("");
  After("BannerClose", text);
}

bool MateADMangger::ReceiveBridgeMessage(std::string_view method, const std::string& text) {
  using Self = MateADMangger;
  // A platform callback needs an entry here to reach its method; declaring the method alone is not
  // enough.
  static constexpr std::array table{
      BRIMWOLD_CALLBACK_TEXT(Self, InitResult),          BRIMWOLD_CALLBACK_TEXT(Self, MetaAdVideoAdComplete),
      BRIMWOLD_CALLBACK_TEXT(Self, MetaAdVideoAdClosed), BRIMWOLD_CALLBACK_TEXT(Self, MetaAdVideoAdShow),
      BRIMWOLD_CALLBACK_TEXT(Self, MetaAdVideoAdFailed), BRIMWOLD_CALLBACK_TEXT(Self, MetaAdVideoAdClick),
      BRIMWOLD_CALLBACK_TEXT(Self, SendStimulate),       BRIMWOLD_CALLBACK_TEXT(Self, BannerADShow),
      BRIMWOLD_CALLBACK_TEXT(Self, BannerFiled),         BRIMWOLD_CALLBACK_TEXT(Self, BannerClick),
      BRIMWOLD_CALLBACK_TEXT(Self, BannerClose),
  };
  return DispatchBridgeCallback(*this, table, method, text);
}
