#include "game/characters/pathfinding/PathfindingCore.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/Transform.h"

namespace {
using G = PathfindingGeometry;

// UpdateColors reads a row eight cells at a time: the blocked bit of each byte.
static_assert(std::endian::native == std::endian::little);
static_assert(G::kBlocked == 1);
constexpr std::uint64_t kBlockedBits = 0x0101010101010101ull;

std::uint64_t EightCells(const std::uint8_t* cells) {
  std::uint64_t word;
  std::memcpy(&word, cells, sizeof word);
  return word;
}

// The first blocked cell of a row from column y on; the row's blocked border ends every search. The
// eight cells read may reach into the next row, or the grid's bottom border row, never beyond.
int NextBlocked(const std::uint8_t* row, int y) {
  for (;; y += 8) {
    if (const std::uint64_t bits = EightCells(row + y) & kBlockedBits) return y + std::countr_zero(bits) / 8;
  }
}

// The first walkable cell of a row from column y on, or GridWidth.
int NextWalkable(const std::uint8_t* row, int y) {
  for (; y < G::GridWidth; y += 8) {
    if (const std::uint64_t bits = ~EightCells(row + y) & kBlockedBits)
      return std::min(y + std::countr_zero(bits) / 8, G::GridWidth);
  }
  return G::GridWidth;
}

}  // namespace

PathfindingCore::PathfindingCore(int level)
    : level_(level),
      cells_(std::make_unique_for_overwrite<PathfindingCells>()),  // Clear fills every cell
      channel_(std::make_shared<PathfindingLayerChannel>()) {
  frame_.height = 4.0f * static_cast<float>(level_);
  Clear();
  // Published when first asked for or at the end of the frame: the floor is usually enabled, and then
  // rebuilt, before that.
  dirty_ = true;
}

void PathfindingCore::OnEnable() {
  if (everEnabled_) return;
  everEnabled_ = true;
  frame_.height = 4.0f * static_cast<float>(level_);
  frame_.rootPosition = transform().position();
  if (!cleared_) Clear();
  dirty_ = true;
}

// Everything walkable inside, the border blocked.
void PathfindingCore::Clear() {
  PathfindingCells& cells = *cells_;
  // The rows' ends and the border rows; the inside of each row is cleared below.
  std::fill_n(cells.begin(), G::Stride + 1, G::kBlocked);
  for (int x = 0; x < G::GridHeight; ++x) {
    std::fill_n(cells.begin() + G::Index(x, 0), G::GridWidth, std::uint8_t{0});
    std::fill_n(cells.begin() + G::Index(x, G::GridWidth), 2, G::kBlocked);
  }
  std::fill(cells.begin() + G::Index(G::GridHeight, 0), cells.end(), G::kBlocked);
  cleared_ = true;
}

void PathfindingCore::LateUpdate() {
  if (dirty_) Publish();
}

void PathfindingCore::Publish() {
  // Both members are assigned below.
  auto snapshot = std::make_shared_for_overwrite<PathfindingLayerSnapshot>();
  snapshot->frame = frame_;
  snapshot->cells = *cells_;
  channel_->Publish(std::move(snapshot));
  dirty_ = false;
}

std::shared_ptr<PathfindingLayerChannel> PathfindingCore::GetLayers() {
  if (dirty_) Publish();
  return channel_;
}

bool PathfindingCore::SpansFloor(const engine::Bounds& box) const {
  return box.min().y <= frame_.height && frame_.height <= box.max().y;
}

void PathfindingCore::MarkBlocked(const engine::Bounds& box) {
  cleared_ = false;
  const PathfindingCell a = FindClosestNodeIndex(box.min());
  const PathfindingCell b = FindClosestNodeIndex(box.max());
  MarkCells(a.x, b.x, a.y, b.y, G::kBlocked);
}

void PathfindingCore::MarkCells(int x0, int x1, int y0, int y1, std::uint8_t bits) {
  // A row's columns lie side by side.
  std::uint8_t* cells = cells_->data();
  for (int x = x0; x <= x1; ++x) {
    std::uint8_t* row = cells + G::Index(x, 0);
    for (int y = y0; y <= y1; ++y)
      row[y] |= bits;
  }
}

void PathfindingCore::UpdateGrid(std::span<const PathfindingObstacle> obstacles) {
  if (!cleared_) Clear();
  for (const PathfindingObstacle& o : obstacles) {
    if (!SpansFloor(o.box)) continue;
    MarkBlocked(o.box);
    const PathfindingCell a = FindClosestNodeIndex(o.box.min());
    const PathfindingCell b = FindClosestNodeIndex(o.box.max());
    const int margin = std::max(o.margin, 0);
    MarkCells(G::Clamp(a.x - margin), G::Clamp(b.x + margin), G::Clamp(a.y - margin), G::Clamp(b.y + margin),
              G::kHigherCost);
  }
  // Published once the scan that follows has marked the floorless cells too, not twice.
  dirty_ = true;
}

void PathfindingCore::SetNonWalkable(const engine::Bounds& box) {
  if (!SpansFloor(box)) return;
  MarkBlocked(box);
  dirty_ = true;
}

// Runs of walkable cells along each row, joined to the runs they touch (diagonals too) in the row
// before; a region's colour follows its first run in scan order, which holds its first cell.
void PathfindingCore::UpdateColors() {
  if (dirty_) Publish();
  const PathfindingCells& cells = *cells_;
  runs_.clear();
  rowStarts_.resize(G::GridHeight + 1);
  std::size_t previousBegin = 0, previousEnd = 0;
  for (int x = 0; x < G::GridHeight; ++x) {
    const std::uint8_t* row = cells.data() + G::Index(x, 0);
    const std::size_t begin = runs_.size();
    rowStarts_[static_cast<std::size_t>(x)] = static_cast<int>(begin);
    for (int y = NextWalkable(row, 0); y < G::GridWidth; y = NextWalkable(row, y)) {
      const int y0 = y;
      y = NextBlocked(row, y);
      const int self = static_cast<int>(runs_.size());
      runs_.push_back(Run{x, y0, y - 1, self});
      // The runs before are sorted along the row, so the ones touching this run lie together.
      for (std::size_t p = previousBegin; p < previousEnd; ++p) {
        const Run& above = runs_[p];
        if (above.y1 < y0 - 1) {
          previousBegin = p + 1;
          continue;
        }
        if (above.y0 > y) break;
        Join(self, static_cast<int>(p));
      }
    }
    previousBegin = begin;
    previousEnd = runs_.size();
  }
  rowStarts_[G::GridHeight] = static_cast<int>(runs_.size());
  runColors_.resize(runs_.size());
  std::uint16_t color = 1;
  // A root is the first run of its region, so it comes before the others.
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    const auto root = static_cast<std::size_t>(Root(static_cast<int>(i)));
    runColors_[i] = root == i ? color++ : runColors_[root];
  }
}

int PathfindingCore::Root(int run) {
  int root = run;
  while (runs_[static_cast<std::size_t>(root)].parent != root)
    root = runs_[static_cast<std::size_t>(root)].parent;
  while (runs_[static_cast<std::size_t>(run)].parent != root) {
    const int next = runs_[static_cast<std::size_t>(run)].parent;
    runs_[static_cast<std::size_t>(run)].parent = root;
    run = next;
  }
  return root;
}

void PathfindingCore::Join(int a, int b) {
  const int ra = Root(a), rb = Root(b);
  if (ra == rb) return;
  // The earlier run stays the root.
  if (ra < rb)
    runs_[static_cast<std::size_t>(rb)].parent = ra;
  else
    runs_[static_cast<std::size_t>(ra)].parent = rb;
}

std::uint8_t PathfindingCore::Bits(int x, int y) const {
  if (x < 0 || y < 0 || x >= G::GridHeight || y >= G::GridWidth) return G::kBlocked;
  return (*cells_)[G::Index(x, y)];
}

int PathfindingCore::GetColor(int x, int y) const {
  if (x < 0 || y < 0 || x >= G::GridHeight || y >= G::GridWidth || rowStarts_.empty()) return 0;
  const auto first = runs_.begin() + rowStarts_[static_cast<std::size_t>(x)];
  const auto last = runs_.begin() + rowStarts_[static_cast<std::size_t>(x) + 1];
  // The last run of the row starting at or before y.
  const auto after =
      std::upper_bound(first, last, y, [](int column, const Run& run) { return column < run.y0; });
  if (after == first || std::prev(after)->y1 < y) return 0;
  return runColors_[static_cast<std::size_t>(std::prev(after) - runs_.begin())];
}

PathfindingCell PathfindingCore::FindClosestWalkableNodeIndex(const engine::Vec3& p) const {
  return FindClosestWalkableCell(*cells_, FindClosestNodeIndex(p));
}

engine::Vec3 PathfindingCore::FindClosestWalkableNodePosition(const engine::Vec3& p) const {
  const PathfindingCell c = FindClosestWalkableNodeIndex(p);
  return NodeIndexToWorldPosition(c.x, c.y);
}

bool PathfindingCore::IsWalkableAtPosition(const engine::Vec3& p) const {
  const PathfindingCell c = FindClosestNodeIndex(p);
  return ((*cells_)[G::Index(c)] & G::kBlocked) == 0;
}

bool PathfindingCore::IsPathPossible(const engine::Vec3& a, const engine::Vec3& b) const {
  return GetColorAt(a) == GetColorAt(b);
}
