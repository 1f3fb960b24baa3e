#pragma once

// A stand-in for the ad networks' platform classes, for tests and for `--sim-ads` runs. Each bridge
// class is a simulated network of a few ad kinds; a kind knows the static methods that load, show
// and query it and the callbacks its network sends back, and to which scene object. Every call is
// recorded (class, method, arguments) and every simulated event is logged plainly with the prefix
// "[sim-ad]" (method and callback names only: argument values may be account ids).
//
// A load answers after `loadFrames` frames; a show answers over the next frames: shown, the
// completion callbacks in order, closed. Faults are switched per kind (SimAdBehaviour) or per class
// (RemoveClass, ThrowOn).
//
// The calls of the platform's ad classes name no manager, so where several managers share a method
// the simulation answers one fixed object: the first kind of the table that the method belongs to.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/BridgeHost.h"

namespace engine {

struct SimAdBehaviour {
  int loadFrames = 1;                   // frames until a load is answered
  bool neverLoads = false;              // loads are taken and never answered
  bool failLoads = false;               // loads answer with the load-failed callback
  bool completeTwice = false;           // every completion callback is sent twice
  bool closeWithoutCompleting = false;  // shown, then closed, no completion
  bool closeBeforeCompleting = false;   // out of order: closed first, completion afterwards
};

struct SimAdKind {
  std::string name;    // "video", "banner", ...
  std::string target;  // the scene object its callbacks go to
  std::vector<std::string> loadMethods;
  std::vector<std::string> showMethods;
  std::vector<std::string> readyMethods;
  std::string loadedCallback;  // empty: the network sends none
  std::string loadFailedCallback;
  std::string shownCallback;
  std::vector<std::string> completedCallbacks;
  std::string closedCallback;
  std::string showFailedCallback;
  bool presentsOnLoad = false;  // a load puts the ad on screen by itself (no show call follows)
  bool staysShown = false;      // a banner: a show neither uses it up nor completes nor closes

  SimAdBehaviour behaviour;
  bool loaded = false;
  int loadRequests = 0;
  int showRequests = 0;
};

struct SimBridgeCall {
  std::string className;
  std::string method;
  std::vector<BridgeArg> args;
  bool operator==(const SimBridgeCall&) const = default;
};

class SimBridgeHost final : public BridgeHost {
 public:
  using BridgeHost::CallStatic;
  using BridgeHost::CallStaticBool;

  static constexpr const char* kKozerilAdBridge = "com.kvo.kozerilad.KozerilADBridge";
  static constexpr const char* kKozerilStoreBridge = "com.kvo.kozeril.KozerilBridge";
  static constexpr const char* kCsjBridge = "com.kvo.csjsdk.CSJAdBridge";
  static constexpr const char* kGdtBridge = "com.vexa.gdtsdkbridge.GDTADBridge";
  static constexpr const char* kMetaAdBridge = "com.kvo.metaad.MetaAdBridge";
  static constexpr const char* kAdUnionBridge = "com.kvo.adunion.AdUnionBridge";
  static constexpr const char* kLgBridge = "com.fernbrook.lgsdkbridge.LGSdkBridge";
  static constexpr const char* kIronSourceBridge = "com.adbridge.ironsourceadbridge.IronSourceAdBridge";

  // All seven ad bridge classes, every kind answering normally, and the store's login class.
  SimBridgeHost();

  BridgeClassRef FindClass(std::string_view className) override;
  void CallStatic(const BridgeClassRef& cls, std::string_view method,
                  std::span<const BridgeArg> args) override;
  bool CallStaticBool(const BridgeClassRef& cls, std::string_view method,
                      std::span<const BridgeArg> args) override;
  BridgeObjectRef CurrentActivity() override { return hasActivity_ ? BridgeObjectRef{1} : BridgeObjectRef{}; }
  void Tick() override;

  // A kind of a class's network, to set its behaviour or read its state; throws std::out_of_range.
  SimAdKind& Kind(std::string_view className, std::string_view kindName);
  // The class is gone: FindClass throws BridgeClassNotFound, handles found before stop working.
  void RemoveClass(std::string_view className);
  // Calls of that method throw BridgeError.
  void ThrowOn(std::string_view className, std::string_view method);
  void SetActivity(bool present) { hasActivity_ = present; }

  const std::vector<SimBridgeCall>& calls() const { return calls_; }
  // The recorded calls of one class, oldest first.
  std::vector<SimBridgeCall> CallsTo(std::string_view className) const;
  // How many calls of that method the class received.
  int CountCalls(std::string_view className, std::string_view method) const;
  void ClearCalls() { calls_.clear(); }
  std::int64_t frame() const { return frame_; }

 private:
  struct Network {
    std::string className;
    std::uint64_t id = 0;
    bool removed = false;
    std::set<std::string, std::less<>> plainMethods;  // taken without an answer (Init, bind, ...)
    std::set<std::string, std::less<>> throwing;
    std::vector<SimAdKind> kinds;
  };
  struct Pending {
    std::int64_t due;
    std::function<void()> action;
  };

  Network& Add(std::string className, std::set<std::string, std::less<>> plainMethods,
               std::vector<SimAdKind> kinds);
  Network& Resolve(const BridgeClassRef& cls, std::string_view method, std::span<const BridgeArg> args);
  bool Call(const BridgeClassRef& cls, std::string_view method, std::span<const BridgeArg> args);
  void Load(Network& network, SimAdKind& kind);
  bool Show(Network& network, SimAdKind& kind);
  void Present(Network& network, SimAdKind& kind, bool completes);
  void Answer(std::int64_t delay, const SimAdKind& kind, const std::string& callback, std::string text = {});
  void Later(std::int64_t delay, std::function<void()> action);

  std::vector<Network> networks_;
  std::vector<SimBridgeCall> calls_;
  std::vector<Pending> pending_;
  std::int64_t frame_ = 0;
  std::uint64_t nextId_ = 1;
  bool hasActivity_ = true;
};

}  // namespace engine
