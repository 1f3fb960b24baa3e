/*
 * Messages travel from a BridgeHost to components in three steps: a post lands in the host's
 * BridgeMessageQueue, BridgeMessagePump empties that queue during a frame, and
 * DeliverBridgeMessage looks up the target object by name and offers the message to its receivers
 * until one accepts. The tests take these steps one at a time, then run them together through
 * Runtime::Frame. Listener and Reposter write into a journal vector held by reference, so that
 * vector is declared before the Runtime that owns them.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/BridgeHost.h"
#include "engine/platform/BridgeMessagePump.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Takes the methods it lists, writes what it got into a shared journal.
class Listener : public Component, public BridgeReceiver {
 public:
  Listener(std::vector<std::string>& journal, std::string tag, std::vector<std::string> methods)
      : journal_(journal), tag_(std::move(tag)), methods_(std::move(methods)) {}
  // The result tells the caller whether the message was taken. False lets delivery go on to the
  // next receiver of the same object.
  bool ReceiveBridgeMessage(std::string_view method, const std::string& text) override {
    for (const auto& m : methods_) {
      if (m != method) continue;
      // Throws before the journal is written, so a failed callback leaves no entry behind.
      if (m == "Boom") throw std::runtime_error("callback failed");
      journal_.push_back(tag_ + "." + m + "(" + text + ")");
      return true;
    }
    return false;
  }

 private:
  std::vector<std::string>& journal_;
  std::string tag_;
  std::vector<std::string> methods_;
};

TEST(NullBridgeHost, HasNoClassNoActivityAndPostsNothing) {
  NullBridgeHost host;
  EXPECT_THROW(host.FindClass("com.kvo.kozerilad.KozerilADBridge"), BridgeClassNotFound);
  EXPECT_FALSE(host.CurrentActivity());
  // Built by hand because FindClass throws here. It lets the calls reach the host's own refusal.
  const BridgeClassRef forged{"com.kvo.kozerilad.KozerilADBridge", 7};
  EXPECT_THROW(host.CallStatic(forged, "Init", {std::string("6703")}), BridgeError);
  EXPECT_THROW(host.CallStaticBool(forged, "hasVideoCache", {}), BridgeError);
  host.Tick();
  EXPECT_EQ(host.messages().size(), 0u);
}

TEST(BridgeMessageQueue, KeepsThePostingOrderAcrossThreads) {
  BridgeMessageQueue queue;
  // Nothing orders the two threads against each other, so their messages may interleave in many
  // ways. What must hold is the order within one sender.
  std::thread other([&] {
    for (int i = 0; i < 100; ++i)
      queue.Post({"Other", "M", std::to_string(i)});
  });
  for (int i = 0; i < 100; ++i)
    queue.Post({"Main", "M", std::to_string(i)});
  // Joining first makes sure all 200 posts are in before the queue is taken.
  other.join();
  std::vector<BridgeMessage> all = queue.TakeAll();
  ASSERT_EQ(all.size(), 200u);
  int nextMain = 0, nextOther = 0;
  for (const auto& m : all) {
    // One counter per sender: Main 0, Other 0, Main 1 passes, while Main 1 ahead of Main 0 fails.
    int& next = m.target == "Main" ? nextMain : nextOther;
    EXPECT_EQ(*m.text, std::to_string(next++));
  }
  EXPECT_EQ(queue.size(), 0u);
}

TEST(DeliverBridgeMessage, ReachesOnlyTheListedCallbacksOfTheFirstObjectOfThatName) {
  std::vector<std::string> journal;
  LogCapture log;
  Runtime rt;
  Object& first = rt.CreateObject("KZVideoADMgr");
  first.AddComponent<Listener>(journal, "a", std::vector<std::string>{"RewardAdShow"});
  first.AddComponent<Listener>(journal, "b", std::vector<std::string>{"RewardAdShow", "OnAdReward"});
  rt.CreateObject("KZVideoADMgr")
      .AddComponent<Listener>(journal, "c", std::vector<std::string>{"RewardAdShow"});

  // Both "a" and "b" list this method, but "a" accepts it first and delivery stops there. The
  // second object of the same name, with "c", is not asked.
  EXPECT_TRUE(DeliverBridgeMessage(rt, {"KZVideoADMgr", "RewardAdShow", "x"}));
  // "a" refuses this one, so it reaches "b". A message without text arrives as an empty string.
  EXPECT_TRUE(DeliverBridgeMessage(rt, {"KZVideoADMgr", "OnAdReward", std::nullopt}));
  EXPECT_EQ(journal, (std::vector<std::string>{"a.RewardAdShow(x)", "b.OnAdReward()"}));

  EXPECT_FALSE(DeliverBridgeMessage(rt, {"KZVideoADMgr", "Destroy", std::nullopt}))
      << "nothing of the object but its listed callbacks can be called by name";
  EXPECT_FALSE(DeliverBridgeMessage(rt, {"Nobody", "RewardAdShow", std::nullopt}));
  // One warning for the method nobody lists and one for the object that does not exist.
  EXPECT_EQ(log.Count(LogType::Warning), 2u);
  EXPECT_EQ(journal.size(), 2u);
}

TEST(DeliverBridgeMessage, ACallbackThatThrowsIsLoggedAndTheMessageSpent) {
  std::vector<std::string> journal;
  LogCapture log;
  Runtime rt;
  Object& o = rt.CreateObject("Target");
  o.AddComponent<Listener>(journal, "a", std::vector<std::string>{"Boom"});
  o.AddComponent<Listener>(journal, "b", std::vector<std::string>{"Boom2"});
  // True although the callback threw: the exception stays inside the delivery and the message
  // counts as used up.
  EXPECT_TRUE(DeliverBridgeMessage(rt, {"Target", "Boom", std::nullopt}));
  EXPECT_EQ(log.Count(LogType::Exception) + log.Count(LogType::Error), 1u);
  EXPECT_TRUE(log.Contains("callback failed"));
  EXPECT_TRUE(journal.empty());
}

// A host that posts one message per Tick, and one more while a message is being delivered.
class EchoHost final : public BridgeHost {
 public:
  using BridgeHost::CallStatic;
  using BridgeHost::CallStaticBool;
  BridgeClassRef FindClass(std::string_view name) override { return {std::string(name), 1}; }
  void CallStatic(const BridgeClassRef&, std::string_view, std::span<const BridgeArg>) override {}
  bool CallStaticBool(const BridgeClassRef&, std::string_view, std::span<const BridgeArg>) override {
    return true;
  }
  BridgeObjectRef CurrentActivity() override { return {1}; }
  // The tick number goes into the text, so the journal shows which frame a message came from.
  void Tick() override {
    ++ticks;
    messages().Post({"Target", "First", std::to_string(ticks)});
    messages().Post({"Target", "Second", std::to_string(ticks)});
  }
  int ticks = 0;
};

class Reposter : public Component, public BridgeReceiver {
 public:
  Reposter(std::vector<std::string>& journal, BridgeHost& host) : journal_(journal), host_(host) {}
  bool ReceiveBridgeMessage(std::string_view method, const std::string& text) override {
    journal_.push_back(std::string(method) + text);
    // Posts while the pump is delivering, to show that the new message joins a later batch and not
    // the running one.
    if (method == "First") host_.messages().Post({"Target", "Late", text});
    return true;
  }

 private:
  std::vector<std::string>& journal_;
  BridgeHost& host_;
};

TEST(BridgeMessagePump, DeliversOnTheFrameInPostingOrderAndLaterPostsNextFrame) {
  std::vector<std::string> journal;
  // Declared before the Runtime so that the reference held by Reposter stays valid until the
  // component is gone.
  auto host = std::make_shared<EchoHost>();
  Runtime rt;
  rt.CreateObject("Target").AddComponent<Reposter>(journal, *host);
  rt.CreateObject("Pump").AddComponent<BridgeMessagePump>(host);
  rt.Frame(kFrame);
  EXPECT_EQ(journal, (std::vector<std::string>{"First1", "Second1"}));
  rt.Frame(kFrame);
  // Late1 was already waiting when the second Tick posted First2 and Second2, so it comes out
  // ahead of them. Late2 is still queued at this point.
  EXPECT_EQ(journal, (std::vector<std::string>{"First1", "Second1", "Late1", "First2", "Second2"}));
}

}  // namespace
}  // namespace engine
