#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class PathfindingSearch;

// A fixed set of worker threads that run path searches, oldest request first. The searcher of each
// agent submits at most one job at a time and takes it back (or waits for it) before the next one and
// before it goes away, so jobs never outlive their owners. Queueing allocates nothing.
//
// Each worker owns the arrays one search works in (PathfindingSearch), made at its first job, so that
// the memory for searching follows the number of workers, not the crowd.
class PathfindingWorkers {
 public:
  class Job {
   public:
    virtual ~Job() = default;
    // On a worker. Must not throw.
    virtual void Run() noexcept = 0;

    // True once Run has returned; the results are then visible to the caller.
    bool IsDone() const { return state_.load(std::memory_order_acquire) == kDone; }
    bool IsIdle() const { return state_.load(std::memory_order_acquire) == kIdle; }

   protected:
    // The arrays of the worker running the job; only inside Run, and only for that run.
    PathfindingSearch& search() const { return *search_; }

   private:
    friend class PathfindingWorkers;
    static constexpr int kIdle = 0, kQueued = 1, kRunning = 2, kDone = 3;
    std::atomic<int> state_{kIdle};
    Job* next_ = nullptr;
    PathfindingSearch* search_ = nullptr;
  };

  // A sensible number of workers for this machine: all cores but the main thread's, at least one.
  static unsigned DefaultCount();

  explicit PathfindingWorkers(unsigned count = DefaultCount());
  // Stops and joins the workers. No job may be queued or running.
  ~PathfindingWorkers();
  PathfindingWorkers(const PathfindingWorkers&) = delete;
  PathfindingWorkers& operator=(const PathfindingWorkers&) = delete;

  unsigned count() const { return static_cast<unsigned>(threads_.size()); }
  // Bytes of the search arrays the workers have made so far.
  std::size_t SearchMemoryBytes() const;

  // Queues a job that is idle or done.
  void Submit(Job& job);
  // Takes back a job that has not started: true, and the job is idle again. False when it is running
  // or done.
  bool Withdraw(Job& job);
  // Blocks until a submitted job is done (returns at once for an idle or done job).
  void Wait(Job& job);

 private:
  void Work(std::size_t worker);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  Job* head_ = nullptr;
  Job* tail_ = nullptr;
  bool stopping_ = false;
  // Per worker, set by that worker at its first job, under the mutex.
  std::vector<std::unique_ptr<PathfindingSearch>> searches_;
  std::vector<std::thread> threads_;
};
