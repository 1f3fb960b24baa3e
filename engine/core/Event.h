#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
class EventCoreBase {
 public:
  virtual ~EventCoreBase() = default;
  virtual void Remove(std::uint64_t id) = 0;
};
}  // namespace detail

// Owns one subscription to an Event; unsubscribes when reset or destroyed. Safe to outlive the event.
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::EventCoreBase> core, std::uint64_t id)
      : core_(std::move(core)), id_(id) {}
  Subscription(Subscription&& other) noexcept
      : core_(std::move(other.core_)), id_(std::exchange(other.id_, 0)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      core_ = std::move(other.core_);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  void Reset() {
    if (id_ != 0) {
      if (auto core = core_.lock()) core->Remove(id_);
    }
    core_.reset();
    id_ = 0;
  }
  // True while subscribed to an event that still exists.
  bool active() const { return id_ != 0 && !core_.expired(); }

 private:
  std::weak_ptr<detail::EventCoreBase> core_;
  std::uint64_t id_ = 0;
};

// Multicast callback. Handlers run in subscription order; one subscribed during an Invoke waits until
// every Invoke under way has ended, one removed during an Invoke is not called again. An exception from a
// handler stops the remaining handlers and reaches the caller. Main thread only.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // Most events are never subscribed to (every button has several): the core is made by the first
  // subscription.
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  // Moving keeps the subscriptions with the moved-to event.
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

  [[nodiscard]] Subscription Subscribe(Handler handler) {
    if (!core_) core_ = std::make_shared<Core>();
    std::uint64_t id = ++core_->nextId;
    // The list being called stays as it is until the call ends.
    (core_->invoking > 0 ? core_->added : core_->entries).push_back({id, std::move(handler)});
    return Subscription(std::weak_ptr<detail::EventCoreBase>(core_), id);
  }

  void Invoke(Args... args) const {
    if (!core_) return;
    Core& core = *core_;
    // Hold the core: a handler may destroy the object that owns this event.
    std::shared_ptr<Core> keep = core_;
    const std::size_t count = core.entries.size();
    ++core.invoking;
    struct Done {
      Core& core;
      ~Done() {
        if (--core.invoking == 0) core.Compact();
      }
    } done{core};
    for (std::size_t i = 0; i < count && i < core.entries.size(); ++i) {
      auto& entry = core.entries[i];
      if (entry.id != 0 && entry.handler) entry.handler(args...);
    }
  }

  void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

  std::size_t size() const {
    if (!core_) return 0;
    std::size_t n = 0;
    for (auto& e : core_->entries)
      n += e.id != 0 ? 1 : 0;
    return n + core_->added.size();
  }
  bool empty() const { return size() == 0; }

  // Drops every handler; existing Subscriptions stay harmless.
  void Clear() {
    if (!core_) return;
    for (auto& e : core_->entries)
      e.id = 0;
    core_->added.clear();
    core_->dirty = true;
    if (core_->invoking == 0) core_->Compact();
  }

 private:
  struct Entry {
    std::uint64_t id;
    Handler handler;
  };
  struct Core : detail::EventCoreBase {
    std::vector<Entry> entries;
    std::vector<Entry> added;  // subscribed during an Invoke
    std::uint64_t nextId = 0;
    int invoking = 0;
    bool dirty = false;
    void Remove(std::uint64_t id) override {
      for (auto& e : entries) {
        if (e.id == id) {
          e.id = 0;
          dirty = true;
          break;
        }
      }
      std::erase_if(added, [id](const Entry& e) { return e.id == id; });
      if (invoking == 0) Compact();
    }
    void Compact() {
      if (dirty) std::erase_if(entries, [](const Entry& e) { return e.id == 0; });
      dirty = false;
      for (Entry& e : added)
        entries.push_back(std::move(e));
      added.clear();
    }
  };
  std::shared_ptr<Core> core_;
};

}  // namespace engine
