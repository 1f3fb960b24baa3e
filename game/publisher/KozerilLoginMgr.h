#pragma once

// The store platform's login, the only door to its bridge class: the SDK's start, the login, the
// agreed privacy terms and the store's exit dialog. One per run; later scenes reach it through ins().
// Without the bridge class (the desktop's null host) every call says so in the log and does nothing.

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/platform/BridgeHost.h"

class KozerilLoginMgr : public engine::Component {
 public:
  static constexpr const char* kBridgeClass = "com.kvo.kozeril.KozerilBridge";

  static KozerilLoginMgr* ins() { return ins_.get(); }

  void InitSDK();
  void Login();
  // The store's exit dialog; asked for by the HUD and the main menu on Escape.
  void KozerilQuit();
  void KozerilAgreenPrivacy();

  // The exit dialog through the single instance, when there is one.
  static void QuitThroughStore();

  bool hasBridge() const { return static_cast<bool>(_plugin); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // One static call; `guarded` calls log a bridge failure instead of letting it through.
  void Call(std::string_view method, bool guarded, bool withActivity);

  static inline engine::Handle<KozerilLoginMgr> ins_;
  engine::BridgeObjectRef current;
  engine::BridgeClassRef _plugin;
};
