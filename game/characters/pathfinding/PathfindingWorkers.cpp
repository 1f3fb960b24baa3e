/*
 * Runs submitted jobs on threads that share one first-in, first-out queue, linked through the jobs
 * themselves. A job goes from idle to queued in Submit, to running and done in Work, or back to
 * idle in Withdraw. One mutex guards the links and every state change. Workers sleep on wake_, and
 * callers of Wait sleep on finished_.
 */
#include "game/characters/pathfinding/PathfindingWorkers.h"

#include <algorithm>

#include "game/characters/pathfinding/PathfindingSearch.h"

unsigned PathfindingWorkers::DefaultCount() {
  // The library may report 0 when the core count is unknown, which also ends up as one worker; 8
  // cores give 7.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 1 ? cores - 1 : 1;
}

PathfindingWorkers::PathfindingWorkers(unsigned count) {
  count = std::max(count, 1u);
  // Sized before any thread starts, so the slots never move while workers fill them.
  searches_.resize(count);
  threads_.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    threads_.emplace_back([this, i] { Work(i); });
}

PathfindingWorkers::~PathfindingWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex, so a worker that has just tested the condition but is not yet asleep
    // cannot miss the wake-up.
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_)
    t.join();
}

void PathfindingWorkers::Submit(Job& job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job.next_ = nullptr;
    job.state_.store(Job::kQueued, std::memory_order_relaxed);
    if (tail_) {
      tail_->next_ = &job;
    } else {
      head_ = &job;
    }
    tail_ = &job;
  }
  wake_.notify_one();
}

bool PathfindingWorkers::Withdraw(Job& job) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Work marks a job running under this same mutex, so a job is either unlinked here or run, never
  // both.
  if (job.state_.load(std::memory_order_relaxed) != Job::kQueued) return false;
  Job* previous = nullptr;
  for (Job* j = head_; j; previous = j, j = j->next_) {
    if (j != &job) continue;
    (previous ? previous->next_ : head_) = j->next_;
    // Taking out the last job moves the tail back to its predecessor, or to null when it was the
    // only one.
    if (tail_ == j) tail_ = previous;
    break;
  }
  job.next_ = nullptr;
  job.state_.store(Job::kIdle, std::memory_order_relaxed);
  return true;
}

void PathfindingWorkers::Wait(Job& job) {
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [&] {
    const int s = job.state_.load(std::memory_order_relaxed);
    return s == Job::kIdle || s == Job::kDone;
  });
}

std::size_t PathfindingWorkers::SearchMemoryBytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto made =
      std::count_if(searches_.begin(), searches_.end(), [](const auto& s) { return s != nullptr; });
  return static_cast<std::size_t>(made) * PathfindingSearch::ArrayBytes();
}

void PathfindingWorkers::Work(std::size_t worker) {
  PathfindingSearch* arrays = nullptr;  // made at the first job
  for (;;) {
    Job* job = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || head_; });
      // The wait ended with an empty queue, so this is a stop. Jobs still queued are run before a
      // worker exits.
      if (!head_) return;
      job = head_;
      head_ = job->next_;
      if (!head_) tail_ = nullptr;
      job->next_ = nullptr;
      job->state_.store(Job::kRunning, std::memory_order_relaxed);
    }
    if (!arrays) {
      // Outside the lock, where the other workers would wait for it.
      auto made = std::make_unique<PathfindingSearch>();
      arrays = made.get();
      std::lock_guard<std::mutex> lock(mutex_);
      searches_[worker] = std::move(made);
    }
    job->search_ = arrays;
    job->Run();
    // Cleared before the job is marked done, because from then on its owner may reuse or destroy
    // it.
    job->search_ = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The mutex keeps a waiter from missing the change; the release order makes the results
      // visible to IsDone, which takes no lock.
      job->state_.store(Job::kDone, std::memory_order_release);
    }
    finished_.notify_all();
  }
}
