/*
 * Chooses the ad and analytics back ends and ties them to a runtime through one pump object. The
 * constructor picks simulated or null hosts, the setters can swap them, and Install builds the
 * pump from those held at that moment. The file-level pointer records the installed platform for
 * Current.
 */
#include "game/publisher/PublisherPlatform.h"

#include "engine/core/Runtime.h"
#include "engine/platform/BridgeMessagePump.h"
#include "engine/platform/SimBridgeHost.h"

namespace {
PublisherPlatform* installed = nullptr;
}  // namespace

PublisherPlatform::PublisherPlatform(Ads ads) {
  if (ads == Ads::Simulated) {
    auto sim = std::make_shared<engine::SimBridgeHost>();
    sim_ = sim.get();
    bridge_ = std::move(sim);
    audience_ = std::make_shared<engine::SimAudienceNetworkSdk>();
  } else {
    bridge_ = std::make_shared<engine::NullBridgeHost>();
    audience_ = std::make_shared<engine::NullAudienceNetworkSdk>();
  }
  analytics_ = std::make_shared<engine::NullAnalyticsSdk>();
}

PublisherPlatform::~PublisherPlatform() {
  Uninstall();
}

void PublisherPlatform::Install(engine::Runtime& runtime) {
  // The other platform is uninstalled first so that two pumps do not run side by side; the second
  // call removes this platform's own pump when Install is repeated.
  if (installed && installed != this) installed->Uninstall();
  Uninstall();
  engine::Object& object = runtime.CreateObject("BridgeMessagePump");
  runtime.DontDestroyOnLoad(object);
  auto& pump = object.AddComponent<engine::BridgeMessagePump>(bridge_);
  // The lambda holds its own shared_ptr, so a later SetAudience leaves this pump ticking the
  // earlier SDK.
  pump.AddTicker([audience = audience_] { audience->Tick(); });
  pump_ = object.handle();
  installed = this;
}

void PublisherPlatform::Uninstall() {
  if (engine::Object* object = pump_.get()) object->runtime().DestroyImmediate(*object);
  pump_.Reset();
  if (installed == this) installed = nullptr;
}

PublisherPlatform& PublisherPlatform::Current() {
  if (installed) return *installed;
  // Built on first use with the null hosts. It does not set installed, so a later Install takes
  // effect on the next call.
  static PublisherPlatform none;
  return none;
}

bool PublisherPlatform::hasAdNetwork() const {
  return !dynamic_cast<const engine::NullBridgeHost*>(bridge_.get()) ||
         !dynamic_cast<const engine::NullAudienceNetworkSdk*>(audience_.get());
}

engine::Object* PublisherPlatform::pumpObject() const {
  return pump_.get();
}

void PublisherPlatform::SetBridge(std::shared_ptr<engine::BridgeHost> bridge) {
  // The cast gives null for another kind of host, so sim() does not keep pointing at the one being
  // replaced.
  sim_ = dynamic_cast<engine::SimBridgeHost*>(bridge.get());
  bridge_ = std::move(bridge);
}

void PublisherPlatform::SetAudience(std::shared_ptr<engine::AudienceNetworkSdk> audience) {
  audience_ = std::move(audience);
}

void PublisherPlatform::SetAnalytics(std::shared_ptr<engine::AnalyticsSdk> analytics) {
  analytics_ = std::move(analytics);
}
