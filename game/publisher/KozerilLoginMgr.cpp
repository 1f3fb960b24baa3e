/*
 * Turns named requests into static calls on the store's bridge class, all through Call. Awake has
 * to run first: it claims the single instance and looks up the activity and the class that the
 * calls use. A failed class lookup leaves an empty reference, which Call answers with a warning.
 */
#include "game/publisher/KozerilLoginMgr.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "game/core/SingleInstances.h"
#include "game/publisher/PublisherPlatform.h"

void KozerilLoginMgr::Awake() {
  if (ins_) {
    // The whole object goes, not just this component; returning here keeps the duplicate from
    // replacing ins_.
    runtime().DestroyImmediate(object());
    return;
  }
  SingleInstances::Register(&ins_, [] { ins_.Reset(); });
  ins_ = this;
  runtime().DontDestroyOnLoad(object());
  engine::BridgeHost& bridge = PublisherPlatform::Current().bridge();
  current = bridge.CurrentActivity();
  try {
    _plugin = bridge.FindClass(kBridgeClass);
  } catch (const engine::BridgeError&) {
    _plugin = {};
  }
}

void KozerilLoginMgr::OnDestroy() {
  // The comparison keeps a destroyed duplicate from clearing the surviving instance's handle.
  if (ins_.get() == this) ins_.Reset();
}

void KozerilLoginMgr::InitSDK() {
  Call("Init", true, true);
}
void KozerilLoginMgr::Login() {
  Call("Login", true, false);
}
void KozerilLoginMgr::KozerilQuit() {
  Call("setExitClickListener", false, false);
}
void KozerilLoginMgr::KozerilAgreenPrivacy() {
  Call("AgreenPrivacy", false, false);
}

void KozerilLoginMgr::QuitThroughStore() {
  if (KozerilLoginMgr* login = ins()) login->KozerilQuit();
}

void KozerilLoginMgr::Call(std::string_view method, bool guarded, bool withActivity) {
  if (!_plugin) {
    // The desktop has no store: a warning, so that a plain run ends without errors.
    engine::Log::Warning("Can't find KozerilBridge");
    return;
  }
  engine::BridgeHost& bridge = PublisherPlatform::Current().bridge();
  // Both paths log failures, but this one catches only BridgeError, while the guarded one catches
  // any std::exception.
  if (!guarded) {
    // An unguarded call that fails is still no reason to stop the game.
    try {
      bridge.CallStatic(_plugin, method, {});
    } catch (const engine::BridgeError& e) {
      engine::Log::Error(object().name() + " " + std::string(method) + " error: " + e.what());
    }
    return;
  }
  try {
    if (withActivity) {
      bridge.CallStatic(_plugin, method, {engine::BridgeArg(current)});
    } else {
      bridge.CallStatic(_plugin, method, {});
    }
  } catch (const std::exception& e) {
    engine::Log::Error(object().name() + " init error: " + e.what());
  }
}
