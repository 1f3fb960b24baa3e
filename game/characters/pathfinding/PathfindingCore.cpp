#include "game/characters/pathfinding/PathfindingCore.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace {
using G = PathfindingGeometry;

// A cleared layer set: everything walkable inside, the border blocked.
void Clear(PathfindingCells& cells) {
  cells.fill(G::kBlocked);
  for (int x = 0; x < G::GridHeight; ++x)
    std::fill_n(cells.begin() + G::Index(x, 0), G::GridWidth, std::uint8_t{0});
}
}  // namespace

PathfindingCore::PathfindingCore(int level)
    : level_(level),
      cells_(std::make_unique_for_overwrite<PathfindingCells>()),  // Clear fills every cell
      colors_(G::Cells, 0),
      channel_(std::make_shared<PathfindingLayerChannel>()) {
  frame_.height = 4.0f * static_cast<float>(level_);
  Clear(*cells_);
  // Published when first asked for or at the end of the frame: the floor is usually enabled, and then
  // rebuilt, before that.
  dirty_ = true;
}

void PathfindingCore::OnEnable() {
  if (everEnabled_) return;
  everEnabled_ = true;
  frame_.height = 4.0f * static_cast<float>(level_);
  frame_.rootPosition = transform().position();
  Clear(*cells_);
  dirty_ = true;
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
  const PathfindingCell a = FindClosestNodeIndex(box.min());
  const PathfindingCell b = FindClosestNodeIndex(box.max());
  for (int x = a.x; x <= b.x; ++x) {
    for (int y = a.y; y <= b.y; ++y)
      (*cells_)[G::Index(x, y)] |= G::kBlocked;
  }
}

void PathfindingCore::UpdateGrid(std::span<const PathfindingObstacle> obstacles) {
  Clear(*cells_);
  for (const PathfindingObstacle& o : obstacles) {
    if (!SpansFloor(o.box)) continue;
    MarkBlocked(o.box);
    const PathfindingCell a = FindClosestNodeIndex(o.box.min());
    const PathfindingCell b = FindClosestNodeIndex(o.box.max());
    const int margin = std::max(o.margin, 0);
    const int x0 = G::Clamp(a.x - margin), x1 = G::Clamp(b.x + margin);
    const int y0 = G::Clamp(a.y - margin), y1 = G::Clamp(b.y + margin);
    for (int x = x0; x <= x1; ++x) {
      for (int y = y0; y <= y1; ++y)
        (*cells_)[G::Index(x, y)] |= G::kHigherCost;
    }
  }
  Publish();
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
  std::size_t previousBegin = 0, previousEnd = 0;
  for (int x = 0; x < G::GridHeight; ++x) {
    const std::uint8_t* row = cells.data() + G::Index(x, 0);
    const std::size_t begin = runs_.size();
    for (int y = 0; y < G::GridWidth;) {
      if (row[y] & G::kBlocked) {
        ++y;
        continue;
      }
      const int y0 = y;
      while (y < G::GridWidth && !(row[y] & G::kBlocked))
        ++y;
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
  runColors_.assign(runs_.size(), 0);
  int color = 1;
  // Each cell written once: the blocked ones between the runs get 0.
  auto next = colors_.begin();
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    const auto root = static_cast<std::size_t>(Root(static_cast<int>(i)));
    if (runColors_[root] == 0) runColors_[root] = color++;
    const Run& run = runs_[i];
    const auto first = colors_.begin() + run.x * G::GridWidth + run.y0;
    std::fill(next, first, 0);
    next = std::fill_n(first, run.y1 - run.y0 + 1, runColors_[root]);
  }
  std::fill(next, colors_.end(), 0);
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
  if (x < 0 || y < 0 || x >= G::GridHeight || y >= G::GridWidth) return 0;
  return colors_[x * G::GridWidth + y];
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
