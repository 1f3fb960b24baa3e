#pragma once

// What every manager of the store platform's own ad network (KZ) shares: the platform class
// "com.kvo.kozerilad.KozerilADBridge", the application id and placement id, and the binding.

#include <string>

#include "game/publisher/CADManager.h"
#include "game/publisher/PublisherKeys.h"

inline constexpr const char* kKozerilADBridge = "com.kvo.kozerilad.KozerilADBridge";

template <class T>
class KZADManager : public CADManager<T> {
 public:
  void SetAPPKEY(const std::string& appKey) override { APPID = appKey; }
  void SetPOSID(const std::string& posID) override { VIDEO_POSID = posID; }

  // Binds the platform class and sends "Init"(activity, APPID, "Varnholt"). An "Init" that throws
  // leaves the class bound; a class that cannot be found leaves the manager unbound. This desktop
  // build has no such class, which is its normal state: the init error is a warning.
  void InitSDK() override {
    this->m_IsDebug = this->DebugBuild();
    this->Guarded(engine::LogType::Warning, this->ObjectName() + " init error: ", [this] {
      engine::BridgeObjectRef activity = this->Host().CurrentActivity();
      _plugin = this->Host().FindClass(kKozerilADBridge);
      this->Host().CallStatic(_plugin, "Init", {activity, APPID, std::string("Varnholt")});
    });
  }

  bool bound() const { return static_cast<bool>(_plugin); }
  const std::string& appId() const { return APPID; }
  const std::string& placementId() const { return VIDEO_POSID; }

 protected:
  explicit KZADManager(const char* posIdKey)
      : APPID(PublisherKeys::Get("KZ", "APPID")), VIDEO_POSID(PublisherKeys::Get("KZ", posIdKey)) {}

  // Calls the ready test; false when unbound or when the call fails.
  bool AskReady(const char* method) {
    if (!_plugin) return false;
    bool ready = false;
    this->Guarded(engine::LogType::Error, this->ObjectName() + " HasCached error: ", [&] {
      ready = this->Host().CallStaticBool(_plugin, method, {});
    });
    return ready;
  }
  // A load line, then the load call when bound.
  void SendLoad(const char* method, std::initializer_list<engine::BridgeArg> args) {
    engine::Log::Info(this->ObjectName() + " ADLoad");
    if (!_plugin) return;
    this->Guarded(engine::LogType::Log, this->ObjectName() + " ADLoad Error: ", [&] {
      this->Host().CallStatic(_plugin, method, args);
    });
  }
  // The show call; true when it went through.
  bool SendShow(const char* method, std::initializer_list<engine::BridgeArg> args = {}) {
    return this->Guarded(engine::LogType::Error, this->ObjectName() + " ADShow Error: ", [&] {
      this->Host().CallStatic(_plugin, method, args);
    });
  }
  void Note(const char* callback, const std::string& text = {}) const {
    engine::Log::Info(this->ObjectName() + " " + callback + (text.empty() ? "" : ": " + text));
  }

  std::string APPID;        // "6703" until the configuration sets it
  std::string VIDEO_POSID;  // the placement id of the manager's own loads
  engine::BridgeClassRef _plugin;
};
