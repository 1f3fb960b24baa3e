#pragma once

// The seam to the host platform's own classes (on a phone: the Android-side classes of the ad networks
// and the store). Game code finds a class by its name, calls its static methods by name with an array
// of arguments, and hears back through messages that the host posts to a named scene object; the
// messages are delivered on the main thread by BridgeMessagePump.
//
// Two hosts ship: NullBridgeHost (this desktop build: no class exists, so every lookup fails with
// BridgeClassNotFound) and SimBridgeHost (tests and --sim-ads: scripted ad networks).

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Runtime;

// An object that lives on the host side (the current activity); id 0 is none.
struct BridgeObjectRef {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const BridgeObjectRef&) const = default;
};

// A found class. Calls go through the host that found it; id 0 is no class.
struct BridgeClassRef {
  std::string name;
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const BridgeClassRef&) const = default;
};

// One argument of a static call: text, 32-bit integer, boolean or a host object.
using BridgeArg = std::variant<std::string, std::int32_t, bool, BridgeObjectRef>;

// "text", "int", "bool" or "object": the kind of an argument, for logs and test messages.
std::string_view BridgeArgKind(const BridgeArg& arg);

// Raised by a host for a failing call (the platform's own exception).
class BridgeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raised by FindClass when the host has no class of that name.
class BridgeClassNotFound : public BridgeError {
 public:
  explicit BridgeClassNotFound(std::string_view className);
};

// An answer of the host: call `method` on the scene object named `target`, with one text or none.
struct BridgeMessage {
  std::string target;
  std::string method;
  std::optional<std::string> text;
  bool operator==(const BridgeMessage&) const = default;
};

// Messages posted by the host, possibly from its own threads, waiting for the main thread.
class BridgeMessageQueue {
 public:
  void Post(BridgeMessage message);
  // Everything posted so far, oldest first; the queue is empty afterwards.
  std::vector<BridgeMessage> TakeAll();
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::deque<BridgeMessage> messages_;
};

// A component that takes bridge messages. Only the methods a receiver lists are reachable by name;
// nothing else of the object can be called from outside.
class BridgeReceiver {
 public:
  virtual ~BridgeReceiver() = default;
  // Runs the callback `method` and returns true, or returns false when it has none of that name.
  virtual bool ReceiveBridgeMessage(std::string_view method, const std::string& text) = 0;
};

class BridgeHost {
 public:
  virtual ~BridgeHost() = default;

  // The class of that name; throws BridgeClassNotFound when there is none.
  virtual BridgeClassRef FindClass(std::string_view className) = 0;
  // Static calls by method name. A failing call throws BridgeError.
  virtual void CallStatic(const BridgeClassRef& cls, std::string_view method,
                          std::span<const BridgeArg> args) = 0;
  virtual bool CallStaticBool(const BridgeClassRef& cls, std::string_view method,
                              std::span<const BridgeArg> args) = 0;
  // The current activity of the host application; none when there is no such thing.
  virtual BridgeObjectRef CurrentActivity() = 0;
  // Once per frame on the main thread, before the messages are delivered.
  virtual void Tick() {}

  void CallStatic(const BridgeClassRef& cls, std::string_view method, std::initializer_list<BridgeArg> args) {
    CallStatic(cls, method, std::span<const BridgeArg>(args.begin(), args.size()));
  }
  bool CallStaticBool(const BridgeClassRef& cls, std::string_view method,
                      std::initializer_list<BridgeArg> args) {
    return CallStaticBool(cls, method, std::span<const BridgeArg>(args.begin(), args.size()));
  }

  BridgeMessageQueue& messages() { return messages_; }

 private:
  BridgeMessageQueue messages_;
};

// This desktop build's host: there are no platform classes. Every lookup fails, so whatever binds
// a class stays unbound; there is no activity and nothing is ever posted.
class NullBridgeHost final : public BridgeHost {
 public:
  using BridgeHost::CallStatic;
  using BridgeHost::CallStaticBool;

  BridgeClassRef FindClass(std::string_view className) override;
  void CallStatic(const BridgeClassRef& cls, std::string_view method,
                  std::span<const BridgeArg> args) override;
  bool CallStaticBool(const BridgeClassRef& cls, std::string_view method,
                      std::span<const BridgeArg> args) override;
  BridgeObjectRef CurrentActivity() override { return {}; }
};

// Delivers one message: to the first active object of that name in creation order, to the first of
// its BridgeReceiver components that knows the method. False (with a warning) when nobody took it.
bool DeliverBridgeMessage(Runtime& runtime, const BridgeMessage& message);

}  // namespace engine
