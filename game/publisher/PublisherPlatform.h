#pragma once

// What the publisher layer reaches outside the game: the bridge host of the ad networks' platform
// classes, the ad SDK used without a bridge, the analytics SDK, and the remote configuration's
// transport. The app owns one and installs it; while none is installed, the layer sees a null
// platform (no class, no SDK, no server), so every ad call returns quietly and grants nothing.
//
//   PublisherPlatform publisher(simAds ? PublisherPlatform::Ads::Simulated : PublisherPlatform::Ads::None);
//   publisher.Install(runtime);
//
// Simulated: the ad networks of engine::SimBridgeHost and engine::SimAudienceNetworkSdk answer as
// their networks would and log every simulated event ("[sim-ad]"). Analytics is never simulated.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/platform/AnalyticsSdk.h"
#include "engine/platform/AudienceNetworkSdk.h"
#include "engine/platform/BridgeHost.h"
#include "engine/platform/HttpsFetch.h"

namespace engine {
class Object;
class Runtime;
class SimBridgeHost;
}  // namespace engine

class PublisherPlatform {
 public:
  enum class Ads { None, Simulated };

  explicit PublisherPlatform(Ads ads = Ads::None);
  ~PublisherPlatform();
  PublisherPlatform(const PublisherPlatform&) = delete;
  PublisherPlatform& operator=(const PublisherPlatform&) = delete;

  // Makes this the layer's platform and delivers the bridge's answers on the main thread from a
  // persistent object "BridgeMessagePump" of the runtime. Installing another replaces this one.
  void Install(engine::Runtime& runtime);
  void Uninstall();

  // The installed platform, or the null platform.
  static PublisherPlatform& Current();

  engine::BridgeHost& bridge() { return *bridge_; }
  engine::AudienceNetworkSdk& audience() { return *audience_; }
  engine::AnalyticsSdk& analytics() { return *analytics_; }
  // Some ad network can answer: the bridge is not the null host, or the SDK used without a bridge is
  // not the null SDK. False on the desktop default, where no video can ever be shown.
  bool hasAdNetwork() const;
  // The simulated host when this platform simulates the ad networks, else null.
  engine::SimBridgeHost* sim() const { return sim_; }
  // The bridge's message pump while installed.
  engine::Object* pumpObject() const;

  // Test doubles; set before Install.
  void SetBridge(std::shared_ptr<engine::BridgeHost> bridge);
  void SetAudience(std::shared_ptr<engine::AudienceNetworkSdk> audience);
  void SetAnalytics(std::shared_ptr<engine::AnalyticsSdk> analytics);

  // The build's debug flag as the ad managers read it (it switches their callback logs on).
  bool debugBuild = false;
  // The application's version text; the remote configuration's version switches read its first
  // character.
  std::string applicationVersion = "1.0";
  // The address prefix of the remote configuration's server, "https://host[:port]"; when unset it
  // comes from the delivered publisher keys ("RemoteConfiguration"/"Server"); empty means there is no
  // server and the delivered copy is used.
  std::optional<std::string> configServer;
  engine::HttpsFetchOptions fetchOptions;

 private:
  std::shared_ptr<engine::BridgeHost> bridge_;
  std::shared_ptr<engine::AudienceNetworkSdk> audience_;
  std::shared_ptr<engine::AnalyticsSdk> analytics_;
  engine::SimBridgeHost* sim_ = nullptr;
  engine::Handle<engine::Object> pump_;
};
