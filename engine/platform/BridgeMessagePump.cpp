/*
 * Runs one bridge round: host tick, added tickers, then delivery, so what the host posts during
 * its own tick goes out in the same round.
 */
#include "engine/platform/BridgeMessagePump.h"

#include "engine/core/Runtime.h"

namespace engine {

BridgeMessagePump::BridgeMessagePump(std::shared_ptr<BridgeHost> host) : host_(std::move(host)) {}

void BridgeMessagePump::Pump() {
  host_->Tick();
  for (auto& tick : tickers_)
    tick();
  for (const BridgeMessage& message : host_->messages().TakeAll())
    DeliverBridgeMessage(runtime(), message);
}

}  // namespace engine
