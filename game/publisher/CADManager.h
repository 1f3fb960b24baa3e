#pragma once

// The shared part of the ad-network managers: the reload budget and completion flag, the guarded
// calls to the network's platform class, and the callbacks by which the platform answers (by method
// name, on the manager's scene object, delivered on the main thread).

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/BridgeHost.h"
#include "game/publisher/IADManager.h"
#include "game/publisher/SingletonBehavior.h"

class ADMgr;

// The fields and base operations every manager shares; not a component itself.
class ADManagerCore : public IADManager, public engine::BridgeReceiver {
 public:
  ADManagerCore();

  // IADManager operations as the managers' base gives them.
  void InitSDK() override {}
  // With useCount: logs the budget and lowers it by 1; without: fills the budget again.
  void ADLoad(const std::string& userId, bool useCount) override;
  // Clears m_IsCompleted; shows nothing.
  bool ADShow() override;
  void ADClose() override {}
  bool HasCached() override { return false; }
  // A second readiness query, to which most managers forward HasCached.
  virtual bool HasCachedAll() { return false; }

  // The scene object's name: the name the platform addresses the manager's callbacks to.
  virtual const std::string& ObjectName() const = 0;
  virtual engine::Component& AsComponent() = 0;

  bool m_IsDebug = false;      // the build is a debug build; switches the callback logs on
  bool m_IsCompleted = false;  // the ad now showing was watched to its end
  bool m_WhenLoadFailIsReload = false;
  std::int32_t m_WhenLoadFailCount = 5;
  std::int32_t m_WhenLoadFailTimes = 5;

 protected:
  // The platform services of the installed publisher platform.
  static engine::BridgeHost& Host();
  static bool DebugBuild();
  // The hub when it exists.
  static ADMgr* Hub();

  // The hub's triggers with this manager's own code; nothing without a hub.
  void RaiseShow(std::string_view msg);
  void RaiseClose(std::string_view msg);
  void RaiseComplete(std::string_view msg);
  void RaiseLoadOk(std::string_view msg);
  void RaiseSkiped(std::string_view msg);
  // Only while m_WhenLoadFailIsReload is set.
  void RaiseLoadFail(std::string_view msg);
  // After a close: hands a watched ad on to the event listener as a reward request, once.
  void HandOnReward();
  // "from android/ios, <callback>" in debug builds.
  void LogCallback(std::string_view callback) const;

  // Runs calls to the platform; what they throw is logged at `level` as prefix + message, and the
  // result is false.
  template <class F>
  static bool Guarded(engine::LogType level, const std::string& prefix, F&& calls) {
    try {
      calls();
      return true;
    } catch (const std::exception& e) {
      engine::Log::Write(level, prefix + e.what());
      return false;
    }
  }
};

// A callback the platform may call by name; `text` is empty for callbacks that take none.
template <class C>
struct BridgeCallback {
  std::string_view name;
  void (*run)(C& self, const std::string& text);
};

template <class C, std::size_t N>
bool DispatchBridgeCallback(C& self, const std::array<BridgeCallback<C>, N>& table, std::string_view method,
                            const std::string& text) {
  for (const auto& callback : table) {
    if (callback.name == method) {
      callback.run(self, text);
      return true;
    }
  }
  return false;
}

#define BRIMWOLD_CALLBACK(Class, Name)                     \
  BridgeCallback<Class> {                                  \
#Name, [](Class & c, const std::string&) { c.Name(); } \
  }
#define BRIMWOLD_CALLBACK_TEXT(Class, Name)                   \
  BridgeCallback<Class> {                                     \
#Name, [](Class & c, const std::string& t) { c.Name(t); } \
  }

// The generic base of a manager class T. T names itself with kClassName (the class's name) and
// kObjectName (the scene object it answers to; null keeps the name it was made with).
template <class T>
class CADManager : public SingletonBehavior<T>, public ADManagerCore {
 public:
  const std::string& ObjectName() const override { return this->object().name(); }
  engine::Component& AsComponent() override { return *this; }

 protected:
  void Awake() override {
    SingletonBehavior<T>::Awake();
    if constexpr (T::kObjectName != nullptr) this->object().set_name(T::kObjectName);
  }
};
