/*
 * Carries answers from the platform host to components of the running game, and supplies a host
 * that has no classes and throws on each lookup or call. Post and TakeAll pass messages through a
 * mutex-guarded queue; DeliverBridgeMessage then finds the target by name and offers the message
 * to its enabled receivers in component order until one takes it.
 */
#include "engine/platform/BridgeHost.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

std::string_view BridgeArgKind(const BridgeArg& arg) {
  // The cases follow the order of alternatives in BridgeArg; reordering that variant means
  // reordering these.
  switch (arg.index()) {
    case 0:
      return "text";
    case 1:
      return "int";
    case 2:
      return "bool";
    default:
      return "object";
  }
}

BridgeClassNotFound::BridgeClassNotFound(std::string_view className)
    : BridgeError("ClassNotFoundException: " + std::string(className)) {}

void BridgeMessageQueue::Post(BridgeMessage message) {
  std::lock_guard lock(mutex_);
  messages_.push_back(std::move(message));
}

std::vector<BridgeMessage> BridgeMessageQueue::TakeAll() {
  std::lock_guard lock(mutex_);
  // Moves the messages out under the lock; the caller then works through its own vector with the
  // mutex free, so a receiver can Post without deadlocking.
  std::vector<BridgeMessage> out(std::make_move_iterator(messages_.begin()),
                                 std::make_move_iterator(messages_.end()));
  messages_.clear();
  return out;
}

std::size_t BridgeMessageQueue::size() const {
  std::lock_guard lock(mutex_);
  return messages_.size();
}

BridgeClassRef NullBridgeHost::FindClass(std::string_view className) {
  throw BridgeClassNotFound(className);
}

void NullBridgeHost::CallStatic(const BridgeClassRef& cls, std::string_view method,
                                std::span<const BridgeArg>) {
  throw BridgeError("no platform class " + cls.name + " to call " + std::string(method) + " on");
}

bool NullBridgeHost::CallStaticBool(const BridgeClassRef& cls, std::string_view method,
                                    std::span<const BridgeArg>) {
  throw BridgeError("no platform class " + cls.name + " to call " + std::string(method) + " on");
}

bool DeliverBridgeMessage(Runtime& runtime, const BridgeMessage& message) {
  Object* target = runtime.Find(message.target);
  if (!target) {
    Log::Warning("Bridge message " + message.method + ": no object named " + message.target);
    return false;
  }
  // A message without text reaches the receiver as an empty string.
  const std::string text = message.text.value_or(std::string());
  for (const auto& component : target->components()) {
    auto* receiver = dynamic_cast<BridgeReceiver*>(component.get());
    if (!receiver || !component->enabled()) continue;
    bool taken = false;
    // Cleared only after the callback returns, so an exception leaves it true and no later
    // receiver is offered the message.
    bool threw = true;  // the runtime has logged what the callback threw; the message is spent
    runtime.Guard(component.get(), "bridge message", [&] {
      taken = receiver->ReceiveBridgeMessage(message.method, text);
      threw = false;
    });
    if (taken || threw) return true;
  }
  Log::Warning("Bridge message " + message.method + " has no receiver on " + message.target);
  return false;
}

}  // namespace engine
