#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "game/characters/pathfinding/PathfindingSearch.h"

class PathfindingWorkers;

// The path searcher of one walking agent: one search at a time on the scene's workers, its result
// handed over when the agent polls (PathPending, Tick, GetRemainingPath) in a later frame than the
// one the search started in, so that a frame sees the same routes however fast the workers are
// (a searcher without an agent hands over at any poll). Main thread only.
//
// The search works in the arrays of the worker that runs it; the agent keeps only its job and path
// lists, made at its first search (passers-by never search) and reused. A new search first stops and
// waits for the previous one (at most one expansion), and so does the destructor, so no search
// outlives its agent. A stopped search publishes no path.
class PathfindingAgent {
 public:
  static constexpr int CostStraight = PathfindingSearch::CostStraight;
  static constexpr int CostDiagonal = PathfindingSearch::CostDiagonal;

  // The owning agent; searches start from its position.
  engine::Handle<engine::Component> Agent;
  // The target of the next search.
  engine::Vec3 Destination{0.0f, 0.0f, 0.0f};
  // Arrival distance, written by the agent each frame.
  float EndReachedDistance = 0.2f;
  // False while the agent climbs stairs: fresh paths are not trimmed then.
  bool Enabled = true;

  PathfindingAgent();
  ~PathfindingAgent();
  PathfindingAgent(const PathfindingAgent&) = delete;
  PathfindingAgent& operator=(const PathfindingAgent&) = delete;

  // Starts a search from the agent's position to Destination on the floor of that position. A search
  // still in flight is stopped and publishes no path; otherwise the path of the previous search stays
  // until the new one is published.
  void SearchPath();
  void SearchPathFrom(const engine::Vec3& currentPosition);
  // True from the start of a search until its result is published.
  bool PathPending();
  // True while a worker has yet to finish the search; the result may then still wait for the next
  // frame to be published.
  bool SearchRunning() const;
  // Once per frame: takes a published result and trims a fresh path to start at the last point within
  // 0.5 of the agent (never dropping the last point).
  void Tick(const engine::Vec3& currentPosition);
  // The published path while it has points, else an empty list. The agent walks it by removing the
  // points it has reached.
  std::vector<engine::Vec3>& GetRemainingPath();
  // Drops the path; a search still running is stopped and publishes no path.
  void ResetPath();

  // The agent's position when the last search started.
  const engine::Vec3& currentPosition() const { return currentPosition_; }
  // Of the last published search: cells expanded and the path's cost.
  int lastExpanded() const { return lastExpanded_; }
  float lastPathCost() const { return lastPathCost_; }
  // Whether the agent has made its job and path lists.
  bool HasSearchJob() const { return job_ != nullptr; }
  // Memory the agent holds for searching: its job and both path lists (the arrays are the workers').
  std::size_t SearchMemoryBytes() const;

 private:
  struct Job;

  void Collect();
  // Stops the running search and waits for it; false when it never started.
  bool StopAndWait();
  void Publish(bool ran);
  // The agent's frame, or -1 without an agent.
  std::int64_t Frame() const;

  std::unique_ptr<Job> job_;
  std::shared_ptr<PathfindingWorkers> workers_;
  std::vector<engine::Vec3> path_;
  std::vector<engine::Vec3> emptyPath_;
  engine::Vec3 currentPosition_{0.0f, 0.0f, 0.0f};
  bool hasPath_ = false;
  bool pending_ = false;
  bool inFlight_ = false;       // a job is submitted and its result not yet taken
  bool discardResult_ = false;  // ResetPath stopped the job in flight
  bool shouldFilterPath_ = false;
  std::int64_t startFrame_ = -1;
  int lastExpanded_ = 0;
  float lastPathCost_ = 0.0f;
};
