#include "game/characters/pathfinding/PathfindingAgent.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/characters/pathfinding/PathfindingFloor.h"
#include "game/characters/pathfinding/PathfindingMaster.h"
#include "game/characters/pathfinding/PathfindingWorkers.h"

namespace {
// Enough for the paths across a furnished floor; longer ones grow the lists once.
constexpr std::size_t kPathReserve = 512;
}  // namespace

// What one agent keeps between searches: the inputs and results; the arrays are the worker's.
struct PathfindingAgent::Job final : PathfindingWorkers::Job {
  // Inputs, written before the job is queued.
  std::shared_ptr<PathfindingLayerChannel> layers;
  engine::Vec3 from{0.0f, 0.0f, 0.0f};
  engine::Vec3 to{0.0f, 0.0f, 0.0f};
  std::atomic<bool> shouldTerminateThread{false};
  // Results, read once the job is done.
  std::vector<engine::Vec3> result;
  PathfindingSearch::Outcome outcome = PathfindingSearch::Outcome::NoPath;
  int expanded = 0;
  float pathCost = 0.0f;

  void Run() noexcept override {
    PathfindingSearch& arrays = search();
    try {
      outcome = arrays.GetPath(*layers, from, to, shouldTerminateThread, result);
      expanded = arrays.expanded();
      pathCost = arrays.pathCost();
    } catch (const std::exception& e) {
      result.clear();
      outcome = PathfindingSearch::Outcome::NoPath;
      expanded = 0;
      pathCost = 0.0f;
      engine::Log::Error(std::string("Path search failed: ") + e.what());
    }
    layers.reset();  // a floor that goes away is not kept alive by an idle searcher
  }
};

PathfindingAgent::PathfindingAgent() = default;

PathfindingAgent::~PathfindingAgent() {
  if (inFlight_) StopAndWait();
}

bool PathfindingAgent::StopAndWait() {
  job_->shouldTerminateThread.store(true, std::memory_order_relaxed);
  inFlight_ = false;
  if (workers_->Withdraw(*job_)) return false;
  workers_->Wait(*job_);
  return true;
}

void PathfindingAgent::Publish(bool ran) {
  const bool found = ran && !discardResult_ && job_->outcome == PathfindingSearch::Outcome::Found;
  if (found) path_.swap(job_->result);
  hasPath_ = found;
  lastExpanded_ = ran && !discardResult_ ? job_->expanded : 0;
  lastPathCost_ = found ? job_->pathCost : 0.0f;
  pending_ = false;
  shouldFilterPath_ = true;
  discardResult_ = false;
}

std::int64_t PathfindingAgent::Frame() const {
  const engine::Component* agent = Agent.get();
  return agent ? agent->time().frameCount() : -1;
}

bool PathfindingAgent::SearchRunning() const {
  return inFlight_ && !job_->IsDone();
}

void PathfindingAgent::Collect() {
  // Not in the frame the search started in: whether a worker is done by then depends on the
  // machine, and the agent must see the same frames on every run.
  if (inFlight_ && job_->IsDone() && (startFrame_ < 0 || Frame() != startFrame_)) {
    inFlight_ = false;
    Publish(true);
  }
}

void PathfindingAgent::SearchPath() {
  if (engine::Component* agent = Agent.get()) {
    SearchPathFrom(agent->transform().position());
  } else {
    engine::Log::Error("PathfindingAgent::SearchPath: the searcher has no agent");
    SearchPathFrom(currentPosition_);
  }
}

void PathfindingAgent::SearchPathFrom(const engine::Vec3& currentPosition) {
  // A search still in flight is superseded: stopped, and it publishes no path whether or not a
  // worker has just finished it, so that what the agent sees does not depend on how fast the workers
  // were.
  if (inFlight_) {
    StopAndWait();
    Publish(false);
  }
  PathfindingMaster* master = PathfindingMaster::I;
  std::shared_ptr<PathfindingLayerChannel> layers =
      master ? master->GetLayers(PathfindingFloorOf(currentPosition.y)) : nullptr;
  if (layers && !job_) {
    auto job = std::make_unique<Job>();
    job->result.reserve(kPathReserve);
    path_.reserve(kPathReserve);
    job_ = std::move(job);
  }
  currentPosition_ = currentPosition;
  startFrame_ = Frame();
  if (!layers) {
    // No grid to search on this floor: a search that finds nothing, published at once.
    if (!master) engine::Log::Error("PathfindingAgent::SearchPath: no PathfindingMaster in the scene");
    hasPath_ = false;
    lastExpanded_ = 0;
    lastPathCost_ = 0.0f;
    pending_ = false;
    shouldFilterPath_ = true;
    return;
  }
  workers_ = master->GetWorkers();
  job_->layers = std::move(layers);
  job_->from = currentPosition;
  job_->to = Destination;
  job_->shouldTerminateThread.store(false, std::memory_order_relaxed);
  discardResult_ = false;
  pending_ = true;
  inFlight_ = true;
  workers_->Submit(*job_);
}

bool PathfindingAgent::PathPending() {
  Collect();
  return pending_;
}

void PathfindingAgent::Tick(const engine::Vec3& currentPosition) {
  Collect();
  if (!Enabled || !shouldFilterPath_) return;
  shouldFilterPath_ = false;
  if (!hasPath_ || path_.empty()) return;
  const int count = static_cast<int>(path_.size());
  int last = -1;
  for (int i = count - 1; i >= 0; --i) {
    if (engine::Vector3::Distance(path_[static_cast<std::size_t>(i)], currentPosition) < 0.5f) {
      last = i;
      break;
    }
  }
  if (last >= 1 && last <= count - 2) path_.erase(path_.begin(), path_.begin() + last);
}

std::vector<engine::Vec3>& PathfindingAgent::GetRemainingPath() {
  Collect();
  if (hasPath_ && !path_.empty()) return path_;
  emptyPath_.clear();
  return emptyPath_;
}

void PathfindingAgent::ResetPath() {
  // No path and nothing pending from here on, whether or not a worker has taken the search yet: the
  // agent stops in this frame either way.
  hasPath_ = false;
  path_.clear();
  pending_ = false;
  if (!inFlight_) return;
  // The search of a destination given up must not bring its walk back when it ends.
  job_->shouldTerminateThread.store(true, std::memory_order_relaxed);
  discardResult_ = true;
  if (workers_->Withdraw(*job_)) {
    inFlight_ = false;
    discardResult_ = false;
  }
}

std::size_t PathfindingAgent::SearchMemoryBytes() const {
  std::size_t bytes = (path_.capacity() + emptyPath_.capacity()) * sizeof(engine::Vec3);
  if (job_) bytes += sizeof(Job) + job_->result.capacity() * sizeof(engine::Vec3);
  return bytes;
}
