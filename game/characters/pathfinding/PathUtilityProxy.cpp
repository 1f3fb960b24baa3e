#include "game/characters/pathfinding/PathUtilityProxy.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "game/characters/pathfinding/PathfindingFloor.h"
#include "game/characters/pathfinding/PathfindingMaster.h"
#include "game/core/SingleInstances.h"

namespace {

// A region of one floor; colour -1 where the floor has no grid, which matches nothing.
struct Vertex {
  int floor = 0;
  int color = -1;
};
bool Same(const Vertex& a, const Vertex& b) {
  return a.color != -1 && a.floor == b.floor && a.color == b.color;
}

// What one query knows of a cached staircase: its ends as regions. Going up it is entered from the
// region of its bottom point on its Level and left at its top point; going down the other way.
struct StairsView {
  bool alive = false;
  engine::Vec3 position, bottom, top;
  int upFrom = -1;    // colour of the bottom point on Level
  Vertex upTo;        // the top point's region
  int downFrom = -1;  // colour of the top point on Level + 1
  Vertex downTo;      // the bottom point's region
};

struct State {
  IStairsSource* source = nullptr;
  bool hasStairsCached = false;
  std::vector<RouteStairs> stairsUnused;  // the cache, in the hub's order, with their records' Level
  std::vector<RouteStairs> stairsResult;

  // Scratch of one query, kept to spare the allocations of the frequent queries.
  std::vector<StairsView> views;
  std::vector<char> used;
  std::vector<int> chain;
  std::vector<int> candidates;  // one slice per depth of the recursion
  std::vector<float> keys;
  std::vector<Vertex> frontier;
  Vertex target;
  engine::Vec3 targetPoint;

  void Clear() {
    hasStairsCached = false;
    stairsUnused.clear();
    stairsResult.clear();
  }
};

State& TheState() {
  static State state;
  static const bool registered = [] {
    SingleInstances::Register(&state, [] {
      state.Clear();
      state.source = nullptr;
    });
    return true;
  }();
  (void)registered;
  return state;
}

Vertex RegionOf(const PathfindingMaster& master, int floor, const engine::Vec3& p) {
  return {floor, master.GetColorAt(floor, p)};
}
Vertex RegionOf(const PathfindingMaster& master, const engine::Vec3& p) {
  return RegionOf(master, PathfindingFloorOf(p.y), p);
}

void EnsureCache(State& s) {
  if (s.hasStairsCached) return;
  s.stairsUnused.clear();
  if (s.source) {
    for (const PlacedStairs& placed : s.source->GetInstantiatedStairs()) {
      // A staircase without a record is left out.
      if (placed.level && placed.prop && placed.ends)
        s.stairsUnused.push_back({placed.prop, placed.ends, *placed.level});
    }
  }
  s.hasStairsCached = true;
}

// Whether the target region can be reached from v with the staircases not used yet, ignoring that a
// chain takes each staircase once: when not even this holds, the chain search below cannot succeed.
bool MayReach(State& s, const Vertex& from) {
  if (Same(from, s.target)) return true;
  s.frontier.clear();
  s.frontier.push_back(from);
  for (std::size_t head = 0; head < s.frontier.size(); ++head) {
    const Vertex u = s.frontier[head];
    for (std::size_t i = 0; i < s.views.size(); ++i) {
      const StairsView& v = s.views[i];
      if (!v.alive || s.used[i] || u.color == -1) continue;
      const int level = s.stairsUnused[i].Level;
      const Vertex* next = nullptr;
      if (level == u.floor && u.color == v.upFrom) {
        next = &v.upTo;
      } else if (level + 1 == u.floor && u.color == v.downFrom) {
        next = &v.downTo;
      }
      if (!next) continue;
      if (Same(*next, s.target)) return true;
      bool seen = false;
      for (const Vertex& w : s.frontier)
        seen = seen || (w.floor == next->floor && w.color == next->color);
      if (!seen) s.frontier.push_back(*next);
    }
  }
  return false;
}

bool Recurse(State& s, const engine::Vec3& node1, const Vertex& here) {
  if (Same(here, s.target)) {
    s.stairsResult.clear();
    for (int i : s.chain)
      s.stairsResult.push_back(s.stairsUnused[static_cast<std::size_t>(i)]);
    return true;
  }
  const std::size_t begin = s.candidates.size();
  for (std::size_t i = 0; i < s.views.size(); ++i) {
    if (s.views[i].alive && !s.used[i]) {
      s.candidates.push_back(static_cast<int>(i));
      const engine::Vec3& p = s.views[i].position;
      s.keys.push_back(std::abs(s.targetPoint.y - p.y) * 1000.0f + std::abs(p.x - node1.x) +
                       std::abs(p.y - node1.y) + std::abs(p.z - node1.z));
    }
  }
  const std::size_t end = s.candidates.size();
  // Exchange sort, as the routes have always been ordered (ties keep this order).
  for (std::size_t i = begin; i + 1 < end; ++i) {
    for (std::size_t j = i + 1; j < end; ++j) {
      if (s.keys[i] > s.keys[j]) {
        std::swap(s.keys[i], s.keys[j]);
        std::swap(s.candidates[i], s.candidates[j]);
      }
    }
  }
  bool found = false;
  for (std::size_t k = begin; k < end && !found; ++k) {
    const std::size_t i = static_cast<std::size_t>(s.candidates[k]);
    const StairsView& v = s.views[i];
    const int level = s.stairsUnused[i].Level;
    const engine::Vec3* next = nullptr;
    const Vertex* region = nullptr;
    if (here.color != -1 && level == here.floor && here.color == v.upFrom) {
      next = &v.top;
      region = &v.upTo;
    } else if (here.color != -1 && level + 1 == here.floor && here.color == v.downFrom) {
      next = &v.bottom;
      region = &v.downTo;
    }
    if (!next) continue;
    s.used[i] = 1;
    s.chain.push_back(static_cast<int>(i));
    found = MayReach(s, *region) && Recurse(s, *next, *region);
    s.chain.pop_back();
    s.used[i] = 0;
  }
  s.candidates.resize(begin);
  s.keys.resize(begin);
  return found;
}

bool Query(const engine::Vec3& pos1, const engine::Vec3& pos2) {
  State& s = TheState();
  EnsureCache(s);
  const PathfindingMaster* master = PathfindingMaster::I;
  if (!master) return false;

  s.views.resize(s.stairsUnused.size());
  s.used.assign(s.stairsUnused.size(), 0);
  for (std::size_t i = 0; i < s.stairsUnused.size(); ++i) {
    const RouteStairs& stairs = s.stairsUnused[i];
    StairsView& v = s.views[i];
    const IRouteStairs* ends = stairs.get();
    v.alive = ends != nullptr;  // a staircase destroyed since the cache was made takes no part
    if (!v.alive) continue;
    v.position = ends->GetStairsPosition();
    v.bottom = ends->GetBottomPoint();
    v.top = ends->GetTopPoint();
    v.upFrom = master->GetColorAt(stairs.Level, v.bottom);
    v.downFrom = master->GetColorAt(stairs.Level + 1, v.top);
    const int topFloor = PathfindingFloorOf(v.top.y);
    const int bottomFloor = PathfindingFloorOf(v.bottom.y);
    v.upTo = topFloor == stairs.Level + 1 ? Vertex{topFloor, v.downFrom} : RegionOf(*master, topFloor, v.top);
    v.downTo = bottomFloor == stairs.Level ? Vertex{bottomFloor, v.upFrom}
                                           : RegionOf(*master, bottomFloor, v.bottom);
  }
  s.target = RegionOf(*master, pos2);
  s.targetPoint = pos2;
  s.chain.clear();
  s.candidates.clear();
  s.keys.clear();
  const Vertex start = RegionOf(*master, pos1);
  return MayReach(s, start) && Recurse(s, pos1, start);
}

}  // namespace

void PathUtilityProxy::SetStairsSource(IStairsSource* source) {
  State& s = TheState();
  s.source = source;
  s.hasStairsCached = false;
}

PathUtilityProxy::PathToTarget PathUtilityProxy::GetPathToTarget(const engine::Vec3& pos1,
                                                                 const engine::Vec3& pos2) {
  const bool reachable = Query(pos1, pos2);
  return {reachable, TheState().stairsResult};
}

bool PathUtilityProxy::IsPathPossible(const engine::Vec3& pos1, const engine::Vec3& pos2) {
  return Query(pos1, pos2);
}

void PathUtilityProxy::ReleaseStairsSource(const IStairsSource* source) {
  if (TheState().source == source) SetStairsSource(nullptr);
}

const std::vector<RouteStairs>& PathUtilityProxy::stairsResult() {
  return TheState().stairsResult;
}

bool PathUtilityProxy::HasStairsCached() {
  return TheState().hasStairsCached;
}

void PathUtilityProxy::InvalidateStairsCache() {
  TheState().hasStairsCached = false;
}

void PathUtilityProxy::ClearStaticStuff() {
  TheState().Clear();
}
