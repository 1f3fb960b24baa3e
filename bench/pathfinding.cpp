// The walking agents' grid search against two peers on the same grids in one run, with the same cells,
// step costs (10 straight, 14 diagonal, 1000 more into a higher-cost cell) and unscaled Manhattan
// heuristic:
//   boost: Boost Graph Library's astar_search over a compressed sparse row graph of the floor
//   plain: a plain binary-heap A* over the grid, with the same neighbour order and heap rules, so that
//          it finds the same paths (checked: a differing path stops the benchmark)
//   a: an open floor, corner to corner
//   b: a furnished floor (walls with door gaps, 30 tables with margins and seats, a bar)
//   c: a target in a closed room: the search exhausts the start's region
//   d: 100 agents searching at once on the furnished floor while the main thread rebuilds it 10 times,
//      against the same 100 searches one after another
// A table at the end gives the medians and the ratios ours / peer for both peers.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/graph/astar_search.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>

#include "bench/BenchUtil.h"
#include "engine/core/Runtime.h"
#include "game/characters/pathfinding/PathfindingAgent.h"
#include "game/characters/pathfinding/PathfindingCore.h"
#include "game/characters/pathfinding/PathfindingMaster.h"
#include "game/characters/pathfinding/PathfindingSearch.h"
#include "game/characters/pathfinding/PathfindingWorkers.h"

namespace {

using engine::Vec3;
constexpr int kN = 200;

PathfindingObstacle Cells(int x0, int y0, int x1, int y1, int margin) {
  engine::Bounds box;
  box.SetMinMax(Vec3(y0 * 0.2f + 0.05f, -0.1f, x0 * 0.2f + 0.05f),
                Vec3(y1 * 0.2f + 0.15f, 2.0f, x1 * 0.2f + 0.15f));
  return {box, margin};
}
Vec3 Centre(int x, int y) {
  return Vec3(y * 0.2f + 0.1f, 0.0f, x * 0.2f + 0.1f);
}

std::vector<PathfindingObstacle> Furnished() {
  std::vector<PathfindingObstacle> b;
  // Walls 0.4 thick with 1-unit door gaps: one across the floor, one along half of it.
  b.push_back(Cells(99, 0, 100, 39, 1));
  b.push_back(Cells(99, 45, 100, 139, 1));
  b.push_back(Cells(99, 145, 100, 199, 1));
  b.push_back(Cells(0, 99, 59, 100, 1));
  b.push_back(Cells(65, 99, 98, 100, 1));
  // 30 tables of 2 x 1 units with a margin of 2 cells, a seat at each long side.
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 5; ++column) {
      const int x = 8 + row * 32 + (row >= 3 ? 8 : 0), y = 6 + column * 38 + (column >= 3 ? 6 : 0);
      b.push_back(Cells(x, y, x + 4, y + 9, 2));
      b.push_back(Cells(x - 3, y + 3, x - 2, y + 5, 0));
      b.push_back(Cells(x + 6, y + 3, x + 7, y + 5, 0));
    }
  }
  // The bar.
  b.push_back(Cells(180, 120, 184, 170, 1));
  return b;
}

std::vector<PathfindingObstacle> ClosedRoom() {
  return {Cells(80, 80, 80, 120, 1), Cells(120, 80, 120, 120, 1), Cells(81, 80, 119, 80, 1),
          Cells(81, 120, 119, 120, 1)};
}

// One floor of the scene: the master and one core.
struct Floor {
  engine::Runtime rt;
  PathfindingMaster* master;
  PathfindingCore* core;
  std::vector<PathfindingObstacle> obstacles;

  explicit Floor(std::vector<PathfindingObstacle> o) : obstacles(std::move(o)) {
    master = &rt.CreateObject("Pathfinding").AddComponent<PathfindingMaster>();
    core = &rt.CreateObject("Floor 0").AddComponent<PathfindingCore>(0);
    PathfindingCore* cores[] = {core};
    master->SetGrids(cores);
    Rebuild();
  }
  void Rebuild() {
    master->UpdateGrid(0, obstacles);
    master->UpdateColors(0);
  }
};

// The same floor as a graph for the peer: an edge from every walkable cell to each walkable neighbour.
struct EdgeCost {
  float weight;
};
using Graph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, EdgeCost>;

struct PeerGraph {
  Graph graph;

  explicit PeerGraph(const PathfindingCore& core) {
    std::vector<std::pair<int, int>> edges;
    std::vector<EdgeCost> costs;
    static const int d[8][3] = {{0, -1, 10}, {0, 1, 10},   {1, 0, 10}, {-1, 0, 10},
                                {1, -1, 14}, {-1, -1, 14}, {1, 1, 14}, {-1, 1, 14}};
    for (int x = 0; x < kN; ++x) {
      for (int y = 0; y < kN; ++y) {
        if (core.IsNonWalkable(x, y)) continue;
        for (const auto& s : d) {
          const int nx = x + s[0], ny = y + s[1];
          if (nx < 0 || ny < 0 || nx >= kN || ny >= kN || core.IsNonWalkable(nx, ny)) continue;
          edges.emplace_back(x * kN + y, nx * kN + ny);
          costs.push_back({static_cast<float>(s[2] + (core.IsHigherCost(nx, ny) ? 1000 : 0))});
        }
      }
    }
    graph = Graph(boost::edges_are_sorted, edges.begin(), edges.end(), costs.begin(), kN * kN);
  }
};

struct FoundGoal {};

class Manhattan : public boost::astar_heuristic<Graph, float> {
 public:
  explicit Manhattan(int goal) : gx_(goal / kN), gy_(goal % kN) {}
  float operator()(int v) const {
    return static_cast<float>(std::abs(v / kN - gx_) + std::abs(v % kN - gy_));
  }

 private:
  int gx_, gy_;
};

class GoalVisitor : public boost::default_astar_visitor {
 public:
  GoalVisitor(int goal, int* examined) : goal_(goal), examined_(examined) {}
  void examine_vertex(int v, const Graph&) {
    ++*examined_;
    if (v == goal_) throw FoundGoal{};
  }

 private:
  int goal_;
  int* examined_;
};

// The peer's search with its own maps, reused between searches as a careful caller would.
struct PeerSearch {
  std::vector<int> predecessor = std::vector<int>(kN * kN);
  std::vector<float> distance = std::vector<float>(kN * kN);
  std::vector<float> rank = std::vector<float>(kN * kN);
  std::vector<boost::default_color_type> color = std::vector<boost::default_color_type>(kN * kN);
  int examined = 0;

  // The cost of the path, or -1 when there is none.
  float Run(const Graph& g, int start, int goal) {
    examined = 0;
    auto index = boost::get(boost::vertex_index, g);
    try {
      boost::astar_search(g, start, Manhattan(goal),
                          boost::weight_map(boost::get(&EdgeCost::weight, g))
                              .predecessor_map(boost::make_iterator_property_map(predecessor.begin(), index))
                              .distance_map(boost::make_iterator_property_map(distance.begin(), index))
                              .rank_map(boost::make_iterator_property_map(rank.begin(), index))
                              .color_map(boost::make_iterator_property_map(color.begin(), index))
                              .visitor(GoalVisitor(goal, &examined)));
    } catch (const FoundGoal&) {
      return distance[static_cast<std::size_t>(goal)];
    }
    return -1.0f;
  }
};

// The plain peer: one node per cell (G, F, parent), open and closed flags, the open list a binary heap
// of cell coordinates that reads F from the nodes, and a bounds test on every neighbour. An improved
// open node keeps its heap place and ties go to the left child, as in ours.
struct PlainSearch {
  struct GridNode {
    float G = 0.0f, F = 0.0f;
    int ParentX = -1, ParentY = -1;
  };
  std::vector<GridNode> grid = std::vector<GridNode>(kN * kN);
  std::vector<char> open = std::vector<char>(kN * kN), closed = std::vector<char>(kN * kN);
  std::vector<int> heapX = std::vector<int>(kN * kN), heapY = std::vector<int>(kN * kN);
  std::vector<char> blocked = std::vector<char>(kN * kN), higher = std::vector<char>(kN * kN);
  int heapCounter = 0;
  int expanded = 0;
  int tx = 0, ty = 0;

  explicit PlainSearch(const PathfindingCore& core) {
    for (int x = 0; x < kN; ++x) {
      for (int y = 0; y < kN; ++y) {
        blocked[static_cast<std::size_t>(x * kN + y)] = core.IsNonWalkable(x, y);
        higher[static_cast<std::size_t>(x * kN + y)] = core.IsHigherCost(x, y);
      }
    }
  }
  GridNode& Node(int x, int y) { return grid[static_cast<std::size_t>(x * kN + y)]; }
  float HeapF(int i) {
    return Node(heapX[static_cast<std::size_t>(i)], heapY[static_cast<std::size_t>(i)]).F;
  }
  void Swap(int a, int b) {
    std::swap(heapX[static_cast<std::size_t>(a)], heapX[static_cast<std::size_t>(b)]);
    std::swap(heapY[static_cast<std::size_t>(a)], heapY[static_cast<std::size_t>(b)]);
  }
  void Push(int x, int y) {
    int i = heapCounter++;
    heapX[static_cast<std::size_t>(i)] = x;
    heapY[static_cast<std::size_t>(i)] = y;
    while (i > 0 && HeapF(i) < HeapF((i - 1) / 2)) {
      Swap(i, (i - 1) / 2);
      i = (i - 1) / 2;
    }
  }
  void Pop(int& x, int& y) {
    x = heapX[0];
    y = heapY[0];
    --heapCounter;
    heapX[0] = heapX[static_cast<std::size_t>(heapCounter)];
    heapY[0] = heapY[static_cast<std::size_t>(heapCounter)];
    int i = 0;
    while (2 * i + 1 < heapCounter) {
      const int left = 2 * i + 1, right = 2 * i + 2;
      const float f = HeapF(i), l = HeapF(left);
      const float r = right < heapCounter ? HeapF(right) : std::numeric_limits<float>::infinity();
      if (l < f && l <= r) {
        Swap(i, left);
        i = left;
      } else if (right < heapCounter && r < f && r <= l) {
        Swap(i, right);
        i = right;
      } else {
        break;
      }
    }
  }
  float H(int x, int y) const { return static_cast<float>(std::abs(x - tx) + std::abs(y - ty)); }
  void HandleNeighbor(int cx, int cy, int nx, int ny, int cost) {
    const GridNode& current = Node(cx, cy);
    const bool isOpen = open[static_cast<std::size_t>(nx * kN + ny)];
    const float g = current.G + static_cast<float>(cost) +
                    (higher[static_cast<std::size_t>(nx * kN + ny)] ? 1000.0f : 0.0f);
    const float f = g + H(nx, ny);
    GridNode& node = Node(nx, ny);
    if (isOpen && !(f < node.F)) return;
    node = GridNode{g, f, cx, cy};
    if (!isOpen) {
      Push(nx, ny);
      open[static_cast<std::size_t>(nx * kN + ny)] = 1;
    }
  }

  // The cost of the path, or -1 when there is none; `path` gets its cells from the start.
  float Run(int start, int goal, std::vector<int>& path) {
    path.clear();
    expanded = 0;
    tx = goal / kN;
    ty = goal % kN;
    std::fill(open.begin(), open.end(), 0);
    std::fill(closed.begin(), closed.end(), 0);
    heapCounter = 0;
    const int sx = start / kN, sy = start % kN;
    Node(sx, sy) = GridNode{0.0f, H(sx, sy), -1, -1};
    Push(sx, sy);
    open[static_cast<std::size_t>(start)] = 1;
    static const int d[8][3] = {{0, -1, 10}, {0, 1, 10},   {1, 0, 10}, {-1, 0, 10},
                                {1, -1, 14}, {-1, -1, 14}, {1, 1, 14}, {-1, 1, 14}};
    while (heapCounter > 0) {
      int x = 0, y = 0;
      Pop(x, y);
      closed[static_cast<std::size_t>(x * kN + y)] = 1;
      ++expanded;
      if (x == tx && y == ty) {
        for (int px = x, py = y; px != -1;) {
          path.push_back(px * kN + py);
          const GridNode& n = Node(px, py);
          px = n.ParentX;
          py = n.ParentY;
        }
        std::reverse(path.begin(), path.end());
        return Node(x, y).G;
      }
      bool allowed[8];
      for (int k = 0; k < 8; ++k) {
        const int nx = x + d[k][0], ny = y + d[k][1];
        allowed[k] = nx >= 0 && ny >= 0 && nx < kN && ny < kN &&
                     !closed[static_cast<std::size_t>(nx * kN + ny)] &&
                     !blocked[static_cast<std::size_t>(nx * kN + ny)];
      }
      for (int k = 0; k < 8; ++k) {
        if (allowed[k]) HandleNeighbor(x, y, x + d[k][0], y + d[k][1], d[k][2]);
      }
    }
    return -1.0f;
  }
};

// Whether our path and the plain peer's go through the same cells.
bool SamePath(const std::vector<Vec3>& ours, const std::vector<int>& plain) {
  if (ours.size() != plain.size()) return false;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    const Vec3 c = Centre(plain[i] / kN, plain[i] % kN);
    if (std::abs(ours[i].x - c.x) > 1e-4f || std::abs(ours[i].z - c.z) > 1e-4f) return false;
  }
  return true;
}

struct Case {
  std::vector<PathfindingObstacle> obstacles;
  int fx, fy, tx, ty;
};
Case CaseOf(int which) {
  switch (which) {
    case 0:
      return {{}, 0, 0, 199, 199};
    case 1:
      return {Furnished(), 2, 2, 197, 197};
    default:
      return {ClosedRoom(), 2, 2, 100, 100};
  }
}
const char* kCaseNames[] = {"a_open", "b_furnished", "c_other_region"};

using bench::Median;
using bench::Ms;

void Report(benchmark::State& state, const std::vector<double>& ours, const std::vector<double>& peer) {
  bench::ReportMedians(state, ours, peer);
  // The fastest runs: what each search costs when the machine leaves it alone.
  const double omin = *std::min_element(ours.begin(), ours.end()),
               pmin = *std::min_element(peer.begin(), peer.end());
  state.counters["ours_min_ms"] = omin;
  state.counters["peer_min_ms"] = pmin;
  state.counters["min_ratio"] = pmin > 0.0 ? omin / pmin : 0.0;
}

// The counters plain_ms and plain_ratio (ours / the plain peer), medians, and plain_min_ratio.
void ReportPlain(benchmark::State& state, const std::vector<double>& ours, const std::vector<double>& plain) {
  const double o = Median(ours), p = Median(plain);
  state.counters["plain_ms"] = p;
  state.counters["plain_ratio"] = p > 0.0 ? o / p : 0.0;
  const double omin = *std::min_element(ours.begin(), ours.end()),
               pmin = *std::min_element(plain.begin(), plain.end());
  state.counters["plain_min_ratio"] = pmin > 0.0 ? omin / pmin : 0.0;
}

// Cases a to c: each iteration runs our search and then the peers' on the same floor and endpoints, so
// that all see the same load of the machine; the medians of the series give the ratios.
void SingleSearch(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const Case c = CaseOf(which);
  Floor floor(c.obstacles);
  auto layers = floor.core->GetLayers();
  PathfindingSearch search;
  std::vector<Vec3> path;
  std::atomic<bool> stop{false};
  PeerGraph peer(*floor.core);
  PeerSearch peerSearch;
  PlainSearch plain(*floor.core);
  std::vector<int> plainPath;
  float peerCost = 0.0f, plainCost = 0.0f;
  std::vector<double> ours, theirs, plainTimes;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    search.GetPath(*layers, Centre(c.fx, c.fy), Centre(c.tx, c.ty), stop, path);
    auto t1 = std::chrono::steady_clock::now();
    peerCost = peerSearch.Run(peer.graph, c.fx * kN + c.fy, c.tx * kN + c.ty);
    auto t2 = std::chrono::steady_clock::now();
    plainCost = plain.Run(c.fx * kN + c.fy, c.tx * kN + c.ty, plainPath);
    auto t3 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(path.data());
    benchmark::DoNotOptimize(plainPath.data());
    ours.push_back(Ms(t1 - t0));
    theirs.push_back(Ms(t2 - t1));
    plainTimes.push_back(Ms(t3 - t2));
  }
  if (!SamePath(path, plainPath) || search.expanded() != plain.expanded)
    state.SkipWithError("the plain peer's path differs from ours");
  Report(state, ours, theirs);
  ReportPlain(state, ours, plainTimes);
  state.counters["plain_cost"] = std::max(plainCost, 0.0f);
  state.counters["ours_cells"] = search.expanded();
  state.counters["peer_cells"] = peerSearch.examined;
  state.counters["ours_cost"] = search.pathCost();
  state.counters["peer_cost"] = std::max(peerCost, 0.0f);
  state.SetLabel(kCaseNames[which]);
}
BENCHMARK(SingleSearch)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The 100 searches of case d: from the south-west quarter to cells all over the furnished floor.
std::vector<std::pair<int, int>> HundredSearches(const PathfindingCore& core) {
  std::vector<std::pair<int, int>> out;
  for (int k = 0; out.size() < 100; ++k) {
    const int fx = (k * 37) % 90, fy = (k * 53) % 90;
    const int tx = 199 - (k * 29) % 120, ty = 199 - (k * 71) % 199;
    if (core.IsNonWalkable(fx, fy) || core.IsNonWalkable(tx, ty)) continue;
    if (!core.IsPathPossible(Centre(fx, fy), Centre(tx, ty))) continue;
    out.emplace_back(fx * kN + fy, tx * kN + ty);
  }
  return out;
}
Vec3 CentreOf(int cell) {
  return Centre(cell / kN, cell % kN);
}

// Case d. Each iteration: our 100 agents at once while the main thread rebuilds the floor 10 times
// (polling the agents as frames do), our 100 searches one by one, then the peer's 100 searches at once
// on as many threads as we have workers, and one by one.
void HundredSearchesAtOnce(benchmark::State& state) {
  Floor floor(Furnished());
  const auto searches = HundredSearches(*floor.core);
  std::vector<std::unique_ptr<PathfindingAgent>> agents;
  for (std::size_t i = 0; i < searches.size(); ++i)
    agents.push_back(std::make_unique<PathfindingAgent>());
  auto layers = floor.core->GetLayers();
  PathfindingSearch search;
  std::vector<Vec3> path;
  std::atomic<bool> stop{false};
  PeerGraph peer(*floor.core);
  const unsigned threads = floor.master->GetWorkers()->count();
  std::vector<std::unique_ptr<PeerSearch>> peerSearches;
  for (unsigned t = 0; t < threads; ++t)
    peerSearches.push_back(std::make_unique<PeerSearch>());

  PlainSearch plain(*floor.core);
  std::vector<int> plainPath;
  std::vector<double> oursAtOnce, oursOneByOne, peerAtOnce, peerOneByOne, plainOneByOne, rebuildTimes;
  double oursCells = 0.0, oursCost = 0.0, peerCells = 0.0, peerCost = 0.0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < searches.size(); ++i) {
      agents[i]->Destination = CentreOf(searches[i].second);
      agents[i]->SearchPathFrom(CentreOf(searches[i].first));
    }
    int rebuilds = 0;
    for (bool pending = true; pending;) {
      if (rebuilds < 10) {
        const auto r0 = std::chrono::steady_clock::now();
        floor.Rebuild();
        rebuildTimes.push_back(Ms(std::chrono::steady_clock::now() - r0));
        ++rebuilds;
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
      pending = false;
      for (auto& agent : agents)
        pending = agent->PathPending() || pending;
    }
    auto t1 = std::chrono::steady_clock::now();
    oursCells = oursCost = 0.0;
    for (const auto& [from, to] : searches) {
      search.GetPath(*layers, CentreOf(from), CentreOf(to), stop, path);
      oursCells += search.expanded();
      oursCost += search.pathCost();
    }
    auto t2 = std::chrono::steady_clock::now();
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
      pool.emplace_back([&, t] {
        for (std::size_t i = next++; i < searches.size(); i = next++)
          peerSearches[t]->Run(peer.graph, searches[i].first, searches[i].second);
      });
    }
    for (std::thread& th : pool)
      th.join();
    auto t3 = std::chrono::steady_clock::now();
    peerCells = peerCost = 0.0;
    for (const auto& [from, to] : searches) {
      peerCost += peerSearches[0]->Run(peer.graph, from, to);
      peerCells += peerSearches[0]->examined;
    }
    auto t4 = std::chrono::steady_clock::now();
    for (const auto& [from, to] : searches)
      plain.Run(from, to, plainPath);
    auto t5 = std::chrono::steady_clock::now();
    plainOneByOne.push_back(Ms(t5 - t4));
    oursAtOnce.push_back(Ms(t1 - t0));
    oursOneByOne.push_back(Ms(t2 - t1));
    peerAtOnce.push_back(Ms(t3 - t2));
    peerOneByOne.push_back(Ms(t4 - t3));
  }
  for (std::size_t i = 0; i < searches.size(); ++i) {
    const std::vector<Vec3>& walked = agents[i]->GetRemainingPath();
    if (walked.empty()) state.SkipWithError("an agent found no path");
    plain.Run(searches[i].first, searches[i].second, plainPath);
    if (!SamePath(walked, plainPath)) state.SkipWithError("the plain peer's path differs from an agent's");
  }
  const double n = static_cast<double>(searches.size());
  Report(state, oursAtOnce, peerAtOnce);
  state.counters["ours_one_by_one_ms"] = Median(oursOneByOne);
  state.counters["peer_one_by_one_ms"] = Median(peerOneByOne);
  state.counters["plain_one_by_one_ms"] = Median(plainOneByOne);
  state.counters["rebuild_ms"] = Median(rebuildTimes);
  state.counters["at_once_share"] = Median(oursAtOnce) / Median(oursOneByOne);
  // The same for the peer on as many threads: what the machine lets any threads do at once.
  state.counters["peer_at_once_share"] = Median(peerAtOnce) / Median(peerOneByOne);
  state.counters["at_once_share_min"] = *std::min_element(oursAtOnce.begin(), oursAtOnce.end()) /
                                        *std::min_element(oursOneByOne.begin(), oursOneByOne.end());
  state.counters["ours_cells"] = oursCells / n;
  state.counters["peer_cells"] = peerCells / n;
  state.counters["ours_cost"] = oursCost / n;
  state.counters["peer_cost"] = peerCost / n;
  state.counters["workers"] = threads;
  state.counters["agent_bytes"] = static_cast<double>(agents[0]->SearchMemoryBytes());
  state.counters["worker_bytes"] = static_cast<double>(floor.master->GetWorkers()->SearchMemoryBytes());
  state.SetLabel("d_100_at_once");
}
BENCHMARK(HundredSearchesAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(25);

// Prints the usual table, then the figures side by side.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      runs_.push_back({run.report_label, run.counters});
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nmedian ms per search; d: the wall time of all 100 searches divided by 100\n");
    std::printf("peer: Boost's astar_search; plain: the plain binary-heap A*\n");
    std::printf("%-16s %9s %9s %7s %11s %11s %10s %10s %9s %9s %7s %9s\n", "case", "ours", "peer", "ratio",
                "ours cells", "peer cells", "ours cost", "peer cost", "min ratio", "plain", "ratio",
                "min ratio");
    for (const auto& [label, c] : runs_) {
      const double per = label.rfind("d_", 0) == 0 ? 100.0 : 1.0;
      std::printf("%-16s %9.3f %9.3f %7.3f %11.0f %11.0f %10.1f %10.1f %9.3f", label.c_str(),
                  Get(c, "ours_ms") / per, Get(c, "peer_ms") / per, Get(c, "ratio"), Get(c, "ours_cells"),
                  Get(c, "peer_cells"), Get(c, "ours_cost"), Get(c, "peer_cost"), Get(c, "min_ratio"));
      if (per == 1.0)
        std::printf(" %9.3f %7.3f %9.3f", Get(c, "plain_ms"), Get(c, "plain_ratio"),
                    Get(c, "plain_min_ratio"));
      std::printf("\n");
      if (per > 1.0) {
        std::printf(
            "%-16s %9.3f %9.3f %7.3f   (one after another; plain %.3f, ratio %.3f)\n", "d_100_one_by_one",
            Get(c, "ours_one_by_one_ms") / per, Get(c, "peer_one_by_one_ms") / per,
            Get(c, "ours_one_by_one_ms") / Get(c, "peer_one_by_one_ms"), Get(c, "plain_one_by_one_ms") / per,
            Get(c, "ours_one_by_one_ms") / Get(c, "plain_one_by_one_ms"));
        std::printf(
            "d: at once / one by one = %.3f (fastest runs %.3f; the peer's %.3f) with %.0f workers; %.0f "
            "bytes per "
            "searching agent, %.0f bytes of search arrays on all workers; a rebuild %.3f ms\n",
            Get(c, "at_once_share"), Get(c, "at_once_share_min"), Get(c, "peer_at_once_share"),
            Get(c, "workers"), Get(c, "agent_bytes"), Get(c, "worker_bytes"), Get(c, "rebuild_ms"));
      }
    }
  }

 private:
  static double Get(const benchmark::UserCounters& c, const char* name) {
    auto it = c.find(name);
    return it == c.end() ? 0.0 : it->second.value;
  }
  std::vector<std::pair<std::string, benchmark::UserCounters>> runs_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
