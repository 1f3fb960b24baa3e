#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Event.h"

namespace engine {
namespace {

TEST(Event, HandlersRunInOrderUntilUnsubscribed) {
  Event<int> e;
  std::vector<int> seen;
  Subscription a = e.Subscribe([&](int v) { seen.push_back(v); });
  Subscription b = e.Subscribe([&](int v) { seen.push_back(v * 10); });
  e.Invoke(1);
  a.Reset();
  e.Invoke(2);
  {
    Subscription scoped = e.Subscribe([&](int v) { seen.push_back(-v); });
    e.Invoke(3);
  }
  e.Invoke(4);
  EXPECT_EQ(seen, (std::vector<int>{1, 10, 20, 30, -3, 40}));
  EXPECT_EQ(e.size(), 1u);
}

// Events nobody has subscribed to yet, and events moved from, answer as empty and take subscribers.
TEST(Event, UnsubscribedAndMovedFromEventsStayUsable) {
  Event<int> fresh;
  fresh.Invoke(1);
  fresh.Clear();
  EXPECT_TRUE(fresh.empty());

  std::vector<int> seen;
  Subscription kept = fresh.Subscribe([&](int v) { seen.push_back(v); });
  Event<int> moved(std::move(fresh));
  moved.Invoke(2);
  EXPECT_TRUE(kept.active());
  EXPECT_EQ(moved.size(), 1u);

  Subscription again = fresh.Subscribe([&](int v) { seen.push_back(-v); });
  fresh.Invoke(3);
  moved.Invoke(4);
  EXPECT_EQ(seen, (std::vector<int>{2, -3, 4}));
}

TEST(Event, ChangesDuringAnInvokeTakeEffectSafely) {
  Event<> e;
  std::vector<int> seen;
  Subscription late;
  Subscription second;
  Subscription first = e.Subscribe([&] {
    seen.push_back(1);
    second.Reset();  // removed before its turn: not called
    if (!late.active()) late = e.Subscribe([&] { seen.push_back(3); });
  });
  second = e.Subscribe([&] { seen.push_back(2); });
  e.Invoke();
  e.Invoke();
  EXPECT_EQ(seen, (std::vector<int>{1, 1, 3}));
}

// Many handlers subscribed while one runs (more than the list has room for) join in order once the
// call has ended; one also dropped in that call never runs, and a call made from inside the first
// does not run them yet.
TEST(Event, HandlersSubscribedDuringAnInvokeJoinInOrderWhenItEnds) {
  Event<> e;
  std::vector<int> seen;
  std::vector<Subscription> added;
  Subscription dropped;
  bool nested = false;
  Subscription first = e.Subscribe([&] {
    seen.push_back(0);
    if (!added.empty()) return;
    for (int i = 1; i <= 20; ++i)
      added.push_back(e.Subscribe([&seen, i] { seen.push_back(i); }));
    dropped = e.Subscribe([&] { seen.push_back(-1); });
    dropped.Reset();
    EXPECT_EQ(e.size(), 21u);
    nested = true;
    e.Invoke();
  });
  e.Invoke();
  EXPECT_TRUE(nested);
  EXPECT_EQ(seen, (std::vector<int>{0, 0})) << "the nested call ran only the first handler";
  seen.clear();
  e.Invoke();
  std::vector<int> expected(21);
  for (int i = 0; i <= 20; ++i)
    expected[static_cast<std::size_t>(i)] = i;
  EXPECT_EQ(seen, expected);
  added[3].Reset();
  seen.clear();
  e.Invoke();
  EXPECT_EQ(seen.size(), 20u);
  EXPECT_EQ(e.size(), 20u);
}

TEST(Event, SubscriptionMayOutliveTheEvent) {
  Subscription s;
  {
    Event<> e;
    s = e.Subscribe([] {});
    EXPECT_TRUE(s.active());
  }
  EXPECT_FALSE(s.active());
  s.Reset();  // must not touch the dead event
}

TEST(Event, HandlerThrowingStopsTheRestAndLeavesTheEventUsable) {
  Event<> e;
  int calls = 0;
  Subscription a = e.Subscribe([&] { throw std::runtime_error("x"); });
  Subscription b = e.Subscribe([&] { ++calls; });
  EXPECT_THROW(e.Invoke(), std::runtime_error);
  EXPECT_EQ(calls, 0);
  a.Reset();
  e.Invoke();
  EXPECT_EQ(calls, 1);
}

TEST(Event, OwnerDestroyedByAHandler) {
  struct Model {
    Event<> changed;
  };
  auto model = std::make_unique<Model>();
  int after = 0;
  Subscription kill = model->changed.Subscribe([&] { model.reset(); });
  Subscription next = model->changed.Subscribe([&] { ++after; });
  model->changed.Invoke();
  EXPECT_EQ(model, nullptr);
  EXPECT_EQ(after, 1) << "the invoke finishes on the kept core";
}

}  // namespace
}  // namespace engine
