#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/platform/BridgeHost.h"

namespace engine {

// Advances the bridge host once per frame and delivers the messages it has posted, on the main
// thread, in the order they were posted. Lives on a persistent object beside whoever installed the
// host; a message posted while delivering waits for the next frame.
class BridgeMessagePump final : public Component {
 public:
  explicit BridgeMessagePump(std::shared_ptr<BridgeHost> host);

  BridgeHost& host() const { return *host_; }
  // Another platform service that answers on the main thread; ticked after the host, before delivery.
  void AddTicker(std::function<void()> tick) { tickers_.push_back(std::move(tick)); }
  // One round: Tick, then deliver what is queued. Update runs it; tests may call it directly.
  void Pump();

 protected:
  void Update() override { Pump(); }

 private:
  std::shared_ptr<BridgeHost> host_;
  std::vector<std::function<void()>> tickers_;
};

}  // namespace engine
