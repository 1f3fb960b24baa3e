#pragma once

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/SimBridgeHost.h"
#include "game/publisher/ADMgr.h"
#include "game/publisher/ADMgrListener.h"
#include "game/publisher/PublisherPlatform.h"
#include "tests/support/GameTestServices.h"
#include "tests/support/SceneTestFixture.h"

namespace publishertest {

using Texts = std::vector<std::string>;
using engine::BridgeArg;
using engine::BridgeObjectRef;
using engine::SimBridgeCall;

inline const BridgeObjectRef kActivity{1};

// Every hub event as "Event:code:message", in order.
class HubJournal {
 public:
  explicit HubJournal(ADMgr& hub) {
    Listen(hub.OnADLoadOk, "LoadOk");
    Listen(hub.OnADLoadFail, "LoadFail");
    Listen(hub.OnADShow, "Show");
    Listen(hub.OnADClose, "Close");
    Listen(hub.OnADComplete, "Complete");
    Listen(hub.OnADClicked, "Clicked");
    Listen(hub.OnADSkiped, "Skiped");
  }
  Texts events;
  Texts Take() {
    Texts out;
    out.swap(events);
    return out;
  }

 private:
  void Listen(ADMgr::AdEvent& event, std::string name) {
    subscriptions_.push_back(event.Subscribe([this, name](EADSDKType type, const std::string& msg) {
      events.push_back(name + ":" + std::to_string(Code(type)) + ":" + msg);
    }));
  }
  std::vector<engine::Subscription> subscriptions_;
};

// A running engine with the game's services, a publisher platform (simulated ad networks unless
// asked otherwise) and the persistent hub with its listener, started.
class PublisherTest : public ::testing::Test, public testsupport::FrameStepper {
 protected:
  explicit PublisherTest(PublisherPlatform::Ads ads = PublisherPlatform::Ads::Simulated)
      : FrameStepper(runtime), platform(ads) {
    services.services().runtime = &runtime;
    platform.Install(runtime);
    hub = &ADMgr::CreateHubObject(runtime);
    journal = std::make_unique<HubJournal>(*hub);
    Frame();
  }

  engine::SimBridgeHost& sim() { return *platform.sim(); }
  ADMgrListener& listener() { return *ADMgrListener::Instance(); }
  // Applies a configuration document to the hub and forgets the calls it made.
  void Configure(const std::string& document) {
    hub->InitSDK(document);
    sim().ClearCalls();
  }
  std::vector<SimBridgeCall> Calls() const { return platform.sim()->calls(); }
  std::vector<SimBridgeCall> TakeCalls() {
    std::vector<SimBridgeCall> out = sim().calls();
    sim().ClearCalls();
    return out;
  }
  // Posts a platform answer as the bridge would and delivers it.
  void Answer(const std::string& target, const std::string& method, std::string text = {}) {
    platform.bridge().messages().Post({target, method, std::move(text)});
    Frame();
  }
  // Live objects of that name that carry a component.
  int ObjectsNamed(const std::string& name) const {
    std::set<const engine::Object*> seen;
    for (engine::Component* c : runtime.FindObjectsOfType<engine::Component>(true))
      if (c->object().name() == name) seen.insert(&c->object());
    return static_cast<int>(seen.size());
  }

  engine::LogCapture log;
  testsupport::GameTestServices services;
  engine::Runtime runtime;
  PublisherPlatform platform;
  ADMgr* hub = nullptr;
  std::unique_ptr<HubJournal> journal;
};

inline SimBridgeCall Call(const char* cls, const char* method, std::vector<BridgeArg> args = {}) {
  return SimBridgeCall{cls, method, std::move(args)};
}

// The recorded calls as readable text, for failure messages.
inline std::string Describe(const std::vector<SimBridgeCall>& calls) {
  std::string out;
  for (const auto& c : calls) {
    out += c.method + "(";
    for (std::size_t i = 0; i < c.args.size(); ++i) {
      if (i) out += ",";
      const BridgeArg& a = c.args[i];
      if (auto* s = std::get_if<std::string>(&a)) out += "\"" + *s + "\"";
      if (auto* n = std::get_if<std::int32_t>(&a)) out += std::to_string(*n);
      if (auto* b = std::get_if<bool>(&a)) out += *b ? "true" : "false";
      if (std::holds_alternative<BridgeObjectRef>(a)) out += "activity";
    }
    out += ") ";
  }
  return out;
}

}  // namespace publishertest

namespace engine {
inline void PrintTo(const SimBridgeCall& call, std::ostream* out) {
  *out << publishertest::Describe({call});
}
}  // namespace engine
