#include "game/characters/pathfinding/PathfindingSearch.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>

namespace {
using G = PathfindingGeometry;

struct Step {
  int dx, dy, offset, cost;
};
// Straight steps first (-x, +x, +z, -z in the world), then the diagonals.
constexpr Step kSteps[8] = {
    {0, -1, -1, PathfindingSearch::CostStraight},
    {0, 1, 1, PathfindingSearch::CostStraight},
    {1, 0, G::Stride, PathfindingSearch::CostStraight},
    {-1, 0, -G::Stride, PathfindingSearch::CostStraight},
    {1, -1, G::Stride - 1, PathfindingSearch::CostDiagonal},
    {-1, -1, -G::Stride - 1, PathfindingSearch::CostDiagonal},
    {1, 1, G::Stride + 1, PathfindingSearch::CostDiagonal},
    {-1, 1, -G::Stride + 1, PathfindingSearch::CostDiagonal},
};

// A cell's state byte: open and closed flags, the floor's blocked and higher-cost bits, and in the
// high bits the step the cell was reached by (kNoStep for the start).
constexpr std::uint8_t kOpen = 1;
constexpr std::uint8_t kClosed = 2;
constexpr int kLayerShift = 2;
constexpr std::uint8_t kBlocked = G::kBlocked << kLayerShift;
constexpr std::uint8_t kHigherCost = G::kHigherCost << kLayerShift;
constexpr std::uint8_t kLayerBits = kBlocked | kHigherCost;
constexpr int kStepShift = 4;
constexpr std::uint8_t kNoStep = 8;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
}  // namespace

PathfindingSearch::PathfindingSearch()
    : g_(new float[G::PaddedCells]),
      state_(new std::uint8_t[G::PaddedCells]),
      heapF_(new float[HeapSlots]),
      heapCell_(new std::int32_t[MaxHeap]) {}

PathfindingSearch::Outcome PathfindingSearch::GetPath(const PathfindingLayerChannel& layers,
                                                      const engine::Vec3& from, const engine::Vec3& to,
                                                      const std::atomic<bool>& stop,
                                                      std::vector<engine::Vec3>& path) {
  path.clear();
  expanded_ = 0;
  pathCost_ = 0.0f;
  std::uint64_t version = layers.Version();
  std::shared_ptr<const PathfindingLayerSnapshot> snapshot = layers.Load();
  if (!snapshot) return Outcome::NoPath;
  const PathfindingFrame frame = snapshot->frame;

  const PathfindingCell start = FindClosestWalkableCell(snapshot->cells, frame.FindClosestNodeIndex(from));
  const PathfindingCell target = FindClosestWalkableCell(snapshot->cells, frame.FindClosestNodeIndex(to));
  const int startIndex = G::Index(start);
  const int targetIndex = G::Index(target);

  float* const g = g_.get();
  std::uint8_t* const state = state_.get();
  float* const heapF = heapF_.get();
  std::int32_t* const heapCell = heapCell_.get();
  int count = 0;
  int filled = heapFilled_;

  // Push: append and move up while strictly below the parent. A pop reads a level ahead, past the
  // entries; what it reads there is never used, but is written before the heap grows near it, a
  // block at a time, so that a search touches only the part of the array its heap needs.
  auto push = [&](int cell, float fn) {
    int i = count++;
    if (2 * count + 8 > filled) {
      const int end = std::min(HeapSlots, 2 * count + 8 + 4096);
      std::fill(heapF + filled, heapF + end, kInfinity);
      filled = end;
      heapFilled_ = end;
    }
    while (i > 0) {
      const int parent = (i - 1) / 2;
      if (!(fn < heapF[parent])) break;
      heapF[i] = heapF[parent];
      heapCell[i] = heapCell[parent];
      i = parent;
    }
    heapF[i] = fn;
    heapCell[i] = cell;
  };
  // Pop: take the root, move the last entry to the root and down: to the left child when it is below
  // the moved entry and not above the right one, else to the right child when that is below both.
  // The same as: to the smaller child, the left one on ties, while it is strictly below the moved
  // entry. The children's children are read a level ahead, while the choice between the children is
  // made.
  auto pop = [&]() {
    const int root = heapCell[0];
    const int n = --count;
    const float movedF = heapF[n];
    const std::int32_t movedCell = heapCell[n];
    heapF[n] = kInfinity;  // the freed slot: a right child above all
    int i = 0;
    if (n > 1) {
      // Every node above the last two levels has both children.
      const int full = std::bit_width(static_cast<unsigned>(n)) - 2;
      float l = heapF[1], r = heapF[2];
      int level = 0;
      for (;;) {
        const float* grand = heapF + 4 * i + 3;
        const float ll = grand[0], lr = grand[1], rl = grand[2], rr = grand[3];
        const bool right = r < l;
        const float smaller = right ? r : l;
        if (!(smaller < movedF)) break;
        const int child = 2 * i + 1 + static_cast<int>(right);
        heapF[i] = smaller;
        heapCell[i] = heapCell[child];
        i = child;
        if (++level >= full && 2 * i + 1 >= n) break;
        l = right ? rl : ll;
        r = right ? rr : lr;
      }
    }
    heapF[i] = movedF;
    heapCell[i] = movedCell;
    return root;
  };

  // The floor's layers are copied into the state bytes, so that one read tells whether a neighbour
  // may be entered and what it costs.
  auto takeLayers = [&](const PathfindingCells& cells) {
    for (int c = 0; c < G::PaddedCells; ++c)
      state[c] = static_cast<std::uint8_t>((state[c] & ~kLayerBits) | (cells[c] << kLayerShift));
  };
  for (int c = 0; c < G::PaddedCells; ++c)
    state[c] = static_cast<std::uint8_t>(snapshot->cells[c] << kLayerShift);
  g[startIndex] = 0.0f;
  push(startIndex, static_cast<float>(std::abs(start.x - target.x) + std::abs(start.y - target.y)));
  state[startIndex] |= static_cast<std::uint8_t>(kOpen | (kNoStep << kStepShift));

  if (stop.load(std::memory_order_relaxed)) return Outcome::Stopped;
  for (;;) {
    if (count == 0) return Outcome::NoPath;
    const int current = pop();
    state[current] |= kClosed;
    ++expanded_;
    if (current == targetIndex) break;

    // A floor rebuilt since the last expansion is seen from here on.
    const std::uint64_t now = layers.Version();
    if (now != version) {
      version = now;
      snapshot = layers.Load();
      takeLayers(snapshot->cells);
    }

    const int cx = current / G::Stride - 1;
    const int cy = current % G::Stride - 1;
    const float gCurrent = g[current];
    // Whether a neighbour may be entered depends on none of the others, so each is decided as it is
    // handled, in the fixed order.
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
      const Step& s = kSteps[k];
      const int n = current + s.offset;
      const std::uint8_t st = state[n];
      if (st & (kClosed | kBlocked)) continue;
      float gNew = gCurrent + static_cast<float>(s.cost);
      if (st & kHigherCost) gNew += static_cast<float>(CostHigher);
      const float h = static_cast<float>(std::abs(cx + s.dx - target.x) + std::abs(cy + s.dy - target.y));
      const float fNew = gNew + h;
      const std::uint8_t reached = static_cast<std::uint8_t>((st & kLayerBits) | kOpen | (k << kStepShift));
      if (!(st & kOpen)) {
        g[n] = gNew;
        state[n] = reached;
        push(n, fNew);
      } else if (fNew < g[n] + h) {  // the open node's F, as it was computed when it was stored
        // An improved open node keeps its place in the heap. This is rare (some tens of times in a
        // search across a furnished floor), so finding its entry beats tracking every entry's place.
        g[n] = gNew;
        state[n] = reached;
        for (int i = 0; i < count; ++i) {
          if (heapCell[i] == n) {
            heapF[i] = fNew;
            break;
          }
        }
      }
    }
    if (stop.load(std::memory_order_relaxed)) return Outcome::Stopped;
  }

  pathCost_ = g[targetIndex];
  auto parentOf = [&](int c) {
    const int step = state[c] >> kStepShift;
    return step == kNoStep ? -1 : c - kSteps[step].offset;
  };
  int length = 0;
  for (int c = targetIndex; c != -1; c = parentOf(c))
    ++length;
  path.resize(static_cast<std::size_t>(length));
  int i = length;
  for (int c = targetIndex; c != -1; c = parentOf(c)) {
    const PathfindingCell cell = G::CellOf(c);
    path[static_cast<std::size_t>(--i)] = frame.NodeIndexToWorldPosition(cell.x, cell.y);
  }
  return Outcome::Found;
}
